// Splitting inserted text into lines, reading files in their encoding, compact line storage
// and the deletion of the block's text.
#include "editor/tests/EditorTestSupport.h"
#include "platform/os/Paths.h"
#include "editor/core/TextImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace editor;
using editor::testing::TestModel;

namespace {

// InsertResult holds the model's lines after an insertion, plus the 1-based line number and the
// column that the end position from InsertBuffer reports.
struct InsertResult {
    QStringList lines;
    int endLine = 0;
    int endColumn = 0;
};

// Insert builds a fresh model, puts the caret line in window row 1 with text and screen column
// equal, and inserts without selecting. It uses EXPECT, not ASSERT, for the checks, so a failing
// check still returns the result for the caller's own comparisons.
InsertResult Insert(const QStringList& start, TTextPos caret, const QString& text, int tabSize = 8)
{
    TestModel m(start);
    m.SetTabSize(tabSize);
    m.PlaceCaret(caret.Line, 1, caret.Column, caret.Column);
    TNodePos end;
    // The false argument leaves the block alone, whereas SelectMakesTheInsertedTextTheBlock passes
    // true. The end argument receives the node and column just past the last inserted character.
    m.InsertBuffer(text, false, end);
    EXPECT_EQ(m.CaretPos, caret); // the caret does not move
    EXPECT_TRUE(m.ViewConsistent());
    // NumberOf turns the end node into a line number, so callers can compare it with plain
    // integers.
    return {m.Text(), m.NumberOf(end.Line), end.Column};
}

// Xs builds a run of n copies of one character and is used to reach and pass the 255-character
// line limit.
QString Xs(int n, char16_t c = u'x')
{
    return QString(n, c);
}

} // namespace

TEST(BulkInsert, SplitsLinesExpandsTabsAndBlanksControlCharacters)
{
    // Each case inserts into one empty line at 1,1. The end position is the column just after the
    // text. For example, in "abc\ty" the tab at column 4 fills blanks up to column 8, so y lands
    // in column 9 and the end is column 10. NUL, 26 and 1 each become one blank. The end of "last
    // " is column 7, counting both blanks that the stored line no longer shows.
    struct Case {
        QString text;
        QStringList expected;
        int endLine, endColumn;
    } cases[] = {
        {"a\r\n", {"a", ""}, 2, 1},
        {"\n\r\n", {"", "", ""}, 3, 1},
        {"a\rb\n\rc", {"a", "b", "c"}, 3, 2},
        {"x\n\ty", {"x", "        y"}, 2, 10},
        {"x\nabc\ty", {"x", "abc     y"}, 2, 10},
        {"ab\tc", {"ab      c"}, 1, 10},
        {QString("a") + QChar(0) + QChar(26) + "\x01" + "b", {"a   b"}, 1, 6},
        {Xs(300), {Xs(255), Xs(45)}, 2, 46},
        {Xs(255) + "\r\n" + "y", {Xs(255), "y"}, 2, 2},   // a full piece ends at its line end
        {Xs(250) + "\tz", {Xs(250), "z"}, 2, 2},           // a tab that does not fit breaks the line
        {"x\nend   \nlast  ", {"x", "end   ", "last"}, 3, 7}, // inserted lines keep their blanks
    };
    // Every case starts from a single empty line with the caret at 1,1, so the expected end column
    // is simply the inserted width plus one.
    for (const Case& c : cases) {
        const InsertResult r = Insert({""}, {1, 1}, c.text);
        // Only the first 20 characters identify a failing case, which keeps the long and
        // control-character texts short in the output.
        EXPECT_EQ(r.lines, c.expected) << c.text.left(20).toStdString();
        EXPECT_EQ(r.endLine, c.endLine) << c.text.left(20).toStdString();
        EXPECT_EQ(r.endColumn, c.endColumn) << c.text.left(20).toStdString();
    }
}

TEST(BulkInsert, TheTextBehindTheCaretEndsTheLastInsertedLine)
{
    const InsertResult r = Insert({"HEADTAIL"}, {1, 5}, "1\n2");
    EXPECT_EQ(r.lines, (QStringList{"HEAD1", "2TAIL"}));
    EXPECT_EQ(r.endLine, 2);
    EXPECT_EQ(r.endColumn, 2);

    // Column 5 is past the end of "ab", so the line is padded with blanks up to the caret before
    // the "x" is added.
    const InsertResult past = Insert({"ab"}, {1, 5}, "x");
    EXPECT_EQ(past.lines, QStringList{"ab  x"});
}

