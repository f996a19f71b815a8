/*
 * Converts Russian letters between the code pages whose letter rows are tabled below. A conversion
 * kind from 1 to 20 names an ordered pair of different code pages; RusKind and RusKindRows
 * translate between the pair and the kind, and KindMaps turns each kind into a 256-entry byte map
 * built once from the rows. Byte strings go straight through a map, while editor text, held as
 * Unicode, is turned back into IBM866 bytes, mapped, and read again as IBM866. DECODERUSCHAR fills
 * a new window with the converted lines of the active one, and RusCharCommands ties eight menu
 * commands to a kind and a line converter.
 */
#include "editor/tools/RusDecoder.h"

#include "editor/core/EditorModel.h"
#include "platform/os/TextCodec.h"

#include "platform/os/TextFile.h"

#include <unordered_map>

namespace editor {

// Column k of the source row becomes column k of the target row, so every row must list the same
// letters in the same order.
const std::array<std::array<uint8_t, RusLetterCount>, RusCodePageCount> RusLetters = {{
    // IBM866
    {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
      0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
      0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
      0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF}},
    // ISO-8859-5
    {{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
      0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
      0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
      0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF}},
    // KOI8-R
    {{0xE1, 0xE2, 0xF7, 0xE7, 0xE4, 0xE5, 0xF6, 0xFA, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0,
      0xF2, 0xF3, 0xF4, 0xF5, 0xE6, 0xE8, 0xE3, 0xFE, 0xFB, 0xFD, 0xFF, 0xF9, 0xF8, 0xFC, 0xE0, 0xF1,
      0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
      0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1}},
    // Mac OS Cyrillic
    {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
      0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
      0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
      0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xDF}},
    // Windows-1251
    {{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
      0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
      0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
      0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}},
}};

// These two letters are converted column by column in the same way, apart from the main rows.
const std::array<std::array<uint8_t, 2>, RusCodePageCount> RusYoLetters = {{
    {{0xF0, 0xF1}}, // IBM866
    {{0xA1, 0xF1}}, // ISO-8859-5
    {{0xB3, 0xA3}}, // KOI8-R
    {{0xDD, 0xDE}}, // Mac OS Cyrillic
    {{0xA8, 0xB8}}, // Windows-1251
}};

namespace {

constexpr int KindCount = 20;
using ByteMap = std::array<uint8_t, 256>;

// One 256-byte map per kind: no row holds a byte twice, so a map gives what a search of
// the source row would.
const std::array<ByteMap, KindCount + 1>& KindMaps()
{
    // Built on the first call; a function-local static is initialised once, even with several
    // threads.
    static const std::array<ByteMap, KindCount + 1> maps = [] {
        std::array<ByteMap, KindCount + 1> m {};
        for (int kind = 0; kind <= KindCount; ++kind) {
            // Each byte starts as itself, so bytes outside the rows, and every byte of kind 0,
            // pass unchanged.
            for (int b = 0; b < 256; ++b)
                m[kind][b] = uint8_t(b);
            int source = 0;
            int target = 0;
            if (!RusKindRows(kind, source, target))
                continue;
            for (int k = 0; k < RusLetterCount; ++k)
                m[kind][RusLetters[source][k]] = RusLetters[target][k];
            // Written after the letter rows, so a byte found in both takes this mapping.
            for (int k = 0; k < 2; ++k)
                m[kind][RusYoLetters[source][k]] = RusYoLetters[target][k];
        }
        return m;
    }();
    return maps;
}

template <int Kind>
uint8_t Convert(uint8_t c)
{
    return KindMaps()[Kind][c];
}

// The IBM866 byte of a character, -1 when the code page lacks it.
int Ibm866Byte(char16_t c)
{
    // Bytes below 0x80 are used as they are.
    if (c < 0x80)
        return c;
    static const std::unordered_map<char16_t, uint8_t> bytes = [] {
        std::unordered_map<char16_t, uint8_t> m;
        // emplace keeps the first entry, so when two bytes decode to the same character the lower
        // byte wins.
        for (int b = 0x80; b < 0x100; ++b)
            m.emplace(os2::Ibm866ToUnicode(uint8_t(b)), uint8_t(b));
        return m;
    }();
    const auto it = bytes.find(c);
    return it == bytes.end() ? -1 : it->second;
}

} // namespace

