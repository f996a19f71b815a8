#pragma once
// The whole text of an editor window as it stood at one moment, read on another thread while
// the window goes on editing: what a recovery copy of a large text is written from, so that
// the window never waits for the text to be encoded and written.
//
// It is taken in one walk over the lines (TEditorModel::TextSnapshot) without copying the
// text itself where it can: a line read from a file in bulk and not changed since lies in the
// window's arenas, which never change and which the snapshot keeps alive; of such a line only
// its first bytes are copied, which its node writes the address of another text over when the
// line changes (LineNode::TextBehind, the node being the one that writes there). Every other
// line (changed, or the caret line in its buffer) is copied whole.

#include "platform/os/RecoveryCopies.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace editor {

class LineNode;
class TextArena;

class TTextSnapshot : public os2::RecoveryText {
public:
    TTextSnapshot();
    ~TTextSnapshot() override;
    TTextSnapshot(const TTextSnapshot&) = delete;
    TTextSnapshot& operator=(const TTextSnapshot&) = delete;

    // Empty again, keeping the arenas of the text it is taken of, with room for `lines` in the
    // memory it had.
    void Reset(const std::vector<std::shared_ptr<TextArena>>& arenas, int lines);
    // Room for `lines`, its memory touched once: what another thread does for the window's
    // next snapshot, so that the window does not wait for that much fresh memory.
    void Prepare(int lines);
    // The next line: as its node holds it, or as characters (the caret line in its buffer).
    void AddLine(const LineNode* node);
    void AddChars(const char16_t* chars, int count);

    // UTF-8, "\n" between the lines: as TEditorModel::DocumentBytes gives it for UTF-8 and LF.
    qint64 Size() const override;
    bool Write(const Piece& write) const override;
    int LineCount() const { return int(m_lineCount); }

private:
    // A line's storage as LineText keeps it: length, kind, characters.
    struct Line {
        // Where the storage goes on behind `head` in an arena; nullptr when the line was copied
        // whole, at the offset into m_copied that `head` holds.
        const uint8_t* rest = nullptr;
        uint8_t head[8] = {};
    };
    static constexpr size_t HeadBytes = sizeof(Line::head);

    void AddCopy(const uint8_t* storage);
    void Reserve(size_t lines);
    void Append(const Line& line) { std::memcpy(m_lines + m_lineCount++, &line, sizeof line); }
    // The line's storage, whole, into `out` (at least 2 + 2 * 255 bytes, aligned for
    // char16_t); its length in bytes.
    size_t StorageOf(const Line& line, uint8_t* out) const;

    // The lines, in memory of their own: for a large text it is taken in huge pages, as the
    // arenas are, since the first touch of that much fresh memory would cost more than the
    // walk itself (TextArena); for a small one from the heap.
    std::unique_ptr<TextArena> m_memory;
    std::unique_ptr<Line[]> m_heap;
    Line* m_lines = nullptr;
    size_t m_lineCount = 0;
    size_t m_lineCapacity = 0;
    std::vector<uint8_t> m_copied;
    // Where the lines not copied lie: kept as long as the snapshot, read only.
    std::vector<std::shared_ptr<const TextArena>> m_arenas;
};

} // namespace editor
