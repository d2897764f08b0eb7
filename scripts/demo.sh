#!/usr/bin/env bash
# Sets up, builds and runs the main job: the built-in demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
"${BUILD_DIR:-build}"/bin/minihost demo "${1:-demo}"
