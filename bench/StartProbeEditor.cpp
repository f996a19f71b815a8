// The editor program as it starts without a file, until its frame is first painted.
#include "bench/FirstPaint.h"

#include "editor/frame/EditorProgram.h"
#include "platform/pm/PmFonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    const FirstPaint paint;
    return editor::RunEditorProgram(app, {});
}
