#pragma once
// Splitting inserted text into lines, as the editor's bulk insert does.
//
// CR LF, LF CR, a lone CR and a lone LF each end a line; a tab becomes blanks up to the next
// multiple of the tab size counted from the start of the piece; any other character below 32
// becomes a blank. A piece never exceeds its capacity: a longer stretch continues on a new
// line (a tab that does not fit is dropped and ends the piece). The first piece continues the
// line at the insertion point, so its capacity is what that line has left.

#include "editor/core/EditorTypes.h"
#include "editor/core/LineText.h"
#include "platform/os/TextCodec.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace editor {

class LineSplitter {
public:
    // With an arena the pieces live there.
    LineSplitter(int tabSize, int firstCapacity, TextArena* arena = nullptr);

    // Characters.
    void Feed(QStringView text);
    // Bytes in an encoding, in pieces of any size. False when they are not valid UTF-8
    // (the splitter must then be started afresh).
    bool FeedBytes(const char* data, qsizetype size, os2::TextEncoding encoding);
    // Ends the input; false when a UTF-8 sequence is left unfinished.
    bool Finish();

    // After Finish: the pieces. The first continues the line at the insertion point; each
    // further one is a new line. There is one more piece than there were line ends.
    std::vector<LineText>& Pieces() { return m_pieces; }

private:
    void Put(char16_t c);
    void EndPiece();
    bool PutUtf8(uint8_t byte);

    int m_tabSize;
    int m_capacity;
    TextArena* m_arena;
    char16_t m_piece[256];
    int m_length = 0;
    char16_t m_skipNext = 0; // the second character of a line-end pair
    std::vector<LineText> m_pieces;
    // UTF-8 decoding state
    uint32_t m_code = 0;
    uint32_t m_min = 0;
    int m_need = 0;
};

struct ImportedText {
    std::unique_ptr<TextArena> arena; // holds the pieces: keep it as long as they live
    std::vector<LineText> pieces;
    os2::TextEncoding encoding = os2::TextEncoding::Utf8;
    qint64 size = 0; // bytes of the file
};

// Reads a file (host path) and splits it as above, deciding its encoding: UTF-8 when the
// whole file is valid UTF-8, IBM866 otherwise. False when it cannot be opened or read.
bool ImportTextFile(const QString& hostPath, int tabSize, int firstCapacity, ImportedText* result);

} // namespace editor
