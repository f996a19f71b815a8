#pragma once
// The whole text of an editor window as it stood at one moment, read on another thread while
// the window goes on editing: what a recovery copy of a large text is written from, so that
// the window never waits for the text to be encoded and written.
//
// It is taken in one walk over the lines (TEditorModel::TextSnapshot) without copying the
// text itself where it can: a line read from a file in bulk and not changed since lies in the
// window's arenas, which never change and which the snapshot keeps alive; of such a line only
// its first bytes are copied, which its node writes the address of another text over when the
// line changes. Every other line (changed, or the caret line in its buffer) is copied whole.

#include "platform/os/RecoveryCopies.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace editor {

class LineNode;
class TextArena;

class TTextSnapshot : public os2::RecoveryText {
public:
    // Empty, keeping the arenas of the text it is taken of; room for `lines`.
    TTextSnapshot(std::vector<std::shared_ptr<TextArena>> arenas, int lines);
    // The next line: as its node holds it, or as characters (the caret line in its buffer).
    void AddLine(const LineNode* node);
    void AddChars(const char16_t* chars, int count);

    // UTF-8, "\n" between the lines: as TEditorModel::DocumentBytes gives it for UTF-8 and LF.
    qint64 Size() const override;
    bool Write(const Piece& write) const override;
    int LineCount() const { return int(m_lines.size()); }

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
    // The line's storage, whole, into `out` (at least 2 + 2 * 255 bytes, aligned for
    // char16_t); its length in bytes.
    size_t StorageOf(const Line& line, uint8_t* out) const;

    std::vector<Line> m_lines;
    std::vector<uint8_t> m_copied;
    std::vector<std::shared_ptr<TextArena>> m_arenas;
};

} // namespace editor
