// Runs under a real X server: work left until a window's first frame (TAfterFirstPaint) runs
// once that frame is in the window on the server, also when a picture of the window was
// painted before the window was shown (ProbeChecks.h).
#include "platform/pm/AfterFirstPaint.h"
#include "platform/testing/ProbeChecks.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

using namespace qor::testing;

namespace {

constexpr QRgb Colour = 0xC02040;

class TSolidWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(Colour)); }
};

// What the server held in the middle of the window as the work ran.
void checkWorkAfterFrame(const char* name, bool pictureFirst)
{
    TSolidWindow window;
    window.resize(120, 80);
    bool ran = false;
    qint64 seen = -2;
    (new pm::TAfterFirstPaint(&window, [&] {
        ran = true;
        seen = PixelOnServer(&window, QPoint(60, 40));
    }))->Start();
    // A picture of the window painted before it is on the screen, as a drag's picture is.
    if (pictureFirst)
        (void)window.grab();
    window.show();
    const bool done = waitFor([&] { return ran; });
    check(name, done && seen == qint64(Colour),
          QStringLiteral("ran %1, the server held %2").arg(done).arg(seen, 6, 16, QLatin1Char('0')));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    checkWorkAfterFrame("work after the first frame", false);
    checkWorkAfterFrame("a picture painted first is no frame", true);
    return probeResult();
}
