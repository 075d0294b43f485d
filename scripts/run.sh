#!/usr/bin/env bash
# Builds the release preset and starts the program from the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target taktomat
exec build/release/src/taktomat "$@"
