// One Brenvik window under a real X server, for drags between two programs driven from
// outside (the test moves the pointer):
//   qor_brenvik_drag_probe FOLDER X Y [ITEM]
// lists FOLDER in a window placed at (X, Y) and prints, one line each: "FREE x y" (on the
// screen, a spot of the list where no item is) and "READY x y" (the centre of ITEM, or
// that free spot); for each drop it takes, "JOB op destination path..." when it hands a
// copy or move on (op, destination and the case), then "DROP done"; and at the end of each
// drag it started "END released" or "END kept" (whether the drag item block is gone); and the
// lines of platform/testing/DragReports.h, by which the test moves the pointer on. Ends after
// the tests' wait limit with "TIMEOUT".
#include "file-manager/MainForm.h"

#include "controls/ListBox.h"
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/pm/Geometry.h"
#include "platform/testing/ProbeChecks.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qor::testing::DragReportingApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: qor_brenvik_drag_probe FOLDER X Y [ITEM]\n");
        return 2;
    }
    brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {args[1]});
    brenvik::TListView* list = form.vFiles;
    form.RunDropJob = [&](const QString& op, const QString&, const QString& destination) {
        QStringList line{QStringLiteral("JOB"), op, destination};
        for (int i = 0; i < form.l_case->Count(); ++i)
            line << form.l_case->ItemText(i);
        say(line.join(u' '));
    };
    const auto dropped = list->OnDragDrop;
    list->OnDragDrop = [&, dropped](QObject* sender, QObject* source, int32_t x, int32_t y) {
        dropped(sender, source, x, y);
        say(QStringLiteral("DROP done"));
    };
    const auto starting = list->OnStartDrag;
    list->OnStartDrag = [starting](QObject* sender, pm::TDragData& data) {
        starting(sender, data);
        if (!data.IsEmpty())
            qor::testing::reportDragBegun();
    };
    const auto ended = list->OnEndDrag;
    list->OnEndDrag = [&, ended](QObject* sender, QObject* target, int32_t x, int32_t y) {
        ended(sender, target, x, y);
        void* base = nullptr;
        const bool gone = os2::DosGetNamedSharedMem(&base, os2::SharedMemPrefix() + os2::DragItemsBlockName(),
                                                    os2::PAG_READ) != os2::NO_ERROR;
        if (!gone)
            os2::DosFreeMem(base);
        say(gone ? QStringLiteral("END released") : QStringLiteral("END kept"));
    };

    form.show();
    form.setGeometry(args[2].toInt(), args[3].toInt(), 480, 560);
    qor::testing::waitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); });
    // The window manager has placed and framed the window, and the window knows where it is.
    qor::testing::settleWindowManager();

    const QPoint free =
        list->viewport()->mapToGlobal(QPoint(list->viewport()->width() - 20, list->viewport()->height() - 20));
    say(QStringLiteral("FREE %1 %2").arg(free.x()).arg(free.y()));
    QPoint at = free;
    if (args.size() == 5) {
        int32_t index = -1;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (list->GetItem(i)->Text == args[4])
                index = i;
        if (index < 0) {
            say(QStringLiteral("NO ITEM ") + args[4]);
            return 1;
        }
        const pm::TRect r = list->GetItem(index)->GetRecordRect();
        at = list->mapToGlobal(pm::QtPoint(list, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2}));
    }
    say(QStringLiteral("READY %1 %2").arg(at.x()).arg(at.y()));
    QTimer::singleShot(qor::testing::kWaitLimitMs, &app, [] {
        say(QStringLiteral("TIMEOUT"));
        QCoreApplication::exit(1);
    });
    return app.exec();
}
