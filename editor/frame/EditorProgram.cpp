#include "editor/frame/EditorProgram.h"

#include "editor/frame/EditorFrame.h"

#include "platform/pm/AfterFirstPaint.h"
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
    // What an earlier run left, once the frame is on the screen. Watching the frame after its
    // own wait for the new text of a start without a file, this one sees the paint first (the
    // last watch to come is asked first) and runs first: the new text waits for the answers.
    (new pm::TAfterFirstPaint(&frame, [&frame] { frame.OfferRecoveredDocuments(); }))->Start();
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}

} // namespace editor
