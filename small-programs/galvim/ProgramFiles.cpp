/*
 * Reads and writes the address book's files as raw bytes together with their detected encoding.
 * ReadProgramFile loads at most MaxProgramFileSize bytes and picks the encoding, and ReadTextLines
 * splits those bytes into decoded lines. WriteTextLines joins lines with CR LF and hands an
 * encoder to WriteProgramText, which encodes, falls back to UTF-8 when a character is lost, and
 * replaces the file through ReplaceKeptFile.
 */
#include "small-programs/galvim/ProgramFiles.h"

#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"

namespace galvim {

bool ReadProgramFile(const QString& os2Path, os2::TFileBytes* text, os2::TextEncoding* encoding,
                     os2::FileStamp* stamp)
{
    // One byte more than the largest file tells a file that is too large.
    if (os2::ReadRegularFile(os2Path, MaxProgramFileSize + 1, text, stamp) != os2::NO_ERROR
        || text->size() > MaxProgramFileSize) {
        text->clear();
        // The program goes on without the file's contents: they must never be written over.
        qor::NoteUnreadable(os2Path);
        return false;
    }
    // Validity is checked first, so bytes that are not valid UTF-8 are taken as the old code page
    // even when they begin with a byte-order mark.
    if (!os2::IsValidUtf8(text->View())) {
        *encoding = os2::TextEncoding::Ibm866;
    } else if (text->View().startsWith("\xEF\xBB\xBF")) {
        *encoding = os2::TextEncoding::Utf8Bom;
        // The mark is removed from the bytes but kept in the reported encoding, so a later write
        // is still given Utf8Bom.
        text->DropFront(3);
    } else {
        *encoding = os2::TextEncoding::Utf8;
    }
    return true;
}

bool ReadTextLines(const QString& os2Path, qsizetype maxLines, QStringList* lines, os2::TextEncoding* encoding)
{
    lines->clear();
    os2::TFileBytes bytes;
    if (!ReadProgramFile(os2Path, &bytes, encoding))
        return false;
    const QByteArrayView text = bytes.View();
    const os2::TextLineReader::Options lineEnds{.longLine = os2::TextLineReader::LongLine::Keep};
    // The loop stops once maxLines lines are kept, so bytes after them are never decoded.
    for (qsizetype at = 0; at < text.size() && lines->size() < maxLines;) {
        qsizetype next = 0;
        const qsizetype end = os2::TextLineReader::LineAt(text.data(), text.size(), at, lineEnds, &next);
        lines->append(os2::DecodeTextAs(text.sliced(at, end - at), *encoding));
        at = next;
    }
    return true;
}

os2::APIRET WriteTextLines(const QString& os2Path, const QStringList& lines, os2::TextEncoding* encoding,
                           os2::FileStamp* written, const os2::ExpectedFile& expected)
{
    if (written)
        *written = os2::FileStamp();
    // Every character takes a byte at least: more characters than a file may hold bytes are
    // too many without a look at their encoding.
    qint64 characters = 0;
    for (const QString& line : lines)
        characters += line.size() + 2;
    if (characters > MaxProgramFileSize)
        return os2::ERROR_BUFFER_OVERFLOW;
    QString text;
    text.reserve(qsizetype(characters));
    for (const QString& line : lines) {
        text += line;
        text += u"\r\n";
    }
    const auto encoded = [&text](os2::TextEncoding in, QByteArray* bytes, bool* lossless) {
        *bytes += os2::EncodeText(text, in, lossless);
    };
    return WriteProgramText(os2Path, encoded, encoding, written, expected);
}

os2::APIRET WriteProgramText(const QString& os2Path, const TEncodedText& text, os2::TextEncoding* encoding,
                             os2::FileStamp* written, const os2::ExpectedFile& expected)
{
    if (written)
        *written = os2::FileStamp();
    os2::TextEncoding used = *encoding;
    bool lossless = true;
    QByteArray bytes = os2::EncodingPreamble(used);
    text(used, &bytes, &lossless);
    // The whole text is encoded again from an empty buffer, because the first pass has already put
    // "?" in place of each lost character.
    if (!lossless) {
        // The code page lacks a character typed in: UTF-8 keeps them all.
        used = os2::TextEncoding::Utf8;
        bytes.clear();
        text(used, &bytes, &lossless);
    }
    if (bytes.size() > MaxProgramFileSize)
        return os2::ERROR_BUFFER_OVERFLOW;
    const os2::APIRET rc = qor::ReplaceKeptFile(os2Path, bytes, -1, written, expected);
    // The caller's encoding changes only when the file was written, so after a failed write it
    // still names the file on disk.
    if (rc == os2::NO_ERROR)
        *encoding = used;
    return rc;
}

QString OneLine(const QString& text)
{
    QString line = text;
    // CR LF is replaced before lone CR and LF, so each pair becomes one blank rather than two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace galvim
