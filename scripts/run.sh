#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the release preset and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ "$#" -eq 0 ]; then
  set -- info
fi
exec ./build/release/tools/zelmar/zelmar "$@"
