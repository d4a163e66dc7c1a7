#!/usr/bin/env bash
#
# Checks lircd.sh against the real lircd with plain TCP clients, so that an
# end-to-end failure later can be blamed on the program and not on its test
# peer.  Exit status: 0 all checks passed, 1 a check failed, 77 lircd is not
# installed.
#
# A client is "cat" reading a bash /dev/tcp connection into a file, so what
# the file holds is exactly the bytes lircd sent.

set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/lircd.sh
source "$here/lircd.sh"

if ! PATH=$PATH:/usr/sbin:/sbin command -v lircd >/dev/null || ! command -v irsend >/dev/null; then
    echo "SKIP: lircd or irsend not installed (Debian package: lirc)" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lircd-selftest.XXXXXX") || exit 1
helper_pids=()
declare -A client_pid=()

# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    local pid
    for pid in "${helper_pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    lircd_stop
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Another program may hold the port for a while on a shared machine; wait
# for it instead of failing, but only for the starts that expect a free port.
port_wait=${LIRCD_SELFTEST_PORT_WAIT:-120}

# connect NAME: opens a TCP client to lircd; what it receives goes to
# $work/NAME.  The shell's own copy of the connection is closed again, so
# the client sees end of file as soon as lircd closes.
connect() {
    local name=$1 fd
    : >"$work/$name"
    if ! exec {fd}<>"/dev/tcp/127.0.0.1/$LIRCD_PORT"; then
        fail "cannot connect $name to 127.0.0.1:$LIRCD_PORT"
        return 1
    fi
    cat <&"$fd" >"$work/$name" &
    helper_pids+=($!)
    client_pid[$name]=$!
    exec {fd}<&-
}

# expect NAME WHAT EXPECTED: waits until client NAME has received exactly
# EXPECTED.  Fails at once if it received something that does not start
# with EXPECTED, e.g. a line out of order or one too many.
expect() {
    local name=$1 what=$2 want=$3 got end=$((EPOCHSECONDS + 10))
    while :; do
        # Whole file, trailing newlines kept.
        IFS= read -r -d '' got <"$work/$name" || true
        [[ $got == "$want" ]] && return 0
        if [[ $want != "$got"* ]] || (( EPOCHSECONDS >= end )); then
            fail "$what: client $name received"
            printf '%s' "$got" | od -c | sed 's/^/    /' >&2
            echo "  expected" >&2
            printf '%s' "$want" | od -c | sed 's/^/    /' >&2
            return 1
        fi
        sleep 0.02
    done
}

# Waits until the given pid has exited.
expect_exit() {
    local pid=$1 what=$2 end=$((EPOCHSECONDS + 10))
    while kill -0 "$pid" 2>/dev/null; do
        if (( EPOCHSECONDS >= end )); then
            fail "$what"
            return 1
        fi
        sleep 0.02
    done
    wait "$pid" 2>/dev/null
    return 0
}

# listen_on_port SECONDS: holds 127.0.0.1:PORT open for that long, as another
# program would; returns once the port is taken.
listen_on_port() {
    python3 - "$LIRCD_PORT" "$1" "$work/listener.ready" <<'EOF' &
import socket, sys, time
s = socket.socket()
# lircd's old connections sit in TIME_WAIT on this port.
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
open(sys.argv[3], "w").close()
time.sleep(float(sys.argv[2]))
EOF
    listener_pid=$!
    helper_pids+=("$listener_pid")
    local end=$((EPOCHSECONDS + 10))
    until [[ -e $work/listener.ready ]]; do
        if ! kill -0 "$listener_pid" 2>/dev/null || (( EPOCHSECONDS >= end )); then
            fail "could not hold port $LIRCD_PORT for the busy-port check"
            return 1
        fi
        sleep 0.02
    done
    rm -f -- "$work/listener.ready"
}

