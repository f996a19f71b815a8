// The machine's own texts opened in the editor, one line changed, saved: the share of files
// whose other lines kept their bytes (goal: all of them). Documentation, settings, headers,
// Makefiles and JSON files, at most 3,000 files and about 5 seconds of work; files that cannot
// be read, are larger than 4 MiB or begin with a line shown in pieces are left out.
#include "editor/tests/OneLineChanged.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace editor::testing;

static void BM_OneLineChangedOnRealFiles(benchmark::State& state)
{
    constexpr int MaxFiles = 3000;
    constexpr qint64 MaxNanoseconds = 5'000'000'000;
    QTemporaryDir dir;
    int kept = 0;
    int measured = 0;
    int skipped = 0;
    QStringList changed;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A share of each folder, so that one large folder does not take the whole budget.
        for (const char* root : {"/usr/share/doc", "/etc", "/usr/include", "/usr/share"}) {
            QDirIterator it(QString::fromLatin1(root), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            const bool onlyMakeAndJson = QLatin1String(root) == QLatin1String("/usr/share");
            int here = 0;
            while (it.hasNext() && here < MaxFiles / 4 && timer.nsecsElapsed() < MaxNanoseconds) {
                const QString path = it.next();
                const QFileInfo info = it.fileInfo();
                if (info.isSymLink() || !info.isFile() || path.endsWith(QLatin1String(".gz")))
                    continue;
                if (onlyMakeAndJson && info.fileName() != QLatin1String("Makefile")
                    && !path.endsWith(QLatin1String(".json")))
                    continue;
                const TOneLineChanged result = ChangeOneLine(path, dir.path());
                if (result == TOneLineChanged::Skipped) {
                    ++skipped;
                    continue;
                }
                ++here;
                ++measured;
                if (result == TOneLineChanged::Kept)
                    ++kept;
                else if (changed.size() < 20)
                    changed << path;
            }
        }
    }
    for (const QString& path : changed)
        std::fprintf(stderr, "other lines changed: %s\n", path.toLocal8Bit().constData());
    state.counters["files"] = measured;
    state.counters["skipped"] = skipped;
    state.counters["kept_percent"] = measured ? 100.0 * kept / measured : 0;
}
BENCHMARK(BM_OneLineChangedOnRealFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
