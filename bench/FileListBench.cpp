// The open-file dialogs' folder listing with 10,000 entries, against the container alone
// taking the same 10,000 records (flowed name view, one shared bitmap, one update bracket,
// one paint). Goal: the listing's own layer costs at most 1.5 times the container per
// entry (BM_QORListBoxAddEntries against BM_ContainerAlone). Filling from a real folder
// (BM_QORListBoxFill) adds one directory search, measured alone in BM_DirectorySearch.
// BM_ShortcutProbe adds to that search, over 100,000 entries, the test of every
// extension-less file for the shortcut mark.
#include "platform/pm/Container.h"
#include "platform/os/DirSearch.h"
#include "controls/qorFileBox.h"
#include "settings/ShortcutFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace pm;

namespace {

QString fileName(int i)
{
    static const char* const exts[] = {".txt", ".cpp", ".h", ".bmp", ".cfg", ".exe", ".ico", ""};
    return QStringLiteral("document_%1%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(exts[i % 8]));
}

QImage picture(Qt::GlobalColor colour)
{
    QImage image(16, 18, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A folder of `count` empty files (and a few subfolders), mapped as drive C.
struct Folder {
    explicit Folder(int count)
    {
        QDir root(dir.path());
        root.mkdir(QStringLiteral("big"));
        for (int i = 0; i < 5; ++i)
            root.mkpath(QStringLiteral("big/folder%1").arg(i));
        for (int i = 0; i < count; ++i) {
            QFile f(dir.path() + QStringLiteral("/big/") + fileName(i));
            f.open(QIODevice::WriteOnly);
        }
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(dir.path()).toUtf8());
    }
    QTemporaryDir dir;
};

void BM_ContainerAlone(benchmark::State& state)
{
    const int count = int(state.range(0));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << fileName(i);
    const QPixmap bitmap = QPixmap::fromImage(picture(Qt::white));
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<TContainer>();
        c->resize(400, 300);
        c->SetCnrInfo(CNRINFO{CV_NAME | CV_FLOW | CA_DRAWBITMAP, QSize(16, 18)}, CMA_FLWINDOWATTR | CMA_SLBITMAPORICON);
        c->show();
        QApplication::processEvents();
        state.ResumeTiming();

        c->EnableWindowUpdate(false);
        ContainerRecord* last = nullptr;
        for (const QString& name : names) {
            ContainerRecord* r = c->AllocRecord();
            r->caption = name;
            r->bitmap = bitmap;
            c->InsertRecord(r, last);
            last = r;
        }
        c->EnableWindowUpdate(true);
        c->viewport()->repaint();

        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_QORListBoxFill(benchmark::State& state)
{
    const int count = int(state.range(0));
    Folder folder(count);
    const QImage dirBitmap = picture(Qt::yellow);
    const QImage fileBitmap = picture(Qt::white);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<qor::TQORListBox>();
        list->resize(400, 300);
        list->SetDirBitmap(&dirBitmap);
        list->SetFileBitmap(&fileBitmap);
        list->show();
        QApplication::processEvents();
        state.ResumeTiming();

        list->SetPath(QStringLiteral("C:\\big"));
        list->viewport()->repaint();

        state.PauseTiming();
        if (list->GetCount() != count + 5)
            state.SkipWithError("the listing is incomplete");
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The list's own layer: the same entries added by name, without the disk.
void BM_QORListBoxAddEntries(benchmark::State& state)
{
    const int count = int(state.range(0));
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << fileName(i);
    const QImage fileBitmap = picture(Qt::white);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<qor::TQORListBox>();
        list->resize(400, 300);
        list->show();
        QApplication::processEvents();
        state.ResumeTiming();

        list->BeginUpdate();
        for (const QString& name : names)
            list->AddFileItem(name, 0, &fileBitmap, false);
        list->EndUpdate();
        list->viewport()->repaint();

        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The platform's directory search over the same folder, once.
void BM_DirectorySearch(benchmark::State& state)
{
    const int count = int(state.range(0));
    Folder folder(count);
    for (auto _ : state) {
        int found = 0;
        os2::DirSearch search;
        for (os2::APIRET rc = search.first(QStringLiteral("C:\\big\\*.*"), 0x37); rc == os2::NO_ERROR; rc = search.next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The file manager's test of a folder's extension-less files for the shortcut mark: the same
// search, each candidate read relative to the search's folder with the kind the listing saw
// (no path lookup, no second stat). Against BM_DirectorySearch at the same size.
void BM_ShortcutProbe(benchmark::State& state)
{
    const int count = int(state.range(0));
    Folder folder(count);
    // One extension-less file in two is a shortcut; the other stays empty.
    for (int i = 7; i < count; i += 16) {
        QFile f(folder.dir.path() + QStringLiteral("/big/") + fileName(i));
        if (f.open(QIODevice::WriteOnly))
            f.write("[SHORTCUT]\r\n//link: type, object-name, path, parameters\r\nAPP\r\nC:\\e.exe\r\nC:\\\r\n\r\n");
    }
    for (auto _ : state) {
        int shortcuts = 0;
        os2::DirSearch search;
        for (os2::APIRET rc = search.first(QStringLiteral("C:\\big\\*.*"), 0x37); rc == os2::NO_ERROR; rc = search.next()) {
            const os2::FileFindBuf& e = search.entry();
            if (!e.name.contains(QLatin1Char('.')) && qor::IsShortcutEntry(search, e))
                ++shortcuts;
        }
        if (shortcuts != count / 16)
            state.SkipWithError("shortcut files missed");
        benchmark::DoNotOptimize(shortcuts);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_QORListBoxAddEntries)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectorySearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShortcutProbe)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContainerAlone)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QORListBoxFill)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
