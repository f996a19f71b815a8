// Breaking the long lines of a text opened with the 80-character option: while the file is
// read, or in a pass over a loaded text, with the same result, as one compact undo step.
#include "editor/tests/EditorFilesTestSupport.h"
#include "platform/testing/TempDrive.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::AskingModel;
using qor::testing::TempDrive;

namespace {

QByteArray Chars(int n, char c)
{
    return QByteArray(n, c);
}

} // namespace

TEST(LongLines, BrokenWhileReadingAsByAPassAndTakenBackInOneStep)
{
    TempDrive drive;
    const QByteArray words = QByteArray("word ").repeated(60); // 300 characters: 255 and 45 on reading
    const QList<QByteArray> lines = {
        "short",
        Chars(74, 'a') + ' ' + Chars(15, 'b'),             // cut behind the blank at 75
        Chars(100, 'c'),                                  // no break character: stays whole
        Chars(72, 'd') + ';' + Chars(90, 'e') + ";fff",    // the lower part is cut again
        Chars(78, 'f') + "     ",                         // 83 with its blanks: an empty lower part
        words,
        Chars(76, 'g') + " tail",                         // the last line, without a line end
    };
    drive.write("T/LONG.TXT", lines.join('\n'));
    const QString name = QStringLiteral("C:\\T\\LONG.TXT");

    AskingModel asRead;
    ASSERT_TRUE(asRead.LoadFromFile(name));
    AskingModel reading;
    ASSERT_TRUE(reading.LoadBreakingLongLines(name));
    AskingModel pass;
    ASSERT_TRUE(pass.LoadFromFile(name));
    ASSERT_TRUE(pass.BreakLongLines());

    const QStringList broken = {
        "short", QString(Chars(74, 'a')), QString(Chars(15, 'b')), QString(Chars(100, 'c')),
        QString(Chars(72, 'd') + ';'), QString(Chars(90, 'e') + ';'), "fff", QString(Chars(78, 'f')), "",
        // 255 characters of words: cut behind the blank at 75, and so on.
        QString(words.left(74)), QString(words.mid(75, 74)), QString(words.mid(150, 74)), QString(words.mid(225, 29)),
        QString(words.mid(255)), QString(Chars(76, 'g')), "tail"};
    EXPECT_EQ(reading.Text(), broken);
    EXPECT_EQ(pass.Text(), broken);
    for (AskingModel* m : {&reading, &pass}) {
        EXPECT_TRUE(m->Modified);
        EXPECT_EQ(m->LoadChanges, lcLongLinesSplit | lcLinesBroken);
        // One record that keeps where the lines were cut, not the lines.
        ASSERT_EQ(m->UndoList.Count(), 1);
        const TUndoRecord* record = m->UndoList.Newest();
        EXPECT_EQ(record->SavedCount(), 0);
        EXPECT_EQ(record->Breaks.Lines, (std::vector<int32_t>{2, 4, 5, 6, 8}));

        m->Undo();
        EXPECT_EQ(m->Text(), asRead.Text());
        EXPECT_EQ(m->GetLineText(5), QString(Chars(78, 'f') + "     ")); // its blanks are back
        EXPECT_EQ(m->Modified, asRead.Modified);
        EXPECT_EQ(m->LoadChanges, lcLongLinesSplit);
        m->Redo();
        EXPECT_EQ(m->Text(), broken);
        EXPECT_EQ(m->LoadChanges, lcLongLinesSplit | lcLinesBroken);
    }
    // Nothing to break: no record, and the text counts as it was read.
    AskingModel plain;
    drive.write("T/SHORT.TXT", "one\ntwo");
    ASSERT_TRUE(plain.LoadBreakingLongLines(QStringLiteral("C:\\T\\SHORT.TXT")));
    EXPECT_TRUE(plain.UndoList.IsEmpty());
    EXPECT_FALSE(plain.Modified);
}
