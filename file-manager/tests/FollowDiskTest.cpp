// The listed folder follows what other programs do on the disk.
#include "file-manager/tests/CommandWindow.h"

#include "controls/ListBox.h"
#include "file-manager/DiskFollow.h"
#include "file-manager/ListingRules.h"
#include "platform/os/FolderWatch.h"
#include "platform/testing/FolderChangeQueue.h"
#include "platform/testing/Waiting.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brenvik;
using namespace brenvik::testing;
using qor::testing::RunEventsUntil;

namespace {

QString CurrentText(const TMainForm& f)
{
    const int index = f.vFiles->GetCount() > 0 ? f.vFiles->GetItemIndex() : -1;
    return index >= 0 ? f.vFiles->GetItem(index)->Text : QString();
}

int64_t SizeShown(const CommandWindow& w, const QString& text)
{
    const int i = w.texts().indexOf(text);
    return i < 0 ? -1 : w.form->vFiles->GetItem(i)->Value;
}

// What another program does: a file written by a program of its own (its argument list,
// no shell).
bool WriteByAnotherProgram(const QString& hostPath, const QByteArray& text)
{
    QProcess other;
    other.start(QStringLiteral("/usr/bin/tee"), {hostPath});
    if (!other.waitForStarted())
        return false;
    other.write(text);
    other.closeWriteChannel();
    return other.waitForFinished() && other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0;
}

QByteArray Host(const CommandDrive& drive, const char* relative)
{
    return QFile::encodeName(drive.host(QLatin1String(relative)));
}

} // namespace

// Each change another program makes shows, the current item and the marks kept (how soon:
// brenvik_follow_bench).
TEST(FollowDisk, EachChangeShowsWithTheCurrentItemAndMarksKept)
{
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    w.select(QStringLiteral("b.txt"));
    f.mVCaseAdd->trigger();
    w.select(QStringLiteral("a.txt"));
    ASSERT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});

    const struct {
        const char* change;
        std::function<bool()> act;
        QStringList texts;
    } steps[] = {
        {"a file written by another program",
         [&] { return WriteByAnotherProgram(drive.host(QStringLiteral("Work/new.txt")), "new"); },
         {"Sub", "a.txt", "b.txt", "new.txt"}},
        {"renamed", [&] { return ::rename(Host(drive, "Work/new.txt"), Host(drive, "Work/c.txt")) == 0; },
         {"Sub", "a.txt", "b.txt", "c.txt"}},
        {"deleted", [&] { return ::unlink(Host(drive, "Work/c.txt")) == 0; }, {"Sub", "a.txt", "b.txt"}},
        {"a new folder", [&] { return ::mkdir(Host(drive, "Work/New"), 0755) == 0; }, {"New", "Sub", "a.txt", "b.txt"}},
        {"a folder removed", [&] { return ::rmdir(Host(drive, "Work/New")) == 0; }, {"Sub", "a.txt", "b.txt"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        ASSERT_TRUE(s.act());
        EXPECT_TRUE(RunEventsUntil([&] { return w.texts() == QStringList(s.texts); }))
            << w.texts().join(u' ').toStdString();
        EXPECT_EQ(CurrentText(f), QStringLiteral("a.txt"));
        EXPECT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});
    }

    // A file written again shows its new size.
    ASSERT_TRUE(WriteByAnotherProgram(drive.host(QStringLiteral("Work/b.txt")), QByteArray(5000, 'x')));
    EXPECT_TRUE(RunEventsUntil([&] { return SizeShown(w, QStringLiteral("b.txt")) == 5000; }));
    EXPECT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});
}

