// A save writes the lines the user did not change as they were read, whatever the window
// shows of them: files opened, typed into with real keys and saved with Ctrl+S.
#include "editor/tests/EditorWindowTestSupport.h"
#include "platform/testing/TempDrive.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <sys/stat.h>

using namespace editor;
using editor::testing::EditorWindow;
using qor::testing::TempDrive;

namespace {

const QString Name = QStringLiteral("C:\\FILE.TXT");

struct Opened {
    TempDrive drive;
    EditorWindow window;

    // Read in the encoding given (a short sample may be told for another), else as found.
    explicit Opened(const QByteArray& bytes, std::optional<os2::TextEncoding> encoding = std::nullopt)
    {
        drive.write(QStringLiteral("FILE.TXT"), bytes);
        EXPECT_TRUE(window.editor->LoadFromFile(Name));
        // Opening must not mark the text changed (reopening one that is asks first).
        if (encoding && window.editor->Modified) {
            ADD_FAILURE() << "opened as changed";
        } else if (encoding) {
            EXPECT_TRUE(window.editor->ReopenWithEncoding(*encoding));
            EXPECT_EQ(window.editor->Encoding, *encoding);
        }
    }
    QByteArray File() const { return drive.read(QStringLiteral("FILE.TXT")); }
    void Save() { window.Key(Qt::Key_S, Qt::ControlModifier); }
    // A letter typed at the end of a line.
    void TypeAtEnd(int line, const QString& text)
    {
        window.editor->GotoPos({line, 1});
        window.Key(Qt::Key_End);
        window.Type(text);
    }
};

// Line 2 of 100,000 characters with a tab in its middle, and CR LF.
QByteArray HundredThousandCharacters()
{
    return "one\r\n" + QByteArray(50000, 'y') + '\t' + QByteArray(49999, 'z') + "\r\nend";
}

// A text in an encoding the editor decodes: a tab, ESC, trailing blanks, a line of 300
// characters and no last line end, around `word` (some characters in the encoding) and
// `letter` (one). ISO-2022-JP's `shift` goes in and out of its Japanese characters.
struct DecodedText {
    const char* name;
    os2::TextEncoding encoding;
    QByteArray word;
    QByteArray letter;
    QByteArray shiftIn = "";
    QByteArray shiftOut = "";
    QByteArray colourOn = "\x1b[1m"; // ISO-2022-JP: its escape to JIS-Roman and back
    QByteArray colourOff = "\x1b[0m";

