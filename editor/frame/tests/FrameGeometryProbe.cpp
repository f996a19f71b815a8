// Runs under a real X server with a window manager: starts the editor's frame with the
// program folder of its first argument (an OS/2 path; drives from QOR_DRIVES), waits until
// the window manager has framed it, prints "start LEFT TOP WIDTH HEIGHT" of its outer frame,
// and closes it, which writes vx3.cfg. With "place L T W H" after the folder the outer frame
// is first put there, as a user would drag and size it, and printed as "placed ...".
#include "editor/frame/EditorFrame.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

void WaitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// Until the frame stops moving for a while.
void Settle(const QWidget& window)
{
    QRect last = window.frameGeometry();
    QDeadlineTimer calm(400);
    QDeadlineTimer limit(5000);
    while (!calm.hasExpired() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        if (window.frameGeometry() != last) {
            last = window.frameGeometry();
            calm.setRemainingTime(400);
        }
    }
}

void Print(const char* what, const QRect& r)
{
    std::printf("%s %d %d %d %d\n", what, r.left(), r.top(), r.width(), r.height());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        return 2;
    editor::TForm1 frame(args.at(1));
    frame.show();
    // Framed: the outer frame is larger than the window itself.
    WaitFor([&frame] { return frame.isVisible() && frame.frameGeometry() != frame.geometry(); }, 5000);
    Settle(frame);
    Print("start", frame.frameGeometry());
    if (args.size() >= 7 && args.at(2) == QLatin1String("place")) {
        const QRect outer(args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt(), args.at(6).toInt());
        const QMargins frameMargins(frame.geometry().left() - frame.frameGeometry().left(),
                                    frame.geometry().top() - frame.frameGeometry().top(),
                                    frame.frameGeometry().right() - frame.geometry().right(),
                                    frame.frameGeometry().bottom() - frame.geometry().bottom());
        frame.move(outer.topLeft());
        frame.resize(outer.size().shrunkBy(frameMargins));
        Settle(frame);
        Print("placed", frame.frameGeometry());
    }
    frame.close();
    return 0;
}
