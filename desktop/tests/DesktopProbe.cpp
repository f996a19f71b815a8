// Runs under a real X server with a window manager: starts the desktop window beside a
// normal window and reports what the window manager made of it, one "PASS name" or
// "FAIL name: detail" line per check. Exit code 0 when every check passed.
#include "desktop/DesktopIcons.h"
#include "desktop/DesktopSettingsDialog.h"
#include "desktop/DesktopWindow.h"
#include "desktop/NewObjectDialog.h"
#include "desktop/tests/DesktopProgsHeader.h"

#include "controls/qorFileBox.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "linked-dialogs/TrashDialog.h"

#include "platform/os/DragItems.h"
#include "platform/os/Trash.h"
#include "platform/pm/DragData.h"

#include "platform/testing/ProbeChecks.h"
#include "platform/testing/TempDrive.h"

#include <QAction>
#include <QDropEvent>
#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

using namespace qor::testing;

namespace {

// The file manager's part in a drag to the desktop, played by another process: a press on
// its window starts a drag of `path` with the drag item block, which goes when it ends.
class DragSource : public QWidget {
public:
    explicit DragSource(const QString& path) : m_path(path)
    {
        setWindowTitle(QStringLiteral("qor-drag-source"));
        setGeometry(700, 100, 160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (os2::CreateDragItemsBlock(m_path) != os2::NO_ERROR)
            return;
        pm::TDragData data = pm::FileOrFolderDrag();
        pm::ExecDrag(this, data);
        os2::ReleaseDragItemsBlock();
    }

private:
    QString m_path;
};

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The last place this process saw the pointer at, from a move of the mouse or of a drag over
// one of its windows, in screen coordinates.
class PointerSeen : public QObject {
public:
    PointerSeen() { qApp->installEventFilter(this); }
    ~PointerSeen() override { qApp->removeEventFilter(this); }
    QPoint at;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false;
        if (event->type() == QEvent::MouseMove)
            at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        else if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter)
            at = widget->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
        return false;
    }
};

// Presses at one point, moves in steps to another and releases there, through the X server,
// at the pace of a hand; the program's events run meanwhile. The release waits until this
// process has seen the pointer at the end, so that a drop is not told the step before it;
// the caller waits for what the drop does.
bool dragWithTheMouse(QPoint from, QPoint to)
{
    PointerSeen seen;
    const auto moveTo = [](QPoint at) {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    };
    bool ok = moveTo(from);
    settle(200);
    ok = ok && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    settle(200);
    for (int step = 1; ok && step <= 10; ++step) {
        ok = moveTo(from + (to - from) * step / 10);
        settle(60);
    }
    // A drag's source may hold back a move while the target has not answered the one before;
    // a small move away and back sends the end again.
    for (int round = 0; ok && round < 3 && !waitFor([&] { return seen.at == to; }, 5000); ++round)
        ok = moveTo(to + QPoint(1, 1)) && moveTo(to);
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && ok;
}

// Waits until the desktop's timer, which keeps it at the bottom, has run once from now on, and
// the window manager has done what it asked; false when it did not run.
bool timerHasRun(wex::TMainForm& desktop)
{
    settleWindowManager();
    bool ran = false;
    const QMetaObject::Connection tick = QObject::connect(desktop.Timer1, &QTimer::timeout, [&] { ran = true; });
    waitFor([&] { return ran; });
    QObject::disconnect(tick);
    return ran && settleWindowManager();
}

// Whether `above` stands above `below` on the screen (the X server's order of the frames: jwm
// lists the windows of one layer top first in _NET_CLIENT_LIST_STACKING); what was seen, for
// the check's detail.
bool standsAbove(QWidget* above, QWidget* below, QString* seen)
{
    const int a = StackingIndex(above->winId());
    const int b = StackingIndex(below->winId());
    *seen = QStringLiteral("%1 at %2 over %3 at %4").arg(above->winId(), 0, 16).arg(a).arg(below->winId(), 0, 16).arg(b);
    return b >= 0 && a > b;
}

