// The text as a save writes it: the lines the user did not change as they were read.
#include "editor/core/EditorModel.h"

namespace editor {

namespace {

const char* LineEndBytes(TLineEnd end)
{
    return end == TLineEnd::Lf ? "\n" : end == TLineEnd::Cr ? "\r" : "\r\n";
}

} // namespace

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
    std::vector<LineNode*> nodes;
    nodes.reserve(asRead->Noted().size());
    LineNode* node = FirstLine();
    int number = 1;
    for (const auto& [piece, line] : asRead->Noted()) {
        node = Advance(node, piece + 1 - number);
        number = piece + 1;
        node->m_flags |= LineNode::AsRead;
        nodes.push_back(node);
    }
    asRead->Attach(nodes);
    m_asRead = std::move(asRead);
}

const TLineAsRead* TEditorModel::AsReadOf(const LineNode* node) const
{
    return node && m_asRead && (node->m_flags & LineNode::AsRead) ? m_asRead->Find(node) : nullptr;
}

bool TEditorModel::UnchangedSinceRead(const LineNode* node, const TLineAsRead& read) const
{
    // A line that still has its text in the arena it was read into was never given another.
    if ((node->m_flags & LineNode::Inline) && node != m_bufferNode)
        return true;
    return LinePrint(TextOf(node)) == read.print;
}

const LineNode* TEditorModel::WholeLineAsRead(const LineNode* first, const TLineAsRead& read) const
{
    if (read.piece != 0 || !UnchangedSinceRead(first, read))
        return nullptr;
    const LineNode* piece = first;
    for (int k = 1; k < read.pieces; ++k) {
        piece = NextLine(piece);
        const TLineAsRead* next = AsReadOf(piece);
        if (!next || next->bytes != read.bytes || next->piece != k || !UnchangedSinceRead(piece, *next))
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
    char16_t chars[MaxLineLength];
    for (const LineNode* node = FirstLine(); node;) {
        const TLineAsRead* read = AsReadOf(node);
        const LineNode* last = read && read->bytes >= 0 ? WholeLineAsRead(node, *read) : nullptr;
        TReadLineEnd end = TReadLineEnd::Text;
        if (last) {
            bytes.append(reinterpret_cast<const char*>(m_asRead->BytesAt(read->bytes)), read->size);
            end = AsReadOf(last)->end;
        } else {
            last = node;
            const LineView line = TextOf(node);
            // Blanks that ended a line the window stored without them.
            const bool blanks = read && read->bytes < 0 && read->blanks && UnchangedSinceRead(node, *read);
            const int size = blanks ? line.TrimmedSize() : line.Size();
            line.CopyTo(chars);
            bool whole = true;
            bytes += os2::EncodeText(QStringView(chars, size), encoding, &whole);
            if (!whole && lossless)
                *lossless = false;
            if (blanks)
                bytes.append(qsizetype(read->blanks), ' ');
            // A line keeps its own line end, also when changed; a piece ends as a line.
            if (read && read->piece + 1 == read->pieces)
                end = read->end;
        }
        node = NextLine(last);
        if (node)
            bytes += end == TReadLineEnd::Text ? LineEndBytes(LineEnd) : ReadLineEndBytes(end);
    }
    return bytes;
}

} // namespace editor