main() {
    if ! LIRCD_PORT_WAIT=$port_wait lircd_start "$work/lircd"; then
        fail "lircd_start"
        return
    fi
    connect a || return
    lircd_wait_clients 1 || { fail "client a not accepted"; return; }

    # Each press arrives as one line "<16 hex code> <repeat> <button>
    # <remote>\n", in order.  Codes come from the demo remote.
    local -a presses=(
        "VOL_UP 0|0000000010ef01fe 00 VOL_UP demo"
        "VOL_UP 1|0000000010ef01fe 01 VOL_UP demo"
        "VOL_UP 2|0000000010ef01fe 02 VOL_UP demo"
        "7|0000000010ef17e8 00 7 demo"
        "KEY_NEXT 10|0000000010ef06f9 0a KEY_NEXT demo"
        "KEY_PREV 0x1ff|0000000010ef07f8 1ff KEY_PREV demo"
        "PLAY 0 ABC other|0000000000000abc 00 PLAY other"
        "NOT_ON_REMOTE|0000000000000000 00 NOT_ON_REMOTE demo"
    )
    local entry args want_a=""
    for entry in "${presses[@]}"; do
        args=${entry%%|*}
        # shellcheck disable=SC2086  # args is a word list on purpose
        lircd_press $args || fail "lircd_press $args"
        want_a+="${entry#*|}"$'\n'
    done
    expect a "presses" "$want_a"

    # Bad arguments are refused before anything reaches lircd.
    local -a bad=("VOL_UP x" "VOL_UP -1" "VOL_UP 0 xyz" "VOL_UP 0 12345678901234567")
    for args in "${bad[@]}"; do
        # shellcheck disable=SC2086
        if lircd_press $args 2>/dev/null; then
            fail "lircd_press $args was accepted"
        fi
    done
    if lircd_press "VOL UP" 2>/dev/null; then
        fail "lircd_press with a space in the button name was accepted"
    fi

    # SIGHUP: three lines, and a press made after lircd_sighup returns comes
    # after them.
    lircd_sighup || fail "lircd_sighup"
    lircd_press MEM || fail "lircd_press MEM"
    want_a+=$'BEGIN\nSIGHUP\nEND\n0000000010ef05fa 00 MEM demo\n'
    expect a "SIGHUP then MEM" "$want_a"

    # A client that connects later gets only what is pressed after it.
    connect b || return
    lircd_wait_clients 2 || { fail "client b not accepted"; return; }
    lircd_press 0 || fail "lircd_press 0"
    want_a+=$'0000000010ef10ef 00 0 demo\n'
    expect a "press seen by both clients" "$want_a"
    expect b "late client" $'0000000010ef10ef 00 0 demo\n'

    # Stopping ends lircd, its clients see end of file, the socket is gone.
    local pid sock
    if ! pid=$(lircd_pid) || ! sock=$(lircd_socket); then
        fail "lircd_pid/lircd_socket"
        return
    fi
    lircd_stop || fail "lircd_stop"
    [[ -e /proc/$pid ]] && fail "lircd pid $pid still exists after lircd_stop"
    [[ -e $sock ]] && fail "socket $sock left behind"
    expect_exit "${client_pid[a]}" "client a did not see end of file"
    expect_exit "${client_pid[b]}" "client b did not see end of file"
    lircd_stop || fail "second lircd_stop"

    # Restarting on the same port works at once, although the old
    # connections are still in TIME_WAIT.
    if ! LIRCD_PORT_WAIT=$port_wait lircd_start "$work/lircd"; then
        fail "lircd_start right after lircd_stop"
        return
    fi
    connect c || return
    lircd_wait_clients 1 || { fail "client c not accepted"; return; }
    lircd_press STOP || fail "lircd_press STOP"
    expect c "after restart" $'0000000010ef03fc 00 STOP demo\n'
    lircd_stop || fail "lircd_stop after restart"

    # On a loaded machine the started child can stay this shell for a while
    # before it becomes lircd: a start under way, not an exit.  A "lircd"
    # first in PATH holds its start for a moment under a command line that
    # names none of lircd's arguments, then becomes the real one.
    local real
    real=$(PATH=$PATH:/usr/sbin:/sbin command -v lircd)
    mkdir -p -- "$work/slow-start"
    cat >"$work/slow-start/lircd" <<'EOF'
#!/usr/bin/env bash
printf '%s\0' "$@" >"$0.args"
exec -a slow-start bash -c 'sleep 1; mapfile -d "" -t args <"$1"; exec "$2" "${args[@]}"' slow-start "$0.args" "$REAL_LIRCD"
EOF
    chmod +x -- "$work/slow-start/lircd"
    if ! PATH=$work/slow-start:$PATH REAL_LIRCD=$real LIRCD_PORT_WAIT=$port_wait lircd_start "$work/lircd"; then
        fail "lircd_start took a child not yet become lircd for one that exited"
    fi
    lircd_stop || fail "lircd_stop after a slow start"

    # A start that gives up while its child is still on its way ends that
    # child, instead of waiting for it for good. This "lircd" never becomes
    # one: it reads from a pipe nobody writes to, with no process of its own,
    # and gives up after a while by itself. The start runs in a shell of its
    # own, so that a start that hangs is seen here.
    mkdir -p -- "$work/never-starts"
    mkfifo -- "$work/never-starts/lircd.fifo"
    printf '%s\n' '#!/usr/bin/env bash' \
        'exec -a never-starts bash -c '"'"'read -r -t 90 <>"$1"'"'"' never-starts "$0.fifo"' \
        >"$work/never-starts/lircd"
    chmod +x -- "$work/never-starts/lircd"
    local said
    said=$(PATH=$work/never-starts:$PATH LIRCD_DEADLINE=2 LIRCD_PORT_WAIT=$port_wait timeout 60 bash -c '
        source "$1/lircd.sh"
        lircd_start "$2" 2>/dev/null && echo "started one that never becomes lircd"
        [[ -z $_LIRCD_PID ]] || echo "left its child behind"' gives-up "$here" "$work/never-starts/run" ||
        echo "did not return within 60 s")
    [[ -z $said ]] || fail "a start that gave up: $said"

    # A port held by someone else: lircd_start fails at once and leaves
    # nothing running; with LIRCD_PORT_WAIT it waits for the port.
    if ! command -v python3 >/dev/null; then
        echo "note: python3 missing, busy-port checks skipped" >&2
        return
    fi
    listen_on_port 30 || return
    local err
    if LIRCD_PORT_WAIT=0 lircd_start "$work/lircd" 2>"$work/start.err"; then
        fail "lircd_start succeeded on a busy port"
        lircd_stop
    else
        err=$(<"$work/start.err")
        [[ $err == *"port $LIRCD_PORT is already in use"* ]] ||
            fail "unclear busy-port message: $err"
        lircd_pid >/dev/null 2>&1 && fail "a pid is recorded after a failed start"
    fi
    kill "$listener_pid" 2>/dev/null
    wait "$listener_pid" 2>/dev/null

    listen_on_port 1 || return
    if ! LIRCD_PORT_WAIT=15 lircd_start "$work/lircd"; then
        fail "lircd_start did not wait for the port to become free"
    fi
    lircd_stop
}

main
if (( failures )); then
    echo "lircd self-test: $failures check(s) failed" >&2
    exit 1
fi
echo "lircd self-test: all checks passed"
exit 0
