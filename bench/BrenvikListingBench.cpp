// The file manager's listing of a large folder: 100,000 files (one in eight without an
// extension, each a few bytes of text, so that those are all read as possible shortcuts)
// and 5 folders, listed into the shown file list in the icon view with the shipped
// associations, up to the first full paint. Against the floor of the same run: reading the
// folder and asking for each entry's state (readdir, fstatat), nothing else.
// Goals: at most 2 times the floor, and at most 0.34 s.
//
// The shipped files are read from the source tree named by QOR_SOURCE_DIR (./qor bench
// sets it).
#include "file-manager/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int Files = 100000;
constexpr int Folders = 5;

QString FileName(int i)
{
    static const char* const exts[] = {".txt", ".cpp", ".h", ".bmp", ".cfg", ".exe", ".ico", ""};
    return QStringLiteral("document_%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(exts[i % 8]));
}

bool CopyFile(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to);
}

// Drive C: a temporary folder with the home folder's settings folder, the program's own
// files from the source tree below C:\prog, and C:\big.
struct Tree {
    Tree()
    {
        const QString source = qEnvironmentVariable("QOR_SOURCE_DIR");
        const QString root = dir.path();
        QDir().mkpath(root + QStringLiteral("/qor/QORConf"));
        QDir().mkpath(root + QStringLiteral("/empty"));
        ok = !source.isEmpty()
            && CopyFile(source + QStringLiteral("/home/QORConf/Associations.cfg"),
                        root + QStringLiteral("/prog/QORConf/Associations.cfg"));
        const QString pictures = QStringLiteral("/Bitmaps/Default_theme/FileTypes/");
        const QDir icons(source + QStringLiteral("/home") + pictures);
        for (const QString& icon : icons.entryList(QDir::Files))
            ok = ok && CopyFile(icons.filePath(icon), root + QStringLiteral("/prog") + pictures + icon);
        for (int i = 0; i < Folders; ++i)
            QDir().mkpath(root + QStringLiteral("/big/folder%1").arg(i));
        for (int i = 0; i < Files; ++i) {
            QFile f(root + QStringLiteral("/big/") + FileName(i));
            ok = ok && f.open(QIODevice::WriteOnly) && f.write("some text.\r\n") == 12;
        }
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(root).toUtf8());
        qputenv("QOR_HOME", "C:\\qor");
    }
    QString big() const { return dir.path() + QStringLiteral("/big"); }

    QTemporaryDir dir;
    bool ok = false;
};

Tree& TheTree()
{
    static Tree tree;
    return tree;
}

// The floor: each entry's name and state, as cheaply as the system gives them.
int StatFloor(const QString& folder)
{
    DIR* d = opendir(QFile::encodeName(folder).constData());
    if (!d)
        return -1;
    int n = 0;
    struct stat st;
    while (dirent* e = readdir(d)) {
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            ++n;
    }
    closedir(d);
    return n;
}

void BM_StatFloor(benchmark::State& state)
{
    const Tree& tree = TheTree();
    for (auto _ : state)
        benchmark::DoNotOptimize(StatFloor(tree.big()));
    state.SetItemsProcessed(state.iterations() * (Files + Folders));
}

// Each iteration measures the floor, then the listing, and reports both; the listing's
// time is the benchmark's.
void BM_BrenvikListing(benchmark::State& state)
{
    const Tree& tree = TheTree();
    if (!tree.ok) {
        state.SkipWithError("the shipped files were not found (QOR_SOURCE_DIR)");
        return;
    }
    brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), {QStringLiteral("C:\\empty")});
    form.resize(800, 600);
    form.show();
    QApplication::processEvents();
    double floorSeconds = 0;
    double listingSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(StatFloor(tree.big()));
        const qint64 floorNs = t.nsecsElapsed();

        t.restart();
        form.CurrentFolder = QStringLiteral("C:\\big\\");
        form.LoadList();
        form.vFiles->viewport()->repaint();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);

        floorSeconds += double(floorNs) / 1e9;
        listingSeconds += seconds;
        if (form.vFiles->GetCount() != Files + Folders)
            state.SkipWithError("the listing is incomplete");
        form.CurrentFolder = QStringLiteral("C:\\empty\\");
        form.LoadList();
    }
    state.counters["floor_ms"] = benchmark::Counter(floorSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["times_floor"] = listingSeconds / floorSeconds;
    state.SetItemsProcessed(state.iterations() * (Files + Folders));
}

} // namespace

BENCHMARK(BM_StatFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BrenvikListing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
