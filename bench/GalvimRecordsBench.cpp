// The address book started on a large `galvim.txt`: the time from the program's start to its
// first painted window (start_probe_galvim, whose program folder is the home folder), with
// 1,000, 10,000, 20,000 and 100,000 records, alternately with a bare Qt window
// (start_probe_bare) as the floor of the same run. The book holds at most 32,767 records: of
// the 100,000 it shows that many. Goal: 20,000 records shown within two seconds.
#include "bench/ProbeStart.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
}

} // namespace

BENCHMARK(BM_GalvimStartWithRecords)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
