// The desktop as it starts, until its window is first painted.
#include "bench/FirstPaint.h"

#include "desktop/DesktopWindow.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "settings/TranslateMessageBox.h"

int main(int argc, char** argv)
{
    wex::TDesktopImports imports;
    if (!wex::BindDesktopImports(&imports, nullptr))
        return 1;
    QApplication app(argc, argv);
    pm::UseSystemFont();
    const FirstPaint paint;
    qor::InstallTranslateMessageBox();
    wex::TMainForm mainForm(imports, qor::HomeFolder() + QStringLiteral("\\"));
    mainForm.show();
    return app.exec();
}