    QByteArray Lines() const
    {
        return "\t" + word + "\t1\n" + colourOn + "ok" + word + colourOff + "\n" + word + "   \n" + shiftIn
            + letter.repeated(300) + shiftOut + "\r\n" + word;
    }
    // The file of a text: a UTF-16 row's text is in UTF-8, and its file in UTF-16 after the
    // byte-order mark; another row's text is its file.
    QByteArray File(const QByteArray& text) const
    {
        if (os2::HasByteLineEnds(encoding))
            return text;
        return os2::EncodingPreamble(encoding) + os2::EncodeText(QString::fromUtf8(text), encoding);
    }
};

// U+010A and U+0D0A hold the bytes of LF and of CR LF or LF CR in UTF-16; U+1F600 is a
// character pair.
const char Utf16Word[] = "\xc4\x8a\xe0\xb4\x8a \xf0\x9f\x98\x80";

const DecodedText DecodedTexts[] = {
    {"CP1251", os2::TextEncoding::Cp1251, "\xcf\xf0\xe8\xe2\xe5\xf2", "\xe0"},
    {"Latin-1", os2::TextEncoding::Iso8859_1, "Caf\xe9 na\xefve", "\xe9"},
    {"Shift_JIS", os2::TextEncoding::ShiftJis, "\x93\xfa\x96\x7b\x8c\xea", "\x93\xfa"},
    {"ISO-2022-JP", os2::TextEncoding::Iso2022Jp, "\x1b$BF|K\\8l\x1b(B", "F|", "\x1b$B", "\x1b(B", "\x1b(J",
     "\x1b(B"},
    {"UTF-16LE", os2::TextEncoding::Utf16LeBom, Utf16Word, "\xd0\x96"},
    {"UTF-16BE", os2::TextEncoding::Utf16BeBom, Utf16Word, "\xd0\x96"},
    {"Windows-1250", os2::TextEncoding::Cp1250, "P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd", "\x9a"},
    {"ISO-8859-9", os2::TextEncoding::Iso8859_9, "\xddstanbul \xf0\xfc\xfe\xf6\xe7", "\xf0"},
    {"Windows-1254", os2::TextEncoding::Cp1254, "\xddstanbul \xf0\xfc\xfe\xf6\xe7 \x80", "\xfe"},
    {"CP737", os2::TextEncoding::Cp737, "\x89\x98\xa2\x9e\xa3\xe2\xa8\x98", "\x98"},
};

// Files of UTF-8 or a code page, and what a save writes of each once a letter is typed at the
// end of its line 1: line 1 as the window shows it, every other line as it was.
struct ByteKeepingCase {
    const char* name;
    QByteArray bytes;
    QByteArray saved;
};

const ByteKeepingCase ByteKeepingCases[] = {
    {"Makefile with tabs", "CC = cc\nall:\tprog\nprog: main.o\n\t$(CC) -o prog main.o\n",
     "CC = ccZ\nall:\tprog\nprog: main.o\n\t$(CC) -o prog main.o\n"},
    {"the changed line as the window shows it", "\tx\n\ty\n", "        xZ\n\ty\n"},
    {"JSON line of 300 characters", "{\n  \"k\": \"" + QByteArray(300, 'v') + "\"\n}\n",
     "{Z\n  \"k\": \"" + QByteArray(300, 'v') + "\"\n}\n"},
    {"coloured log", "build log\n\x1b[31merror\x1b[0m: failed\n\x1b[32mok\x1b[0m\n",
     "build logZ\n\x1b[31merror\x1b[0m: failed\n\x1b[32mok\x1b[0m\n"},
    {"ISO-2022-JP", "Subject: test\r\n\x1b$B$3$s$K$A$O\x1b(B\r\n\x1b$BF|K\\8l\x1b(B\r\n",
     "Subject: testZ\r\n\x1b$B$3$s$K$A$O\x1b(B\r\n\x1b$BF|K\\8l\x1b(B\r\n"},
    {"trailing blanks", "a  \nb \t \nc   ", "a  Z\nb \t \nc   "},
    {"Latin-1", "Caf\xe9\nna\xefve r\xe9sum\xe9\n", "Caf\xe9Z\nna\xefve r\xe9sum\xe9\n"},
    {"CP1251", "\xcf\xf0\xe8\xe2\xe5\xf2\r\n\xec\xe8\xf0\r\n", "\xcf\xf0\xe8\xe2\xe5\xf2Z\r\n\xec\xe8\xf0\r\n"},
    {"CR LF", "one\r\ntwo\r\n", "oneZ\r\ntwo\r\n"},
    {"mixed line ends", "one\r\ntwo\nthree\rfour\n\rfive", "oneZ\r\ntwo\nthree\rfour\n\rfive"},
    {"byte-order mark", "\xef\xbb\xbfone\r\n\ttwo\r\n", "\xef\xbb\xbfoneZ\r\n\ttwo\r\n"},
    {"NUL", QByteArray("one\nt\0wo\n", 9), QByteArray("oneZ\nt\0wo\n", 10)},
    {"100,000 characters", HundredThousandCharacters(), "oneZ" + HundredThousandCharacters().mid(3)},
    {"no last line end", "one\ntwo", "oneZ\ntwo"},
    {"runs of tabs and control characters", "one\nab\t\t\x01\x01\tc\x1b\t\x1b\n\t\t\t\n\x7f\t \t",
     "oneZ\nab\t\t\x01\x01\tc\x1b\t\x1b\n\t\t\t\n\x7f\t \t"},
};

} // namespace

TEST(SaveKeepsLines, DecodedTextsKeepTheirLinesBytes)
{
    // Read in a code page or through the converter, line 1 changed: every other line as it
    // was, the tab, ESC, blanks and shifts where they stood, the long line whole.
    for (const DecodedText& text : DecodedTexts) {
        Opened file(text.File("head\n" + text.Lines()), text.encoding);
        EXPECT_FALSE(file.window.editor->Modified) << text.name;
        file.TypeAtEnd(1, QStringLiteral("Z"));
        file.Save();
        EXPECT_EQ(file.File(), text.File("headZ\n" + text.Lines())) << text.name;
        EXPECT_EQ(file.window.editor->Encoding, text.encoding) << text.name;
    }
}

