#!/usr/bin/env bash
# Builds the optimised tree, runs every benchmark program (bench/*_bench.cpp) and then the
# side-by-side comparison with NumPy (bench/compare). Arguments go to bench/compare, for
# example --size 40 for a quicker run. SABRE_BENCH_FILTER limits the benchmarks run (a Google
# Benchmark filter); SABRE_BENCH_COMPARE=0 skips the comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
echo "== machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for b in "$BUILD_DIR"/bin/*_bench; do
  echo "== $(basename "$b")"
  "$b" --benchmark_filter="${SABRE_BENCH_FILTER:-.}"
done
if [[ ${SABRE_BENCH_COMPARE:-1} != 0 ]]; then
  echo "== bench/compare"
  /usr/bin/python3 bench/compare --build "$BUILD_DIR" "$@"
fi
