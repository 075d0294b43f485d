# Sourced by scripts that need a desktop of their own: an Xvfb server with
# openbox and a system tray (trayer), stopped when the script exits.
# After start_desktop, $display names it.
desktop_pids=""
desktop_tmp=""
stop_desktop() {
  for p in $desktop_pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$desktop_tmp" ] && rm -rf "$desktop_tmp"
  desktop_pids="" desktop_tmp=""
}
start_desktop() {
  trap stop_desktop EXIT
  desktop_tmp=$(mktemp -d)
  # Xvfb picks a display nobody uses and writes its number once it accepts
  # clients: other desktops may be running on this machine at the same time.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$desktop_tmp/display" >/dev/null 2>&1 &
  desktop_pids="$!"
  for _ in $(seq 100); do
    grep -q '^[0-9]\+$' "$desktop_tmp/display" 2>/dev/null && break
    kill -0 "$desktop_pids" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q '^[0-9]\+$' "$desktop_tmp/display" 2>/dev/null; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  display=":$(cat "$desktop_tmp/display")"
  # openbox claims the screen before it handles requests, and a window mapped
  # in between is never managed; its start-up command runs once it does.
  DISPLAY="$display" openbox --startup "touch $desktop_tmp/wm-ready" >/dev/null 2>&1 &
  desktop_pids="$! $desktop_pids"
  for _ in $(seq 100); do
    [ -e "$desktop_tmp/wm-ready" ] && break
    sleep 0.1
  done
  DISPLAY="$display" trayer --edge top --align right --widthtype pixel --width 200 --height 24 \
    >/dev/null 2>&1 & desktop_pids="$! $desktop_pids"
  # Window manager and tray must be up before the first program starts, or it meets no tray.
  for _ in $(seq 50); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      DISPLAY="$display" xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
  done
}
