#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, and
# the German locale the tests also run in.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail
packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries and what the program needs at run time
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-translations-l10n libx11-dev libxres-dev
  network-manager-dev qtkeychain-qt6-dev fonts-liberation
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox trayer xdotool x11-utils
  dbus python3-dbusmock poppler-utils
  gnome-keyring libsecret-tools
  cups-daemon cups-client printer-driver-cups-pdf
  weston xwayland qt6-wayland
  # the Debian package and its checks
  dpkg-dev lintian appstream desktop-file-utils
  locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The suite also runs in German, the locale most users of the program have.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  "${sudo[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
fi
