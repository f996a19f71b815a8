// Delete into the Trash as the file manager and the desktop share it: the question where it
// is asked, the moves, the first failure told after the caller has learnt what moved.
#include "linked-dialogs/TrashDialog.h"

#include "platform/os/Trash.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::testing::TempDrive;

TEST(TrashMoves, AskedWhereItIsAskedThenMovedThenTold)
{
    const struct {
        const char* name;
        const char* general;
        bool alwaysAsk;
        QStringList entries;
        bool answer;
        const char* question; // "" when none is asked
        int moved;
        const char* told; // "" when nothing is told
    } cases[] = {
        {"not asked", "askfordelete=0\r\n", false, {"C:\\Work\\a.txt"}, true, "", 1, ""},
        {"asked by the settings, No", "askfordelete=1\r\n", false, {"C:\\Work\\a.txt"}, false,
         "Переместить в Корзину: C:\\Work\\a.txt?", 0, ""},
        {"asked by the settings, Yes", "askfordelete=1\r\n", false, {"C:\\Work\\a.txt"}, true,
         "Переместить в Корзину: C:\\Work\\a.txt?", 1, ""},
        {"asked always", "", true, {"C:\\Work\\a.txt"}, true, "Переместить в Корзину: C:\\Work\\a.txt?", 1, ""},
        {"several asked", "askfordelete=0\r\n", false, {"C:\\Work\\a.txt", "C:\\Work\\b.txt"}, true,
         "Переместить в Корзину: объекты (2)?", 2, ""},
        {"one gone", "askfordelete=0\r\n", false, {"C:\\Work\\gone.txt", "C:\\Work\\a.txt"}, true,
         "Переместить в Корзину: объекты (2)?", 1, "Не удалось переместить в Корзину:\r\nC:\\Work\\gone.txt\r\nКод ошибки: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        qor::testing::ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(data.path())};
        const os2::ScopedTrashTops noOtherTrash({});
        TempDrive drive;
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), c.general);
        drive.write(QStringLiteral("Work/a.txt"), "a");
        drive.write(QStringLiteral("Work/b.txt"), "b");

        QString asked;
        QString told;
        bool movedBeforeTold = false;
        qor::TTrashMoveDialogs dialogs;
        dialogs.Ask = [&](const QString& question) {
            asked = question;
            return c.answer;
        };
        dialogs.Tell = [&](const QString& text) { told = text; };
        dialogs.Moved = [&](const qor::TTrashMoves&) { movedBeforeTold = told.isEmpty(); };
        const qor::TTrashMoves moves = qor::MoveToTrashAsking(c.entries, c.alwaysAsk, dialogs);

        EXPECT_EQ(asked, QString::fromUtf8(c.question));
        EXPECT_EQ(moves.Declined, !c.answer);
        EXPECT_EQ(os2::TrashEntries().size(), c.moved);
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        EXPECT_EQ(moves.Failed.size(), *c.told ? 1 : 0);
        EXPECT_TRUE(moves.NoTrash.isEmpty());
        if (c.answer) {
            EXPECT_TRUE(movedBeforeTold);
        }
    }
}

// A drive whose folder Work holds a file of a name too long for its record in the Trash (as
// NAME.trashinfo), a user's Trash of its own and no other, and Delete asked only where needed.
struct LongName {
    LongName()
    {
        drive.mkdir(QStringLiteral("qor/QORConf"));
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), "askfordelete=0\r\n");
        drive.mkdir(QStringLiteral("Work"));
        drive.writeRaw("Work/" + name, "long");
    }
    static inline const QByteArray name = QByteArray(250, 'n');
    QTemporaryDir data;
    qor::testing::ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(data.path())};
    const os2::ScopedTrashTops noOtherTrash{{}};
    TempDrive drive;
};

// A name too long for the Trash's record goes in only after a question that says so, under a
// shorter name (it comes back under its own); No leaves it where it is, and nothing is told.
TEST(TrashMoves, ALongNameIsAskedBeforeItGoesInUnderAShorterOne)
{
    const QByteArray& name = LongName::name;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        LongName longName;
        TempDrive& drive = longName.drive;
        QStringList asked;
        QString told;
        qor::TTrashMoveDialogs dialogs;
        dialogs.Ask = [&](const QString& question) {
            asked << question;
            return yes;
        };
        dialogs.Tell = [&](const QString& text) { told = text; };
        const QString entry = QStringLiteral("C:\\Work\\") + QString::fromLatin1(name);
        const qor::TTrashMoves moves = qor::MoveToTrashAsking({entry}, false, dialogs);
        ASSERT_EQ(asked.size(), 1);
        // The question first, the name after it: a message box cuts a long text at its end.
        EXPECT_TRUE(asked[0].endsWith(entry)) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].contains(QStringLiteral("слишком длинно"))) << asked[0].toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        EXPECT_TRUE(moves.Failed.isEmpty());
        EXPECT_EQ(drive.exists(QStringLiteral("Work/") + QString::fromLatin1(name)), !yes);
        const QList<os2::TrashEntry> entries = os2::TrashEntries();
        ASSERT_EQ(entries.size(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(entries[0].original, entry);
            EXPECT_LT(entries[0].name.size(), name.size());
        }
    }
}

// A long name the user will not have go in under a shorter record name is offered deletion
// for good, by a question that says it is for good (the caller's own, whose default keeps it);
// the entry is only returned for the caller to delete, never deleted here. A caller that
// offers no deletion (the desktop) is asked nothing more.
TEST(TrashMoves, ALongNameDeclinedIsOfferedDeletionForGoodAfterAQuestionThatSaysSo)
{
    const QByteArray& name = LongName::name;
    const struct {
        const char* what;
        bool offersDeletion;
        bool forGood; // the answer to the deletion's question
        int questions;
    } cases[] = {
        {"declined twice", true, false, 2},
        {"deletion chosen", true, true, 2},
        {"no deletion offered", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongName longName;
        TempDrive& drive = longName.drive;
        QStringList asked, askedForGood;
        qor::TTrashMoveDialogs dialogs;
        dialogs.Ask = [&](const QString& question) {
            asked << question;
            return false;
        };
        if (c.offersDeletion) {
            dialogs.AskForGood = [&](const QString& question) {
                askedForGood << question;
                return c.forGood;
            };
        }
        dialogs.Tell = [&](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        const QString entry = QStringLiteral("C:\\Work\\") + QString::fromLatin1(name);
        const qor::TTrashMoves moves = qor::MoveToTrashAsking({entry}, false, dialogs);
        EXPECT_EQ(asked.size() + askedForGood.size(), c.questions);
        ASSERT_EQ(askedForGood.size(), c.offersDeletion ? 1 : 0);
        if (c.offersDeletion) {
            EXPECT_TRUE(askedForGood[0].endsWith(entry)) << askedForGood[0].toStdString();
            EXPECT_TRUE(askedForGood[0].contains(QStringLiteral("навсегда"))) << askedForGood[0].toStdString();
        }
        EXPECT_EQ(moves.ForGood, c.forGood ? QStringList{entry} : QStringList{});
        EXPECT_TRUE(moves.Failed.isEmpty() && moves.NoTrash.isEmpty());
        EXPECT_TRUE(drive.exists(QStringLiteral("Work/") + QString::fromLatin1(name)));
        EXPECT_TRUE(os2::TrashEntries().isEmpty());
    }
}
