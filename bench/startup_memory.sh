#!/usr/bin/env bash
# Start-up time and memory of taktomat against a minimal Qt window, measured by
# the startup_memory program on an X server of its own with openbox and trayer
# (the desktop the end-to-end tests run on).
#   bench/startup_memory.sh [build-folder] [startup_memory options, e.g. --runs 21 --verbose]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ $# -gt 0 ] && shift
bin="$build/bench/startup_memory"
if [ ! -x "$bin" ]; then
  echo "$bin is missing: cmake --build $build --target startup_memory" >&2
  exit 1
fi

source scripts/desktop.sh
start_desktop
"$bin" --display "$display" "$@"
