// A stick's drive unmounted and ejected from the pop-up menu of its drive shortcut, through
// a stand-in disk service, and what the user is told when that cannot be done. Paste offered
// only while the clipboard holds files.
#include "file-manager/tests/CommandWindow.h"

#include "controls/CustomFileControls.h"
#include "file-manager/StatusBar.h"
#include "platform/os/DriveTable.h"
#include "platform/os/HostNames.h"
#include "platform/os/MountWatcher.h"
#include "platform/testing/StandInDisks.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::ScopedEnv;
using qor::testing::StandInDisks;

namespace {

const QString kStickFs = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1");
const QString kStickDrive = QStringLiteral("/org/freedesktop/UDisks2/drives/Stick");

// A tmpfs mounted as a stick below a media folder, known to the stand-in service, which
// unmounts it when asked to.
struct MountedStick {
    QTemporaryDir media;
    ScopedEnv roots{"QOR_MEDIA_ROOTS", QFile::encodeName(media.path())};
    std::unique_ptr<qor::testing::TmpfsMount> tmpfs;

    QString point() const { return media.filePath(QStringLiteral("stick")); }
    // Mounts the stick and lets the service know it; why it cannot be, for the test's skip.
    QString mount(StandInDisks& disks)
    {
        if (!disks.unavailable().isEmpty())
            return disks.unavailable();
        if (!media.isValid() || !QDir().mkdir(point()))
            return QStringLiteral("no media folder");
        // Watching from before the mount, as a window does.
        os2::MountWatcher::instance();
        tmpfs = std::make_unique<qor::testing::TmpfsMount>(point(), 4);
        disks.add({kStickFs, os2::HostNameToBytes(point()), kStickDrive, false, true});
        disks.onCall = [this](const QString& method, const QString&) {
            if (method == QStringLiteral("Unmount"))
                tmpfs->unmount();
        };
        return tmpfs->unavailable();
    }
    static bool isDrive() { return os2::DriveTable::current().find(u'D') != nullptr; }
};

// The stick mounted, known to a stand-in service that serves, and a window over it; why the
// stick cannot be mounted here, for the test's skip.
struct StickWindow {
    CommandDrive drive;
    MountedStick stick;
    StandInDisks disks;
    QString unavailable = stick.mount(disks);
    bool mounted = unavailable.isEmpty() && qor::testing::RunEventsUntil(MountedStick::isDrive);
    std::unique_ptr<CommandWindow> window = mounted ? std::make_unique<CommandWindow>() : nullptr;
};

// The drives folder listed, its drive shortcut for `letter` current.
void ChooseDrive(CommandWindow& w, QChar letter)
{
    TMainForm& f = *w;
    if (!f.CurrentFolder.endsWith(QStringLiteral("\\Drives\\")))
        f.mGotoDisks->trigger();
    const QStringList texts = w.texts();
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const QString& t) { return t.endsWith(u' ' + letter); });
    ASSERT_NE(it, texts.end()) << texts.join(u' ').toStdString();
    f.vFiles->SelectItem(int32_t(it - texts.begin()));
}

// The pop-up menu opened from the keyboard, as Shift+F10 opens it.
QMenu* OpenPopUp(TMainForm& f)
{
    f.vFiles->setFocus();
    QTest::keyClick(f.vFiles, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    qor::testing::RunEventsUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    return menu;
}

// The texts of the modal windows that come up while it lives, and the captions of their
// buttons, each window closed once read.
struct ModalTexts {
    QStringList texts;
    QList<QStringList> buttons;
    QTimer look;
    ModalTexts()
    {
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            QString text;
            for (const QLabel* label : modal->findChildren<QLabel*>())
                text += label->text() + u'\n';
            texts << text;
            QStringList captions;
            for (const QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->isVisible())
                    captions << button->text();
            }
            buttons << captions;
            modal->close();
        });
        look.start();
    }
};

} // namespace

// The pop-up menu offers Unmount and Eject for the stick only; Eject, reached by keys,
// unmounts its file system and powers its drive off, and the drive leaves the drive box.
TEST(DriveRemovalWindow, EjectFromTheStickDriveMenu)
{
    StickWindow s;
    if (!s.unavailable.isEmpty())
        GTEST_SKIP() << s.unavailable.toStdString();
    ASSERT_TRUE(s.mounted);
    TMainForm& f = **s.window;

    for (const QChar letter : {u'C', u'Z', u'D'}) {
        SCOPED_TRACE(QString(letter).toStdString());
        ChooseDrive(*s.window, letter);
        QMenu* menu = OpenPopUp(f);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(f.mUnmount->isVisible(), letter == u'D');
        EXPECT_EQ(f.mEject->isVisible(), letter == u'D');
        if (letter != u'D')
            menu->close();
    }
    ASSERT_EQ(f.Drives->count(), 3);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(f.mEject->text().contains(u'&')) << f.mEject->text().toStdString();
    menu->setActiveAction(f.mEject);
    QTest::keyClick(menu, Qt::Key_Return);

    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.Drives->count() == 2; }));
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.ToolBar1->PanelText(0).contains(QStringLiteral("D:")); }));
    EXPECT_EQ(s.disks.calls, (QStringList{QStringLiteral("Unmount ") + kStickFs + QStringLiteral(" auth.no_user_interaction=false"),
                                        QStringLiteral("PowerOff ") + kStickDrive + QStringLiteral(" auth.no_user_interaction=false")}));
}

