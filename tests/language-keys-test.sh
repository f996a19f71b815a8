#!/usr/bin/env bash
# The language-key check passes on the tree, and fails, naming file, line, key and language
# file, on a planted call with a key the language files lack: written in the call, taken
# from a table of the file, and present in one language file only.
set -euo pipefail
src=$1
check=$src/cmake/check-language-keys.sh
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

"$check" "$src" >/dev/null || { echo "FAIL: the tree does not pass"; "$check" "$src"; exit 1; }

mkdir -p "$tmp/home/Languages" "$tmp/editor/tests"
cp "$src/home/Languages/en_en.nls" "$src/home/Languages/ru_ru.nls" "$tmp/home/Languages/"
printf 'onlyEnglish=Only English\r\n' >> "$tmp/home/Languages/en_en.nls"
cat > "$tmp/editor/Planted.cpp" <<'CODE'
const Caption captions[] = {
    {item, "plantedTableKey", u"Из таблицы"},
};
void Planted()
{
    Show(qor::Translate(QStringLiteral("plantedKey"),
                        QStringLiteral("Текст")));
    Show(Translate(QLatin1String(captions[0].key), QString::fromUtf16(captions[0].text)));
    Show(Translate("onlyEnglish", "Только английский"));
}
CODE
# Tests may name keys of their own.
printf 'void T() { Translate(QStringLiteral("testOnlyKey"), QString()); }\n' > "$tmp/editor/tests/T.cpp"

if out=$("$check" "$tmp"); then echo "FAIL: missing keys passed"; exit 1; fi
for expected in \
    'editor/Planted.cpp:6: key "plantedKey" is missing from en_en.nls' \
    'editor/Planted.cpp:6: key "plantedKey" is missing from ru_ru.nls' \
    'editor/Planted.cpp:2: key "plantedTableKey" is missing from ru_ru.nls' \
    'editor/Planted.cpp:9: key "onlyEnglish" is missing from ru_ru.nls'; do
  grep -qF "$expected" <<<"$out" || { echo "FAIL: not reported: $expected"; echo "$out"; exit 1; }
done
if grep -q 'onlyEnglish" is missing from en_en\|testOnlyKey' <<<"$out"; then echo "FAIL: too much reported"; echo "$out"; exit 1; fi
echo "language-key check: tree passes, planted keys are reported"
