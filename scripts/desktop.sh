# Sourced by scripts that need a desktop of their own: an Xvfb server with
# openbox and a system tray (trayer), stopped when the script exits.
# After start_desktop, $display names it.
desktop_pids=""
stop_desktop() {
  for p in $desktop_pids; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
start_desktop() {
  trap stop_desktop EXIT
  display=":$(( 90 + RANDOM % 800 ))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & desktop_pids="$!"
  for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY="$display" openbox >/dev/null 2>&1 & desktop_pids="$! $desktop_pids"
  DISPLAY="$display" trayer --edge top --align right --widthtype pixel --width 200 --height 24 \
    >/dev/null 2>&1 & desktop_pids="$! $desktop_pids"
  # Window manager and tray must be up before the first program starts, or it meets no tray.
  for _ in $(seq 50); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      DISPLAY="$display" xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
  done
}
