// Each program started without arguments, to its first painted window, against a bare Qt
// window started in the same run: each a program of its own (start_probe_NAME beside this
// benchmark), timed from its start to the line it prints once painted, a program and the
// bare window alternately so that both meet the same load of the machine. Goal: at most 1.3
// times the bare window (counter ratio_to_bare, of the medians; ratio_of_best from the best
// runs). The home folder is the shipped one (from the source tree when QOR_SOURCE_DIR names
// it), so that the programs read the settings and language files they read at a user's.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const char* const programs[] = {"editor", "brenvik", "tolvane", "wex", "mereth", "galvim", "sarnel"};

// Nanoseconds from starting the program to its "shown"; -1 when it never said so.
qint64 StartNanoseconds(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    const bool shown = process.waitForReadyRead(20000);
    const qint64 ns = timer.nsecsElapsed();
    if (!process.waitForFinished(20000))
        process.kill();
    return shown && process.readAllStandardOutput().startsWith("shown") ? ns : -1;
}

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

double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void StartToFirstWindow(benchmark::State& state, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    PrepareHome(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QOR_HOME"), home.path());
    // What the desktop starts is recorded, not started.
    environment.insert(QStringLiteral("QOR_SESSION_LOG"), home.filePath(QStringLiteral("sessions.log")));
    std::vector<double> bare;
    std::vector<double> program;
    for (auto _ : state) {
        const qint64 b = StartNanoseconds(folder + QStringLiteral("/start_probe_bare"), environment);
        const qint64 p = StartNanoseconds(folder + QStringLiteral("/start_probe_") + name, environment);
        if (b < 0 || p < 0) {
            state.SkipWithError("a probe did not show its window");
            break;
        }
        state.SetIterationTime(double(p) / 1e9);
        bare.push_back(double(b) / 1e6);
        program.push_back(double(p) / 1e6);
    }
    if (bare.empty())
        return;
    state.counters["median_bare_ms"] = Median(bare);
    state.counters["median_program_ms"] = Median(program);
    state.counters["ratio_to_bare"] = Median(program) / Median(bare);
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
