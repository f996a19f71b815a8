// The code-page table against the system's converter, the conversion of bytes and of the
// editor's lines, and the window that receives a conversion.
#include "editor/tools/RusDecoder.h"
#include "editor/tools/tests/ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

using namespace editor;
using editor::testing::SetText;
using editor::testing::Text;

namespace {

// Checks the Cyrillic code-page tables and converters against iconv, the C library's converter,
// which serves as the reference throughout. Most tests convert text with iconv into a source page,
// run the editor's converter, and compare the bytes with what iconv gives for the target page.
// Then come the conversion of editor lines, the name of the window that receives a converted copy,
// DECODERUSCHAR filling that window, and the menu table of conversion commands. These iconv names
// are indexed by code-page number in the order OS/2, ISO, KOI, Mac, Win, matching the rows of
// RusLetters and the rc constants passed to Iconv.
const char* const IconvNames[RusCodePageCount] = {"IBM866", "ISO-8859-5", "KOI8-R", "MAC-CYRILLIC", "CP1251"};

// The bytes of a text in a code page, as the C library's converter gives them.
QByteArray Iconv(const QString& text, int codePage)
{
    // The target page comes from IconvNames, and the source is always UTF-8, the form toUtf8
    // gives.
    iconv_t cd = iconv_open(IconvNames[codePage], "UTF-8");
    // iconv_open returns iconv_t(-1) for a name the C library lacks; the message reports the page
    // name.
    EXPECT_NE(cd, iconv_t(-1)) << IconvNames[codePage];
    QByteArray in = text.toUtf8();
    // Four output bytes per input byte is ample: these pages use one byte per character and each
    // character takes at least one UTF-8 byte, so Привет, 12 UTF-8 bytes, needs only 6.
    QByteArray out(in.size() * 4, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    // iconv returns size_t(-1) when it stops, for instance on a character the target page cannot
    // hold.
    EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), size_t(-1)) << IconvNames[codePage];
    iconv_close(cd);
    // outLeft counts the unused tail, so cutting it off leaves exactly the bytes written.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray Row(int codePage)
{
    // A row of RusLetters holds one byte per letter; viewed as RusLetterCount chars it compares
    // directly with iconv's output.
    return QByteArray(reinterpret_cast<const char*>(RusLetters[codePage].data()), RusLetterCount);
}

} // namespace

TEST(RusLetters, EveryRowIsTheCodePageOfTheLetters)
{
    QString letters;
    // The 64 letters from А to я, a range that leaves out Ё and ё.
    for (char16_t c = 0x0410; c <= 0x044F; ++c)
        letters += QChar(c);
    for (int page = 0; page < RusCodePageCount; ++page) {
        SCOPED_TRACE(IconvNames[page]);
        // Comparing hex strings with spaces makes a failure show the differing bytes.
        EXPECT_EQ(Row(page).toHex(' '), Iconv(letters, page).toHex(' '));
        // Ё and ё lie outside that range and have their own pair in RusYoLetters, checked here in
        // that order.
        const QByteArray yo = Iconv(QStringLiteral("Ёё"), page);
        EXPECT_EQ(RusYoLetters[page][0], uint8_t(yo[0]));
        EXPECT_EQ(RusYoLetters[page][1], uint8_t(yo[1]));
        std::set<uint8_t> bytes(RusLetters[page].begin(), RusLetters[page].end());
        bytes.insert(RusYoLetters[page].begin(), RusYoLetters[page].end());
        // If any byte served two letters, the set would hold fewer than the 66 bytes inserted, and
        // converting back could not tell those letters apart.
        EXPECT_EQ(bytes.size(), size_t(RusLetterCount + 2)); // no byte twice
    }
}