// The wallpaper's open-file dialog, opened with a click on the preview, as a user meets it: a
// window kept above the settings dialog from its first paint, also after clicks and a Tab
// inside it and after the desktop's timer has sent the desktop to the bottom again; it lists
// the PNG pictures the desktop can show.
void checkWallpaperDialog(wex::TMainForm& desktop, wex::TWexCfgForm& settings)
{
    bool done = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* open = qobject_cast<qor::TQOROpenDialog*>(QApplication::activeModalWidget());
        if (!open)
            return;
        poll.stop();
        QString seen;
        const bool shown = waitFor([&] { return open->windowHandle() && open->windowHandle()->isExposed(); }, 20000);
        const bool settled = settleWindowManager();
        check("wallpaper dialog above the settings dialog", shown && settled && standsAbove(open, &settings, &seen),
              QStringLiteral("shown %1, settled %2, ").arg(shown).arg(settled) + seen + QStringLiteral("; ")
                  + ManagedWindowFacts(open->winId()).describe());
        const struct {
            const char* name;
            QWidget* target;     // where the pointer goes first; nullptr: it stays
            QStringList action;  // xdotool's arguments
        } steps[] = {
            {"wallpaper dialog above after a click in its list", open->PLIST, {QStringLiteral("click"), QStringLiteral("1")}},
            {"wallpaper dialog above after a click in its name field", open->EDNAME,
             {QStringLiteral("click"), QStringLiteral("1")}},
            {"wallpaper dialog above after a Tab", nullptr, {QStringLiteral("key"), QStringLiteral("Tab")}},
        };
        for (const auto& step : steps) {
            if (step.target) {
                const QPoint at = step.target->mapToGlobal(QPoint(step.target->width() / 2, step.target->height() - 6));
                xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            }
            const bool acted = xdotool(step.action);
            // The desktop's timer sends it to the bottom again.
            const bool ran = timerHasRun(desktop);
            check(step.name, acted && ran && standsAbove(open, &settings, &seen),
                  QStringLiteral("xdotool %1, timer run %2, ").arg(acted).arg(ran) + seen);
        }
        QStringList listed;
        for (int32_t i = 0; i < open->PLIST->GetCount(); ++i)
            listed << open->PLIST->GetItem(i)->GetCaption();
        check("wallpaper dialog lists a PNG", listed.contains(QStringLiteral("sea.png")), listed.join(u' '));
        open->BCANCEL->click();
        done = true;
    });
    poll.start();
    const QPoint preview = settings.IWALLPAPER->mapToGlobal(settings.IWALLPAPER->rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(preview.x()), QString::number(preview.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    check("wallpaper dialog shown", waitFor([&] { return done; }, 60000));
}

} // namespace

// The names the Trash view lists, in its order.
QStringList listed(const qor::TTrashForm& view)
{
    QStringList names;
    for (int i = 0; i < view.lvEntries->topLevelItemCount(); ++i)
        names << view.lvEntries->topLevelItem(i)->text(0);
    return names;
}

// Whether a right click on the desktop, away from its objects, through the X server opens its
// menu: the desktop answers.
bool desktopAnswers(wex::TMainForm& desktop, int round, QString* seen)
{
    *seen = QStringLiteral("desktop minimised %1, visible %2, active %3, the view's owner's state %4")
                .arg(desktop.isMinimized())
                .arg(desktop.isVisible())
                .arg(desktop.isActiveWindow())
                .arg(int(desktop.windowState()));
    // Near the top right corner, away from the objects, the view and the window manager's bar;
    // each round elsewhere, so that no press is taken for the one that closed the menu before.
    const QPoint at = desktop.mapToGlobal(QPoint(desktop.width() - 40 - 60 * round, 40 + 60 * round));
    if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())})
        || !xdotool({QStringLiteral("click"), QStringLiteral("3")}))
        return false;
    const bool opened = waitFor([&] { return desktop.PopupMenu1 && desktop.PopupMenu1->isVisible(); }, 10000);
    if (desktop.PopupMenu1)
        desktop.PopupMenu1->close();
    waitFor([&] { return !desktop.PopupMenu1 || !desktop.PopupMenu1->isVisible(); });
    return opened;
}

