#!/usr/bin/env bash
# Installing over an older install: a shipped file the user did not change is replaced, one
# the user changed is kept with the new one beside it as .new, settings and the user's
# folders are never replaced, and an install made before installs kept a manifest is
# upgraded where its files are ones the suite shipped.
set -euo pipefail
repo=$1 build=$2
dest=$(mktemp -d)
# The script and the shipped home tree, beside a history of their own: an install without a
# manifest looks through every earlier version of a file, and the repository's history of the
# language files is long.
src=$(mktemp -d)
trap 'rm -rf "$dest" "$src"' EXIT
cp -p "$repo/qor" "$src/"
cp -rp "$repo/home" "$src/"
fail() { echo "FAIL: $*" >&2; exit 1; }
hash() { sha256sum | cut -d' ' -f1; }
# Makes the manifest say that the last install shipped CONTENT for PATH.
recorded() { # recorded PATH CONTENT
  local h; h=$(printf '%s' "$2" | hash)
  awk -v p="$1" -v h="$h" 'substr($0, 67) == p { $0 = h "  " p } { print }' "$dest/.qor-install.manifest" \
    > "$dest/m" && mv "$dest/m" "$dest/.qor-install.manifest"
}
install() { "$src/qor" install-from "$build" "$dest"; }

install >/dev/null
manifest=$dest/.qor-install.manifest
[ -f "$manifest" ] || fail "no manifest"
for f in Languages/en_en.nls Help/saper.inf QORConf/general.cfg; do
  grep -q "^$(hash < "$src/home/$f")  $f\$" "$manifest" || fail "manifest lacks $f"
done

# The last install shipped an older language file, which the user left alone: replaced.
printf 'qorVersion=version 0.9\r\n' > "$dest/Languages/en_en.nls"
recorded Languages/en_en.nls $'qorVersion=version 0.9\r\n'
# The user wrote into a help book: kept, the new one beside it.
printf 'my notes\r\n' > "$dest/Help/saper.inf"
# Settings, even unchanged since an older install, and the user's files stay.
printf 'language=ru_ru\r\n' > "$dest/QORConf/general.cfg"
recorded QORConf/general.cfg $'language=ru_ru\r\n'
printf 'mine\r\n' > "$dest/root/Documents/mine.txt"

out=$(install)
cmp -s "$dest/Languages/en_en.nls" "$src/home/Languages/en_en.nls" || fail "unchanged language file not replaced"
[ ! -e "$dest/Languages/en_en.nls.new" ] || fail "a replaced file got a .new beside it"
[ "$(cat "$dest/Help/saper.inf")" = $'my notes\r' ] || fail "the user's help book was replaced"
cmp -s "$dest/Help/saper.inf.new" "$src/home/Help/saper.inf" || fail "no .new beside the kept file"
grep -q "kept Help/saper.inf.*Help/saper.inf.new" <<<"$out" || fail "the kept file is not reported: $out"
[ "$(cat "$dest/QORConf/general.cfg")" = $'language=ru_ru\r' ] || fail "settings replaced"
[ ! -e "$dest/QORConf/general.cfg.new" ] || fail "settings got a .new"
[ "$(cat "$dest/root/Documents/mine.txt")" = $'mine\r' ] || fail "the user's file changed"
# The manifest names what this install shipped, also for the kept file.
grep -q "^$(hash < "$src/home/Help/saper.inf")  Help/saper.inf\$" "$manifest" || fail "manifest not renewed"

# An install from before manifests: a file as an earlier version shipped it is replaced,
# one nobody shipped is kept.
if command -v git >/dev/null; then
  git_here() { git -C "$src" -c user.name=test -c user.email=test@localhost "$@" >/dev/null; }
  lang=home/Languages/ru_ru.nls
  older=$'qorVersion=версия 0.9\r\n'
  cp "$src/$lang" "$src/shipped.nls"
  printf '%s' "$older" > "$src/$lang"
  git_here init -q
  git_here add "$lang"
  git_here commit -q -m "an earlier language file"
  mv "$src/shipped.nls" "$src/$lang"
  git_here commit -q -a -m "the language file shipped now"
  printf '%s' "$older" > "$dest/Languages/ru_ru.nls"
  rm "$manifest"
  printf 'strange\r\n' > "$dest/Help/Vx3.inf"
  out=$(install)
  cmp -s "$dest/Languages/ru_ru.nls" "$src/home/Languages/ru_ru.nls" || fail "earlier shipped file not replaced"
  [ "$(cat "$dest/Help/Vx3.inf")" = $'strange\r' ] || fail "unknown file replaced without a manifest"
  [ -f "$dest/Help/Vx3.inf.new" ] || fail "no .new beside the unknown file"
fi
echo "1 passed, 0 failed"
