// What a save writes of the lines read from a file: as they were read in the encoding they
// were read in, converted as the window shows them in any other.
#include "editor/tests/EditorFilesTestSupport.h"
#include "editor/tests/OneLineChanged.h"
#include "platform/testing/TempDrive.h"

#include <QDirIterator>
#include <gtest/gtest.h>

using namespace editor;
using editor::testing::AskingModel;
using editor::testing::ChangeOneLine;
using editor::testing::TOneLineChanged;
using qor::testing::TempDrive;

TEST(LinesAsRead, SavedInAnotherEncodingEveryLineIsConvertedAsShown)
{
    TempDrive drive;
    // A text in IBM866 (chosen: the start is too short to tell), a tab and trailing blanks in it.
    drive.write(QStringLiteral("R.TXT"), "\xa8\xa3\xe0\xa0\n\tx  \n");
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\R.TXT")));
    ASSERT_TRUE(m.ReopenWithEncoding(os2::TextEncoding::Ibm866));
    ASSERT_EQ(m.Encoding, os2::TextEncoding::Ibm866);
    ASSERT_EQ(m.GetLineText(1), QStringLiteral("\u0438\u0433\u0440\u0430"));
    // A character IBM866 lacks: saved in UTF-8 when the user agrees, every line as shown.
    m.ReplaceLine(1, m.GetLineText(1) + QStringLiteral("\u20AC"));
    m.answers = {anYes};
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(drive.read(QStringLiteral("R.TXT")),
              "\xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0\xe2\x82\xac\n        x  \n");

    // From now on the file is UTF-8, and its lines are what was written.
    m.ReplaceLine(1, QStringLiteral("one"));
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(drive.read(QStringLiteral("R.TXT")), "one\n        x  \n");
}

TEST(LinesAsRead, ReadIntoATextThatWasThereTheFileIsAChange)
{
    TempDrive drive;
    drive.write(QStringLiteral("T.TXT"), "\tx\n");
    AskingModel m;
    m.SetLineText(m.FirstLine(), QStringLiteral("before"));
    m.GotoPos({1, 7});
    m.Modified = false;
    ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\T.TXT")));
    EXPECT_TRUE(m.Modified);
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(drive.read(QStringLiteral("T.TXT")), "before        x\n");
}

TEST(LinesAsRead, EveryFileOfASampleKeepsTheLinesNotChanged)
{
    // The suite's own sources, build files, scripts and language files (CR LF, code pages).
    const QByteArray source = qgetenv("QOR_SOURCE_DIR");
    if (source.isEmpty())
        GTEST_SKIP() << "QOR_SOURCE_DIR names no source folder";
    TempDrive drive;
    int kept = 0;
    int measured = 0;
    QStringList changed;
    for (const char* folder : {"editor", "home/Languages", "cmake", "settings"}) {
        QDirIterator it(QString::fromLocal8Bit(source) + u'/' + QLatin1String(folder), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext() && measured < 150) {
            const QString path = it.next();
            const TOneLineChanged result = ChangeOneLine(path, drive.root());
            if (result == TOneLineChanged::Skipped)
                continue;
            ++measured;
            if (result == TOneLineChanged::Kept)
                ++kept;
            else
                changed << path;
        }
    }
    EXPECT_GT(measured, 60);
    EXPECT_EQ(kept, measured) << changed.join(u'\n').toStdString();
}
