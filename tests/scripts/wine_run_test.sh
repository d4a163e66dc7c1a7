#!/usr/bin/env bash
# scripts/wine-run against a stand-in for `wine` that fails as Wine's launcher
# does on a busy machine, or as a program does: only the launcher's failure
# is started again, once, and the program's exit code comes through.
set -uo pipefail
wine_run=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/wine-run-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/wine" <<'FAKE'
#!/usr/bin/env bash
# Each start is counted; the script of answers says how each one ends.
count=$(($(cat "$STARTS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$STARTS"
case $(sed -n "${count}p" "$ANSWERS") in
  launcher) echo "wine: ShellExecuteEx failed: Internal error." >&2; exit 1 ;;
  fails) echo "the program failed" >&2; exit 3 ;;
  *) echo "ran $*"; exit 0 ;;
esac
FAKE
chmod +x "$work/bin/wine"

failures=0
# name | how each start ends | the exit code expected | the starts expected
while IFS='|' read -r name answers want_code want_starts; do
  printf '%s\n' $answers >"$work/answers"
  rm -f "$work/starts"
  STARTS=$work/starts ANSWERS=$work/answers WINEPREFIX=$work PATH="$work/bin:$PATH" \
    "$wine_run" program.exe >"$work/out" 2>"$work/err"
  code=$?
  starts=$(cat "$work/starts")
  if [[ $code != "$want_code" || $starts != "$want_starts" ]]; then
    echo "FAIL $name: exit $code after $starts starts, expected exit $want_code after $want_starts" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
runs at once|runs|0|1
the launcher fails once|launcher runs|0|2
the launcher fails twice|launcher launcher|1|2
the program fails|fails runs|3|1
the program fails after a launcher failure|launcher fails|3|2
CASES

# Without a prefix nothing starts.
env -u WINEPREFIX STARTS=$work/starts2 ANSWERS=$work/answers PATH="$work/bin:$PATH" "$wine_run" program.exe 2>/dev/null
code=$?
if [[ $code != 2 || -e $work/starts2 ]]; then
  echo "FAIL no prefix: exit $code" >&2
  failures=$((failures + 1))
fi
((failures == 0)) && echo "wine-run: all cases passed"
exit $((failures > 0))