TEST(SaveKeepsLines, AUtf16TextReadWithoutItsMarkIsSavedWithout)
{
    for (const DecodedText& text : DecodedTexts) {
        const QByteArray mark = os2::EncodingPreamble(text.encoding);
        if (mark.isEmpty())
            continue;
        Opened file(text.File("head\n" + text.Lines()).mid(mark.size()), text.encoding);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        file.Save();
        EXPECT_EQ(file.File(), text.File("headZ\n" + text.Lines()).mid(mark.size())) << text.name;
    }
}

// A mark is left out only where the file had none to keep: an empty file reopened in an
// encoding with a mark gets it at its first save, and so does a text reopened as UTF-8 with
// a mark, which is chosen only to have it.
TEST(SaveKeepsLines, AMarkIsWrittenWhereThereWasNoneToKeep)
{
    const struct Case {
        const char* name;
        QByteArray bytes;
        os2::TextEncoding encoding;
    } cases[] = {
        {"empty, UTF-16 LE", "", os2::TextEncoding::Utf16LeBom},
        {"empty, UTF-16 BE", "", os2::TextEncoding::Utf16BeBom},
        {"empty, UTF-8 with a mark", "", os2::TextEncoding::Utf8Bom},
        {"UTF-8 without a mark, reopened with one", "one\ntwo\n", os2::TextEncoding::Utf8Bom},
    };
    for (const Case& c : cases) {
        Opened file(c.bytes, c.encoding);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        file.Save();
        EXPECT_TRUE(file.File().startsWith(os2::EncodingPreamble(c.encoding))) << c.name;
    }
}

TEST(SaveKeepsLines, AUtf16LineWithHalfACharacterPairAloneKeepsItsBytes)
{
    // Shown with a replacement character, which the file does not get; nor does a byte left
    // over at the end.
    const QByteArray half("\xff\xfeo\0n\0e\0\n\0\0\xd8x\0\n\0y\0\r\0\n\0q", 23);
    Opened file(half, os2::TextEncoding::Utf16LeBom);
    file.TypeAtEnd(1, QStringLiteral("Z"));
    file.Save();
    EXPECT_EQ(file.File(), QByteArray("\xff\xfeo\0n\0e\0Z\0\n\0\0\xd8x\0\n\0y\0\r\0\n\0q", 25));
}

TEST(SaveKeepsLines, EveryLineTheUserDidNotChangeKeepsItsBytes)
{
    // Each file opened, a letter typed at the end of line 1, saved: line 1 as the window
    // shows it, every other line as it was.
    for (const ByteKeepingCase& c : ByteKeepingCases) {
        Opened file(c.bytes);
        EXPECT_FALSE(file.window.editor->Modified) << c.name;
        file.TypeAtEnd(1, QStringLiteral("Z"));
        file.Save();
        EXPECT_FALSE(file.window.editor->Modified) << c.name;
        EXPECT_EQ(file.File(), c.saved) << c.name;
    }
}

TEST(SaveKeepsLines, ASplitLineGoesWholeUntilOneOfItsPiecesChanges)
{
    const QByteArray bytes = "head\n" + QByteArray(300, 'x') + "\ttail\n";
    Opened file(bytes);
    ASSERT_EQ(file.window.editor->LineCount(), 4); // head, 255 + 45 characters, ""
    file.TypeAtEnd(1, QStringLiteral("Z"));
    file.Save();
    EXPECT_EQ(file.File(), "headZ\n" + QByteArray(300, 'x') + "\ttail\n");

    // Its second piece changed: both are written as the window shows them.
    file.TypeAtEnd(3, QStringLiteral("!"));
    file.Save();
    EXPECT_EQ(file.File(), "headZ\n" + QByteArray(255, 'x') + "\n" + QByteArray(45, 'x') + "   tail!\n");
}

