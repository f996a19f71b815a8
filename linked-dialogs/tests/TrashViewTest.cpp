// The Trash view: not modal, following the Trash while it is open, sorted by the column the
// user clicks, found by a typed name, answering Return and Escape; its questions that delete
// for good keep everything on a Return, Empty's says how much; records that reach beyond their
// entry told; "Restore as" refuses a name that parts folders; what a deletion for good left when
// its process ended is finished off as the view opens.
#include "linked-dialogs/TrashDialog.h"

#include "platform/os/Clock.h"
#include "platform/os/CopyInProgress.h"
#include "platform/os/HostNames.h"
#include "platform/os/Trash.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <sys/stat.h>

using qor::TTrashForm;

namespace {

// A user's Trash of the test's own, no file system's Trash, a drive with the home folder,
// and a clock that moves a minute at each deletion.
class TrashView : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=0\r\n");
    }

    // Moves Work/NAME (made) into the Trash, a minute after the last.
    void trash(const QString& name, const QByteArray& bytes = "x")
    {
        drive.write(QStringLiteral("Work/") + name, bytes);
        clock.advance(60000);
        ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\") + name), os2::NO_ERROR);
    }

    // The names the list shows, in its order.
    static QStringList shown(const TTrashForm& form)
    {
        QStringList names;
        for (int i = 0; i < form.lvEntries->topLevelItemCount(); ++i)
            names << form.lvEntries->topLevelItem(i)->text(0);
        return names;
    }

    QByteArray trashFolder() const { return QFile::encodeName(data.path()) + "/Trash"; }

    QTemporaryDir data;
    qor::testing::ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(data.path())};
    os2::ScopedTrashTops tops{{}};
    qor::testing::TempDrive drive;
    os2::ManualClock clock{QDateTime(QDate(2024, 3, 9), QTime(7, 0))};
    os2::ScopedClock scopedClock{&clock};
};

void Click(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

// Shown without a modal run, newest first; a click on a header sorts by that column, again
// the other way; a typed name goes to its entry; an entry another program moves into the
// Trash comes into the list with the current entry kept; Return on Restore restores the
// current entry, and Escape closes the view.
TEST_F(TrashView, NotModalLiveSortedAndByKeys)
{
    for (const char* name : {"apple.txt", "cherry.txt", "banana.txt"})
        trash(QLatin1String(name));
    TTrashForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.isModal());
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_EQ(shown(form), (QStringList{"banana.txt", "cherry.txt", "apple.txt"}));

    QHeaderView* header = form.lvEntries->header();
    const QPoint nameHeader(header->sectionViewportPosition(0) + 5, header->height() / 2);
    Click(header->viewport(), nameHeader);
    EXPECT_EQ(shown(form), (QStringList{"apple.txt", "banana.txt", "cherry.txt"}));
    Click(header->viewport(), nameHeader);
    EXPECT_EQ(shown(form), (QStringList{"cherry.txt", "banana.txt", "apple.txt"}));

    form.activateWindow();
    form.lvEntries->setFocus();
    QTest::keyClicks(form.lvEntries, QStringLiteral("ban"));
    ASSERT_TRUE(form.lvEntries->currentItem());
    EXPECT_EQ(form.lvEntries->currentItem()->text(0), QStringLiteral("banana.txt"));

    // Another program moves an entry in, by plain system calls.
    drive.write(QStringLiteral("Work/date.txt"), "d");
    QFile record(QFile::decodeName(trashFolder() + "/info/date.txt.trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(os2::TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/date.txt"))), clock.now()));
    record.close();
    ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Work/date.txt"))).constData(),
                       (trashFolder() + "/files/date.txt").constData()),
              0);
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return form.lvEntries->topLevelItemCount() == 4; }));
    EXPECT_EQ(shown(form), (QStringList{"date.txt", "cherry.txt", "banana.txt", "apple.txt"}));
    ASSERT_TRUE(form.lvEntries->currentItem());
    EXPECT_EQ(form.lvEntries->currentItem()->text(0), QStringLiteral("banana.txt"));

    form.bRestore->setFocus();
    qor::testing::WithoutModal([&] { QTest::keyClick(form.bRestore, Qt::Key_Return); });
    EXPECT_EQ(drive.read(QStringLiteral("Work/banana.txt")), "x");
    EXPECT_EQ(shown(form), (QStringList{"date.txt", "cherry.txt", "apple.txt"}));

    QTest::keyClick(form.lvEntries, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Delete for good and Empty Trash ask first, No the default: a Return keeps everything.
// Empty's question says how many entries and how many bytes, a folder's counted as it went in.
TEST_F(TrashView, ItsQuestionsKeepEverythingOnReturnAndSayHowMuch)
{
    trash(QStringLiteral("a.txt"), "12345");
    drive.write(QStringLiteral("Work/Tree/deep/b.txt"), "1234567");
    clock.advance(60000);
    ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\Tree")), os2::NO_ERROR);
    TTrashForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QPushButton* button : {form.bDelete, form.bEmpty}) {
        SCOPED_TRACE(button->objectName().toStdString());
        QString question;
        qor::testing::WhileModal([&] { button->click(); }, [&](QWidget* ask) {
            if (auto* text = ask->findChild<QLabel*>(QStringLiteral("MessageText")))
                question = text->text();
            QWidget* focus = ask->focusWidget();
            EXPECT_EQ(focus ? focus->objectName() : QString(), QStringLiteral("Button1")); // No
            QTest::keyClick(focus ? focus : ask, Qt::Key_Return);
        });
        EXPECT_TRUE(question.contains(QStringLiteral("навсегда"))) << question.toStdString();
        if (button == form.bEmpty) {
            EXPECT_TRUE(question.endsWith(QStringLiteral("Объектов: 2, байт: 12"))) << question.toStdString();
        }
        EXPECT_EQ(os2::TrashEntries().size(), 2);
    }
}

