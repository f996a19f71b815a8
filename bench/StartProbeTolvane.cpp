// The panel as it starts, until its bar is first painted.
#include "bench/FirstPaint.h"

#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"
#include "platform/pm/AfterFirstPaint.h"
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
    (new pm::TAfterFirstPaint(&mainForm, [&mainForm] { mainForm.BindImports(nullptr); }))->Start(1000);
    return app.exec();
}
