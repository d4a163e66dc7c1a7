# shellcheck shell=bash
#
# Runs a private lircd as the peer of the end-to-end tests.  Source this file;
# it changes no shell options and defines only lircd_* and _lircd_* names.
#
#   lircd_start WORKDIR            start lircd, return once it serves TCP
#   lircd_press BUTTON [REPEAT] [CODE] [REMOTE]
#                                  inject one event with "irsend SIMULATE"
#   lircd_sighup                   make lircd send BEGIN/SIGHUP/END to clients
#   lircd_wait_clients N           wait until N TCP clients are connected
#   lircd_stop                     end that lircd and remove its socket
#   lircd_code BUTTON              print the code the demo remote gives BUTTON
#   lircd_pid, lircd_socket        print the running instance's pid / socket
#
# lircd_start must run in the shell that later calls lircd_stop (not inside
# $(...) or a pipeline), because it records the pid in shell variables.
#
# lircd is told about every file it may touch, so it never reads the
# machine's /etc/lirc/lirc_options.conf or writes below /run/lirc:
#   --options-file=/dev/null   no machine-wide defaults leak in (that file can
#                              set a driver, listen, connect, effective-user...)
#   --driver=file              a driver that needs no hardware; "default" on
#   --device=/dev/null         /dev/null works too but logs ioctl errors on
#                              every client connection.  The file driver only
#                              opens the device to write outgoing IR into it;
#                              without --device it creates ./testdata.sym.
#   --listen=127.0.0.1:PORT    clients connect here; never 0.0.0.0
#   --output, --pidfile, --logfile   all inside WORKDIR
#   --loglevel=info            lircd_sighup waits for the log line that the
#                              config was re-read
#   --allow-simulate           irsend SIMULATE is refused without it
#   --nodaemon                 keep the pid we started, no fork to background
# It works the same run as root or as any user who owns WORKDIR.

# Port clients connect to.  Override before lircd_start if needed.
: "${LIRCD_PORT:=8765}"
# Seconds lircd_start waits for a busy port to become free before failing.
# The default 0 fails at once; a suite that shares the machine may raise it.
: "${LIRCD_PORT_WAIT:=0}"
# Seconds each function waits for lircd before giving up.
: "${LIRCD_DEADLINE:=20}"

# State of the instance this shell started.  Sourcing the file again keeps
# it, so a running lircd is never lost track of.
: "${_LIRCD_PID:=}" "${_LIRCD_DIR:=}" "${_LIRCD_SOCK:=}" "${_LIRCD_LOG:=}"
declare -gA _LIRCD_CODES
_LIRCD_CONF="$(cd "$(dirname "${BASH_SOURCE[0]}")/../lircd" && pwd)/demo.lircd.conf"
_LIRCD_REMOTE="demo"

_lircd_err() {
    printf 'lircd.sh: %s\n' "$*" >&2
}

# Deadlines use whole seconds (EPOCHSECONDS, bash 5), which is plenty for
# waits measured in tens of seconds and needs no external tools.
_lircd_deadline() {
    printf '%s' $(( EPOCHSECONDS + $1 ))
}

_lircd_before() {
    (( EPOCHSECONDS < $1 ))
}

# Pause between polls.  Short, so a wait ends soon after its condition holds.
_lircd_nap() {
    sleep 0.05
}

