#!/usr/bin/env bash
# Checks that every include of the source tree names its file from the repository root and
# points down the layer order that docs/ARCHITECTURE.md gives in its ```layers block.
#
#   cmake/check-layers.sh [ROOT]
#
# Prints each offending include as "file:line: reason" and exits 1 when there is one.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# "prefix level" pairs from the block, level 0 the lowest line.
layers=$(awk '/^```layers/ {on=1; next} on && /^```/ {exit}
              on { for (i = 1; i <= NF; i++) print $i, n + 0; n++ }' docs/ARCHITECTURE.md)
if [ -z "$layers" ]; then
  echo "check-layers: docs/ARCHITECTURE.md has no \`\`\`layers block" >&2
  exit 2
fi

# Every quoted include as "file:line:target", then one awk pass decides.
find . -path ./build -prune -o -path './.*' -prune -o \
     -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print |
  sed 's|^\./||' | sort |
  xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
  sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2:\3/' |
  while IFS=: read -r file line target; do
    case "$target" in *.moc|moc_*) continue ;; esac
    if [ -e "$target" ]; then echo "$file:$line:$target:1"; else echo "$file:$line:$target:0"; fi
  done |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], f, " "); level[f[1]] = f[2] }
    }
    function level_of(path,   best, len, p) {
      best = ""; len = 0
      for (p in level)
        if (index(path "/", p "/") == 1 && length(p) > len) { best = level[p]; len = length(p) }
      return best
    }
    {
      split($0, f, ":"); file = f[1]; line = f[2]; target = f[3]; exists = f[4]
      own = level_of(file)
      if (own == "") next
      if (!exists) { print file ":" line ": \"" target "\" is not named from the repository root"; bad++; next }
      theirs = level_of(target)
      if (theirs == "") next
      if (file ~ /(^|\/)tests\// && target ~ /^platform\/testing\//) next
      if (theirs + 0 > own + 0) { print file ":" line ": includes \"" target "\" from a higher layer"; bad++ }
    }
    END {
      if (bad) { print "check-layers: " bad " include(s) break the layer order of docs/ARCHITECTURE.md"; exit 1 }
      print "check-layers: every include points down the layer order"
    }'
