/*
 * Tests the About box's text and its file. AboutFileLines builds ten lines from TSystemFacts, and
 * QuerySystemFacts fills them from the environment and the machine. TAboutFile writes the lines to
 * ~ABOUT in the program folder. When that fails, it writes them to the private temporary folder
 * instead, and that copy goes when the object is destroyed.
 */
#include "desktop/AboutFile.h"

#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wex;
using qor::testing::ScopedEnv;
using qor::testing::TempDrive;

namespace {

constexpr uint64_t MiB = 1024 * 1024;

// Only the minor version and memory vary; major 20, boot drive 3 and a 1024x768 screen are fixed
// for every case.
TSystemFacts facts(uint64_t minor, uint64_t memory)
{
    TSystemFacts f;
    f.VersionMajor = 20;
    f.VersionMinor = minor;
    // Drive 3 shows as "C:" in the system-folder line checked below.
    f.BootDrive = 3;
    f.TotalMemory = memory;
    f.ScreenWidth = 1024;
    f.ScreenHeight = 768;
    return f;
}

} // namespace

TEST(AboutFile, TheSystemLines)
{
    TempDrive drive; // no language files: the built-in texts
    const struct {
        uint64_t minor;
        uint64_t memory;
        const char* version;
        const char* memoryLine;
    } cases[] = {
        {40, 64 * MiB, "OS/2 Warp 4.0 ( 20.40 )", "Физическая память: 64Мб"},
        {45, 64 * MiB, "OS/2 Warp 4.5 ( 20.45 )", "Физическая память: 64Мб"},
        {30, 64 * MiB, "OS/2 Warp 3.0 ( 20.30 )", "Физическая память: 64Мб"},
        // The whole 64-bit total, remainder dropped.
        {45, 16384 * MiB, "OS/2 Warp 4.5 ( 20.45 )", "Физическая память: 16384Мб"},
        {45, 64 * MiB + MiB - 1, "OS/2 Warp 4.5 ( 20.45 )", "Физическая память: 64Мб"},
    };
    // Memory is shown in whole MiB: 64 MiB plus MiB-1 bytes still gives "64".
    for (const auto& c : cases) {
        const QStringList lines = AboutFileLines(facts(c.minor, c.memory));
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines[6], QString::fromUtf8(c.version));
        EXPECT_EQ(lines[7], QStringLiteral("Системная папка: C:\\OS2\\"));
        EXPECT_EQ(lines[8], QString::fromUtf8(c.memoryLine));
        EXPECT_EQ(lines[9], QStringLiteral("Видеорежим: 1024x768"));
    }
    // The separator changes only the short version "4,5"; the number in parentheses keeps its dot.
    TSystemFacts comma = facts(45, 64 * MiB);
    comma.DecimalSeparator = QStringLiteral(",");
    EXPECT_EQ(AboutFileLines(comma)[6], QStringLiteral("OS/2 Warp 4,5 ( 20.45 )"));

    // The first six lines are a fixed header whatever the facts.
    const QStringList head = AboutFileLines(facts(45, 64 * MiB)).mid(0, 6);
    EXPECT_EQ(head, (QStringList{QString(), QStringLiteral(" Корвель Desktop Environment v.0.20"), QString(),
                                 QStringLiteral("Графическая оболочка пользователя для"),
                                 QStringLiteral("операционных систем OS/2 Warp и eCS"), QString()}));
}

TEST(AboutFile, TranslatedTexts)
{
    TempDrive drive;
    // general.cfg selects en_en, whose .nls supplies the memory label and unit.
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=en_en\r\n");
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "qorDescription9=Physical memory:\r\nqorMemoryUnit=Mb\r\n");
    // The line is the label, a blank, the count and the unit.
    EXPECT_EQ(AboutFileLines(facts(45, 64 * MiB))[8], QStringLiteral("Physical memory: 64Mb"));
}

