// The copier (the real program, on a job list as the file manager writes it) against
// `cp -a` on the same trees in the same run: one 1 GiB file, 20,000 small files in 20
// folders of 1,000, 20,000 small files in one folder, and a real tree (/usr/share/doc and
// /usr/include). Each round copies with both into fresh destinations, the two in turn
// first (so that neither always finds the machine as the other left it), each copy after
// what the one before wrote is on the disk and gone (so that neither waits on the other's
// writing back, nor for memory it holds); the figures are the medians of the rounds, and
// `times_cp` their ratio.
// Goal: at most 1.2 times `cp -a`, for the small files, the real tree and the large file.
#include "file-manager/JobList.h"
#include "platform/os/PrivateTempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

enum Shape { OneLargeFile, SmallFilesInFolders, SmallFilesInOneFolder, RealTree };

constexpr int SmallFiles = 20000;
constexpr int SmallFolders = 20;
constexpr qint64 LargeBytes = qint64(1) << 30;

// The entries below a host folder that are no folder (a link is an entry, never followed).
int filesBelow(const QString& host)
{
    int count = 0;
    for (QDirIterator it(host, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        const QFileInfo info = it.fileInfo();
        count += info.isSymLink() || !info.isDir();
    }
    return count;
}

// The source: a folder below the temporary folder, mapped as drive C:, that holds it, or the
// real tree on drive Z:, the host's root.
struct Source {
    explicit Source(Shape shape) : dir(QDir::tempPath() + QStringLiteral("/qor-copier-bench-XXXXXX"))
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/src"));
        ok = dir.isValid();
        if (shape == RealTree) {
            for (const QString& folder : {QStringLiteral("/usr/share/doc"), QStringLiteral("/usr/include")}) {
                hostEntries.append(folder);
                entries.append(QStringLiteral("Z:") + QString(folder).replace(u'/', u'\\'));
                files += filesBelow(folder);
            }
        } else if (shape == OneLargeFile) {
            QFile f(root + QStringLiteral("/src/large.bin"));
            QByteArray block(1 << 20, '\0');
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(i * 31 + 7); // no holes for a copy to skip
            ok = ok && f.open(QIODevice::WriteOnly);
            for (qint64 done = 0; ok && done < LargeBytes; done += block.size())
                ok = f.write(block) == block.size();
            files = 1;
        } else {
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
        if (shape != RealTree) {
            const QString name = shape == OneLargeFile ? QStringLiteral("large.bin") : QStringLiteral("small");
            hostEntries.append(root + QStringLiteral("/src/") + name);
            entries.append(QStringLiteral("C:\\src\\") + name);
        }
        qputenv("QOR_DRIVES", QStringLiteral("C=%1;Z=/").arg(root).toUtf8());
    }
    QString host(const QString& relative) const { return dir.path() + u'/' + relative; }

    QTemporaryDir dir;
    QStringList entries;     // as the case holds them
    QStringList hostEntries; // as `cp` is given them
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
    // What the file manager writes for a copy of the entries into C:\copier.
    const brenvik::TJobLines lines = brenvik::GatherJobLines(source.entries);
    if (!lines.Complete()) {
        state.SkipWithError("the file manager cannot write a list of the source");
        return;
    }
    const QByteArray list = brenvik::JobListBytes(QStringLiteral("C:\\copier\\"), lines.Lines);

    std::vector<double> cp, copier;
    int round = 0;
    for (auto _ : state) {
        bool ok = true;
        bool copied = false;
        const auto runCp = [&] {
            removeTree(source.host(QStringLiteral("cp")));
            bool done = false;
            cp.push_back(timed(QStringLiteral("cp"),
                               QStringList{QStringLiteral("-a")} + source.hostEntries + QStringList{source.host(QStringLiteral("cp/"))},
                               env, &done));
            ok = ok && done && filesBelow(source.host(QStringLiteral("cp"))) == source.files;
            // Its copy goes before the other one: neither copy's writing makes room for the other's.
            removeTree(source.host(QStringLiteral("cp")));
        };
        const auto runCopier = [&] {
            removeTree(source.host(QStringLiteral("copier")));
            os2::PrivateTempFile file;
            ok = ok && os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file) == os2::NO_ERROR
                 && file.file.write(list) == list.size();
            file.file.close();
            env.insert(QLatin1String(brenvik::JobListVariable), file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1));
            const double seconds = timed(sorvak, {brenvik::JobCopy, QStringLiteral("0"), QStringLiteral("Copying")}, env,
                                         &copied);
            copier.push_back(seconds);
            state.SetIterationTime(seconds);
            copied = copied && filesBelow(source.host(QStringLiteral("copier"))) == source.files;
            removeTree(source.host(QStringLiteral("copier")));
        };
        if (round++ % 2 == 0) {
            runCp();
            runCopier();
        } else {
            runCopier();
            runCp();
        }
        if (!ok || !copied) {
            state.SkipWithError("a copy did not finish whole");
            break;
        }
    }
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
    ->Arg(RealTree)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
