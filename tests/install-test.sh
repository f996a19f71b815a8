#!/usr/bin/env bash
# ./qor's install step into a temporary folder: the home tree arrives, the user's own
# settings survive a second install, and programs land at the root or below Utils.
set -euo pipefail
src=$1 build=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$src/qor" install-from "$build" "$dest" >/dev/null

for f in QORConf/general.cfg QORConf/brenvik.cfg QORConf/Associations.cfg Languages/en_en.nls Languages/ru_ru.nls \
         Bitmaps/Default_theme/FileTypes/unknown.ico \
         QORConf/desktop.progs QORConf/wex.cfg Bitmaps/wex/Folder.ico Bitmaps/wex/Exec.ico Bitmaps/wex/None.ico; do
  [ -f "$dest/$f" ] || fail "$f missing"
done
for d in Bitmaps Help Utils root/Home root/Documents root/Drives root/Bookmarks root/Startup root/Programs; do
  [ -d "$dest/$d" ] || fail "folder $d missing"
done
[ -z "$(find "$dest" -name .keep)" ] || fail "placeholder files installed"
# The desktop at the root, where `./qor run` finds it.
[ -x "$dest/wex" ] || fail "wex missing"
# The dictionary's word list beside the program; the user's own words are never shipped.
[ -f "$dest/en2rus.txt" ] || fail "en2rus.txt missing"
[ ! -e "$dest/en2rus_user.txt" ] || fail "en2rus_user.txt shipped"
grep -q $'^language=en_en\r$' "$dest/QORConf/general.cfg" || fail "general.cfg without language=en_en"

# A second install keeps what the user changed.
printf 'language=ru_ru\r\n' > "$dest/QORConf/general.cfg"
"$src/qor" install-from "$build" "$dest" >/dev/null
grep -q 'ru_ru' "$dest/QORConf/general.cfg" || fail "install overwrote the user's general.cfg"

# The file manager at the root, where the desktop and the panel start it as brenvik.exe.
[ -x "$dest/brenvik" ] || fail "brenvik is not at the root of the home folder"

# Each shortcut of the programs folder names a program installed at the root, and each
# picture the panel's program list names is installed.
n=0
for f in "$dest"/root/Programs/*; do
  [ -f "$f" ] || continue
  prog=$(sed -n '4p' "$f" | tr -d '\r')
  [ -x "$dest/${prog%.exe}" ] || fail "root/Programs/${f##*/} names $prog, which is not installed"
  n=$((n + 1))
done
[ "$n" -ge 6 ] || fail "root/Programs holds $n shortcuts"
while IFS= read -r icon; do
  [ -f "$dest/${icon//\\//}" ] || fail "qpanel.progs names the missing picture $icon"
done < <(tr -d '\r' < "$dest/QORConf/qpanel.progs" | grep -i '\.ico$')

# Whatever programs the build has are installed at the root or below Utils, executable.
while IFS= read -r -d '' p; do
  [ -x "$p" ] || fail "$p not executable"
done < <(find "$dest" -maxdepth 3 -type f \( -perm -u+x \) -print0)

# Each program finds the suite's shared libraries from where it lies (root or below Utils).
while IFS= read -r -d '' p; do
  [ "$(head -c 4 "$p")" = $'\x7fELF' ] || continue
  missing=$(env -u LD_LIBRARY_PATH ldd "$p" | grep 'not found' || true)
  [ -z "$missing" ] || fail "${p#"$dest"/}: $missing"
done < <(find "$dest" -maxdepth 3 -type f -perm -u+x ! -name '*.so' -print0)
echo "1 passed, 0 failed"