TEST(AboutFile, SystemFactsFromThePlatform)
{
    const struct {
        const char* set;
        uint64_t major, minor;
    } cases[] = {{nullptr, 20, 45}, {"20.40", 20, 40}, {"20.30", 20, 30}};
    for (const auto& c : cases) {
        ScopedEnv version("QOR_SYSTEM_VERSION", c.set ? QByteArray(c.set) : QByteArray());
        ScopedEnv boot("QOR_BOOT_DRIVE", "D");
        const TSystemFacts f = QuerySystemFacts(800, 600);
        EXPECT_EQ(f.VersionMajor, c.major);
        EXPECT_EQ(f.VersionMinor, c.minor);
        // Drive letters count from A as 1, so "D" gives 4.
        EXPECT_EQ(f.BootDrive, 4u);
        // Memory and separator come from the running machine, so they are only checked as present.
        EXPECT_GT(f.TotalMemory, 0u);
        EXPECT_FALSE(f.DecimalSeparator.isEmpty());
        EXPECT_EQ(f.ScreenWidth, 800);
    }
}

// Each showing replaces the file: two runs leave one file with the second run's text.
TEST(AboutFile, WrittenInTheProgramFolder)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor"));
    {
        // Each TAboutFile lives in its own block, so the first is destroyed before the second
        // writes; the file stays behind.
        const TAboutFile first(QStringLiteral("C:\\qor\\"), {QStringLiteral("one")});
        EXPECT_EQ(first.Path(), QStringLiteral("C:\\qor\\~ABOUT"));
    }
    {
        const TAboutFile second(QStringLiteral("C:\\qor\\"), {QString(), QStringLiteral("Видеорежим: 1x2")});
        EXPECT_EQ(second.Path(), QStringLiteral("C:\\qor\\~ABOUT"));
    }
    // The empty first line becomes a bare CR LF, and nothing of "one" is left.
    EXPECT_EQ(drive.read(QStringLiteral("qor/~ABOUT")), QByteArray("\r\nВидеорежим: 1x2\r\n"));
    // Hidden entries are listed too, so no leftover or temporary file may lie beside ~ABOUT.
    EXPECT_EQ(QDir(drive.host(QStringLiteral("qor"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("~ABOUT")});
}

// A program folder that cannot take the file: the text goes to the private temporary folder
// for as long as the box shows it.
TEST(AboutFile, FallsBackToThePrivateTemporaryFolder)
{
    TempDrive drive;
    drive.write(QStringLiteral("qor/~ABOUT"), "stale\r\n");
    // A read-only ~ABOUT makes the write to the program folder fail.
    ASSERT_TRUE(QFile::setPermissions(drive.host(QStringLiteral("qor/~ABOUT")), QFile::ReadOwner | QFile::ReadOther));
    QString hostPath;
    {
        const TAboutFile about(QStringLiteral("C:\\qor\\"), {QStringLiteral("fresh")});
        ASSERT_FALSE(about.Path().isEmpty());
        EXPECT_NE(about.Path(), QStringLiteral("C:\\qor\\~ABOUT"));
        QString folder;
        os2::QueryPrivateTempFolder(&folder);
        EXPECT_TRUE(about.Path().startsWith(folder + u'\\')) << about.Path().toStdString();
        hostPath = os2::ToHostPath(about.Path());
        QFile file(hostPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("fresh\r\n"));
    }
    // Once the object is gone, its temporary copy is removed and the program folder's stale file
    // is untouched.
    EXPECT_FALSE(QFile::exists(hostPath));
    EXPECT_EQ(drive.read(QStringLiteral("qor/~ABOUT")), QByteArray("stale\r\n"));

    // Nowhere to write: no path, so the box shows no stale text.
    ScopedEnv runtime("XDG_RUNTIME_DIR", drive.host(QStringLiteral("qor/~ABOUT")).toUtf8());
    // Both temporary locations point at a regular file, so no private temporary folder can be
    // made.
    ScopedEnv temp("TMPDIR", drive.host(QStringLiteral("qor/~ABOUT")).toUtf8());
    const TAboutFile nowhere(QStringLiteral("C:\\qor\\"), {QStringLiteral("fresh")});
    EXPECT_TRUE(nowhere.Path().isEmpty());
}
