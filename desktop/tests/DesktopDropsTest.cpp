#include "desktop/DesktopIcons.h"
#include "desktop/DesktopObjectsFile.h"
#include "desktop/DesktopWindow.h"
#include "desktop/tests/ConverterClock.h"
#include "desktop/tests/DesktopProgsHeader.h"
#include "desktop/tests/FileManagerDrop.h"
#include "desktop/tests/IconImages.h"

#include "platform/os/Clock.h"
#include "platform/os/DragItems.h"
#include "platform/os/Sessions.h"
#include "platform/os/SharedMemory.h"
#include "platform/pm/DragData.h"
#include "platform/testing/LauncherQuestion.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/StandInApplication.h"
#include "platform/testing/StandInIconTheme.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <functional>
#include <memory>

using namespace wex;
using qor::testing::TempDrive;
using wex::testing::DesktopProgsHeader;
using wex::testing::ConverterClock;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

// One object, its icon at (100, 50), 34 pixels square.
const QByteArray progsWithOneProgram = DesktopProgsHeader + "\r\nAPP\r\nEditor\r\nnone.ico\r\n100\r\n50\r\nd:\\ed.exe\r\nd:\\\r\n\r\n0";

class DesktopDrops : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(wex::testing::TrashAddedFile, wex::testing::TrashAddedMark);
        drive.mkdir(QStringLiteral("qor/Utils"));
        drive.write(QStringLiteral("qor/QORConf/desktop.progs"), progsWithOneProgram);
    }

    TMainForm& start()
    {
        form = std::make_unique<TMainForm>(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
        form->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->StartupDone(); }, 5000));
        EXPECT_EQ(form->height(), 768);
        return *form;
    }

    QByteArray progs() const { return drive.read(QStringLiteral("qor/QORConf/desktop.progs")); }

    // A drag from the file manager of `path`, with `data` as drag data, entering the desktop
    // at `at` and dropped there. Whether the desktop took the enter and the drop.
    using Outcome = wex::testing::DropOutcome;
    Outcome dropFromFileManager(const QString& path, QPoint at, const pm::TDragData& data = pm::FileOrFolderDrag())
    {
        return wex::testing::DropFromFileManager(form.get(), path, at, data);
    }

    // The same with whatever block there is.
    Outcome dropWithBlock(QPoint at, const pm::TDragData& data = pm::FileOrFolderDrag())
    {
        return wex::testing::DropWithBlock(form.get(), at, data);
    }

    // Drags the icon of object n with the mouse to a point of the desktop window and
    // releases it there; the pointer's shape just before the release.
    Qt::CursorShape dragIcon(int n, QPoint to)
    {
        QTest::mousePress(form.get(), Qt::LeftButton, Qt::NoModifier, form->Objects[n - 1].Icon->pos() + QPoint(10, 10));
        QTest::mouseMove(form.get(), to);
        const Qt::CursorShape shape = form->cursor().shape();
        QTest::mouseRelease(form.get(), Qt::LeftButton, Qt::NoModifier, to);
        return shape;
    }

    static QColor pixel(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

    TempDrive drive;
    os2::RecordedSessions sessions;
    os2::ScopedSessionRecorder recorder{&sessions};
    std::unique_ptr<TMainForm> form;
};

pm::TDragData dragOf(uint32_t kind, const char* type)
{
    pm::TDragData data = pm::FileOrFolderDrag();
    data.Kind = kind;
    data.Type = QString::fromLatin1(type);
    return data;
}

} // namespace

