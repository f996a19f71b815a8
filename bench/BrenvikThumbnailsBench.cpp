// The file manager showing a folder of 2,000 pictures (JPEG and PNG, 800 x 600) with their
// thumbnails, the thumbnail cache a private one ($XDG_CACHE_HOME) that starts empty:
// - `first_frame_ms`: from the window's show until its first listing is done and painted,
//   against `first_frame_without_ms`, the same with thumbnails off for the drive
//   (brenvik.cfg's SlowDrives), as the window listed before it had any; goal: within 10%
//   or 20 ms of it (`first_frame_goal_met`);
// - `longest_turn_ms`: the longest gap between two ticks of a 10 ms timer of the window's
//   thread while the thumbnails are made; goal: at most 100 ms (`turn_goal_met`), so that
//   every key and click is answered within it; `all_made_ms`: until every item shows its
//   thumbnail;
// - `from_cache_ms`: a second window on the folder, from its first listing until every item
//   shows its thumbnail, read from the cache the first filled.
//
// The shipped files are read from the source tree named by QOR_SOURCE_DIR (./qor bench
// sets it).
#include "bench/BrenvikBigFolder.h"
#include "file-manager/MainForm.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace brenvik_bench;

namespace {

constexpr int Pictures = 2000;

QByteArray Picture(const char* format)
{
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 600);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.drawEllipse(200, 100, 400, 400);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

struct PictureTree {
    PictureTree()
    {
        const QString root = dir.path();
        ok = CopyShippedFiles(root);
        QDir().mkpath(root + QStringLiteral("/pictures"));
        const QByteArray jpeg = Picture("jpeg");
        const QByteArray png = Picture("png");
        for (int i = 0; i < Pictures; ++i) {
            const bool asPng = i % 4 == 0;
            QFile f(root + QStringLiteral("/pictures/photo_%1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(asPng ? "png" : "jpg"));
            ok = ok && f.open(QIODevice::WriteOnly) && f.write(asPng ? png : jpeg) > 0;
            // Of a second long past: a file changed in a second not yet over is not kept in the
            // cache.
            ok = ok && f.flush() && f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        }
        QDir().mkpath(root + QStringLiteral("/cache"));
        qputenv("QOR_DRIVES", QStringLiteral("C=%1").arg(root).toUtf8());
        qputenv("QOR_HOME", "C:\\qor");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    }
    void SetSlowDrives(const QString& letters) const
    {
        const QString cfg = dir.path() + QStringLiteral("/qor/QORConf/brenvik.cfg");
        QFile f(cfg);
        f.open(QIODevice::ReadOnly);
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        f.close();
        lines.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("SlowDrives=")); });
        lines.append(QStringLiteral("SlowDrives=") + letters);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    }

    QTemporaryDir dir;
    bool ok = false;
};

// Shows a window on the folder; the time until its first listing is painted.
qint64 Show(brenvik::TMainForm& form)
{
    QElapsedTimer shown;
    shown.start();
    form.resize(1000, 700);
    form.show();
    while (form.FirstListingWaits() || form.Listing() || form.vFiles->GetCount() < Pictures)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    return shown.elapsed();
}

void BM_BrenvikThumbnailsOfAFolderOfPictures(benchmark::State& state)
{
    static PictureTree tree;
    if (!tree.ok) {
        state.SkipWithError("the shipped files or the pictures could not be made (QOR_SOURCE_DIR)");
        return;
    }
    const QStringList folder{QStringLiteral("C:\\pictures")};
    for (auto _ : state) {
        QDir(tree.dir.path() + QStringLiteral("/cache")).removeRecursively();
        tree.SetSlowDrives(QStringLiteral("C"));
        qint64 without = 0;
        // The first window of the process pays for what every later one finds ready.
        for (int warm = 0; warm < 2; ++warm) {
            brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), folder);
            without = Show(form);
            form.close();
        }
        tree.SetSlowDrives(QString());

        brenvik::TMainForm form(QStringLiteral("C:\\prog\\"), folder);
        QElapsedTimer sinceTick;
        qint64 longestTurn = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestTurn = std::max(longestTurn, sinceTick.elapsed());
            sinceTick.restart();
        });
        const qint64 firstFrame = Show(form);
        QElapsedTimer made;
        made.start();
        sinceTick.start();
        tick.start();
        while (form.ThumbnailsShown() < Pictures && made.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick.stop();
        const qint64 allMade = made.elapsed();
        const int shown = form.ThumbnailsShown();
        form.close();

        brenvik::TMainForm again(QStringLiteral("C:\\prog\\"), folder);
        Show(again);
        QElapsedTimer fromCache;
        fromCache.start();
        while (again.ThumbnailsShown() < Pictures && fromCache.elapsed() < 300000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 cacheMs = fromCache.elapsed();
        const int shownAgain = again.ThumbnailsShown();
        again.close();

        state.SetIterationTime(double(allMade) / 1000);
        state.counters["first_frame_ms"] = double(firstFrame);
        state.counters["first_frame_without_ms"] = double(without);
        state.counters["first_frame_goal_met"] = firstFrame <= std::max(without * 11 / 10, without + 20) ? 1 : 0;
        state.counters["longest_turn_ms"] = double(longestTurn);
        state.counters["turn_goal_met"] = longestTurn <= 100 ? 1 : 0;
        state.counters["all_made_ms"] = double(allMade);
        state.counters["from_cache_ms"] = double(cacheMs);
        std::fprintf(stderr,
                     "brenvik_thumbnails: first frame %lld ms (%lld ms without thumbnails), longest turn %lld ms, "
                     "%d made in %lld ms, %d from the cache in %lld ms\n",
                     firstFrame, without, longestTurn, shown, allMade, shownAgain, cacheMs);
        if (shown < Pictures || shownAgain < Pictures)
            state.SkipWithError("not every picture showed its thumbnail");
    }
}

} // namespace

BENCHMARK(BM_BrenvikThumbnailsOfAFolderOfPictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
