/*
 * Tests the thumbnail maker and cache against a temporary cache home. Thumbnail file names come
 * from the MD5 of a percent-encoded URI, and written thumbnails carry URI, time and size texts and
 * owner-only modes. Another program's thumbnail is reused only while its texts match the file, and
 * failures leave records. Links, folders others may write, special files, oversized sources and
 * PNGs whose compressed text or image data inflate hugely are all refused. The fixture's Make runs
 * a ThumbnailMaker whose decoder counts its calls, so each test can tell a decode from a cache
 * hit, while Plant and the PNG helpers forge cache entries byte by byte.
 */
#include "platform/pm/Thumbnails.h"
#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/Waiting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QtEndian>

#include <atomic>
#include <fstream>
#include <tuple>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using pm::ThumbnailSize;

namespace {

// Builds a solid-colour RGB32 picture in memory, with texts stored as PNG text entries; a failed
// write fails the calling test but the bytes are still returned.
QByteArray Png(QSize size, QColor colour, const QHash<QString, QString>& texts = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        image.setText(it.key(), it.value());
    EXPECT_TRUE(QImageWriter(&buffer, "png").write(image));
    return bytes;
}

// A PNG chunk of that type and data, with its check sum.
QByteArray Chunk(const QByteArray& type, const QByteArray& data)
{
    // CRC-32 as PNG computes it, over type and data but not the length; the final complement goes
    // into the last four bytes.
    const QByteArray checked = type + data;
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : checked) {
        crc ^= quint8(ch);
        // The mask (0 - (crc & 1)) is all ones when the low bit is set and zero otherwise, so it
        // chooses whether the polynomial is folded in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The length comes first, big-endian, and counts only the data.
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    QByteArray sum(4, Qt::Uninitialized);
    qToBigEndian<quint32>(~crc, sum.data());
    return chunk + checked + sum;
}

// The PNG with the chunks put before its first image data.
QByteArray WithChunks(const QByteArray& png, const QByteArray& chunks)
{
    // Backs up four bytes over the IDAT length field, so new chunks land between the previous
    // chunk's CRC and the first IDAT.
    const qsizetype data = png.indexOf("IDAT") - 4;
    return png.left(data) + chunks + png.mid(data);
}

// The largest resident size since the last ResetPeakMemory, in KiB.
void ResetPeakMemory()
{
    // Resets the peak that PeakMemory later reads as VmHWM; the stream is a temporary, flushed and
    // closed at the end of the statement.
    std::ofstream("/proc/self/clear_refs") << "5";
}
// Reads /proc/self/status word by word until the field name, then takes the following number in
// KiB; returns -1 if the field never appears.
long PeakMemory(const char* field = "VmHWM:")
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == field) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, so a name with sub-folders can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    // Of a second long past: a file changed in a second not yet over is not kept in the cache.
    const struct timeval times[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whole seconds only, the form the cache's MTime text is compared in.
int64_t Modified(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mtime;
}

void SetModified(const QString& path, int64_t seconds)
{
    // Sets both the access and the modification time.
    const struct timeval times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0);
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    // lstat makes a link report its own mode rather than its target's; 07777 keeps the permission
    // bits and drops the file type.
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Every entry below a folder, as paths relative to it.
QStringList Entries(const QString& folder)
{
    QStringList found;
    const QDir base(folder);
    // Hidden and system entries are included, so a dot-named file left behind by a write also
    // shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << base.relativeFilePath(it.next());
    // Sorted so lists compare regardless of directory order.
    found.sort();
    return found;
}

// What the maker reported for one key; NotMade leaves the default, made false with a null image.
struct Told {
    bool made = false;
    QImage thumbnail;
};

class Thumbnails : public ::testing::Test {
protected:
    // Both folders are fresh for each test and are removed with the fixture, so no test sees
    // another's cache.
    QTemporaryDir cacheHome;
    QTemporaryDir files;
    // Counts decoder calls: a thumbnail taken from the cache leaves it unchanged, while one made
    // from the source adds one.
    std::atomic<int> decoded{0};

    // The maker is given cacheHome as its root; thumbnails live in the thumbnails folder below it.
    QString Cache() const { return cacheHome.path() + QStringLiteral("/thumbnails"); }
    QString File(const QString& name) const { return files.path() + u'/' + name; }
    QString CacheFile(const QString& folder, const QString& file) const
    {
        // The path a thumbnail of the file has in the given folder, such as normal, large or
        // fail/qortest.
        return Cache() + u'/' + folder + u'/' + pm::ThumbnailFileName(pm::ThumbnailUri(file));
    }

    // Asks the maker for each file and waits until each is told.
    QHash<QString, Told> Make(const QStringList& paths, ThumbnailSize size = ThumbnailSize::Normal)
    {
        // A new maker for each call, with the application name qortest that names the
        // failure-record folder; the decoder only loads PNG, so any other bytes give a null image.
        pm::ThumbnailMaker maker(pm::ThumbnailCache(cacheHome.path(), QStringLiteral("qortest")),
                                 [this](const QByteArray& bytes, const QString&) {
                                     ++decoded;
                                     QImage picture;
                                     picture.loadFromData(bytes, "png");
                                     return picture;
                                 });
        QHash<QString, Told> told;
        // The key is the path passed as AskHost's first argument, so results are looked up by
        // path.
        QObject::connect(&maker, &pm::ThumbnailMaker::Made,
                         [&](const QString& key, const QImage& image) { told.insert(key, {true, image}); });
        QObject::connect(&maker, &pm::ThumbnailMaker::NotMade, [&](const QString& key) { told.insert(key, {}); });
        for (const QString& path : paths)
            maker.AskHost(path, path, size);
        // Each result comes back through this thread's event loop.
        EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return maker.Pending() == 0; }));
        // One report per asked path; a missing report would show as a smaller hash.
        EXPECT_EQ(told.size(), paths.size());
        return told;
    }

    // A thumbnail as another program leaves it, for `file` as it is now, with `texts` changed.
    void Plant(const QString& file, const QColor& colour, const QHash<QString, QString>& changed = {})
    {
        // The two texts a matching thumbnail needs, the file's URI and its modification second;
        // changed replaces or adds entries, as for a stale time or a wrong size.
        QHash<QString, QString> texts{{QStringLiteral("Thumb::URI"), QString::fromLatin1(pm::ThumbnailUri(file))},
                                      {QStringLiteral("Thumb::MTime"), QString::number(Modified(file))}};
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            texts.insert(it.key(), it.value());
        QDir().mkpath(Cache() + QStringLiteral("/normal"));
        // Owner-only folders, which the maker accepts; the link test shows that a folder others
        // may write is not used.
        QFile::setPermissions(Cache(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(Cache() + QStringLiteral("/normal"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // WriteFile backdates the planted thumbnail by a minute as well.
        WriteFile(CacheFile(QStringLiteral("normal"), file), Png(QSize(64, 48), colour, texts));
    }
};

TEST_F(Thumbnails, AFileIsNamedByTheMd5OfItsPercentEncodedUri)
{
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/home/u/a b.png", "file:///home/u/a%20b.png"},
        {"/home/u/caf\xC3\xA9#1%.png", "file:///home/u/caf%C3%A9%231%25.png"},
        {"/x/[a];b?\"<>{}|\\^`.png", "file:///x/%5Ba%5D%3Bb%3F%22%3C%3E%7B%7D%7C%5C%5E%60.png"},
        {"/x/!$&'()*+,=:@~-_.png", "file:///x/!$&'()*+,=:@~-_.png"},
        // Bytes that are no UTF-8 are encoded as themselves, and so is a line's end.
        {"/x/\xFF\xFE \xC3.png", "file:///x/%FF%FE%20%C3.png"},
        {"/x/line\nend\r?#%25.png", "file:///x/line%0Aend%0D%3F%23%2525.png"},
    };
    for (const auto& c : cases) {
        // Paths pass through host-name bytes, so invalid UTF-8 and control bytes reach the encoder
        // unchanged.
        const QByteArray uri = pm::ThumbnailUri(os2::HostNameFromBytes(c.path));
        EXPECT_EQ(uri, QByteArray(c.uri)) << c.path;
        // The name is the hex MD5 of the URI bytes plus .png, hashed from the expected URI, so
        // both results are checked together.
        EXPECT_EQ(pm::ThumbnailFileName(uri),
                  QString::fromLatin1(QCryptographicHash::hash(c.uri, QCryptographicHash::Md5).toHex() + ".png"));
    }
}

TEST_F(Thumbnails, AMadeThumbnailIsWrittenWithItsFileNamedAndPrivate)
{
    const QString picture = File(QStringLiteral("a picture.png"));
    WriteFile(picture, Png(QSize(600, 300), Qt::blue));
    // The 600 by 300 picture is scaled to fit the side: 128 by 64 for normal and 256 by 128 for
    // large.
    for (const auto& [size, folder, side] : {std::tuple{ThumbnailSize::Normal, "normal", 128},
                                             std::tuple{ThumbnailSize::Large, "large", 256}}) {
        const Told told = Make({picture}, size).value(picture);
        ASSERT_TRUE(told.made) << folder;
        EXPECT_EQ(told.thumbnail.size(), QSize(side, side / 2));

        const QString written = CacheFile(QLatin1String(folder), picture);
        QImageReader reader(written, "png");
        const QImage stored = reader.read();
        ASSERT_FALSE(stored.isNull()) << written.toStdString();
        EXPECT_EQ(stored.size(), QSize(side, side / 2));
        EXPECT_EQ(stored.text(QStringLiteral("Thumb::URI")), QString::fromLatin1(pm::ThumbnailUri(picture)));
        EXPECT_EQ(stored.text(QStringLiteral("Thumb::MTime")), QString::number(Modified(picture)));
        // The size is in bytes; MTime is whole seconds, as Modified reads it.
        EXPECT_EQ(stored.text(QStringLiteral("Thumb::Size")), QString::number(QFileInfo(picture).size()));
        EXPECT_EQ(ModeOf(written), 0600u);
        EXPECT_EQ(ModeOf(Cache() + u'/' + QLatin1String(folder)), 0700u);
    }
    EXPECT_EQ(ModeOf(Cache()), 0700u);
    // Nothing but the two thumbnails: no file it wrote them through is left.
    EXPECT_EQ(Entries(Cache()),
              QStringList({QStringLiteral("large"), QStringLiteral("large/") + pm::ThumbnailFileName(pm::ThumbnailUri(picture)),
                           QStringLiteral("normal"),
                           QStringLiteral("normal/") + pm::ThumbnailFileName(pm::ThumbnailUri(picture))}));
    // One decode per size: the large thumbnail is made from the source again, not from the normal
    // one.
    EXPECT_EQ(decoded, 2);
}

TEST_F(Thumbnails, AnotherProgramsThumbnailIsUsedWhileItNamesTheFileAsItIs)
{
    const QString picture = File(QStringLiteral("p.png"));
    WriteFile(picture, Png(QSize(300, 300), Qt::blue));
    const struct {
        const char* what;
        QHash<QString, QString> changed;
        bool used;
    } cases[] = {
        {"as it is", {}, true},
        {"with its size", {{QStringLiteral("Thumb::Size"), QString::number(QFileInfo(picture).size())}}, true},
        {"of another time", {{QStringLiteral("Thumb::MTime"), QString::number(Modified(picture) - 10)}}, false},
        {"of another file", {{QStringLiteral("Thumb::URI"), QStringLiteral("file:///elsewhere/p.png")}}, false},
        {"of another size", {{QStringLiteral("Thumb::Size"), QStringLiteral("1")}}, false},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same cache file, so it holds only that case's texts.
        Plant(picture, Qt::red, c.changed);
        const QByteArray planted = ReadFile(CacheFile(QStringLiteral("normal"), picture));
        // Reset so each case counts only its own decodes.
        decoded = 0;
        const Told told = Make({picture}).value(picture);
        ASSERT_TRUE(told.made) << c.what;
        if (c.used) {
            // A red 64 by 48 image is the planted picture, so the cached copy was used and left
            // untouched.
            EXPECT_EQ(told.thumbnail.size(), QSize(64, 48)) << c.what;
            EXPECT_EQ(told.thumbnail.pixelColor(0, 0), QColor(Qt::red)) << c.what;
            EXPECT_EQ(decoded, 0) << c.what;
            EXPECT_EQ(ReadFile(CacheFile(QStringLiteral("normal"), picture)), planted) << c.what;
        } else {
            // Made again from the file, and written in the stale one's place.
            EXPECT_EQ(told.thumbnail.size(), QSize(128, 128)) << c.what;
            // A 300 by 300 source at side 128 gives 128 by 128, made by one decode of the blue
            // file.
            EXPECT_EQ(decoded, 1) << c.what;
            const QImage stored(CacheFile(QStringLiteral("normal"), picture), "png");
            EXPECT_EQ(stored.text(QStringLiteral("Thumb::MTime")), QString::number(Modified(picture))) << c.what;
            EXPECT_EQ(stored.pixelColor(0, 0), QColor(Qt::blue)) << c.what;
        }
    }
}

TEST_F(Thumbnails, ADamagedPictureIsRecordedAsFailedAndNotTriedAgainUntilItChanges)
{
    const QString picture = File(QStringLiteral("bad.png"));
    // The PNG signature followed by plain text, so the decoder yields a null image.
    WriteFile(picture, QByteArray("\x89PNG\r\n\x1a\n this is no picture", 28));
    EXPECT_FALSE(Make({picture}).value(picture).made);
    EXPECT_EQ(decoded, 1);
    // Failure records go under fail/qortest, named by the maker's application name.
    const QString failure = Cache() + QStringLiteral("/fail/qortest/") + pm::ThumbnailFileName(pm::ThumbnailUri(picture));
    const QImage record(failure, "png");
    ASSERT_FALSE(record.isNull());
    EXPECT_EQ(record.text(QStringLiteral("Thumb::URI")), QString::fromLatin1(pm::ThumbnailUri(picture)));
    EXPECT_EQ(record.text(QStringLiteral("Thumb::MTime")), QString::number(Modified(picture)));
    EXPECT_EQ(ModeOf(failure), 0600u);
    EXPECT_EQ(ModeOf(Cache() + QStringLiteral("/fail")), 0700u);
    EXPECT_EQ(ModeOf(Cache() + QStringLiteral("/fail/qortest")), 0700u);

    // The record prevents a second decode, so the count stays at 1.
    EXPECT_FALSE(Make({picture}).value(picture).made);
    EXPECT_EQ(decoded, 1);

    // A changed modification time no longer matches the record's MTime, so the file is tried again
    // and fails again.
    SetModified(picture, Modified(picture) - 100);
    EXPECT_FALSE(Make({picture}).value(picture).made);
    EXPECT_EQ(decoded, 2);
}

TEST_F(Thumbnails, WhatIsNoPictureFileOrTooLargeIsNeitherOpenedNorRecorded)
{
    qor::testing::TempDrive drive;
    QStringList hostile;
    // Each special file is planted under odd with a .png name; which kinds are made is up to
    // TempDrive.
    for (const QString& name : drive.plantSpecialFiles(QStringLiteral("odd"), QStringLiteral(".png")))
        hostile << drive.root() + QStringLiteral("/odd/") + name;
    const QString huge = File(QStringLiteral("huge.png"));
    WriteFile(huge, Png(QSize(8, 8), Qt::blue));
    // One byte past the limit, padded with zeros; the maker must refuse the file by its size
    // before reading it.
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), pm::MaxSourceBytes + 1), 0);
    hostile << huge;
    const QHash<QString, Told> told = Make(hostile);
    for (const QString& path : hostile)
        EXPECT_FALSE(told.value(path).made) << path.toStdString();
    EXPECT_EQ(decoded, 0);
    // Not even a failure record or an empty cache folder is created.
    EXPECT_EQ(Entries(Cache()), QStringList());
}

