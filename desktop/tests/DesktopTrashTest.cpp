#include "desktop/DesktopIcons.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "desktop/tests/FileManagerDrop.h"

#include "linked-dialogs/TrashDialog.h"
#include "platform/os/DriveTable.h"
#include "platform/os/HostNames.h"
#include "platform/os/Sessions.h"
#include "platform/os/Trash.h"
#include "platform/pm/Picture.h"
#include "platform/os/TrashWatch.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace wex;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// A program at (100, 50) and the Trash at (300, 50), both 34 pixels square.
const QByteArray progsWithTheTrash = wex::testing::DesktopProgsHeader
    + "\r\nAPP\r\nEditor\r\nnone.ico\r\n100\r\n50\r\nd:\\ed.exe\r\nd:\\\r\n\r\n0"
      "\r\nTRASH\r\nTrash\r\nbitmaps\\wex\\Trash.ico\r\n300\r\n50\r\n\r\n\r\n\r\n0";

class DesktopTrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.mkdir(QStringLiteral("qor/bitmaps/wex"));
        for (const char* icon : {"Trash.ico", "TrashFull.ico"}) {
            QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Bitmaps/wex/") + QLatin1String(icon));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << icon;
            drive.write(QStringLiteral("qor/bitmaps/wex/") + QLatin1String(icon), shipped.readAll());
        }
        drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progsWithTheTrash);
        drive.write(QStringLiteral("Work/a.txt"), "a");
        drive.write(QStringLiteral("Work/Sub/x.txt"), "x");
    }

    TMainForm& start()
    {
        form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    TDesktopObject& trash() const { return form->Objects[1]; }
    QPoint onTrash() const { return trash().Icon->geometry().center(); }
    // Whether the Trash object shows the shipped picture of the full or the empty Trash.
    bool showsFull() const { return trash().Icon->Picture.image == shippedIcon("TrashFull.ico"); }
    bool showsEmpty() const { return trash().Icon->Picture.image == shippedIcon("Trash.ico"); }
    static QImage shippedIcon(const char* name)
    {
        return pm::LoadIconFile(QStringLiteral("C:\\qor\\bitmaps\\wex\\") + QLatin1String(name)).image;
    }

    // The Trash's entries from `original`, and whether each has its record.
    int inTrash(const QString& original, bool* recorded = nullptr) const
    {
        int n = 0;
        for (const os2::TrashEntry& entry : os2::TrashEntries()) {
            if (entry.original != original)
                continue;
            ++n;
            if (recorded) {
                QFile info(entry.trashFolder + QStringLiteral("/info/") + entry.name + QStringLiteral(".trashinfo"));
                *recorded = info.open(QIODevice::ReadOnly)
                    && info.readAll().contains("Path=" + QUrl::toPercentEncoding(entry.originalHost, "/"));
            }
        }
        return n;
    }

    static void press(Qt::Key key) { QTest::keyClick(static_cast<QWidget*>(nullptr), key); }

    // A Trash of the test's own: what other tests leave in the user's is not seen, and no
    // file system's Trash but those a test gives.
    QTemporaryDir data;
    qor::testing::ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(data.path())};
    os2::ScopedTrashTops tops{{}};
    qor::testing::TempDrive drive;
    os2::RecordedSessions sessions;
    os2::ScopedSessionRecorder recorder{&sessions};
    std::unique_ptr<TMainForm> form;
};

} // namespace

