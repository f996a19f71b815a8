// Commands on the marked block: indenting and unindenting, copying and moving it to the
// caret, deleting it, its letter case, and its exchange with the clipboard.
#include "editor/core/EditorModel.h"

#include <QChar>

#include <algorithm>

namespace editor {

namespace {

// A line's text from a column to its end; empty when the column lies behind it.
QString RestFrom(const TEditorModel& m, const LineNode* node, int column)
{
    return column <= m.LineLength(node) ? m.TextPart(node, column, -1) : QString();
}

} // namespace

// ---- Indenting -----------------------------------------------------------------------------

void TEditorModel::IndentBlock()
{
    if (GetReadOnly() || !BlockValid())
        return;
    BeforeEdit();
    Flush();
    // The ends are put in order so that walking from first to last with NextLine reaches last.
    OrderBlockEnds();
    LineNode* const first = BlockBegin.Line;
    LineNode* const last = BlockEnd.Line;
    SaveLines(first, last);
    SetAction(uaIndentBlock);
    if (BlockMode == bmStream) {
        // Full lines are left out rather than cut.
        for (LineNode* node = first; node && node != last; node = NextLine(node))
            if (LineLength(node) < MaxLineLength)
                SetLineText(node, u' ' + LineTextOf(node));
        // The last line is indented only when the block covers some of its text. Its end column
        // moves right by one, from 5 to 6, to stay behind the same character.
        if (LineLength(last) < MaxLineLength && BlockEnd.Column > 1) {
            SetLineText(last, u' ' + LineTextOf(last));
            BlockEnd.Column = std::min(BlockEnd.Column + 1, MaxLineLength);
        }
    } else {
        // A column block gets a blank at its left column on each line. With the column at 3,
        // "abcd" becomes "ab cd".
        const int at = BlockBegin.Column;
        for (LineNode* node = first; node; node = NextLine(node)) {
            // A line that ends before the column would only gain trailing blanks.
            const int length = LineLength(node);
            if (length >= at && length < MaxLineLength) {
                QString text = LineTextOf(node);
                text.insert(at - 1, u' ');
                SetLineText(node, text);
            }
            if (node == last)
                break;
        }
    }
    RedoList.Clear();
    // The whole view is redrawn when StepToPos returns true; otherwise the redraw starts at the
    // caret row.
    if (StepToPos({NumberOf(first), BlockBegin.Column}))
        RedrawRows(0, 0);
    else
        RedrawRows(CaretScreenPos.Row, 0);
}

void TEditorModel::UnindentBlock()
{
    if (GetReadOnly() || !BlockValid())
        return;
    BeforeEdit();
    Flush();
    OrderBlockEnds();
    LineNode* const first = BlockBegin.Line;
    LineNode* const last = BlockEnd.Line;
    SaveLines(first, last);
    auto startsWithBlank = [this](const LineNode* node) { return TextOf(node).Column(1) == u' ' && LineLength(node) > 0; };
    auto dropFirst = [this](LineNode* node) { SetLineText(node, LineTextOf(node).mid(1)); };
    if (BlockMode == bmStream) {
        // The begin column steps left so that it stays on the same character after the line's
        // leading blank goes.
        if (startsWithBlank(first) && BlockBegin.Column > 1)
            --BlockBegin.Column;
        for (LineNode* node = first; node && node != last; node = NextLine(node))
            if (startsWithBlank(node))
                dropFirst(node);
        if (BlockEnd.Column > 1 && startsWithBlank(last)) {
            dropFirst(last);
            --BlockEnd.Column;
        }
    } else {
        // A column block loses the character at its left column on each line long enough to have
        // one, whatever that character is: "ab cd" at column 3 becomes "abcd".
        const int at = BlockBegin.Column;
        for (LineNode* node = first; node; node = NextLine(node)) {
            if (LineLength(node) >= at) {
                QString text = LineTextOf(node);
                text.remove(at - 1, 1);
                SetLineText(node, text);
            }
            if (node == last)
                break;
        }
    }
    RedoList.Clear();
    if (StepToPos({NumberOf(first), BlockBegin.Column}))
        RedrawRows(0, 0);
    else
        RedrawRows(CaretScreenPos.Row, 0);
    // Unindents in a row are undone together.
    SetAction(uaUnindentBlock);
}

// ---- Copying, moving and deleting ---------------------------------------------------------------

void TEditorModel::CopyBlock()
{
    if (GetReadOnly())
        return;
    // On a hidden block, the first call only shows it, and a second call copies.
    if (!BlockVisible) {
        ShowBlock();
        return;
    }
    if (!BlockValid())
        return;
    BeforeEdit();
    QString buffer;
    int size = 0;
    // The block text goes in at the caret; the size that BlockBuffer reports is not used here.
    if (BlockBuffer(buffer, size))
        InsertTextAtCaret(buffer);
}

void TEditorModel::MoveBlock()
{
    if (GetReadOnly())
        return;
    if (!BlockVisible) {
        ShowBlock();
        return;
    }
    if (!BlockValid() || BlockMode != bmStream)
        return;
    KeepCaretOffPairMiddle();
    Flush();
    OrderBlockEnds();
    KeepBlockOffPairMiddle();
    LineNode* const b = BlockBegin.Line;
    LineNode* const e = BlockEnd.Line;
    LineNode* const c = CaretLine;
    const int bl = NumberOf(b), el = NumberOf(e), cl = CaretPos.Line;
    const int bc = BlockBegin.Column, ec = BlockEnd.Column, cc = CaretPos.Column;
    // A caret at the block's begin column on the first line, or at its end column on the last
    // line, counts as inside the block and stops the move.
    const bool beforeOnFirst = cl == bl && cc < bc;
    const bool behindOnLast = cl == el && cc > ec;
    if (cl >= bl && cl <= el && !beforeOnFirst && !behindOnLast)
        return; // the caret is inside the block

    // The new texts of the lines that change, and the block's new ends.
    std::vector<std::pair<LineNode*, QString>> texts;
    TNodePos newBegin{b, bc};
    TNodePos newEnd{e, ec};
    bool moveLines = false;
    const QString head = TextPart(b, 1, bc - 1);
    const int width = ec - bc;
    if (b == e) {
        const QString block = TextPart(b, bc, width);
        if (beforeOnFirst) {
            // The block moves left within its own line. In "abcdef" with block "de" (columns 4 to
            // 6) and the caret at 2, the line becomes "adebcf" and the block spans columns 2 to 4.
            texts.push_back({b, TextPart(b, 1, cc - 1) + block + TextPart(b, cc, bc - cc) + RestFrom(*this, b, ec)});
            newBegin.Column = cc;
        } else if (behindOnLast) {
            // In "abcdefgh" with block "bc" (columns 2 to 4) and the caret at 7, the line becomes
            // "adefbcgh". The block begins at 2 + (7 - 4) = 5.
            texts.push_back({b, head + TextPart(b, ec, cc - ec) + block + RestFrom(*this, b, cc)});
            newBegin.Column = bc + (cc - ec);
        } else {
            // The caret line gains the block, and the block's own line keeps only the text around
            // it.
            texts.push_back({c, TextPart(c, 1, cc - 1) + block + RestFrom(*this, c, cc)});
            texts.push_back({b, head + RestFrom(*this, b, ec)});
            newBegin = {c, cc};
            newEnd.Line = c;
        }
        newEnd.Column = newBegin.Column + width;
    } else {
        const QString firstPart = RestFrom(*this, b, bc);
        const QString lastPart = TextPart(e, 1, ec - 1);
        if (beforeOnFirst) {
            texts.push_back({b, TextPart(b, 1, cc - 1) + firstPart});
            // The text between the caret and the block moves from the first line to behind the
            // block on its last line, so the end keeps its column.
            texts.push_back({e, lastPart + TextPart(b, cc, bc - cc) + RestFrom(*this, e, ec)});
            newBegin.Column = cc;
        } else if (behindOnLast) {
            // The text between the block's end and the caret moves onto the first line, in front
            // of the block.
            texts.push_back({b, head + TextPart(e, ec, cc - ec) + firstPart});
            texts.push_back({e, lastPart + RestFrom(*this, e, cc)});
            newBegin.Column = bc + (cc - ec);
        } else {
            // The block's lines after its first move behind the caret line, the very nodes.
            texts.push_back({c, TextPart(c, 1, cc - 1) + firstPart});
            texts.push_back({e, lastPart + RestFrom(*this, c, cc)});
            texts.push_back({b, head + RestFrom(*this, e, ec)});
            newBegin = {c, cc};
            moveLines = true;
        }
    }
    // A line that would pass 255 characters keeps the move from happening.
    for (auto& [node, text] : texts) {
        // Trailing blanks are cut before the length is checked, and the cut text is what is
        // stored.
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
        if (text.size() > MaxLineLength) {
            // The check runs before BeforeEdit and SaveLines, so a refused move changes nothing.
            Beep(1000, 10);
            return;
        }
    }

    BeforeEdit();
    // The saved range spans both the caret line and the block, whichever comes first in the text.
    LineNode* const from = std::min(cl, bl) == cl ? c : b;
    LineNode* const to = std::max(cl, el) == cl ? c : e;
    SaveLines(from, to);
    SetAction(uaNone);
    if (moveLines) {
        // The nodes are relinked before their texts are set; the texts are keyed by node, so they
        // land on the right lines either way.
        LineChain moved = m_lines.Remove(NextLine(b), e);
        m_lines.InsertAfter(c, std::move(moved));
    }
    for (const auto& [node, text] : texts)
        SetLineText(node, text);
    UnmarkBlockLines();
    BlockBegin = newBegin;
    BlockEnd = newEnd;
    ClampBlockColumns();
    MarkBlockLines();
    BlockVisible = true;
    RedoList.Clear();
    // The caret line may have changed its number; the view follows it.
    CaretPos.Line = NumberOf(CaretLine);
    CaretScreenPos.Row = std::clamp(CaretScreenPos.Row, 1, CaretPos.Line);
    TopLine = LineNodeOf(CaretPos.Line - CaretScreenPos.Row + 1);
    StepToPos({NumberOf(BlockBegin.Line), BlockBegin.Column});
    RedrawRows(0, 0);
}

void TEditorModel::DeleteBlock()
{
    if (GetReadOnly() || !BlockVisible)
        return;
    BeforeEdit();
    // The redo list is cleared and the view redrawn only when DeleteBlockText reports that it
    // removed something.
    if (DeleteBlockText()) {
        RedoList.Clear();
        RedrawRows(0, 0);
    }
}

// ---- Letter case ------------------------------------------------------------------------------------

void TEditorModel::ChangeBlockCase(bool upper)
{
    if (GetReadOnly() || !BlockValid())
        return;
    BeforeEdit();
    Flush();
    OrderBlockEnds();
    // Column order matters here because the same columns bound every line of a column block.
    OrderBlockColumns();
    LineNode* const first = BlockBegin.Line;
    LineNode* const last = BlockEnd.Line;
    SaveLines(first, last);
    SetAction(uaNone);
    for (LineNode* node = first; node; node = NextLine(node)) {
        QString text = LineTextOf(node);
        int from = 1;
        // The upper bound is capped at the line's end. A line "abc" in a column block spanning
        // columns 2 to 6 changes only columns 2 and 3.
        int to = int(text.size()) + 1; // exclusive
        if (BlockMode == bmColumn || node == first)
            from = BlockBegin.Column;
        if (BlockMode == bmColumn || node == last)
            to = std::min(to, BlockEnd.Column);
        bool changed = false;
        for (int k = from; k < to; ++k) {
            const QChar ch = text.at(k - 1);
            const QChar mapped = upper ? ch.toUpper() : ch.toLower();
            changed |= mapped != ch;
            text[k - 1] = mapped;
        }
        // A line is rewritten only when some character changed case, yet the text is marked as
        // modified either way.
        if (changed)
            SetLineText(node, text);
        if (node == last)
            break;
    }
    SetModified(true);
    RedoList.Clear();
    RedrawRows(0, 0);
}

void TEditorModel::UpperCaseBlock()
{
    ChangeBlockCase(true);
}

void TEditorModel::LowerCaseBlock()
{
    ChangeBlockCase(false);
}

// ---- Clipboard ---------------------------------------------------------------------------------------

void TEditorModel::CutToClipboard()
{
    if (GetReadOnly() || !BlockValid())
        return;
    BeforeEdit();
    QString buffer;
    int size = 0;
    // A block the clipboard did not take stays where it is.
    if (!BlockBuffer(buffer, size) || !CopyTextToClipboard(buffer))
        return;
    // The redo list is cleared only once the clipboard has taken the text.
    RedoList.Clear();
    if (DeleteBlockText())
        RedrawRows(0, 0);
}

void TEditorModel::CopyToClipboard()
{
    // Copying does not change the text, so it is allowed on a read-only text.
    if (!BlockValid())
        return;
    QString buffer;
    int size = 0;
    if (BlockBuffer(buffer, size))
        CopyTextToClipboard(buffer);
}

bool TEditorModel::PasteFromClipboard()
{
    if (GetReadOnly())
        return false;
    BeforeEdit();
    QString buffer;
    int size = 0;
    const bool ok = PasteTextFromClipboard(buffer, size);
    if (ok && !buffer.isEmpty()) {
        // With this option, a paste replaces the block instead of going in beside it.
        if (EditOptions & eoOverwriteBlock)
            DeleteBlockText();
        InsertTextAtCaret(buffer);
    }
    // The clipboard's result is returned even when it gave empty text and nothing was inserted.
    return ok;
}

} // namespace editor
