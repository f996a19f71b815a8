#!/usr/bin/env bash
# show-session.sh as a person runs it, through its first steps: the home folder installed
# and the session started, Sarnel's window and the desktop chosen. Exits 77 (skipped) when
# the session cannot run here, naming why.
set -uo pipefail
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
out=$(QOR_SESSION_STEPS=2 bash "$(dirname "${BASH_SOURCE[0]}")/show-session.sh" "$shots" 2>&1)
rc=$?
if grep -q "cannot run here" <<<"$out"; then
  echo "$out"
  exit 77
fi
if [ "$rc" -ne 0 ] || ! ls "$shots" | grep -q 'sarnel'; then
  echo "FAIL: show-session.sh ended with $rc:"
  echo "$out"
  exit 1
fi
echo "1 passed, 0 failed"
