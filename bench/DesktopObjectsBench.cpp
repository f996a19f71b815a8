// The desktop with many objects: its start (the window made and shown, the start-up steps
// run, desktop.progs read, and the first whole paint) and a whole repaint, for 1,000,
// 10,000 and 100,000 objects, a third of them piled up in one place and the others spread
// over the screen and beyond it.
#include "desktop/DesktopWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Sets up a temporary directory tree shared by both benchmarks. QOR_DRIVES pairs drive C with that
// directory and QOR_HOME names C:\qor, so the path C:\qor given to the form refers to the qor
// folder made below.
struct Home {
    Home()
    {
        QDir().mkpath(dir.path() + QStringLiteral("/qor/QORConf"));
        QDir().mkpath(dir.path() + QStringLiteral("/qor/bitmaps/wex"));
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(dir.path()).toUtf8());
        qputenv("QOR_HOME", "C:\\qor");
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(200, 100, 50));
        // ok records only whether the icon could be saved. WriteObjects folds it into its own
        // result, so a failed save makes each benchmark skip.
        ok = icon.save(dir.path() + QStringLiteral("/qor/bitmaps/wex/Exec.ico"), "ICO");
    }

    bool WriteObjects(int count)
    {
        QByteArray progs = "//Objects on the Desktop, format of record is:\r\n//type, caption, icon, X, Y, filename, "
                           "path, parameters";
        for (int i = 0; i < count; ++i) {
            // Every third object is piled at (100,100). The others spread over x from -100 to 1299
            // and y from -50 to 849, so some lie off the screen. For example, i=1 gives (37-100,
            // 53-50) = (-63, 3), and i=2 gives (-26, 56).
            const int x = i % 3 == 0 ? 100 : (i * 37) % 1400 - 100;
            const int y = i % 3 == 0 ? 100 : (i * 53) % 900 - 50;
            // Each record is nine CRLF-separated values: the type, caption, icon path, x, y, file
            // name, two empty fields and a final 0.
            progs += "\r\nAPP\r\nProgram " + QByteArray::number(i) + "\r\nbitmaps\\wex\\Exec.ico\r\n"
                     + QByteArray::number(x) + "\r\n" + QByteArray::number(y) + "\r\nx.exe\r\n\r\n\r\n0";
        }
        QFile file(dir.path() + QStringLiteral("/qor/QORConf/desktop.progs"));
        // Returns true only when the icon was saved and every byte was written. The file is
        // overwritten on each call, so the last count written is the one loaded.
        return ok && file.open(QIODevice::WriteOnly) && file.write(progs) == progs.size();
    }

    QTemporaryDir dir;
    bool ok = false;
};

Home& TheHome()
{
    // Built on first use and destroyed at exit, so one temporary tree serves every benchmark in
    // the process.
    static Home home;
    return home;
}

// A desktop shown, its start-up run and painted once; null when the start-up did not end.
std::unique_ptr<wex::TMainForm> Start()
{
    auto form = std::make_unique<wex::TMainForm>(wex::TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    form->show();
    QElapsedTimer wait;
    wait.start();
    // Pumps events for up to 60 s so the form's start-up steps can run.
    while (!form->StartupDone() && wait.elapsed() < 60000)
        QApplication::processEvents();
    if (!form->StartupDone())
        return nullptr;
    // A synchronous repaint, so the first full paint falls inside the caller's timing.
    form->repaint();
    return form;
}

void BM_DesktopStartManyObjects(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!TheHome().WriteObjects(count)) {
        state.SkipWithError("the desktop's files could not be written");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<wex::TMainForm> form = Start();
        // The load check and the form's destruction are paused, so each timed iteration covers
        // only construction, start-up and the first paint.
        state.PauseTiming();
        // A null form (start-up not finished) or a different count both mean the written records
        // were not all loaded.
        const bool started = form && form->ObjectCount() == count;
        form.reset();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("the objects were not loaded");
            return;
        }
    }
    state.counters["objects"] = count;
}

void BM_DesktopRepaintManyObjects(benchmark::State& state)
{
    const int count = int(state.range(0));
    if (!TheHome().WriteObjects(count)) {
        state.SkipWithError("the desktop's files could not be written");
        return;
    }
    // Built once outside the loop, so only the repaints are timed.
    const std::unique_ptr<wex::TMainForm> form = Start();
    if (!form || form->ObjectCount() != count) {
        state.SkipWithError("the objects were not loaded");
        return;
    }
    for (auto _ : state)
        form->repaint();
    state.counters["objects"] = count;
}

} // namespace

// Each Arg value reaches the benchmark as state.range(0).
BENCHMARK(BM_DesktopStartManyObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopRepaintManyObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
