#!/usr/bin/env bash
# Builds the Debian package from a built folder and checks it as Debian does:
# lintian, the AppStream metadata and the menu entry. Where it may (as root or
# with sudo) it then installs the package, starts /usr/bin/taktomat on $DISPLAY
# with its files in a private $XDG_DATA_HOME, and removes the package again.
#   scripts/package.sh BUILD_FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:?build folder}")
out="$build/package"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(echo "$out"/taktomat_*_amd64.deb)
[ -f "$deb" ] || { echo "no package was built" >&2; exit 1; }
echo "=== package $(basename "$deb") ==="
dpkg-deb -f "$deb" Depends

echo "=== lintian ==="
lintian --fail-on error "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
echo "=== appstreamcli validate ==="
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml
echo "=== desktop-file-validate ==="
desktop-file-validate "$work"/root/usr/share/applications/*.desktop
echo "the menu entries are valid"

if [ "$(id -u)" -eq 0 ]; then sudo=(); elif sudo -n true 2>/dev/null; then sudo=(sudo -n); else
  echo "=== not root and no sudo: the package is not installed ==="
  exit 0
fi
if dpkg-query -W -f='${Status}' taktomat 2>/dev/null | grep -q 'install ok installed'; then
  echo "=== taktomat is installed already: this machine's copy is left alone ==="
  exit 0
fi
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY to start the installed program on" >&2; exit 1; }

# Other runs on the same machine take turns: one installs, starts and removes at a time.
exec 9>/tmp/taktomat-package.lock
flock -w 600 9
echo "=== apt-get install ./$(basename "$deb") ==="
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=300 "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
dpkg-query -L taktomat >"$work/files"
status=0
remove() {
  echo "=== apt-get purge taktomat ==="
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 taktomat \
    >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; status=1; }
  if dpkg-query -W -f='${Status}' taktomat 2>/dev/null | grep -q 'installed'; then
    echo "the package is still installed" >&2
    status=1
  fi
  while read -r f; do
    if [ -e "$f" ] && [ ! -d "$f" ]; then echo "left behind: $f" >&2; status=1; fi
  done <"$work/files"
  # The package's own folders go with it.
  for d in /usr/lib/taktomat /usr/share/taktomat /usr/share/doc/taktomat; do
    if [ -e "$d" ]; then echo "left behind: $d" >&2; status=1; fi
  done
}
trap 'remove; rm -rf "$work"' EXIT

echo "=== /usr/bin/taktomat ==="
[ "$(command -v taktomat)" = /usr/bin/taktomat ] || { echo "taktomat is not /usr/bin/taktomat" >&2; status=1; }
/usr/bin/taktomat --version
mkdir -p "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
# No session bus: the machine's keyring and tray stay out of it.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/no-bus" TAKTOMAT_DIALUP=none \
  TAKTOMAT_CLOCK_START=1999-03-16T10:00:00 /usr/bin/taktomat >"$work/program.log" 2>&1 &
pid=$!
shown=no
for _ in $(seq 100); do
  if xdotool search --onlyvisible --pid "$pid" --name '^Taktomat$' >/dev/null 2>&1; then shown=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" && ended=0 || ended=$?
if [ "$shown" != yes ]; then echo "the installed program showed no window" >&2; status=1; fi
if [ "$ended" -ne 0 ]; then echo "the installed program ended with $ended" >&2; status=1; fi
if [ -s "$work/program.log" ]; then echo "the installed program said:" >&2; cat "$work/program.log" >&2; status=1; fi
if [ ! -f "$work/data/taktomat/taktomat.INI" ]; then
  echo "no taktomat.INI in \$XDG_DATA_HOME/taktomat" >&2
  status=1
else
  echo "its window came up; its settings went to \$XDG_DATA_HOME/taktomat: $(ls "$work/data/taktomat" | tr '\n' ' ')"
fi
remove
trap 'rm -rf "$work"' EXIT
[ $status -eq 0 ] && echo "=== the package installs, runs and goes again ==="
exit $status