// A file or a folder from the file manager dropped on the Trash goes into the Trash with its
// record, after the file manager's question where general.cfg asks it; it makes no desktop
// object, and the Trash then shows full.
TEST_F(DesktopTrash, AFileOrFolderDroppedOnItGoesIntoTheTrash)
{
    TMainForm& f = start();
    ASSERT_TRUE(f.IsTrash(2));
    EXPECT_TRUE(showsEmpty());
    const struct {
        const char* general;
        const char* path;
        const char* host;
        bool asked;
        bool yes;
    } cases[] = {
        {"askfordelete=1\r\n", "C:\\Work\\a.txt", "Work/a.txt", true, false},
        {"askfordelete=1\r\n", "C:\\Work\\a.txt", "Work/a.txt", true, true},
        {"askfordelete=0\r\n", "C:\\Work\\Sub", "Work/Sub/x.txt", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.general) + c.path + (c.yes ? " yes" : " no"));
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), c.general);
        const QString path = QString::fromLatin1(c.path);
        wex::testing::DropOutcome outcome;
        const auto drop = [&] { outcome = wex::testing::DropFromFileManager(&f, path, onTrash()); };
        if (c.asked) {
            WhileModal(drop, [&](QWidget* ask) {
                const auto* text = ask->findChild<QLabel*>(QStringLiteral("MessageText"));
                ASSERT_TRUE(text);
                EXPECT_TRUE(text->text().contains(path)) << text->text().toStdString();
                auto* answer = ask->findChild<QPushButton*>(QString::fromLatin1(c.yes ? "Button0" : "Button1"));
                ASSERT_TRUE(answer);
                answer->click();
            });
        } else {
            WithoutModal(drop);
        }
        EXPECT_TRUE(outcome.entered);
        EXPECT_TRUE(outcome.dropped);
        EXPECT_EQ(drive.exists(QLatin1String(c.host)), !c.yes);
        bool recorded = false;
        EXPECT_EQ(inTrash(path, &recorded), c.yes ? 1 : 0);
        EXPECT_EQ(recorded, c.yes);
        EXPECT_EQ(showsFull(), c.yes);
        EXPECT_EQ(f.ObjectCount(), 2);
        EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/desktop.progs")), progsWithTheTrash);
    }
}

// The Trash object follows the Trash whoever changes it: a file another program moves into
// the Trash turns it full, and the Trash emptied by another program turns it empty. So does
// a file another program moves into the Trash it makes at the top of a stick.
TEST_F(DesktopTrash, FollowsWhatOtherProgramsDoToTheTrash)
{
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    const QByteArray stick = QFile::encodeName(media.path()) + "/stick";
    const qor::testing::ScopedEnv roots("QOR_MEDIA_ROOTS", QFile::encodeName(media.path()));
    const os2::ScopedTrashTops stickTops({stick});
    qor::testing::PrivateTmpfsMount mount(stick);
    os2::DriveTable::RefreshMounts();
    TMainForm& f = start();
    EXPECT_TRUE(showsEmpty());
    const QString trash = data.path() + QStringLiteral("/Trash");
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(qor::testing::kWaitLimitMs) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };
    ASSERT_TRUE(run(QStringLiteral("mkdir"), {QStringLiteral("-p"), trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}));
    QFile record(trash + QStringLiteral("/info/a.txt.trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(os2::TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/a.txt"))), QDateTime::currentDateTime()));
    record.close();
    ASSERT_TRUE(run(QStringLiteral("mv"), {drive.host(QStringLiteral("Work/a.txt")), trash + QStringLiteral("/files/a.txt")}));
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return showsFull(); }));

    ASSERT_TRUE(run(QStringLiteral("rm"), {QStringLiteral("-rf"), trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}));
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return showsEmpty(); }));
    EXPECT_EQ(f.ObjectCount(), 2);

    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << mount.unavailable().toStdString();
    const QByteArray stickTrash = stick + "/.Trash-" + QByteArray::number(::geteuid());
    for (const char* folder : {"", "/files", "/info"})
        ASSERT_EQ(::mkdir((stickTrash + folder).constData(), 0700), 0);
    QFile stickRecord(QFile::decodeName(stickTrash + "/info/b.txt.trashinfo"));
    ASSERT_TRUE(stickRecord.open(QIODevice::WriteOnly));
    stickRecord.write(os2::TrashInfoText("b.txt", QDateTime::currentDateTime()));
    stickRecord.close();
    QFile stickFile(QFile::decodeName(stick + "/b.txt"));
    ASSERT_TRUE(stickFile.open(QIODevice::WriteOnly));
    stickFile.close();
    ASSERT_EQ(::rename((stick + "/b.txt").constData(), (stickTrash + "/files/b.txt").constData()), 0);
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return showsFull(); }));
}

