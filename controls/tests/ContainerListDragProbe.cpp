// One end of a drag between two programs under a real X server, driven from outside (the
// test moves the pointer). Prints what it sees, one line each:
//   qor_container_drag_probe send X Y PATH   a list at (X, Y) whose one entry drags PATH as
//       the file manager does: "READY x y" (the entry's centre on the screen), "SOURCE
//       window process", then at the drag's end "END" and "BLOCK released" or "BLOCK kept".
//   qor_container_drag_probe receive X Y [MS]  a list at (X, Y) that takes file-or-folder
//       drags: "READY x y", "RAW hex" (the drag data as it arrived when the drag entered),
//       then at the drop "DROP hex" (the decoded record, encoded again), "KEYS n" (the keys
//       held at the drop) and "PATH hex" (the path read from the drag item block, UTF-8).
//       With MS it takes that long over each drag move, as a program on a busy machine does.
// Either also prints the lines of platform/testing/DragReports.h, by which the test moves
// the pointer on. The receiver ends after its last line, the sender a second later (a
// program goes on after its drag; the receiver may still ask it for the data). Either ends
// after the tests' wait limit with "TIMEOUT".
#include "controls/qorFileBox.h"

#include "platform/os/Clock.h"
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/testing/ProbeChecks.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace qor;

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Prints the drag data exactly as it arrives when the drag enters (the list decodes it then).
class RawDragTap : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter && !m_seen) {
            m_seen = true;
            say("RAW " + static_cast<QDropEvent*>(event)->mimeData()->data(pm::DragMimeType()).toHex());
        }
        return false;
    }

private:
    bool m_seen = false;
};

void endAfter(int ms)
{
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
}

} // namespace

int main(int argc, char** argv)
{
    qor::testing::DragReportingApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool sending = args.size() == 5 && args[1] == QStringLiteral("send");
    if (!sending && !((args.size() == 4 || args.size() == 5) && args[1] == QStringLiteral("receive"))) {
        std::fprintf(stderr, "usage: qor_container_drag_probe send X Y PATH | receive X Y [MS]\n");
        return 2;
    }
    QWidget form;
    form.setGeometry(args[2].toInt(), args[3].toInt(), 300, 200);
    TQORListBox list(&form);
    list.setGeometry(0, 0, 300, 200);
    list.AddNode(QStringLiteral("report.txt"), 0, nullptr);
    RawDragTap tap;

    if (sending) {
        const QString path = args[4];
        list.DragMode = TContainerList::dmAutomatic;
        list.OnCanDrag = [&](QObject*, int32_t, int32_t, bool& Accept) { Accept = list.GetCount() > 0; };
        list.OnStartDrag = [&](QObject*, pm::TDragData& DragData) {
            if (os2::CreateDragItemsBlock(path) != os2::NO_ERROR)
                return;
            DragData = pm::FileOrFolderDrag();
            qor::testing::reportDragBegun();
        };
        list.OnEndDrag = [&](QObject*, QObject*, int32_t, int32_t) {
            os2::ReleaseDragItemsBlock();
            void* base = nullptr;
            const bool gone = os2::DosGetNamedSharedMem(&base, os2::SharedMemPrefix() + os2::DragItemsBlockName(),
                                                        os2::PAG_READ) != os2::NO_ERROR;
            say("END");
            say(gone ? "BLOCK released" : "BLOCK kept");
            endAfter(1000);
        };
    } else {
        list.viewport()->installEventFilter(&tap);
        const unsigned long moveMs = args.size() == 5 ? args[4].toULong() : 0;
        list.OnDragOver = [&, moveMs](QObject*, QObject* Source, int32_t, int32_t, TContainerList::TDragState State,
                                      bool& Accept) {
            // Busy over the move, on the platform's clock: the test's pointer waits for the
            // move's report, whatever the time it takes.
            if (State == TContainerList::dsDragMove)
                os2::DosSleep(os2::ULONG(moveMs));
            const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
            Accept = drag && pm::IsFileOrFolderDrag(drag->DragData()) && !drag->StartedBy(&list);
        };
        list.OnDragDrop = [&](QObject*, QObject* Source, int32_t, int32_t) {
            const auto* drag = qobject_cast<pm::TExternalDragObject*>(Source);
            if (!drag)
                return;
            QString path;
            const os2::APIRET rc = drag->DraggedPath(&path);
            say("DROP " + pm::EncodeDragData(drag->DragData()).toHex());
            say("KEYS " + QByteArray::number(drag->KeyState()));
            say("PATH " + (rc == os2::NO_ERROR ? path.toUtf8().toHex() : "error " + QByteArray::number(rc)));
            endAfter(0);
        };
    }

    form.show();
    qor::testing::waitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); });
    const pm::TRect r = list.GetItem(0)->GetRecordRect();
    const QPoint centre = list.mapToGlobal(pm::QtPoint(&list, pm::TPoint{(r.Left + r.Right) / 2, (r.Bottom + r.Top) / 2}));
    say("READY " + QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
    if (sending)
        say("SOURCE " + QByteArray::number(qulonglong(list.effectiveWinId())) + ' '
            + QByteArray::number(QCoreApplication::applicationPid()));
    QTimer::singleShot(qor::testing::kWaitLimitMs, &app, [] {
        say("TIMEOUT");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
