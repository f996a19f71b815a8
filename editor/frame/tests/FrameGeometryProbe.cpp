// Runs under a real X server with a window manager: starts the editor's frame with the
// program folder of its first argument (an OS/2 path; drives from QOR_DRIVES), waits until
// the window manager has framed it and handled what followed, prints "start LEFT TOP WIDTH
// HEIGHT" of its outer frame, and closes it, which writes vx3.cfg. With "place L T W H" after
// the folder the outer frame is first put there, as a user would drag and size it, and
// printed as "placed ..." once the window manager has done it.
#include "editor/frame/EditorFrame.h"
#include "platform/testing/ProbeChecks.h"

#include <QApplication>

#include <cstdio>

namespace {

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
    // Framed: the outer frame is larger than the window itself; and the window manager has
    // done what the map asked of it and what followed, and the frame has heard of it.
    qor::testing::waitFor([&frame] { return frame.isVisible() && frame.frameGeometry() != frame.geometry(); }, 5000);
    qor::testing::settleWindowManager();
    Print("start", frame.frameGeometry());
    if (args.size() >= 7 && args.at(2) == QLatin1String("place")) {
        const QRect outer(args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt(), args.at(6).toInt());
        const QMargins frameMargins(frame.geometry().left() - frame.frameGeometry().left(),
                                    frame.geometry().top() - frame.frameGeometry().top(),
                                    frame.frameGeometry().right() - frame.geometry().right(),
                                    frame.frameGeometry().bottom() - frame.geometry().bottom());
        frame.move(outer.topLeft());
        frame.resize(outer.size().shrunkBy(frameMargins));
        qor::testing::settleWindowManager();
        Print("placed", frame.frameGeometry());
    }
    frame.close();
    return 0;
}
