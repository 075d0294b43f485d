#!/bin/sh
# Runs a test program on a private session bus of its own, with a home and a
# runtime folder of its own: "keyring" starts an unlocked GNOME keyring on it,
# "none" leaves the bus without any (and without services it could start).
set -eu
mode=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
cat >"$tmp/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$tmp/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/home/.local/share"
export XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache"
export TAKTOMAT_TEST_KEYRING="$mode"
exec dbus-run-session --config-file="$tmp/bus.conf" -- sh -c '
  mode=$1; shift
  if [ "$mode" = keyring ]; then
    printf "test-keyring" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
      tries=$((tries + 1))
      if [ $tries -gt 200 ]; then echo "the keyring did not come up" >&2; kill $keyring; exit 1; fi
      sleep 0.05
    done
  fi
  status=0
  "$@" || status=$?
  if [ "$mode" = keyring ]; then kill $keyring; wait $keyring 2>/dev/null || true; fi
  exit $status
' sh "$mode" "$@"