TEST(BulkInsert, LongLinesContinueOnNewLinesInsteadOfLosingText)
{
    // The first piece fills the caret line only as far as it has room.
    const QString line = Xs(250, u'a');
    const InsertResult first = Insert({line}, {1, 200}, Xs(100, u'b'));
    EXPECT_EQ(first.lines, (QStringList{Xs(199, u'a') + Xs(56, u'b'), Xs(44, u'b') + Xs(51, u'a')}));

    // The old rest of the line does not fit behind the last inserted line: it keeps a line.
    const InsertResult tail = Insert({line}, {1, 10}, "x\n" + Xs(250, u'c'));
    EXPECT_EQ(tail.lines, (QStringList{Xs(9, u'a') + "x", Xs(250, u'c'), Xs(241, u'a')}));
    EXPECT_EQ(tail.endLine, 2);
    EXPECT_EQ(tail.endColumn, 251);

    // Every character survives either way.
    for (const InsertResult& r : {first, tail}) {
        qsizetype chars = 0;
        for (const QString& l : r.lines)
            chars += l.size();
        // The two results are told apart by their lines. For first, 250 a's plus 100 b's gives
        // 350. For tail, 250 a's plus "x" plus 250 c's gives 501, which is 251 + 250.
        EXPECT_EQ(chars, r.lines == first.lines ? 350 : 251 + 250);
    }
}

TEST(BulkInsert, SelectMakesTheInsertedTextTheBlock)
{
    TestModel m({"0123456789"});
    m.PlaceCaret(1, 1, 3, 3);
    TNodePos end;
    m.InsertBuffer(u"ab\ncd", true, end);
    EXPECT_EQ(m.BlockBegin, (TNodePos{m.FirstLine(), 3}));
    EXPECT_EQ(m.BlockEnd, (TNodePos{m.LineNodeOf(2), 3}));
    EXPECT_TRUE(m.LineInBlock(m.LineNodeOf(2)));
    // The "23456789" that stood behind the caret moves to the end of the last inserted line.
    EXPECT_EQ(m.Text(), (QStringList{"01ab", "cd23456789"}));
    EXPECT_TRUE(m.Modified);
}

// Bytes that are not UTF-8 throughout (an overlong form, a character cut at the end) are read
// in the code page the detector finds, here Windows-1252.
TEST(BulkInsert, FilesAreReadAsUtf8WhenValidOtherwiseInTheEncodingFound)
{
    QTemporaryDir dir;
    // Each case pairs the file's bytes with the encoding that ImportTextFile must report and the
    // decoded lines, one per piece.
    struct Case {
        QByteArray bytes;
        os2::TextEncoding encoding;
        QStringList lines;
    } cases[] = {
        {"plain\r\nascii", os2::TextEncoding::Utf8, {"plain", "ascii"}},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\nok", os2::TextEncoding::Utf8, {u"привет"_qs, "ok"}},
        {"\xEF\xBB\xBFwith mark", os2::TextEncoding::Utf8Bom, {"with mark"}},
        {"\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xB0", os2::TextEncoding::Ibm866, {u"Привет Ё░"_qs}},
        {"\xC0\xAF overlong", os2::TextEncoding::Cp1252, {u"À¯ overlong"_qs}},
        {"cut \xE2\x82", os2::TextEncoding::Cp1252, {u"cut â‚"_qs}},
        {"", os2::TextEncoding::Utf8, {""}},
    };
    // Each case gets its own numbered file in the temporary directory, so no case reads another's
    // bytes.
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::number(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ImportedText imported;
        // The 8 and 255 are the same pair passed to LineSplitter elsewhere in these tests.
        ASSERT_TRUE(ImportTextFile(path, 8, 255, &imported));
        EXPECT_EQ(imported.encoding, c.encoding) << c.bytes.constData();
        // The reported size is the file's byte count, not the decoded length, so the leading mark
        // bytes of the Utf8Bom case count too.
        EXPECT_EQ(imported.size, c.bytes.size());
        QStringList lines;
        // The empty file still yields one empty piece, so it loads as a single empty line.
        for (const LineText& piece : imported.pieces)
            lines << piece.ToString();
        EXPECT_EQ(lines, c.lines) << c.bytes.constData();
    }
    ImportedText missing;
    // A file that does not exist makes ImportTextFile return false.
    EXPECT_FALSE(ImportTextFile(dir.filePath("missing"), 8, 255, &missing));
}

