#include "file-manager/QuickListFiles.h"

#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextCodec.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

namespace brenvik {

namespace {

// Far more than a menu holds; a file larger than this is no list of ours.
constexpr qint64 MenuFileBytes = 1024 * 1024;

bool HoldsLineEnd(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QString QuickRunFileName()
{
    return QStringLiteral("quickrun.cfg");
}

QString OpenWithFileName()
{
    return QStringLiteral("openwith.cfg");
}

QVector<TMenuPair> ReadMenuPairs(const QByteArray& data)
{
    os2::TextLineReader::Options options;
    options.encoding = os2::TextLineReader::Encoding::Utf8OrIbm866;
    os2::TextLineReader reader(options);
    reader.setData(data);
    QVector<TMenuPair> pairs;
    for (QString caption; reader.readLine(&caption);) {
        QString command;
        // Past the end a read leaves the line read last in place.
        if (!reader.readLine(&command))
            command = caption;
        pairs.append({caption, command});
    }
    return pairs;
}

QVector<TMenuPair> ReadMenuPairsFile(const QString& os2Path)
{
    QByteArray data;
    if (os2::ReadRegularFile(os2Path, MenuFileBytes, &data) != os2::NO_ERROR) {
        qor::NoteUnreadable(os2Path);
        return {};
    }
    return ReadMenuPairs(data);
}

os2::APIRET AppendMenuPair(const QString& os2Path, const TMenuPair& pair)
{
    if (HoldsLineEnd(pair.Caption) || HoldsLineEnd(pair.Command))
        return os2::ERROR_INVALID_PARAMETER;
    QByteArray bytes;
    const os2::APIRET rc = os2::ReadRegularFile(os2Path, MenuFileBytes, &bytes);
    if (rc != os2::NO_ERROR && rc != os2::ERROR_FILE_NOT_FOUND && rc != os2::ERROR_PATH_NOT_FOUND)
        return rc;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    const QString old = os2::DecodeText(bytes, &encoding);
    QString added = pair.Caption + QStringLiteral("\r\n") + pair.Command + QStringLiteral("\r\n");
    // An odd last line reads as a pair whose command repeats its caption: that command is
    // written, or the new caption would become it and every pair after would shift by one.
    if (os2::TextLineReader::LineCount(bytes, os2::TextLineReader::Options()) % 2 != 0)
        added.prepend(ReadMenuPairs(bytes).constLast().Command + QStringLiteral("\r\n"));
    // A last line without its end would take the caption into it, and every pair after
    // would shift by one line.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        added.prepend(QStringLiteral("\r\n"));
    bool lossless = true;
    const QByteArray tail = os2::EncodeText(added, encoding, &lossless);
    if (lossless)
        return qor::ReplaceKeptFile(os2Path, bytes + tail);
    return qor::ReplaceKeptFile(os2Path, os2::EncodeText(old + added, os2::TextEncoding::Utf8));
}

os2::APIRET ClearMenuPairs(const QString& os2Path)
{
    return qor::ReplaceKeptFile(os2Path, QByteArray());
}

} // namespace brenvik