TEST(RusLetters, KindsNameTheirConverters)
{
    struct Case {
        int kind;
        TRusLetterConverter converter;
        int source;
        int target;
    };
    // Kinds run through the sources in the order OS/2, ISO, KOI, Mac, Win, each with the other
    // four pages as targets, so KOI to Mac is 1 + 2 × 4 + 2 = 11.
    const Case cases[] = {
        {1, Os2ToIso, rcOs2, rcIso},   {2, Os2ToKoi, rcOs2, rcKoi},   {3, Os2ToMac, rcOs2, rcMac},
        {4, Os2ToWin, rcOs2, rcWin},   {5, IsoToOs2, rcIso, rcOs2},   {6, IsoToKoi, rcIso, rcKoi},
        {7, IsoToMac, rcIso, rcMac},   {8, IsoToWin, rcIso, rcWin},   {9, KoiToOs2, rcKoi, rcOs2},
        {10, KoiToIso, rcKoi, rcIso},  {11, KoiToMac, rcKoi, rcMac},  {12, KoiToWin, rcKoi, rcWin},
        {13, MacToOs2, rcMac, rcOs2},  {14, MacToIso, rcMac, rcIso},  {15, MacToKoi, rcMac, rcKoi},
        {16, MacToWin, rcMac, rcWin},  {17, WinToOs2, rcWin, rcOs2},  {18, WinToIso, rcWin, rcIso},
        {19, WinToKoi, rcWin, rcKoi},  {20, WinToMac, rcWin, rcMac},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // RusLetterConverter and RusKind are inverse lookups, and RusKindRows gives back the two
        // rows of a kind.
        EXPECT_EQ(RusLetterConverter(c.kind), c.converter);
        EXPECT_EQ(RusKind(c.source, c.target), c.kind);
        int s = -1;
        int t = -1;
        ASSERT_TRUE(RusKindRows(c.kind, s, t));
        EXPECT_EQ(s, c.source);
        EXPECT_EQ(t, c.target);
        // Every letter of the source row becomes the same letter of the target row.
        for (int k = 0; k < RusLetterCount; ++k)
            EXPECT_EQ(c.converter(RusLetters[c.source][k]), RusLetters[c.target][k]);
    }
    // Kinds outside 1 to 20 have no converter, and a page paired with itself has kind 0.
    EXPECT_EQ(RusLetterConverter(0), nullptr);
    EXPECT_EQ(RusLetterConverter(21), nullptr);
    EXPECT_EQ(RusKind(rcWin, rcWin), 0);
}

TEST(DecodeRusString, ThePhraseThroughEveryKindAndBackIsByteExact)
{
    // The second phrase carries Ё and ё, which the converters take too.
    for (const QString& phrase : {QStringLiteral("Привет, мир!"), QStringLiteral("Ёлка, ёж и ЪЬЭЮЯ 2024")}) {
        for (int kind = 1; kind <= 20; ++kind) {
            SCOPED_TRACE(phrase.toStdString() + " kind " + std::to_string(kind));
            int s = 0;
            int t = 0;
            // Its result goes unchecked here because every kind from 1 to 20 was shown valid
            // above.
            RusKindRows(kind, s, t);
            const QByteArray source = Iconv(phrase, s);
            const QByteArray converted = DecodeRusString(source, kind);
            EXPECT_EQ(converted.toHex(' '), Iconv(phrase, t).toHex(' '));
            // RusKind(t, s) is the reverse kind, so converting back must restore the source bytes
            // exactly.
            EXPECT_EQ(DecodeRusString(converted, RusKind(t, s)).toHex(' '), source.toHex(' '));
        }
    }
}

TEST(DecodeRusString, LeavesEverythingButLetters)
{
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii += char(b);
    // 0 and 21 are invalid kinds, included to show that they too pass every byte below 0x80
    // through.
    for (int kind = 0; kind <= 21; ++kind)
        EXPECT_EQ(DecodeRusString(ascii, kind), ascii) << kind;
    const QByteArray letters = Iconv(QStringLiteral("Привет"), rcOs2);
    // An invalid kind returns the input unchanged, letters included, and an empty input stays
    // empty.
    EXPECT_EQ(DecodeRusString(letters, 0), letters);
    EXPECT_EQ(DecodeRusString(letters, 21), letters);
    EXPECT_EQ(DecodeRusString(QByteArray(), 4), QByteArray());

    // A shading sign of IBM866 is the letter А in ISO-8859-5, so it comes back as А.
    EXPECT_EQ(Os2ToIso(0xB0), 0xB0);
    // So going from IBM866 to ISO and back does not restore this byte.
    EXPECT_EQ(IsoToOs2(0xB0), 0x80);
    // Ё no longer keeps a byte that means р or и on the other side.
    EXPECT_EQ(Os2ToWin(0xF0), 0xA8);
    EXPECT_EQ(WinToOs2(0xA8), 0xF0);
}

TEST(DecodeRusText, WorksOnTheLegacyBytesOfTheLine)
{
    // IBM866 text to Windows-1251: the window shows what those bytes mean in IBM866.
    const QString line = QStringLiteral("Привет, мир! € ok");
    // Kind 4 is OS/2 to Windows: the line is taken as IBM866 bytes, converted, and the result
    // shown again through IBM866.
    const QString converted = DecodeRusText(line, 4);
    QString expected;
    const QByteArray win = Iconv(QStringLiteral("Привет, мир!"), rcWin);
    for (const char b : win)
        expected += QChar(os2::Ibm866ToUnicode(uint8_t(b)));
    expected += QStringLiteral(" € ok"); // a character IBM866 lacks stays
    EXPECT_EQ(converted, expected);
    // Kind 17, Windows to OS/2, gives the original line back.
    EXPECT_EQ(DecodeRusText(converted, 17), line);
}

