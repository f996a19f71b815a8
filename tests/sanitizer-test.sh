#!/usr/bin/env bash
# The sanitizers as every test and every program a test starts has them: a clean run and a
# leak inside a library the suppressions name pass; a leak of our own, a heap overflow and
# undefined behaviour each end the program with a report and SIGABRT, which no test can
# take for an expected exit status.
set -uo pipefail
probe=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

for what in clean library-leak; do
  err=$("$probe" "$what" 2>&1 >/dev/null) || fail "$what: exit status $?: $err"
done
while IFS='|' read -r what report; do
  err=$("$probe" "$what" 2>&1 >/dev/null)
  rc=$?
  [ "$rc" -eq 134 ] || fail "$what: exit status $rc, not SIGABRT: $err"
  grep -qF "$report" <<<"$err" || fail "$what: no report \"$report\": $err"
done <<'CASES'
leak|ERROR: LeakSanitizer: detected memory leaks
overflow|ERROR: AddressSanitizer: heap-buffer-overflow
undefined|runtime error: signed integer overflow
CASES
echo "sanitizers: clean runs pass, each fault aborts with its report"
