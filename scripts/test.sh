#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds with the ci preset (ASan + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/setup-locales.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
JOBS="$(nproc)"

bash scripts/check-deps.sh
bash scripts/check-layers.sh
bash scripts/check-globals.sh
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"

bash scripts/check-format.sh

# Tests with a display run under a private Xvfb server.
source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  start_xvfb 1280x1024x24
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The fuzz targets run as tests too (label fuzz: the seeds and a short deterministic
# mutation loop, built with the standalone driver); ZELMAR_FUZZ_SMOKE=0 skips them.
# scripts/fuzz.sh is the coverage-guided fuzzing (clang + libFuzzer).
fuzz_args=()
if [ "${ZELMAR_FUZZ_SMOKE:-1}" = 0 ]; then
  fuzz_args=(-LE fuzz)
fi

ctest --preset ci -j "$JOBS" "${fuzz_args[@]}" "$@"

# The threaded code under ThreadSanitizer: the sound streaming feed threads
# (OpenAL Soft's null output). Only the OpenAL test executable is built with the
# tsan preset (base, math, files and audio), and only its OpenAL tests run (its
# wave-output tests run the zelmar tool, which would need the whole engine built
# again); ZELMAR_TSAN=0 skips it. tests/tsan.supp holds the reports that are
# OpenAL's own, each with its reason.
if [ "${ZELMAR_TSAN:-1}" != 0 ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$JOBS" --target test_audio_audio
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    build/tsan/tests/test_audio_audio --gtest_filter='OpenALTest.*'
fi
