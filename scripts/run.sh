#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the release preset and starts the game.
#   scripts/run.sh [game options]      the game: in a window when DISPLAY is set;
#                                      without a display, an autoplay run under Xvfb
#                                      that saves a screenshot and the log
#   scripts/run.sh <subcommand> ...    the engine tool (scripts/run.sh --help lists them)
# JOBS=N limits the build to N parallel jobs (default: every core).
# The set-up and the build write to standard error only, so that standard output
# carries what the game or the tool prints (printf hello | gzip | scripts/run.sh gzip -d).
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="${JOBS:-$(nproc)}"
case "$JOBS" in
  '' | *[!0-9]* | 0) echo "run.sh: JOBS must be a positive number, not \"$JOBS\"" >&2; exit 2 ;;
esac
{
  bash scripts/install-deps.sh
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  cmake --preset release >/dev/null
  # ninja's progress is shown only when something is rebuilt.
  cmake --build --preset release -j "$JOBS" --target admiral_fudge zelmar 2>&1 |
    { grep -v -e '^ninja: no work to do' -e '^\[0/[0-9]*\] Re-checking globbed directories' || true; }
} >&2

case "${1:-}" in
  "" | -*) ;;
  *) exec ./build/release/tools/zelmar/zelmar "$@" ;;
esac
if [ "${1:-}" = "--help" ]; then
  exec ./build/release/tools/zelmar/zelmar --help
fi

GAME=./build/release/app/admiral_fudge
if [ -n "${DISPLAY:-}" ]; then
  exec "$GAME" "$@"
fi

# No display: play a game by itself under a private Xvfb and keep what it showed.
OUT="$PWD/build/release/headless-run"
mkdir -p "$OUT"
source scripts/xvfb.sh
start_xvfb 1280x720x24
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
echo "No DISPLAY: the game plays itself under Xvfb ($DISPLAY) for about 40 seconds."
ADML_SEED="${ADML_SEED:-1}" ADML_AUTOPLAY="${ADML_AUTOPLAY:-3}" ADML_QUITAFTER="${ADML_QUITAFTER:-40}" \
  "$GAME" --log-file "$OUT/admiral_fudge.log" "$@" &
GAME_PID=$!
sleep 15
import -window root "$OUT/screenshot.png" || echo "Could not take the screenshot."
wait "$GAME_PID"
echo "Log:        $OUT/admiral_fudge.log"
echo "Screenshot: $OUT/screenshot.png"
grep "AutoPlay" "$OUT/admiral_fudge.log" | tail -n 3 || true
