// The container window with a folder's worth of records: 100,000 records inserted inside
// one update bracket, then scrolled to the end and painted once. Goal: under 0.3 s.
#include "platform/pm/Container.h"
#include "platform/pm/IconHandles.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

using namespace pm;

namespace {

QString fileName(int i)
{
    static const char* const exts[] = {".txt", ".cpp", ".h", ".bmp", ".cfg", ".exe", ".ico", ""};
    return QStringLiteral("document_%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(exts[i % 8]));
}

// Inserts `count` records (captions and one shared icon each), scrolls to the end and
// paints. `view`: the container's view attributes.
void insertAndPaint(benchmark::State& state, uint32_t view, bool sorted)
{
    const int count = int(state.range(0));
    const HPOINTER icon = LoadThemeIconHandle(QStringLiteral("text-x-generic"));
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << fileName(sorted ? int(QRandomGenerator::global()->bounded(count)) : i);

    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<TContainer>();
        c->resize(800, 600);
        c->SetCnrInfo(CNRINFO{view | CA_DRAWICON, QSize(32, 32)}, CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
        c->show();
        QApplication::processEvents();
        state.ResumeTiming();

        c->EnableWindowUpdate(false);
        ContainerRecord* last = nullptr;
        for (const QString& name : names) {
            ContainerRecord* r = c->AllocRecord();
            r->caption = name;
            r->icon = icon;
            if (sorted)
                c->InsertRecordSorted(r);
            else
                c->InsertRecord(r, last);
            last = r;
        }
        c->EnableWindowUpdate(true);
        c->scrollToBottom();
        if (view & CV_FLOW)
            c->horizontalScrollBar()->setValue(c->horizontalScrollBar()->maximum());
        c->viewport()->repaint();

        state.PauseTiming();
        // The last record must be laid out and in view: otherwise nothing was measured.
        const TRect lastRect = c->QueryRecordRect(c->RecordAt(c->RecordCount() - 1));
        if (lastRect.IsEmpty() || lastRect.Top < 0 || lastRect.Left >= c->width())
            state.SkipWithError("the last record is not laid out in view");
        state.counters["scroll_range"] = double(std::max(c->horizontalScrollBar()->maximum(),
                                                         c->verticalScrollBar()->maximum()));
        c.reset();
        state.ResumeTiming();
    }
    WinFreeFileIcon(icon);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ContainerFlowedNameView(benchmark::State& state)
{
    insertAndPaint(state, CV_NAME | CV_FLOW, false);
}

void BM_ContainerIconView(benchmark::State& state)
{
    insertAndPaint(state, CV_ICON, false);
}

void BM_ContainerSortedInsert(benchmark::State& state)
{
    insertAndPaint(state, CV_NAME | CV_FLOW, true);
}

} // namespace

BENCHMARK(BM_ContainerFlowedNameView)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContainerIconView)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContainerSortedInsert)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
