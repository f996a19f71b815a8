// The file manager following a folder being filled: another thread creates 100,000 files
// (each a few bytes, named as the large folder's) in the folder a shown window lists, as
// fast as it can. And one being emptied: the same 100,000 files made before the window
// shows, then removed by another thread in the order the folder reads, as `rm -rf` does.
// A timer of the window's thread ticks every 10 ms meanwhile.
// Goals: the window's thread answers throughout, its longest turn (the longest gap between
// two ticks, `longest_gap_ms` of a round) at most 50 ms as the median of the rounds
// (`median_longest_turn_ms`, `turn_goal_met`; on a loaded machine the gaps hold the waits for
// a processor too: `median_longest_turn_cpu_ms` is the most processor time the window's
// thread spent between two ticks), and the list is complete at the end
// (`complete_after_ms`: from the last change until the list shows them all; a list still
// incomplete a minute later fails the benchmark).
// Also reported: the longest stretch the window spent in one listing (`longest_listing_ms`:
// it paints meanwhile, the user's input waits until it ends), and how often it read the
// folder (`listings`).
//
// And each change another program makes in a small listed folder (a file written, renamed,
// deleted, written again with a new size; a folder made and removed), timed from the change
// until the list shows it. Goal: each within half a second (`longest_ms`, `goal_met`; the
// median in `median_ms`).
//
// The shipped files are read from the source tree named by QOR_SOURCE_DIR (./qor bench
// sets it).
#include "bench/BrenvikBigFolder.h"
#include "file-manager/MainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace brenvik_bench;


namespace {

// Rounds of each case of following many files: the longest turn is reported as their median.
constexpr int Rounds = 3;

// Creates the files, as another program would; false when one could not be made.
bool FillFolder(const QString& folder)
{
    const QByteArray base = QFile::encodeName(folder) + '/';
    for (int i = 0; i < Files; ++i) {
        const QByteArray path = base + QFile::encodeName(FileName(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, "some text.\r\n", 12) == 12;
        if (::close(fd) != 0 || !written)
            return false;
    }
    return true;
}

// The processor time the calling thread has spent, in nanoseconds.
qint64 ThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Removes every entry of the folder in the order the folder reads, as `rm -rf` does; false
// when one could not be removed.
bool EmptyFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return false;
    bool ok = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        ok = ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0 && ok;
    }
    ::closedir(dir);
    return ok;
}

// A shown window over the folder `name` while another thread changes it (`change`), until
// the list holds `expected` items. A timer of the window's thread ticks every 10 ms
// meanwhile; the longest gap between two ticks is the window's longest turn.
void FollowWhile(benchmark::State& state, const char* what, const std::function<bool(const QString&)>& prepare,
                 const std::function<bool(const QString&)>& change, int expected)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    static int run = 0;
    std::vector<double> longestTurns;
    std::vector<double> longestRuns;
    for (auto _ : state) {
        const QString name = QStringLiteral("%1%2").arg(QLatin1String(what)).arg(run++);
        const QString host = tree.dir.path() + u'/' + name;
        QDir().mkpath(host);
        if (!prepare(host)) {
            state.SkipWithError("the folder could not be made");
            return;
        }
        brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\") + name});
        form.resize(800, 600);
        form.show();
        while (form.FirstListingWaits())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);

        // The window's thread: the ticks, the processor time it spent between two (what a
        // turn cost, whatever else the machine ran meanwhile), and the listings it runs.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        qint64 ranAtTick = ThreadNanoseconds();
        qint64 longestRun = 0;
        qint64 longestListing = 0;
        int listings = 0;
        QElapsedTimer listing;
        bool wasListing = false;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.restart();
            const qint64 ran = ThreadNanoseconds();
            longestRun = std::max(longestRun, ran - ranAtTick);
            ranAtTick = ran;
            if (form.Listing() && !wasListing) {
                listing.start();
                ++listings;
            }
            if (form.Listing())
                longestListing = std::max(longestListing, listing.elapsed());
            wasListing = form.Listing();
        });

        std::atomic<bool> changed{false};
        std::atomic<bool> failed{false};
        QElapsedTimer total;
        total.start();
        sinceTick.start();
        ranAtTick = ThreadNanoseconds();
        tick.start();
        std::thread writer([&] {
            failed = !change(host);
            changed = true;
        });
        QElapsedTimer sinceChanged;
        // Ends once the list is complete, or a minute after the last change.
        while (!(changed && (form.vFiles->GetCount() == expected || sinceChanged.elapsed() > 60000))) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (changed && !sinceChanged.isValid())
                sinceChanged.start();
        }
        writer.join();
        tick.stop();
        // The gap up to the list's completion counts too.
        longestGap = std::max(longestGap, sinceTick.elapsed());
        const double seconds = double(total.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        longestTurns.push_back(double(longestGap));
        longestRuns.push_back(double(longestRun) / 1e6);
        state.counters["longest_gap_ms"] = double(longestGap);
        state.counters["longest_listing_ms"] = double(longestListing);
        state.counters["listings"] = listings;
        state.counters["complete_after_ms"] = double(sinceChanged.elapsed());
        // Also on failure, which shows no counters.
        std::fprintf(stderr, "brenvik_follow %s: longest turn %lld ms (%.1f ms of processor time at most between two ticks), longest listing %lld ms, %d listings, complete %lld ms after the last change, %.1f s in all\n",
                     what, longestGap, double(longestRun) / 1e6, longestListing, listings, sinceChanged.elapsed(), seconds);
        if (failed)
            state.SkipWithError("the folder could not be changed");
        else if (form.vFiles->GetCount() != expected)
            state.SkipWithError("the list is incomplete a minute after the last change");
        form.close();
    }
    std::sort(longestTurns.begin(), longestTurns.end());
    if (!longestTurns.empty()) {
        const double median = longestTurns[longestTurns.size() / 2];
        state.counters["median_longest_turn_ms"] = median;
        state.counters["longest_turn_ms"] = longestTurns.back();
        state.counters["turn_goal_met"] = median <= 50 ? 1 : 0;
        std::sort(longestRuns.begin(), longestRuns.end());
        state.counters["median_longest_turn_cpu_ms"] = longestRuns[longestRuns.size() / 2];
    }
    state.SetItemsProcessed(state.iterations() * Files);
}

