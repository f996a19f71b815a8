// The address book's recovery copy of records not saved: kept a few seconds after a change
// (the timer's work is done here by WriteNow) and at the session's end, given up by Save,
// Discard or a "No" at the close; the next start offers it.
#include "small-programs/galvim/AddressBookFile.h"
#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/galvim/StringGrid.h"

#include "small-programs/galvim/tests/SampleBooks.h"

#include "platform/os/FileOps.h"
#include "platform/os/RecoveryCopies.h"
#include "platform/pm/SessionEnd.h"
#include "platform/testing/LeftRecoveryCopies.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/TempDrive.h"
#include "settings/DocumentRecovery.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace galvim;
using galvim_testing::twoRecords;
using qor::testing::ForEachModal;
using qor::testing::TempDrive;
using qor::testing::WhileModal;
using qor::testing::WithoutModal;

namespace {

const QString Folder = QStringLiteral("C:\\qor\\QORConf\\Recovery");

void Press(QWidget* box, int button)
{
    auto* b = box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(button));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

class AddressBookRecovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.mkdir(QStringLiteral("prog"));
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(QStringLiteral("prog/galvim.txt"), twoRecords);
    }

    TForm1& start()
    {
        form = std::make_unique<TForm1>(QStringLiteral("C:\\prog\\"));
        form->UseRecoveryCopies(Folder);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    QStringList copyNames() const
    {
        return QDir(drive.host(QStringLiteral("qor/QORConf/Recovery"))).entryList(QDir::Files);
    }

    // The records of the one copy there.
    QStringList copyLines() const
    {
        const QStringList names = copyNames();
        EXPECT_EQ(names.size(), 1);
        os2::RecoveryCopy copy;
        bool incomplete = false;
        if (names.size() != 1
            || !os2::DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + names[0]), &copy, &incomplete))
            return {};
        EXPECT_EQ(copy.document, QStringLiteral("C:\\prog\\galvim.txt"));
        return QString::fromUtf8(copy.text).split(u'\n');
    }

    TempDrive drive;
    std::unique_ptr<TForm1> form;
};

} // namespace

TEST_F(AddressBookRecovery, ChangedRecordsAreKeptUntilSavedOrDiscarded)
{
    TForm1& f = start();
    EXPECT_FALSE(f.Recovery()->WritePending());
    f.grid1->SetCells(1, 2, QStringLiteral("Bob Lee"));
    EXPECT_TRUE(f.Recovery()->WritePending()) << "no copy waits for the pause";
    ASSERT_EQ(f.Recovery()->WriteNow(), os2::NO_ERROR);
    EXPECT_EQ(copyLines(), AddressBookLines({{"Ann", "ann@example.org", "123", "friend"},
                                             {"Bob Lee", "bob@example.org", "456", ""}}));
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_TRUE(copyNames().isEmpty()) << "Save left the copy";

    f.bAddOnClick();
    ASSERT_EQ(f.Recovery()->WriteNow(), os2::NO_ERROR);
    EXPECT_EQ(copyLines().first(), QStringLiteral("3"));
    f.bDiscardOnClick();
    EXPECT_TRUE(copyNames().isEmpty()) << "Discard left the copy";
    EXPECT_FALSE(f.RecordsChanged());
}

TEST_F(AddressBookRecovery, CancelAtTheCloseKeepsTheCopyAndNoGivesItUp)
{
    TForm1& f = start();
    f.bAddOnClick();
    f.grid1->SetCells(1, 1, QStringLiteral("Carol"));
    ASSERT_EQ(f.Recovery()->WriteNow(), os2::NO_ERROR);
    WhileModal([&] { EXPECT_FALSE(f.close()); }, [](QWidget* box) { Press(box, 3); });
    EXPECT_EQ(copyNames().size(), 1);
    WhileModal([&] { EXPECT_TRUE(f.close()); }, [](QWidget* box) { Press(box, 1); });
    form.reset();
    EXPECT_TRUE(copyNames().isEmpty());
    EXPECT_EQ(drive.read(QStringLiteral("prog/galvim.txt")), twoRecords);
}

// The session's end with changed records, with no question open, or while the close's own
// question is up ("End now": the window's close is under way, so the end's second close
// returns at once). Either way the records stay in their copy, and the window closes.
class AddressBookRecoveryAtTheEnd : public AddressBookRecovery, public ::testing::WithParamInterface<bool> {};