TEST_F(Thumbnails, NoFolderOfTheCacheIsEnteredThroughALinkOrWhenOthersMayWriteThere)
{
    const QString picture = File(QStringLiteral("p.png"));
    WriteFile(picture, Png(QSize(200, 100), Qt::blue));
    const struct {
        const char* what;
        const char* link;     // made a link to the outside folder
        const char* open;     // made a folder anyone may write in
    } cases[] = {
        {"thumbnails a link", "thumbnails", nullptr},
        {"normal a link", "thumbnails/normal", nullptr},
        {"normal open to all", nullptr, "thumbnails/normal"},
        {"thumbnails open to all", nullptr, "thumbnails"},
    };
    for (const auto& c : cases) {
        // remove deletes a link or a file, and a real folder needs removeRecursively, so each case
        // starts without a cache.
        if (!QFile::remove(Cache()))
            QDir(Cache()).removeRecursively();
        // The outside folder is new for each case and must stay empty.
        QTemporaryDir outside;
        // A valid thumbnail where the link leads, and in the open folder: neither is read.
        const QString home = cacheHome.path() + u'/';
        if (c.link) {
            QDir().mkpath(QFileInfo(home + QLatin1String(c.link)).path());
            // A link at thumbnails or at thumbnails/normal that points outside.
            ASSERT_TRUE(QFile::link(outside.path(), home + QLatin1String(c.link))) << c.what;
        }
        if (c.open) {
            QDir().mkpath(home + QLatin1String(c.open));
            // Mode 0777 makes the folder writable by anyone.
            ASSERT_EQ(chmod(QFile::encodeName(home + QLatin1String(c.open)).constData(), 0777), 0);
        }
        decoded = 0;
        const Told told = Make({picture}).value(picture);
        // The thumbnail is still made from the source with one decode: the cache is skipped, not
        // the request.
        EXPECT_TRUE(told.made) << c.what;
        EXPECT_EQ(decoded, 1) << c.what;
        // Nothing was written through the link.
        EXPECT_EQ(Entries(outside.path()), QStringList()) << c.what;
        if (c.open) {
            EXPECT_EQ(Entries(home + QLatin1String(c.open)), QStringList()) << c.what;
        }
    }
}

