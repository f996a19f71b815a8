// The copier's progress window for the tests under a window manager.
//
//   sorvak_window_probe              the window on its own, until it is ended
//   sorvak_window_probe copy         a copy of C:\large.bin into C:\Dest\ whose every part
//                                    waits for the window's next look, as on a slow disk; it prints "STOP dx dy"
//                                    (the Stop button's centre in the window) once the window
//                                    shows, "BAR n" for each new value the bar shows, and at
//                                    the end "DONE" with whether the job was stopped and the
//                                    report's lines; it ends as the copier does, on a close, a
//                                    Stop or SIGTERM
//   sorvak_window_probe shot FILE X Y W H
//                                    a picture of that part of the screen into FILE (PNG); it
//                                    prints "COLOURS n", the number of colours in it
#include "file-manager/sorvak/CopierWindow.h"

#include "platform/pm/SessionEnd.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

int Shot(const QStringList& args)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage shot = screen ? screen->grabWindow(0, args.value(3).toInt(), args.value(4).toInt(), args.value(5).toInt(),
                                                    args.value(6).toInt())
                                     .toImage()
                               : QImage();
    if (shot.isNull() || !shot.save(args.value(2), "PNG"))
        return 1;
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    }
    std::printf("COLOURS %d\n", int(colours.size()));
    return 0;
}

int SlowCopy(QApplication& app)
{
    brenvik::TJobList list;
    if (!brenvik::ParseJobList("1\r\nC:\\Dest\\\r\nf C:\\large.bin\r\n", &list))
        return 2;
    sorvak::TCopier copier(sorvak::TOperation::Copy, false, list);
    // A disk as slow as the window: each part of the file waits until the window has looked at
    // the job once more since, or until the job is asked to stop.
    copier.PartBytes = 4 << 10;
    std::mutex pace;
    std::condition_variable looked;
    int looks = 0;
    copier.OnPart = [&](int64_t) {
        std::unique_lock<std::mutex> lock(pace);
        const int before = looks;
        looked.wait(lock, [&] { return looks > before || copier.StopRequested(); });
    };
    sorvak::TCopierWindow window(QStringLiteral("Copying probe"), &copier);
    pm::CloseOnSessionEnd closeOnSessionEnd(&window);
    int shown = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        {
            const std::lock_guard<std::mutex> lock(pace);
            ++looks;
        }
        looked.notify_all();
        if (!window.isVisible() || window.Progress->value() == shown)
            return;
        if (shown < 0) {
            const QPoint stop = window.StopButton->mapTo(&window, window.StopButton->rect().center());
            std::printf("STOP %d %d\n", stop.x(), stop.y());
        }
        shown = window.Progress->value();
        std::printf("BAR %d\n", shown);
        std::fflush(stdout);
    });
    QObject::connect(&window, &sorvak::TCopierWindow::Done, [&] {
        const QStringList lines = sorvak::ReportLines(copier, window.Stopped());
        std::printf("DONE %s %s\n", window.Stopped() ? "stopped" : "whole", qPrintable(lines.join(u'|')));
        std::fflush(stdout);
        app.quit();
    });
    watch.start(50);
    window.Start(0);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"shot")
        return Shot(args);
    if (args.value(1) == u"copy")
        return SlowCopy(app);
    sorvak::TCopier copier(sorvak::TOperation::Delete, false, brenvik::TJobList());
    sorvak::TCopierWindow window(QStringLiteral("Copier probe"), &copier);
    window.show();
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
