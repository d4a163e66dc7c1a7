#!/usr/bin/env bash
# The download as a user gets it: one zip that scripts/package wrote, checked
# against its line in SHA256SUMS, unpacked into the temp folder, and its
# tastwerk.exe run through the module's smoke (the ModuleSmoke case of
# module_tests) against the stand-ins for the host and WinLIRC. Fails when
# the zip or its line is missing, or when the program does not do its job.
#   download_smoke.sh EMULATOR MODULE_TESTS ZIP
set -uo pipefail
emulator=$1 module_tests=$2 zip=$3
dist=$(dirname "$zip")
name=$(basename "$zip" .zip)

fail() {
  echo "download smoke, $name: $*" >&2
  exit 1
}

[[ -f $zip ]] || fail "no $zip (scripts/package makes it)"
[[ -f $dist/SHA256SUMS ]] || fail "no SHA256SUMS beside it"
# An empty selection fails too: sha256sum finds no line to check.
(cd "$dist" && grep -E "^[0-9a-f]{64}  $name\.zip\$" SHA256SUMS | sha256sum --check --strict -) ||
  fail "the zip does not match its line in SHA256SUMS"

work=$(mktemp -d "${TMPDIR:-/tmp}/tastwerk-download.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 -m zipfile -e "$zip" "$work" || fail "cannot unpack it"
exe=$work/$name/tastwerk.exe
[[ -f $exe ]] || fail "it holds no $name/tastwerk.exe"

# gtest passes a filter that matches nothing, so the run counts only with
# its own word that one test passed.
output=$(TASTWERK_EXE=$exe "$emulator" "$module_tests" '--gtest_filter=ModuleSmoke.*' 2>&1)
status=$?
printf '%s\n' "$output"
((status == 0)) || fail "the smoke failed with its tastwerk.exe (exit code $status)"
grep -q '^\[  PASSED  \] 1 test\.' <<<"$output" || fail "the smoke ran no test"
echo "download smoke, $name: passed"