int RusKind(int source, int target)
{
    if (source < 0 || source >= RusCodePageCount || target < 0 || target >= RusCodePageCount || source == target)
        return 0;
    // Each source has four targets, with its own page skipped: source 0 and target 1 give 1;
    // source 2 and target 0 give 9; source 4 and target 3 give 20.
    return 4 * source + (target < source ? target + 1 : target);
}

bool RusKindRows(int kind, int& source, int& target)
{
    if (kind < 1 || kind > KindCount)
        return false;
    // The inverse of RusKind: kind 9 gives source 8/4 = 2 and place 1, and since 0 < 2 the target
    // is 0.
    source = (kind - 1) / 4;
    const int place = (kind - 1) % 4 + 1;
    target = place - 1 < source ? place - 1 : place;
    return true;
}

uint8_t Os2ToIso(uint8_t c) { return Convert<1>(c); }
uint8_t Os2ToKoi(uint8_t c) { return Convert<2>(c); }
uint8_t Os2ToMac(uint8_t c) { return Convert<3>(c); }
uint8_t Os2ToWin(uint8_t c) { return Convert<4>(c); }
uint8_t IsoToOs2(uint8_t c) { return Convert<5>(c); }
uint8_t IsoToKoi(uint8_t c) { return Convert<6>(c); }
uint8_t IsoToMac(uint8_t c) { return Convert<7>(c); }
uint8_t IsoToWin(uint8_t c) { return Convert<8>(c); }
uint8_t KoiToOs2(uint8_t c) { return Convert<9>(c); }
uint8_t KoiToIso(uint8_t c) { return Convert<10>(c); }
uint8_t KoiToMac(uint8_t c) { return Convert<11>(c); }
uint8_t KoiToWin(uint8_t c) { return Convert<12>(c); }
uint8_t MacToOs2(uint8_t c) { return Convert<13>(c); }
uint8_t MacToIso(uint8_t c) { return Convert<14>(c); }
uint8_t MacToKoi(uint8_t c) { return Convert<15>(c); }
uint8_t MacToWin(uint8_t c) { return Convert<16>(c); }
uint8_t WinToOs2(uint8_t c) { return Convert<17>(c); }
uint8_t WinToIso(uint8_t c) { return Convert<18>(c); }
uint8_t WinToKoi(uint8_t c) { return Convert<19>(c); }
uint8_t WinToMac(uint8_t c) { return Convert<20>(c); }

TRusLetterConverter RusLetterConverter(int kind)
{
    // Entry kind-1 must be the function that uses Convert<kind>.
    static constexpr TRusLetterConverter converters[KindCount] = {
        Os2ToIso, Os2ToKoi, Os2ToMac, Os2ToWin, IsoToOs2, IsoToKoi, IsoToMac, IsoToWin,
        KoiToOs2, KoiToIso, KoiToMac, KoiToWin, MacToOs2, MacToIso, MacToKoi, MacToWin,
        WinToOs2, WinToIso, WinToKoi, WinToMac,
    };
    return kind >= 1 && kind <= KindCount ? converters[kind - 1] : nullptr;
}

QByteArray DecodeRusString(QByteArrayView s, int kind)
{
    // A kind out of range returns an unchanged copy.
    QByteArray out(s.data(), s.size());
    if (kind < 1 || kind > KindCount)
        return out;
    const ByteMap& map = KindMaps()[kind];
    for (char& c : out)
        c = char(map[uint8_t(c)]);
    return out;
}

QString DecodeRusText(QStringView text, int kind)
{
    QString out = text.toString();
    if (kind < 1 || kind > KindCount)
        return out;
    const ByteMap& map = KindMaps()[kind];
    for (QChar& c : out) {
        const int b = Ibm866Byte(c.unicode());
        // The check b >= 0x80 skips ASCII and characters that IBM866 lacks (-1), which stay as
        // they are.
        if (b >= 0x80)
            c = QChar(os2::Ibm866ToUnicode(map[b]));
    }
    return out;
}

