// What a save writes of the lines read from a file: as they were read in the encoding they
// were read in, converted as the window shows them in any other.
#include "editor/core/TextImport.h"
#include "editor/tests/EditorFilesTestSupport.h"
#include "editor/tests/OneLineChanged.h"
#include "platform/testing/TempDrive.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

TEST(LinesAsRead, TheLinesOfADecodedTextAreFoundInItsBytesWhateverPiecesTheyComeIn)
{
    // UTF-16 lines: a tab; a lone half of a character pair; U+0D0A and U+010A (the bytes of
    // CR LF, LF CR and LF in one or the other order) before a CR; 300 characters; a character
    // pair, then a byte left over. Kept: the half alone, the long line, the byte left over.
    const auto utf16 = [](bool big, const std::vector<char16_t>& text) {
        QByteArray bytes;
        for (const char16_t c : text) {
            bytes += char(big ? c >> 8 : c & 0xFF);
            bytes += char(big ? c & 0xFF : c >> 8);
        }
        return bytes;
    };
    const std::vector<char16_t> longLine(300, u'y');
    struct Case {
        os2::TextEncoding encoding;
        QByteArray bytes;
        std::vector<std::pair<qint64, QByteArray>> kept;
    };
    std::vector<Case> cases;
    for (const bool big : {false, true}) {
        cases.push_back({big ? os2::TextEncoding::Utf16BeBom : os2::TextEncoding::Utf16LeBom,
                         utf16(big, {u'a', u'\t', u'b', u'\r', u'\n', 0xD800, u'x', u'\n', 0x0D0A, 0x010A, u'\r'})
                             + utf16(big, longLine) + utf16(big, {u'\n', 0xD83D, 0xDE00, u'z'}) + 'q',
                         {{1, utf16(big, {0xD800, u'x'})},
                          {3, utf16(big, longLine)},
                          {4, utf16(big, {0xD83D, 0xDE00, u'z'}) + 'q'}}});
    }
    // In bytes: a character of two bytes, the long line.
    cases.push_back({os2::TextEncoding::ShiftJis, "a\tb\r\n\x93\xfax\nc\r" + QByteArray(300, 'y') + "\n\rz",
                     {{1, "\x93\xfax"}, {3, QByteArray(300, 'y')}}});
    for (const Case& c : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), c.bytes.size()}) {
            TLinesAsRead asRead(c.encoding, 8);
            DecodedLineBytes lines(c.encoding, 8, &asRead);
            for (qsizetype at = 0; at < c.bytes.size(); at += piece)
                lines.Feed(c.bytes.constData() + at, std::min(piece, c.bytes.size() - at));
            lines.Finish();
            const QString name = os2::EncodingName(c.encoding) + QStringLiteral(" in pieces of %1").arg(piece);
            EXPECT_EQ(lines.Lines(), 5) << name.toStdString();
            std::vector<std::pair<qint64, QByteArray>> found;
            for (qint64 n = 0; n < lines.Lines(); ++n) {
                TPieceAsRead line;
                if (lines.Kept(n, &line))
                    found.emplace_back(n, QByteArray(reinterpret_cast<const char*>(asRead.BytesAt(line.bytes)),
                                                     line.size));
            }
            EXPECT_EQ(found, c.kept) << name.toStdString();
        }
    }
}
