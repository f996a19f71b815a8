// Whole texts as flat buffers: the block and the document with CR LF between lines, the
// document as the bytes of a file, and the clipboard transfers of a window without one.
#include "editor/core/EditorModel.h"

#include <algorithm>
#include <atomic>

namespace editor {

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

bool TEditorModel::BlockBuffer(QString& buffer, int& size)
{
    buffer.clear();
    if (!BlockBegin.Line || !BlockEnd.Line) {
        size = -1;
        return false;
    }
    OrderBlockColumns();
    KeepBlockOffPairMiddle();
    const TNodePos begin = BlockBegin;
    const TNodePos end = BlockEnd;

    if (begin.Line == end.Line) {
        size = end.Column - begin.Column;
        if (size <= 0)
            return false;
        buffer = TextPart(begin.Line, begin.Column, size);
        size = int(buffer.size()) + 1;
        return true;
    }

    const bool column = BlockMode == bmColumn;
    const int width = end.Column - begin.Column;
    for (LineNode* node = begin.Line;; node = NextLine(node)) {
        if (!node) { // the end line lies before the begin line
            buffer.clear();
            size = 0;
            return false;
        }
        if (column) {
            buffer += TextPart(node, begin.Column, std::max(width, 0));
        } else if (node == begin.Line) {
            if (begin.Column <= LineLength(node))
                buffer += TextPart(node, begin.Column, -1);
        } else if (node == end.Line) {
            buffer += TextPart(node, 1, end.Column - 1);
        } else {
            buffer += LineTextOf(node);
        }
        if (node == end.Line)
            break;
        buffer += CrLf;
    }
    size = int(buffer.size()) + 1;
    return true;
}

bool TEditorModel::DocumentBuffer(QString& buffer, int& size) const
{
    buffer.clear();
    for (LineNode* node = FirstLine(); node; node = NextLine(node)) {
        if (node != FirstLine())
            buffer += CrLf;
        buffer += LineTextOf(node);
    }
    if (buffer.isEmpty()) {
        size = 0;
        return false;
    }
    size = int(buffer.size()) + 1;
    return true;
}

QByteArray TEditorModel::EncodedAscii(const char* ascii, os2::TextEncoding encoding)
{
    return os2::EncodeText(QString::fromLatin1(ascii), encoding);
}

QByteArray TEditorModel::DocumentBytes(os2::TextEncoding encoding, bool* lossless, TLineEnd lineEnd) const
{
    if (lossless)
        *lossless = true;
    const QByteArray end = EncodedAscii(LineEndChars(lineEnd), encoding);
    QByteArray bytes;
    char16_t chars[MaxLineLength];
    for (LineNode* node = FirstLine(); node; node = NextLine(node)) {
        if (node != FirstLine())
            bytes += end;
        const LineView line = TextOf(node);
        line.CopyTo(chars);
        bool whole = true;
        bytes += os2::EncodeText(QStringView(chars, line.Size()), encoding, &whole);
        if (!whole && lossless)
            *lossless = false;
    }
    return bytes;
}

std::shared_ptr<const TTextSnapshot> TEditorModel::TextSnapshot() const
{
    // A snapshot nobody reads any more is filled again: for a large text, fresh memory costs
    // more to touch than the walk over the lines.
    std::shared_ptr<TTextSnapshot> snapshot;
    for (const std::shared_ptr<TTextSnapshot>& kept : m_snapshots) {
        if (kept.use_count() == 1) {
            // What the last reader did with it comes before what is written into it now.
            std::atomic_thread_fence(std::memory_order_acquire);
            snapshot = kept;
            break;
        }
    }
    if (!snapshot) {
        {
            const std::lock_guard lock(m_readySnapshots->mutex);
            if (!m_readySnapshots->snapshots.empty()) {
                snapshot = std::move(m_readySnapshots->snapshots.back());
                m_readySnapshots->snapshots.pop_back();
            }
        }
        if (!snapshot)
            snapshot = std::make_shared<TTextSnapshot>();
        // One being written and one waiting are the most the copies need.
        if (m_snapshots.size() < 2)
            m_snapshots.push_back(snapshot);
    }
    snapshot->Reset(m_arenas, LineCount());
    m_lines.ForEach([&](const LineNode* node) {
        if (node == m_bufferNode)
            snapshot->AddChars(LineBuffer.Chars, LineBuffer.Length);
        else
            snapshot->AddLine(node);
    });
    return snapshot;
}

std::function<void()> TEditorModel::SnapshotPreparation() const
{
    return [ready = m_readySnapshots, lines = LineCount()] {
        auto snapshot = std::make_shared<TTextSnapshot>();
        snapshot->Prepare(lines);
        const std::lock_guard lock(ready->mutex);
        ready->snapshots.push_back(std::move(snapshot));
    };
}

bool TEditorModel::CopyTextToClipboard(const QString& /*text*/)
{
    ShowError(QStringLiteral("Could not access clipboard."));
    return false;
}

bool TEditorModel::PasteTextFromClipboard(QString& buffer, int& size)
{
    buffer.clear();
    size = 0;
    ShowError(QStringLiteral("Could not access clipboard."));
    return false;
}

} // namespace editor
