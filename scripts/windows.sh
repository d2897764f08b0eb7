#!/usr/bin/env bash
# Cross-builds the add-ons, minihost and the tests for 64-bit Windows with MinGW-w64 into
# build-win/ and runs the test suite under Wine, in a fresh Wine prefix (its own registry) in a
# temporary folder that is removed afterwards. Then runs the demo on both builds and compares
# the result variables.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
packages=(cmake ninja-build g++ mingw-w64 wine wine64 googletest libnanoflann-dev libcli11-dev python3)
install_missing_packages "${packages[@]}"

BUILD_DIR=${BUILD_DIR:-build-win}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DSABRE_BENCH=OFF >/dev/null
ninja -C "$BUILD_DIR" -j"${SABRE_JOBS:-$(nproc)}"

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/sabre-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
(cd "$BUILD_DIR" && ctest --output-on-failure -j"${SABRE_JOBS:-$(nproc)}")
grep -h '^\[  PASSED  \]' "$BUILD_DIR/Testing/Temporary/LastTest.log" |
  awk '{n += $4} END {print n " test cases passed under Wine"}'

# The demo on the Windows build against the Linux build (built here when missing).
if [[ ! -x "${LINUX_BUILD_DIR:-build}/bin/minihost" ]]; then
  ./scripts/setup.sh >/dev/null
fi
demo=$(mktemp -d "${TMPDIR:-/tmp}/sabre-demo.XXXXXX")
trap 'cleanup; rm -rf "$demo"' EXIT
"${LINUX_BUILD_DIR:-build}/bin/minihost" demo "$demo/linux" >/dev/null 2>&1
wine "$BUILD_DIR/bin/minihost.exe" demo "$demo/windows" >/dev/null 2>&1
python3 scripts/compare_results.py "$demo/linux/result.dat" "$demo/windows/result.dat"
