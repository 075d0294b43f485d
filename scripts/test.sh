#!/usr/bin/env bash
# Builds and runs every test twice: release, then with AddressSanitizer and UBSan.
# Starts its own X server, window manager and system tray for the real-window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

xpid=""; wmpid=""; traypid=""
cleanup() {
  for p in $traypid $wmpid $xpid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export TAKTOMAT_TEST_DISPLAY="$display"
DISPLAY="$display" openbox >/dev/null 2>&1 & wmpid=$!
DISPLAY="$display" trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 & traypid=$!

status=0
for preset in release debug; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DTAKTOMAT_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