TEST(BulkInsert, TheFirstLineEndAndWhatTheSplitChangedAreNoted)
{
    // LineEnd() reports the style of the first line end and falls back to CrLf when there is none.
    // A later, different line end adds lcLineEndsUnified. Trailing blanks are flagged as dropped
    // only on the unterminated last line: "x \n" changes nothing, while "x\ny " sets
    // lcBlanksDropped.
    struct Case {
        QByteArray bytes;
        TLineEnd end;
        uint32_t changes;
    } cases[] = {
        {"a\r\nb\r\n", TLineEnd::CrLf, 0},
        {"a\nb", TLineEnd::Lf, 0},
        {"a\rb\r", TLineEnd::Cr, 0},
        {"no line end", TLineEnd::CrLf, 0},
        {"a\nb\r\n", TLineEnd::Lf, lcLineEndsUnified},
        {"a\n\rb", TLineEnd::Lf, lcLineEndsUnified}, // LF CR ends one line, but is no style
        {"\tx\x0Cy", TLineEnd::CrLf, lcTabsExpanded | lcControlsReplaced},
        {QByteArray(256, 'x') + "\n", TLineEnd::Lf, lcLongLinesSplit},
        {"x \n", TLineEnd::Lf, 0},
        {"x\ny ", TLineEnd::Lf, lcBlanksDropped},
    };
    for (const Case& c : cases) {
        // Whole, and a byte at a time: a CR LF pair may fall across two reads.
        for (const qsizetype step : {c.bytes.size(), qsizetype(1)}) {
            // Each run gets a fresh splitter, so flags and line-end style cannot carry over from
            // the previous step size.
            LineSplitter splitter(8, 255);
            // std::min shortens the final chunk when the byte count is not a multiple of step.
            for (qsizetype i = 0; i < c.bytes.size(); i += step)
                ASSERT_TRUE(splitter.FeedBytes(c.bytes.constData() + i, std::min(step, c.bytes.size() - i),
                                               os2::TextEncoding::Utf8));
            // Finish is called after the last FeedBytes and before the results are read.
            ASSERT_TRUE(splitter.Finish());
            EXPECT_EQ(splitter.LineEnd(), c.end) << c.bytes.constData() << " step " << step;
            EXPECT_EQ(splitter.Changes(), c.changes) << c.bytes.constData() << " step " << step;
        }
    }
}

TEST(BulkInsert, SequencesAcrossReadBlocksAndCharacterPairsStayWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big");
    QByteArray line = QString(100, u'ж').toUtf8() + "\n"; // 201 bytes: block edges fall mid-character
    QByteArray bytes;
    // 9 << 20 is 9,437,184 bytes. Filling past it makes the file span many read blocks, and the
    // 201-byte lines make the block edges fall inside two-byte characters.
    while (bytes.size() < (9 << 20))
        bytes += line;
    // 254 x's plus one character outside the Basic Multilingual Plane, which takes two UTF-16
    // units, would need 256 units. The pair does not fit in 255, so it must move whole to its own
    // line rather than be cut.
    bytes += QString(Xs(254) + QString::fromUcs4(U"\U0001F600")).toUtf8();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ImportedText imported;
    ASSERT_TRUE(ImportTextFile(path, 8, 255, &imported));
    EXPECT_EQ(imported.encoding, os2::TextEncoding::Utf8);
    const size_t count = imported.pieces.size();
    // i + 2 < count skips the last two pieces, which are checked separately below. Because count
    // is unsigned, the test is written this way rather than as count - 2.
    for (size_t i = 0; i + 2 < count; ++i)
        ASSERT_EQ(imported.pieces[i].ToString(), QString(100, u'ж')) << i;
    EXPECT_EQ(imported.pieces[count - 2].ToString(), Xs(254));
    EXPECT_EQ(imported.pieces[count - 1].ToString(), QString::fromUcs4(U"\U0001F600"));
}

