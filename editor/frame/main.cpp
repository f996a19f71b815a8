// The text editor: one frame window with any number of editor windows; the command-line
// parameters name a file to open.
#include "editor/frame/EditorProgram.h"
#include "platform/os/HostNames.h"
#include "platform/pm/PmFonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    // A file named by its bytes is opened by them, whatever they are.
    const QStringList parameters = os2::HostArguments(argc, argv).mid(1);
    return editor::RunEditorProgram(app, parameters);
}
