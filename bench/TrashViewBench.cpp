// The Trash view over a Trash that holds a folder of 200,000 files, alone and with 2,000 other
// entries: opening it (the listing, the list filled, the Trash followed) must answer within
// 100 ms, as it reads only the records; the folder's bytes were counted once, as it went in.
// BM_TrashListing is the listing alone, of the 2,001 entries (the other entries are only ever
// added, so it runs after the view's).
#include "linked-dialogs/TrashDialog.h"

#include "platform/os/Trash.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A drive C whose folder Work held the big folder and the other entries, all moved into a
// user's Trash of the benchmark's own.
struct TrashedFolder {
    TrashedFolder()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(drive.path()).toUtf8());
        const QByteArray big = QFile::encodeName(drive.path()) + "/Big";
        ::mkdir(big.constData(), 0700);
        for (int i = 0; i < 200000; ++i) {
            const int fd = ::open((big + "/f" + QByteArray::number(i)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
        os2::MoveToTrash(QStringLiteral("C:\\Big"));
    }
    // As many other entries in the Trash besides the folder.
    void others(int count)
    {
        for (int i = m_others; i < count; ++i) {
            const QByteArray name = "e" + QByteArray::number(i) + ".txt";
            const int fd = ::open((QFile::encodeName(drive.path()) + '/' + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
            os2::MoveToTrash(QStringLiteral("C:\\") + QString::fromLatin1(name));
        }
        m_others = std::max(m_others, count);
    }
    QTemporaryDir data;
    QTemporaryDir drive;
    os2::ScopedTrashTops tops{{}};
    int m_others = 0;
};

TrashedFolder& Trashed(int others)
{
    static TrashedFolder trashed;
    trashed.others(others);
    return trashed;
}

void BM_TrashViewOpens(benchmark::State& state)
{
    Trashed(int(state.range(0)));
    for (auto _ : state) {
        qor::TTrashForm form(nullptr);
        benchmark::DoNotOptimize(form.lvEntries->topLevelItemCount());
    }
}
BENCHMARK(BM_TrashViewOpens)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TrashListing(benchmark::State& state)
{
    Trashed(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(os2::TrashEntries().size());
}
BENCHMARK(BM_TrashListing)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
