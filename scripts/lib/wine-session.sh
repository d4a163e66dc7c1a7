# A display and a Wine of our own for one run of tests, the demo or the
# benchmark: Xvfb, a throwaway WINEPREFIX and one persistent wineserver.
# Source this file, call wine_session_start, and wine_session_stop from a
# trap; it ends exactly what it started.

WINE_SESSION_XVFB_PID=""
WINE_SESSION_PREFIX=""
WINE_SESSION_SERVER_DIR=""

wine_session_start() {
  local logdir=$1
  mkdir -p "$logdir"

  # Let Xvfb pick a free display and tell us which; DISPLAY must be set
  # before the wineserver starts, or Wine programs never find the screen.
  local displayfile="$logdir/xvfb.display"
  : >"$displayfile"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$displayfile" >"$logdir/xvfb.log" 2>&1 &
  WINE_SESSION_XVFB_PID=$!
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s $displayfile ]] && break
    sleep 0.1
  done
  [[ -s $displayfile ]] || { echo "wine-session: Xvfb did not start (see $logdir/xvfb.log)" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"

  WINE_SESSION_PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/tastwerk-wine.XXXXXX")
  export WINEPREFIX=$WINE_SESSION_PREFIX
  export WINEDEBUG=-all
  # No Mono or Gecko install prompt: it would block a new prefix for good.
  # And no debugger for a program that crashes: it would attach and hold the
  # test until its timeout, where without it the program ends at once and
  # the test fails at once.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  # Wine takes its ANSI code page from the locale; 1252 is what a German or
  # English Windows has, and what the tests expect.
  export LANG=C.UTF-8 LC_ALL=C.UTF-8

  local stat_line
  stat_line=$(stat -c '%d %i' "$WINE_SESSION_PREFIX")
  WINE_SESSION_SERVER_DIR="${TMPDIR:-/tmp}/.wine-$(id -u)/server-$(printf '%x-%x' $stat_line)"

  wineserver -p
  # Output to a file: wineboot can hang for minutes on a pipe that its
  # helper processes keep open.
  if ! timeout 300 wineboot --init >"$logdir/wineboot.log" 2>&1; then
    echo "wine-session: wineboot failed (see $logdir/wineboot.log)" >&2
    return 1
  fi
  # Xvfb has no window manager; without this Wine waits ~2 s for each window.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$logdir/wineboot.log" 2>&1
  echo "wine-session: DISPLAY=$DISPLAY, WINEPREFIX=$WINEPREFIX"
}

wine_session_stop() {
  if [[ -n $WINE_SESSION_PREFIX ]]; then
    # Ends the wineserver of our own prefix and every Wine process in it.
    WINEPREFIX=$WINE_SESSION_PREFIX wineserver -k 2>/dev/null || true
    WINEPREFIX=$WINE_SESSION_PREFIX timeout 30 wineserver -w 2>/dev/null || true
    rm -rf "$WINE_SESSION_PREFIX"
    [[ -n $WINE_SESSION_SERVER_DIR ]] && rm -rf "$WINE_SESSION_SERVER_DIR"
    WINE_SESSION_PREFIX=""
  fi
  if [[ -n $WINE_SESSION_XVFB_PID ]]; then
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    WINE_SESSION_XVFB_PID=""
  fi
}
