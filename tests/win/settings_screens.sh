#!/usr/bin/env bash
# The settings window as a user sees it, at 96 and at 144 dpi, each in a Wine
# of its own whose dpi is set before anything starts there: a button pressed
# with the real lircd shows its name, a function button takes it and the
# line below the hint says what the button does now, every control stands
# where the layout says at that dpi; then a long name given to two
# functions is said whole, measured inside the program in the line's own
# font, and a screenshot of the window, that sentence included, is saved as
# OUTDIR/settings-window-DPI.png; then the same window as the running module
# shows it on a user's request, as OUTDIR/module-window-DPI.png.
#   settings_screens.sh OUTDIR
# From the environment: TASTWERK_EXE, TASTWERK_REFHOST (the reference host),
# TASTWERK_PROBE (settings_screen_probe),
# and TASTWERK_WINE_FONTS, the folder of Wine's own fonts.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1
mkdir -p "$out"

if ! PATH=$PATH:/usr/sbin:/sbin command -v lircd >/dev/null; then
  echo "settings_screens: lircd is not installed (Debian package: lirc)"
  exit 77
fi
source "$root/tests/e2e/lib/lircd.sh"
source "$root/tests/e2e/lib/wine_apps.sh"  # for e2e_poll

work=$(mktemp -d "${TMPDIR:-/tmp}/tastwerk-screens.XXXXXX")
trap 'lircd_stop; rm -rf "$work"' EXIT

# A few functions assigned already, as a user would have them; the file is
# in the ANSI code page, so the "ä" of "NächsterTitel" is one byte.
settings() {
  printf '[Tasten]\r\nBeenden=\r\nAlleSpielen=PLAY\r\nGew\xe4hlteSpielen=\r\nKorrektur=\r\nStop=STOP\r\n'
  printf 'Speichern=MEM\r\nVerzeichnislisteHoch=\r\nVerzeichnislisteRunter=\r\nSonglisteHoch=\r\n'
  printf 'SonglisteRunter=\r\nN\xe4chsterTitel=KEY_NEXT\r\nVorherigerTitel=KEY_PREV\r\nLauter=VOL_UP\r\n'
  printf 'Leiser=VOL_DOWN\r\n[Programm]\r\nWinLIRC=C:\\Programme\\WinLIRC\\winlirc.exe\r\n'
}

window_id() { xwininfo -root -tree 2>/dev/null | awk '/"Tastwerk - Einstellungen"/ { print $1; exit }'; }

# Wine paints into the X window in its own time: the screenshot is taken
# once two in a row are the same.
steady_screenshot() {  # steady_screenshot WINDOW FILE
  local previous="$work/previous.png" current="$work/current.png"
  import -window "$1" "$previous" || return 1
  same() {
    import -window "$1" "$current" || return 1
    [[ $(compare -metric AE "$previous" "$current" null: 2>&1) == 0 ]] && return 0
    mv "$current" "$previous"
    return 1
  }
  e2e_poll same "$1" && mv "$current" "$2"
}