TEST_P(AddressBookRecoveryAtTheEnd, ChangedRecordsStayWithoutAQuestion)
{
    TForm1& f = start();
    f.bAddOnClick();
    f.grid1->SetCells(1, 1, QStringLiteral("Carol"));
    pm::CloseOnSessionEnd closeOnSessionEnd(&f);
    ASSERT_TRUE(closeOnSessionEnd.isActive());
    if (GetParam()) {
        bool closed = false;
        WhileModal([&] { closed = f.close(); }, [](QWidget*) { raise(SIGTERM); });
        EXPECT_TRUE(closed) << "the window stays after the session's end";
    } else {
        WithoutModal([&] {
            raise(SIGTERM);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 20000)) << "the window did not close";
        });
    }
    form.reset();
    const QStringList lines = copyLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("3"));
    EXPECT_EQ(lines[1], QStringLiteral("Carol"));
    EXPECT_EQ(drive.read(QStringLiteral("prog/galvim.txt")), twoRecords);
}

INSTANTIATE_TEST_SUITE_P(AddressBook, AddressBookRecoveryAtTheEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WhileTheCloseAsks" : "WithNoQuestionOpen";
                         });

TEST_F(AddressBookRecovery, TheNextStartOffersTheRecordsAndRestoresThemUnsaved)
{
    os2::RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\prog\\galvim.txt");
    os2::FileStatus file;
    ASSERT_EQ(os2::DosQueryPathInfo(copy.document, &file), os2::NO_ERROR);
    copy.fileSize = file.size;
    copy.fileTime = file.lastWrite.toMSecsSinceEpoch();
    const QVector<TRecord> kept = {{"Carol", "carol@example.org", "789", "new"}, {"Ann", "ann@example.org", "123", "friend"}};
    copy.text = AddressBookLines(kept).join(u'\n').toUtf8();
    ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(Folder, QStringLiteral("galvim"), 1, copy).isEmpty());
    ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(Folder, QStringLiteral("editor"), 2, copy).isEmpty());

    TForm1& f = start();
    QString question;
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredRecords(); },
                           [&](QWidget* box, int) {
                               question = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                               Press(box, 0);
                           }),
              1);
    EXPECT_TRUE(question.contains(QStringLiteral("Records changed"))) << question.toStdString();
    QVector<TRecord> shown;
    for (int row = 1; row < f.grid1->RowCount(); ++row)
        shown.append({f.grid1->Cells(1, row), f.grid1->Cells(2, row), f.grid1->Cells(3, row), f.grid1->Cells(4, row)});
    EXPECT_EQ(shown, kept);
    EXPECT_TRUE(f.RecordsChanged());
    EXPECT_EQ(drive.read(QStringLiteral("prog/galvim.txt")), twoRecords);
    EXPECT_FALSE(f.Recovery()->CopyName().isEmpty()) << "the restored records have no copy";

    // Saved, they are in the file and the copy is gone; the editor's copy stays.
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    EXPECT_EQ(drive.read(QStringLiteral("prog/galvim.txt")), AddressBookLines(kept).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    EXPECT_EQ(copyNames().size(), 1);
}

// Records restored from a copy are saved over the file only as that ended run would have: a
// file another address book wrote after the copy was made is asked about first.
TEST_F(AddressBookRecovery, ASaveOfRestoredRecordsAsksWhenTheFileChangedSinceTheCopy)
{
    os2::RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\prog\\galvim.txt");
    os2::FileStatus file;
    ASSERT_EQ(os2::DosQueryPathInfo(copy.document, &file), os2::NO_ERROR);
    // The run that left the copy knew a shorter file, older by a minute.
    copy.fileSize = file.size - 1;
    copy.fileTime = file.lastWrite.toMSecsSinceEpoch() - 60000;
    const QVector<TRecord> kept = {{"Carol", "carol@example.org", "789", "new"}};
    copy.text = AddressBookLines(kept).join(u'\n').toUtf8();
    ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(Folder, QStringLiteral("galvim"), 1, copy).isEmpty());

    TForm1& f = start();
    ForEachModal([&] { f.OfferRecoveredRecords(); }, [&](QWidget* box, int) { Press(box, 0); });
    ASSERT_EQ(f.grid1->Cells(1, 1), QStringLiteral("Carol"));
    QString question;
    WhileModal([&] { EXPECT_FALSE(f.bSaveOnClick()); },
               [&](QWidget* box) {
                   question = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                   Press(box, 3);
               });
    EXPECT_TRUE(question.contains(QStringLiteral("was changed on disk"))) << question.toStdString();
    EXPECT_EQ(drive.read(QStringLiteral("prog/galvim.txt")), twoRecords);
    EXPECT_TRUE(f.RecordsChanged());
}

