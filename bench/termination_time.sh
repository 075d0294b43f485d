#!/bin/bash
# Time from SIGTERM to the end of the process, idle and during a call, in the
# session of the report: the options opened once, every signal set to a sound
# file, the title-bar display on. Whole-process measurement on a desktop of its
# own; prints one line per round.
#   bench/termination_time.sh [BUILD-FOLDER or BINARY] [ROUNDS]
set -eu
BIN=${1:-$(dirname "$0")/../build/release}
[ -d "$BIN" ] && BIN=$BIN/src/taktomat
ROUNDS=${2:-5}
source "$(dirname "$0")/../scripts/desktop.sh"
start_desktop
export DISPLAY=$display TAKTOMAT_DIALUP=none TAKTOMAT_CLOCK_START=1999-03-16T10:00:00
mainwin() {
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 202x51' && { echo "$w"; return; }
  done
}
for mode in idle call; do
  for r in $(seq "$ROUNDS"); do
    home=$(mktemp -d); runtime=$(mktemp -d)
    python3 -c "
import struct
data = b'\0\0' * 8000
open('$home/signal.wav', 'wb').write(b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' +
    struct.pack('<IHHIIHH', 16, 1, 1, 8000, 16000, 2, 16) + b'data' + struct.pack('<I', len(data)) + data)"
    w=$home/signal.wav
    printf '[Konfiguration]\r\nTitelleiste=1\r\nSignal=2\r\nSound=%s\r\nSignalAnmldg=2\r\nSoundAnmldg=%s\r\nSignalAuflegen=2\r\nSoundAuflegen=%s\r\nSignalZeit=2\r\nSoundZeit=%s\r\nSignalDM=2\r\nSoundDM=%s\r\n' \
      "$w" "$w" "$w" "$w" "$w" > "$home/taktomat.INI"
    TAKTOMAT_HOME=$home XDG_RUNTIME_DIR=$runtime "$BIN" > "$home/output.txt" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 100); do win=$(mainwin $pid); [ -n "$win" ] && break; sleep 0.1; done
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + 40)) $((Y + 42)) click 3; sleep 0.5; xdotool key o; sleep 1; xdotool key Escape; sleep 0.7
    if [ "$mode" = call ]; then
      win=$(mainwin $pid); eval "$(xdotool getwindowgeometry --shell "$win")"
      xdotool mousemove $((X + 16)) $((Y + 16)) click 1; sleep 2.5
    fi
    t0=$(date +%s%N); kill -TERM $pid; set +e; wait $pid; rc=$?; set -e; t1=$(date +%s%N)
    echo "$mode round $r: $(( (t1 - t0) / 1000000 )) ms, exit code $rc"
    rm -rf "$home" "$runtime"
  done
done