// The drive box's own menu, by the mouse and by the keys, offers Unmount and Eject for the
// stick's drive only; Unmount there unmounts it, and the drive leaves the box.
TEST(DriveRemovalWindow, UnmountFromTheDriveBox)
{
    StickWindow s;
    if (!s.unavailable.isEmpty())
        GTEST_SKIP() << s.unavailable.toStdString();
    ASSERT_TRUE(s.mounted);
    TMainForm& f = **s.window;
    const auto menuShown = [&] { return f.DrivesMenu && f.DrivesMenu->isVisible(); };

    for (const QChar letter : {u'C', u'D'}) {
        SCOPED_TRACE(QString(letter).toStdString());
        f.Drives->SetDrive(letter);
        ASSERT_EQ(f.Drives->Drive(), letter);
        const QPoint at = f.Drives->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, f.Drives->mapToGlobal(at));
        QApplication::sendEvent(f.Drives, &click);
        EXPECT_EQ(menuShown(), letter == u'D');
    }
    EXPECT_EQ(f.DrivesMenu->actions(), (QList<QAction*>{f.mDrivesUnmount, f.mDrivesEject}));
    EXPECT_EQ(f.mDrivesUnmount->text(), f.mUnmount->text());
    EXPECT_EQ(f.mDrivesEject->text(), f.mEject->text());
    f.DrivesMenu->close();
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return !menuShown(); }));

    f.InfoPanel->show();
    f.Drives->setFocus();
    QTest::keyClick(f.Drives, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(f.DrivesMenu->activeAction(), f.mDrivesUnmount);
    QTest::keyClick(f.DrivesMenu, Qt::Key_Return);

    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.Drives->count() == 2; }));
    EXPECT_EQ(s.disks.calls, (QStringList{QStringLiteral("Unmount ") + kStickFs + QStringLiteral(" auth.no_user_interaction=false")}));
}

// The drive box's menu opened by each context-menu key, at the box, Unmount chosen; the
// context-menu event the platform adds for the menu key, at the pointer, leaves it so.
TEST(DriveRemovalWindow, TheDriveBoxMenuByKeysOpensOnce)
{
    StickWindow s;
    if (!s.unavailable.isEmpty())
        GTEST_SKIP() << s.unavailable.toStdString();
    ASSERT_TRUE(s.mounted);
    TMainForm& f = **s.window;
    f.InfoPanel->show();
    f.Drives->SetDrive(u'D');
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"menu key", Qt::Key_Menu, {}}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        f.Drives->setFocus();
        QTest::keyClick(f.Drives, k.key, k.modifiers);
        ASSERT_TRUE(f.DrivesMenu && f.DrivesMenu->isVisible());
        const QPoint opened = f.DrivesMenu->pos();
        const QPoint pointer = f.Drives->rect().topRight() + QPoint(-2, 2);
        QContextMenuEvent added(QContextMenuEvent::Keyboard, pointer, f.Drives->mapToGlobal(pointer));
        QApplication::sendEvent(f.Drives, &added);
        EXPECT_TRUE(f.DrivesMenu->isVisible());
        EXPECT_EQ(f.DrivesMenu->pos(), opened);
        EXPECT_EQ(f.DrivesMenu->activeAction(), f.mDrivesUnmount);
        f.DrivesMenu->close();
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return !f.DrivesMenu->isVisible(); }));
    }
    EXPECT_TRUE(s.disks.calls.isEmpty());
}

// A stick still in use, or a machine without the disk service: told in a message that names
// the drive; the drive stays.
TEST(DriveRemovalWindow, RefusalsAreTold)
{
    const struct {
        const char* name;
        bool serve;
        const char* told;
    } cases[] = {
        {"busy", true, "Диск D: нельзя отключить: программа ещё использует файл или папку на нём"},
        {"no service", false, "Диски здесь нельзя отключить: служба дисков не запущена."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandDrive drive;
        MountedStick stick;
        StandInDisks disks(c.serve);
        if (const QString why = stick.mount(disks); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(qor::testing::RunEventsUntil(MountedStick::isDrive));
        disks.onCall = nullptr;
        disks.failWith(QStringLiteral("Unmount"), QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                       QStringLiteral("Error unmounting /dev/sdb1: target is busy"));
        CommandWindow w;
        TMainForm& f = *w;
        ChooseDrive(w, u'D');
        ModalTexts told;
        f.mUnmount->trigger();
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return !told.texts.isEmpty(); }));
        EXPECT_TRUE(told.texts[0].contains(QString::fromUtf8(c.told))) << told.texts[0].toStdString();
        EXPECT_EQ(told.texts.size(), 1);
        // Nothing to choose: one button.
        EXPECT_EQ(told.buttons[0].size(), 1) << told.buttons[0].join(u',').toStdString();
        EXPECT_NE(os2::DriveTable::current().find(u'D'), nullptr);
    }
}