TEST_F(Thumbnails, AThumbnailThatIsALinkIsNotRead)
{
    const QString picture = File(QStringLiteral("p.png"));
    WriteFile(picture, Png(QSize(200, 100), Qt::blue));
    Plant(picture, Qt::red);
    const QString planted = CacheFile(QStringLiteral("normal"), picture);
    const QString aside = File(QStringLiteral("aside.png"));
    // The planted red thumbnail is moved aside and a link to it is left in its place.
    ASSERT_TRUE(QFile::rename(planted, aside));
    ASSERT_TRUE(QFile::link(aside, planted));
    const QByteArray before = ReadFile(aside);

    const Told told = Make({picture}).value(picture);
    ASSERT_TRUE(told.made);
    // Blue means it was decoded from the source rather than read through the link.
    EXPECT_EQ(told.thumbnail.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(decoded, 1);
    // The link was replaced, not written through.
    EXPECT_EQ(ReadFile(aside), before);
    // The new thumbnail is a regular file where the link was.
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
}

TEST_F(Thumbnails, NothingInsideTheCacheIsMadeIntoAThumbnail)
{
    const QString picture = File(QStringLiteral("p.png"));
    WriteFile(picture, Png(QSize(200, 100), Qt::blue));
    ASSERT_TRUE(Make({picture}).value(picture).made);
    const QString inCache = CacheFile(QStringLiteral("normal"), picture);
    decoded = 0;
    // The cached thumbnail, asked for as a source, is refused before decoding, and no thumbnail of
    // it is added.
    EXPECT_FALSE(Make({inCache}).value(inCache).made);
    EXPECT_EQ(decoded, 0);
    EXPECT_EQ(Entries(Cache() + QStringLiteral("/normal")).size(), 1);
}

TEST_F(Thumbnails, AThumbnailWhoseTextsInflateHugelyIsReadInLittleMemory)
{
    // Named long enough for the thumbnail's own texts to be written compressed: they are read.
    const QString picture = File(QStringLiteral("a picture named at some length, as pictures are.png"));
    WriteFile(picture, Png(QSize(200, 100), Qt::blue));
    // About 8 MB of text each, from 8 KB; Qt's reader would hold every one, twice over.
    const QByteArray inflating = qCompress(QByteArray(7900000, 'A'), 9).mid(4);
    const struct {
        const char* what;
        QByteArray chunk;
    } cases[] = {
        {"compressed text", Chunk("zTXt", QByteArray("Comment\0\0", 9) + inflating)},
        {"compressed international text", Chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + inflating)},
    };
    for (const auto& c : cases) {
        Plant(picture, Qt::red);
        const QString planted = CacheFile(QStringLiteral("normal"), picture);
        // Thirty chunks of about 7.9 MB each once inflated, roughly 237 MB in all, inserted before
        // IDAT.
        WriteFile(planted, WithChunks(ReadFile(planted), c.chunk.repeated(30)));
        // Still under the file size limit, so the size check alone cannot refuse it and the reader
        // itself must cope.
        ASSERT_LE(QFileInfo(planted).size(), pm::MaxThumbnailBytes) << c.what;
        const pm::ThumbnailCache cache(cacheHome.path(), QStringLiteral("qortest"));
        // The source as the cache compares it: path, URI, modification second and byte size.
        const pm::ThumbnailSource source{picture, pm::ThumbnailUri(picture), Modified(picture), QFileInfo(picture).size()};
        ResetPeakMemory();
        // The resident size just after the reset is the baseline for the peak.
        const long before = PeakMemory("VmRSS:");
        const QImage found = cache.Find(source, ThumbnailSize::Normal);
        const long peak = PeakMemory();
        // Its plain texts still name the file: it is used.
        EXPECT_EQ(found.pixelColor(0, 0), QColor(Qt::red)) << c.what;
        // 64 * 1024 KiB allows 64 MiB of growth, far below a single inflated text.
        EXPECT_LT(peak - before, 64 * 1024) << c.what;
    }
}

