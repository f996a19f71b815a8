// The copier (the real program, on a job list as the file manager writes it) against
// `cp -a` on the same trees in the same run: one 1 GiB file, 20,000 small files in 20
// folders of 1,000, 20,000 small files in one folder, and a real tree (/usr/share/doc and
// /usr/include). Each round copies with both into fresh destinations, the two in turn
// first (so that neither always finds the machine as the other left it), each copy after
// what the one before wrote is on the disk and gone (so that neither waits on the other's
// writing back, nor for memory it holds); the figures are the medians of the rounds, and
// `times_cp` their ratio; the processor time (user and system) of each, `cpu_times_cp`.
// The trees lie on the temporary folder's file system, or (file_system:1, as root) on a tmpfs
// mounted for the run, where no disk hides the copier's own work; the real tree is copied
// onto it first.
// Goal: at most 1.05 times `cp -a`'s wall time and 1.2 times its processor time, for the
// large file and the real tree on both; at most 1.2 times for the small files.
//
// A move to another file system against `mv` followed by a flush of that file system
// (`sync -f`, what the copier's own flush does; a `sync` of every file system would also
// take the writing of other programs): 2,000 small files and /usr/share/doc, from the
// temporary folder onto an ext4 of its own (a file mounted as a loop device, as root; skipped
// otherwise). Goal: at most 1.2 times `mv` + `sync -f`.
//
// A move within one drive (renames alone, done where it is asked for) against `mv`; see
// BM_MoveOnOneDrive.
//
// A delete for good (the file manager's Shift+Delete: the copier on a delete list) of 20,000
// small files in 20 folders against `rm -rf` on a copy of the same tree, in turn; see
// BM_DeleteAgainstRm.
#include "file-manager/JobList.h"
#include "platform/os/MoveByRenaming.h"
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
#include <cstdlib>
#include <optional>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

enum Shape { OneLargeFile, SmallFilesInFolders, SmallFilesInOneFolder, RealTree };
enum FileSystem { TempFolder, Tmpfs };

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

// `count` small files of text made in the host folder `folder` (made too).
bool writeSmallFiles(const QString& folder, int count)
{
    bool ok = QDir().mkpath(folder);
    for (int i = 0; ok && i < count; ++i) {
        QFile f(folder + QStringLiteral("/file_%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        ok = f.open(QIODevice::WriteOnly) && f.write("a small file of text\n") == 21;
    }
    return ok;
}

// The copier measured: the one built beside the benchmark, or the program QOR_BENCH_COPIER
// names (another build of it, measured on the same trees against the same tools).
QString copierProgram()
{
    const QString other = qEnvironmentVariable("QOR_BENCH_COPIER");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../file-manager/sorvak/sorvak") : other;
}

// The job list `list` written into a new private temporary file and named in `env`, as the file
// manager hands a list to the copier.
bool handList(const QByteArray& list, QProcessEnvironment* env)
{
    os2::PrivateTempFile file;
    const bool ok = os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file) == os2::NO_ERROR
                    && file.file.write(list) == list.size();
    file.file.close();
    env->insert(QLatin1String(brenvik::JobListVariable), file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1));
    return ok;
}

