// The editor program as it starts without a file, until its frame is first painted.
#include "bench/FirstPaint.h"

#include "editor/frame/EditorFrame.h"
#include "settings/TranslateMessageBox.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const FirstPaint paint;
    qor::InstallTranslateMessageBox();
    editor::TForm1 frame(QString(), {});
    frame.show();
    return app.exec();
}