// A file may change again within the second it was changed in, keeping its time and size: a
// thumbnail written of it then would stand for what it becomes.
TEST_F(Thumbnails, AFileChangedInASecondNotYetOverIsShownButNotKept)
{
    const QByteArray blue = Png(QSize(64, 64), Qt::blue);
    QByteArray red = Png(QSize(64, 64), Qt::red);
    // Both pictures and the damaged bytes are padded to one size, so the second write keeps the
    // file's size.
    const qsizetype size = std::max(blue.size(), red.size());
    const QByteArray damaged = QByteArray("\x89PNG\r\n\x1a\n no picture").leftJustified(size, ' ');
    // A time to come stands for one in the second not yet over.
    const int64_t later = int64_t(::time(nullptr)) + 3600;
    const struct {
        const char* what;
        QByteArray first;
    } cases[] = {
        {"a picture", blue.leftJustified(size, '\0')},
        {"a damaged file", damaged},
    };
    for (const auto& c : cases) {
        const QString picture = File(QString::fromLatin1(c.what) + QStringLiteral(".png"));
        WriteFile(picture, c.first);
        // The same future time after each write: time and size match, and only the contents
        // differ.
        SetModified(picture, later);
        const Told first = Make({picture}).value(picture);
        // The damaged first version is not made, and it must leave no failure record that would
        // stop the second.
        EXPECT_EQ(first.made, c.first != damaged) << c.what;
        // Changed again, to the same size, within the same second.
        WriteFile(picture, red.leftJustified(size, '\0'));
        SetModified(picture, later);
        const Told second = Make({picture}).value(picture);
        ASSERT_TRUE(second.made) << c.what;
        // Red shows that neither the first thumbnail nor a failure was kept in the cache.
        EXPECT_EQ(second.thumbnail.pixelColor(0, 0), QColor(Qt::red)) << c.what;
    }
}