// Only the bare desktop takes a drag, and only of its own icons and of files and folders
// from the file manager.
TEST_F(DesktopDrops, WhatTheDesktopTakes)
{
    drive.mkdir(QStringLiteral("Games"));
    TMainForm& f = start();
    f.mNotes->trigger();
    ASSERT_TRUE(f.pnlNotes->isVisible());
    const QPoint bare(600, 600);
    const QPoint onIcon(110, 60);
    const QPoint onCaption = f.Objects[0].CaptionLabel->geometry().center();
    const QPoint onNotes = f.pnlNotes->geometry().center();
    const pm::TDragData fileManager = pm::FileOrFolderDrag();
    const struct {
        const char* what;
        bool ownIcon;
        pm::TDragData data;
        QPoint at;
        bool accepted;
    } cases[] = {
        {"own icon on the bare desktop", true, {}, bare, true},
        {"file manager on the bare desktop", false, fileManager, bare, true},
        {"another kind", false, dragOf(3, "File or Folder to Copy"), bare, false},
        {"another type text", false, dragOf(4, "File or folder to copy"), bare, false},
        {"own icon over an icon", true, {}, QPoint(103, 53), false},
        {"file manager over an icon", false, fileManager, onIcon, false},
        {"file manager over a caption", false, fileManager, onCaption, false},
        {"file manager over the notes", false, fileManager, onNotes, false},
        {"own icon over the notes", true, {}, onNotes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = progs();
        if (c.ownIcon) {
            // The icon's own place lies under it: it lands only on the bare desktop.
            EXPECT_EQ(dragIcon(1, c.at), c.accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
            EXPECT_EQ(f.Objects[0].Icon->pos() != QPoint(100, 50), c.accepted);
            f.Objects[0].Icon->move(100, 50);
            f.PlaceCaption(f.Objects[0]);
        } else {
            const Outcome o = dropFromFileManager(QStringLiteral("C:\\Games"), c.at, c.data);
            EXPECT_EQ(o.entered, c.accepted);
            EXPECT_EQ(o.dropped, c.accepted);
            EXPECT_EQ(f.ObjectCount(), c.accepted ? 2 : 1);
            while (f.ObjectCount() > 1)
                f.Objects.removeLast();
            drive.write(QStringLiteral("qor/QORConf/desktop.progs"), before);
        }
    }
}

// The platform counts Y upward: (300, 400) on a screen 768 high is the window's (300, 368).
// The icon lands 15 pixels up and left of the pointer, its caption centred under it again;
// nothing is written until the desktop closes.
TEST_F(DesktopDrops, AnOwnIconMovesWithItsCaption)
{
    TMainForm& f = start();
    TDesktopObject& object = f.Objects[0];
    WithoutModal([&] { dragIcon(1, QPoint(300, 368)); });
    EXPECT_EQ(object.Icon->pos(), QPoint(285, 353));
    EXPECT_FALSE(object.Icon->Selected); // a drag is no click
    EXPECT_EQ(object.CaptionLabel->y(), 353 + 34 + 5);
    EXPECT_EQ(object.CaptionLabel->x(), 285 + (34 - object.CaptionLabel->width()) / 2);
    EXPECT_EQ(progs(), progsWithOneProgram);
    EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
    // The desktop shows it there, and its old place bare.
    EXPECT_EQ(wex::testing::ShownAt(f, object.Icon->geometry()), wex::testing::PaintedIcon(*object.Icon));
    EXPECT_EQ(pixel(&f, QPoint(110, 60)), pixel(&f, QPoint(600, 600)));

    // The handler itself, with the platform's coordinates.
    f.imgOnDragDrop(object.Icon.get(), 300, 400);
    EXPECT_EQ(object.Icon->pos(), QPoint(285, 353));
}

// A folder becomes a FOLDER object (an empty one too), any other path an APP; the record is
// appended, and the icon's upper-left corner lies at the drop point.
TEST_F(DesktopDrops, FilesAndFoldersBecomeObjects)
{
    drive.mkdir(QStringLiteral("Games/Saves"));
    drive.mkdir(QStringLiteral("Empty"));
    drive.mkdir(QStringLiteral("Apps"));
    drive.write(QStringLiteral("Apps/edit.exe"), "");
    QImage yellow(32, 32, QImage::Format_ARGB32);
    yellow.fill(Qt::yellow);
    drive.mkdir(QStringLiteral("qor/bitmaps/wex"));
    ASSERT_TRUE(yellow.save(drive.host(QStringLiteral("qor/bitmaps/wex/Folder.ico")), "ICO"));
    TMainForm& f = start();
    const struct {
        const char* path;
        QPoint at;
        QByteArray record;
    } cases[] = {
        {"C:\\Games", {200, 268},
         "FOLDER\r\nGames\r\nbitmaps\\wex\\Folder.ico\r\n200\r\n268\r\nC:\\Games\\\r\nC:\\Games\\\r\n\r\n0"},
        {"C:\\Empty", {400, 300},
         "FOLDER\r\nEmpty\r\nbitmaps\\wex\\Folder.ico\r\n400\r\n300\r\nC:\\Empty\\\r\nC:\\Empty\\\r\n\r\n0"},
        {"C:\\Apps\\edit.exe", {20, 700},
         "APP\r\nedit.exe\r\nbitmaps\\wex\\Exec.ico\r\n20\r\n700\r\nC:\\Apps\\edit.exe\r\nC:\\Apps\\\r\n\r\n0"},
        {"C:\\Apps\\gone.exe", {21, 22},
         "APP\r\ngone.exe\r\nbitmaps\\wex\\Exec.ico\r\n21\r\n22\r\nC:\\Apps\\gone.exe\r\nC:\\Apps\\\r\n\r\n0"},
    };
    QByteArray expected = progsWithOneProgram;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WithoutModal([&] { dropFromFileManager(QString::fromUtf8(c.path), c.at); });
        expected += "\r\n" + c.record;
        EXPECT_EQ(progs(), expected);
        const TDesktopObject& object = f.Objects.last();
        EXPECT_EQ(object.Icon->geometry(), QRect(c.at, QSize(34, 34)));
        EXPECT_EQ(object.Icon->ObjectIndex, f.ObjectCount());
        EXPECT_EQ(wex::testing::ShownAt(f, object.Icon->geometry()), wex::testing::PaintedIcon(*object.Icon));
        EXPECT_EQ(object.CaptionLabel->y(), c.at.y() + 34 + 5);
        EXPECT_EQ(object.CaptionLabel->x(), c.at.x() + (34 - object.CaptionLabel->width()) / 2);
    }
    EXPECT_EQ(f.ObjectCount(), 5);
    EXPECT_EQ(f.Objects[1].CaptionLabel->text(), QStringLiteral("Games"));
    EXPECT_EQ(f.Objects[1].Icon->Picture.image.pixelColor(16, 16), QColor(Qt::yellow));
    // A double click opens the new folder in the file manager.
    QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[1].Icon->geometry().center());
    ASSERT_FALSE(sessions.starts.isEmpty());
    EXPECT_EQ(sessions.starts.last().data.PgmName, QStringLiteral("C:\\qor\\brenvik.exe"));

    // At the next start the table holds them all.
    form.reset();
    EXPECT_EQ(start().ObjectCount(), 5);
}

