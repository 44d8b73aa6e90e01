# Sourced: start_xvfb SIZE starts an Xvfb of SIZE (e.g. 1280x720x24) on the first
# free display from :90, exports DISPLAY, sets XVFB_PID and waits until the server
# listens (at most 10 s); an exit trap stops it.
XVFB_PID=""
start_xvfb() {
  local n
  for n in $(seq 90 120); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":${n}" -screen 0 "$1" -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":${n}"
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X${n}" ] && break
      sleep 0.1
    done
    break
  done
  trap '[ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true' EXIT
}