// What another program makes, renames and deletes is applied to the list in place: the
// list is not read again (its model is never reset), the current item stays the same item,
// another item keeps its mark, and the list stays where it was scrolled to. A new item
// takes its place in the listing's order; a renamed one keeps its place.
TEST(FollowDisk, AppliesEachChangeInPlace)
{
    CommandDrive drive;
    for (int i = 0; i < 300; ++i)
        drive.write(QStringLiteral("Work/f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
    CommandWindow w;
    TMainForm& f = *w;
    w.select(QStringLiteral("b.txt"));
    f.mVCaseAdd->trigger();
    w.select(QStringLiteral("f150.txt"));
    ASSERT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});
    QScrollBar* bar = f.vFiles->horizontalScrollBar()->maximum() > 0 ? f.vFiles->horizontalScrollBar()
                                                                      : f.vFiles->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list does not scroll";
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    QAbstractItemModel* model = f.vFiles->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
    const QPersistentModelIndex current(model->index(f.vFiles->GetItemIndex(), 0));
    ASSERT_EQ(current.data().toString(), QStringLiteral("f150.txt"));

    QStringList texts = w.texts();
    const struct {
        const char* change;
        std::function<bool()> act;
        std::function<void()> expect;
    } steps[] = {
        {"a file made", [&] { return WriteByAnotherProgram(drive.host(QStringLiteral("Work/f100a.txt")), "new"); },
         [&] { texts.insert(texts.indexOf(QStringLiteral("f101.txt")), QStringLiteral("f100a.txt")); }},
        {"a folder made", [&] { return ::mkdir(Host(drive, "Work/Ab"), 0755) == 0; },
         [&] { texts.insert(0, QStringLiteral("Ab")); }},
        {"a file renamed", [&] { return ::rename(Host(drive, "Work/a.txt"), Host(drive, "Work/z.txt")) == 0; },
         [&] { texts[texts.indexOf(QStringLiteral("a.txt"))] = QStringLiteral("z.txt"); }},
        {"a file deleted", [&] { return ::unlink(Host(drive, "Work/f200.txt")) == 0; },
         [&] { texts.removeOne(QStringLiteral("f200.txt")); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        ASSERT_TRUE(s.act());
        s.expect();
        EXPECT_TRUE(RunEventsUntil([&] { return w.texts() == texts; })) << w.texts().join(u' ').toStdString();
        EXPECT_EQ(resets.count(), 0);
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(current.row(), f.vFiles->GetItemIndex());
        EXPECT_EQ(CurrentText(f), QStringLiteral("f150.txt"));
        EXPECT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});
        EXPECT_EQ(bar->value(), scrolled);
    }
    EXPECT_EQ(f.ListedCount, texts.size());
}

