#!/usr/bin/env bash
# Start-up time and memory of taktomat against a minimal Qt window, measured by
# the startup_memory program on an X server of its own with openbox and trayer
# (the desktop the end-to-end tests run on).
#   bench/startup_memory.sh [build-folder] [startup_memory options, e.g. --runs 21 --verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ $# -gt 0 ] && shift
bin="$build/bench/startup_memory"
if [ ! -x "$bin" ]; then
  echo "$bin is missing: cmake --build $build --target startup_memory" >&2
  exit 1
fi

xpid=""; wmpid=""; traypid=""
cleanup() {
  for p in $traypid $wmpid $xpid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
display=":$(( 500 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY="$display" openbox >/dev/null 2>&1 & wmpid=$!
DISPLAY="$display" trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 & traypid=$!
# Both must be up before the first start, or the first program meets no tray.
for _ in $(seq 50); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    DISPLAY="$display" xdotool search --class trayer >/dev/null 2>&1 && break
  sleep 0.1
done
"$bin" --display "$display" "$@"
