#!/usr/bin/env bash
# The suite installed from a build, once a test run, into a folder of that build; the session
# tests copy it into a home folder of their own (SessionDriver::InstallHome) rather than each
# installing again. What an earlier run left there goes first: the copy is always this build's.
# Two test runs in one build folder share the install: DEST.lock, held for writing here and
# for reading while a test copies, keeps one run from replacing it under the other's copy.
#
#   install-for-sessions.sh BUILD_DIR DEST
set -euo pipefail
build=$1
dest=${2%/}
exec 9>>"$dest.lock"
flock 9
rm -rf -- "$dest"
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../qor" install-from "$build" "$dest"
