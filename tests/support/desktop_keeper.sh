#!/usr/bin/env bash
# Starts or ends the desktop keeper (desktop_keeper_win.cpp) of a test run,
# inside the run's Wine session. CTest runs "start" before every Windows test
# and "stop" after the last one.
#   desktop_keeper.sh start KEEPER_EXE STATE_DIR
#   desktop_keeper.sh stop STATE_DIR
set -euo pipefail
wine_run="$(dirname "$0")/../../scripts/wine-run"

case ${1:-} in
  start)
    exe=$2 state=$3
    mkdir -p "$state"
    # A program that starts while Wine is still bringing its desktop up may
    # fail to come up: one more try.
    for attempt in 1 2; do
      rm -f "$state/ready" "$state/pid"
      # Its output goes nowhere, so that nothing holds CTest's pipes.
      "$wine_run" "$exe" "$(winepath -w "$state/ready" 2>/dev/null)" </dev/null >/dev/null 2>&1 &
      echo $! >"$state/pid"
      for ((i = 0; i < 600; i++)); do
        [[ -e $state/ready ]] && exit 0
        kill -0 "$(cat "$state/pid")" 2>/dev/null || break
        sleep 0.1
      done
      kill "$(cat "$state/pid")" 2>/dev/null || true
      echo "desktop-keeper: not up (attempt $attempt)" >&2
    done
    exit 1
    ;;
  stop)
    state=$2
    [[ -e $state/pid ]] || exit 0
    kill "$(cat "$state/pid")" 2>/dev/null || true
    rm -f "$state/pid" "$state/ready"
    ;;
  *)
    echo "usage: desktop_keeper.sh start KEEPER_EXE STATE_DIR | stop STATE_DIR" >&2
    exit 2
    ;;
esac
