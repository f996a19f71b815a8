#!/usr/bin/env bash
# The session tests' shared install is not replaced under a test that copies it: an install
# for another test run (install-for-sessions.sh) waits until the copy lets go of the install's
# lock, and then installs whole.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
installer=
trap '[ -z "$installer" ] || kill "$installer" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A build folder with no program to install: the home tree is all that an install puts there.
mkdir "$work/build"
: > "$work/build/cmake_install.cmake"
dest=$work/installed-suite
mkdir "$dest"
echo "an earlier install" > "$dest/being-copied"

# A test copies the install, holding its lock for reading.
exec 8>>"$dest.lock"
flock -s 8
bash "$here/install-for-sessions.sh" "$work/build" "$dest" > "$work/out" 2>&1 8>&- &
installer=$!
# The kernel lists a request that waits for a lock with "->".
inode=$(stat -c %i "$dest.lock")
waits() { awk -v i=":$inode" '$2 == "->" && $3 == "FLOCK" && substr($7, length($7) - length(i) + 1) == i { f = 1 } END { exit !f }' /proc/locks; }
for _ in $(seq 600); do
  waits && break
  kill -0 "$installer" 2>/dev/null || fail "installed while a test copied the install: $(cat "$work/out")"
  sleep 0.1
done
waits || fail "the install neither waits nor ends"
[ -f "$dest/being-copied" ] || fail "the install was removed while a test copied it"

exec 8>&-
status=0
wait "$installer" || status=$?
installer=
[ "$status" -eq 0 ] || fail "the install failed once the copy was done: $(cat "$work/out")"
[ ! -e "$dest/being-copied" ] || fail "the earlier install was kept"
cmp -s "$dest/Languages/en_en.nls" "$here/../../home/Languages/en_en.nls" || fail "the install is not whole"
echo "1 passed, 0 failed"
