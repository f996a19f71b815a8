// The Trash view opened over a Trash that holds 200,000 trashed files (a folder of them and
// 1,000 entries beside it, in the Trash at the top of a file system of the benchmark's own),
// then emptied. Goal: the window's thread answers throughout, its longest turn at most 100 ms
// (`longest_turn_ms`, `turn_goal_met`): the opening (the listing, the list filled, the Trash
// followed) is one turn, and the emptying runs beside the window, which shows its progress
// (the longest gap between two ticks of a 10 ms timer while it runs). Also reported: how long
// the opening took (`open_ms`), the longest gap while it empties (`longest_gap_while_emptying_ms`)
// and the emptying (`empty_ms`). BM_TrashViewDeletesChosen: "Delete for good" of many entries
// chosen together.
#include "linked-dialogs/TrashDialog.h"

#include "platform/os/Trash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FolderFiles = 199000;
constexpr int Entries = 1000;

bool MakeFile(const QByteArray& path, const QByteArray& bytes = {})
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = bytes.isEmpty() || ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

QByteArray Record(const QByteArray& path)
{
    return "[Trash Info]\nPath=" + path + "\nDeletionDate=2024-03-09T07:05:04\n";
}

// A top of the benchmark's own (the only one the Trash reaches), whose Trash is filled as
// another program fills it; the user's Trash is an empty folder of its own.
struct FullTrash {
    FullTrash()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        trash = QFile::encodeName(top.path()) + "/.Trash-" + QByteArray::number(::geteuid());
        for (const char* folder : {"", "/files", "/info"})
            ::mkdir((trash + folder).constData(), 0700);
    }
    bool fill() const
    {
        const QByteArray big = trash + "/files/Big";
        bool ok = ::mkdir(big.constData(), 0700) == 0 && MakeFile(trash + "/info/Big.trashinfo", Record("Work/Big"));
        for (int i = 0; ok && i < FolderFiles; ++i)
            ok = MakeFile(big + "/f" + QByteArray::number(i));
        for (int i = 0; ok && i < Entries; ++i) {
            const QByteArray name = "e" + QByteArray::number(i) + ".txt";
            ok = MakeFile(trash + "/files/" + name, "x") && MakeFile(trash + "/info/" + name + ".trashinfo", Record("Work/" + name));
        }
        return ok;
    }
    QTemporaryDir data;
    QTemporaryDir top;
    QByteArray trash;
    os2::ScopedTrashTops tops{{QFile::encodeName(top.path())}};
};

// How a deletion for good went beside the view: how long it took, and the longest gap between
// two ticks of a 10 ms timer on the window's thread meanwhile.
struct DeletionTimes {
    bool started = false;
    qint64 ms = 0;
    qint64 longestGap = 0;
};
DeletionTimes TimeDeletion(qor::TTrashForm& form, const std::function<bool()>& start)
{
    DeletionTimes times;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        times.longestGap = std::max(times.longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    bool ended = false;
    const QMetaObject::Connection told = QObject::connect(&form, &qor::TTrashForm::DeletionEnded, [&] { ended = true; });
    QElapsedTimer deleting;
    deleting.start();
    sinceTick.start();
    tick.start();
    times.started = start();
    times.longestGap = std::max(times.longestGap, sinceTick.elapsed());
    while (times.started && !ended)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    QObject::disconnect(told);
    times.ms = deleting.elapsed();
    return times;
}

void BM_TrashViewEmpties(benchmark::State& state)
{
    FullTrash full;
    for (auto _ : state) {
        state.PauseTiming();
        const bool filled = full.fill();
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("the trashed files could not be made");
            return;
        }
        QElapsedTimer opening;
        opening.start();
        qor::TTrashForm form(nullptr);
        form.show();
        const qint64 openMs = opening.elapsed();
        const int listed = form.lvEntries->topLevelItemCount();

        // What Empty's question counts, read as it reads it (before the question, not timed).
        const QList<os2::TrashEntry> counted = os2::TrashEntries();
        const DeletionTimes times = TimeDeletion(form, [&] { return form.DeleteForGood(counted, true); });
        const bool started = times.started;
        const qint64 longestGap = times.longestGap;
        const qint64 emptyMs = times.ms;
        const qint64 longestTurn = std::max(openMs, longestGap);
        state.counters["longest_turn_ms"] = double(longestTurn);
        state.counters["open_ms"] = double(openMs);
        state.counters["longest_gap_while_emptying_ms"] = double(longestGap);
        state.counters["empty_ms"] = double(emptyMs);
        state.counters["turn_goal_met"] = longestTurn <= 100 ? 1 : 0;
        std::fprintf(stderr,
                     "trash_empty: %d entries listed, opened in %lld ms, emptied in %lld ms, longest gap while emptying "
                     "%lld ms, longest turn %lld ms\n",
                     listed, openMs, emptyMs, longestGap, longestTurn);
        if (!started || listed != Entries + 1)
            state.SkipWithError("the view did not list the Trash or did not empty it");
        else if (form.lvEntries->topLevelItemCount() != 0)
            state.SkipWithError("the Trash was not emptied");
    }
}
BENCHMARK(BM_TrashViewEmpties)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int ChosenFolders = 1000;

// "Delete for good" of 1,000 trashed folders chosen together (each of one file, their sizes in
// the Trash's "directorysizes", as the suite writes them when it moves a folder in): the work
// beside the removal itself, each Trash held and its sizes written once, not once per entry.
// Reported: how long the deletion took (`delete_ms`) and the longest gap on the window's
// thread meanwhile (`longest_gap_while_deleting_ms`).
void BM_TrashViewDeletesChosen(benchmark::State& state)
{
    FullTrash full;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray sizes;
        bool filled = true;
        for (int i = 0; filled && i < ChosenFolders; ++i) {
            const QByteArray name = "d" + QByteArray::number(i);
            const QByteArray record = full.trash + "/info/" + name + ".trashinfo";
            struct stat st;
            filled = ::mkdir((full.trash + "/files/" + name).constData(), 0700) == 0
                && MakeFile(full.trash + "/files/" + name + "/f", "x") && MakeFile(record, Record("Work/" + name))
                && ::stat(record.constData(), &st) == 0;
            sizes += "1 " + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + ' ' + name + '\n';
        }
        ::unlink((full.trash + "/directorysizes").constData());
        filled = filled && MakeFile(full.trash + "/directorysizes", sizes);
        qor::TTrashForm form(nullptr);
        form.show();
        const QList<os2::TrashEntry> chosen = os2::TrashEntries();
        state.ResumeTiming();
        if (!filled || chosen.size() != ChosenFolders) {
            state.SkipWithError("the trashed folders could not be made");
            return;
        }
        const DeletionTimes times = TimeDeletion(form, [&] { return form.DeleteForGood(chosen); });
        const bool started = times.started;
        const qint64 longestGap = times.longestGap;
        const qint64 deleteMs = times.ms;
        state.counters["delete_ms"] = double(deleteMs);
        state.counters["longest_gap_while_deleting_ms"] = double(longestGap);
        std::fprintf(stderr, "trash_empty: %d chosen folders deleted in %lld ms, longest gap while deleting %lld ms\n",
                     ChosenFolders, deleteMs, longestGap);
        if (!started || form.lvEntries->topLevelItemCount() != 0)
            state.SkipWithError("the chosen entries were not deleted");
    }
}
BENCHMARK(BM_TrashViewDeletesChosen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
