// The address book started on a large `galvim.txt`: the time from the program's start to its
// first painted window (start_probe_galvim, whose program folder is the home folder), with
// none, 1,000, 10,000, 20,000 and 100,000 records, alternately with a bare Qt window
// (start_probe_bare) as the floor of the same run. Every record is held; the rows are decoded
// as they are drawn. Goal: 100,000 records within twice the bare window (median_ratio).
//
// The address book's save of a large book, one record of it changed, through the window's
// own Save (offscreen), beside an atomic write of the same bytes in the same run as the floor
// (median_write_ms). Goal: 100,000 records saved in less than 300 ms (median_save_ms).
#include "bench/ProbeStart.h"

#include "small-programs/galvim/AddressBookWindow.h"
#include "small-programs/galvim/StringGrid.h"

#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

using bench_probes::Median;
using bench_probes::TimeBesideBare;
using bench_probes::TProbeTimes;

namespace {

// The records with telephone numbers of differing widths, as a user's book has them.
bool WriteRecords(const QString& fileName, int count)
{
    QByteArray text = QByteArray::number(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "Person number " + n + "\r\n    person" + n + "@example.org\r\n    +7 (812) 555-" + n
                + (i % 7 == 0 ? " ext. 12" : "") + "\r\n    met at work, year " + QByteArray::number(1990 + i % 30)
                + "\r\n";
    }
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

void BM_GalvimStartWithRecords(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir home;
    if (!WriteRecords(home.filePath(QStringLiteral("galvim.txt")), count)) {
        state.SkipWithError("the records could not be written");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QOR_HOME"), home.path());
    TProbeTimes times;
    for (auto _ : state) {
        if (!TimeBesideBare(state, QStringLiteral("start_probe_galvim"), environment, &times, 60000)) {
            state.SkipWithError("a probe did not show its window within a minute");
            return;
        }
    }
    state.counters["records"] = count;
    state.counters["median_program_ms"] = Median(times.program);
    state.counters["median_bare_ms"] = Median(times.bare);
    std::vector<double> ratios;
    for (size_t i = 0; i < times.program.size(); ++i)
        ratios.push_back(times.program[i] / times.bare[i]);
    state.counters["median_ratio"] = Median(ratios);
}

void BM_GalvimSaveRecords(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("galvim.txt"));
    if (!WriteRecords(fileName, count)) {
        state.SkipWithError("the records could not be written");
        return;
    }
    galvim::TForm1 form(os2::FromHostPath(folder.path()));
    form.show();
    if (form.grid1->RowCount() != count + 1) {
        state.SkipWithError("the records were not shown");
        return;
    }
    // A user saves a book after changing it.
    form.grid1->SetCells(4, 1, QStringLiteral("met at home"));
    std::vector<double> saves;
    std::vector<double> writes;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool saved = form.bSaveOnClick();
        const qint64 save = timer.nsecsElapsed();
        if (!saved) {
            state.SkipWithError("the records were not saved");
            return;
        }
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the saved records could not be read");
            return;
        }
        const QByteArray bytes = file.readAll();
        timer.restart();
        const os2::APIRET rc = os2::ReplaceFileAtomically(folder.filePath(QStringLiteral("copy.txt")), bytes);
        const qint64 write = timer.nsecsElapsed();
        if (rc != os2::NO_ERROR) {
            state.SkipWithError("the same bytes could not be written");
            return;
        }
        state.SetIterationTime(double(save) / 1e9);
        saves.push_back(double(save) / 1e6);
        writes.push_back(double(write) / 1e6);
    }
    state.counters["records"] = count;
    state.counters["median_save_ms"] = Median(saves);
    state.counters["median_write_ms"] = Median(writes);
}

} // namespace

BENCHMARK(BM_GalvimSaveRecords)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

BENCHMARK(BM_GalvimStartWithRecords)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseManualTime();
