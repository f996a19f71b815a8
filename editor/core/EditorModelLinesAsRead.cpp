// The text as a save writes it: the lines the user did not change as they were read.
#include "editor/core/EditorModel.h"

namespace editor {

bool TEditorModel::KeepsLinesAsRead(os2::TextEncoding encoding) const
{
    return m_asRead && m_asRead->Encoding() == encoding;
}

void TEditorModel::AttachLinesAsRead(std::unique_ptr<TLinesAsRead> asRead, size_t pieces)
{
    m_asRead.reset();
    // Piece n of the file is line n + 1 of a text that was empty.
    if (!asRead || size_t(LineCount()) != pieces)
        return;
    LineNode* node = FirstLine();
    int number = 1;
    for (const int piece : asRead->Noted()) {
        node = Advance(node, piece + 1 - number);
        number = piece + 1;
        node->m_flags |= LineNode::AsRead;
        asRead->Attach(node);
        // The first line was there before, and is given its text: its fingerprint is taken
        // now, while it holds the text read.
        if (!(node->m_flags & LineNode::Inline) || node == m_bufferNode)
            asRead->NotePrint(node, LinePrint(TextOf(node)));
    }
    asRead->Attached();
    m_asRead = std::move(asRead);
}

const TLineAsRead* TEditorModel::AsReadOf(const LineNode* node) const
{
    return node && m_asRead && (node->m_flags & LineNode::AsRead) ? m_asRead->Find(node) : nullptr;
}

std::optional<uint64_t> TEditorModel::PrintAsRead(const LineNode* node) const
{
    // A line that still has its text in the arena it was read into was never given another.
    if (node->m_flags & LineNode::Inline)
        return LinePrint(node->StoredText());
    return m_asRead->Print(node);
}

void TEditorModel::NotePrintBeforeChange(const LineNode* node)
{
    if (m_asRead && (node->m_flags & LineNode::Inline) && (node->m_flags & LineNode::AsRead))
        m_asRead->NotePrint(node, LinePrint(node->StoredText()));
}

void TEditorModel::SetNodeText(LineNode* node, LineText text)
{
    NotePrintBeforeChange(node);
    node->SetText(std::move(text));
}

LineText TEditorModel::ExchangeNodeText(LineNode* node, LineText text)
{
    NotePrintBeforeChange(node);
    return node->ExchangeText(std::move(text));
}

bool TEditorModel::UnchangedSinceRead(const LineNode* node) const
{
    if ((node->m_flags & LineNode::Inline) && node != m_bufferNode)
        return true;
    const std::optional<uint64_t> print = m_asRead->Print(node);
    return print && LinePrint(TextOf(node)) == *print;
}

const LineNode* TEditorModel::WholeLineAsRead(const LineNode* first, const TLineAsRead& read) const
{
    const TPieceAsRead& line = m_asRead->Piece(read);
    if (line.piece != 0 || !UnchangedSinceRead(first))
        return nullptr;
    const LineNode* piece = first;
    for (int k = 1; k < line.pieces; ++k) {
        piece = NextLine(piece);
        const TLineAsRead* next = AsReadOf(piece);
        if (!next || !next->pieces || m_asRead->Piece(*next).bytes != line.bytes || m_asRead->Piece(*next).piece != k
            || !UnchangedSinceRead(piece))
            return nullptr;
    }
    return piece;
}

const LineNode* TEditorModel::AddLineAsSaved(const LineNode* node, os2::TextEncoding encoding,
                                             const QByteArray& blank, QByteArray& bytes, bool* lossless,
                                             TReadLineEnd* end, bool* kept, uint8_t* shift) const
{
    const TLineAsRead* read = AsReadOf(node);
    const LineNode* last = read && read->pieces ? WholeLineAsRead(node, *read) : nullptr;
    *end = TReadLineEnd::Text;
    *kept = last != nullptr;
    if (last) {
        const TPieceAsRead& line = m_asRead->Piece(*read);
        const QByteArrayView lineBytes(reinterpret_cast<const char*>(m_asRead->BytesAt(line.bytes)), line.size);
        // A line that begins in a shift state the line before did not leave: that state's
        // escape first (a neighbour of it changed, and was encoded anew).
        if (encoding == os2::TextEncoding::Iso2022Jp) {
            if (line.shiftIn != *shift)
                bytes += ShiftEscape(line.shiftIn);
            *shift = ShiftAfter(line.shiftIn, lineBytes);
        }
        bytes += lineBytes;
        *end = AsReadOf(last)->end;
        return last;
    }
    // Encoded anew, it begins in ASCII: the state a line before it left goes back to that.
    if (encoding == os2::TextEncoding::Iso2022Jp && *shift != 0) {
        bytes += ShiftEscape(0);
        *shift = 0;
    }
    char16_t chars[2 * MaxLineLength];
    const LineView line = TextOf(node);
    const bool unchanged = read && !read->pieces && UnchangedSinceRead(node);
    int size = line.Size();
    if (unchanged && read->marks) {
        // Tabs and control characters where they stood.
        size = m_asRead->CharactersAsRead(*read, line, chars);
        *kept = true;
    } else {
        // Blanks that ended a line the window stored without them.
        if (unchanged && read->blanks) {
            size = line.TrimmedSize();
            *kept = true;
        }
        line.CopyTo(chars);
    }
    bool whole = true;
    bytes += os2::EncodeText(QStringView(chars, size), encoding, &whole);
    if (!whole && lossless)
        *lossless = false;
    if (unchanged && !read->marks)
        for (int i = 0; i < read->blanks; ++i)
            bytes += blank;
    // A line keeps its own line end, also when changed; a piece ends as a line.
    if (read && (!read->pieces || m_asRead->Piece(*read).piece + 1 == m_asRead->Piece(*read).pieces))
        *end = read->end;
    return node;
}

QByteArray TEditorModel::FileBytes(os2::TextEncoding encoding, bool* lossless) const
{
    if (!KeepsLinesAsRead(encoding))
        return DocumentBytes(encoding, lossless, LineEnd);
    if (lossless)
        *lossless = true;
    QByteArray bytes;
    // Mostly the size read: one buffer, not one grown line by line.
    bytes.reserve(m_asRead->SizeRead() + m_asRead->SizeRead() / 8 + 4096);
    const QByteArray blank = EncodedAscii(" ", encoding);
    const QByteArray textEnd = EncodedAscii(LineEndChars(LineEnd), encoding);
    QByteArray readEnds[int(TReadLineEnd::LfCr) + 1];
    for (int e = 0; e <= int(TReadLineEnd::LfCr); ++e)
        readEnds[e] = EncodedAscii(ReadLineEndBytes(TReadLineEnd(e)), encoding);
    uint8_t shift = 0;
    for (const LineNode* node = FirstLine(); node;) {
        TReadLineEnd end;
        bool kept;
        node = NextLine(AddLineAsSaved(node, encoding, blank, bytes, lossless, &end, &kept, &shift));
        if (node)
            bytes += end == TReadLineEnd::Text ? textEnd : readEnds[int(end)];
    }
    return bytes;
}

// The lines of a recovery copy's text that a save would not write as their text encoded with
// the text's line end: a note each of where it is, how many lines of the text it spans (a line
// shown in pieces), its line end, and its bytes where they are the file's. In numbers of 7 bits
// a byte, each but the last with the high bit set.
namespace {

void PutNumber(QByteArray& out, uint64_t n)
{
    while (n >= 0x80) {
        out += char(uint8_t(n) | 0x80);
        n >>= 7;
    }
    out += char(uint8_t(n));
}

bool TakeNumber(const QByteArray& in, qsizetype& at, uint64_t* n)
{
    *n = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const auto byte = uint8_t(in[at++]);
        *n |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// How the notes start: a copy with notes of another kind is restored from its text.
constexpr char NotesMark[] = "L1";

} // namespace

QByteArray TEditorModel::LinesAsReadNotes() const
{
    // Taken on the window's thread: a text of more noted lines than this has its copy without
    // them (restored as the text shown), so that a pause in typing never costs the window more
    // than a few tenths of a second.
    constexpr size_t MaxNotedLines = 250'000;
    if (!KeepsLinesAsRead(Encoding) || m_asRead->NoteCount() + m_asRead->CopyCount() > MaxNotedLines)
        return QByteArray();
    QByteArray notes = NotesMark;
    const QByteArray blank = EncodedAscii(" ", Encoding);
    QByteArray bytes;
    uint64_t number = 0;
    uint64_t after = 0; // the line behind the last note
    uint8_t shift = 0;
    for (const LineNode* node = FirstLine(); node;) {
        if (!(node->m_flags & LineNode::AsRead)) {
            node = NextLine(node);
            ++number;
            shift = 0; // encoded anew, as the notes' reader encodes it
            continue;
        }
        TReadLineEnd end;
        bool kept;
        bytes.clear();
        const LineNode* last = AddLineAsSaved(node, Encoding, blank, bytes, nullptr, &end, &kept, &shift);
        uint64_t lines = 1;
        for (const LineNode* piece = node; piece != last; piece = NextLine(piece))
            ++lines;
        if (kept || end != TReadLineEnd::Text) {
            PutNumber(notes, number - after);
            PutNumber(notes, lines);
            PutNumber(notes, uint64_t(end));
            PutNumber(notes, kept ? uint64_t(bytes.size()) + 1 : 0);
            if (kept)
                notes += bytes;
            after = number + lines;
        }
        number += lines;
        node = NextLine(last);
    }
    return notes.size() == qsizetype(sizeof NotesMark) - 1 ? QByteArray() : notes;
}

std::optional<QByteArray> TEditorModel::BytesOfCopy(const QByteArray& text, const QByteArray& notes,
                                                    os2::TextEncoding encoding, TLineEnd lineEnd)
{
    if (!notes.startsWith(NotesMark))
        return std::nullopt;
    QList<QByteArrayView> lines;
    for (qsizetype at = 0;;) {
        const qsizetype end = text.indexOf('\n', at);
        lines.append(QByteArrayView(text).sliced(at, (end < 0 ? text.size() : end) - at));
        if (end < 0)
            break;
        at = end + 1;
    }
    const QByteArray textEnd = EncodedAscii(LineEndChars(lineEnd), encoding);
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 8 + 64);
    bool whole = true;
    // ISO-2022-JP: the state the lines so far left, as a save tracks it (AddLineAsSaved).
    const bool shifts = encoding == os2::TextEncoding::Iso2022Jp;
    uint8_t shift = 0;
    auto addText = [&](QByteArrayView line) {
        if (shifts && shift != 0)
            bytes += ShiftEscape(0);
        shift = 0;
        bool lineWhole = true;
        bytes += os2::EncodeText(QString::fromUtf8(line), encoding, &lineWhole);
        whole = whole && lineWhole;
    };
    qsizetype at = sizeof NotesMark - 1;
    uint64_t next = 0; // the line of the next note, once read
    bool noteRead = false;
    uint64_t lineCount = 1;
    uint64_t end = 0;
    uint64_t size = 0;
    auto readNote = [&](uint64_t from) {
        uint64_t skip = 0;
        if (at >= notes.size())
            return true; // no more
        if (!TakeNumber(notes, at, &skip) || !TakeNumber(notes, at, &lineCount) || !TakeNumber(notes, at, &end)
            || !TakeNumber(notes, at, &size) || lineCount < 1 || lineCount > uint64_t(lines.size()) || end > uint64_t(TReadLineEnd::LfCr)
            || skip > uint64_t(lines.size()) || (size == 0 && lineCount != 1)
            || size - (size > 0) > uint64_t(notes.size() - at))
            return false;
        next = from + skip;
        noteRead = true;
        return true;
    };
    if (!readNote(0))
        return std::nullopt;
    for (uint64_t i = 0; i < uint64_t(lines.size());) {
        TReadLineEnd lineEndRead = TReadLineEnd::Text;
        if (noteRead && next == i) {
            if (i + lineCount > uint64_t(lines.size()))
                return std::nullopt;
            if (size > 0) {
                const QByteArrayView kept(notes.constData() + at, qsizetype(size - 1));
                if (shifts)
                    shift = ShiftAfter(shift, kept);
                bytes += kept;
                at += qsizetype(size - 1);
            } else {
                addText(lines[qsizetype(i)]);
            }
            lineEndRead = TReadLineEnd(end);
            i += lineCount;
            noteRead = false;
            if (!readNote(i))
                return std::nullopt;
        } else {
            addText(lines[qsizetype(i)]);
            ++i;
        }
        if (i < uint64_t(lines.size()))
            bytes += lineEndRead == TReadLineEnd::Text ? textEnd
                                                       : EncodedAscii(ReadLineEndBytes(lineEndRead), encoding);
    }
    // Notes left over, or a text the encoding cannot hold: not what a save would have written.
    if (noteRead || at != notes.size() || !whole)
        return std::nullopt;
    return bytes;
}

bool TEditorModel::RestoreLinesAsRead(const QString& name, const QByteArray& text, const QByteArray& notes,
                                      os2::TextEncoding encoding, TLineEnd lineEnd)
{
    const bool empty = LineCount() == 1 && LineLength(FirstLine()) == 0 && CaretPos.Column == 1;
    if (!empty || GetReadOnly())
        return false;
    const std::optional<QByteArray> bytes = BytesOfCopy(text, notes, encoding, lineEnd);
    ImportedText imported;
    if (!bytes || !ImportTextBytes(*bytes, TabSize, MaxLineLength, &imported, true, encoding, lineEnd)
        || !imported.asRead)
        return false;
    // The lines as the copy has them, or the copy is no text of this file's lines.
    qsizetype at = 0;
    for (size_t i = 0; i < imported.pieces.size(); ++i) {
        const qsizetype end = text.indexOf('\n', at);
        if ((end < 0) != (i + 1 == imported.pieces.size()))
            return false;
        QString line = QString::fromUtf8(QByteArrayView(text).sliced(at, (end < 0 ? text.size() : end) - at));
        QString shown = imported.pieces[i].ToString();
        while (line.endsWith(u' '))
            line.chop(1);
        while (shown.endsWith(u' '))
            shown.chop(1);
        if (line != shown)
            return false;
        at = end + 1;
    }
    return LoadText(name, false, &imported);
}

} // namespace editor