// A folder another program moved in has no bytes counted: Empty's question says how many such
// folders it holds besides the bytes it knows.
TEST_F(TrashView, EmptysQuestionTellsFoldersWhoseSizeWasNeverCounted)
{
    trash(QStringLiteral("a.txt"), "12345");
    // Another program moves a folder in, and keeps no size for it.
    drive.write(QStringLiteral("Work/Tree/b.txt"), "1234567");
    QFile record(QFile::decodeName(trashFolder() + "/info/Tree.trashinfo"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(os2::TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/Tree"))), clock.now()));
    record.close();
    ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Work/Tree"))).constData(),
                       (trashFolder() + "/files/Tree").constData()),
              0);
    const QString question = qor::EmptyTrashQuestion(os2::TrashEntries());
    EXPECT_TRUE(question.endsWith(QStringLiteral("Объектов: 2, байт: 5 (и ещё папки, чей размер не подсчитан: 1)")))
        << question.toStdString();
}

// The bytes Empty's question counts are those "directorysizes" tells, which any program may
// write: however large, their sum is never told as less than one of them.
TEST(TrashEmptyQuestion, BytesBeyondCountingAreToldAsTheMost)
{
    const int64_t most = std::numeric_limits<int64_t>::max();
    const struct {
        QList<int64_t> sizes;
        int64_t told;
    } cases[] = {
        {{5, 7}, 12},
        {{most, 1}, most},
        {{most, most, -1}, most},
    };
    for (const auto& c : cases) {
        QList<os2::TrashEntry> entries;
        for (const int64_t size : c.sizes) {
            os2::TrashEntry entry;
            entry.size = size;
            entries << entry;
        }
        const QString question = qor::EmptyTrashQuestion(entries);
        SCOPED_TRACE(question.toStdString());
        EXPECT_TRUE(question.contains(QStringLiteral(", байт: ") + QLocale().toString(qlonglong(c.told))));
    }
}

// A record another program or a stick brought that names no entry of its own ("." names the
// "files" folder) is not listed, and is told below the list.
TEST_F(TrashView, RecordsThatReachBeyondTheirEntryAreTold)
{
    trash(QStringLiteral("a.txt"));
    const QByteArray forged = trashFolder() + "/info/..trashinfo";
    QFile record(QFile::decodeName(forged));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(os2::TrashInfoText(QFile::encodeName(drive.host(QStringLiteral("Work/old-draft.txt"))), clock.now()));
    record.close();
    TTrashForm form(nullptr);
    form.show();
    EXPECT_EQ(shown(form), QStringList{"a.txt"});
    EXPECT_TRUE(form.lUnsound->isVisible());
    EXPECT_TRUE(form.lUnsound->text().contains(QFile::decodeName(forged))) << form.lUnsound->text().toStdString();
}

// "Restore as" takes a name of the suite's: one holding "\" (which parts folders) is refused,
// told, and asked for again; nothing is made under it.
TEST_F(TrashView, RestoreAsRefusesANameThatPartsFolders)
{
    trash(QStringLiteral("doc.txt"));
    drive.write(QStringLiteral("Work/doc.txt"), "made meanwhile");
    TTrashForm form(nullptr);
    form.show();
    form.lvEntries->setCurrentItem(form.lvEntries->topLevelItem(0));
    QStringList told;
    int asked = 0;
    qor::testing::ForEachModal([&] { form.bRestore->click(); }, [&](QWidget* modal, int) {
        if (auto* edit = modal->findChild<QLineEdit*>()) {
            if (++asked == 1) {
                edit->setText(QStringLiteral("sub\\doc.txt"));
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                QTest::keyClick(edit, Qt::Key_Escape);
            }
        } else {
            if (auto* text = modal->findChild<QLabel*>(QStringLiteral("MessageText")))
                told << text->text();
            modal->close();
        }
    });
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("sub\\doc.txt"))) << told[0].toStdString();
    EXPECT_FALSE(QFile::exists(drive.host(QStringLiteral("Work/sub\\doc.txt"))));
    EXPECT_EQ(os2::TrashEntries().size(), 1);
}

