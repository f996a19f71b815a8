#!/usr/bin/env bash
# ./qor's checks before it does any work: `run` without a display says that a display is
# needed and stops (for one program and for the whole session), `run` of a program that does
# not exist or with a home folder on no drive says so, a QOR_JOBS that is no number of jobs
# is refused; and `help` lists the commands.
set -euo pipefail
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp" QOR_HOME= QOR_BUILD_DIR="$tmp/build" "$src/qor" run editor 2>&1)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "run without a display ended with $rc: $out"
grep -q "needs a display" <<<"$out" || fail "no word of the display: $out"
grep -q "DISPLAY" <<<"$out" && grep -q "WAYLAND_DISPLAY" <<<"$out" || fail "the variables are not named: $out"
[ ! -e "$tmp/qor" ] && [ ! -e "$tmp/build" ] || fail "run without a display built or installed"

# Without a program, run is the whole session in a window of the display: without one it
# says what to do, and neither builds nor installs.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$tmp" QOR_HOME= QOR_BUILD_DIR="$tmp/build" "$src/qor" run 2>&1)
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "run of the session without a display ended with $rc: $out"
grep -q "whole session" <<<"$out" && grep -q "DISPLAY is not set" <<<"$out" || fail "no word of the session's display: $out"
grep -q "install-session" <<<"$out" || fail "no word of what to do: $out"
[ ! -e "$tmp/qor" ] && [ ! -e "$tmp/build" ] || fail "the session's run without a display built or installed"

# A program that does not exist, or a home folder that no drive reaches, is said before
# anything is built or installed.
declare -A refusals=(
  ["run nosuch|C=$tmp"]="no program 'nosuch'"
  ["run|C=/nonexistent-drive"]="QOR_DRIVES=C=/nonexistent-drive"
  ["run Utils/gbmsize|C=/nonexistent-drive;D=/nonexistent-cd:cdrom"]="QOR_DRIVES=C=/nonexistent-drive;D=/nonexistent-cd:cdrom"
)
for c in "${!refusals[@]}"; do
  read -r -a args <<<"${c%%|*}"
  set +e
  out=$(DISPLAY=:99999 HOME="$tmp" QOR_HOME="$tmp/qor" QOR_DRIVES="${c#*|}" QOR_BUILD_DIR="$tmp/build" \
        "$src/qor" "${args[@]}" 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || fail "${args[*]} ended with $rc: $out"
  grep -qF "${refusals[$c]}" <<<"$out" || fail "${args[*]} did not say '${refusals[$c]}': $out"
  [[ "${args[*]}" == "run nosuch" ]] || grep -q "QOR_HOME" <<<"$out" || fail "QOR_HOME not named: $out"
  [ ! -e "$tmp/qor" ] && [ ! -e "$tmp/build" ] || fail "${args[*]} built or installed"
done

# An install that fails half-way (a build folder that holds no build) leaves no home folder
# behind, nor its half-made copy beside it.
mkdir -p "$tmp/nobuild" "$tmp/first"
set +e
out=$(DISPLAY=:99999 HOME="$tmp/first" QOR_HOME= QOR_DRIVES="C=$tmp" QOR_RUN_BUILD="$tmp/nobuild" \
      "$src/qor" run Utils/gbmsize 2>&1)
rc=$?
set -e
[ "$rc" -ne 0 ] || fail "an install from no build succeeded: $out"
grep -q "nothing was installed into $tmp/first/qor" <<<"$out" || fail "no word of the failed install: $out"
[ -z "$(ls -A "$tmp/first")" ] || fail "a failed install left $(ls -A "$tmp/first")"

# A build folder of another user: one line says what to do, before anything is built or
# installed. Root may write anywhere: the check runs as an unprivileged user.
mkdir -p "$tmp/theirs/release" "$tmp/own"
: > "$tmp/theirs/release/build.ninja"
as_other=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    chmod 755 "$tmp"
    chown nobody "$tmp/own"
    as_other=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  fi
else
  chmod a-w "$tmp/theirs" "$tmp/theirs/release"
fi
if [ "$(id -u)" -eq 0 ] && [ ${#as_other[@]} -eq 0 ]; then
  echo "SKIP: a build folder of another user: no setpriv or no user nobody to run as"
else
  for how in build run; do
    set +e
    if [ "$how" = run ]; then
      out=$("${as_other[@]}" env DISPLAY=:99999 HOME="$tmp/own" QOR_HOME= QOR_DRIVES="C=$tmp" \
            QOR_BUILD_DIR="$tmp/theirs" "$src/qor" run Utils/gbmsize 2>&1)
    else
      out=$("${as_other[@]}" env DISPLAY=:99999 HOME="$tmp/own" QOR_HOME= QOR_DRIVES="C=$tmp" \
            QOR_RUN_BUILD="$tmp/theirs/release" "$src/qor" run Utils/gbmsize 2>&1)
    fi
    rc=$?
    set -e
    [ "$rc" -eq 1 ] || fail "$how: a build folder of another user ended with $rc: $out"
    [ "$(wc -l <<<"$out")" -eq 1 ] || fail "$how: more than one line: $out"
    grep -q "QOR_BUILD_DIR=" <<<"$out" && grep -qF "$tmp/theirs" <<<"$out" || fail "$how: no word of what to do: $out"
    [ -z "$(ls -A "$tmp/own")" ] || fail "$how: installed into $tmp/own: $(ls -A "$tmp/own")"
  done
  chmod -R u+w "$tmp/theirs"
fi

# help prints the commands, one a line.
out=$("$src/qor" help)
grep -q '^\./qor run PROGRAM ' <<<"$out" && grep -q '^\./qor install-session ' <<<"$out" || fail "help: $out"
grep -q '^#' <<<"$out" && fail "help prints the script's comment: $out"

for jobs in 0 x -3 "4 5"; do
  set +e
  out=$(QOR_JOBS="$jobs" QOR_BUILD_DIR="$tmp/build" "$src/qor" build 2>&1)
  rc=$?
  set -e
  [ "$rc" -eq 2 ] && grep -q "QOR_JOBS" <<<"$out" || fail "QOR_JOBS=$jobs accepted ($rc): $out"
done
[ ! -e "$tmp/build" ] || fail "a refused QOR_JOBS built"
echo "1 passed, 0 failed"
