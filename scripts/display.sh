# Starts a private Xvfb display for the caller; sourced.
# Sets DISPLAY; tillora_stop_display ends it.
#
# No window manager: Wine keeps every window of its own (scripts/wine-prefix), and one would
# only take the keyboard focus away from Wine's windows whenever one of them is closed.
#
# Xvfb picks the number itself (-displayfd): it takes the first number whose lock it can
# create, so runs that start at the same moment never share a display.
tillora_start_display() {
  local numfile n=""
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$numfile" >/dev/null 2>&1 &
  TILLORA_XVFB_PID=$!
  for _ in $(seq 300); do
    n=$(tr -dc '0-9' <"$numfile")
    [ -n "$n" ] && [ "$(tail -c 1 "$numfile" | od -An -c | tr -d ' ')" = '\n' ] && break
    kill -0 "$TILLORA_XVFB_PID" 2>/dev/null || break
    n=""
    sleep 0.05
  done
  rm -f "$numfile"
  [ -n "$n" ] || { echo "display: Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$n
}
tillora_stop_display() {
  [ -n "${TILLORA_XVFB_PID:-}" ] && kill "$TILLORA_XVFB_PID" 2>/dev/null || true
}
