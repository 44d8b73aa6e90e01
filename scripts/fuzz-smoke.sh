#!/usr/bin/env bash
# The quick fuzz run of one target built with the standalone driver (the ci build,
# fuzz/standalone_driver.cpp): its seed corpus fuzz/corpus/fuzz_<name>/, the seeds
# its fuzz/fuzz_<name>.seeds.sh makes, then ZELMAR_FUZZ_SMOKE_RUNS (default 2000)
# deterministic mutations using fuzz/fuzz_<name>.dict. ctest runs it for every
# target (label fuzz); by hand:
#   scripts/fuzz-smoke.sh build/ci/fuzz/fuzz_<name>
# A failing input is kept in build/ci/fuzz/artifacts/fuzz_<name>/.
set -euo pipefail
[ "$#" -eq 1 ] || { echo "usage: scripts/fuzz-smoke.sh FUZZ_TARGET_EXECUTABLE" >&2; exit 2; }
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
name="$(basename "$exe")"
cd "$(dirname "$0")/.."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
mkdir -p "$corpus"
if [ -d "fuzz/corpus/$name" ]; then
  cp -R "fuzz/corpus/$name/." "$corpus/"
fi
if [ -f "fuzz/$name.seeds.sh" ]; then
  bash "fuzz/$name.seeds.sh" "$corpus"
fi
artifacts="$(dirname "$exe")/artifacts/$name"
mkdir -p "$artifacts"
args=(-runs="${ZELMAR_FUZZ_SMOKE_RUNS:-2000}" -timeout=20 -artifact_prefix="$artifacts/")
[ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
# Leaks that are a library's own are not reported (fuzz/lsan.supp).
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}"
exec "$exe" "${args[@]}" "$corpus"
