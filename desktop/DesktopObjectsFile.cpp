#include "desktop/DesktopObjectsFile.h"

#include <algorithm>

namespace wex {

namespace {

const QString crlf = QStringLiteral("\r\n");

bool allEmpty(const TDesktopObjectLines& lines)
{
    return std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.isEmpty(); });
}

QString oneLine(QString field)
{
    field.replace(crlf, QStringLiteral(" "));
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    return field;
}

// The object's text: a line end, then the nine lines, the last without one.
QString objectText(const TDesktopObjectLines& object)
{
    QString text;
    for (const QString& line : object)
        text += crlf + oneLine(line);
    return text;
}

} // namespace

QString DesktopObjectsHeader1()
{
    return QStringLiteral("//Objects on the Desktop, format of record is:");
}

QString DesktopObjectsHeader2()
{
    return QStringLiteral("//type, caption, icon (full path or path from \\..\\qor\\), X, Y, filename, path, parameters");
}

TDesktopObjectsFile ParseDesktopObjects(const QByteArray& bytes)
{
    TDesktopObjectsFile file;
    const QStringList lines = SplitTextLines(os2::DecodeText(bytes, &file.encoding), 255);
    file.objects.reserve((lines.size() + DesktopObjectLineCount - 1) / DesktopObjectLineCount);
    for (qsizetype first = 2; first < lines.size(); first += DesktopObjectLineCount) {
        TDesktopObjectLines object;
        for (int i = 0; i < DesktopObjectLineCount && first + i < lines.size(); ++i)
            object[i] = lines[first + i];
        file.objects << object;
    }
    while (!file.objects.isEmpty() && allEmpty(file.objects.last()))
        file.objects.removeLast();
    return file;
}

ReadResult ReadDesktopObjects(const QString& os2Path, TDesktopObjectsFile* file)
{
    QByteArray bytes;
    os2::FileStamp stamp;
    const ReadResult result = ReadDesktopFile(os2Path, &bytes, &stamp);
    *file = result == ReadResult::Read ? ParseDesktopObjects(bytes) : TDesktopObjectsFile();
    file->stamp = stamp;
    return result;
}

QString DesktopObjectsText(const QVector<TDesktopObjectLines>& objects)
{
    QString text = DesktopObjectsHeader1() + crlf + DesktopObjectsHeader2();
    for (const TDesktopObjectLines& object : objects)
        text += objectText(object);
    return text;
}

QByteArray DesktopObjectsBytes(const QVector<TDesktopObjectLines>& objects, os2::TextEncoding encoding)
{
    return EncodeDesktopText(DesktopObjectsText(objects), &encoding);
}

os2::APIRET WriteDesktopObjects(const QString& os2Path, const QVector<TDesktopObjectLines>& objects,
                                os2::TextEncoding encoding)
{
    return ReplaceDesktopFile(os2Path, DesktopObjectsBytes(objects, encoding));
}

namespace {

// One append on the file as it is now; ERROR_SHARING_VIOLATION when someone wrote it
// between the read and the moment the longer file takes its place.
os2::APIRET appendOnce(const QString& os2Path, const TDesktopObjectLines& object, os2::FileStamp* read,
                       os2::FileStamp* written, const std::function<void()>& lastMoment)
{
    QByteArray bytes;
    switch (ReadDesktopFile(os2Path, &bytes, read)) {
    case ReadResult::Unreadable:
        return os2::ERROR_ACCESS_DENIED;
    case ReadResult::Missing:
    case ReadResult::Read:
        break;
    }
    const os2::ExpectedFile expected{*read, lastMoment};
    if (bytes.isEmpty()) {
        os2::TextEncoding encoding = os2::TextEncoding::Utf8;
        return ReplaceDesktopFile(os2Path, EncodeDesktopText(DesktopObjectsText({object}), &encoding), written,
                                  expected);
    }
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    const QString old = os2::DecodeText(bytes, &encoding);
    QString added = objectText(object);
    // A hand-edited file may already end in a line end: one line end between objects.
    if (old.endsWith(u'\n') || old.endsWith(u'\r'))
        added.remove(0, crlf.size());
    bool lossless = true;
    const QByteArray tail = os2::EncodeText(added, encoding, &lossless);
    if (lossless)
        return ReplaceDesktopFile(os2Path, bytes + tail, written, expected);
    // The file's code page lacks a character of the object: the whole file goes to UTF-8,
    // rather than one file in two encodings.
    os2::TextEncoding utf8 = os2::TextEncoding::Utf8;
    return ReplaceDesktopFile(os2Path, EncodeDesktopText(old + added, &utf8), written, expected);
}

} // namespace

os2::APIRET AppendDesktopObject(const QString& os2Path, const TDesktopObjectLines& object, os2::FileStamp* read,
                                os2::FileStamp* written, const std::function<void()>& lastMoment)
{
    if (LineWithLineBreak(object) >= 0)
        return os2::ERROR_INVALID_PARAMETER;
    // A file another program writes meanwhile is read again and the object appended to what
    // it wrote: nothing of theirs is written over.
    os2::FileStamp found;
    constexpr int Tries = 100;
    os2::APIRET rc = os2::ERROR_SHARING_VIOLATION;
    for (int n = 0; n < Tries && rc == os2::ERROR_SHARING_VIOLATION; ++n)
        rc = appendOnce(os2Path, object, &found, written, lastMoment);
    if (read)
        *read = found;
    return rc;
}

} // namespace wex
