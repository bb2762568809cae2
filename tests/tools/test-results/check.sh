#!/bin/sh
# tools/test-results on the CTest run of the sample project beside this script, as tools/test runs
# the Wine tests (each failure tried once more): the list it gives and the first outputs it keeps.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
results=$here/../../../tools/test-results
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -G Ninja -S "$here" -B "$work/build" >/dev/null
ctest --test-dir "$work/build" -j 4 --repeat until-pass:2 --output-junit "$work/results.xml" >"$work/ctest.txt" 2>&1 || true
"$results" "$work/build" "$work/results.xml" "$work/first" >"$work/list"
tab=$(printf '\t')
cat >"$work/expected" <<END
first${tab}Fails.BothTries${tab}failed both tries${tab}$work/first/Fails.BothTries.log
first${tab}Missing.Program${tab}not run: Unable to find executable${tab}$work/first/Missing.Program.log
first${tab}Slow.TimesOut${tab}failed both tries${tab}$work/first/Slow.TimesOut.log
first${tab}ja/Flaky.FirstTryOnly${tab}passed on its second try${tab}$work/first/ja_Flaky.FirstTryOnly.log
skipped${tab}A.Skips in several_cases${tab}code page 1252
skipped${tab}B.SkipsSilently in several_cases${tab}skipped
skipped${tab}Skips.Itself${tab}the Japanese texts
skipped${tab}Skips.WithExitCode${tab}SKIP_RETURN_CODE=77
END
status=0
if ! diff -u "$work/expected" "$work/list"; then
  echo "CTest said:"
  cat "$work/ctest.txt"
  status=1
fi
# The first try's own output, not the second's.
if ! grep -q '^first try failed$' "$work/first/ja_Flaky.FirstTryOnly.log" ||
    grep -q '^second try$' "$work/first/ja_Flaky.FirstTryOnly.log"; then
  echo "ja/Flaky.FirstTryOnly's first output is not what was kept:"
  cat "$work/first/ja_Flaky.FirstTryOnly.log"
  status=1
fi
grep -q '^broken$' "$work/first/Fails.BothTries.log" || { echo "Fails.BothTries kept no output"; status=1; }
# A test that passed or skipped leaves no file.
[ "$(ls "$work/first" | wc -l)" -eq 4 ] || { ls "$work/first"; status=1; }
exit $status
