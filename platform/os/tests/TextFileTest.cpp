#include "platform/os/TextFile.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

QStringList readAll(const QByteArray& data, TextLineReader::Options options)
{
    TextLineReader r(options);
    r.setData(data);
    QStringList lines;
    QString line;
    while (r.readLine(&line))
        lines << line;
    return lines;
}

using LE = TextLineReader::LineEnd;
using LL = TextLineReader::LongLine;

} // namespace

TEST(TextLineReader, LineEndsTable)
{
    struct Case { QByteArray data; LE end; QStringList lines; } cases[] = {
        {"a\r\nb\r\n", LE::CrLfIsOne, {"a", "b"}},
        {"a\rb\nc", LE::CrLfIsOne, {"a", "b", "c"}},
        {"a\r\nb", LE::EachCrAndLf, {"a", "", "b"}},
        {"a\n\nb\n", LE::CrLfIsOne, {"a", "", "b"}},
        {"no final end", LE::CrLfIsOne, {"no final end"}},
        {"", LE::CrLfIsOne, {}},
        {"\n", LE::CrLfIsOne, {""}},
        {"\xd0\x9f\xd1\x80\xd0\xb8\r\n", LE::CrLfIsOne, {QString::fromUtf8("При")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.data, {c.end, LL::Cut, 255}), c.lines) << c.data.toStdString();
}

TEST(TextLineReader, CharacterTwentySixEndsALineOnlyWhenAsked)
{
    TextLineReader::Options withCtrlZ;
    withCtrlZ.ctrlZEndsLine = true;
    const QByteArray data("a\x1A" "b\r\x1A\n" "c\x1A");
    // A CR or LF next to it is a line end of its own; only CR LF counts once.
    EXPECT_EQ(readAll(data, withCtrlZ), (QStringList{"a", "b", "", "", "c"}));
    EXPECT_EQ(readAll(data, {}), (QStringList{"a\x1A" "b", "\x1A", "c\x1A"}));
}

TEST(TextLineReader, WholeFileDecidesBetweenUtf8AndIbm866)
{
    TextLineReader::Options legacy;
    legacy.encoding = TextLineReader::Encoding::Utf8OrIbm866;
    struct Case { QByteArray data; QStringList lines; } cases[] = {
        {"\xEF\xBB\xBF" "cat\r\n\xD0\xBA\xD0\xBE\xD1\x82\r\n", {"cat", QString::fromUtf8("кот")}},
        {"cat\r\n\x8A\xAE\xE2\r\n", {"cat", QString::fromUtf8("Кот")}},
        // One byte that is no UTF-8 makes the whole file IBM866, the lines before it too.
        {"\xD0\xBA\r\n\xFF", {QString::fromUtf8("╨║"), QString::fromUtf8("\u00A0")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.data, legacy), c.lines) << c.data.toStdString();
}

TEST(TextLineReader, LongLinesCutOrContinue)
{
    const QByteArray longLine = QByteArray(300, 'x') + "\r\nnext\r\n";
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Cut, 255}),
              (QStringList{QString(255, u'x'), "next"}));
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Continue, 255}),
              (QStringList{QString(255, u'x'), QString(45, u'x'), "next"}));
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Keep, 255}), (QStringList{QString(300, u'x'), "next"}));

    // 255 characters, not bytes: 300 two-byte letters keep 255 letters.
    QByteArray cyrillic;
    for (int i = 0; i < 300; ++i)
        cyrillic += "\xd0\xaf";
    const QStringList lines = readAll(cyrillic, {LE::CrLfIsOne, LL::Cut, 255});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QString(255, QChar(0x42F)));
}

TEST(TextLineReader, LimitNeverSplitsACharacter)
{
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    const QString text = QString(254, u'a') + emoji + emoji;
    EXPECT_EQ(LimitChars(text, 255), QString(254, u'a') + emoji);
    EXPECT_EQ(LimitChars(QStringLiteral("short"), 255), QStringLiteral("short"));
}

TEST(TextFiles, WriteLinesWithCrLf)
{
    TempDrive drive;
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\out.txt"), {"a", "", QString::fromUtf8("ж")}), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("out.txt")), QByteArray("a\r\n\r\n\xd0\xb6\r\n"));
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\empty.txt"), {}), NO_ERROR);
    EXPECT_TRUE(drive.exists(QStringLiteral("empty.txt")));
    EXPECT_EQ(drive.read(QStringLiteral("empty.txt")), QByteArray());
    EXPECT_EQ(WriteTextLines(QStringLiteral("C:\\missing\\out.txt"), {"a"}), ERROR_FILE_NOT_FOUND);
}

TEST(TextFiles, AtomicReplaceKeepsModeAndFollowsLinks)
{
    TempDrive drive;
    drive.write(QStringLiteral("target"), "old");
    QFile::setPermissions(drive.host(QStringLiteral("target")), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(symlink("target", QFile::encodeName(drive.host(QStringLiteral("link"))).constData()), 0);

    ASSERT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("link")), "new"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("target")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("link"))).isSymLink());
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(drive.host(QStringLiteral("target"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("secret")), "pw", 0640), NO_ERROR);
    ASSERT_EQ(stat(QFile::encodeName(drive.host(QStringLiteral("secret"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextFiles, FailedReplaceKeepsTheOldFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("ro/settings.cfg"), "keep=1\r\n");
    QFile::setPermissions(drive.host(QStringLiteral("ro")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        AsUnprivilegedUser user;
        EXPECT_NE(WriteTextLines(QStringLiteral("C:\\ro\\settings.cfg"), {"lost=1"}), NO_ERROR);
    }
    EXPECT_EQ(drive.read(QStringLiteral("ro/settings.cfg")), QByteArray("keep=1\r\n"));
    EXPECT_EQ(QDir(drive.host(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