namespace {

// Texts made of pieces that meet at every line end: the lines of LF, CR, CR LF and LF CR
// texts after the first start with a letter, a Cyrillic letter, a blank, a tab, a control
// character, another line end, a Latin-1 or wider character, or a character pair, and run
// to any length.
QByteArray MixedText(uint32_t seed, os2::TextEncoding encoding)
{
    // Each pick appends one of these pieces. Line ends, tabs, control bytes, multibyte sequences
    // and a 100-character run sit side by side, so random sequences put every kind right after a
    // line end.
    static const QByteArray utf8Pieces[] = {
        "a", "word ", "\xD0\xB6", "\xD1\x91\xD1\x8F", "\xC3\xA9", "\xCF\x80", "\xF0\x9F\x98\x80", "\r", "\n",
        "\r\n", "\n\r", "\t", "\x01", " ", "\x7F", QByteArray(100, 'x'), "\xD0\xB6 \xD0\xB6 \xD0\xB6 long line "};
    // This is the single-byte counterpart, used when the text is to be read as IBM866.
    static const QByteArray ibm866Pieces[] = {"a", "word ", "\x8F", "\xA0\xE0", "\xF0\xF1", "\xB0", "\xFF", "\r",
                                              "\n", "\r\n", "\n\r", "\t", "\x01", " ", QByteArray(100, 'x')};
    const bool ibm866 = encoding == os2::TextEncoding::Ibm866;
    const size_t count = ibm866 ? std::size(ibm866Pieces) : std::size(utf8Pieces);
    QByteArray text;
    // Sixty pieces, each up to 100 bytes, give texts long enough to cross the 255 limit and the
    // 7-byte read steps many times.
    for (int i = 0; i < 60; ++i) {
        // A fixed multiply-add steps the seed, so each seed rebuilds exactly the same text on
        // every run.
        seed = seed * 1664525u + 1013904223u;
        // The shift discards the low bits, which cycle quickly in a multiply-add generator like
        // this one.
        const size_t piece = (seed >> 8) % count;
        text += ibm866 ? ibm866Pieces[piece] : utf8Pieces[piece];
    }
    return text;
}

} // namespace

