// The text editor: one frame window with any number of editor windows; the command-line
// parameters name a file to open.
#include "editor/frame/EditorProgram.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList parameters = QCoreApplication::arguments();
    parameters.removeFirst();
    return editor::RunEditorProgram(app, parameters);
}