// A table made before the desktop had a Trash object gets one at the first start, in a free
// place, appended to the file, and the mark of it, which outlasts the close; a user who
// then removes it from the table is not given it again.
TEST_F(DesktopTrash, AnOlderDesktopGetsItOnceAndNeverAgain)
{
    const QString progs = QStringLiteral("qor/QORConf/desktop.progs");
    const QByteArray older = wex::testing::DesktopProgsHeader + "\r\nAPP\r\nEditor\r\nnone.ico\r\n100\r\n50\r\nd:\\ed.exe\r\nd:\\\r\n\r\n0";
    drive.write(progs, older);
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), 2);
    EXPECT_TRUE(f.IsTrash(2));
    EXPECT_FALSE(trash().Icon->geometry().intersects(f.Objects[0].Icon->geometry()));
    EXPECT_TRUE(showsEmpty());
    const QByteArray withTrash = drive.read(progs);
    EXPECT_TRUE(withTrash.startsWith(older + "\r\nTRASH\r\n")) << withTrash.constData();
    EXPECT_TRUE(drive.read(wex::testing::TrashAddedFile).contains("trash=1"));
    f.close();
    form.reset();
    EXPECT_EQ(drive.read(progs), withTrash);
    EXPECT_TRUE(drive.read(wex::testing::TrashAddedFile).contains("trash=1"));

    drive.write(progs, older);
    EXPECT_EQ(start().ObjectCount(), 1);
    EXPECT_EQ(drive.read(progs), older);
}

// A double click, and Return on the Trash reached by its letter, show the Trash view with
// its entries, not modal: the desktop answers while it is open (the Trash's own menu opens),
// a second open shows the same view, and Escape closes it.
TEST_F(DesktopTrash, OpensTheTrashViewByMouseAndKeys)
{
    ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), os2::NO_ERROR);
    TMainForm& f = start();
    EXPECT_TRUE(showsFull());
    const auto listedBy = [&](const std::function<void()>& open) {
        QStringList listed;
        WithoutModal(open);
        const QList<qor::TTrashForm*> views = f.findChildren<qor::TTrashForm*>();
        EXPECT_EQ(views.size(), 1);
        if (views.size() != 1 || !views[0]->isVisible())
            return listed;
        qor::TTrashForm* view = views[0];
        for (int i = 0; i < view->lvEntries->topLevelItemCount(); ++i)
            listed << view->lvEntries->topLevelItem(i)->text(0);
        // The desktop answers meanwhile.
        QContextMenuEvent click(QContextMenuEvent::Mouse, onTrash(), f.mapToGlobal(onTrash()));
        QApplication::sendEvent(&f, &click);
        EXPECT_TRUE(f.TrashMenu && f.TrashMenu->isVisible());
        if (f.TrashMenu)
            f.TrashMenu->close();
        view->activateWindow();
        view->lvEntries->setFocus();
        QTest::keyClick(view->lvEntries, Qt::Key_Escape);
        EXPECT_FALSE(view->isVisible());
        return listed;
    };
    const QStringList entries{QStringLiteral("a.txt")};
    EXPECT_EQ(listedBy([&] { QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, onTrash()); }), entries);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(&f, 't');
    ASSERT_EQ(f.CurrentObject(), 2);
    EXPECT_EQ(listedBy([&] { QTest::keyClick(&f, Qt::Key_Return); }), entries);
    EXPECT_TRUE(sessions.starts.isEmpty()); // nothing is started for it
}

// The Trash's own menu, by the mouse and by the menu key: Open and Empty Trash; the empty
// asks first, and No keeps everything; Yes empties it in the Trash view, beside the desktop.
TEST_F(DesktopTrash, ItsMenuOpensAndEmptiesAfterAQuestion)
{
    ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\a.txt")), os2::NO_ERROR);
    TMainForm& f = start();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onTrash(), f.mapToGlobal(onTrash()));
    QApplication::sendEvent(&f, &click);
    ASSERT_TRUE(f.TrashMenu && f.TrashMenu->isVisible());
    EXPECT_FALSE(f.PopupMenu1 && f.PopupMenu1->isVisible());
    EXPECT_EQ(f.TrashMenu->actions(), (QList<QAction*>{f.mTrashOpen, f.mTrashEmpty}));
    EXPECT_TRUE(trash().Icon->Selected);
    f.TrashMenu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.TrashMenu->isVisible(); }, qor::testing::kWaitLimitMs));

    f.SetCurrentObject(2, true);
    press(Qt::Key_Menu);
    ASSERT_TRUE(f.TrashMenu->isVisible());
    EXPECT_EQ(f.TrashMenu->activeAction(), f.mTrashOpen);
    WithoutModal([&] { press(Qt::Key_Return); });
    qor::TTrashForm* view = f.findChild<qor::TTrashForm*>();
    ASSERT_TRUE(view && view->isVisible());
    view->close();

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        WhileModal([&] { f.mTrashEmpty->trigger(); }, [&](QWidget* ask) {
            const auto* text = ask->findChild<QLabel*>(QStringLiteral("MessageText"));
            ASSERT_TRUE(text);
            EXPECT_TRUE(text->text().contains(QStringLiteral("Удалить навсегда всё"))) << text->text().toStdString();
            ask->findChild<QPushButton*>(QString::fromLatin1(yes ? "Button0" : "Button1"))->click();
        });
        view = f.findChild<qor::TTrashForm*>();
        ASSERT_TRUE(view && view->isVisible());
        EXPECT_EQ(view->Deleting(), yes);
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return !view->Deleting() && showsEmpty() == yes; }));
        EXPECT_EQ(inTrash(QStringLiteral("C:\\Work\\a.txt")), yes ? 0 : 1);
    }
}