void BM_BrenvikFollowsAFolderBeingFilled(benchmark::State& state)
{
    FollowWhile(state, "fill", [](const QString&) { return true; }, FillFolder, Files);
}

void BM_BrenvikFollowsAFolderBeingEmptied(benchmark::State& state)
{
    FollowWhile(state, "empty", FillFolder, EmptyFolder, 0);
}

// The names the window lists, in its order.
QStringList Listed(const brenvik::TMainForm& form)
{
    QStringList names;
    for (int i = 0; i < form.vFiles->GetCount(); ++i)
        names << form.vFiles->GetItem(i)->Text;
    return names;
}

bool WriteBytes(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

void BM_BrenvikShowsEachChange(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    const QString host = tree.dir.path() + QStringLiteral("/changes");
    const QByteArray at = QFile::encodeName(host) + '/';
    QDir().mkpath(host + QStringLiteral("/Sub"));
    if (!WriteBytes(at + "a.txt", "a") || !WriteBytes(at + "b.txt", "b")) {
        state.SkipWithError("the folder could not be made");
        return;
    }
    brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\changes")});
    form.resize(800, 600);
    form.show();
    while (form.FirstListingWaits())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto sizeOf = [&](const QString& name) {
        const int i = Listed(form).indexOf(name);
        return i < 0 ? int64_t(-1) : int64_t(form.vFiles->GetItem(i)->Value);
    };
    const QStringList base{QStringLiteral("Sub"), QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    const struct {
        const char* change;
        std::function<bool()> act;
        std::function<bool()> shown;
    } steps[] = {
        {"written", [&] { return WriteBytes(at + "new.txt", "new"); },
         [&] { return Listed(form) == base + QStringList{QStringLiteral("new.txt")}; }},
        {"renamed", [&] { return ::rename(at + "new.txt", at + "c.txt") == 0; },
         [&] { return Listed(form) == base + QStringList{QStringLiteral("c.txt")}; }},
        {"deleted", [&] { return ::unlink(at + "c.txt") == 0; }, [&] { return Listed(form) == base; }},
        {"folder made", [&] { return ::mkdir(at + "New", 0755) == 0; },
         [&] { return Listed(form) == QStringList{QStringLiteral("New")} + base; }},
        {"folder removed", [&] { return ::rmdir(at + "New") == 0; }, [&] { return Listed(form) == base; }},
        {"written again", [&] { return WriteBytes(at + "b.txt", QByteArray(5000, 'x')); },
         [&] { return sizeOf(QStringLiteral("b.txt")) == 5000; }},
        {"written back", [&] { return WriteBytes(at + "b.txt", "b"); }, [&] { return sizeOf(QStringLiteral("b.txt")) == 1; }},
    };
    std::vector<double> times;
    for (auto _ : state) {
        for (const auto& step : steps) {
            QElapsedTimer timer;
            timer.start();
            if (!step.act()) {
                state.SkipWithError(step.change);
                return;
            }
            // A change not shown within a minute is not coming; the timer wakes the loop then.
            QTimer limit;
            limit.setSingleShot(true);
            limit.start(60000);
            while (!step.shown() && limit.isActive())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!step.shown()) {
                std::fprintf(stderr, "brenvik_follow: %s never shown\n", step.change);
                state.SkipWithError("a change was never shown");
                return;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        state.SetIterationTime(std::accumulate(times.end() - std::ssize(steps), times.end(), 0.0) / 1000);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["longest_ms"] = times.back();
    state.counters["goal_met"] = times.back() <= 500 ? 1 : 0;
    form.close();
}

} // namespace

BENCHMARK(BM_BrenvikFollowsAFolderBeingFilled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rounds);
BENCHMARK(BM_BrenvikFollowsAFolderBeingEmptied)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(Rounds);
BENCHMARK(BM_BrenvikShowsEachChange)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
