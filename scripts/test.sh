#!/usr/bin/env bash
# Builds and runs every test twice: release, then with AddressSanitizer and UBSan,
# each in the German locale a user most likely has and in C.UTF-8.
# Starts its own X server, window manager and system tray for the real-window tests.
#   scripts/test.sh [preset...]   (default: release debug)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(release debug)

source scripts/desktop.sh
start_desktop
export TAKTOMAT_TEST_DISPLAY="$display"

# Only LANG decides the locale of a run, whatever the caller's environment says.
unset LANGUAGE $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p')

status=0
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DTAKTOMAT_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  for lang in de_DE.UTF-8 C.UTF-8; do
    echo "=== $preset, LANG=$lang ==="
    LANG="$lang" ctest --preset "$preset" -j "$jobs" || status=1
  done
done
# The Debian package of the release build: built and checked, and installed,
# started and removed where the script may.
for preset in "${presets[@]}"; do
  if [ "$preset" = release ]; then
    DISPLAY="$display" scripts/package.sh build/release || status=1
  fi
done
exit $status
