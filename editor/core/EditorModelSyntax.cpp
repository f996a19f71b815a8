// Keyword files, the colouring of a line and the colours of the colour indexes.
#include "editor/core/EditorModel.h"

#include "platform/os/Paths.h"

#include <algorithm>

namespace editor {

// An empty name gives an empty path, so only the tables are cleared; any other name is looked up
// in the program folder.
void TEditorModel::LoadSyntaxFile(const QString& name)
{
    ReadSyntaxFile(name.isEmpty() ? QString() : os2::ProgramFolder() + name, name);
}

void TEditorModel::ReadSyntaxFile(const QString& os2Path, const QString& name)
{
    SyntaxState = 0;
    ClearSyntaxTexts();
    // The name is kept only when the keyword file was read, but the tables are prepared again
    // either way.
    if (!name.isEmpty() && ReadKeywordFile(os2Path))
        SyntaxFileName = name;
    SyntaxTablesChanged();
}

void TEditorModel::SyntaxTablesChanged()
{
    m_colourer.Prepare(*this);
    SyntaxChanged();
}

void TEditorModel::ColourLine(TCell* cells, LineNode* node)
{
    // Cells are indexed by column up to CellCount. With first 10 and 80 visible columns, columns
    // 10..89 start as plain text on background.
    const int first = FirstVisibleColumn();
    const int last = first + VisibleColumns - 1;
    const int lastCell = std::min(last, CellCount);
    for (int k = std::max(first, 1); k <= lastCell; ++k)
        cells[k] = TCell{ciText, ciBackground};
    if (!node)
        return;
    const LineView text = TextOf(node);
    if (!SyntaxFileName.isEmpty())
        m_colourer.ColourLine(*this, text, cells, SyntaxState);

    // Clips a range to column 1, the last visible column and CellCount; a range starting right of
    // the view paints nothing.
    auto paint = [&](int from, int to, uint8_t fore, uint8_t back) {
        if (from > last)
            return;
        from = std::max(from, 1);
        to = std::min({to, last, CellCount});
        for (int k = from; k <= to; ++k)
            cells[k] = TCell{fore, back};
    };
    // While a found range exists, no line shows the block, and the found colours go only on
    // FoundBegin's line.
    if (!FoundBegin.Line) {
        if (BlockVisible && LineInBlock(node)) {
            if (BlockMode == bmStream) {
                // A stream block starts at BlockBegin.Column on its first line and at column 1
                // after that; it ends just before BlockEnd.Column on its last line.
                const int from = node == BlockBegin.Line ? BlockBegin.Column : 1;
                int to = node == BlockEnd.Line ? BlockEnd.Column - 1 : last;
                if (KeystrokeMap == 1)
                    to = std::min(to, text.Size() + 1);
                paint(from, to, ciBlockText, ciBlockBack);
            } else if (BlockBegin.Column != BlockEnd.Column) {
                paint(std::min(BlockBegin.Column, BlockEnd.Column), std::max(BlockBegin.Column, BlockEnd.Column) - 1,
                      ciBlockText, ciBlockBack);
            }
        }
    } else if (FoundBegin.Line == node) {
        paint(FoundBegin.Column, FoundEnd.Column - 1, ciFoundText, ciFoundBack);
    }
}

// After the seven fixed indexes come three ranges: 151 on for symbols, 101 on for pairs and 7 on
// for groups, each only while its entry has text. So 152 gives SyntaxSymbols[1], and anything else
// gives the background colour.
int32_t TEditorModel::ColourOf(int index) const
{
    switch (index) {
    case ciText: return FontColour;
    case ciBackground: return BackgroundColour;
    case ciBlockText: return BlockTextColour;
    case ciBlockBack: return BlockBackColour;
    case ciFoundText: return FoundTextColour;
    case ciFoundBack: return FoundBackColour;
    case ciMarginLine: return MarginLineColour;
    default: break;
    }
    if (index >= 151 && index <= 150 + SyntaxSymbolCount && !SyntaxSymbols[size_t(index - 151)].Text.isEmpty())
        return SyntaxSymbols[size_t(index - 151)].Colour;
    if (index >= 101 && index <= 100 + SyntaxPairCount && !SyntaxPairs[size_t(index - 101)].OpenText.isEmpty())
        return SyntaxPairs[size_t(index - 101)].Colour;
    if (index >= 7 && index <= 6 + SyntaxGroupCount && !SyntaxGroups[size_t(index - 7)].Words[0].isEmpty())
        return SyntaxGroups[size_t(index - 7)].Colour;
    return BackgroundColour;
}

// Only the seven fixed indexes can be set; any other index returns without calling ColoursChanged.
void TEditorModel::SetColour(int index, int32_t colour)
{
    switch (index) {
    case ciText: FontColour = colour; break;
    case ciBackground: BackgroundColour = colour; break;
    case ciBlockText: BlockTextColour = colour; break;
    case ciBlockBack: BlockBackColour = colour; break;
    case ciFoundText: FoundTextColour = colour; break;
    case ciFoundBack: FoundBackColour = colour; break;
    case ciMarginLine: MarginLineColour = colour; break;
    default: return;
    }
    ColoursChanged();
}

} // namespace editor