// A launcher dropped on the desktop is a program object: named as its application calls
// itself in the language the suite speaks, shown with the icon theme's picture of it, and
// started as the file manager starts it, its own program with its Exec line's arguments, no
// session of the desktop's. One the user has not marked to run asks first. A launcher that
// is no regular file is read without waiting and stays the file it is.
TEST_F(DesktopDrops, LaunchersBecomeProgramObjects)
{
    const qor::testing::StandInIconTheme theme({{"qor-stand-in-Tool", Qt::blue}});
    qor::testing::StandInApplication app(QStringLiteral("Tool"), {QStringLiteral("application/x-qor-stand-in")}, {},
                                         QStringLiteral(" --from \"the desk\" 100%%"));
    drive.write(QStringLiteral("qor/QORConf/general.cfg"), "language=ru_ru\r\n");
    const QByteArray entry = app.entry() + "Name[ru]=Инструмент\n";
    drive.write(QStringLiteral("Apps/tool.desktop"), entry);
    drive.write(QStringLiteral("Apps/from stick.desktop"), entry);
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Apps/tool.desktop"))).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Apps/from stick.desktop"))).constData(), 0644), 0);
    const QStringList special = drive.plantSpecialFiles(QStringLiteral("Apps"), QStringLiteral(".desktop"));
    TMainForm& f = start();
    qor::testing::FailIfStuck guard;
    WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Apps\\tool.desktop"), {200, 268}); });
    WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Apps\\from stick.desktop"), {300, 268}); });
    ASSERT_EQ(f.ObjectCount(), 3);
    for (int n : {2, 3}) {
        EXPECT_EQ(f.Objects[n - 1].CaptionLabel->text(), QStringLiteral("Инструмент"));
        const QImage& picture = f.Objects[n - 1].Icon->Picture.image;
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::blue)) << n;
    }
    const QList<QByteArray> arguments{"--from", "the desk", "100%"};

    // The user's own launcher, marked to run: it starts at once.
    QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[1].Icon->geometry().center());
    ASSERT_TRUE(app.waitForStarts(1));
    EXPECT_EQ(app.starts().last(), arguments);
    EXPECT_TRUE(sessions.starts.isEmpty());

    // One from elsewhere: the question names it and what it starts.
    qor::testing::AnswerLauncherQuestions(
        [&] { QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects[2].Icon->geometry().center()); }, app, 1,
        [&] { return int(sessions.starts.size()); }, QStringLiteral("from stick.desktop"), QStringLiteral("Инструмент"),
        arguments);
    EXPECT_EQ(app.starts().size(), 2);
    EXPECT_EQ(sessions.starts.last().data.PgmName, QStringLiteral("C:\\qor\\editor.exe"));
    EXPECT_EQ(sessions.starts.last().data.PgmInputs, QStringLiteral("\"C:\\Apps\\from stick.desktop\""));

    // A FIFO, a folder, links to them and to /dev/zero: read without waiting, kept as files.
    int left = 400;
    for (const QString& name : special) {
        SCOPED_TRACE(name.toStdString());
        if (name.startsWith(QLatin1String("folder")) || name.startsWith(QLatin1String("to-folder")))
            continue;
        left += 60;
        WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Apps\\") + name, {left, 400}); });
        EXPECT_EQ(f.Objects.last().CaptionLabel->text(), name);
        WithoutModal([&] { QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects.last().Icon->geometry().center()); });
        EXPECT_EQ(app.starts().size(), 2);
    }

    // A launcher's name on what is no application's entry, marked to run by everyone (as a
    // stick's files are): opened as the text it is, never run as a program.
    const struct {
        const char* name;
        QByteArray text;
    } others[] = {
        {"web.desktop", "#!/bin/sh\n[Desktop Entry]\nType=Link\nName=Web\nURL=http://example.org/\n"},
        {"script.desktop", "#!/bin/sh\necho started\n"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        const QString name = QLatin1String(o.name);
        drive.write(QStringLiteral("Apps/") + name, o.text);
        ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Apps/") + name)).constData(), 0777), 0);
        left += 60;
        WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Apps\\") + name, {left, 400}); });
        const qsizetype before = sessions.starts.size();
        WithoutModal([&] { QTest::mouseDClick(&f, Qt::LeftButton, Qt::NoModifier, f.Objects.last().Icon->geometry().center()); });
        ASSERT_EQ(sessions.starts.size(), before + 1);
        EXPECT_EQ(sessions.starts.last().data.PgmName, QStringLiteral("C:\\qor\\editor.exe"));
        EXPECT_EQ(sessions.starts.last().data.PgmInputs, u'"' + QStringLiteral("C:\\Apps\\") + name + u'"');
    }

    // A name longer than any file's: the object keeps its file's name.
    drive.write(QStringLiteral("Apps/long.desktop"), app.entry() + "Name[ru]=" + QByteArray(100000, 'x') + "\n");
    left += 60;
    WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Apps\\long.desktop"), {left, 400}); });
    EXPECT_EQ(f.Objects.last().CaptionLabel->text(), QStringLiteral("long.desktop"));

    // The next start shows them as before.
    form.reset();
    TMainForm& again = start();
    EXPECT_EQ(again.Objects[1].CaptionLabel->text(), QStringLiteral("Инструмент"));
    const QImage& picture = again.Objects[1].Icon->Picture.image;
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::blue));
}

