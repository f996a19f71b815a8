// The Help menu: the first help or read-me file in its viewer, else the about box.
#include "file-manager/tests/MainFormTesting.h"

#include "platform/os/TextCodec.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

// What the fake about box was called with.
QStringList aboutCall;
int aboutCalls = 0;

uint16_t FakeAbout(const QorShortString* about, const QorShortString* authors, const QorShortString* thanks,
                   const QorShortString* caption, const QorShortString* program, const QorShortString* licence,
                   uint32_t icon)
{
    ++aboutCalls;
    aboutCall = {qordlgs::FromShort(about),   qordlgs::FromShort(authors), qordlgs::FromShort(thanks),
                 qordlgs::FromShort(caption), qordlgs::FromShort(program), qordlgs::FromShort(licence)};
    EXPECT_TRUE(pm::IsIconHandle(icon));
    return 0;
}

} // namespace

TEST(Help, FirstHelpFileInItsViewer)
{
    const struct {
        QStringList present;
        const char* viewer; // "" for the about box
        const char* file;
    } cases[] = {
        {{"Help/brenvik.inf", "readme_en.txt"}, "view.exe", "C:\\prog\\Help\\brenvik.inf"},
        {{"qor_help_en.inf", "qor_help_ru.inf", "readme_ru.txt"}, "view.exe", "C:\\prog\\qor_help_en.inf"},
        {{"qor_help_ru.inf", "readme_ru.txt"}, "view.exe", "C:\\prog\\qor_help_ru.inf"},
        {{"readme_ru.txt", "readme_en.txt"}, "e.exe", "C:\\prog\\readme_ru.txt"},
        {{"readme_en.txt"}, "e.exe", "C:\\prog\\readme_en.txt"},
        {{"Help/other.inf"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ProgramDrive drive;
        for (const QString& file : c.present)
            drive.write(QStringLiteral("prog/") + file, "help");
        TestWindow w;
        SavedImports keep;
        LibraryImports().QORABOUTDIALOGS = FakeAbout;
        aboutCalls = 0;
        os2::DosSetCurrentDir(QStringLiteral("C:\\qor"));
        StartLog log;
        w->mShowHelp->trigger();
        if (!*c.viewer) {
            EXPECT_EQ(log.count(), 0);
            EXPECT_EQ(aboutCalls, 1);
            continue;
        }
        EXPECT_EQ(aboutCalls, 0);
        ASSERT_EQ(log.count(), 1);
        EXPECT_EQ(log.last().PgmName, QLatin1String(c.viewer));
        EXPECT_EQ(log.last().PgmInputs, u'"' + QLatin1String(c.file) + u'"');
        // The viewer starts where the window's current folder is.
        EXPECT_EQ(log.folders.last().toUpper(), QStringLiteral("C:\\QOR"));
    }
}

// The about box shows "~ABOUT", written whole at each opening, and the files beside it.
TEST(Help, AboutFileRewrittenWhole)
{
    ProgramDrive drive;
    TestWindow w;
    SavedImports keep;
    LibraryImports().QORABOUTDIALOGS = FakeAbout;
    w->mAbout->trigger();
    w->mAbout->trigger();
    const QString text = QString::fromUtf8(drive.read(QStringLiteral("prog/~ABOUT")));
    EXPECT_EQ(text, QStringLiteral("\r\n Корвель Desktop Environment v.0.2\r\n\r\n"
                                   "Графическая оболочка пользователя для\r\nоперационных систем OS/2 Warp и eCS\r\n\r\n"
                                   "Файловый менеджер Бренвик.\r\nПрограмма для управления файлами\r\nи папками.\r\n"));
    EXPECT_EQ(aboutCall, (QStringList{"C:\\prog\\~ABOUT", "C:\\prog\\AUTHORS", "C:\\prog\\THANKS",
                                      "Информация о продукте", "Бренвик", "C:\\prog\\COPYING"}));

    // The suite's name as the language file gives it, with the same version.
    drive.write(QStringLiteral("qor/Languages/en_en.nls"), "qorName=X\r\nqorBrenvik=Brenvik\r\n");
    w->mAbout->trigger();
    const QStringList lines = QString::fromUtf8(drive.read(QStringLiteral("prog/~ABOUT"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[1], QStringLiteral("X v.0.2"));
    EXPECT_EQ(aboutCall[4], QStringLiteral("Brenvik"));
}

// The program binds the library at the first call through its table: the about box, too,
// is the library's then.
TEST(Help, AboutBoxBindsTheLibraryAtFirstCall)
{
    ProgramDrive drive;
    TestWindow w;
    SavedImports keep;
    LibraryImports() = TLibraryImports{};
    BindLibraryImportsAtFirstCall();
    QString caption;
    qor::testing::WhileModal([&] { w->mAbout->trigger(); },
                             [&](QWidget* modal) {
                                 caption = modal->windowTitle();
                                 modal->close();
                             });
    EXPECT_EQ(caption, QStringLiteral("Информация о продукте"));
    EXPECT_NE(LibraryImports().QORABOUTDIALOGS, nullptr);
    // Bound whatever came above, so that no later case binds at its first call.
    BindLibraryImports();
}

// The read-me files the help command falls back on ship as text of CR LF lines.
TEST(Help, ShippedReadMeFiles)
{
    for (const char* name : {"readme_en.txt", "readme_ru.txt"}) {
        QFile file(qor::testing::sourceDir() + QStringLiteral("/home/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.endsWith("\r\n")) << name;
        EXPECT_EQ(text.count('\n'), text.count("\r\n")) << name;
        EXPECT_TRUE(os2::IsValidUtf8(text)) << name;
    }
}
