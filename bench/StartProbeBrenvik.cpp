// The file manager as it starts without arguments, until its window is first painted.
#include "bench/FirstPaint.h"

#include "dialogs-library/LibraryLoading.h"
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
    // As the program: the dialogs library is loaded after the first frame.
    brenvik::BindLibraryImportsAtFirstCall();
    brenvik::TMainForm mainForm(qor::HomeFolder() + QStringLiteral("\\"), {});
    mainForm.show();
    qordlgs::BindAfterFirstFrame(
        &mainForm, [] { return brenvik::LibraryImportsBound() || brenvik::BindLibraryImports(); }, argv[0]);
    return app.exec();
}
