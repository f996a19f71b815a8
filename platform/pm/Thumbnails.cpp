#include "platform/pm/Thumbnails.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace pm {

namespace {

// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = other.release();
        }
        return *this;
    }
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A folder the user owns and nobody else may write in.
bool OwnFolder(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

// Enters `name` in the folder `at` without following a link, made (0700) when missing and
// `make` is set.
Fd EnterFolder(int at, const char* name, bool make)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(at, name, flags);
    if (fd < 0 && errno == ENOENT && make) {
        if (mkdirat(at, name, 0700) != 0 && errno != EEXIST)
            return Fd();
        fd = openat(at, name, flags);
    }
    Fd folder(fd);
    if (!folder.ok() || !OwnFolder(folder.get()))
        return Fd();
    return folder;
}

// The cache's folder `folder` (and `subfolder` in it, when given) below `home`/thumbnails.
Fd EnterCacheFolder(const QString& home, const char* folder, const char* subfolder, bool make)
{
    const QByteArray homeBytes = os2::HostNameToBytes(home);
    // The cache home is the user's to choose, a link included; it is made only when missing.
    int fd = open(homeBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && make && mkdir(homeBytes.constData(), 0700) == 0)
        fd = open(homeBytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Fd cacheHome(fd);
    struct stat st;
    if (!cacheHome.ok() || fstat(cacheHome.get(), &st) != 0 || st.st_uid != geteuid())
        return Fd();
    Fd root = EnterFolder(cacheHome.get(), "thumbnails", make);
    if (!root.ok())
        return Fd();
    Fd inner = EnterFolder(root.get(), folder, make);
    if (!inner.ok() || !subfolder)
        return inner;
    return EnterFolder(inner.get(), subfolder, make);
}

// The plain characters of a path in a URI; every other byte is percent-encoded.
bool PlainInUri(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr("-_.!~*'()/:@&=+$,", c) != nullptr;
}

QByteArray Encoded(const QImage& image, const ThumbnailSource& source)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // On the picture itself: the writer's own texts take a key only up to its first colon.
    QImage texted = image;
    texted.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(source.uri));
    texted.setText(QStringLiteral("Thumb::MTime"), QString::number(source.modified));
    texted.setText(QStringLiteral("Thumb::Size"), QString::number(source.size));
    texted.setText(QStringLiteral("Software"), QStringLiteral("QOR"));
    QImageWriter writer(&buffer, "png");
    return writer.write(texted) ? bytes : QByteArray();
}

