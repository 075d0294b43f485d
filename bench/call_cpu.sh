#!/usr/bin/env bash
# CPU time of a running call, whole process (tick, paint, tooltip, X traffic),
# against a minimal Qt window whose one label changes once a second, on an X
# server of its own with openbox and trayer. Each program runs in a fresh
# program folder; taktomat's call is started with a click on its start button.
#   bench/call_cpu.sh [build-folder] [seconds per program, default 60] [runs, default 1]
# Prints CPU milliseconds per second and wake-ups (context switches) per second
# of each, and their ratio. It asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-60}
runs=${3:-1}
taktomat="$build/src/taktomat"
minimal="$build/bench/minimal_qt_window"
for bin in "$taktomat" "$minimal"; do
  [ -x "$bin" ] || { echo "$bin is missing: cmake --build $build" >&2; exit 1; }
done

source scripts/desktop.sh
start_desktop
work=$(mktemp -d)
child=""
cleanup() {
  [ -n "$child" ] && kill "$child" 2>/dev/null || true
  rm -rf "$work"
  stop_desktop
}
trap cleanup EXIT

# Nanoseconds on the CPU and context switches of every thread of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# Starts a program, waits for its window, lets it settle and measures it;
# prints "cpu_ms_per_s wakeups_per_s".
measure() {
  local name=$1; shift
  local home="$work/$name.$RANDOM"
  mkdir -p "$home" "$home.run"
  chmod 700 "$home.run"
  # A runtime folder of its own: the single-instance lock of another copy
  # running on this machine would end this one at once.
  DISPLAY="$display" TAKTOMAT_HOME="$home" XDG_RUNTIME_DIR="$home.run" TAKTOMAT_DIALUP=none \
    TAKTOMAT_CLOCK_START=1999-03-16T10:00:00 "$@" >/dev/null 2>&1 &
  child=$!
  # The main window, 202 x 51; the tray icon's window belongs to the process too.
  local window="" w
  for _ in $(seq 200); do
    for w in $(DISPLAY="$display" xdotool search --onlyvisible --pid "$child" 2>/dev/null); do
      DISPLAY="$display" xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 202x51' && window=$w
    done
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$name: no window" >&2; return 1; }
  if [ "$name" = taktomat ]; then
    # The start button sits at the window's top left corner.
    DISPLAY="$display" xdotool mousemove --window "$window" 16 16 click 1
    for _ in $(seq 50); do [ -e "$home/taktomat.ERR" ] && break; sleep 0.1; done
    [ -e "$home/taktomat.ERR" ] || { echo "taktomat: the click started no call" >&2; return 1; }
  fi
  sleep 2
  local c0 s0 c1 s1
  c0=$(cpu_ns "$child"); s0=$(switches "$child")
  sleep "$seconds"
  c1=$(cpu_ns "$child"); s1=$(switches "$child")
  if [ "$name" = taktomat ] && [ ! -e "$home/taktomat.ERR" ]; then
    echo "taktomat: the call ended during the measurement" >&2; return 1
  fi
  kill "$child"; wait "$child" 2>/dev/null || true; child=""
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t="$seconds" 'BEGIN { printf "%.3f %.2f\n", c / 1e6 / t, s / t }'
}

for run in $(seq "$runs"); do
  read -r tc tw < <(measure taktomat "$taktomat")
  read -r mc mw < <(measure minimal "$minimal" --tick)
  awk -v tc="$tc" -v tw="$tw" -v mc="$mc" -v mw="$mw" -v run="$run" -v t="$seconds" 'BEGIN {
    printf "run %d, %d s each: taktomat %.3f ms CPU/s, %.2f wake-ups/s; minimal window %.3f ms CPU/s, %.2f wake-ups/s; ratio %.2f\n",
      run, t, tc, tw, mc, mw, (mc > 0 ? tc / mc : 0) }'
done