// Delete for good and Empty Trash, answered Yes, run beside the window: the click returns at
// once with the deletion shown below the list (its progress and Stop), the buttons that would
// act on the Trash off, then everything asked for is gone, each record with its entry, and the
// list and its buttons are as before.
TEST_F(TrashView, DeletesForGoodBesideTheWindowWithItsProgressShown)
{
    const struct {
        const char* what;
        bool everything;
        QStringList left;
    } cases[] = {
        {"delete the current entry", false, {"a.txt"}},
        {"empty", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trash(QStringLiteral("a.txt"));
        for (int i = 0; i < 300; ++i)
            drive.write(QStringLiteral("Work/Tree/sub/f%1").arg(i), "x");
        clock.advance(60000);
        ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\Tree")), os2::NO_ERROR);
        TTrashForm form(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(shown(form), (QStringList{"Tree", "a.txt"}));
        form.lvEntries->setCurrentItem(form.lvEntries->topLevelItem(0));
        bool ended = false;
        QObject::connect(&form, &TTrashForm::DeletionEnded, [&] { ended = true; });
        qor::testing::WhileModal([&] { (c.everything ? form.bEmpty : form.bDelete)->click(); }, [&](QWidget* ask) {
            ask->findChild<QPushButton*>(QStringLiteral("Button0"))->click(); // Yes
        });
        EXPECT_TRUE(form.Deleting());
        EXPECT_TRUE(form.pbDeleting->isVisible() && form.bCancel->isVisible());
        EXPECT_FALSE(form.bRestore->isEnabled() || form.bDelete->isEnabled() || form.bEmpty->isEnabled());
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended; }));
        EXPECT_FALSE(form.Deleting());
        EXPECT_FALSE(form.pbDeleting->isVisible() || form.bCancel->isVisible());
        EXPECT_EQ(shown(form), c.left);
        EXPECT_EQ(form.bEmpty->isEnabled(), !c.left.isEmpty());
        EXPECT_FALSE(QFile::exists(QFile::decodeName(trashFolder() + "/files/Tree")));
        EXPECT_FALSE(QFile::exists(QFile::decodeName(trashFolder() + "/info/Tree.trashinfo")));
        ASSERT_EQ(os2::EmptyTrash(os2::TrashEntries()), os2::NO_ERROR);
    }
}

