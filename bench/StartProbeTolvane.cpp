// The panel as it starts, until its bar is first painted.
#include "bench/FirstPaint.h"

#include "dialogs-library/LibraryLoading.h"
#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "settings/TranslateMessageBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    const FirstPaint paint;
    qor::InstallTranslateMessageBox();
    // As the program: the dialogs library is loaded after the first frame.
    tolvane::TMainForm mainForm(tolvane::TQordlgsImportsAtFirstUse::Later(&tolvane::BindQordlgsImports),
                                qor::HomeFolder() + QStringLiteral("\\"));
    app.setQuitOnLastWindowClosed(false);
    mainForm.show();
    qordlgs::BindAfterFirstFrame(&mainForm, [&mainForm] { return mainForm.BindImports(nullptr); }, argv[0]);
    return app.exec();
}
