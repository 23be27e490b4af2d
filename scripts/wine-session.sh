# The Wine sessions of the x64 build's tests and benchmarks. Sourced after env.sh and
# display.sh.
#
# tillora_wine_session_start: one session, the build folder's private prefix on a private Xvfb
# display with a persistent wine server (benchmarks, a single test program).
#
# tillora_wine_shards_start N: N sessions side by side for the test suite. Each shard is a copy
# of the build folder's prepared prefix, made anew for every run, with its own Xvfb display and
# persistent wine server; wine-exec runs each test program in a shard that
# no other program holds at the time (TILLORA_WINE_SHARDS names their folder), so programs
# that use windows, focus, the mouse or the printer list run side by side without meeting.
#
# Both arrange for what they started to end with the calling script.

# Starts the wine server of WINEPREFIX and Wine's own services, detached from the caller's
# output pipes and from every descriptor but the standard ones: a test program that started
# them would leave them holding its pipe, and CTest would wait for them.
tillora_wine_boot() {
  local i pids=()
  setsid "$(dirname "$WINE64")/wineserver" -p </dev/null >/dev/null 2>&1
  setsid "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 || true
  # A young server has been seen to lose processes that start in a crowd: let a first crowd
  # through before the tests come.
  for i in 1 2 3 4 5 6 7 8; do
    setsid "$WINE64" cmd /c exit </dev/null >/dev/null 2>&1 &
    pids+=($!)
  done
  wait "${pids[@]}" || true
}

tillora_wine_session_start() {
  export WINEPREFIX=$TILLORA_BUILD/win64/wineprefix
  "$TILLORA_SRC/scripts/wine-prefix" "$WINEPREFIX"
  trap tillora_wine_session_end EXIT
  tillora_start_display
  tillora_wine_boot
}
tillora_wine_session_end() {
  "$(dirname "$WINE64")/wineserver" -k 2>/dev/null || true
  tillora_stop_display
}

# Copies a prepared prefix for a shard. The folders under drive_c/windows (system32, syswow64,
# winsxs...: some 650 MB of DLLs that no program writes) are hard-linked, not copied, so that
# eight shards fit on a small CI disk; everything else (the registry, the .ini files, the users'
# folders) is a file of the shard's own, since Wine rewrites some of them in place.
tillora_wine_prefix_copy() {
  local base=$1 dest=$2
  cp -al "$base" "$dest"
  find "$dest" -type f ! -path "$dest/drive_c/windows/*/*" -exec sh -c \
    'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f"; done' sh {} +
}

# Shard k lives in $TILLORA_WINE_SHARDS/k: prefix/ (the copy), display (":N"), lock (held by
# the wine-exec that runs a program there) and xvfb.pid.
tillora_wine_shards_start() {
  local count=$1 base=$TILLORA_BUILD/win64/wineprefix k
  "$TILLORA_SRC/scripts/wine-prefix" "$base"
  export TILLORA_WINE_SHARDS=$TILLORA_BUILD/win64/wine-shards
  tillora_wine_shards_end
  trap tillora_wine_shards_end EXIT
  mkdir -p "$TILLORA_WINE_SHARDS"
  for k in $(seq "$count"); do
    (
      set -e
      dir=$TILLORA_WINE_SHARDS/$k
      mkdir -p "$dir"
      tillora_wine_prefix_copy "$base" "$dir/prefix"
      tillora_start_display
      echo "$DISPLAY" >"$dir/display"
      echo "$TILLORA_XVFB_PID" >"$dir/xvfb.pid"
      export WINEPREFIX=$dir/prefix
      tillora_wine_boot
    ) &
  done
  wait
}
tillora_wine_shards_end() {
  local dir
  [ -n "${TILLORA_WINE_SHARDS:-}" ] && [ -d "$TILLORA_WINE_SHARDS" ] || return 0
  for dir in "$TILLORA_WINE_SHARDS"/*/; do
    [ -d "$dir/prefix" ] && WINEPREFIX=${dir%/}/prefix "$(dirname "$WINE64")/wineserver" -k 2>/dev/null || true
    [ -f "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  done
  rm -rf "$TILLORA_WINE_SHARDS"
}