TEST(BulkInsert, BytesSplitAsTheirDecodedCharactersWould)
{
    // Runs of plain ASCII and Cyrillic letters take a quicker road than other characters:
    // each text must give the same lines, storage, breaks and changes as its characters fed
    // one by one, read whole, a byte at a time or in odd pieces.
    const QString cyrillic80 = QString(40, u'ж') + u' ' + QString(39, u'ё') + u", конец строки"_qs;
    struct Case {
        QByteArray bytes;
        os2::TextEncoding encoding;
    };
    std::vector<Case> cases = {
        {u"строка\r\nline\r\nсмесь mixed ёЁ\r\n"_qs.toUtf8(), os2::TextEncoding::Utf8},
        {u"таб\tпосле\nконтроль\x01здесь\n\n"_qs.toUtf8(), os2::TextEncoding::Utf8},
        {u"Grüße и привет\nπ и пи"_qs.toUtf8(), os2::TextEncoding::Utf8},
        {(QString(300, u'я') + u'\n' + QString(255, u'ы') + u'\n' + QString(256, u'a')).toUtf8(),
         os2::TextEncoding::Utf8},
        {(cyrillic80 + "\r\n" + cyrillic80 + cyrillic80 + "\r\n" + cyrillic80).toUtf8(), os2::TextEncoding::Utf8},
        {"\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xB0 \xF1\r\nok", os2::TextEncoding::Ibm866},
        // Every line end but CR LF, and what may follow one.
        {u"one\ntwo\nтри\n\nfour\n"_qs.toUtf8(), os2::TextEncoding::Utf8},
        {"a\rb\rc\r\r\rd", os2::TextEncoding::Utf8},
        {"a\n\rb\r\nc\nd\re\n\r\n\r", os2::TextEncoding::Utf8},
        {u"a\n\tb\n\x01c\nüd\n😀\n x\n\x7F"_qs.toUtf8(), os2::TextEncoding::Utf8},
        {"x\n" + QByteArray(300, 'y') + "\n" + QByteArray(255, 'z') + "\n" + QByteArray(254, 'w') + "\t\nv",
         os2::TextEncoding::Utf8},
        {"a \nb  ", os2::TextEncoding::Utf8},
        {"\x8F\xE0\n\xA8\n\r\xF0\xB0\n\xB0\n\t\n\x01", os2::TextEncoding::Ibm866},
    };
    // Forty seeds in two encodings add 80 random texts to the hand-written cases.
    for (uint32_t seed = 1; seed <= 40; ++seed)
        for (const os2::TextEncoding encoding : {os2::TextEncoding::Utf8, os2::TextEncoding::Ibm866})
            cases.push_back({MixedText(seed, encoding), encoding});
    // decoded produces the reference input. UTF-8 goes through Qt, and IBM866 goes through
    // os2::Ibm866ToUnicode one byte at a time.
    const auto decoded = [](const QByteArray& bytes, os2::TextEncoding encoding) {
        if (encoding != os2::TextEncoding::Ibm866)
            return QString::fromUtf8(bytes);
        QString text;
        for (const char b : bytes)
            text += QChar(os2::Ibm866ToUnicode(uchar(b)));
        return text;
    };
    // Split gathers everything the two paths must agree on: text and storage kind per line, both
    // break vectors, the change flags and the line-end style. The defaulted == compares them all.
    struct Split {
        std::vector<std::pair<QString, LineText::Kind>> lines;
        std::vector<int32_t> breakLines;
        std::vector<uint8_t> breakLengths;
        uint32_t changes = 0;
        TLineEnd lineEnd = TLineEnd::CrLf;
        bool operator==(const Split&) const = default;
    };
    const auto result = [](LineSplitter& splitter, const TLineBreaks& breaks) {
        Split split;
        for (const LineText& piece : splitter.Pieces())
            split.lines.emplace_back(piece.ToString(), piece.StorageKind());
        split.breakLines = breaks.Lines;
        split.breakLengths = breaks.Lengths;
        split.changes = splitter.Changes();
        split.lineEnd = splitter.LineEnd();
        return split;
    };
    for (const Case& c : cases) {
        for (const bool breakLines : {false, true}) {
            // Each case runs with the splitter's second argument at 255 and at 3, and both with
            // and without BreakLongLines.
            for (const int firstCapacity : {255, 3}) {
                TLineBreaks expectedBreaks;
                // The reference splitter gets the whole text at once as decoded characters through
                // Feed, with no arena.
                LineSplitter reference(8, firstCapacity);
                if (breakLines)
                    reference.BreakLongLines(&expectedBreaks);
                reference.Feed(decoded(c.bytes, c.encoding));
                ASSERT_TRUE(reference.Finish());
                const Split expected = result(reference, expectedBreaks);
                // Whole, 1 and 7 bytes per read. The odd step 7 moves the chunk edges through
                // multibyte sequences and CR LF pairs at changing offsets.
                for (const qsizetype step : {c.bytes.size(), qsizetype(1), qsizetype(7)}) {
                    // The byte-fed splitter stores its lines in a TextArena. Because StorageKind
                    // is part of Split, the storage choice must match the reference too.
                    TextArena arena;
                    TLineBreaks breaks;
                    LineSplitter splitter(8, firstCapacity, &arena);
                    if (breakLines)
                        splitter.BreakLongLines(&breaks);
                    for (qsizetype i = 0; i < c.bytes.size(); i += step)
                        ASSERT_TRUE(splitter.FeedBytes(c.bytes.constData() + i, std::min(step, c.bytes.size() - i),
                                                       c.encoding));
                    ASSERT_TRUE(splitter.Finish());
                    // The hex dump in the failure message names the exact bytes, since the texts
                    // hold control and multibyte bytes.
                    EXPECT_TRUE(result(splitter, breaks) == expected)
                        << c.bytes.toHex().constData() << " step " << step << " breaking " << breakLines
                        << " first capacity " << firstCapacity;
                }
            }
        }
    }
}

TEST(BulkInsert, BytesThatAreNotUtf8AreRefusedWherever)
{
    // Whatever line end comes before them, and however the reads part them.
    const QByteArray cases[] = {
        "ok\n\xC0\xAF", "ok\r\n\xE2\x82", "ok\r\xFF", "ok\n\xED\xA0\x80", "ok\n\xF4\x90\x80\x80", "\n\x80",
    };
    // Each case follows valid text and a line end with bytes that are not valid UTF-8.
    for (const QByteArray& bytes : cases) {
        for (const qsizetype step : {bytes.size(), qsizetype(1)}) {
            LineSplitter splitter(8, 255);
            bool valid = true;
            // The loop stops at the first chunk that FeedBytes refuses.
            for (qsizetype i = 0; valid && i < bytes.size(); i += step)
                valid = splitter.FeedBytes(bytes.constData() + i, std::min(step, bytes.size() - i),
                                           os2::TextEncoding::Utf8);
            // A sequence cut at the end of the input can only be judged once no more bytes arrive,
            // so a refusal by Finish counts as well as one by FeedBytes.
            EXPECT_FALSE(valid && splitter.Finish()) << bytes.toHex().constData() << " step " << step;
        }
    }
}

