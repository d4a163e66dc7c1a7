# shellcheck shell=bash
#
# Starts our Windows programs under Wine for end-to-end tests and ends them
# again, each by the pid we started. Source after the Wine session is up
# (DISPLAY and WINEPREFIX set). The programs come from the environment:
# TASTWERK_REFHOST, TASTWERK_EXE.
#
#   refhost_start DIR [CLEAR_AFTER]   host window recording into DIR; it
#                                     publishes its handle in Module.ini
#   refhost_say TEXT                  the host writes TEXT into our box
#   refhost_records                   print what the host received
#   refhost_wait_records N            until N records are there (deadline)
#   refhost_stop
#   tastwerk_configure FUNCTION=BUTTON...   write Fernbedienung.ini
#   tastwerk_start ARGS...            the program, as the host starts it
#   tastwerk_wait_connected           until it holds a connection to 8765
#   tastwerk_wait_exit                until it has ended (deadline)
#   tastwerk_stop

: "${E2E_DEADLINE:=30}"

REFHOST_PID="" REFHOST_DIR="" REFHOST_HWND="" REFHOST_FIFO_HOLDER=""
TASTWERK_PID=""

_e2e_err() { printf 'e2e: %s\n' "$*" >&2; }

# Polls "$@" every 50 ms until it succeeds or E2E_DEADLINE seconds pass.
e2e_poll() {
  local end=$((EPOCHSECONDS + E2E_DEADLINE))
  until "$@"; do
    ((EPOCHSECONDS < end)) || return 1
    sleep 0.05
  done
}

refhost_start() {
  REFHOST_DIR=$1
  local clear_after=${2:-0}
  mkdir -p "$REFHOST_DIR"
  rm -f "$REFHOST_DIR/hwnd.txt" "$REFHOST_DIR/commands"
  mkfifo "$REFHOST_DIR/commands"
  # Something must keep the fifo's writing end open, or the host's reader
  # sees the end of its input after the first command.
  sleep infinity >"$REFHOST_DIR/commands" &
  REFHOST_FIFO_HOLDER=$!
  wine "$TASTWERK_REFHOST" --record "$REFHOST_DIR/record.txt" --hwnd-file "$REFHOST_DIR/hwnd.txt" \
    --clear-after "$clear_after" --write-module-ini <"$REFHOST_DIR/commands" >>"$REFHOST_DIR/refhost.log" 2>&1 &
  REFHOST_PID=$!
  if ! e2e_poll test -s "$REFHOST_DIR/hwnd.txt"; then
    _e2e_err "reference host did not come up (see $REFHOST_DIR/refhost.log)"
    return 1
  fi
  REFHOST_HWND=$(tr -d '[:space:]' <"$REFHOST_DIR/hwnd.txt")
}

refhost_say() { printf 'say %s\n' "$1" >"$REFHOST_DIR/commands"; }
# Writing into the fifo blocks while nobody reads it, so only while the host runs.
_refhost_tell() { kill -0 "$REFHOST_PID" 2>/dev/null && printf '%s\n' "$1" >"$REFHOST_DIR/commands"; }

refhost_records() { cat "$REFHOST_DIR/record.txt" 2>/dev/null; }

_refhost_has() { (($(refhost_records | wc -l) >= $1)); }
refhost_wait_records() {
  e2e_poll _refhost_has "$1" && return 0
  _e2e_err "host has $(refhost_records | wc -l) records, expected $1"
  return 1
}

# Ends a process we started and reaps it. Wine programs do not always end on
# SIGTERM, so after a grace period it is SIGKILL; the wineserver then cleans
# up after them.
_e2e_end_pid() {
  local pid=$1
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null || true
  local end=$((EPOCHSECONDS + 5))
  while kill -0 "$pid" 2>/dev/null && ((EPOCHSECONDS < end)); do sleep 0.05; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

refhost_stop() {
  if [[ -n $REFHOST_PID ]]; then
    _refhost_tell quit || true
    local end=$((EPOCHSECONDS + 10))
    while kill -0 "$REFHOST_PID" 2>/dev/null && ((EPOCHSECONDS < end)); do sleep 0.05; done
    _e2e_end_pid "$REFHOST_PID"
    REFHOST_PID=""
  fi
  _e2e_end_pid "$REFHOST_FIFO_HOLDER"
  REFHOST_FIFO_HOLDER=""
}

# The host's per-user folder inside the prefix, once the host has made it.
module_folder() {
  find "$WINEPREFIX/drive_c/users" -maxdepth 6 -type d -path '*/Klangbolt 6/Module' -print -quit
}

# Writes the settings file as the settings window would: CRLF lines, the
# given functions assigned (KEY=BUTTON, keys of section "Tasten"), and
# WinLIRC=PATH if given; everything else stays empty.
tastwerk_configure() {
  local folder pair winlirc=""
  folder=$(module_folder)
  [[ -n $folder ]] || { _e2e_err "no per-user folder yet (start the host first)"; return 1; }
  {
    printf '[Tasten]\r\n'
    for pair in "$@"; do
      if [[ $pair == WinLIRC=* ]]; then winlirc=${pair#WinLIRC=}; else printf '%s\r\n' "$pair"; fi
    done
    printf '[Programm]\r\nWinLIRC=%s\r\n' "$winlirc"
  } >"$folder/Fernbedienung.ini"
}

tastwerk_start() {
  wine "$TASTWERK_EXE" "$@" >>"$REFHOST_DIR/tastwerk.log" 2>&1 &
  TASTWERK_PID=$!
}

# True while some socket of ours is connected to 127.0.0.1:8765: state 01
# (ESTABLISHED) with 8765 (0x223D) as the remote port in /proc/net/tcp.
_tastwerk_connected() { awk '$3 == "0100007F:223D" && $4 == "01" { found = 1 } END { exit !found }' /proc/net/tcp; }
tastwerk_wait_connected() {
  e2e_poll _tastwerk_connected && return 0
  _e2e_err "Tastwerk did not connect to 127.0.0.1:8765"
  return 1
}

_tastwerk_gone() { ! kill -0 "$TASTWERK_PID" 2>/dev/null; }
tastwerk_wait_exit() {
  e2e_poll _tastwerk_gone || { _e2e_err "Tastwerk did not end"; return 1; }
  wait "$TASTWERK_PID" 2>/dev/null || true
  TASTWERK_PID=""
}

tastwerk_stop() {
  _e2e_end_pid "$TASTWERK_PID"
  TASTWERK_PID=""
}
