// Runs under a real X server: the editor as its program starts it, without a file. Its new
// text comes once the frame's first frame is on the server (the empty document area shows
// there), and neither the frame nor the text reads a picture through Qt's picture plugins
// (ProbeChecks.h).
#include "editor/EditorWindow.h"
#include "editor/frame/EditorFrame.h"
#include "editor/frame/EditorProgram.h"

#include "platform/pm/SysColors.h"
#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTimer>

using namespace qor::testing;

namespace {

// The moment the first text window comes into being (its first event), and what the server
// showed of the frame's document area then.
class TFirstText : public QObject {
public:
    TFirstText() { qApp->installEventFilter(this); }

    bool seen = false;
    qint64 documentArea = -2;

protected:
    bool eventFilter(QObject* watched, QEvent*) override
    {
        if (!seen && qobject_cast<editor::TEditor2*>(watched)) {
            seen = true;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* frame = qobject_cast<editor::TForm1*>(w)) {
                    const QWidget* area = frame->MdiArea->viewport();
                    documentArea = PixelOnServer(area, area->rect().center());
                }
            }
        }
        return false;
    }
};

bool PicturePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    const TFirstText text;
    QTimer::singleShot(0, [&] {
        const bool came = waitFor([&] { return text.seen; });
        const qint64 area = pm::ColorToRGB(pm::clAppWorkSpace) & 0xFFFFFF;
        check("new text after the first frame", came && text.documentArea == area,
              QStringLiteral("text %1, the server showed %2 where the document area is %3")
                  .arg(came)
                  .arg(text.documentArea, 6, 16, QLatin1Char('0'))
                  .arg(area, 6, 16, QLatin1Char('0')));
        // The text window shown, and the frame drawn whole with the text's title-bar buttons.
        editor::TForm1* frame = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            frame = frame ? frame : qobject_cast<editor::TForm1*>(w);
        const bool shown = frame && waitFor([&] { return frame->ActiveEditor() && frame->ActiveEditor()->isVisible(); });
        if (shown)
            (void)frame->grab();
        check("no picture plugin", shown && !PicturePluginLoaded(), QStringLiteral("text shown %1").arg(shown));
        QApplication::exit();
    });
    editor::RunEditorProgram(app, {});
    return probeResult();
}
