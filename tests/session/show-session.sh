#!/usr/bin/env bash
# Shows the whole session to a person: runs the steps of the test WholeSession (the suite
# installed into a temporary home folder, qor-session with jwm on a private Xvfb of
# 1024 x 768, driven with xdotool) and leaves a picture of the screen after each step in
# the folder named. Stops with the name of the step that failed.
#
#   tests/session/show-session.sh FOLDER
#
# Builds what the steps need first: the test program and every program the session installs,
# in the test build (as ./qor test makes it).
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 FOLDER   (the folder that receives the screenshots)" >&2
  exit 2
fi
shots=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${QOR_BUILD_DIR:-$root/build}/test
jobs=${QOR_JOBS:-$(nproc 2>/dev/null || echo 2)}

mkdir -p "$shots"
shots=$(cd "$shots" && pwd)

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=time_macros
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" --target qor_whole_session_tests >/dev/null

log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
(cd "$build/tests/session" &&
  QOR_SOURCE_DIR=$root QOR_SESSION_SHOTS=$shots ./qor_whole_session_tests \
    --gtest_filter='WholeSession.*' --gtest_color=no) >"$log" 2>&1 || rc=$?

if grep -q '^\[  SKIPPED \]' "$log"; then
  echo "show-session: cannot run here:" >&2
  grep -B2 '^\[  SKIPPED \]' "$log" | grep -v '^\[' >&2 || true
  exit 1
fi
if [ "$rc" -ne 0 ]; then
  step=$(sed -n 's/^WholeSession: stopped at step \(.*\); screenshots in .*/\1/p' "$log" | head -n 1)
  # Every failure as the test reported it, up to its trace or the next test line.
  awk '/: Failure$/ { show = 1 } /^(\[|WholeSession:|Google Test trace:)/ { show = 0 } show' "$log" |
    head -n 60 >&2 || true
  echo "show-session: the step that failed: ${step:-(none named; the log follows)}" >&2
  [ -n "$step" ] || cat "$log" >&2
  echo "show-session: screenshots in $shots" >&2
  exit 1
fi
echo "show-session: every step passed; screenshots in $shots:"
ls "$shots"
