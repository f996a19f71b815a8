// The file manager following a folder being filled: another thread creates 100,000 files
// (each a few bytes, named as the large folder's) in the folder a shown window lists, as
// fast as it can. A timer of the window's thread ticks every 10 ms meanwhile.
// Goals: the window's thread answers throughout, the longest gap between two ticks at most
// 100 ms (`longest_gap_ms`, `gap_goal_met`), and the list is complete at the end
// (`complete_after_ms`: from the last file made until the list holds them all; a list still
// incomplete a minute later fails the benchmark).
// Also reported: the longest stretch the window spent in one listing (`longest_listing_ms`:
// it paints meanwhile, the user's input waits until it ends), and how often it read the
// folder (`listings`).
//
// The shipped files are read from the source tree named by QOR_SOURCE_DIR (./qor bench
// sets it).
#include "bench/BrenvikBigFolder.h"
#include "file-manager/MainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace brenvik_bench;

namespace {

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

void BM_BrenvikFollowsAFolderBeingFilled(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("fill%1").arg(run++);
        const QString host = tree.dir.path() + u'/' + name;
        QDir().mkpath(host);
        brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\") + name});
        form.resize(800, 600);
        form.show();
        while (form.FirstListingWaits())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);

        // The window's thread: the ticks, and the listings it runs.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        qint64 longestListing = 0;
        int listings = 0;
        QElapsedTimer listing;
        bool wasListing = false;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.restart();
            if (form.Listing() && !wasListing) {
                listing.start();
                ++listings;
            }
            if (form.Listing())
                longestListing = std::max(longestListing, listing.elapsed());
            wasListing = form.Listing();
        });

        std::atomic<bool> filled{false};
        std::atomic<bool> failed{false};
        QElapsedTimer total;
        total.start();
        sinceTick.start();
        tick.start();
        std::thread writer([&] {
            failed = !FillFolder(host);
            filled = true;
        });
        QElapsedTimer sinceFilled;
        // Ends once the list is complete, or a minute after the last file was made.
        while (!(filled && (form.vFiles->GetCount() == Files || sinceFilled.elapsed() > 60000))) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (filled && !sinceFilled.isValid())
                sinceFilled.start();
        }
        writer.join();
        tick.stop();
        const double seconds = double(total.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["longest_gap_ms"] = double(longestGap);
        state.counters["longest_listing_ms"] = double(longestListing);
        state.counters["listings"] = listings;
        state.counters["complete_after_ms"] = double(sinceFilled.elapsed());
        state.counters["gap_goal_met"] = longestGap <= 100 ? 1 : 0;
        // Also on failure, which shows no counters.
        std::fprintf(stderr, "brenvik_follow: longest gap %lld ms, longest listing %lld ms, %d listings, complete %lld ms after the last file, %.1f s in all\n",
                     longestGap, longestListing, listings, sinceFilled.elapsed(), seconds);
        if (failed)
            state.SkipWithError("the files could not be made");
        else if (form.vFiles->GetCount() != Files)
            state.SkipWithError("the list is incomplete a minute after the last file was made");
        form.close();
    }
    state.SetItemsProcessed(state.iterations() * Files);
}

} // namespace

BENCHMARK(BM_BrenvikFollowsAFolderBeingFilled)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
