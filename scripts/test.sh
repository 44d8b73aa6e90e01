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

# The tests leave the cores idle part of the time (waiting for programs, an X
# server, timers): the format check and the ThreadSanitizer build (below) run
# beside them at a lower priority, their output kept in build/ and shown when
# they fail.
mkdir -p build
nice -n 10 bash scripts/check-format.sh >build/check-format.log 2>&1 &
format_pid=$!

# The threaded code under ThreadSanitizer: the sound streaming feed threads
# (OpenAL Soft's null output), and the HTTP download threads against the test
# server on 127.0.0.1 (tests/files/http_test_server.h, whose connection threads
# run beside the test). Only the OpenAL and the files unit test executables are
# built with the tsan preset (base, math, files and audio), and only the OpenAL
# tests of the first run (its wave-output tests, like the files e2e tests, run the
# zelmar tool, which would need the whole engine built again); ZELMAR_TSAN=0 skips
# it. tests/tsan.supp holds the reports that are OpenAL's own, each with its reason.
tsan_pid=""
if [ "${ZELMAR_TSAN:-1}" != 0 ]; then
  (cmake --preset tsan >/dev/null &&
    nice -n 10 cmake --build --preset tsan -j "$JOBS" --target test_audio_audio test_files) >build/tsan-build.log 2>&1 &
  tsan_pid=$!
fi

# The build most users make by hand, CMAKE_BUILD_TYPE=Release with CMake's own -O3:
# optimiser-dependent faults (undefined behaviour, code layout) that neither -O1 nor
# the release preset's -O2 shows. Only a few unit test executables of the lower
# layers are built and run (test_math adds about 70 s of compiling, 1 s of running);
# ZELMAR_O3=0 skips it.
o3_tests=(test_base test_images test_math)
o3_pid=""
if [ "${ZELMAR_O3:-1}" != 0 ]; then
  (cmake --preset release-o3 >/dev/null &&
    nice -n 10 cmake --build --preset release-o3 -j "$JOBS" --target "${o3_tests[@]}") >build/release-o3-build.log 2>&1 &
  o3_pid=$!
fi

# Tests with a display run under a private Xvfb server.
source scripts/xvfb.sh
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  start_xvfb 1280x1024x24
fi

# intercept_tls_get_addr=0: this compiler's sanitizer runtime misreads the dynamic TLS of
# the libraries Mesa loads, and its leak checker then crashes at exit after every test
# passed (where it happens depends on the memory layout). The leak check still runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# The fuzz targets run as tests too (label fuzz: the seeds and a short deterministic
# mutation loop, built with the standalone driver); ZELMAR_FUZZ_SMOKE=0 skips them.
# scripts/fuzz.sh is the coverage-guided fuzzing (clang + libFuzzer).
fuzz_args=()
if [ "${ZELMAR_FUZZ_SMOKE:-1}" = 0 ]; then
  fuzz_args=(-LE fuzz)
fi

status=0
ctest --preset ci -j "$JOBS" "${fuzz_args[@]}" "$@" || status=$?

if ! wait "$format_pid"; then
  cat build/check-format.log >&2
  status=1
fi
if [ -n "$tsan_pid" ]; then
  if wait "$tsan_pid"; then
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
      build/tsan/tests/test_audio_audio --gtest_filter='OpenALTest.*' || status=1
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
      build/tsan/tests/test_files --gtest_brief=1 || status=1
  else
    tail -n 50 build/tsan-build.log >&2
    echo "tsan: the ThreadSanitizer build failed (build/tsan-build.log)" >&2
    status=1
  fi
fi
if [ -n "$o3_pid" ]; then
  if wait "$o3_pid"; then
    for t in "${o3_tests[@]}"; do
      build/release-o3/tests/"$t" --gtest_brief=1 || { echo "release-o3: $t failed" >&2; status=1; }
    done
  else
    tail -n 50 build/release-o3-build.log >&2
    echo "release-o3: the -O3 build failed (build/release-o3-build.log)" >&2
    status=1
  fi
fi
exit "$status"
