// The text editor: one frame window with any number of editor windows; the command-line
// parameters name a file to open.
#include "editor/frame/EditorFrame.h"

#include "settings/TranslateMessageBox.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qor::InstallTranslateMessageBox();
    QStringList parameters = QCoreApplication::arguments();
    parameters.removeFirst();
    editor::TForm1 frame(QString(), parameters);
    frame.show();
    return app.exec();
}
