#pragma once
// Thumbnails of pictures, kept in the cache the desktop's programs share (the freedesktop.org
// thumbnail convention): `<cache>/thumbnails/normal` (128 pixels) and `large` (256), where
// `<cache>` is $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute. A thumbnail is
// a PNG file named for the MD5 of its file's URI ("file://" and the path's bytes, those outside
// the URI's plain characters percent-encoded as GLib does), and holds the text chunks
// Thumb::URI, Thumb::MTime (the file's modification time in seconds) and Thumb::Size; it is
// used, whoever made it, only while both name the file as it is now. A file that could not be
// made into a thumbnail is recorded as an empty one in `fail/<program>/`, and is not tried
// again until it changes.
//
// Every folder of the cache is entered without following a link and only when it is the
// user's own and nobody else may write in it; those the cache makes are 0700. A thumbnail is
// read only as a regular file, never in a way that can wait, at most MaxThumbnailBytes, and
// decoded only when its header states at most its folder's size. A thumbnail is written as a
// new file of mode 0600 with a name of its own beside its place (never an entry another writer
// has there) and renamed into its place once whole.
//
// The maker works on a few threads of its own: a file is looked at without being opened (a
// FIFO or a device is never opened), then looked for in the cache, and only when no thumbnail
// there fits, read (a regular file only, at most MaxSourceBytes) and given to the decoder.
// Files inside the cache are never made into thumbnails. What is made of a file changed while
// read, or in a second not yet over (when it may change again keeping its time and size), is
// told but neither kept nor recorded as failed. Host paths: the platform layer's.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pm {

enum class ThumbnailSize { Normal, Large };
// The largest side of a thumbnail of that size: 128 or 256.
int ThumbnailSide(ThumbnailSize size);

// The largest thumbnail file read, and the largest file made into a thumbnail.
inline constexpr qint64 MaxThumbnailBytes = 2 * 1024 * 1024;
inline constexpr qint64 MaxSourceBytes = 64 * 1024 * 1024;

// The user's cache folder: $XDG_CACHE_HOME when absolute, else ~/.cache (a host path).
QString CacheHome();
// The URI a host path is named by in the cache, and the name of its thumbnail file.
QByteArray ThumbnailUri(const QString& hostPath);
QString ThumbnailFileName(const QByteArray& uri);

// A file as the cache knows it.
struct ThumbnailSource {
    QString hostPath;
    QByteArray uri;
    int64_t modified = 0; // seconds
    int64_t size = 0;
};

class ThumbnailCache {
public:
    // The cache in `cacheHome`'s "thumbnails"; failures are recorded for `program`.
    ThumbnailCache(const QString& cacheHome, const QString& program);
    // The user's cache (CacheHome()).
    static ThumbnailCache OfUser(const QString& program);

    // The thumbnail of the file as it is, from the folder of `size` (for Normal also from the
    // large one, made smaller); null when none fits.
    QImage Find(const ThumbnailSource& source, ThumbnailSize size) const;
    // Whether this program has recorded that the file as it is cannot be made into one.
    bool Failed(const ThumbnailSource& source) const;
    // Writes the thumbnail; false when it cannot be written.
    bool Store(const QImage& thumbnail, const ThumbnailSource& source, ThumbnailSize size) const;
    bool RecordFailure(const ThumbnailSource& source) const;
    // Whether a host path lies inside the cache's folder.
    bool Holds(const QString& hostPath) const;

    QString Root() const { return m_home + QStringLiteral("/thumbnails"); }

private:
    QString m_home;
    QString m_program;

    bool Write(const QImage& image, const ThumbnailSource& source, const char* folder, const char* subfolder) const;
    QImage Read(const ThumbnailSource& source, const char* folder, const char* subfolder, int side) const;
};

// A picture decoded from a file's bytes (`name` tells its kind); null when it holds none.
using PictureDecoder = std::function<QImage(const QByteArray& bytes, const QString& name)>;

// A PNG file's bytes as Qt's reader may be given them: without the compressed texts (zTXt,
// and iTXt marked compressed) that inflate to more than MaxTextBytes, or to more than
// MaxTextsBytes all told, nor any text chunk that is damaged, for the reader inflates each
// whole however large it grows. Empty when the bytes are no PNG whose chunks lie whole within
// them up to its end chunk, when its sides are larger than MaxPngSide, or when its image data
// inflates to more than its pixels take (the reader would inflate all of it).
inline constexpr qsizetype MaxTextBytes = 64 * 1024;
inline constexpr qsizetype MaxTextsBytes = 1024 * 1024;
inline constexpr qint64 MaxPngSide = 65535;
QByteArray BoundedPng(const QByteArray& png);

// The picture made a thumbnail of `side`: smaller when larger, never larger.
QImage ThumbnailOf(const QImage& picture, int side);

class ThumbnailMaker : public QObject {
    Q_OBJECT
public:
    ThumbnailMaker(const ThumbnailCache& cache, PictureDecoder decoder, int threads = 2, QObject* parent = nullptr);
    ~ThumbnailMaker() override;

    // Asks for the thumbnail of a file (an OS/2 path); `key` comes back with it.
    void Ask(const QString& os2Path, const QString& key, ThumbnailSize size);
    // The same for a host path.
    void AskHost(const QString& hostPath, const QString& key, ThumbnailSize size);
    // Whether an OS/2 path lies inside the cache (nothing there is made into a thumbnail).
    bool InCache(const QString& os2Path) const;
    // Forgets every request: none not yet begun is worked on, none is told.
    void Clear();
    // Requests asked and not told (made or given up) yet.
    int Pending() const;

signals:
    // A thumbnail is ready, from the cache or made.
    void Made(const QString& key, const QImage& thumbnail);
    // A request has ended without one.
    void NotMade(const QString& key);

private:
    struct Request {
        QString hostPath;
        QString key;
        ThumbnailSize size;
        uint64_t generation;
    };
    struct Result {
        QString key;
        QImage thumbnail;
        uint64_t generation;
    };

    const ThumbnailCache m_cache;
    const PictureDecoder m_decoder;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_requests;
    std::vector<Result> m_results;
    uint64_t m_generation = 0;
    int m_pending = 0;
    bool m_stopping = false;
    bool m_drainPosted = false;
    std::vector<std::thread> m_threads;

    void Work();
    QImage Make(const Request& request) const;
    void Drain();
};

} // namespace pm
