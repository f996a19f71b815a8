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

QByteArray TEditorModel::FileBytes(os2::TextEncoding encoding, bool* lossless) const
{
    if (!KeepsLinesAsRead(encoding))
        return DocumentBytes(encoding, lossless, LineEnd);
    if (lossless)
        *lossless = true;
    QByteArray bytes;
    // Mostly the size read: one buffer, not one grown line by line.
    bytes.reserve(m_asRead->SizeRead() + m_asRead->SizeRead() / 8 + 4096);
    char16_t chars[2 * MaxLineLength];
    const QByteArray blank = EncodedAscii(" ", encoding);
    const QByteArray textEnd = EncodedAscii(LineEndChars(LineEnd), encoding);
    QByteArray readEnds[int(TReadLineEnd::LfCr) + 1];
    for (int e = 0; e <= int(TReadLineEnd::LfCr); ++e)
        readEnds[e] = EncodedAscii(ReadLineEndBytes(TReadLineEnd(e)), encoding);
    for (const LineNode* node = FirstLine(); node;) {
        const TLineAsRead* read = AsReadOf(node);
        const LineNode* last = read && read->pieces ? WholeLineAsRead(node, *read) : nullptr;
        TReadLineEnd end = TReadLineEnd::Text;
        if (last) {
            const TPieceAsRead& line = m_asRead->Piece(*read);
            bytes.append(reinterpret_cast<const char*>(m_asRead->BytesAt(line.bytes)), line.size);
            end = AsReadOf(last)->end;
        } else {
            last = node;
            const LineView line = TextOf(node);
            const bool unchanged = read && !read->pieces && UnchangedSinceRead(node);
            int size = line.Size();
            if (unchanged && read->marks) {
                // Tabs and control characters where they stood.
                size = m_asRead->CharactersAsRead(*read, line, chars);
            } else {
                // Blanks that ended a line the window stored without them.
                if (unchanged && read->blanks)
                    size = line.TrimmedSize();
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
                end = read->end;
        }
        node = NextLine(last);
        if (node)
            bytes += end == TReadLineEnd::Text ? textEnd : readEnds[int(end)];
    }
    return bytes;
}

} // namespace editor