// A screen reader reads the Trash as the other objects: a list item named by its caption.
TEST_F(DesktopTrash, AScreenReaderReadsItAsANamedListItem)
{
    TMainForm& f = start();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&f);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* item = list->child(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::ListItem);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Trash"));
    EXPECT_TRUE(item->rect().contains(f.mapToGlobal(onTrash())));
}

// A report that leaves the Trash full leaves its icon as it is: no picture read again.
TEST_F(DesktopTrash, ItsIconChangesOnlyWhenFullOrEmptyDoes)
{
    TMainForm& f = start();
    auto* watch = f.findChild<os2::TrashWatch*>();
    ASSERT_NE(watch, nullptr);
    int reports = 0;
    QObject::connect(watch, &os2::TrashWatch::Changed, &f, [&] { ++reports; });
    const QString folder = data.path() + QStringLiteral("/Trash");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/files")) && QDir().mkpath(folder + QStringLiteral("/info")));
    const auto moveIn = [&](const QString& name) {
        drive.write(QStringLiteral("Work/") + name, "a");
        QFile record(folder + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(os2::TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/") + name)), QDateTime::currentDateTime()));
        record.close();
        ASSERT_TRUE(QFile::rename(drive.host(QStringLiteral("Work/") + name), folder + QStringLiteral("/files/") + name));
    };
    moveIn(QStringLiteral("b.txt"));
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return showsFull(); }));
    const qint64 shown = trash().Icon->Picture.image.cacheKey();
    const int before = reports;
    moveIn(QStringLiteral("c.txt"));
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return reports > before && os2::TrashEntries().size() == 2; }));
    EXPECT_EQ(trash().Icon->Picture.image.cacheKey(), shown);
}

namespace {

// Calls `seen` at each paint of a widget, before the widget paints.
class PaintSpy : public QObject {
public:
    PaintSpy(QWidget* painted, std::function<void()> seen) : m_seen(std::move(seen)) { painted->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_seen();
        return false;
    }

private:
    std::function<void()> m_seen;
};

} // namespace

// The Trash given to an older desktop at its start is looked into only once the first
// frame is on the screen: no frame before waits on the Trashes.
TEST_F(DesktopTrash, ItIsLookedIntoAfterTheFirstFrame)
{
    // However late the first frame comes on a busy machine, the start waits for it: what a
    // desktop never painted does at the latest is put far off.
    const qor::testing::ScopedEnv slowClock("QOR_FAST_CLOCK", "1/1000");
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                wex::testing::DesktopProgsHeader + "\r\nAPP\r\nEditor\r\nnone.ico\r\n100\r\n50\r\nd:\\ed.exe\r\nd:\\\r\n\r\n0");
    form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    // At the first frame that shows the Trash added, whether its watch is there yet.
    std::optional<bool> watchedAtFirstFrame;
    PaintSpy paints(form.get(), [&] {
        if (form->ObjectCount() == 2 && !watchedAtFirstFrame)
            watchedAtFirstFrame = form->findChild<os2::TrashWatch*>() != nullptr;
    });
    form->show();
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return form->StartupDone(); }));
    EXPECT_EQ(watchedAtFirstFrame, false);
    EXPECT_TRUE(showsEmpty());
}
