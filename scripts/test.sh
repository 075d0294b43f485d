#!/usr/bin/env bash
# Builds and runs every test twice: release, then with AddressSanitizer and UBSan.
# Starts its own X server, window manager and system tray for the real-window tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

source scripts/desktop.sh
start_desktop
export TAKTOMAT_TEST_DISPLAY="$display"

status=0
for preset in release debug; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DTAKTOMAT_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