// A deletion for good started by keys, from the button that has them (Space on Empty Trash)
// or from the list (Delete): the keys go to Stop
// as it starts, where Tab from the list reaches it and Shift+Tab goes back; once it has ended
// they are in the list.
TEST_F(TrashView, KeysGoToStopWhileDeletingAndBackToTheList)
{
    const struct {
        const char* what;
        bool onEmpty; // the keys on Empty Trash, else in the list
        int key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Space on Empty Trash", true, Qt::Key_Space, Qt::NoModifier},
        {"Delete in the list", false, Qt::Key_Delete, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trash(QStringLiteral("a.txt"));
        TTrashForm form(nullptr);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.lvEntries->setCurrentItem(form.lvEntries->topLevelItem(0));
        QWidget* keys = c.onEmpty ? static_cast<QWidget*>(form.bEmpty) : form.lvEntries;
        keys->setFocus();
        bool ended = false;
        QObject::connect(&form, &TTrashForm::DeletionEnded, [&] { ended = true; });
        qor::testing::WhileModal([&] { QTest::keyClick(keys, Qt::Key(c.key), c.modifiers); }, [&](QWidget* ask) {
            ask->findChild<QPushButton*>(QStringLiteral("Button0"))->click(); // Yes
        });
        // Nothing of the deletion's end is handled before the events run again.
        ASSERT_TRUE(form.bCancel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form.bCancel);
        QTest::keyClick(form.bCancel, Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), form.lvEntries);
        QTest::keyClick(form.lvEntries, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form.bCancel);
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended; }));
        EXPECT_EQ(QApplication::focusWidget(), form.lvEntries);
    }
}

