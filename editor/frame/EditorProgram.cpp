#include "editor/frame/EditorProgram.h"

#include "editor/frame/EditorFrame.h"

#include "platform/pm/ExtensionArrows.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

namespace editor {

int RunEditorProgram(QApplication& app, const QStringList& parameters)
{
    qor::InstallTranslateMessageBox();
    pm::UseArrowStyle();
    TForm1 frame(QString(), parameters);
    frame.show();
    return app.exec();
}

} // namespace editor