// Image data that inflates far beyond its picture's pixels: the reader would inflate all of it.
TEST_F(Thumbnails, AThumbnailWhoseDataInflatesFarBeyondItsPictureIsNotRead)
{
    const QString picture = File(QStringLiteral("p.png"));
    WriteFile(picture, Png(QSize(200, 100), Qt::blue));
    Plant(picture, Qt::red);
    const QString planted = CacheFile(QStringLiteral("normal"), picture);
    const QByteArray png = ReadFile(planted);
    // Both offsets back up over the chunk length field; the chunk from iend onward is kept as it
    // is.
    const qsizetype idat = png.indexOf("IDAT") - 4;
    const qsizetype iend = png.indexOf("IEND") - 4;
    // Its rows (64 by 48, red, green and blue), then a million zero bytes more.
    QByteArray rows;
    // Each row is filter byte 0 followed by 64 pixels of three bytes: 193 bytes per row, 9264 for
    // all 48.
    for (int y = 0; y < 48; ++y)
        rows += '\0' + QByteArray("\xFF\0\0", 3).repeated(64);
    const struct {
        const char* what;
        QByteArray data;
        bool used;
    } cases[] = {
        {"its rows", rows, true},
        {"its rows and more", rows + QByteArray(1000000, '\0'), false},
    };
    for (const auto& c : cases) {
        // Eight-bit red, green and blue, its texts after.
        QByteArray ihdr(13, '\0');
        // Width 64 and height 48, big-endian; byte 8 is the bit depth and byte 9 the colour type,
        // and the remaining bytes stay zero.
        qToBigEndian<quint32>(64, ihdr.data());
        qToBigEndian<quint32>(48, ihdr.data() + 4);
        ihdr[8] = 8;
        ihdr[9] = 2;
        // The PNG signature is 8 bytes and the original IHDR chunk 25 (4 length, 4 type, 13 data,
        // 4 CRC), so mid(33) keeps the chunks between IHDR and IDAT, including the planted texts.
        const QByteArray header = png.left(8) + Chunk("IHDR", ihdr) + png.mid(33, idat - 33);
        // A single IDAT of the compressed rows, then the original IEND.
        WriteFile(planted, header + Chunk("IDAT", qCompress(c.data, 9).mid(4)) + png.mid(iend));
        const pm::ThumbnailCache cache(cacheHome.path(), QStringLiteral("qortest"));
        const pm::ThumbnailSource source{picture, pm::ThumbnailUri(picture), Modified(picture), QFileInfo(picture).size()};
        const QImage found = cache.Find(source, ThumbnailSize::Normal);
        // The exact rows are read; a million extra bytes beyond the picture's 9264 make the cache
        // return a null image.
        EXPECT_EQ(!found.isNull(), c.used) << c.what;
        if (c.used) {
            EXPECT_EQ(found.pixelColor(0, 0), QColor(Qt::red)) << c.what;
        }
    }
}

} // namespace