// The size a zlib stream inflates to, counted up to `limit`; -1 when it is not whole.
qsizetype InflatedSize(QByteArrayView compressed, qsizetype limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return -1;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    char out[16384];
    qsizetype total = 0;
    int rc = Z_OK;
    while (rc == Z_OK && total < limit) {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        rc = inflate(&z, Z_NO_FLUSH);
        total += qsizetype(sizeof out - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END || total >= limit ? total : -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QByteArray BoundedPng(const QByteArray& png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(signature))
        return QByteArray();
    QByteArray kept = signature;
    qsizetype at = signature.size();
    qsizetype inflated = 0;
    // The most image data its pixels take (rows of them, each with its filter's byte, and as
    // many again for the interlaced passes), and the most that takes compressed.
    qint64 raw = -1;
    qint64 dataLimit = -1;
    QByteArray imageData;
    // Each chunk: its length, its type, its data and its check sum.
    while (png.size() - at >= 12) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint64(png.size() - at - 12))
            return QByteArray();
        const QByteArrayView type(png.constData() + at + 4, 4);
        const QByteArrayView body(png.constData() + at + 8, length);
        bool keep = true;
        if (type == "IHDR" && body.size() >= 10 && dataLimit < 0) {
            const qint64 width = qFromBigEndian<quint32>(body.data());
            const qint64 height = qFromBigEndian<quint32>(body.data() + 4);
            const int depth = quint8(body.at(8));
            // By colour type: grey, -, red green blue, palette, grey and alpha, -, and alpha too.
            static constexpr int Channels[] = {1, 0, 3, 1, 2, 0, 4};
            const int kind = quint8(body.at(9));
            const int channels = kind < 7 ? Channels[kind] : 0;
            if (width > MaxPngSide || height > MaxPngSide || channels == 0 || depth == 0 || depth > 16)
                return QByteArray();
            raw = 2 * height * ((width * channels * depth + 7) / 8 + 1);
            dataLimit = raw + raw / 16 + 1024;
        } else if (type == "IDAT") {
            if (dataLimit < 0 || imageData.size() + qint64(length) > dataLimit)
                return QByteArray();
            imageData.append(body);
        } else if (type == "zTXt" || type == "iTXt") {
            // The keyword and a zero byte; a zTXt's method, or an iTXt's flag, method, language
            // and translated keyword; then the text.
            const qsizetype keyword = body.indexOf('\0');
            qsizetype text = -1;
            bool compressed = type == "zTXt";
            if (keyword >= 0 && type == "zTXt") {
                text = keyword + 2;
            } else if (keyword >= 0 && keyword + 3 <= body.size()) {
                compressed = body.at(keyword + 1) != 0;
                const qsizetype language = body.indexOf('\0', keyword + 3);
                const qsizetype translated = language < 0 ? -1 : body.indexOf('\0', language + 1);
                text = translated < 0 ? -1 : translated + 1;
            }
            if (text < 0 || text > body.size()) {
                keep = false;
            } else if (compressed) {
                const qsizetype size = InflatedSize(body.sliced(text), MaxTextBytes + 1);
                keep = size >= 0 && size <= MaxTextBytes && inflated + size <= MaxTextsBytes;
                inflated += keep ? size : 0;
            }
        }
        if (keep)
            kept.append(png.constData() + at, 12 + qsizetype(length));
        at += 12 + qsizetype(length);
        if (type == "IEND") {
            // Image data that inflates beyond its pixels would be inflated to its end.
            const qsizetype size = InflatedSize(imageData, qsizetype(raw) + 1);
            return size >= 0 && size <= raw ? kept : QByteArray();
        }
    }
    return QByteArray();
}

int ThumbnailSide(ThumbnailSize size)
{
    return size == ThumbnailSize::Large ? 256 : 128;
}

QString CacheHome()
{
    const QString set = qEnvironmentVariable("XDG_CACHE_HOME");
    if (set.startsWith(u'/'))
        return set;
    return QDir::homePath() + QStringLiteral("/.cache");
}

QByteArray ThumbnailUri(const QString& hostPath)
{
    QByteArray uri("file://");
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : os2::HostNameToBytes(hostPath)) {
        const auto c = static_cast<unsigned char>(ch);
        if (PlainInUri(c)) {
            uri.append(ch);
        } else {
            uri.append('%');
            uri.append(hex[c >> 4]);
            uri.append(hex[c & 15]);
        }
    }
    return uri;
}

QString ThumbnailFileName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

