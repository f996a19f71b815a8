// The file manager's listing of a large folder: 100,000 files (one in eight without an
// extension, each a few bytes of text, so that those are all read as possible shortcuts)
// and 5 folders, listed into the shown file list in the icon view with the shipped
// associations and settings (the folder's description file is looked for), up to the first
// full paint. Against the floor of the same run: reading the folder and asking for each
// entry's state (readdir, fstatat), nothing else.
// Goal: at most 1.5 times the floor, run on two processors (taskset -c 0,1).
//
// The shipped files are read from the source tree named by QOR_SOURCE_DIR (./qor bench
// sets it).
#include "bench/BrenvikBigFolder.h"
#include "file-manager/MainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>

using namespace brenvik_bench;

namespace {

void BM_StatFloor(benchmark::State& state)
{
    const Tree& tree = TheTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(StatFloor(tree.big()));
    state.SetItemsProcessed(state.iterations() * (Files + Folders));
}

// Each iteration measures the floor, then the listing, and reports both; the listing's
// time is the benchmark's.
void BM_BrenvikListing(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\empty")});
    form.resize(800, 600);
    form.show();
    // The first listing follows the window's first paint.
    while (form.FirstListingWaits())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double floorSeconds = 0;
    double listingSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(StatFloor(tree.big()));
        const qint64 floorNs = t.nsecsElapsed();

        t.restart();
        form.CurrentFolder = QStringLiteral("C:\\big\\");
        form.LoadList();
        form.vFiles->viewport()->repaint();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);

        floorSeconds += double(floorNs) / 1e9;
        listingSeconds += seconds;
        if (form.vFiles->GetCount() != Files + Folders)
            state.SkipWithError("the listing is incomplete");
        form.CurrentFolder = QStringLiteral("C:\\empty\\");
        form.LoadList();
    }
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["times_floor"] = listingSeconds / floorSeconds;
    state.SetItemsProcessed(state.iterations() * (Files + Folders));
}

} // namespace

BENCHMARK(BM_StatFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrenvikListing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