TEST(SaveKeepsLines, UndoingEveryChangeSavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<os2::TextEncoding> encoding;
    };
    std::vector<Case> cases = {
        {"UTF-8", "\tfirst  \r\n" + QByteArray(300, 'x') + "\x1b[0m\r\nmiddle\nlast \t", std::nullopt}};
    for (const DecodedText& text : DecodedTexts)
        cases.push_back({text.name, text.File("\tfirst  \r\n" + text.Lines()), text.encoding});
    for (const Case& c : cases) {
        Opened file(c.bytes, c.encoding);
        EditorWindow& w = file.window;
        file.TypeAtEnd(1, QStringLiteral("one"));
        file.TypeAtEnd(3, QStringLiteral("two"));
        file.TypeAtEnd(5, QStringLiteral("three"));
        w.editor->GotoPos({4, 1});
        w.Key(Qt::Key_Y, Qt::ControlModifier); // the fourth line deleted
        file.Save();
        ASSERT_NE(file.File(), c.bytes) << c.name;

        while (!w.editor->UndoList.IsEmpty())
            w.Key(Qt::Key_Z, Qt::ControlModifier);
        file.Save();
        EXPECT_EQ(file.File(), c.bytes) << c.name;
    }
}

TEST(SaveKeepsLines, ALineTypedIntoAndBackKeepsItsBytes)
{
    // A letter typed and taken back by Backspace, not by undo: the line is as it was read.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<os2::TextEncoding> encoding;
    } cases[] = {
        {"UTF-8", "head\n\tx \x1b  \n", std::nullopt},
        {"Shift_JIS", "head\n\t\x93\xfa  \r\n", os2::TextEncoding::ShiftJis},
    };
    for (const Case& c : cases) {
        Opened file(c.bytes, c.encoding);
        file.TypeAtEnd(2, QStringLiteral("Q"));
        file.window.Key(Qt::Key_Backspace);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        file.Save();
        EXPECT_EQ(file.File(), "headZ" + c.bytes.mid(4)) << c.name;
    }
}

