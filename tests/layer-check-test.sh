#!/usr/bin/env bash
# The layer check passes on the tree and fails, naming file and line, on a copy of one file
# that includes a higher layer, and on an include not named from the repository root.
set -euo pipefail
src=$1
check=$src/cmake/check-layers.sh
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

"$check" "$src" >/dev/null || { echo "FAIL: the tree does not pass"; "$check" "$src"; exit 1; }

# A copy of the sources (not the build trees), where one file gets a planted include.
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$tmp" -xf -
"$check" "$tmp" >/dev/null || { echo "FAIL: the unchanged copy does not pass"; exit 1; }

lines=$(wc -l < "$tmp/platform/os/Paths.h")
echo '#include "editor/core/LineIndex.h"' >> "$tmp/platform/os/Paths.h"
if out=$("$check" "$tmp"); then echo "FAIL: an upward include passed"; exit 1; fi
grep -q "^platform/os/Paths.h:$((lines + 1)): includes \"editor/core/LineIndex.h\" from a higher layer" <<<"$out" ||
  { echo "FAIL: the report does not name the file and line:"; echo "$out"; exit 1; }

cp "$src/platform/os/Paths.h" "$tmp/platform/os/"
echo '#include "LineIndex.h"' >> "$tmp/platform/os/Paths.h"
if out=$("$check" "$tmp"); then echo "FAIL: a bare include passed"; exit 1; fi
grep -q 'is not named from the repository root' <<<"$out" || { echo "FAIL: $out"; exit 1; }
echo "layer check: tree passes, planted includes fail"