# _lircd_listen_inode any|local: prints the inode of a socket listening on
# PORT at any address (any of them stops lircd from binding) or only on
# 127.0.0.1, or nothing.  Reads /proc so it needs neither ss nor privileges.
_lircd_listen_inode() {
    local port_hex want_any=$1
    port_hex=$(printf '%04X' "$LIRCD_PORT")
    local f line
    for f in /proc/net/tcp /proc/net/tcp6; do
        [[ -r $f ]] || continue
        while read -r -a line; do
            # Fields: sl local rem st tx:rx tr:when retrnsmt uid timeout inode;
            # state 0A is LISTEN.  The header line fails the state test.
            [[ ${line[3]-} == 0A ]] || continue
            local addr=${line[1]%:*} port=${line[1]##*:}
            [[ $port == "$port_hex" ]] || continue
            if [[ $want_any == any || $addr == 0100007F ]]; then
                printf '%s\n' "${line[9]}"
                return 0
            fi
        done <"$f"
    done
    return 0
}

# Succeeds if pid has the given socket inode open.
_lircd_pid_owns_inode() {
    local pid=$1 inode=$2 fd
    for fd in /proc/"$pid"/fd/*; do
        [[ $(readlink "$fd" 2>/dev/null) == "socket:[$inode]" ]] && return 0
    done
    return 1
}

# Succeeds while the pid we started is still a live lircd (not a zombie,
# not a reused pid belonging to something else).
_lircd_alive() {
    local pid=$1 stat cmd
    [[ -n $pid && -r /proc/$pid/stat ]] || return 1
    read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]] || return 1
    cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || return 1
    [[ $cmd == *lircd*"--output=$_LIRCD_SOCK"* ]]
}

# Succeeds while the child lircd_start just started has not ended.  Until
# the child has exec'd lircd its command line is still this shell's, which
# _lircd_alive takes for "not lircd"; a loaded machine can keep it there for
# a while.  The child is not reaped yet, so its pid cannot be anybody else's.
_lircd_child_runs() {
    local pid=$1 stat
    [[ -n $pid && -r /proc/$pid/stat ]] || return 1
    read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

# Number of times lircd has logged that it loaded the demo remote.
_lircd_loads() {
    local n
    n=$(grep -c "Using remote: $_LIRCD_REMOTE\." "$_LIRCD_LOG" 2>/dev/null) || true
    printf '%s' "${n:-0}"
}

lircd_pid() {
    [[ -n $_LIRCD_PID ]] || { _lircd_err "lircd is not running"; return 1; }
    printf '%s\n' "$_LIRCD_PID"
}

lircd_socket() {
    [[ -n $_LIRCD_SOCK ]] || { _lircd_err "lircd is not running"; return 1; }
    printf '%s\n' "$_LIRCD_SOCK"
}

lircd_start() {
    if (( $# != 1 )) || [[ -z $1 ]]; then
        _lircd_err "usage: lircd_start WORKDIR"
        return 2
    fi
    if [[ -n $_LIRCD_PID ]]; then
        _lircd_err "lircd already started by this shell (pid $_LIRCD_PID)"
        return 1
    fi
    local lircd_bin
    lircd_bin=$(PATH=$PATH:/usr/sbin:/sbin command -v lircd) || {
        _lircd_err "lircd not found (Debian package: lirc)"
        return 1
    }
    command -v irsend >/dev/null || {
        _lircd_err "irsend not found (Debian package: lirc)"
        return 1
    }
    [[ -r $_LIRCD_CONF ]] || {
        _lircd_err "remote definition missing: $_LIRCD_CONF"
        return 1
    }
    local dir
    if ! mkdir -p -- "$1" || ! dir=$(cd -- "$1" && pwd); then
        _lircd_err "cannot use work directory '$1'"
        return 1
    fi

    # lircd itself would only print "Address already in use" and exit; say
    # which port and why instead, after waiting if the caller allows it.
    local end
    end=$(_lircd_deadline "$LIRCD_PORT_WAIT")
    while [[ -n $(_lircd_listen_inode any) ]]; do
        if ! _lircd_before "$end"; then
            _lircd_err "port $LIRCD_PORT is already in use by another program; not starting lircd"
            return 1
        fi
        _lircd_nap
    done

    _LIRCD_DIR=$dir
    _LIRCD_SOCK=$dir/lircd.socket
    _LIRCD_LOG=$dir/lircd.log
    rm -f -- "$_LIRCD_SOCK" "$dir/lircd.pid"
    : >"$_LIRCD_LOG"

    "$lircd_bin" --nodaemon \
        --options-file=/dev/null \
        --driver=file --device=/dev/null \
        --listen="127.0.0.1:$LIRCD_PORT" \
        --output="$_LIRCD_SOCK" \
        --pidfile="$dir/lircd.pid" \
        --logfile="$_LIRCD_LOG" --loglevel=info \
        --allow-simulate \
        "$_LIRCD_CONF" \
        </dev/null >"$dir/lircd.out" 2>&1 &
    _LIRCD_PID=$!

    # Ready means our pid owns the listener on 127.0.0.1:PORT and answers a
    # command on its socket.  The command matters: lircd installs its SIGHUP
    # handler only after it starts listening, so a SIGHUP sent as soon as the
    # port shows up can kill it, and it serves commands only once set up.
    end=$(_lircd_deadline "$LIRCD_DEADLINE")
    local inode listing=""
    while :; do
        if ! _lircd_child_runs "$_LIRCD_PID"; then
            _lircd_err "lircd exited during start-up:"
            sed 's/^/  /' "$dir/lircd.out" >&2 || true
            grep -iE 'error|fatal' "$_LIRCD_LOG" | sed 's/^/  /' >&2 || true
            lircd_stop
            return 1
        fi
        inode=$(_lircd_listen_inode local)
        if [[ -n $inode ]] && _lircd_pid_owns_inode "$_LIRCD_PID" "$inode" &&
            listing=$(timeout 5 irsend --device="$_LIRCD_SOCK" LIST "$_LIRCD_REMOTE" "" 2>&1); then
            break
        fi
        if ! _lircd_before "$end"; then
            _lircd_err "lircd (pid $_LIRCD_PID) not ready on 127.0.0.1:$LIRCD_PORT within ${LIRCD_DEADLINE}s"
            [[ -n $listing ]] && _lircd_err "last irsend LIST answer: $listing"
            lircd_stop
            return 1
        fi
        _lircd_nap
    done

    # Keep the codes lircd itself parsed, so that presses carry the code a
    # real receiver would report for that button.
    _LIRCD_CODES=()
    local code name
    while read -r code name; do
        if [[ -n $name ]]; then
            _LIRCD_CODES[$name]=$code
        fi
    done <<<"$listing"
    return 0
}

# Prints the 16-digit code of BUTTON on the demo remote; fails if unknown.
lircd_code() {
    local button=${1-}
    if [[ -z $button || -z ${_LIRCD_CODES[$button]+set} ]]; then
        _lircd_err "no button '$button' on remote $_LIRCD_REMOTE (is lircd started?)"
        return 1
    fi
    printf '%s\n' "${_LIRCD_CODES[$button]}"
}

# Prints the event line lircd_press sends for the same arguments, without
# the newline.  lircd takes the code field only as exactly 16 hex digits;
# irsend would rewrite any other form into this one anyway.
_lircd_event() {
    local button=$1 repeat=${2:-0} code=${3-} remote=${4:-$_LIRCD_REMOTE}
    if [[ -z $button || $button == *[[:space:]]* ]]; then
        _lircd_err "button name must be one word: '$button'"
        return 2
    fi
    if [[ -z $remote || $remote == *[[:space:]]* ]]; then
        _lircd_err "remote name must be one word: '$remote'"
        return 2
    fi
    local n
    if [[ $repeat =~ ^[0-9]{1,9}$ ]]; then
        n=$((10#$repeat))
    elif [[ $repeat =~ ^0[xX][0-9a-fA-F]{1,8}$ ]]; then
        # At most 8 hex digits: irsend reads the repeat into 32 bits and
        # would drop higher digits without a word.
        n=$((repeat))
    else
        _lircd_err "repeat must be a count, decimal or 0x hex: '$repeat'"
        return 2
    fi
    if [[ -z $code ]]; then
        code=${_LIRCD_CODES[$button]:-0}
    fi
    code=${code#0[xX]}
    if [[ ! $code =~ ^[0-9a-fA-F]{1,16}$ ]]; then
        _lircd_err "code must be 1 to 16 hex digits: '$code'"
        return 2
    fi
    local zeros=0000000000000000
    printf '%s%s %02x %s %s' "${zeros:${#code}}" "${code,,}" "$n" "$button" "$remote"
}

# lircd_press BUTTON [REPEAT] [CODE] [REMOTE]
# REPEAT is a count (decimal, or hex with 0x), default 0; clients get it in
# lowercase hex, two digits or more (10 -> "0a", 0x1ff -> "1ff").  CODE is
# up to 16 hex digits, default the button's code on the demo remote, or
# zeros for a name the remote lacks; clients get it as 16 lowercase digits.
# REMOTE defaults to demo.  lircd checks neither name against its config,
# so unknown buttons and remotes can be sent on purpose.
# Returns once lircd has accepted the event; by then it has written the
# line to every connected client.  lircd never waits for a slow client: one
# that leaves about 4 MB unread is disconnected without notice.
lircd_press() {
    if (( $# < 1 || $# > 4 )); then
        _lircd_err "usage: lircd_press BUTTON [REPEAT] [CODE] [REMOTE]"
        return 2
    fi
    [[ -n $_LIRCD_PID ]] || { _lircd_err "lircd is not running"; return 1; }
    local event out
    event=$(_lircd_event "$@") || return
    # irsend has no timeout of its own; a wedged lircd must not hang a test.
    if ! out=$(timeout "$LIRCD_DEADLINE" irsend --device="$_LIRCD_SOCK" SIMULATE "$event" 2>&1); then
        _lircd_err "irsend SIMULATE '$event' failed: ${out:-no answer within ${LIRCD_DEADLINE}s}"
        return 1
    fi
    return 0
}

# Prints how many TCP clients lircd has accepted and still holds open.
# Counted from lircd's own descriptors: a client whose connect() has returned
# may still wait in the listen backlog, and lircd sends events only to
# clients it has accepted.
_lircd_tcp_clients() {
    local port_hex inodes=" " line f n=0
    port_hex=$(printf '%04X' "$LIRCD_PORT")
    while read -r -a line; do
        # Local end 127.0.0.1:PORT, state 01 (ESTABLISHED).
        [[ ${line[1]-} == "0100007F:$port_hex" && ${line[3]} == 01 ]] || continue
        inodes+="${line[9]} "
    done </proc/net/tcp
    for f in /proc/"$_LIRCD_PID"/fd/*; do
        f=$(readlink "$f" 2>/dev/null) || continue
        [[ $f == socket:\[*\] ]] || continue
        f=${f#socket:[}
        if [[ $inodes == *" ${f%]} "* ]]; then
            n=$((n + 1))
        fi
    done
    printf '%s' "$n"
}

# lircd_wait_clients N: waits until exactly N TCP clients are connected to
# lircd, so a test can press only after the program under test is really
# listening, or check that it has gone away.
lircd_wait_clients() {
    if (( $# != 1 )) || [[ ! $1 =~ ^[0-9]+$ ]]; then
        _lircd_err "usage: lircd_wait_clients N"
        return 2
    fi
    [[ -n $_LIRCD_PID ]] || { _lircd_err "lircd is not running"; return 1; }
    local want=$1 have end
    end=$(_lircd_deadline "$LIRCD_DEADLINE")
    while have=$(_lircd_tcp_clients) && (( have != want )); do
        if ! _lircd_alive "$_LIRCD_PID"; then
            _lircd_err "lircd (pid $_LIRCD_PID) is no longer running"
            return 1
        fi
        if ! _lircd_before "$end"; then
            _lircd_err "lircd has $have TCP clients, not $want, after ${LIRCD_DEADLINE}s"
            return 1
        fi
        _lircd_nap
    done
    return 0
}

# Sends SIGHUP and returns once lircd has re-read its config.  lircd writes
# "BEGIN\nSIGHUP\nEND\n" to each client right after that, in the same step,
# so an event pressed after this returns arrives after those three lines.
lircd_sighup() {
    [[ -n $_LIRCD_PID ]] || { _lircd_err "lircd is not running"; return 1; }
    if ! _lircd_alive "$_LIRCD_PID"; then
        _lircd_err "lircd (pid $_LIRCD_PID) is no longer running"
        return 1
    fi
    local before end
    before=$(_lircd_loads)
    kill -HUP "$_LIRCD_PID" || return 1
    end=$(_lircd_deadline "$LIRCD_DEADLINE")
    while (( $(_lircd_loads) <= before )); do
        if ! _lircd_alive "$_LIRCD_PID"; then
            _lircd_err "lircd (pid $_LIRCD_PID) died on SIGHUP"
            return 1
        fi
        if ! _lircd_before "$end"; then
            _lircd_err "lircd did not re-read its config within ${LIRCD_DEADLINE}s of SIGHUP"
            return 1
        fi
        _lircd_nap
    done
    return 0
}

# Ends the lircd this shell started, waits until it is gone, and removes the
# socket lircd leaves behind on exit.  Does nothing when none is running, so
# it can sit in an EXIT trap.
lircd_stop() {
    local pid=$_LIRCD_PID rc=0 end
    if [[ -n $pid ]]; then
        # Our own child, not yet reaped, whether or not it has become lircd
        # yet: passing over one that is still on its way would leave the wait
        # below waiting for a lircd that then runs for good.
        if _lircd_child_runs "$pid"; then
            kill -TERM "$pid" 2>/dev/null || true
            end=$(_lircd_deadline "$LIRCD_DEADLINE")
            while _lircd_child_runs "$pid"; do
                if ! _lircd_before "$end"; then
                    _lircd_err "lircd (pid $pid) ignored SIGTERM for ${LIRCD_DEADLINE}s; killing it"
                    kill -KILL "$pid" 2>/dev/null || true
                    rc=1
                    break
                fi
                _lircd_nap
            done
        fi
        # Reap it when it is our child, so no zombie stays behind.
        wait "$pid" 2>/dev/null || true
        _LIRCD_PID=""
        _LIRCD_CODES=()
    fi
    if [[ -n $_LIRCD_SOCK ]]; then
        rm -f -- "$_LIRCD_SOCK" "$_LIRCD_DIR/lircd.pid"
        _LIRCD_SOCK=""
    fi
    return "$rc"
}
