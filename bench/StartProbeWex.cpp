// The desktop as it starts, until its window is first painted.
#include "bench/FirstPaint.h"

#include "desktop/DesktopWindow.h"
#include "dialogs-library/LibraryLoading.h"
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
    wex::TMainForm mainForm(wex::TDesktopImportsAtFirstUse::Later(&wex::BindDesktopImports),
                            qor::HomeFolder() + QStringLiteral("\\"));
    mainForm.show();
    qordlgs::BindAfterFirstFrame(&mainForm, [&mainForm] { return mainForm.BindImports(nullptr); }, argv[0]);
    return app.exec();
}