at_dpi() {  # at_dpi DPI, in a subshell: its Wine session ends with it
  local dpi=$1
  source "$root/scripts/lib/wine-session.sh"
  trap wine_session_stop EXIT
  wine_session_start "$work/wine-$dpi" >/dev/null || return 1
  local log="$work/wine-$dpi/setup.log"
  # Debian's Wine does not find its own fonts in its data folder (Tahoma,
  # MS Sans Serif, and Marlett for the caption's close box); from the
  # prefix's font folder it does, as a Wine installed elsewhere would.
  if [[ -d ${TASTWERK_WINE_FONTS:-} ]]; then
    ln -sf "$TASTWERK_WINE_FONTS"/* "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >>"$log" 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$dpi" /f >>"$log" 2>&1
  local appdata
  appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>>"$log" | tr -d '\r')" 2>>"$log")
  [[ -n $appdata ]] || { echo "settings_screens: no APPDATA in the prefix" >&2; return 1; }
  mkdir -p "$appdata/Klangbolt 6/Module"
  settings >"$appdata/Klangbolt 6/Module/Fernbedienung.ini"

  wine "$TASTWERK_EXE" >"$work/tastwerk-$dpi.log" 2>&1 &
  local program=$!
  local failed=0
  if lircd_wait_clients 1 && lircd_press POWER 0; then
    TASTWERK_PRESSED=POWER TASTWERK_DPI=$dpi wine "$TASTWERK_PROBE" --gtest_filter='-*LongName*:ModulesWindow.*' ||
      failed=1
    # A long name as lircd gives them, on two functions: the screenshot
    # shows its whole sentence.
    lircd_press KEY_CHANNELDOWN 0 || failed=1
    TASTWERK_PRESSED=KEY_CHANNELDOWN TASTWERK_DPI=$dpi wine "$TASTWERK_PROBE" --gtest_filter=*LongName* || failed=1
    local id
    if e2e_poll window_id >/dev/null && id=$(window_id) && steady_screenshot "$id" "$out/settings-window-$dpi.png"; then
      echo "settings_screens: $out/settings-window-$dpi.png"
    else
      echo "settings_screens: no screenshot at $dpi dpi" >&2
      failed=1
    fi
  else
    failed=1
  fi
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  # Until lircd has seen the program go, so that the next one is counted alone.
  lircd_wait_clients 0 || failed=1
  module_window "$dpi" || failed=1
  return "$failed"
}

# The running module's own window, as a user's start shows it while the
# jukebox plays: the host, its module, and a user's start beside them, whose
# box the probe answers Ja; then a press, and the screenshot, saved as
# OUTDIR/module-window-DPI.png.
module_window() {  # module_window DPI, inside at_dpi's Wine session
  local dpi=$1 failed=0
  local hwnd_file="$work/host-hwnd-$dpi.txt" record="$work/host-record-$dpi.txt"
  wine "$TASTWERK_REFHOST" --record "$(winepath -w "$record")" --hwnd-file "$(winepath -w "$hwnd_file")" \
    --clear-after 0 --write-module-ini </dev/null >"$work/host-$dpi.log" 2>&1 &
  local host=$!
  host_ready() { [[ -s $hwnd_file ]]; }
  registered() { grep -q Register "$record" 2>/dev/null; }
  if e2e_poll host_ready; then
    wine "$TASTWERK_EXE" /Mod >"$work/module-$dpi.log" 2>&1 &
    local module=$!
    if lircd_wait_clients 1 && e2e_poll registered; then
      wine "$TASTWERK_EXE" >"$work/user-start-$dpi.log" 2>&1 &
      local user=$!
      TASTWERK_DPI=$dpi wine "$TASTWERK_PROBE" --gtest_filter='ModulesWindow.*' || failed=1
      wait "$user" 2>/dev/null
      TASTWERK_PRESSED=POWER TASTWERK_DPI=$dpi wine "$TASTWERK_PROBE" --gtest_filter='RunningProgram.EveryControl*' ||
        failed=1
      lircd_press POWER 0 || failed=1
      TASTWERK_PRESSED=POWER TASTWERK_DPI=$dpi wine "$TASTWERK_PROBE" --gtest_filter='RunningProgram.APress*' ||
        failed=1
      local id
      if e2e_poll window_id >/dev/null && id=$(window_id) && steady_screenshot "$id" "$out/module-window-$dpi.png"; then
        echo "settings_screens: $out/module-window-$dpi.png"
      else
        echo "settings_screens: no screenshot of the module's window at $dpi dpi" >&2
        failed=1
      fi
      if [[ $(grep -c . "$record") != 1 ]]; then
        echo "settings_screens: the host got more than Register while the module's window was shown" >&2
        failed=1
      fi
    else
      echo "settings_screens: the module did not register at $dpi dpi" >&2
      failed=1
    fi
    kill "$module" 2>/dev/null
    wait "$module" 2>/dev/null
  else
    echo "settings_screens: the host did not start at $dpi dpi" >&2
    failed=1
  fi
  kill "$host" 2>/dev/null
  wait "$host" 2>/dev/null
  lircd_wait_clients 0 || failed=1
  return "$failed"
}

lircd_start "$work/lircd" || exit 1
failures=0
for dpi in 96 144; do
  if (at_dpi "$dpi"); then
    echo "ok: the settings window at $dpi dpi"
  else
    echo "FAIL: the settings window at $dpi dpi"
    failures=$((failures + 1))
  fi
done
((failures == 0))
