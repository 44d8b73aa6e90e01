#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs every
# fuzz/fuzz_<name> target for SECONDS (default 10) on a temporary copy of its
# seed corpus fuzz/corpus/fuzz_<name>/, with the dictionary fuzz/fuzz_<name>.dict
# and the generated seeds of fuzz/fuzz_<name>.seeds.sh when they exist.
# Inputs that crash are kept in build/fuzz/artifacts/fuzz_<name>/; exits non-zero
# when any target found one; each run's log is build/fuzz/logs/fuzz_<name>.log. Naming targets runs only those (and builds only those).
#   scripts/fuzz.sh [SECONDS] [fuzz_<name>...]
# The preset builds the fuzz targets and the libraries they link, nothing else.
# The quick run in every test pass is scripts/fuzz-smoke.sh (the ci build, no clang).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/fuzz.sh [SECONDS] [fuzz_<name>...]" >&2; exit 2; }
SECONDS_PER_TARGET="${1:-10}"
case "$SECONDS_PER_TARGET" in
  '' | *[!0-9]*) usage ;;
esac
[ "$#" -gt 0 ] && shift
targets=()
for name in "$@"; do
  name="$(basename "$name" .cpp)"
  # fuzz_image_<format> is built from fuzz/image_reader.cpp; each has its seeds script.
  [ -f "fuzz/$name.cpp" ] || { [[ "$name" == fuzz_image_* ]] && [ -f "fuzz/$name.seeds.sh" ]; } ||
    { echo "scripts/fuzz.sh: no fuzz target fuzz/$name.cpp" >&2; usage; }
  targets+=("$name")
done

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake --preset fuzz >/dev/null
if [ "${#targets[@]}" -gt 0 ]; then
  cmake --build build/fuzz -j "${ZELMAR_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
else
  cmake --build --preset fuzz -j "${ZELMAR_FUZZ_JOBS:-$(nproc)}"
  for exe in build/fuzz/fuzz/fuzz_*; do
    [ -f "$exe" ] && [ -x "$exe" ] && targets+=("$(basename "$exe")")
  done
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp}"

mkdir -p build/fuzz/logs
failed=()
summary=()
for name in "${targets[@]}"; do
  exe="build/fuzz/fuzz/$name"
  corpus="$WORK/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -R "fuzz/corpus/$name/." "$corpus/"
  fi
  if [ -f "fuzz/$name.seeds.sh" ]; then
    bash "fuzz/$name.seeds.sh" "$corpus"
  fi
  artifacts="build/fuzz/artifacts/$name"
  mkdir -p "$artifacts"
  # One allocation above 512 MiB is reported with the input asking for it (the targets'
  # own budgets stay far below); a process above 2 GiB is reported too.
  # Inputs up to 64 KiB (libFuzzer would stop at the largest seed, a few hundred bytes):
  # room for the structural bombs (nested USE, Inline fan-out, long texts and faces).
  args=(-max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1
        -max_len="${ZELMAR_FUZZ_MAX_LEN:-65536}" -artifact_prefix="$artifacts/")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")

  echo "== $name: ${SECONDS_PER_TARGET}s"
  log="build/fuzz/logs/$name.log"
  if "$exe" "${args[@]}" "$corpus" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (inputs in $artifacts/)"
    failed+=("$name")
    tail -n 60 "$log"
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  summary+=("$(printf '%-28s %10s runs %8s exec/s  %s' "$name" "${runs:-?}" "${speed:-?}" "$result")")
done

echo
printf '%s\n' "${summary[@]}"
if [ "${#summary[@]}" -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
