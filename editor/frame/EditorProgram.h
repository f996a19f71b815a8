#pragma once
// The editor program once its application object exists: the frame, shown, and the message
// loop until the frame closes. The program's main runs it, and so does the start benchmark.

#include <QStringList>

class QApplication;

namespace editor {

// The parameters are the command line's, without the program's name.
int RunEditorProgram(QApplication& app, const QStringList& parameters);

} // namespace editor
