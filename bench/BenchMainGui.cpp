// The main of the GUI benchmarks: Google Benchmark with one QApplication.
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reporter the flags choose, and the names of the benchmarks that reported an error:
// Google Benchmark prints "ERROR OCCURRED" for them and still ends with 0.
class ErrorsKept : public benchmark::BenchmarkReporter {
public:
    ErrorsKept() : m_shown(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }

    std::vector<std::string> failed;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorsKept reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Windows a benchmark kept shown for the next go, before the application (a window with
    // a parent goes with it; hidden ones, such as a window's own dialogs, go with the window
    // that owns them).
    const QWidgetList windows = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> left;
    for (QWidget* window : windows)
        if (!window->parentWidget() && window->isVisible())
            left.append(window);
    for (const QPointer<QWidget>& window : left)
        delete window.data();
    for (const std::string& failure : reporter.failed)
        std::cerr << "benchmark failed: " << failure << '\n';
    return reporter.failed.empty() ? 0 : 1;
}
