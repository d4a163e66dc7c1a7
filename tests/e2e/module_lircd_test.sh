#!/usr/bin/env bash
# Tastwerk as the host's module under Wine against the real lircd: presses
# made with irsend reach the reference host as commands, in order; lircd's
# own notifications send nothing; a restarted lircd is found again.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/lircd.sh"
source "$here/lib/wine_apps.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tastwerk-e2e.XXXXXX")
cleanup() {
  tastwerk_stop
  refhost_stop
  lircd_stop
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [[ $2 == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

lircd_start "$work/lircd" || exit 1
refhost_start "$work/host" 0 || exit 1
tastwerk_configure Lauter=VOL_UP Stop=STOP Leiser=VOL_DOWN || exit 1
tastwerk_start /Mod
tastwerk_wait_connected || exit 1
lircd_wait_clients 1 || exit 1
refhost_wait_records 1
box=$(refhost_records | head -1 | sed -n 's/^T \(-\{0,1\}[0-9]*\)|Register$/\1/p')
check "the module registers first" "T $box|Register" "$(refhost_records | head -1)"

# Each row: button, repeat count, and the command the host must receive
# (nothing when empty).
presses=(
  "VOL_UP 0 CtrlLauter"
  "VOL_UP 1 CtrlLauter"
  "VOL_UP 2 CtrlLauter"
  "STOP 0 CtrlStop"
  "STOP 1 -"
  "7 0 CtrlNumberClick|7"
  "7 1 -"
  "PLAY 0 -"
  "VOL_DOWN 3 CtrlLeiser"
)
expected=("T $box|Register")
for row in "${presses[@]}"; do
  read -r button repeat command <<<"$row"
  lircd_press "$button" "$repeat" || exit 1
  [[ $command == - ]] || expected+=("T $box|$command")
done
refhost_wait_records "${#expected[@]}"
check "presses and held buttons follow each function's repeat rule" \
  "$(printf '%s\n' "${expected[@]}")" "$(refhost_records)"

for ((i = 0; i < 10; i++)); do lircd_sighup || exit 1; done
lircd_press STOP 0 || exit 1
expected+=("T $box|CtrlStop")
refhost_wait_records "${#expected[@]}"
check "ten of lircd's BEGIN/SIGHUP/END blocks send nothing" "$(printf '%s\n' "${expected[@]}")" "$(refhost_records)"

for ((i = 0; i < 200; i++)); do
  lircd_press $((i % 10)) 0 || exit 1
  expected+=("T $box|CtrlNumberClick|$((i % 10))")
done
refhost_wait_records "${#expected[@]}"
check "200 fast presses all arrive, in order" "$(printf '%s\n' "${expected[@]}")" "$(refhost_records)"

lircd_stop
lircd_start "$work/lircd" || exit 1
lircd_wait_clients 1 || exit 1
lircd_press VOL_UP 0 || exit 1
expected+=("T $box|CtrlLauter")
refhost_wait_records "${#expected[@]}"
check "presses after lircd restarted reach the host" "$(printf '%s\n' "${expected[@]}")" "$(refhost_records)"

refhost_say AppClose
tastwerk_wait_exit && echo "ok: the module ends at AppClose" || failures=$((failures + 1))

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