QImage ThumbnailOf(const QImage& picture, int side)
{
    if (picture.isNull())
        return QImage();
    QImage image = picture.width() > side || picture.height() > side
        ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : picture;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

ThumbnailCache::ThumbnailCache(const QString& cacheHome, const QString& program)
    : m_home(QDir::cleanPath(cacheHome)), m_program(program)
{
}

ThumbnailCache ThumbnailCache::OfUser(const QString& program)
{
    return ThumbnailCache(CacheHome(), program);
}

QImage ThumbnailCache::Read(const ThumbnailSource& source, const char* folder, const char* subfolder, int side) const
{
    const Fd dir = EnterCacheFolder(m_home, folder, subfolder, false);
    if (!dir.ok())
        return QImage();
    const QByteArray name = ThumbnailFileName(source.uri).toLatin1();
    // Never a link, never a wait: a FIFO opens at once and is refused as no regular file.
    Fd file(openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.ok() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxThumbnailBytes)
        return QImage();
    QByteArray bytes;
    if (os2::ReadOpenFile(file.get(), MaxThumbnailBytes, &bytes, &st) != os2::NO_ERROR)
        return QImage();
    // A compressed text could inflate to gigabytes, all of which Qt's reader would hold, and
    // image data far beyond its pixels would all be inflated.
    bytes = BoundedPng(bytes);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize stated = reader.size();
    if (!stated.isValid() || stated.isEmpty() || stated.width() > side || stated.height() > side)
        return QImage();
    QImage image = reader.read();
    if (image.isNull() || image.width() > side || image.height() > side)
        return QImage();
    if (image.text(QStringLiteral("Thumb::URI")).toLatin1() != source.uri)
        return QImage();
    bool ok = false;
    if (image.text(QStringLiteral("Thumb::MTime")).trimmed().toLongLong(&ok) != source.modified || !ok)
        return QImage();
    const QString size = image.text(QStringLiteral("Thumb::Size")).trimmed();
    if (!size.isEmpty() && (size.toLongLong(&ok) != source.size || !ok))
        return QImage();
    return image;
}

QImage ThumbnailCache::Find(const ThumbnailSource& source, ThumbnailSize size) const
{
    if (size == ThumbnailSize::Normal) {
        const QImage normal = Read(source, "normal", nullptr, ThumbnailSide(ThumbnailSize::Normal));
        if (!normal.isNull())
            return normal;
    }
    const QImage large = Read(source, "large", nullptr, ThumbnailSide(ThumbnailSize::Large));
    return large.isNull() ? large : ThumbnailOf(large, ThumbnailSide(size));
}

bool ThumbnailCache::Failed(const ThumbnailSource& source) const
{
    const QByteArray program = m_program.toUtf8();
    return !Read(source, "fail", program.constData(), ThumbnailSide(ThumbnailSize::Large)).isNull();
}

bool ThumbnailCache::Write(const QImage& image, const ThumbnailSource& source, const char* folder,
                           const char* subfolder) const
{
    const QByteArray bytes = Encoded(image, source);
    if (bytes.isEmpty())
        return false;
    const Fd dir = EnterCacheFolder(m_home, folder, subfolder, true);
    if (!dir.ok())
        return false;
    const QByteArray name = ThumbnailFileName(source.uri).toLatin1();
    // A name of its own beside the thumbnail's place: made anew, never another's entry.
    QByteArray temporary;
    Fd file;
    for (int attempt = 0; attempt < 8 && !file.ok(); ++attempt) {
        temporary = name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        file = Fd(openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.ok() && errno != EEXIST)
            return false;
    }
    if (!file.ok())
        return false;
    const int fd = file.release();
    bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, bytes);
    written = ::close(fd) == 0 && written;
    // Whole: it takes the place of a thumbnail of the file as it was, if one is there.
    if (written && renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) == 0)
        return true;
    unlinkat(dir.get(), temporary.constData(), 0);
    return false;
}

bool ThumbnailCache::Store(const QImage& thumbnail, const ThumbnailSource& source, ThumbnailSize size) const
{
    return Write(thumbnail, source, size == ThumbnailSize::Large ? "large" : "normal", nullptr);
}

bool ThumbnailCache::RecordFailure(const ThumbnailSource& source) const
{
    QImage empty(1, 1, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    const QByteArray program = m_program.toUtf8();
    return Write(empty, source, "fail", program.constData());
}

bool ThumbnailCache::Holds(const QString& hostPath) const
{
    const auto inside = [](const QString& path, const QString& root) {
        return !root.isEmpty() && (path == root || path.startsWith(root + u'/'));
    };
    // As named, and as the links on the way lead.
    return inside(QDir::cleanPath(hostPath), QDir::cleanPath(Root()))
        || inside(QDir(hostPath).canonicalPath(), QDir(Root()).canonicalPath());
}

ThumbnailMaker::ThumbnailMaker(const ThumbnailCache& cache, PictureDecoder decoder, int threads, QObject* parent)
    : QObject(parent), m_cache(cache), m_decoder(std::move(decoder))
{
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { Work(); });
}

ThumbnailMaker::~ThumbnailMaker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_requests.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void ThumbnailMaker::Ask(const QString& os2Path, const QString& key, ThumbnailSize size)
{
    // The listing's names are spelt as the disk spells them: nothing need be looked up.
    const QString spelt = os2::SpeltHostPath(os2Path);
    AskHost(spelt.isEmpty() ? os2::ToHostPath(os2Path) : spelt, key, size);
}

bool ThumbnailMaker::InCache(const QString& os2Path) const
{
    const QString host = os2::ToHostPath(os2Path);
    return !host.isEmpty() && m_cache.Holds(host);
}

void ThumbnailMaker::AskHost(const QString& hostPath, const QString& key, ThumbnailSize size)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back({hostPath, key, size, m_generation});
        ++m_pending;
    }
    m_wake.notify_one();
}