TEST(BulkInsert, LinesAreStoredCompactly)
{
    // HeapBytes is the character count plus 2 for the one-byte kinds: 10 ASCII characters take 12
    // bytes, "Grüße" 7 and the 11 Cyrillic characters 13. "π ≈ 3.14" needs UTF-16, so 8 characters
    // take 18 bytes. The empty line takes none.
    struct Case {
        QString text;
        LineText::Kind kind;
        int bytes;
    } cases[] = {
        {"ascii text", LineText::Latin1, 12},
        {u"Grüße"_qs, LineText::Latin1, 7},
        {u"Привет, мир"_qs, LineText::Cyrillic, 13},
        {u"π ≈ 3.14"_qs, LineText::Utf16, 18},
        {"", LineText::Latin1, 0},
    };
    for (const Case& c : cases) {
        const LineText t = LineText::FromString(c.text);
        EXPECT_EQ(t.StorageKind(), c.kind) << c.text.toStdString();
        EXPECT_EQ(t.HeapBytes(), c.bytes) << c.text.toStdString();
        EXPECT_EQ(t.ToString(), c.text);
        // Clone must give the same text as the original, whatever kind of storage it uses.
        EXPECT_EQ(t.Clone().ToString(), c.text);
    }
}

TEST(BulkInsert, DeletingAStreamBlockJoinsItsEnds)
{
    TestModel m({"first line", "second", "third line", "last"});
    // Column 7 of "first line" is the 'l', as it is in "third line". Removing the block joins
    // "first " with "line", which gives "first line" again.
    m.SetBlockBegin(m.LineNodeOf(1), 7);
    m.SetBlockEnd(m.LineNodeOf(3), 7);
    m.PlaceCaret(4, 4, 1, 1);
    ASSERT_TRUE(m.DeleteBlockText());
    EXPECT_EQ(m.Text(), (QStringList{"first line", "last"}));
    EXPECT_EQ(m.CaretPos, (TTextPos{1, 7}));
    EXPECT_EQ(m.BlockBegin, m.BlockEnd);
    EXPECT_EQ(m.BlockBegin.Line, m.FirstLine());
    EXPECT_TRUE(m.ViewConsistent());
    const TUndoRecord* r = m.UndoList.Newest();
    EXPECT_EQ(r->Action, uaNone);
    EXPECT_EQ(r->SavedCount(), 3);
    EXPECT_EQ(r->LineBefore, 0);
    EXPECT_EQ(r->LineAfter, 2);
    EXPECT_FALSE(m.DeleteBlockText()); // an empty block is not valid
}

TEST(BulkInsert, DeletingABlockBetweenTwoLongLinesLosesNothing)
{
    TestModel m({Xs(200, u'a'), "middle", Xs(200, u'b')});
    m.SetBlockBegin(m.LineNodeOf(1), 151);
    m.SetBlockEnd(m.LineNodeOf(3), 11);
    ASSERT_TRUE(m.DeleteBlockText());
    EXPECT_EQ(m.Text(), (QStringList{Xs(150, u'a'), Xs(190, u'b')}));
    EXPECT_EQ(m.UndoList.Newest()->LineAfter, 0);
}

TEST(BulkInsert, DeletingAColumnBlock)
{
    TestModel m({"abcdef", "ab", "abcdefgh"});
    m.BlockMode = bmColumn;
    m.SetBlockBegin(m.LineNodeOf(1), 2);
    // In column mode the end column is exclusive, so columns 2 and 3 go from each line, and a line
    // too short for column 3 only loses what it has.
    m.SetBlockEnd(m.LineNodeOf(3), 4);
    ASSERT_TRUE(m.DeleteBlockText());
    EXPECT_EQ(m.Text(), (QStringList{"adef", "a", "adefgh"}));
    EXPECT_EQ(m.UndoList.Newest()->SavedCount(), 3);
    EXPECT_EQ(m.BlockEnd, m.BlockBegin);
}

