#!/usr/bin/env bash
# scripts/run.sh as the README uses it: a JOBS that is not a number is refused before
# anything is built; with the release build up to date, the README's pipe example
# prints exactly "hello" (the set-up and the build say nothing on standard output).
# Exit 77 (skipped) when the release build is missing or would rebuild something: the
# example would then build the whole release preset inside the test.
set -u
ROOT="$1"
cd "$ROOT" || exit 1

out="$(JOBS=many bash scripts/run.sh info 2>/tmp/run_sh_err.$$)"
status=$?
err="$(cat /tmp/run_sh_err.$$)"
rm -f /tmp/run_sh_err.$$
if [ "$status" != 2 ] || [ -n "$out" ] || [[ "$err" != *'JOBS must be a positive number'* ]]; then
  echo "JOBS=many: exit $status, stdout \"$out\", stderr \"$err\""
  exit 1
fi

# Up to date: each program is newer than every source file it is built from.
newer() {
  local program="$1"
  shift
  find "$@" -newer "$program" \( -name '*.cpp' -o -name '*.h' -o -name '*.txt' \) -print -quit 2>/dev/null
}
if [ ! -x build/release/tools/zelmar/zelmar ] || [ ! -x build/release/app/admiral_fudge ] ||
  [ -n "$(newer build/release/tools/zelmar/zelmar engine tools CMakeLists.txt)" ] ||
  [ -n "$(newer build/release/app/admiral_fudge engine app game CMakeLists.txt)" ]; then
  echo "the release build is missing or not up to date: the pipe example is not run"
  exit 77
fi
# The README's example, as written.
got="$(printf hello | gzip | JOBS=2 scripts/run.sh gzip -d 2>/tmp/run_sh_err.$$)"
err="$(cat /tmp/run_sh_err.$$)"
rm -f /tmp/run_sh_err.$$
if [ "$got" != hello ]; then
  echo "printf hello | gzip | scripts/run.sh gzip -d printed \"$got\""
  exit 1
fi
# Nothing was rebuilt: nothing to say on standard error either.
if [ -n "$err" ]; then
  echo "an up-to-date run.sh wrote on standard error: $err"
  exit 1
fi
echo "1 passed, 0 failed"