// A deletion for good deletes what its question counted and nothing else: what another program
// moves into the Trash while the question is open, an entry it restores and whose name another
// entry then takes, a record it has written for an entry not yet moved in, and a counted
// entry whose record it replaced by one that reaches beyond its entry all stay.
TEST_F(TrashView, DeletesOnlyWhatItsQuestionCounted)
{
    const auto writeRecord = [&](const QByteArray& name, const QByteArray& path) {
        QFile record(QFile::decodeName(trashFolder() + "/info/" + name + ".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        record.write(os2::TrashInfoText(path, clock.now()));
    };
    // Another program restores a.txt, then moves another a.txt in, which takes its name.
    const auto restoredAndTakenAgain = [&] {
        const QList<os2::TrashEntry> entries = os2::TrashEntries();
        const auto a = std::find_if(entries.cbegin(), entries.cend(), [](const os2::TrashEntry& e) { return e.name == "a.txt"; });
        ASSERT_NE(a, entries.cend());
        ASSERT_EQ(os2::RestoreFromTrash(*a), os2::NO_ERROR);
        drive.write(QStringLiteral("Other/a.txt"), "other");
        clock.advance(60000);
        ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Other\\a.txt")), os2::NO_ERROR);
    };
    const struct {
        const char* what;
        bool everything;
        std::function<void()> meanwhile;
        QStringList left; // listed afterwards
        QStringList records; // records left in the Trash
    } cases[] = {
        {"emptied, one trashed while asked", true, [&] { trash(QStringLiteral("late.txt")); }, {"late.txt"},
         {"late.txt.trashinfo"}},
        {"emptied, a counted one restored and its name taken by another", true, restoredAndTakenAgain,
         {"a.txt"}, {"a.txt.trashinfo"}},
        {"emptied, a record written for an entry on its way in", true,
         [&] { writeRecord("coming.txt", QFile::encodeName(drive.host(QStringLiteral("Work/coming.txt")))); }, {},
         {"coming.txt.trashinfo"}},
        {"emptied, a counted record replaced by one reaching beyond", true,
         [&] { writeRecord("a.txt", QFile::encodeName(drive.host(QStringLiteral("Work/../../a.txt")))); }, {},
         {"a.txt.trashinfo"}},
        {"deleted, the entry restored and its name taken by another", false, restoredAndTakenAgain,
         {"a.txt", "b.txt"}, {"a.txt.trashinfo", "b.txt.trashinfo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trash(QStringLiteral("b.txt"));
        trash(QStringLiteral("a.txt"));
        TTrashForm form(nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_EQ(shown(form), (QStringList{"a.txt", "b.txt"}));
        form.lvEntries->setCurrentItem(form.lvEntries->topLevelItem(0));
        bool ended = false;
        QObject::connect(&form, &TTrashForm::DeletionEnded, [&] { ended = true; });
        qor::testing::WhileModal([&] { (c.everything ? form.bEmpty : form.bDelete)->click(); }, [&](QWidget* ask) {
            c.meanwhile();
            ask->findChild<QPushButton*>(QStringLiteral("Button0"))->click(); // Yes
        });
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended; }));
        QStringList left;
        for (const os2::TrashEntry& entry : os2::TrashEntries())
            left << entry.name;
        left.sort();
        EXPECT_EQ(left, c.left);
        QStringList records = QDir(QFile::decodeName(trashFolder() + "/info")).entryList(QDir::Files | QDir::Hidden);
        records.sort();
        EXPECT_EQ(records, c.records);
        // What the other program restored is where it went back.
        if (QFile::exists(drive.host(QStringLiteral("Work/a.txt")))) {
            EXPECT_EQ(drive.read(QStringLiteral("Work/a.txt")), "x");
        }
        ASSERT_EQ(os2::EmptyTrash(os2::TrashEntries()), os2::NO_ERROR);
        for (const char* name : {"/info/coming.txt.trashinfo", "/info/a.txt.trashinfo", "/files/a.txt"})
            QFile::remove(QFile::decodeName(trashFolder() + name));
        QDir(drive.host(QStringLiteral("Other"))).removeRecursively();
        QFile::remove(drive.host(QStringLiteral("Work/a.txt")));
    }
}

// Closing the view, or destroying it, while a deletion for good runs stops it before the next
// file: the view's thread is gone with it, and what is left stays in the Trash, each entry under
// its own name with its record.
TEST_F(TrashView, ClosedOrDestroyedWhileDeletingStopsAndKeepsWhatIsLeft)
{
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "closed");
        trash(QStringLiteral("a.txt"));
        for (int i = 0; i < 3000; ++i)
            drive.write(QStringLiteral("Work/Tree/f%1").arg(i), "x");
        clock.advance(60000);
        ASSERT_EQ(os2::MoveToTrash(QStringLiteral("C:\\Work\\Tree")), os2::NO_ERROR);
        auto* form = new TTrashForm(nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        bool ended = false;
        QObject::connect(form, &TTrashForm::DeletionEnded, [&] { ended = true; });
        qor::testing::WhileModal([&] { form->bEmpty->click(); }, [&](QWidget* ask) {
            ask->findChild<QPushButton*>(QStringLiteral("Button0"))->click(); // Yes
        });
        ASSERT_TRUE(form->Deleting());
        if (destroyed) {
            delete form;
        } else {
            form->close();
            ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended; }));
            delete form;
        }
        // However far it went: each entry left is listed, under its name with its record.
        QStringList names;
        for (const os2::TrashEntry& entry : os2::TrashEntries())
            names << entry.name;
        EXPECT_EQ(QDir(QFile::decodeName(trashFolder() + "/info")).entryList(QDir::Files | QDir::Hidden).size(), names.size());
        QStringList files = QDir(QFile::decodeName(trashFolder() + "/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        files.sort();
        names.sort();
        EXPECT_EQ(files, names);
        ASSERT_EQ(os2::EmptyTrash(os2::TrashEntries()), os2::NO_ERROR);
    }
}

