#include "small-programs/galvim/ProgramFiles.h"

#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

namespace galvim {

namespace {

// 32767 records of four long lines fit many times over.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;

} // namespace

bool ReadTextLines(const QString& os2Path, qsizetype maxLines, QStringList* lines, os2::TextEncoding* encoding)
{
    lines->clear();
    // One byte more than the largest book tells a file that is too large.
    QByteArray bytes;
    if (os2::ReadRegularFile(os2Path, maxFileSize + 1, &bytes) != os2::NO_ERROR || bytes.size() > maxFileSize) {
        // The book goes on without the file's contents: they must never be written over.
        qor::NoteUnreadable(os2Path);
        return false;
    }
    *lines = os2::SplitLines(os2::DecodeText(bytes, encoding), maxLines);
    return true;
}

os2::APIRET WriteTextLines(const QString& os2Path, const QStringList& lines, os2::TextEncoding* encoding)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    os2::TextEncoding used = *encoding;
    bool lossless = true;
    QByteArray bytes = os2::EncodingPreamble(used) + os2::EncodeText(text, used, &lossless);
    if (!lossless) {
        // The code page lacks a character typed in: UTF-8 keeps them all.
        used = os2::TextEncoding::Utf8;
        bytes = os2::EncodeText(text, used);
    }
    const os2::APIRET rc = qor::ReplaceKeptFile(os2Path, bytes);
    if (rc == os2::NO_ERROR)
        *encoding = used;
    return rc;
}

QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace galvim