// A dropped path with a line break would put the break into the file: no icon, nothing
// appended, and a message names the path.
TEST_F(DesktopDrops, APathWithALineBreakMakesNoObject)
{
    TMainForm& f = start();
    for (const char* path : {"C:\\two\nlines.exe", "C:\\two\rlines"}) {
        SCOPED_TRACE(path);
        QString message;
        WhileModal([&] { dropFromFileManager(QString::fromUtf8(path), QPoint(500, 500)); },
                   [&](QWidget* box) {
                       for (const QLabel* label : box->findChildren<QLabel*>())
                           message += label->text();
                       QTest::keyClick(box, Qt::Key_Return);
                   });
        EXPECT_TRUE(message.contains(QStringLiteral("Путь содержит перевод строки"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("lines"))) << message.toStdString();
        EXPECT_EQ(f.ObjectCount(), 1);
        EXPECT_EQ(progs(), progsWithOneProgram);
    }
}

// A block whose length byte promises more than it holds is no drop at all.
TEST_F(DesktopDrops, ALyingBlockIsNoDrop)
{
    TMainForm& f = start();
    void* base = nullptr;
    // Count 1, a length byte of 200, and one character.
    const unsigned char bytes[] = {1, 0, 0, 0, 200, 'A'};
    ASSERT_EQ(os2::DosAllocSharedMem(&base, os2::SharedMemPrefix() + os2::DragItemsBlockName(), sizeof bytes,
                                     os2::PAG_READ | os2::PAG_WRITE | os2::PAG_COMMIT),
              os2::NO_ERROR);
    std::memcpy(base, bytes, sizeof bytes);
    WithoutModal([&] { dropWithBlock(QPoint(500, 500)); });
    EXPECT_EQ(os2::ReleaseNamedSharedMem(os2::SharedMemPrefix() + os2::DragItemsBlockName()), os2::NO_ERROR);
    EXPECT_EQ(f.ObjectCount(), 1);
    EXPECT_EQ(progs(), progsWithOneProgram);
    EXPECT_TRUE(sessions.starts.isEmpty());

    // No block at all: nothing either.
    WithoutModal([&] { dropWithBlock(QPoint(500, 500)); });
    EXPECT_EQ(f.ObjectCount(), 1);
}

// A bitmap is the wallpaper as it is; another picture goes through the converter and the
// program folder's "~wex.bmp" is the wallpaper. A gradient gives way to the centred picture,
// and the icons made before show it under them.
TEST_F(DesktopDrops, APictureBecomesTheWallpaper)
{
    drive.mkdir(QStringLiteral("Pics"));
    QImage sea(1024, 768, QImage::Format_RGB32);
    sea.fill(Qt::cyan);
    ASSERT_TRUE(sea.save(drive.host(QStringLiteral("Pics/sea.BMP")), "BMP"));
    drive.write(QStringLiteral("Pics/sea.jpg"), "not read here");
    const struct {
        const char* path;
        const char* style;
        qint64 converterWritesAt; // -1: it never does
        bool converted;
        const char* wallpaper;
        bool loaded;
        QColor shown;
        const char* styleAfter;
    } cases[] = {
        {"C:\\Pics\\sea.BMP", "vgradient", -1, false, "C:\\Pics\\sea.BMP", true, Qt::cyan, "center"},
        {"C:\\Pics\\sea.jpg", "tile", 1000, true, "C:\\qor\\~wex.bmp", true, Qt::magenta, "tile"},
        {"C:\\Pics\\sea.jpg", "vgradient", -1, true, "C:\\qor\\~wex.bmp", false, QColor(0, 0, 255), "center"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" ") + c.style);
        QFile::remove(drive.host(QStringLiteral("qor/~wex.bmp")));
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"),
                    QByteArray("desktopcolor=255\r\nwallpaper=\r\nwallpaperstyle=") + c.style + "\r\n");
        TMainForm& f = start();
        ASSERT_FALSE(f.WallpaperLoaded);
        sessions.starts.clear();
        ConverterClock clock(drive.host(QStringLiteral("qor/~wex.bmp")), c.converterWritesAt, Qt::magenta, QSize(1024, 768));
        os2::ScopedClock installed(&clock);
        WithoutModal([&] { dropFromFileManager(QString::fromLatin1(c.path), QPoint(600, 600)); });

        EXPECT_EQ(sessions.starts.size(), c.converted ? 1 : 0);
        EXPECT_EQ(clock.sleptMilliseconds(), c.converted ? (c.loaded ? 2000 : 3900) : 0);
        EXPECT_EQ(f.Wallpaper, QString::fromLatin1(c.wallpaper));
        EXPECT_EQ(f.WallpaperStyle, QString::fromLatin1(c.styleAfter));
        EXPECT_EQ(f.WallpaperLoaded, c.loaded);
        EXPECT_EQ(f.ObjectCount(), 1); // a picture is no new object
        EXPECT_EQ(progs(), progsWithOneProgram);
        const TDImage* icon = f.Objects[0].Icon.get();
        EXPECT_EQ(icon->WallpaperRef, c.loaded ? f.WallpaperPicture.get() : nullptr);
        // What the user sees: the picture, or the plain desktop colour, on the desktop and
        // under the icon made before the drop.
        EXPECT_EQ(pixel(&f, QPoint(700, 700)), c.shown);
        EXPECT_EQ(pixel(&f, f.Objects[0].Icon->pos()), c.shown);
        form.reset();
    }
}

