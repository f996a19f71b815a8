// The panel as it starts, until its bar is first painted.
#include "bench/FirstPaint.h"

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
    tolvane::TQordlgsImports imports;
    if (!tolvane::BindQordlgsImports(&imports, nullptr))
        return 1;
    tolvane::TMainForm mainForm(imports, qor::HomeFolder() + QStringLiteral("\\"));
    app.setQuitOnLastWindowClosed(false);
    mainForm.show();
    return app.exec();
}
