// The copier (the real program, on a job list as the file manager writes it) against
// `cp -a` on the same trees in the same run: one 1 GiB file, 20,000 small files in 20
// folders of 1,000, 20,000 small files in one folder, and a real tree (/usr/share/doc and
// /usr/include). Each round copies with both into fresh destinations, the two in turn
// first (so that neither always finds the machine as the other left it), each copy after
// what the one before wrote is on the disk and gone (so that neither waits on the other's
// writing back, nor for memory it holds); the figures are the medians of the rounds, and
// `times_cp` their ratio.
// Goal: at most 1.2 times `cp -a`, for the small files, the real tree and the large file.
//
// A move to another file system against `mv` followed by a flush of that file system
// (`sync -f`, what the copier's own flush does; a `sync` of every file system would also
// take the writing of other programs): 2,000 small files and /usr/share/doc, from the
// temporary folder onto an ext4 of its own (a file mounted as a loop device, as root; skipped
// otherwise). Goal: at most 1.2 times `mv` + `sync -f`.
//
// A move within one drive (a rename) against the copier's bare start; see BM_MoveOnOneDrive.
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

#include <sys/mount.h>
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

// An ext4 of its own below the temporary folder, on a loop device, for as long as it lives.
struct OtherFileSystem {
    OtherFileSystem() : dir(QDir::tempPath() + QStringLiteral("/qor-move-bench-XXXXXX"))
    {
        if (geteuid() != 0 || !dir.isValid()) {
            why = "only root can mount the second file system";
            return;
        }
        image = dir.path() + QStringLiteral("/fs.img");
        mountPoint = dir.path() + QStringLiteral("/mnt");
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(2) << 30)) {
            why = "no room for the file system's image";
            return;
        }
        file.close();
        QProcess make;
        make.start(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
        QProcess attach;
        if (!make.waitForFinished(120000) || make.exitCode() != 0) {
            why = "mkfs.ext4 failed";
            return;
        }
        attach.start(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image});
        if (!attach.waitForFinished(30000) || attach.exitCode() != 0) {
            why = "no loop device";
            return;
        }
        device = QString::fromLocal8Bit(attach.readAllStandardOutput()).trimmed();
        if (mount(QFile::encodeName(device).constData(), QFile::encodeName(mountPoint).constData(), "ext4", 0, nullptr) != 0) {
            why = "the loop device could not be mounted";
            return;
        }
        mounted = true;
    }
    ~OtherFileSystem()
    {
        if (mounted)
            umount2(QFile::encodeName(mountPoint).constData(), 0);
        if (!device.isEmpty())
            QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("--detach"), device});
    }
    QTemporaryDir dir;
    QString image;
    QString mountPoint;
    QString device;
    bool mounted = false;
    std::string why;
};

enum MoveShape { SmallFilesMoved, RealTreeMoved };

void BM_MoveAgainstMv(benchmark::State& state)
{
    const OtherFileSystem target;
    if (!target.mounted) {
        state.SkipWithError(target.why.c_str());
        return;
    }
    const QTemporaryDir sourceDir(QDir::tempPath() + QStringLiteral("/qor-move-source-XXXXXX"));
    const QString sources = sourceDir.path();
    const QString name = state.range(0) == SmallFilesMoved ? QStringLiteral("small") : QStringLiteral("doc");
    // Each round moves a fresh copy of the same tree, made before the clock runs.
    const auto plant = [&](const QString& as) {
        const QString at = sources + u'/' + as;
        QDir().mkpath(at);
        if (state.range(0) == RealTreeMoved)
            return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("/usr/share/doc"), at + u'/' + name}) == 0;
        bool ok = QDir().mkpath(at + u'/' + name);
        for (int i = 0; ok && i < 2000; ++i) {
            QFile f(at + u'/' + name + QStringLiteral("/file_%1.txt").arg(i, 4, 10, QLatin1Char('0')));
            ok = f.open(QIODevice::WriteOnly) && f.write("a small file of text\n") == 21;
        }
        return ok;
    };
    const QString sorvak = QCoreApplication::applicationDirPath() + QStringLiteral("/../file-manager/sorvak/sorvak");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString drives = QStringLiteral("C=%1;D=%2;Z=/").arg(sources, target.mountPoint);
    qputenv("QOR_DRIVES", drives.toUtf8());
    env.insert(QStringLiteral("QOR_DRIVES"), drives);
    const QString mvTarget = target.mountPoint + QStringLiteral("/mv");
    const QString copierTarget = target.mountPoint + QStringLiteral("/copier");
    const int files = [&] {
        plant(QStringLiteral("count"));
        const int n = filesBelow(sources + QStringLiteral("/count/") + name);
        QDir(sources + QStringLiteral("/count")).removeRecursively();
        return n;
    }();

    std::vector<double> mv, copier;
    int round = 0;
    for (auto _ : state) {
        bool ok = plant(QStringLiteral("a")) && plant(QStringLiteral("b"));
        removeTree(mvTarget);
        removeTree(copierTarget);
        sync();
        const auto runMv = [&] {
            QElapsedTimer t;
            t.start();
            bool done = QProcess::execute(QStringLiteral("mv"), {sources + QStringLiteral("/a/") + name, mvTarget + u'/'}) == 0
                        && QProcess::execute(QStringLiteral("sync"), {QStringLiteral("-f"), mvTarget}) == 0;
            mv.push_back(double(t.nsecsElapsed()) / 1e9);
            ok = ok && done && filesBelow(mvTarget + u'/' + name) == files;
        };
        const auto runCopier = [&] {
            const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\b\\") + name});
            const QByteArray list = brenvik::JobListBytes(QStringLiteral("D:\\copier\\"), lines.Lines);
            os2::PrivateTempFile file;
            ok = ok && lines.Complete() && os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file) == os2::NO_ERROR
                 && file.file.write(list) == list.size();
            file.file.close();
            env.insert(QLatin1String(brenvik::JobListVariable), file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1));
            bool done = false;
            const double seconds = timed(sorvak, {brenvik::JobMove, QStringLiteral("0"), QStringLiteral("Moving")}, env, &done);
            copier.push_back(seconds);
            state.SetIterationTime(seconds);
            ok = ok && done && filesBelow(copierTarget + u'/' + name) == files && !QFileInfo::exists(sources + QStringLiteral("/b/") + name);
        };
        if (round++ % 2 == 0) {
            runMv();
            runCopier();
        } else {
            runCopier();
            runMv();
        }
        if (!ok) {
            state.SkipWithError("a move did not finish whole");
            break;
        }
    }
    removeTree(mvTarget);
    removeTree(copierTarget);
    state.counters["mv_sync_ms"] = median(mv) * 1000;
    state.counters["copier_ms"] = median(copier) * 1000;
    state.counters["times_mv"] = median(mv) > 0 ? median(copier) / median(mv) : 0;
}