// An old "~wex.bmp" that cannot be deleted would pass for the new picture: no converter
// runs and the wallpaper and its style stay as they were.
TEST_F(DesktopDrops, AConversionThatCannotRunChangesNothing)
{
    drive.mkdir(QStringLiteral("qor/~wex.bmp/inside"));
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "wallpaper=bitmaps\\sea.bmp\r\nwallpaperstyle=vgradient\r\n");
    TMainForm& f = start();
    sessions.starts.clear();
    WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\Pics\\sea.jpg"), QPoint(600, 600)); });
    EXPECT_TRUE(sessions.starts.isEmpty());
    EXPECT_EQ(f.Wallpaper, QStringLiteral("bitmaps\\sea.bmp"));
    EXPECT_EQ(f.WallpaperStyle, QStringLiteral("vgradient"));
    EXPECT_EQ(f.ObjectCount(), 1);
}

// The refresh paints, at once, the area of every icon and caption, each as it paints
// itself; with no objects it paints nothing.
TEST_F(DesktopDrops, TheRefreshPaintsEveryIconAndCaption)
{
    drive.write(QStringLiteral("qor/QORConf/desktop.progs"),
                progsWithOneProgram + "\r\nAPP\r\nSecond\r\nnone.ico\r\n300\r\n50\r\nd:\\two.exe\r\nd:\\\r\n\r\n0");
    TMainForm& f = start();
    ASSERT_EQ(f.ObjectCount(), 2);
    // What the start left to paint is painted now: the log holds the refresh's own paints.
    f.repaint();
    struct PaintLog : QObject {
        QRegion painted;
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent*>(event)->region();
                ++paints;
            }
            return false;
        }
    } log;
    f.installEventFilter(&log);
    f.mRefresh->trigger();
    f.removeEventFilter(&log);
    for (const TDesktopObject& object : f.Objects) {
        EXPECT_TRUE((QRegion(object.Icon->geometry()) - log.painted).isEmpty()) << object.Icon->ObjectIndex;
        EXPECT_TRUE((QRegion(object.CaptionLabel->geometry()) - log.painted).isEmpty()) << object.Icon->ObjectIndex;
        EXPECT_EQ(wex::testing::ShownAt(f, object.Icon->geometry()), wex::testing::PaintedIcon(*object.Icon));
    }

    drive.write(QStringLiteral("qor/QORConf/desktop.progs"), DesktopProgsHeader);
    form.reset();
    TMainForm& empty = start();
    empty.repaint();
    log.paints = 0;
    empty.installEventFilter(&log);
    empty.mRefresh->trigger();
    EXPECT_EQ(log.paints, 0);
}

