#include "editor/frame/EditorProgram.h"

#include "editor/frame/EditorFrame.h"
#include "editor/frame/EditorFrameRules.h"

#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/SessionEnd.h"
#include "settings/DocumentRecovery.h"
#include "settings/FailedSaves.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QTimer>

#include <thread>

namespace editor {

namespace {

// The document windows' title-bar pictures are the toolkit's picture files, and the first one
// read loads every picture format plugin (a plugin may claim any format before the built-in
// readers). They are loaded on a thread of their own: at once when the command line names a
// file, else once the frame has been painted first, so that the first editor window opened
// does not wait for them.
class TPicturePlugins : public QObject {
public:
    ~TPicturePlugins() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start()
    {
        if (!m_thread.joinable())
            m_thread = std::thread([] { (void)QImageReader::supportedImageFormats(); });
    }

    void StartAfterFirstPaint() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            // The turn after the one that ends the paint: the window is complete by then.
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { Start(); }); });
        }
        return false;
    }

private:
    std::thread m_thread;
};

} // namespace

int RunEditorProgram(QApplication& app, const QStringList& parameters)
{
    qor::InstallTranslateMessageBox();
    pm::UseArrowStyle();
    TPicturePlugins plugins;
    if (CommandLineFileName(parameters).isEmpty())
        plugins.StartAfterFirstPaint();
    else
        plugins.Start();
    TForm1 frame(QString(), parameters);
    frame.UseRecoveryCopies(qor::RecoveryFolder());
    // Logout and power-off close the frame; the session's end learns of a Cancel, and what
    // nobody could be asked about stays in the recovery copies.
    pm::CloseOnSessionEnd closeOnSessionEnd(&frame);
    frame.show();
    // What an earlier run left, once the frame is there.
    QTimer::singleShot(0, &frame, [&frame] { frame.OfferRecoveredDocuments(); });
    // A save that failed as the program ended was logged; the status tells it too.
    return qor::ExitStatusAfterSaves(app.exec());
}

} // namespace editor