QString ConvertedWindowName(const QString& caption)
{
    // The "_" goes after the last ":" or "\": "C:\doc\a.txt" gives "C:\doc\_a.txt"; with neither,
    // the cut is 0 and the result is "_" followed by the caption.
    const qsizetype cut = std::max(caption.lastIndexOf(QLatin1Char(':')), caption.lastIndexOf(QLatin1Char('\\'))) + 1;
    return os2::LimitChars(caption.left(cut) + QLatin1Char('_') + caption.mid(cut), 255);
}

QStringList DecodeRusLines(const TEditorModel& source, int kind)
{
    QStringList lines;
    const int count = source.LineCount();
    lines.reserve(count);
    // Walks the model's linked lines in order, converting each one.
    for (const LineNode* node = source.FirstLine(); node; node = source.NextLine(node))
        lines << DecodeRusText(source.LineTextOf(node), kind);
    return lines;
}

void DECODERUSCHAR(const TEditorModel& active, const QString& activeCaption, int kind, TEditorModel& target)
{
    target.SetFileName(ConvertedWindowName(activeCaption));
    const QStringList lines = DecodeRusLines(active, kind);
    // The new window's one empty line takes the first line, so that no empty line is left
    // over behind the text.
    target.BeginUpdate();
    // Lines count from 1. value(0) is empty when the source has no lines, so the window keeps its
    // single empty line.
    target.ReplaceLine(1, lines.value(0));
    for (int i = 1; i < lines.size(); ++i)
        target.InsertLine(i + 1, lines.at(i));
    // The converted lines hold IBM866 letters, so both the reading and the writing encoding are
    // set to IBM866.
    target.Encoding = target.ReadEncoding = os2::TextEncoding::Ibm866;
    // The copy beside the file ends its lines as the file does, and is no file yet: one of its
    // name that is there is not written over unasked.
    target.LineEnd = active.LineEnd;
    target.DiskStamp = os2::FileStamp{.known = true};
    target.EndUpdate();
}

// Kinds as RusKind gives them: 17 is Windows-1251 to IBM866, 9 is KOI8-R to IBM866, and so on.
QStringList WinToOs2Text(const TEditorModel& active) { return DecodeRusLines(active, 17); }
QStringList KoiToOs2Text(const TEditorModel& active) { return DecodeRusLines(active, 9); }
QStringList MacToOs2Text(const TEditorModel& active) { return DecodeRusLines(active, 13); }
QStringList IsoToOs2Text(const TEditorModel& active) { return DecodeRusLines(active, 5); }
QStringList Os2ToWinText(const TEditorModel& active) { return DecodeRusLines(active, 4); }
QStringList Os2ToKoiText(const TEditorModel& active) { return DecodeRusLines(active, 2); }
QStringList Os2ToMacText(const TEditorModel& active) { return DecodeRusLines(active, 3); }
QStringList Os2ToIsoText(const TEditorModel& active) { return DecodeRusLines(active, 1); }

// Each entry holds a handler name, the kind, a menu item, its caption, a button name and hint
// (null where there is no button), a flag, and the line converter for that same kind.
const std::array<TRusCharCommand, 8> RusCharCommands = {{
    {"FROMANSIONCLICK", 17, "mWinOS2", "WIN -> OS/2", "FromANSI", "ANSI1251 -> IBM866", false, WinToOs2Text},
    {"HELPBUTTON3ONCLICK", 9, "mKoiOS2", "KOI8 ->OS/2", "FromKOI8", "KOI8 -> IBM866", false, KoiToOs2Text},
    {"MMACOS2ONCLICK", 13, "mMacOS2", "MAC -> OS/2", nullptr, nullptr, false, MacToOs2Text},
    {"MISOOS2ONCLICK", 5, "mIsoOs2", "ISO -> OS/2", nullptr, nullptr, true, IsoToOs2Text},
    {"TOANSIONCLICK", 4, "mOS2Win", "OS/2 -> WIN", "ToANSI", "IBM866 -> ANSI1251", false, Os2ToWinText},
    {"MOS2KOIONCLICK", 2, "mOS2Koi", "OS/2 -> KOI8", nullptr, nullptr, false, Os2ToKoiText},
    {"MOS2MACONCLICK", 3, "mOS2Mac", "OS/2 -> MAC", nullptr, nullptr, false, Os2ToMacText},
    {"MOS2ISOONCLICK", 1, "mOS2Iso", "OS/2 -> ISO", nullptr, nullptr, false, Os2ToIsoText},
}};

} // namespace editor