TEST(BulkInsert, LinesReadFromAFileCanBeEditedMovedAndFreed)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("text.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\r\ntwo\r\nthree\r\nfour\r\nfive");
    f.close();
    TestModel m;
    TNodePos end;
    ImportedText file;
    // The preset Ibm866 is overwritten with the encoding that was detected.
    file.encoding = os2::TextEncoding::Ibm866;
    // FromHostPath converts the Qt file name into the os2 path form that InsertTextFile takes.
    ASSERT_TRUE(m.InsertTextFile(os2::FromHostPath(f.fileName()), false, end, &file));
    EXPECT_EQ(file.encoding, os2::TextEncoding::Utf8);
    EXPECT_EQ(m.Text(), (QStringList{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(m.NumberOf(end.Line), 5);

    // The file's lines pass through several calls in turn. DeleteLine removes "two",
    // SaveRemovedLines drops "four", and InsertText makes ">three". The block from 1,2 to 2,2 then
    // joins "o" with "three".
    m.DeleteLine(m.LineNodeOf(2));
    m.SaveLines(m.LineNodeOf(1), m.LineNodeOf(2));
    m.SaveRemovedLines(m.UndoList, m.LineNodeOf(3), m.LineNodeOf(3));
    m.PlaceCaret(2, 2, 1, 1);
    m.InsertText(1, u">");
    m.Flush();
    m.SetBlockBegin(m.LineNodeOf(1), 2);
    m.SetBlockEnd(m.LineNodeOf(2), 2);
    ASSERT_TRUE(m.DeleteBlockText());
    EXPECT_EQ(m.Text(), (QStringList{"othree", "five"}));
    // Clearing the undo list releases its saved lines before the failing load of a file that does
    // not exist.
    m.UndoList.Clear();
    EXPECT_FALSE(m.InsertTextFile(os2::FromHostPath(dir.filePath("missing.txt")), false, end));
}

TEST(BulkInsert, LinesReadFromAFileTakeTextsOfEverySizeAndGiveTheirOwnBack)
{
    // A line read from a file keeps its text right behind its node, and the address of any
    // later text in that text's place: stored sizes below, at and above that of an address,
    // each kind of storage, the empty line and the longest.
    const QString texts[] = {"",     "a",          "abcde",       "abcdef", "abcdefg", u"жж"_qs,
                             u"π"_qs, u"π≈3"_qs, u"eπ≈3.14"_qs, Xs(255),  Xs(255, u'π')};
    QTemporaryDir dir;
    int n = 0;
    for (const QString& text : texts) {
        QFile f(dir.filePath(QString::number(n++)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // "before" and "after" frame each text, so it is stored as a middle line with a neighbor
        // on both sides.
        f.write(("before\r\n" + text + "\r\nafter").toUtf8());
        f.close();
        TestModel m;
        TNodePos end;
        ASSERT_TRUE(m.InsertTextFile(os2::FromHostPath(f.fileName()), false, end));
        const QStringList loaded{"before", text, "after"};
        ASSERT_EQ(m.Text(), loaded) << n;

        // Deleted with its node kept by the undo record, and taken back.
        m.PlaceCaret(2, 2);
        m.DeleteCaretLine();
        EXPECT_EQ(m.Text(), (QStringList{"before", "after"})) << n;
        m.Undo();
        EXPECT_EQ(m.Text(), loaded) << n;

        // Every line's texts exchanged with the undo record, both ways.
        m.PlaceCaret(1, 1);
        // This call replaces every "e" with "E", as replaceInStrings does below, so each line's
        // text is swapped into and out of the undo record.
        ASSERT_TRUE(m.DoReplace(QStringLiteral("e"), QStringLiteral("E"), 0, 0, 0, 0, false, true));
        QStringList replaced = loaded;
        replaced.replaceInStrings(QStringLiteral("e"), QStringLiteral("E"));
        EXPECT_EQ(m.Text(), replaced) << n;
        m.Undo();
        EXPECT_EQ(m.Text(), loaded) << n;
        m.Redo();
        EXPECT_EQ(m.Text(), replaced) << n;

        // Given texts of every size, away from the caret and through the caret line's buffer.
        for (const QString& other : texts) {
            m.PlaceCaret(1, 1);
            m.SetLineText(m.LineNodeOf(2), other);
            EXPECT_EQ(m.Text(), (QStringList{replaced[0], other, replaced[2]})) << n;
        }
        m.PlaceCaret(2, 2);
        m.SetLineText(m.LineNodeOf(2), text);
        m.InsertText(1, u">");
        m.PlaceCaret(3, 3);
        EXPECT_EQ(m.LineTextOf(m.LineNodeOf(2)), text.size() < 255 ? ">" + text : text) << n;
        EXPECT_TRUE(m.ViewConsistent());
    }
}
