#include "editor/frame/EditorProgram.h"

#include "editor/frame/EditorFrame.h"

#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/SessionEnd.h"
#include "settings/DocumentRecovery.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>

namespace editor {

int RunEditorProgram(QApplication& app, const QStringList& parameters)
{
    qor::InstallTranslateMessageBox();
    pm::UseArrowStyle();
    TForm1 frame(QString(), parameters);
    frame.UseRecoveryCopies(qor::RecoveryFolder());
    // Logout and power-off close the frame; the session's end learns of a Cancel, and what
    // nobody could be asked about stays in the recovery copies.
    pm::CloseOnSessionEnd closeOnSessionEnd(&frame);
    // A lost display ends the program without a close: the texts stay all the same.
    closeOnSessionEnd.KeepAtAbruptEnd([&frame] { frame.KeepRecoveryCopiesAtEnd(); });
    frame.show();
    // What an earlier run left, once the frame is there.
    QTimer::singleShot(0, &frame, [&frame] { frame.OfferRecoveredDocuments(); });
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}

} // namespace editor
