// Each program started without arguments, to its first painted window, against a bare Qt
// window started in the same run: each a program of its own (start_probe_NAME beside this
// benchmark), timed from its start to the line it prints once painted, a program and the
// bare window alternately so that both meet the same load of the machine. Goal: at most 1.3
// times the bare window (counter ratio_to_bare, of the medians; ratio_of_best from the best
// runs). The bare window paints no text, and so loads no font before its first paint (the
// font configuration's start is most of what a program with text adds to it); beside it, in
// the same alternation, the same window with one line of text (ratio_to_text_window), and
// what that one line costs the bare window (text_window_to_bare).
// The home folder is the shipped one (from the source tree when QOR_SOURCE_DIR names it), so
// that the programs read the settings and language files they read at a user's.
#include "bench/ProbeStart.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using bench_probes::Median;
using bench_probes::TimeBesideBare;
using bench_probes::TProbeTimes;

namespace {

const char* const programs[] = {"editor", "brenvik", "tolvane", "wex", "mereth", "galvim", "sarnel"};

// The shipped home tree, or at least the English language file.
void PrepareHome(const QTemporaryDir& home)
{
    const QString source = qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/home");
    for (QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString target = home.filePath(QDir(source).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    QDir(home.path()).mkpath(QStringLiteral("Languages"));
    QFile file(home.filePath(QStringLiteral("Languages/en_en.nls")));
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("// language file\r\n");
    // A user's settings were not written seconds ago: the readers keep only a settled file.
    QThread::sleep(3);
}

void StartToFirstWindow(benchmark::State& state, const QString& name)
{
    QTemporaryDir home;
    PrepareHome(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QOR_HOME"), home.path());
    // What the desktop starts is recorded, not started.
    environment.insert(QStringLiteral("QOR_SESSION_LOG"), home.filePath(QStringLiteral("sessions.log")));
    TProbeTimes times;
    std::vector<double> textWindow;
    const QString bareWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/start_probe_bare");
    for (auto _ : state) {
        const qint64 text = bench_probes::StartNanoseconds(bareWindow, environment, 20000, {QStringLiteral("--text")});
        if (text < 0 || !TimeBesideBare(state, QStringLiteral("start_probe_") + name, environment, &times)) {
            state.SkipWithError("a probe did not show its window");
            break;
        }
        textWindow.push_back(double(text) / 1e6);
    }
    const std::vector<double>& bare = times.bare;
    const std::vector<double>& program = times.program;
    if (bare.empty())
        return;
    state.counters["median_bare_ms"] = Median(bare);
    state.counters["median_program_ms"] = Median(program);
    state.counters["ratio_to_bare"] = Median(program) / Median(bare);
    state.counters["ratio_to_text_window"] = Median(program) / Median(textWindow);
    state.counters["text_window_to_bare"] = Median(textWindow) / Median(bare);
    state.counters["ratio_of_best"] = *std::min_element(program.begin(), program.end())
                                    / *std::min_element(bare.begin(), bare.end());
}

const bool registered = [] {
    for (const char* name : programs) {
        benchmark::RegisterBenchmark((std::string("BM_StartToFirstWindow/") + name).c_str(),
                                     [name](benchmark::State& state) { StartToFirstWindow(state, QLatin1String(name)); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15)
            ->UseManualTime();
    }
    return true;
}();

} // namespace
