// The copier (the real program, on a job list as the file manager writes it) against
// `cp -a` on the same trees in the same run: one 1 GiB file, 20,000 small files in 20
// folders of 1,000, and 20,000 small files in one folder. Each round copies with both
// into fresh destinations, each copy after what the one before wrote is on the disk and
// gone (so that neither waits on the other's writing back, nor for memory it holds); the figures are the medians of the
// rounds, and `times_cp` their ratio.
// Goal: the small files at most 2 times `cp -a`, the large file at most 1.2 times.
#include "file-manager/JobList.h"
#include "platform/os/PrivateTempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

enum Shape { OneLargeFile, SmallFilesInFolders, SmallFilesInOneFolder };

constexpr int SmallFiles = 20000;
constexpr int SmallFolders = 20;
constexpr qint64 LargeBytes = qint64(1) << 30;

// A folder below the temporary folder, mapped as drive C:, that holds the source.
struct Source {
    explicit Source(Shape shape) : dir(QDir::tempPath() + QStringLiteral("/qor-copier-bench-XXXXXX"))
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/src"));
        ok = dir.isValid();
        if (shape == OneLargeFile) {
            name = QStringLiteral("large.bin");
            QFile f(root + QStringLiteral("/src/") + name);
            QByteArray block(1 << 20, '\0');
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(i * 31 + 7); // no holes for a copy to skip
            ok = ok && f.open(QIODevice::WriteOnly);
            for (qint64 done = 0; ok && done < LargeBytes; done += block.size())
                ok = f.write(block) == block.size();
            files = 1;
        } else {
            name = QStringLiteral("small");
            const int folders = shape == SmallFilesInFolders ? SmallFolders : 1;
            for (int d = 0; d < folders; ++d) {
                const QString folder = root + QStringLiteral("/src/small")
                    + (folders > 1 ? QStringLiteral("/folder%1").arg(d) : QString());
                QDir().mkpath(folder);
                for (int i = 0; ok && i < SmallFiles / folders; ++i) {
                    QFile f(folder + QStringLiteral("/file_%1.txt").arg(i, 5, 10, QLatin1Char('0')));
                    ok = f.open(QIODevice::WriteOnly) && f.write("a small file of text\n") == 21;
                }
            }
            files = SmallFiles;
        }
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(root).toUtf8());
    }
    QString host(const QString& relative) const { return dir.path() + u'/' + relative; }

    QTemporaryDir dir;
    QString name;
    int files = 0;
    bool ok = false;
};

double timed(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, bool* ok)
{
    sync();
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    *ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return double(t.nsecsElapsed()) / 1e9;
}

void removeTree(const QString& host)
{
    QDir(host).removeRecursively();
    QDir().mkpath(host);
}

int filesBelow(const QString& host)
{
    int count = 0;
    const QFileInfoList entries = QDir(host).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        count += e.isDir() ? filesBelow(e.filePath()) : 1;
    return count;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_CopierAgainstCp(benchmark::State& state)
{
    const Source source(Shape(state.range(0)));
    if (!source.ok) {
        state.SkipWithError("the source tree could not be made");
        return;
    }
    const QString sorvak = QCoreApplication::applicationDirPath() + QStringLiteral("/../file-manager/sorvak/sorvak");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // What the file manager writes for a copy of the entry into C:\copier.
    const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\src\\") + source.name});
    const QByteArray list = brenvik::JobListBytes(QStringLiteral("C:\\copier\\"), lines.Lines);

    std::vector<double> cp, copier;
    for (auto _ : state) {
        removeTree(source.host(QStringLiteral("cp")));
        removeTree(source.host(QStringLiteral("copier")));
        bool ok = false;
        cp.push_back(timed(QStringLiteral("cp"), {QStringLiteral("-a"), source.host(QStringLiteral("src/") + source.name),
                                                  source.host(QStringLiteral("cp/"))},
                           env, &ok));
        // Its copy goes before the copier's: neither copy's writing makes room for the other's.
        removeTree(source.host(QStringLiteral("cp")));
        os2::PrivateTempFile file;
        ok = ok && os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file) == os2::NO_ERROR
            && file.file.write(list) == list.size();
        file.file.close();
        env.insert(QLatin1String(brenvik::JobListVariable), file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1));
        bool copied = false;
        const double seconds = timed(sorvak, {brenvik::JobCopy, QStringLiteral("0"), QStringLiteral("Copying")}, env,
                                     &copied);
        copier.push_back(seconds);
        state.SetIterationTime(seconds);
        if (!ok || !copied || filesBelow(source.host(QStringLiteral("copier"))) != source.files) {
            state.SkipWithError("a copy did not finish whole");
            break;
        }
    }
    removeTree(source.host(QStringLiteral("cp")));
    removeTree(source.host(QStringLiteral("copier")));
    state.counters["cp_ms"] = median(cp) * 1000;
    state.counters["copier_ms"] = median(copier) * 1000;
    state.counters["times_cp"] = median(cp) > 0 ? median(copier) / median(cp) : 0;
}

} // namespace

BENCHMARK(BM_CopierAgainstCp)
    ->ArgName("shape")
    ->Arg(OneLargeFile)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_CopierAgainstCp)
    ->ArgName("shape")
    ->Arg(SmallFilesInFolders)
    ->Arg(SmallFilesInOneFolder)
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