// Where the system lost changes (its queue overflowed), the folder is read whole, aside, and
// what it holds applied in place: a deletion whose change was lost goes too, and the list is
// never reset.
TEST(FollowDisk, ReadsTheFolderWholeWhenChangesWereLost)
{
    std::string why;
    const int limit = qor::testing::OverflowableChangeQueue(&why);
    if (limit == 0)
        GTEST_SKIP() << why;
    CommandDrive drive;
    CommandWindow w;
    TMainForm& f = *w;
    w.select(QStringLiteral("b.txt"));
    f.mVCaseAdd->trigger();
    QSignalSpy resets(f.vFiles->model(), &QAbstractItemModel::modelAboutToBeReset);

    // New files, then changes of mode of two of them taking turns (each a change of its own:
    // the system joins a change only to the same one just before it), more than the queue
    // holds, fill it while the event loop does not run; the deletion after them is lost.
    QStringList texts{QStringLiteral("Sub"), QStringLiteral("b.txt")};
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("n%1").arg(i, 5, 10, QLatin1Char('0')) + QStringLiteral(".txt");
        ASSERT_TRUE(::close(::open(Host(drive, qPrintable(QStringLiteral("Work/") + name)), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0);
        texts << name;
    }
    const QByteArray turns[] = {Host(drive, "Work/n00000.txt"), Host(drive, "Work/n00001.txt")};
    for (int i = 0; i < limit + 100; ++i)
        ASSERT_EQ(::chmod(turns[i % 2].constData(), i % 4 < 2 ? 0600 : 0644), 0);
    ASSERT_EQ(::unlink(Host(drive, "Work/a.txt")), 0);
    EXPECT_TRUE(RunEventsUntil([&] { return w.texts() == texts; }, 10000)) << w.texts().size();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(CurrentText(f), QStringLiteral("b.txt"));
    EXPECT_EQ(w.marked(), QStringList{QStringLiteral("b.txt")});
    EXPECT_EQ(f.ListedCount, texts.size());
}

// The list stays where the user scrolled it to while the folder changes.
TEST(FollowDisk, KeepsTheScrollPosition)
{
    CommandDrive drive;
    for (int i = 0; i < 400; ++i)
        drive.write(QStringLiteral("Many/file%1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
    CommandWindow w(QStringLiteral("C:\\Many"));
    TMainForm& f = *w;
    w.select(QStringLiteral("file000.txt"));
    QScrollBar* bar = f.vFiles->horizontalScrollBar()->maximum() > 0 ? f.vFiles->horizontalScrollBar()
                                                                      : f.vFiles->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list does not scroll";
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();

    drive.write(QStringLiteral("Many/file200a.txt"), "new");
    ASSERT_TRUE(RunEventsUntil([&] { return w.texts().contains(QStringLiteral("file200a.txt")); }));
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_EQ(CurrentText(f), QStringLiteral("file000.txt"));
}

// A folder deleted under the window moves it to the nearest folder that is still there,
// and a note tells so.
TEST(FollowDisk, AFolderGoneMovesTheWindowUp)
{
    CommandDrive drive;
    drive.mkdir(QStringLiteral("Work/Sub/Deeper"));
    CommandWindow w(QStringLiteral("C:\\Work\\Sub\\Deeper"));
    TMainForm& f = *w;
    ASSERT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\Sub\\Deeper\\"));

    QString note;
    const int notes = qor::testing::ForEachModal(
        [&] {
            ASSERT_TRUE(QDir(drive.host(QStringLiteral("Work/Sub"))).removeRecursively());
            EXPECT_TRUE(RunEventsUntil([&] { return !note.isEmpty(); }));
        },
        [&](QWidget* modal, int) {
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("MessageText")))
                note = label->text();
        });
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(f.CurrentFolder, QStringLiteral("C:\\Work\\"));
    EXPECT_EQ(w.texts(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(note, QStringLiteral("The folder C:\\Work\\Sub\\Deeper\\ is no longer there; C:\\Work\\ is shown instead."));
    // The folder now listed is followed in its turn.
    ASSERT_TRUE(WriteByAnotherProgram(drive.host(QStringLiteral("Work/later.txt")), "x"));
    EXPECT_TRUE(RunEventsUntil([&] { return w.texts().contains(QStringLiteral("later.txt")); }));
}

// Growing an index of every name copies all it holds: in a folder being filled it is done
// in a turn of its own, ahead of the names, so that the names a turn applies never grow one
// (the twins' and the items' indexes would otherwise grow together, on top of the turn's
// work, each time the folder doubles). In a Russian folder nearly every name has a
// look-alike, and the twins' table of those names grows with it.
TEST(FollowDisk, NamesOfATurnNeverGrowAnIndex)
{
    constexpr qsizetype batch = 256;
    const struct {
        const char* fill;
        int lookAlikeEvery;
        int atLeastGrown; // each index doubled its way up from nothing, apart
    } fills[] = {
        {"a name with a look-alike now and then", 97, 2 * 9},
        {"Russian names, each with a look-alike", 1, 3 * 9},
    };
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.fill);
        TDiskFollow follow;
        const auto capacities = [&] {
            const auto twins = follow.twins.Capacities();
            return std::tuple(follow.itemOfName.capacity(), twins[0], twins[1]);
        };
        int grown = 0;
        int name = 0;
        // Past 32,768 names, where each index has grown nine times from nothing.
        while (name < 45000) {
            if (follow.Outgrown(batch)) {
                const auto [items, counts, others] = capacities();
                follow.GrowOne(batch);
                const auto [itemsAfter, countsAfter, othersAfter] = capacities();
                // One index at a time.
                ASSERT_EQ((itemsAfter != items) + (countsAfter != counts) + (othersAfter != others), 1)
                    << "at " << name << " names";
                ++grown;
                continue;
            }
            const auto before = capacities();
            for (qsizetype i = 0; i < batch; ++i, ++name) {
                // "\u043E\u0442\u0447\u0451\u0442" draws like "o" and four letters of its own.
                const QString text = (name % fill.lookAlikeEvery == 0 ? QStringLiteral("\u043E\u0442\u0447\u0451\u0442 %1")
                                                                      : QStringLiteral("report %1"))
                                         .arg(name);
                follow.itemOfName.insert(text, nullptr);
                follow.twins.Add(text);
            }
            ASSERT_TRUE(capacities() == before) << "at " << name << " names";
        }
        EXPECT_GE(grown, fill.atLeastGrown);
    }
}

// Names reported (a report's whole, taken at once however many) and names queued one by
// one are looked at in the order queued, a step's few at a time.
TEST(FollowDisk, NamesAreTakenInTheOrderQueued)
{
    TDiskFollow follow;
    follow.QueueReport({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    follow.Queue(QStringLiteral("d"));
    follow.Queue(QStringLiteral("e"));
    follow.QueueReport({});
    follow.QueueReport({QStringLiteral("f")});
    follow.Queue(QStringLiteral("g"));
    EXPECT_EQ(follow.Coming(), 7);
    const struct {
        qsizetype asked;
        QStringList taken;
    } steps[] = {
        {2, {"a", "b"}},
        {4, {"c", "d", "e", "f"}},
        {10, {"g"}},
        {10, {}},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(follow.Pending(), !step.taken.isEmpty());
        EXPECT_EQ(follow.TakeQueued(step.asked), step.taken);
    }
    follow.Queue(QStringLiteral("h"));
    EXPECT_EQ(follow.TakeQueued(10), QStringList{QStringLiteral("h")});
    EXPECT_FALSE(follow.Pending());
}

// A step makes room for what it can bring and no more: a report of one file deleted or
// renamed, or the sweep that only looks for what went, does not grow an index made for the
// folder as listed.
TEST(FollowDisk, AStepMakesRoomForWhatItCanBring)
{
    const auto queued = [](int count) {
        auto follow = std::make_unique<TDiskFollow>();
        for (int i = 0; i < count; ++i)
            follow->Queue(QStringLiteral("n%1").arg(i));
        return follow;
    };
    const auto reading = [](int found, qsizetype applied) {
        auto follow = std::make_unique<TDiskFollow>();
        follow->read.emplace();
        for (int i = 0; i < found; ++i)
            follow->read->Files.append(TListedFile{QStringLiteral("f%1").arg(i), 0, 0});
        follow->readAt = applied;
        return follow;
    };
    const struct {
        const char* state;
        std::unique_ptr<TDiskFollow> follow;
        qsizetype coming;
        bool outgrown;
    } cases[] = {
        {"nothing to do", queued(0), 0, false},
        {"one name reported", queued(1), 1, false},
        {"a folder being filled", queued(1000), TDiskFollow::NamesAtOnce, true},
        {"a read aside nearly applied", reading(300, 250), 50, true},
        {"a read aside applied, its sweep to come", reading(300, 300), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TDiskFollow& follow = *c.follow;
        EXPECT_EQ(follow.Coming(), c.coming);
        // Indexes with room for a few more names than the folder holds, not for 50.
        follow.twins.Reserve(40);
        for (int i = 0; i < 40; ++i) {
            follow.itemOfName.insert(QStringLiteral("item %1").arg(i), nullptr);
            follow.twins.Add(QStringLiteral("item %1").arg(i));
        }
        ASSERT_LT(follow.itemOfName.capacity(), 40 + 50);
        EXPECT_EQ(follow.Outgrown(follow.Coming()), c.outgrown);
    }
}

// Many items going at once, scattered over a long list (as a folder being emptied loses
// them, a few steps of a turn each finding some gone), and items coming in the same report:
// the list ends as a listing of the folder reads it, the current item and the keyboard
// cursor, when their items went, on the item kept after them (the last one kept when none
// is), the other items where they were with their marks, and a look-alike whose partner went
// shown as itself again.
TEST(FollowDisk, ItemsGoingTogetherKeepTheSelectionTheCursorAndTheLookAlikes)
{
    const auto file = [](int i) { return QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')); };
    const QString latin = QStringLiteral("o.txt");
    const QString cyrillic = QStringLiteral("\u043E.txt"); // draws like "o.txt"
    const auto every = [&](int step, int from = 0) {
        QStringList names;
        for (int i = from; i < 400; i += step)
            names << file(i);
        return names;
    };
    const struct {
        const char* report;
        QStringList gone;
        QStringList made; // a name ending in "/" is a folder
        QString selected;
        QString cursored;
    } cases[] = {
        {"scattered, the current item among them", every(3) << file(100), {}, file(100), file(100)},
        {"the selected and the cursored items apart", every(5) << file(7) << file(8), {}, file(7), file(300)},
        {"the first and the last items", every(7) << QStringLiteral("d0") << cyrillic, {}, cyrillic, QStringLiteral("d0")},
        {"every file but one, a look-alike's partner with them", every(1) << latin, {}, file(200), file(200)},
        {"scattered, with items and folders made", every(4) << QStringLiteral("d2"),
         {QStringLiteral("f041a.txt"), QStringLiteral("d2a/"), QStringLiteral("a/")}, file(41), file(41)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        CommandDrive drive;
        for (int i = 0; i < 5; ++i)
            drive.mkdir(QStringLiteral("Many/d%1").arg(i));
        for (int i = 0; i < 400; ++i)
            drive.write(QStringLiteral("Many/") + file(i), "x");
        drive.write(QStringLiteral("Many/") + latin, "x");
        drive.write(QStringLiteral("Many/") + cyrillic, "x");
        CommandWindow w(QStringLiteral("C:\\Many"));
        TMainForm& f = *w;
        ASSERT_TRUE(f.HasTwin(cyrillic) && f.HasTwin(latin));
        w.select(file(1));
        f.mVCaseAdd->trigger();
        const QStringList before = w.texts();
        w.select(c.selected);
        f.vFiles->SetRecordEmphasis(f.vFiles->GetItem(int32_t(before.indexOf(c.cursored)))->Record(), true, pm::CRA_CURSORED);
        ASSERT_EQ(CurrentText(f), c.selected);
        // Where an item that goes leaves the keyboard's place: on the next item kept, else on
        // the last one.
        const auto keptInPlaceOf = [&](const QString& name) {
            if (!c.gone.contains(name))
                return name;
            for (qsizetype i = before.indexOf(name); i < before.size(); ++i)
                if (!c.gone.contains(before[i]))
                    return before[i];
            for (qsizetype i = before.indexOf(name); i >= 0; --i)
                if (!c.gone.contains(before[i]))
                    return before[i];
            return QString();
        };

        for (const QString& name : c.gone)
            ASSERT_TRUE(name.startsWith(u'd') ? QDir(drive.host(QStringLiteral("Many/") + name)).removeRecursively()
                                             : QFile::remove(drive.host(QStringLiteral("Many/") + name)))
                << name.toStdString();
        for (const QString& name : c.made) {
            if (name.endsWith(u'/'))
                drive.mkdir(QStringLiteral("Many/") + name.chopped(1));
            else
                drive.write(QStringLiteral("Many/") + name, "new");
        }
        const QStringList listed = CommandWindow(QStringLiteral("C:\\Many")).texts();
        ASSERT_EQ(listed.size(), before.size() - c.gone.size() + c.made.size());
        EXPECT_TRUE(RunEventsUntil([&] { return w.texts() == listed; }, 10000)) << w.texts().join(u' ').toStdString();
        EXPECT_EQ(f.ListedCount, listed.size());
        EXPECT_EQ(CurrentText(f), keptInPlaceOf(c.selected));
        const int32_t cursor = f.vFiles->GetCursorIndex();
        ASSERT_GE(cursor, 0);
        EXPECT_EQ(f.vFiles->GetItem(cursor)->Text, keptInPlaceOf(c.cursored));
        EXPECT_EQ(w.marked(), c.gone.contains(file(1)) ? QStringList() : QStringList{file(1)});
        // Each item the list shows is the index's item of its name, at its place.
        for (int32_t i = 0; i < f.vFiles->GetCount(); ++i)
            ASSERT_EQ(f.vFiles->GetItem(i)->Index(), i);
        const QString lookAlike = c.gone.contains(cyrillic) ? latin : cyrillic;
        const bool partnerKept = !c.gone.contains(lookAlike == latin ? cyrillic : latin);
        const qsizetype at = w.texts().indexOf(lookAlike);
        ASSERT_GE(at, 0);
        EXPECT_EQ(f.HasTwin(lookAlike), partnerKept);
        EXPECT_EQ(f.vFiles->GetItem(int32_t(at))->GetCaption(), TileCaption(lookAlike, f.mTile->isChecked(), partnerKept));
    }
}
