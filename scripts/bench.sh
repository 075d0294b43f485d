#!/usr/bin/env bash
# Runs every benchmark: each Google Benchmark program bench/bench_*.cpp and each
# whole-process measurement bench/*.sh.
#   scripts/bench.sh [--brief] [build-folder]   (default: build/release)
# --brief runs each one once for a moment, as CI does, so that none breaks
# unseen: a benchmark fails the run when it was not built, crashes, exits with
# an error, runs nothing or reports an error of its own. No timing is judged.
set -euo pipefail
cd "$(dirname "$0")/.."
brief=false
if [ "${1:-}" = --brief ]; then
  brief=true
  shift
fi
build=${1:-build/release}
# Benchmarks that need a real desktop use the one named, as the tests do.
if [ -z "${TAKTOMAT_TEST_DISPLAY:-}" ]; then
  source scripts/desktop.sh
  start_desktop
  export TAKTOMAT_TEST_DISPLAY="$display"
fi
results=$(mktemp -d)
trap 'rm -rf "$results"; declare -F stop_desktop >/dev/null && stop_desktop' EXIT

failures=()
fail() {
  echo "*** $1" >&2
  failures+=("$1")
}

for source in bench/bench_*.cpp; do
  name=$(basename "$source" .cpp)
  program="$build/bench/$name"
  echo "=== $name ==="
  if [ ! -x "$program" ]; then
    fail "$name: $program was not built"
    continue
  fi
  args=(--benchmark_out="$results/$name.json" --benchmark_out_format=json)
  # One iteration takes longer than this minimum, so each benchmark runs once
  # (benchmarks that fix their own iterations keep them).
  $brief && args+=(--benchmark_min_time=0.000001)
  rc=0
  "$program" "${args[@]}" || rc=$?
  if [ "$rc" -ne 0 ]; then
    fail "$name: exited with status $rc"
  elif ! grep -q '"name":' "$results/$name.json" 2>/dev/null; then
    fail "$name: ran no benchmark"
  elif grep -q '"error_occurred": true' "$results/$name.json"; then
    fail "$name: $(grep -o '"error_message": "[^"]*"' "$results/$name.json" | sort -u | tr '\n' ' ')"
  fi
done

# A whole-process measurement takes the build folder first; what makes it brief
# is said here, so a new one cannot go unrun.
for script in bench/*.sh; do
  name=$(basename "$script")
  echo "=== $name ==="
  args=()
  if $brief; then
    case "$name" in
      startup_memory.sh) args=(--runs 1 --settle-ms 200) ;;
      call_cpu.sh) args=(2 1) ;; # two seconds of each program, one run
      termination_time.sh) args=(1) ;; # one round idle, one in a call
      *)
        fail "$name: scripts/bench.sh does not say how to run it briefly"
        continue
        ;;
    esac
  fi
  rc=0
  "$script" "$build" "${args[@]}" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exited with status $rc"
done

if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} benchmark(s) failed:" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
echo "every benchmark ran"
