// The file manager's case list over a large folder: Add All in the folder of 100,000 files
// and 5 folders, with an empty case and with a case that already holds every other item
// of it (each path is looked up in the case, which must not cost a scan of the case). Add
// All lists the folder again to show the marks; against the same run's plain listing of
// the folder.
// Goal: Add All at most 2 times the listing, with either case (a scan of the case for each
// item would cost billions of comparisons).
#include "bench/BrenvikBigFolder.h"
#include "file-manager/MainForm.h"

#include "controls/ListBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace brenvik_bench;

namespace {

void BM_BrenvikCaseAddAll(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    const bool partial = state.range(0) != 0;
    brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\empty")});
    form.resize(800, 600);
    form.show();
    // The first listing follows the window's first paint.
    while (form.FirstListingWaits())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double listingSeconds = 0;
    double addAllSeconds = 0;
    for (auto _ : state) {
        form.l_case->ClearItems();
        if (partial) {
            for (int i = 0; i < Files; i += 2)
                form.l_case->Add(QStringLiteral("C:\\big\\") + FileName(i));
        }
        QElapsedTimer t;
        t.start();
        form.CurrentFolder = QStringLiteral("C:\\big\\");
        form.LoadList();
        listingSeconds += double(t.nsecsElapsed()) / 1e9;

        t.restart();
        form.mVCaseAddAllOnClick();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        addAllSeconds += seconds;
        if (form.l_case->Count() != Files + Folders)
            state.SkipWithError("the case does not hold the folder once");
        form.CurrentFolder = QStringLiteral("C:\\empty\\");
        form.LoadList();
    }
    state.counters["listing_ms"] = benchmark::Counter(listingSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["times_listing"] = addAllSeconds / listingSeconds;
    state.SetItemsProcessed(state.iterations() * (Files + Folders));
}

} // namespace

BENCHMARK(BM_BrenvikCaseAddAll)->ArgName("partial")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