// What a deletion for good left when its process ended midway is listed nowhere, so a Trash that
// holds only that shows empty: the view finishes it off as it opens, beside the window with its
// progress shown; what a running deletion holds stays. Emptying asked for meanwhile (as the
// desktop's menu asks it, with the view just opened) stops that and runs once it has stopped.
// Closed, the view starts nothing; shown again, it looks anew.
TEST_F(TrashView, WhatADeletionLeftIsFinishedAsTheViewOpens)
{
    const QByteArray files = trashFolder() + "/files/";
    const uint64_t started = os2::ProcessStart(::getpid());
    const struct {
        const char* what;
        QByteArray name;
        bool finished;
    } leftovers[] = {
        {"of a process of an earlier boot", os2::DeletingName(os2::ProcessMark(::getpid(), started, "0boot0"), 1), true},
        {"of this process, running", os2::DeletingName(os2::OwnProcessMark(), 2), false},
    };
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied as it opens" : "alone");
        trash(QStringLiteral("a.txt"));
        if (!emptied) {
            ASSERT_EQ(os2::EmptyTrash(os2::TrashEntries()), os2::NO_ERROR);
        }
        for (const auto& l : leftovers) {
            for (int i = 0; i < 300; ++i)
                drive.write(QStringLiteral("Left/sub/f%1").arg(i), "x");
            ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Left"))).constData(), (files + l.name).constData()), 0);
        }
        ASSERT_EQ(os2::TrashEntries().size(), emptied ? 1 : 0);
        TTrashForm form(nullptr);
        // Under way as it opens, on its own thread: its end is told through the window's events.
        EXPECT_TRUE(form.Deleting());
        EXPECT_TRUE(form.pbDeleting->isVisibleTo(&form));
        // Said to be the finishing of what was left, not a deletion the user asked for.
        EXPECT_EQ(form.lDeleting->text(),
                  qor::Translate("dlgTrashFinishingCount", "Завершается прерванное удаление, удалено объектов: %1").arg(QLocale().toString(0)));
        int ended = 0;
        QObject::connect(&form, &TTrashForm::DeletionEnded, [&] { ++ended; });
        if (emptied) {
            EXPECT_TRUE(form.DeleteForGood(os2::TrashEntries(), true));
        }
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended > 0 && !form.Deleting(); }));
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(form.pbDeleting->isVisible() || form.bCancel->isVisible());
        for (const auto& l : leftovers)
            EXPECT_EQ(QFile::exists(QFile::decodeName(files + l.name)), !l.finished) << l.what;
        EXPECT_EQ(shown(form), QStringList());
        EXPECT_TRUE(os2::TrashEntries().isEmpty());
        EXPECT_FALSE(form.bEmpty->isEnabled());
        for (const auto& l : leftovers) {
            if (!l.finished) {
                QDir(QFile::decodeName(files + l.name)).removeRecursively();
            }
        }
    }

    // Closed, the view (kept to be shown again) starts nothing; shown again, it looks anew.
    TTrashForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_FALSE(form.Deleting());
    form.close();
    drive.write(QStringLiteral("Left/f.txt"), "x");
    ASSERT_EQ(::rename(QFile::encodeName(drive.host(QStringLiteral("Left"))).constData(), (files + leftovers[0].name).constData()), 0);
    form.LoadEntries();
    EXPECT_FALSE(form.Deleting());
    EXPECT_TRUE(QFile::exists(QFile::decodeName(files + leftovers[0].name)));
    bool ended = false;
    QObject::connect(&form, &TTrashForm::DeletionEnded, [&] { ended = true; });
    form.show();
    EXPECT_TRUE(form.Deleting());
    ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return ended; }));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(files + leftovers[0].name)));
}
