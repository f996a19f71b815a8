// The file manager as it starts without arguments, until its window is first painted.
#include "bench/FirstPaint.h"

#include "file-manager/LibraryImports.h"
#include "file-manager/MainForm.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "settings/TranslateMessageBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    const FirstPaint paint;
    qor::InstallTranslateMessageBox();
    if (!brenvik::BindLibraryImports())
        return 1;
    brenvik::TMainForm mainForm(qor::HomeFolder() + QStringLiteral("\\"), {});
    mainForm.show();
    return app.exec();
}