TEST(SaveKeepsLines, CtrlSOnAnUntouchedTextLeavesTheFileAlone)
{
    // Just opened, and saved once after a change: Ctrl+S neither writes the file nor puts
    // another in its place.
    for (const bool changedBefore : {false, true}) {
        Opened file("all:\tprog\r\none\r\n");
        if (changedBefore) {
            file.TypeAtEnd(2, QStringLiteral("Z"));
            file.Save();
            ASSERT_EQ(file.File(), "all:\tprog\r\noneZ\r\n");
        }
        const QByteArray host = QFile::encodeName(file.drive.host(QStringLiteral("FILE.TXT")));
        struct stat before {};
        ASSERT_EQ(::stat(host.constData(), &before), 0);
        file.Save();
        struct stat after {};
        ASSERT_EQ(::stat(host.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << changedBefore;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << changedBefore;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << changedBefore;
        EXPECT_FALSE(file.window.editor->Modified);
    }
}

TEST(SaveKeepsLines, OpeningAndSavingAtOnceLeavesTheFileAlone)
{
    const QByteArray bytes = "all:\tprog\r\nx \x1b[1m  \n" + QByteArray(400, 'w') + "\r\n  ";
    Opened file(bytes);
    EXPECT_FALSE(file.window.editor->Modified);
    file.Save();
    EXPECT_EQ(file.File(), bytes);
}

// A text whose program was killed after a letter was typed at the end of line 1 comes back from
// its recovery copy, and Ctrl+S writes what a save before the kill would have written: every
// line the user did not change as it was read. Typed into again, it still does.
TEST(SaveKeepsLines, ATextRestoredFromItsRecoveryCopySavesAsTheOriginalWould)
{
    struct Case {
        std::string name;
        QByteArray bytes;
        QByteArray saved;      // after "Z" typed on line 1
        QByteArray savedAgain; // after "Y" typed behind it in the text restored
        std::optional<os2::TextEncoding> encoding;
    };
    std::vector<Case> cases;
    for (const ByteKeepingCase& c : ByteKeepingCases)
        cases.push_back({c.name, c.bytes, c.saved, QByteArray(c.saved).replace(c.saved.indexOf('Z'), 1, "ZY"),
                         std::nullopt});
    for (const DecodedText& text : DecodedTexts)
        cases.push_back({text.name, text.File("head\n" + text.Lines()), text.File("headZ\n" + text.Lines()),
                         text.File("headZY\n" + text.Lines()), text.encoding});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened file(c.bytes, c.encoding);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        const os2::RecoveryCopy copy = editor::testing::RecoveryCopyOf(*file.window.editor);
        ASSERT_EQ(file.File(), c.bytes);

        EditorWindow restored;
        restored.editor->RestoreCopy(copy);
        EXPECT_TRUE(restored.editor->Modified);
        EXPECT_EQ(restored.Text(), file.window.Text());
        EXPECT_EQ(restored.editor->Encoding, file.window.editor->Encoding);
        restored.Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(restored.editor->Modified);
        EXPECT_EQ(file.File(), c.saved);

        restored.editor->GotoPos({1, 1});
        restored.Key(Qt::Key_End);
        restored.Type(QStringLiteral("Y"));
        restored.Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(file.File(), c.savedAgain);
    }
}

// A copy whose notes of the lines were forged, cut or made for another text gives back its
// text as typed in, never other lines; a copy of an older run has no notes at all.
TEST(SaveKeepsLines, ARecoveryCopyWhoseLineNotesDoNotFitItsTextGivesBackItsText)
{
    const QByteArray bytes = "all:\tprog\r\n\x1b[1mx\r\n" + QByteArray(300, 'w') + "\r\nend";
    const QByteArray notes = [&] {
        Opened file(bytes);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        return editor::testing::RecoveryCopyOf(*file.window.editor).linesAsRead;
    }();
    ASSERT_FALSE(notes.isEmpty());
    const QByteArray otherNotes = [] {
        Opened other("a\tb\nc\td\ne\n");
        other.TypeAtEnd(1, QStringLiteral("Z"));
        return editor::testing::RecoveryCopyOf(*other.window.editor).linesAsRead;
    }();

    const struct {
        const char* name;
        QByteArray notes;
    } forged[] = {
        {"none, as an older run wrote", ""},
        {"garbage", "garbage\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"},
        {"cut by one byte", notes.chopped(1)},
        {"cut after their mark", notes.left(2)},
        {"a byte more", notes + 'x'},
        {"another text's", otherNotes},
        {"a line far behind the text", notes.left(2) + "\xff\xff\xff\x7f\x01\x00\x00"},
        {"more lines than the text", notes.left(2) + QByteArray("\x00\xff\xff\x03\x00\x00", 6)},
        {"bytes longer than the notes", notes.left(2) + QByteArray("\x00\x01\x00\xff\xff\x03", 6) + "ab"},
    };
    for (const auto& f : forged) {
        SCOPED_TRACE(f.name);
        Opened file(bytes);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        os2::RecoveryCopy copy = editor::testing::RecoveryCopyOf(*file.window.editor);
        copy.linesAsRead = f.notes;
        EditorWindow restored;
        restored.editor->RestoreCopy(copy);
        EXPECT_EQ(restored.Text(), file.window.Text());
        EXPECT_TRUE(restored.editor->Modified);
        restored.Key(Qt::Key_S, Qt::ControlModifier);
        const QByteArray saved = file.File();
        // Every line as the window shows it, or as the file had it: nothing else.
        EXPECT_TRUE(saved == "all:\tprogZ\r\n\x1b[1mx\r\n" + QByteArray(300, 'w') + "\r\nend"
                    || saved == restored.editor->DocumentBytes(os2::TextEncoding::Utf8, nullptr, TLineEnd::CrLf))
            << saved.toStdString();
    }

    // A copy cut short (its text ends early, its notes whole): what there is of the text,
    // as shown, never the bytes of lines the text no longer has.
    for (const qsizetype cut : {qsizetype(1), qsizetype(5), qsizetype(300)}) {
        SCOPED_TRACE(cut);
        Opened file(bytes);
        file.TypeAtEnd(1, QStringLiteral("Z"));
        os2::RecoveryCopy copy = editor::testing::RecoveryCopyOf(*file.window.editor);
        ASSERT_GT(copy.text.size(), cut);
        copy.text.chop(cut);
        EditorWindow restored;
        restored.editor->RestoreCopy(copy);
        os2::RecoveryCopy plain = copy;
        plain.linesAsRead.clear();
        EditorWindow typedIn;
        typedIn.editor->RestoreCopy(plain);
        EXPECT_EQ(restored.Text(), typedIn.Text());
    }
}

// Opened as found, texts that are not plain are read as what they are, and a letter typed on
// one line leaves every other line's bytes as they were: UTF-16 without its mark, told by its
// NULs; UTF-16 with its mark and one half of a character pair alone; UTF-8 with a stray Latin-1
// byte; ISO-2022-JP whose Japanese runs over a line end, typed into before and after it.
TEST(SaveKeepsLines, TextsOpenedAsFoundAreReadAsWhatTheyAreAndKeepTheirBytes)
{
    const auto utf16 = [](const char* text, os2::TextEncoding encoding) {
        return os2::EncodeText(QString::fromUtf8(text), encoding);
    };
    const QByteArray russian = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80!\n";
    const QByteArray lone("\0\xd8", 2);
    const struct {
        const char* name;
        QByteArray bytes;
        os2::TextEncoding encoding;
        int line; // where "Z" is typed at the end
        QByteArray saved;
    } cases[] = {
        {"UTF-16LE without a mark", utf16("head\n\tone  \nzwei\n", os2::TextEncoding::Utf16LeBom),
         os2::TextEncoding::Utf16LeBom, 1, utf16("headZ\n\tone  \nzwei\n", os2::TextEncoding::Utf16LeBom)},
        {"UTF-16BE without a mark", utf16("head\n\tone  \nzwei\n", os2::TextEncoding::Utf16BeBom),
         os2::TextEncoding::Utf16BeBom, 1, utf16("headZ\n\tone  \nzwei\n", os2::TextEncoding::Utf16BeBom)},
        {"UTF-16LE with its mark and a half of a pair alone",
         "\xff\xfe" + utf16("head\nx", os2::TextEncoding::Utf16LeBom) + lone
             + utf16("y\n\xd0\x96\n", os2::TextEncoding::Utf16LeBom),
         os2::TextEncoding::Utf16LeBom, 1,
         "\xff\xfe" + utf16("headZ\nx", os2::TextEncoding::Utf16LeBom) + lone
             + utf16("y\n\xd0\x96\n", os2::TextEncoding::Utf16LeBom)},
        {"UTF-8 with a stray Latin-1 byte", "head\n" + russian + "caf\xe9\n" + russian + russian,
         os2::TextEncoding::Utf8, 1, "headZ\n" + russian + "caf\xe9\n" + russian + russian},
        {"UTF-16LE without a mark and a half of a pair alone",
         utf16("head\nx", os2::TextEncoding::Utf16LeBom) + lone + utf16("y\n\xd0\x96 one two three four five\n", os2::TextEncoding::Utf16LeBom),
         os2::TextEncoding::Utf16LeBom, 1,
         utf16("headZ\nx", os2::TextEncoding::Utf16LeBom) + lone + utf16("y\n\xd0\x96 one two three four five\n", os2::TextEncoding::Utf16LeBom)},
        {"ISO-2022-JP over a line end, typed into before it", "a\x1b$BF|K\\\n8l\x1b(Bb\n", os2::TextEncoding::Iso2022Jp,
         1, "a\x1b$BF|K\\\x1b(BZ\n\x1b$B8l\x1b(Bb\n"},
        {"ISO-2022-JP over a line end, typed into after it", "a\x1b$BF|K\\\n8l\x1b(Bb\n", os2::TextEncoding::Iso2022Jp,
         2, "a\x1b$BF|K\\\n\x1b(B\x1b$B8l\x1b(BbZ\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Opened file(c.bytes);
        EXPECT_EQ(os2::EncodingName(file.window.editor->Encoding), os2::EncodingName(c.encoding));
        EXPECT_FALSE(file.window.editor->Modified);
        file.TypeAtEnd(c.line, QStringLiteral("Z"));
        file.Save();
        EXPECT_EQ(file.File(), c.saved);
        // The file reads as the window shows the text.
        if (c.encoding == os2::TextEncoding::Iso2022Jp) {
            EXPECT_EQ(os2::DecodeTextAs(c.saved, c.encoding), file.window.Text().join(u'\n'));
        }
    }
}