TEST(ConvertedWindowName, PutsAnUnderscoreBeforeTheFileName)
{
    const struct {
        QString caption;
        QString name;
    } cases[] = {
        {QStringLiteral("C:\\TEXT\\LETTER.TXT"), QStringLiteral("C:\\TEXT\\_LETTER.TXT")},
        {QStringLiteral("C:\\TEXT\\_LETTER.TXT"), QStringLiteral("C:\\TEXT\\__LETTER.TXT")},
        {QStringLiteral("Untitled.txt"), QStringLiteral("_Untitled.txt")},
        {QStringLiteral("C:LETTER.TXT"), QStringLiteral("C:_LETTER.TXT")},
        {QStringLiteral("C:\\TEXT\\"), QStringLiteral("C:\\TEXT\\_")},
    };
    // The underscore goes in after the last backslash or drive colon, or at the front when neither
    // is present; a trailing backslash gives a lone underscore.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertedWindowName(c.caption), c.name);
    // A long result is cut to 255 characters: here the 303-character caption plus the underscore
    // would be 304.
    EXPECT_EQ(ConvertedWindowName(QStringLiteral("C:\\") + QString(300, u'a')).size(), 255);
}

TEST(DECODERUSCHAR, FillsTheNewWindowWithoutAnExtraLine)
{
    TEditorModel active;
    const QStringList lines = {QStringLiteral("Привет, мир!"), QString(), QStringLiteral("Ёж")};
    SetText(active, lines);
    active.CaretPos = {1, 1};
    active.LineEnd = TLineEnd::CrLf;
    const QStringList before = Text(active);

    TEditorModel target;
    // Kind 4 converts from OS/2 to Windows into target; the caption gives the file name the copy
    // takes.
    DECODERUSCHAR(active, QStringLiteral("C:\\TEXT\\LETTER.TXT"), 4, target);

    EXPECT_EQ(Text(target), DecodeRusLines(active, 4));
    // Three lines, as in the source: no trailing empty line is added.
    EXPECT_EQ(target.LineCount(), 3);
    EXPECT_EQ(target.CaretPos, (TTextPos {1, 1}));
    // The new window is marked modified and named beside the source file with an underscore.
    EXPECT_TRUE(target.Modified);
    EXPECT_EQ(target.FileName, QStringLiteral("C:\\TEXT\\_LETTER.TXT"));
    // The copy beside the file ends its lines as the file does.
    EXPECT_EQ(target.LineEnd, TLineEnd::CrLf);
    // Saved in IBM866, the window holds the Windows-1251 bytes of the text.
    EXPECT_EQ(target.DocumentBytes(target.Encoding).toHex(' '),
              (Iconv(lines[0], rcWin) + "\r\n\r\n" + Iconv(lines[2], rcWin)).toHex(' '));

    // The source window's text and modified flag are left untouched.
    EXPECT_EQ(Text(active), before);
    EXPECT_FALSE(active.Modified);

    TEditorModel empty;
    TEditorModel emptyTarget;
    // An empty source still yields one empty line, and the window name follows
    // ConvertedWindowName.
    DECODERUSCHAR(empty, QStringLiteral("Untitled.txt"), 17, emptyTarget);
    EXPECT_EQ(Text(emptyTarget), QStringList {QString()});
    EXPECT_EQ(emptyTarget.FileName, QStringLiteral("_Untitled.txt"));
}

TEST(RusCharCommands, TheEightMenuItemsInOrder)
{
    // The four conversions into OS/2, from Windows, KOI, Mac and ISO, come first, then the four
    // out of OS/2, to Windows, KOI, Mac and ISO.
    const int kinds[] = {17, 9, 13, 5, 4, 2, 3, 1};
    TEditorModel active;
    SetText(active, {QStringLiteral("Съешь же ещё этих мягких булок")});
    for (size_t i = 0; i < RusCharCommands.size(); ++i) {
        const TRusCharCommand& c = RusCharCommands[i];
        // The handler name in the trace tells which entry failed.
        SCOPED_TRACE(c.Handler);
        EXPECT_EQ(c.Kind, kinds[i]);
        // Each entry's Text produces the same lines as DecodeRusLines with its kind.
        EXPECT_EQ(c.Text(active), DecodeRusLines(active, c.Kind));
        // Only the fourth entry has a separator, dividing the into-OS/2 group from the out-of-OS/2
        // group.
        EXPECT_EQ(c.SeparatorBelow, i == 3);
    }
    // Captions and button texts are checked as written, spacing included.
    EXPECT_STREQ(RusCharCommands[0].Caption, "WIN -> OS/2");
    EXPECT_STREQ(RusCharCommands[1].Caption, "KOI8 ->OS/2");
    EXPECT_STREQ(RusCharCommands[4].Button, "ToANSI");
}
