#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, the Windows cross build under Wine
# (scripts/windows.sh), then the whole suite again under AddressSanitizer (with leak detection)
# and UndefinedBehaviorSanitizer, then each fuzz target for a short time. SABRE_QUICK=1 runs the
# optimised build's tests only.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)")
[[ ${SABRE_QUICK:-0} == 1 ]] && exit 0

echo "== Windows build under Wine =="
LINUX_BUILD_DIR="${BUILD_DIR:-build}" BUILD_DIR=build-win ./scripts/windows.sh

echo "== sanitizer build (address, undefined) =="
CC=clang CXX=clang++ BUILD_DIR=build-asan ./scripts/setup.sh -DSABRE_SANITIZE=ON -DSABRE_BENCH=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$(nproc)")

if [[ -d fuzz ]] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz targets =="
  ./scripts/fuzz.sh "${SABRE_FUZZ_SECONDS:-30}"
fi