// A tmpfs mounted on a fresh folder below the temporary folder for as long as it lives
// (as root; `why` tells what is missing otherwise).
struct TmpfsFolder {
    TmpfsFolder() : dir(QDir::tempPath() + QStringLiteral("/qor-copier-tmpfs-XXXXXX"))
    {
        if (geteuid() != 0 || !dir.isValid())
            why = "only root can mount a tmpfs";
        else if (mount("qor-bench", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=4g") != 0)
            why = "the tmpfs could not be mounted";
        else
            mounted = true;
    }
    ~TmpfsFolder()
    {
        if (mounted)
            umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    QTemporaryDir dir;
    bool mounted = false;
    std::string why;
};

// The source: a folder below `base` (the temporary folder, or a tmpfs), mapped as drive C:,
// that holds it, the real tree copied there too.
struct Source {
    Source(Shape shape, const QString& base) : dir(base + QStringLiteral("/qor-copier-bench-XXXXXX"))
    {
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/src"));
        ok = dir.isValid();
        if (shape == RealTree) {
            // A copy of the real tree on the file system measured, made before the clock runs.
            for (const QString& folder : {QStringLiteral("/usr/share/doc"), QStringLiteral("/usr/include")}) {
                const QString name = folder.mid(folder.lastIndexOf(u'/') + 1);
                ok = ok && QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, root + QStringLiteral("/src/")}) == 0;
                hostEntries.append(root + QStringLiteral("/src/") + name);
                entries.append(QStringLiteral("C:\\src\\") + name);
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
                ok = ok && writeSmallFiles(folder, SmallFiles / folders);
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

// The processor time (user and system) of the children waited for so far, in seconds.
double childrenProcessorTime()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The wall time of a program's run; *processor, when given, its processor time.
double timed(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, bool* ok,
             double* processor = nullptr)
{
    sync();
    QProcess p;
    p.setProcessEnvironment(env);
    const double before = childrenProcessorTime();
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    *ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const double wall = double(t.nsecsElapsed()) / 1e9;
    if (processor)
        *processor = childrenProcessorTime() - before;
    return wall;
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
    std::optional<TmpfsFolder> tmpfs;
    if (state.range(1) == Tmpfs) {
        tmpfs.emplace();
        if (!tmpfs->mounted) {
            state.SkipWithError(tmpfs->why.c_str());
            return;
        }
    }
    const Source source(Shape(state.range(0)), tmpfs ? tmpfs->dir.path() : QDir::tempPath());
    if (!source.ok) {
        state.SkipWithError("the source tree could not be made");
        return;
    }
    const QString sorvak = copierProgram();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // What the file manager writes for a copy of the entries into C:\copier.
    const brenvik::TJobLines lines = brenvik::GatherJobLines(source.entries);
    if (!lines.Complete()) {
        state.SkipWithError("the file manager cannot write a list of the source");
        return;
    }
    const QByteArray list = brenvik::JobListBytes(QStringLiteral("C:\\copier\\"), lines.Lines);

    std::vector<double> cp, copier, cpProcessor, copierProcessor;
    int round = 0;
    for (auto _ : state) {
        bool ok = true;
        bool copied = false;
        const auto runCp = [&] {
            removeTree(source.host(QStringLiteral("cp")));
            bool done = false;
            double processor = 0;
            cp.push_back(timed(QStringLiteral("cp"),
                               QStringList{QStringLiteral("-a")} + source.hostEntries + QStringList{source.host(QStringLiteral("cp/"))},
                               env, &done, &processor));
            cpProcessor.push_back(processor);
            ok = ok && done && filesBelow(source.host(QStringLiteral("cp"))) == source.files;
            // Its copy goes before the other one: neither copy's writing makes room for the other's.
            removeTree(source.host(QStringLiteral("cp")));
        };
        const auto runCopier = [&] {
            removeTree(source.host(QStringLiteral("copier")));
            ok = handList(list, &env) && ok;
            double processor = 0;
            const double seconds = timed(sorvak, {brenvik::JobCopy, QStringLiteral("0"), QStringLiteral("Copying")}, env,
                                         &copied, &processor);
            copier.push_back(seconds);
            copierProcessor.push_back(processor);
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
    state.counters["cp_cpu_ms"] = median(cpProcessor) * 1000;
    state.counters["copier_cpu_ms"] = median(copierProcessor) * 1000;
    state.counters["cpu_times_cp"] = median(cpProcessor) > 0 ? median(copierProcessor) / median(cpProcessor) : 0;
    state.counters["load"] = [] {
        double load[1] = {0};
        return getloadavg(load, 1) == 1 ? load[0] : 0;
    }();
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
    const QString sorvak = copierProgram();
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
            ok = ok && lines.Complete() && handList(list, &env);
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

// A move within one drive is renames alone, done by the file manager where it is asked for
// (os2::MoveByRenaming, no copier started): a folder of 20,000 files moved so, against `mv`
// moving another such folder, in turn. Goal: at most 2 times `mv`.
void BM_MoveOnOneDrive(benchmark::State& state)
{
    const QTemporaryDir drive(QDir::tempPath() + QStringLiteral("/qor-rename-bench-XXXXXX"));
    const QString root = drive.path();
    const QString drives = QStringLiteral("C=%1;Z=/").arg(root);
    qputenv("QOR_DRIVES", drives.toUtf8());
    const auto plant = [&](const QString& at) {
        removeTree(root + u'/' + at);
        bool ok = QDir().mkpath(root + u'/' + at + QStringLiteral("/small"));
        for (int i = 0; ok && i < SmallFiles; ++i) {
            QFile f(root + u'/' + at + QStringLiteral("/small/file_%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            ok = f.open(QIODevice::WriteOnly) && f.write("a small file of text\n") == 21;
        }
        return ok;
    };
    // Planted once: each round moves the two folders back by a rename after it (a removal of
    // 20,000 files costs far more than the moves measured).
    bool planted = drive.isValid() && plant(QStringLiteral("a")) && plant(QStringLiteral("b"));
    removeTree(root + QStringLiteral("/moved"));
    removeTree(root + QStringLiteral("/mv"));
    std::vector<double> renamed, mv;
    int round = 0;
    for (auto _ : state) {
        bool ok = planted;
        sync();
        const auto runRenames = [&] {
            QElapsedTimer t;
            t.start();
            ok = ok && os2::MoveByRenaming({QStringLiteral("C:\\a\\small")}, QStringLiteral("C:\\moved\\")) == 1;
            renamed.push_back(double(t.nsecsElapsed()) / 1e9);
        };
        const auto runMv = [&] {
            bool done = false;
            mv.push_back(timed(QStringLiteral("mv"), {root + QStringLiteral("/b/small"), root + QStringLiteral("/mv/")},
                               QProcessEnvironment::systemEnvironment(), &done));
            ok = ok && done;
        };
        if (round++ % 2 == 0) {
            runRenames();
            runMv();
        } else {
            runMv();
            runRenames();
        }
        state.SetIterationTime(renamed.back());
        if (!ok || filesBelow(root + QStringLiteral("/moved/small")) != SmallFiles
            || filesBelow(root + QStringLiteral("/mv/small")) != SmallFiles) {
            state.SkipWithError("a move did not finish whole");
            break;
        }
        planted = QDir().rename(root + QStringLiteral("/moved/small"), root + QStringLiteral("/a/small"))
                  && QDir().rename(root + QStringLiteral("/mv/small"), root + QStringLiteral("/b/small"));
    }
    state.counters["renames_ms"] = median(renamed) * 1000;
    state.counters["mv_ms"] = median(mv) * 1000;
    state.counters["times_mv"] = median(mv) > 0 ? median(renamed) / median(mv) : 0;
}

// A delete for good of 20,000 small files in 20 folders, by the copier as the file manager's
// Shift+Delete starts it, against `rm -rf` on another such tree, in turn; both trees are
// made before the clock runs. Goal: at most 1.2 times `rm -rf`.
void BM_DeleteAgainstRm(benchmark::State& state)
{
    const QTemporaryDir drive(QDir::tempPath() + QStringLiteral("/qor-delete-bench-XXXXXX"));
    const QString root = drive.path();
    const QString drives = QStringLiteral("C=%1;Z=/").arg(root);
    qputenv("QOR_DRIVES", drives.toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QOR_DRIVES"), drives);
    const QString sorvak = copierProgram();
    const auto plant = [&](const QString& at) {
        bool ok = drive.isValid();
        for (int d = 0; ok && d < SmallFolders; ++d)
            ok = writeSmallFiles(root + u'/' + at + QStringLiteral("/small/folder%1").arg(d), SmallFiles / SmallFolders);
        return ok;
    };
    std::vector<double> rm, copier;
    int round = 0;
    for (auto _ : state) {
        bool ok = plant(QStringLiteral("a")) && plant(QStringLiteral("b"));
        // The list the file manager writes for the delete, before the copier starts.
        const brenvik::TJobLines lines = brenvik::GatherJobLines({QStringLiteral("C:\\a\\small")});
        const QByteArray list = brenvik::JobListBytes(QString(), lines.Lines);
        sync();
        const auto runRm = [&] {
            bool done = false;
            rm.push_back(timed(QStringLiteral("rm"), {QStringLiteral("-rf"), root + QStringLiteral("/b/small")}, env, &done));
            ok = ok && done && !QFileInfo::exists(root + QStringLiteral("/b/small"));
        };
        const auto runCopier = [&] {
            ok = ok && lines.Complete() && handList(list, &env);
            bool done = false;
            const double seconds = timed(sorvak, {brenvik::JobDelete, QStringLiteral("0"), QStringLiteral("Deleting")}, env, &done);
            copier.push_back(seconds);
            state.SetIterationTime(seconds);
            ok = ok && done && !QFileInfo::exists(root + QStringLiteral("/a/small"));
        };
        if (round++ % 2 == 0) {
            runRm();
            runCopier();
        } else {
            runCopier();
            runRm();
        }
        if (!ok) {
            state.SkipWithError("a delete did not finish whole");
            break;
        }
    }
    state.counters["rm_ms"] = median(rm) * 1000;
    state.counters["copier_ms"] = median(copier) * 1000;
    state.counters["times_rm"] = median(rm) > 0 ? median(copier) / median(rm) : 0;
}

} // namespace

BENCHMARK(BM_DeleteAgainstRm)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MoveOnOneDrive)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_MoveAgainstMv)
    ->ArgName("shape")
    ->Arg(SmallFilesMoved)
    ->Arg(RealTreeMoved)
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_CopierAgainstCp)
    ->ArgNames({"shape", "file_system"})
    ->Args({OneLargeFile, TempFolder})
    ->Args({OneLargeFile, Tmpfs})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_CopierAgainstCp)
    ->ArgNames({"shape", "file_system"})
    ->Args({SmallFilesInFolders, TempFolder})
    ->Args({SmallFilesInOneFolder, TempFolder})
    ->Args({RealTree, TempFolder})
    ->Args({RealTree, Tmpfs})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
