#pragma once
// For the benchmarks that time a program of their own (a probe that says "shown" once its
// first window is painted, FirstPaint.h) from its start to that line.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench_probes {

// Nanoseconds from starting the program to its "shown"; -1 when it did not say so within
// `limitMs`.
inline qint64 StartNanoseconds(const QString& program, const QProcessEnvironment& environment, int limitMs = 20000,
                               const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool shown = process.waitForReadyRead(limitMs);
    const qint64 ns = timer.nsecsElapsed();
    if (!process.waitForFinished(20000))
        process.kill();
    return shown && process.readAllStandardOutput().startsWith("shown") ? ns : -1;
}

// Times a bare Qt window (start_probe_bare beside the benchmark) and then the probe, one
// after the other so that both meet the same load of the machine, and keeps both times in
// milliseconds; the probe's is the iteration's time. False when one of them did not show.
struct TProbeTimes {
    std::vector<double> bare;
    std::vector<double> program;
};
inline bool TimeBesideBare(benchmark::State& state, const QString& probe, const QProcessEnvironment& environment,
                           TProbeTimes* times, int limitMs = 20000)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const qint64 b = StartNanoseconds(folder + QStringLiteral("/start_probe_bare"), environment);
    const qint64 p = StartNanoseconds(folder + u'/' + probe, environment, limitMs);
    if (b < 0 || p < 0)
        return false;
    state.SetIterationTime(double(p) / 1e9);
    times->bare.push_back(double(b) / 1e6);
    times->program.push_back(double(p) / 1e6);
    return true;
}

inline double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace bench_probes