// With the suite's own converter, started for real: a picture whose path holds a blank
// becomes the wallpaper, and so does a PNG (the one with transparent parts, below); a file
// the converter cannot read (a broken PCX) gives no bitmap, the desktop keeps its plain
// colour and shows what the converter said.
TEST_F(DesktopDrops, WithTheRealConverter)
{
    const QString converter = QCoreApplication::applicationDirPath() + QStringLiteral("/../../file-manager/gbmsize/gbmsize");
    ASSERT_TRUE(QFile::link(converter, drive.host(QStringLiteral("qor/Utils/gbmsize"))));
    QFile sample(qor::testing::sourceDir() + QStringLiteral("/file-manager/gbmsize/tests/data/sample.gif"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    drive.mkdir(QStringLiteral("My Pics"));
    drive.write(QStringLiteral("My Pics/sea side.gif"), sample.readAll());
    drive.write(QStringLiteral("My Pics/old.pcx"), "\x0a\x05\x01\x08");
    // Started, not recorded; the desktop's waits for it last until it has ended.
    os2::SetSessionRecorder(nullptr);
    os2::ScopedRealSessions real;
    wex::testing::UntilTheConverterEnds clock;
    const os2::ScopedClock installed(&clock);
    const struct {
        const char* path;
        const char* shown; // the picture read back; "": none, and the converter's message
    } cases[] = {{"C:\\My Pics\\old.pcx", ""}, {"C:\\My Pics\\sea side.gif", "My Pics/sea side.gif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=255\r\nwallpaperstyle=vgradient\r\n");
        TMainForm& f = start();
        const auto drop = [&] { dropFromFileManager(QString::fromLatin1(c.path), QPoint(600, 600)); };
        const bool loaded = *c.shown != 0;
        if (loaded) {
            WithoutModal(drop);
        } else {
            WhileModal(drop, [&](QWidget* modal) {
                const QLabel* text = modal->findChild<QLabel*>(QStringLiteral("LABEL1"));
                ASSERT_NE(text, nullptr);
                EXPECT_TRUE(text->text().startsWith(QString::fromLatin1(c.path))) << text->text().toStdString();
                EXPECT_TRUE(text->text().contains(QStringLiteral("gbmsize: "))) << text->text().toStdString();
            });
        }
        EXPECT_EQ(f.Wallpaper, QStringLiteral("C:\\qor\\~wex.bmp"));
        EXPECT_EQ(f.WallpaperStyle, QStringLiteral("center"));
        EXPECT_EQ(f.WallpaperLoaded, loaded);
        EXPECT_EQ(drive.exists(QStringLiteral("qor/~wex.bmp")), loaded);
        if (loaded) {
            const QImage expected(drive.host(QLatin1String(c.shown)));
            ASSERT_EQ(f.WallpaperPicture->size(), expected.size());
            EXPECT_EQ(f.WallpaperPicture->pixel(5, 5), expected.pixel(5, 5));
        } else {
            EXPECT_EQ(pixel(&f, QPoint(700, 700)), QColor(0, 0, 255));
        }
        form.reset();
    }

    // A picture with transparent parts: they show the desktop's colour, as around the
    // picture, not white.
    QImage clear(24, 12, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(0, 0, qRgb(10, 200, 30));
    ASSERT_TRUE(clear.save(drive.host(QStringLiteral("My Pics/clear.png")), "PNG"));
    drive.write(QStringLiteral("qor/QORConf/wex.cfg"), "desktopcolor=8405024\r\nwallpaperstyle=vgradient\r\n");
    TMainForm& f = start();
    ASSERT_EQ(f.Color(), 0x804020);
    WithoutModal([&] { dropFromFileManager(QStringLiteral("C:\\My Pics\\clear.png"), QPoint(600, 600)); });
    ASSERT_TRUE(f.WallpaperLoaded);
    const QImage written(drive.host(QStringLiteral("qor/~wex.bmp")), "BMP");
    ASSERT_EQ(written.size(), QSize(24, 12));
    EXPECT_EQ(written.pixel(0, 0), qRgb(10, 200, 30));
    EXPECT_EQ(written.pixel(5, 5), qRgb(0x80, 0x40, 0x20));
    EXPECT_EQ(f.WallpaperPicture->pixel(5, 5), qRgb(0x80, 0x40, 0x20));
}