void ThumbnailMaker::Clear()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_requests.clear();
    m_results.clear();
    m_pending = 0;
}

int ThumbnailMaker::Pending() const
{
    std::lock_guard lock(m_mutex);
    return m_pending;
}

void ThumbnailMaker::Work()
{
    // Thumbnails are made with what the processor has left: the window and the programs the
    // user works with come first.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_requests.empty(); });
            if (m_stopping)
                return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        QImage thumbnail = Make(request);
        std::lock_guard lock(m_mutex);
        if (m_stopping || request.generation != m_generation)
            continue;
        m_results.push_back({request.key, std::move(thumbnail), request.generation});
        if (!m_drainPosted) {
            m_drainPosted = true;
            QMetaObject::invokeMethod(this, &ThumbnailMaker::Drain, Qt::QueuedConnection);
        }
    }
}

QImage ThumbnailMaker::Make(const Request& request) const
{
    const QByteArray path = os2::HostNameToBytes(request.hostPath);
    // Looked at, not opened: a FIFO or a device is never opened.
    struct stat seen;
    if (stat(path.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || m_cache.Holds(request.hostPath))
        return QImage();
    ThumbnailSource source{request.hostPath, ThumbnailUri(request.hostPath), int64_t(seen.st_mtime),
                           int64_t(seen.st_size)};
    const QImage cached = m_cache.Find(source, request.size);
    if (!cached.isNull())
        return cached;
    if (m_cache.Failed(source) || seen.st_size > MaxSourceBytes)
        return QImage();
    os2::APIRET rc = os2::NO_ERROR;
    struct stat opened;
    Fd file(os2::OpenRegularFileAt(AT_FDCWD, path.constData(), os2::SeenKind::Nothing, &rc, &opened));
    if (!file.ok() || opened.st_size > MaxSourceBytes)
        return QImage();
    // The file as it was opened is the one the thumbnail is of.
    source.modified = int64_t(opened.st_mtime);
    source.size = int64_t(opened.st_size);
    QByteArray bytes;
    if (os2::ReadOpenFile(file.get(), MaxSourceBytes, &bytes, &opened) != os2::NO_ERROR)
        return QImage();
    // Kept only when what was read is the file as its time and size tell, for good: not changed
    // while read, nor within a second not yet over (nor a time to come), in which it may change
    // again and keep both. A thumbnail kept then would be taken for the file as it is after.
    struct stat after;
    const bool settled = fstat(file.get(), &after) == 0 && after.st_mtim.tv_sec == opened.st_mtim.tv_sec
        && after.st_mtim.tv_nsec == opened.st_mtim.tv_nsec && after.st_size == opened.st_size
        && int64_t(after.st_mtime) < int64_t(::time(nullptr));
    const qsizetype slash = request.hostPath.lastIndexOf(u'/');
    const QImage thumbnail = ThumbnailOf(m_decoder(bytes, request.hostPath.mid(slash + 1)), ThumbnailSide(request.size));
    if (thumbnail.isNull()) {
        if (settled)
            m_cache.RecordFailure(source);
        return QImage();
    }
    if (settled)
        m_cache.Store(thumbnail, source, request.size);
    return thumbnail;
}

void ThumbnailMaker::Drain()
{
    // A few at a turn, so that keys and clicks wait for no more than a few.
    constexpr size_t PerTurn = 32;
    std::vector<Result> taken;
    {
        std::lock_guard lock(m_mutex);
        const size_t n = std::min(PerTurn, m_results.size());
        taken.assign(std::make_move_iterator(m_results.begin()), std::make_move_iterator(m_results.begin() + qsizetype(n)));
        m_results.erase(m_results.begin(), m_results.begin() + qsizetype(n));
        m_pending -= int(n);
        m_drainPosted = !m_results.empty();
        if (m_drainPosted)
            QMetaObject::invokeMethod(this, &ThumbnailMaker::Drain, Qt::QueuedConnection);
    }
    for (const Result& r : taken) {
        {
            std::lock_guard lock(m_mutex);
            if (r.generation != m_generation)
                return;
        }
        if (r.thumbnail.isNull())
            emit NotMade(r.key);
        else
            emit Made(r.key, r.thumbnail);
    }
}

} // namespace pm
