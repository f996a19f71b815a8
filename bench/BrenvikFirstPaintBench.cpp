// The file manager started on a folder of 100,000 files and 5 folders (BrenvikBigFolder.h):
// the time from the program's start to its first painted window, and to the list painted
// whole. The program runs as its own process (brenvik_paint_probe beside this benchmark:
// the program's main with a watch for the two paints), alternately with a bare Qt window
// (start_probe_bare) as the floor of the same run.
// Goals: the whole list at most 1.5 times its floor, which is a bare window's first paint and
// the folder's entries read with their states (readdir, fstatat), measured in the same run.
// Against pcmanfm-qt on the same folder: first paint at most 1 times, the whole list at most
// 0.25 times. pcmanfm-qt is not installed here: its figures (216 ms to the first
// change on screen, 3,766 ms to the list drawn whole) are reference figures measured in
// another run, and the ratios printed against them are only as good as that comparison.
#include "bench/BrenvikBigFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brenvik_bench;

namespace {

constexpr double PcmanfmFirstChangeMs = 216;
constexpr double PcmanfmListedMs = 3766;

struct Timing {
    double firstMs = -1; // the first line
    double listedMs = -1; // "listed", for the file manager
};

// Starts a program and times the lines it says from its start.
Timing Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    Timing t;
    QByteArray said;
    while (timer.elapsed() < 60000 && process.waitForReadyRead(int(60000 - timer.elapsed()))) {
        said += process.readAllStandardOutput();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (t.firstMs < 0 && said.contains('\n'))
            t.firstMs = ms;
        if (said.contains("listed\n")) {
            t.listedMs = ms;
            break;
        }
        if (said.startsWith("shown"))
            break;
    }
    if (!process.waitForFinished(20000))
        process.kill();
    return t;
}

double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

static void BM_BrenvikLargeFolderPaint(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    const QString folder = QCoreApplication::applicationDirPath();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList arguments{QString::number(Files + Folders), QStringLiteral("C:\\prog\\"),
                                QStringLiteral("C:\\big")};
    std::vector<double> bare, stat, first, listed;
    for (auto _ : state) {
        const Timing b = Run(folder + QStringLiteral("/start_probe_bare"), {}, environment);
        QElapsedTimer statTimer;
        statTimer.start();
        const int entries = StatFloor(tree.big());
        const double statMs = double(statTimer.nsecsElapsed()) / 1e6;
        const Timing f = Run(folder + QStringLiteral("/brenvik_paint_probe"), arguments, environment);
        if (b.firstMs < 0 || f.firstMs < 0 || f.listedMs < 0 || entries < Files + Folders) {
            state.SkipWithError("a program did not show its window or its list");
            return;
        }
        state.SetIterationTime(f.listedMs / 1000);
        bare.push_back(b.firstMs);
        stat.push_back(statMs);
        first.push_back(f.firstMs);
        listed.push_back(f.listedMs);
    }
    const double firstMs = Median(first);
    const double listedMs = Median(listed);
    const double bareMs = Median(bare);
    const double statMs = Median(stat);
    const double floorMs = bareMs + statMs;
    state.counters["first_paint_ms"] = firstMs;
    state.counters["listed_ms"] = listedMs;
    state.counters["bare_window_ms"] = bareMs;
    state.counters["first_to_bare"] = firstMs / bareMs;
    state.counters["listed_floor_ms"] = floorMs;
    state.counters["listed_to_floor"] = listedMs / floorMs;
    state.counters["first_to_pcmanfm_ref"] = firstMs / PcmanfmFirstChangeMs;
    state.counters["listed_to_pcmanfm_ref"] = listedMs / PcmanfmListedMs;
    std::printf("Brenvik on 100,000 files, medians of %zu runs: first paint %.0f ms (%.2fx a bare Qt window's "
                "%.0f ms; %.2fx pcmanfm-qt's %.0f ms, a reference figure from another run; goal at most 1x), "
                "list painted whole %.0f ms (%.2fx pcmanfm-qt's %.0f ms, a reference figure; goal at most "
                "0.25x); %.2fx its floor of %.0f ms, a bare window and the folder read with its "
                "entries' states (%.0f ms); goal at most 1.5x\n",
                first.size(), firstMs, firstMs / bareMs, bareMs, firstMs / PcmanfmFirstChangeMs,
                PcmanfmFirstChangeMs, listedMs, listedMs / PcmanfmListedMs, PcmanfmListedMs, listedMs / floorMs,
                floorMs, statMs);
}
BENCHMARK(BM_BrenvikLargeFolderPaint)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