// The desktop's Trash view under the window manager, driven through the X server: it is no
// modal window (the desktop answers while it is open and while it is minimised), it follows
// the Trash, a click on a column's header sorts by it, Return restores the current entry and
// Escape closes it.
int trashView()
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const os2::ScopedTrashTops noOtherTrash({});
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=0\r\n");
    for (const char* name : {"banana.txt", "apple.txt", "cherry.txt"}) {
        drive.write(QStringLiteral("Work/") + QLatin1String(name), "x");
        os2::MoveToTrash(QStringLiteral("C:\\Work\\") + QLatin1String(name));
    }
    checkWindowManager();
    wex::TMainForm desktop(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    desktop.show();
    check("started", waitFor([&] { return desktop.StartupDone(); }));
    desktop.OpenTrash();
    auto* view = desktop.findChild<qor::TTrashForm*>();
    check("trash view shown", view && waitFor([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
    if (!view)
        return probeResult();
    settleWindowManager();
    check("trash view not modal", !QApplication::activeModalWidget() && !view->isModal());
    QString seen;
    check("the desktop answers while the view is open", desktopAnswers(desktop, 0, &seen), seen);
    view->showMinimized();
    check("the view minimised", waitFor([&] { return view->isMinimized(); }));
    settleWindowManager();
    check("the desktop answers while the view is minimised", desktopAnswers(desktop, 1, &seen), seen);
    view->showNormal();
    view->raise();
    view->activateWindow();
    check("the view restored", waitFor([&] { return !view->isMinimized() && view->isActiveWindow(); }),
          QStringLiteral("minimised %1, active %2").arg(view->isMinimized()).arg(view->isActiveWindow()));

    drive.write(QStringLiteral("Work/date.txt"), "d");
    os2::MoveToTrash(QStringLiteral("C:\\Work\\date.txt"));
    check("an entry trashed meanwhile appears", waitFor([&] { return listed(*view).contains(QStringLiteral("date.txt")); }),
          listed(*view).join(u' '));

    QHeaderView* header = view->lvEntries->header();
    const QPoint nameHeader = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(0) + 8, header->height() / 2));
    xdotool({QStringLiteral("mousemove"), QString::number(nameHeader.x()), QString::number(nameHeader.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const QStringList sorted{"apple.txt", "banana.txt", "cherry.txt", "date.txt"};
    check("sorted by a header click", waitFor([&] { return listed(*view) == sorted; }), listed(*view).join(u' '));

    view->lvEntries->setFocus();
    view->lvEntries->setCurrentItem(view->lvEntries->topLevelItem(1));
    check("the list has the keyboard", waitFor([&] { return view->isActiveWindow() && view->lvEntries->hasFocus(); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    check("Return restores the current entry",
          waitFor([&] { return drive.exists(QStringLiteral("Work/banana.txt")) && !listed(*view).contains(QStringLiteral("banana.txt")); }),
          listed(*view).join(u' '));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    check("Escape closes the view", waitFor([&] { return !view->isVisible(); }));
    return probeResult();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "drag-source") {
        DragSource source(QString::fromUtf8(argv[2]));
        source.show();
        return app.exec();
    }
    if (argc == 2 && QByteArray(argv[1]) == "trash")
        return trashView();
    TempDrive drive;
    drive.mkdir(QStringLiteral("qor/QORConf"));
    drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                "//Objects on the Desktop, format of record is:\r\n//type, caption, icon, X, Y, filename, path, "
                "parameters\r\nAPP\r\nTool\r\nnone.ico\r\n600\r\n400\r\nx.exe\r\n\r\n\r\n0");
    QImage(8, 8, QImage::Format_RGB32).save(drive.host(QStringLiteral("sea.png")));
    checkWindowManager();

    wex::TMainForm desktop(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    // What its timer does is checked here, not how often: each check waits for one run.
    desktop.Timer1->setInterval(300);
    desktop.show();
    QWidget normal;
    normal.setWindowTitle(QStringLiteral("qor-normal"));
    normal.setGeometry(100, 100, 300, 200);
    normal.show();

    check("started", waitFor([&] {
              return desktop.StartupDone() && normal.windowHandle() && normal.windowHandle()->isExposed();
          }));
    const WindowFacts facts = ManagedWindowFacts(desktop.winId());
    check("type desktop", facts.types == QStringList{QStringLiteral("DESKTOP")}, facts.describe());
    check("out of the task list", facts.states.contains(QStringLiteral("SKIP_TASKBAR")), facts.describe());
    const QRect screen = desktop.screen()->geometry();
    check("full screen", waitFor([&] { return desktop.geometry() == screen; }),
          QStringLiteral("%1,%2 %3x%4").arg(desktop.x()).arg(desktop.y()).arg(desktop.width()).arg(desktop.height()));
    // Raised on purpose, the desktop still lies below the normal window once its timer has run.
    desktop.raise();
    normal.lower();
    const bool ran = timerHasRun(desktop);
    const int d = StackingIndex(desktop.winId());
    const int n = StackingIndex(normal.winId());
    check("below a normal window", ran && d >= 0 && n >= 0 && d < n,
          QStringLiteral("timer run %1, desktop %2, normal %3").arg(ran).arg(d).arg(n));

    // Pasting into the notes while nobody owns the clipboard or the selection, as in a fresh
    // session: Ctrl+V and the middle button insert nothing and the desktop goes on; the key
    // typed after them shows that they have been handled.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        desktop.mNotes->trigger();
        desktop.memoNotes->setPlainText(QStringLiteral("kept"));
        const QPoint below = desktop.memoNotes->mapToGlobal(desktop.memoNotes->rect().center());
        const bool typed = xdotool({QStringLiteral("mousemove"), QString::number(below.x()), QString::number(below.y()),
                                    QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"),
                                    QStringLiteral("ctrl+v"), QStringLiteral("click"), QStringLiteral("2"),
                                    QStringLiteral("key"), QStringLiteral("x")});
        QString notes;
        const bool handled = waitFor([&] { return (notes = desktop.memoNotes->toPlainText()).endsWith(u'x'); });
        check("an empty clipboard pastes nothing into the notes", typed && handled && notes == QStringLiteral("keptx"),
              QStringLiteral("xdotool %1, the notes hold \"%2\"").arg(typed).arg(notes));
        desktop.mNotes->trigger();
    }

    // A press on an icon, held, through the X server: the desktop stays below the normal
    // window. (Which window has the keyboard is the window manager's choice on a click.)
    if (!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        const QPoint icon = desktop.mapToGlobal(QPoint(617, 417));
        const bool pressed = xdotool({QStringLiteral("mousemove"), QString::number(icon.x()),
                                      QString::number(icon.y()), QStringLiteral("mousedown"), QStringLiteral("1")})
            && waitFor([] { return QGuiApplication::mouseButtons() & Qt::LeftButton; });
        // Whatever the press asked of the window manager, it has done.
        settleWindowManager();
        const int dPressed = StackingIndex(desktop.winId());
        const int nPressed = StackingIndex(normal.winId());
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        check("an icon press does not raise the desktop", pressed && dPressed >= 0 && dPressed < nPressed,
              QStringLiteral("xdotool %1, desktop %2, normal %3").arg(pressed).arg(dPressed).arg(nPressed));
    }
    // An icon dragged with the mouse lands 15 pixels up and left of the pointer. Its press is
    // away from the click above, so that the two are never taken for a double click.
    const bool mouse = !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    if (mouse) {
        const bool dragged = dragWithTheMouse(desktop.mapToGlobal(QPoint(604, 404)), desktop.mapToGlobal(QPoint(450, 650)));
        QPoint at;
        const bool moved = waitFor([&] { return (at = desktop.Objects[0].Icon->pos()) == QPoint(435, 635); });
        check("an icon dragged with the mouse moves", dragged && moved,
              QStringLiteral("xdotool %1, icon at %2,%3").arg(dragged).arg(at.x()).arg(at.y()));
    }

    // A folder dragged from another program becomes a new object where it is dropped.
    drive.mkdir(QStringLiteral("Games"));
    if (mouse) {
        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedChannels);
        source.start(QCoreApplication::applicationFilePath(), {QStringLiteral("drag-source"), QStringLiteral("C:\\Games")});
        const QString window = waitFor([&] { return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral("qor-drag-source")}); })
                                   ? QStringLiteral("found") : QString();
        // The window manager has placed the other program's window.
        settleWindowManager();
        const bool dragged = !window.isEmpty() && dragWithTheMouse(QPoint(780, 160), desktop.mapToGlobal(QPoint(60, 600)));
        const bool made = waitFor([&] { return desktop.ObjectCount() == 2; });
        const QByteArray progs = drive.read(QStringLiteral("qor/QORConf/desktop.progs"));
        check("a folder dropped from another program",
              dragged && made && desktop.Objects[1].Icon->pos() == QPoint(60, 600)
                  && progs.endsWith("\r\nFOLDER\r\nGames\r\nbitmaps\\wex\\Folder.ico\r\n60\r\n600\r\nC:\\Games\\\r\n"
                                    "C:\\Games\\\r\n\r\n0"),
              QStringLiteral("window %1, xdotool %2, objects %3: %4")
                  .arg(window).arg(dragged).arg(desktop.ObjectCount()).arg(QString::fromLatin1(progs.right(80))));
        source.kill();
        source.waitForFinished(kWaitLimitMs);
    }

    // The settings dialog: a window of its own above the desktop, its owner.
    onModalWindow("settings dialog shown", [&] { desktop.mSetup->trigger(); }, [&](QWidget* modal) {
        auto* dialog = qobject_cast<wex::TWexCfgForm*>(modal);
        check("settings dialog shown", dialog && waitFor([&] { return dialog->windowHandle()->isExposed(); }));
        if (!dialog)
            return;
        const bool ran = timerHasRun(desktop);
        const WindowFacts facts = ManagedWindowFacts(dialog->winId());
        check("settings dialog can be minimised", facts.actions.contains(QStringLiteral("MINIMIZE")), facts.describe());
        check("settings dialog above the desktop", ran && StackingIndex(dialog->winId()) > StackingIndex(desktop.winId()),
              QStringLiteral("timer run %1; ").arg(ran) + facts.describe());
        if (mouse)
            checkWallpaperDialog(desktop, *dialog);
        dialog->BCANCEL->click();
    });

    // The new-object dialog, shown from the menu without waiting: a dialog of its own, above
    // the desktop, tied to no hidden window.
    desktop.mNewObject->trigger();
    wex::TNewForm& dialog = *desktop.NewForm;
    check("dialog shown", waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
    const WindowFacts dialogFacts = ManagedWindowFacts(dialog.winId());
    check("dialog type", dialogFacts.types.value(0) == QStringLiteral("DIALOG") && dialogFacts.transientFor == 0,
          dialogFacts.describe());
    const bool ranAbove = timerHasRun(desktop);
    const int a = StackingIndex(dialog.winId());
    check("dialog above the desktop", ranAbove && a > StackingIndex(desktop.winId()),
          QStringLiteral("timer run %1, dialog %2").arg(ranAbove).arg(a));

    // Enter on the form as it first shows, naming no program: nothing is made, and a box says
    // so above the dialog, which stays.
    if (mouse) {
        const int objects = desktop.ObjectCount();
        const QByteArray progs = drive.read(QStringLiteral("qor/QORConf/desktop.progs"));
        QString told;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == &dialog || !told.isEmpty())
                return;
            for (const QLabel* label : box->findChildren<QLabel*>())
                told += label->text();
            box->close();
        });
        answer.start(10);
        const bool pressed = xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                      QString::number(dialog.winId()), QStringLiteral("key"), QStringLiteral("Return")});
        waitFor([&] { return !told.isEmpty(); });
        answer.stop();
        check("an empty new object is told and made not",
              pressed && told.contains(QStringLiteral("Объект не создан")) && dialog.isVisible()
                  && desktop.ObjectCount() == objects && drive.read(QStringLiteral("qor/QORConf/desktop.progs")) == progs,
              QStringLiteral("xdotool %1, told \"%2\", objects %3").arg(pressed).arg(told).arg(desktop.ObjectCount()));
    }
    return probeResult();
}
