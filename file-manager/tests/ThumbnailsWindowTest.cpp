// The listed pictures show their thumbnails in place of their type's picture.
#include "file-manager/tests/MainFormTesting.h"

#include "platform/pm/IconHandles.h"
#include "platform/pm/Thumbnails.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtMath>

#include <ctime>
#include <sys/time.h>

using namespace brenvik;
using namespace brenvik::testing;

namespace {

struct PictureDrive : ProgramDrive {
    explicit PictureDrive(const QByteArray& settings = {})
    {
        write(QStringLiteral("qor/QORConf/brenvik.cfg"), settings);
        mkdir(QStringLiteral("pictures"));
        QImage picture(300, 150, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(host(QStringLiteral("pictures/blue.png")), "PNG"));
        write(QStringLiteral("pictures/damaged.jpg"), "\xFF\xD8\xFF no picture");
        write(QStringLiteral("pictures/notes.txt"), "text\r\n");
        // Of a second long past: a file changed in a second not yet over is not kept in the cache.
        for (const char* name : {"blue.png", "damaged.jpg"}) {
            const struct timeval times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
            EXPECT_EQ(utimes(QFile::encodeName(host(QStringLiteral("pictures/") + QLatin1String(name))).constData(), times), 0);
        }
    }
};

QColor MiddleOf(const TMainForm& f, const QString& name)
{
    for (int i = 0; i < f.vFiles->GetCount(); ++i) {
        if (f.vFiles->GetItem(i)->Text == name) {
            const QImage shown = pm::IconPixmap(f.vFiles->GetItem(i)->Icon, 32).toImage();
            return shown.pixelColor(shown.width() / 2, shown.height() / 2);
        }
    }
    ADD_FAILURE() << "no item " << name.toStdString();
    return {};
}

} // namespace

// The picture shows its thumbnail once it is made, written to the user's cache; the other
// items keep their pictures; a second window takes it from the cache.
TEST(Thumbnails, APictureShowsItsThumbnailMadeOnceAndThenFromTheCache)
{
    PictureDrive drive;
    const QTemporaryDir cacheHome;
    const qor::testing::ScopedEnv privateCache("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    const QString cache = cacheHome.path() + QStringLiteral("/thumbnails/");
    const QString name = pm::ThumbnailFileName(pm::ThumbnailUri(drive.host(QStringLiteral("pictures/blue.png"))));
    QDateTime written;
    for (int visit = 0; visit < 2; ++visit) {
        TestWindow w({QStringLiteral("C:\\pictures")});
        TMainForm& f = w.show();
        ASSERT_EQ(w.texts().size(), 3);
        const pm::HPOINTER textIcon = f.vFiles->GetItem(int(w.texts().indexOf(QStringLiteral("notes.txt"))))->Icon;
        EXPECT_TRUE(f.ThumbnailsWanted());
        // Both pictures are told: the one shown, the damaged one recorded.
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.ThumbnailsShown() == 1 && f.ThumbnailsPending() == 0; })) << visit;
        EXPECT_EQ(MiddleOf(f, QStringLiteral("blue.png")), QColor(Qt::blue)) << visit;
        // Kept at the size it is drawn, not the cache's.
        const QSize kept =
            pm::IconPixmap(f.vFiles->GetItem(int(w.texts().indexOf(QStringLiteral("blue.png"))))->Icon, 1024, 1.0).size();
        EXPECT_LE(kept.width(), qCeil(f.vFiles->BitmapSize.width() * f.vFiles->devicePixelRatioF())) << visit;
        EXPECT_GT(kept.width(), 0) << visit;
        EXPECT_NE(MiddleOf(f, QStringLiteral("damaged.jpg")), QColor(Qt::blue)) << visit;
        EXPECT_EQ(f.vFiles->GetItem(int(w.texts().indexOf(QStringLiteral("notes.txt"))))->Icon, textIcon);
        const QFileInfo thumbnail(cache + QStringLiteral("normal/") + name);
        ASSERT_TRUE(thumbnail.exists()) << visit;
        // The second visit wrote nothing.
        if (visit == 0)
            written = thumbnail.lastModified();
        EXPECT_EQ(thumbnail.lastModified(), written);
        EXPECT_EQ(QDir(cache + QStringLiteral("fail/brenvik")).entryList(QDir::Files).size(), 1) << visit;
    }
}

// A closed window leaves none of its thumbnails behind in the process's icons.
TEST(Thumbnails, AClosedWindowLeavesNoThumbnailBehind)
{
    PictureDrive drive;
    const QTemporaryDir cacheHome;
    const qor::testing::ScopedEnv privateCache("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    pm::HPOINTER shown = pm::NULLHANDLE;
    {
        TestWindow w({QStringLiteral("C:\\pictures")});
        TMainForm& f = w.show();
        ASSERT_TRUE(qor::testing::RunEventsUntil([&] { return f.ThumbnailsShown() == 1 && f.ThumbnailsPending() == 0; }));
        shown = f.vFiles->GetItem(int(w.texts().indexOf(QStringLiteral("blue.png"))))->Icon;
        ASSERT_TRUE(pm::IsIconHandle(shown));
    }
    EXPECT_FALSE(pm::IsIconHandle(shown));
}

// A drive the user marks as slow gets none: nothing is asked for.
TEST(Thumbnails, NoneForADriveMarkedSlow)
{
    PictureDrive drive("SlowDrives=XC\r\n");
    const QTemporaryDir cacheHome;
    const qor::testing::ScopedEnv privateCache("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    TestWindow w({QStringLiteral("C:\\pictures")});
    TMainForm& f = w.show();
    ASSERT_EQ(w.texts().size(), 3);
    EXPECT_FALSE(f.ThumbnailsWanted());
    EXPECT_EQ(f.ThumbnailsPending(), 0);
    EXPECT_FALSE(QFileInfo::exists(cacheHome.path() + QStringLiteral("/thumbnails")));
}