// A move within one drive is a rename: a folder of 20,000 files moved by the copier against
// the copier moving one file on the same drive, its bare start (a process, a list of one line,
// one rename), in turn. Goal: `extra_ms`, the difference of the medians, at most 10 ms.
void BM_MoveOnOneDrive(benchmark::State& state)
{
    const QTemporaryDir drive(QDir::tempPath() + QStringLiteral("/qor-rename-bench-XXXXXX"));
    const QString root = drive.path();
    const QString sorvak = QCoreApplication::applicationDirPath() + QStringLiteral("/../file-manager/sorvak/sorvak");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString drives = QStringLiteral("C=%1;Z=/").arg(root);
    qputenv("QOR_DRIVES", drives.toUtf8());
    env.insert(QStringLiteral("QOR_DRIVES"), drives);
    const auto plant = [&] {
        removeTree(root + QStringLiteral("/src"));
        removeTree(root + QStringLiteral("/moved"));
        bool ok = QDir().mkpath(root + QStringLiteral("/src/small"));
        for (int i = 0; ok && i < SmallFiles; ++i) {
            QFile f(root + QStringLiteral("/src/small/file_%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            ok = f.open(QIODevice::WriteOnly) && f.write("a small file of text\n") == 21;
        }
        QFile one(root + QStringLiteral("/src/one.txt"));
        return ok && one.open(QIODevice::WriteOnly) && one.write("one\n") == 4;
    };
    const auto move = [&](const QString& entry, bool* ok) {
        const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\src\\") + entry});
        const QByteArray list = brenvik::JobListBytes(QStringLiteral("C:\\moved\\"), lines.Lines);
        os2::PrivateTempFile file;
        *ok = lines.Complete() && os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file) == os2::NO_ERROR
              && file.file.write(list) == list.size();
        file.file.close();
        env.insert(QLatin1String(brenvik::JobListVariable), file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1));
        bool done = false;
        const double seconds = timed(sorvak, {brenvik::JobMove, QStringLiteral("0"), QStringLiteral("Moving")}, env, &done);
        *ok = *ok && done && QFileInfo::exists(root + QStringLiteral("/moved/") + entry);
        return seconds;
    };
    std::vector<double> folder, bare;
    int round = 0;
    for (auto _ : state) {
        bool ok = drive.isValid() && plant();
        bool folderOk = false, bareOk = false;
        if (round++ % 2 == 0) {
            folder.push_back(move(QStringLiteral("small"), &folderOk));
            bare.push_back(move(QStringLiteral("one.txt"), &bareOk));
        } else {
            bare.push_back(move(QStringLiteral("one.txt"), &bareOk));
            folder.push_back(move(QStringLiteral("small"), &folderOk));
        }
        state.SetIterationTime(folder.back());
        if (!ok || !folderOk || !bareOk || filesBelow(root + QStringLiteral("/moved/small")) != SmallFiles) {
            state.SkipWithError("a move did not finish whole");
            break;
        }
    }
    state.counters["folder_ms"] = median(folder) * 1000;
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["extra_ms"] = (median(folder) - median(bare)) * 1000;
}

} // namespace

BENCHMARK(BM_MoveOnOneDrive)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MoveAgainstMv)
    ->ArgName("shape")
    ->Arg(SmallFilesMoved)
    ->Arg(RealTreeMoved)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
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
