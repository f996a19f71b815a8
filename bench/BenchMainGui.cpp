// The main of the GUI benchmarks: Google Benchmark with one QApplication.
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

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
    benchmark::RunSpecifiedBenchmarks();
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
    return 0;
}
