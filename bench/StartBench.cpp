// The editor started without a file, to its first painted window, against a bare Qt window
// started in the same run: each a program of its own (start_probe_editor, start_probe_bare
// beside this benchmark), timed from its start to the line it prints once painted, the two
// alternately so that both meet the same load of the machine. Goal: at most 1.3 times the
// bare window (counter ratio_to_bare, of the medians; ratio_of_best from the best runs).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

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

// A home folder with the language files, so that the editor translates its captions as it
// does at a user's (from the source tree when QOR_SOURCE_DIR names it).
void PrepareHome(const QTemporaryDir& home)
{
    QDir(home.path()).mkpath(QStringLiteral("Languages"));
    const QString source = qEnvironmentVariable("QOR_SOURCE_DIR") + QStringLiteral("/home/Languages/en_en.nls");
    const QString target = home.filePath(QStringLiteral("Languages/en_en.nls"));
    if (!QFile::copy(source, target)) {
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write("// language file\r\n");
    }
}

} // namespace

static void BM_StartToFirstWindow(benchmark::State& state)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QTemporaryDir home;
    PrepareHome(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QOR_HOME"), home.path());
    std::vector<double> bare;
    std::vector<double> editor;
    for (auto _ : state) {
        const qint64 b = StartNanoseconds(folder + QStringLiteral("/start_probe_bare"), environment);
        const qint64 e = StartNanoseconds(folder + QStringLiteral("/start_probe_editor"), environment);
        if (b < 0 || e < 0) {
            state.SkipWithError("a probe did not show its window");
            break;
        }
        state.SetIterationTime(double(e) / 1e9);
        bare.push_back(double(b) / 1e6);
        editor.push_back(double(e) / 1e6);
    }
    if (bare.empty())
        return;
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double bestBare = *std::min_element(bare.begin(), bare.end());
    const double bestEditor = *std::min_element(editor.begin(), editor.end());
    state.counters["median_bare_ms"] = median(bare);
    state.counters["median_editor_ms"] = median(editor);
    state.counters["ratio_to_bare"] = median(editor) / median(bare);
    state.counters["ratio_of_best"] = bestEditor / bestBare;
}
BENCHMARK(BM_StartToFirstWindow)->Unit(benchmark::kMillisecond)->Iterations(30)->UseManualTime();
