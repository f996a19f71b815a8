// The desktop as it starts, until its window is first painted.
#include "bench/FirstPaint.h"

#include "desktop/DesktopWindow.h"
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
    wex::TMainForm mainForm(wex::TDesktopImportsAtFirstUse::Later(&wex::BindDesktopImports),
                            qor::HomeFolder() + QStringLiteral("\\"));
    mainForm.show();
    (new pm::TAfterFirstPaint(&mainForm, [&mainForm] { mainForm.BindImports(nullptr); }))->Start(1000);
    return app.exec();
}
