#pragma once
// Models for the editing tests: a text with the caret placed, an optional block, a clipboard
// and file dialogs that answer from fields.

#include "editor/tests/EditorFilesTestSupport.h"

#include <memory>
#include <ostream>

namespace editor::testing {

class EditModel : public AskingModel {
public:
    using AskingModel::AskingModel;

    bool CopyTextToClipboard(const QString& text) override
    {
        if (!clipboardWorks)
            return false;
        clipboard = text;
        return true;
    }
    bool PasteTextFromClipboard(QString& buffer, int& size) override
    {
        buffer = clipboard;
        size = int(clipboard.size()) + 1;
        return clipboardWorks && !clipboard.isEmpty();
    }
    bool ExecuteOpenDialog(TSaveDialog& dialog) override
    {
        dialogs.push_back(dialog);
        if (dialogAnswer.isEmpty())
            return false;
        dialog.FileName = dialogAnswer;
        return true;
    }
    void StateChanged() override { ++stateChanges; }

    QString clipboard;
    bool clipboardWorks = true;
    int stateChanges = 0;
};

// A line of `n` characters `c`.
inline QString Xs(int n, char16_t c = u'x')
{
    return QString(n, c);
}

struct BlockPos {
    int beginLine = 0, beginColumn = 0, endLine = 0, endColumn = 0;
    friend bool operator==(const BlockPos&, const BlockPos&) = default;
};

inline void PrintTo(const BlockPos& b, std::ostream* os)
{
    *os << "(" << b.beginLine << "," << b.beginColumn << ")-(" << b.endLine << "," << b.endColumn << ")";
}

inline BlockPos BlockOf(const TEditorModel& m)
{
    return {m.NumberOf(m.BlockBegin.Line), m.BlockBegin.Line ? m.BlockBegin.Column : 0, m.NumberOf(m.BlockEnd.Line),
            m.BlockEnd.Line ? m.BlockEnd.Column : 0};
}

// A window of 20 rows and 80 columns showing the text from line 1 and column 1, the caret
// at Caret, and the block when one is given.
inline std::unique_ptr<EditModel> MakeModel(const QStringList& lines, TTextPos caret, BlockPos block = {},
                                            int blockMode = bmStream)
{
    auto m = std::make_unique<EditModel>(lines, 20, 80);
    m->PlaceCaret(caret.Line, std::min(caret.Line, 20), caret.Column, std::min(caret.Column, 80));
    m->BlockMode = blockMode;
    if (block.beginLine) {
        m->BlockBegin = {m->LineNodeOf(block.beginLine), block.beginColumn};
        m->BlockEnd = {m->LineNodeOf(block.endLine), block.endColumn};
        m->MarkBlockLines();
    }
    return m;
}

inline QStringList TextOf(TEditorModel& m)
{
    m.Flush();
    QStringList lines;
    for (LineNode* n = m.FirstLine(); n; n = m.NextLine(n))
        lines << m.LineTextOf(n);
    return lines;
}

} // namespace editor::testing
