#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and configures the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
packages=(cmake ninja-build g++ clang libclang-rt-dev libgtest-dev libgmock-dev libbenchmark-dev libnanoflann-dev python3-numpy
  pkg-config libcairo2-dev fonts-dejavu-core libpugixml-dev libcli11-dev dpkg-dev file zlib1g-dev
  python3-meshio python3-paraview libcpp-httplib-dev nlohmann-json3-dev nodejs chromium librandom123-dev)
install_missing_packages "${packages[@]}"
# ParaView reads the VTK files through expat: the tests see the expat of a user's machine kept
# up to date, so that an update that breaks reading shows at once.
upgrade_to_current libexpat1
# The ParaView plug-in: ParaView with its development files and what the CMake configuration of
# the parts the plug-in uses asks for (Qt 5 tools for the filters' help pages), pvpython, and
# Open MPI for pvbatch.
install_missing_packages paraview paraview-dev python3-paraview libdouble-conversion-dev \
  libexpat1-dev liblzma-dev qtbase5-dev qttools5-dev qtxmlpatterns5-dev-tools libopenmpi-dev \
  openmpi-bin
# npm comes with some builds of nodejs and as a package of its own with others.
command -v npm >/dev/null || install_missing_packages npm
# The page's npm packages, exactly as package-lock.json names them; again only when it changed.
lock_sum=$(sha256sum web/package-lock.json | cut -d' ' -f1)
if [[ ! -f web/node_modules/.lock-sha256 || $(cat web/node_modules/.lock-sha256) != "$lock_sum" ]]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  echo "$lock_sum" >web/node_modules/.lock-sha256
fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
ninja -C "$BUILD_DIR"
