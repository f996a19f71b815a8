// Every main window and dialog of the suite on a large screen (2560 x 1600) scaled as users
// of such screens scale it: each paints (its picture on the screen is not one colour) and
// fits the screen. The scale factor is the application's from its start, so each scale runs
// in a child process of the test with a new application.
#include "tests/forms/SuiteForms.h"

#include "desktop/DesktopWindow.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "editor/frame/EditorFrame.h"
#include "file-manager/MainForm.h"
#include "panel/PanelWindow.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/ShownPicture.h"
#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/mereth/FullWindow.h"

#include <QAction>
#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using namespace qor::testing;

namespace {

// The faults of one window, told on the error output; true when it has none.
bool Painted(const QString& name, const QWidget* window)
{
    const QString fault = ShownPictureFault(window);
    if (!fault.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(fault));
    return fault.isEmpty();
}

// A dialog the editor runs modally from one of its commands, painted while it is up.
bool PaintedWhileModal(const QString& name, const std::function<void()>& open)
{
    bool painted = false;
    WhileModal(open, [&](QWidget* modal) {
        painted = Painted(name, modal);
        modal->close();
    });
    return painted;
}

// The programs' windows and the dialogs the editor opens, the font dialog first; 0 when each
// painted and fits the screen.
int PaintEverything()
{
    int faults = 0;
    SuitePrograms programs(QStringLiteral("en_en"));
    // An object on the desktop: a desktop of its colour alone would be one colour throughout.
    programs.Drive().write(QStringLiteral("qor/QORConf/desktop.progs"),
                           wex::testing::DesktopProgsHeader + "\r\nAPP\r\nCaption\r\nnone.ico\r\n40\r\n40\r\nx.exe\r\n\r\n\r\n0");
    editor::TForm1 editor(QStringLiteral("C:\\qor\\"), QStringList{});
    editor.show();
    faults += Painted(QStringLiteral("editor"), &editor) ? 0 : 1;
    editor.mNew->trigger();
    const std::pair<const char*, QAction*> commands[] = {
        {"font dialog", editor.mFont},     {"colour dialog", editor.mBgColor}, {"about box", editor.mAbout},
        {"open dialog", editor.mOpen},     {"save-as dialog", editor.mSaveas},
    };
    for (const auto& [name, command] : commands)
        faults += PaintedWhileModal(QLatin1String(name), [action = command] { action->trigger(); }) ? 0 : 1;
    editor.hide();

    const std::pair<const char*, std::function<QWidget*()>> mainWindows[] = {
        {"file manager", [&] { return static_cast<QWidget*>(&programs.FileManager()); }},
        {"panel", [&] { return static_cast<QWidget*>(&programs.Panel()); }},
        {"desktop", [&] { return static_cast<QWidget*>(&programs.Desktop()); }},
        {"dictionary", [&] { return static_cast<QWidget*>(&programs.Dictionary()); }},
        {"address book", [&] { return static_cast<QWidget*>(&programs.AddressBook()); }},
    };
    for (const auto& [name, window] : mainWindows)
        faults += Painted(QLatin1String(name), window()) ? 0 : 1;
    for (const SuiteForm& row : SuiteForms()) {
        QWidget* form = row.show(programs);
        faults += Painted(QLatin1String(row.name), form) ? 0 : 1;
        form->hide();
    }
    return faults == 0 ? 0 : 1;
}

class SuiteFormsAtScale : public ::testing::TestWithParam<const char*> {};

TEST_P(SuiteFormsAtScale, EveryWindowPaintsAndFitsALargeScreen)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScaledScreen screen(QSize(2560, 1600), GetParam());
    EXPECT_EXIT(std::_Exit(PaintEverything()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Scales, SuiteFormsAtScale, ::testing::Values("1.5", "2"),
                         [](const auto& info) { return std::string(info.param[0] == '2' ? "Two" : "OneAndAHalf"); });

} // namespace