TEST_F(AddressBookRecovery, DiscardingAnOfferedCopyRemovesIt)
{
    os2::RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\prog\\galvim.txt");
    copy.text = AddressBookLines({{"Carol", "", "", ""}}).join(u'\n').toUtf8();
    ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(Folder, QStringLiteral("galvim"), 1, copy).isEmpty());
    TForm1& f = start();
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredRecords(); }, [](QWidget* box, int) { Press(box, 1); }), 1);
    EXPECT_TRUE(copyNames().isEmpty());
    EXPECT_FALSE(f.RecordsChanged());
    EXPECT_EQ(f.grid1->Cells(1, 1), QStringLiteral("Ann"));
}

// What is typed into a cell counts before the cell's editor closes: a program ended then
// (SIGKILL, a lost display) keeps it in its copy.
TEST_F(AddressBookRecovery, TheTextOfTheCellBeingEditedIsInTheCopy)
{
    TForm1& f = start();
    f.bAddOnClick();
    ASSERT_EQ(f.Recovery()->WriteNow(), os2::NO_ERROR);
    f.grid1->setFocus();
    f.grid1->SetRow(1);
    f.grid1->setCurrentIndex(f.grid1->model()->index(0, 0));
    // The first key opens the cell's editor, the others go into it.
    QTest::keyClick(f.grid1, 'T');
    QWidget* cellEditor = f.grid1->indexWidget(f.grid1->currentIndex());
    ASSERT_NE(cellEditor, nullptr) << "typing opened no editor";
    QTest::keyClicks(cellEditor, QStringLiteral("yped Person"));
    EXPECT_EQ(f.grid1->Cells(1, 1), QString()) << "the cell took the text before its editor closed";
    EXPECT_TRUE(f.Recovery()->WritePending()) << "typing into the cell is no change";
    ASSERT_EQ(f.Recovery()->WriteNow(), os2::NO_ERROR);
    const QStringList lines = copyLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("3"));
    EXPECT_EQ(lines[1], QStringLiteral("Typed Person"));
    // At the program's end without a close, the same.
    QTest::keyClicks(cellEditor, QStringLiteral(" Jr"));
    f.KeepRecoveryCopyAtEnd();
    EXPECT_EQ(copyLines().value(1), QStringLiteral("Typed Person Jr"));
}

// Two address books ended with changes: the book holds one list, so a start restores one copy
// and keeps the other for its next start; neither is lost.
TEST_F(AddressBookRecovery, OfTwoCopiesOneIsRestoredAndTheOtherKept)
{
    const QVector<TRecord> first = {{"Carol", "", "", ""}};
    const QVector<TRecord> second = {{"Dave", "", "", ""}, {"Eve", "", "", ""}};
    for (const auto& [serial, records] : {std::pair{1, first}, std::pair{2, second}}) {
        os2::RecoveryCopy copy = qor::testing::RecoveryCopyOfFile(QStringLiteral("C:\\prog\\galvim.txt"));
        copy.text = AddressBookLines(records).join(u'\n').toUtf8();
        ASSERT_FALSE(qor::testing::LeaveRecoveryCopy(Folder, QStringLiteral("galvim"), serial, copy).isEmpty());
    }

    TForm1& f = start();
    EXPECT_EQ(ForEachModal([&] { f.OfferRecoveredRecords(); }, [](QWidget* box, int) { Press(box, 0); }), 1)
        << "a second copy was offered, and would have taken the place of the first";
    QStringList shown;
    for (int row = 1; row < f.grid1->RowCount(); ++row)
        shown << f.grid1->Cells(1, row);
    ASSERT_TRUE(shown == QStringList{"Carol"} || shown == (QStringList{"Dave", "Eve"})) << shown.join(u',').toStdString();

    // Saved, the restored records leave their copy; the other book's records are still there.
    WithoutModal([&] { EXPECT_TRUE(f.bSaveOnClick()); });
    const QStringList left = copyLines();
    EXPECT_EQ(left.value(1), shown.first() == u"Carol" ? QStringLiteral("Dave") : QStringLiteral("Carol"));
}
