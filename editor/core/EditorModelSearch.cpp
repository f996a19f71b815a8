// Search and replace in the text: the search itself, one find with its caret placement, and
// the replace command with its questions.
#include "editor/core/EditorModel.h"
#include "editor/core/TextSearch.h"

#include <algorithm>

namespace editor {

namespace {

// The not-found message, as the find and the replace show it.
QString NotFoundText(const QString& text)
{
    return QStringLiteral("Строка не найдена ") + text + QLatin1Char('.');
}

// A match found: one caret record for a run of searches (so that one undo brings the caret
// back to where the first one started), the match shown, and the caret at its start or end.
void ShowFound(TEditorModel& m, LineNode* node, int column, int length, bool atStart, bool alwaysWhole)
{
    m.SaveCaretOnce();
    m.FoundBegin = {node, column};
    m.FoundEnd = {node, column + length};
    const int caretColumn = atStart ? column : std::min(column + length, MaxLineLength);
    const bool scrolled = m.StepToPos({m.NumberOf(node), caretColumn});
    if (scrolled || m.BlockMarked() || alwaysWhole)
        m.RedrawRows(0, 0);
    else
        m.RedrawCaretRow();
    m.SetAction(uaCaret);
}

} // namespace

bool TEditorModel::LocateText(const QString& text, int backward, int origin, int inBlock, int options,
                              TTextPos& pos)
{
    Flush();
    if (text.isEmpty())
        return false;

    TNodePos begin;
    TNodePos end;
    if (inBlock) {
        begin = BlockBegin;
        end = BlockEnd;
    } else {
        begin = {FirstLine(), 1};
        end = {LastLine(), LineLength(LastLine()) + 1};
    }
    if (!begin.Line || !end.Line)
        return false;
    const bool matchCase = options & soMatchCase;
    const QString wanted = matchCase ? text : SearchUpper(text);

    if (origin == 1) {
        const int line = CaretPos.Line;
        const int column = CaretPos.Column;
        const int beginLine = NumberOf(begin.Line);
        const int endLine = NumberOf(end.Line);
        if (!backward) {
            if (line > endLine || (line == endLine && column >= end.Column))
                return false;
            if (line > beginLine)
                CaretAnchorPos(begin);
            else if (line == beginLine && column > begin.Column)
                begin.Column = column;
        } else {
            if (line < beginLine || (line == beginLine && column < begin.Column))
                return false;
            if (line < endLine)
                CaretAnchorPos(end);
            else if (line == endLine && column < end.Column)
                end.Column = column;
        }
    }

    const bool columnBlock = inBlock && BlockMode == bmColumn;
    LineNode* node = backward ? end.Line : begin.Line;
    LineNode* const last = backward ? begin.Line : end.Line;
    while (node) {
        const QString real = LineTextOf(node);
        QString copy = real;
        const int length = int(copy.size());
        auto maskFrom = [&](int column) {
            for (int k = std::max(column, 1); k <= length; ++k)
                copy[k - 1] = SearchMask;
        };
        auto maskBefore = [&](int column) {
            for (int k = 1; k < column && k <= length; ++k)
                copy[k - 1] = SearchMask;
        };
        if (columnBlock) {
            maskBefore(begin.Column);
            maskFrom(end.Column);
        } else {
            if (node == begin.Line)
                maskBefore(begin.Column);
            if (node == end.Line)
                maskFrom(end.Column);
        }
        if (!matchCase)
            copy = SearchUpper(copy);

        for (;;) {
            const int at = backward ? LastPos(wanted, copy) : int(copy.indexOf(wanted)) + 1;
            if (at <= 0)
                break;
            if (options & soWholeWords) {
                const int after = at + int(wanted.size());
                const bool startsWord = at == 1 || !IsWordChar(real[at - 2].unicode());
                const bool endsWord = after > length || !IsWordChar(real[after - 1].unicode());
                if (!startsWord || !endsWord) {
                    copy[at - 1] = SearchMask;
                    continue;
                }
            }
            pos = {NumberOf(node), at};
            return true;
        }
        if (node == last)
            break;
        node = backward ? PrevLine(node) : NextLine(node);
    }
    return false;
}

bool TEditorModel::DoFind(const QString& text, int backward, int origin, int inBlock, int options)
{
    TTextPos pos;
    const bool found = LocateText(text, backward, origin, inBlock, options, pos);
    if (found)
        ShowFound(*this, LineNodeOf(pos.Line), pos.Column, int(text.size()), backward || SearchMode == smIncremental, false);
    else if (SearchMode != smIncremental)
        ShowError(NotFoundText(text));
    SearchMode = smFind;
    return found;
}

bool TEditorModel::DoReplace(const QString& text, const QString& newText, int backward, int origin, int inBlock,
                             int options, bool confirm, bool all)
{
    if (GetReadOnly())
        return false;
    BeforeEdit();
    // A replace-all keeps the old texts of the lines it changes in one record, so that one
    // undo takes all of it back. Without questions it shows the result once, at the end: a
    // replace over the whole text is close to one pass over it.
    const bool quiet = all && !confirm;
    std::unique_ptr<TUndoRecord> saved;
    const LineNode* savedLine = nullptr;
    bool beeped = false;
    bool anyFound = false;
    for (;;) {
        TTextPos pos;
        if (!LocateText(text, backward, origin, inBlock, options, pos)) {
            if (!anyFound)
                ShowError(NotFoundText(text));
            break;
        }
        LineNode* node = LineNodeOf(pos.Line);
        if (quiet) {
            if (!anyFound)
                SaveCaretOnce();
            FoundBegin = {node, pos.Column};
            FoundEnd = {node, pos.Column + int(text.size())};
            StepToPos({pos.Line, backward ? pos.Column : std::min(pos.Column + int(text.size()), MaxLineLength)});
        } else {
            ShowFound(*this, node, pos.Column, int(text.size()), backward, confirm);
        }
        anyFound = true;

        int answer = anYes;
        if (confirm)
            answer = AskReplace();
        if (answer == anCancel)
            break;
        // Where the next search starts; it may lie past the last column while the caret
        // cannot.
        int nextColumn = backward ? pos.Column : pos.Column + int(text.size());
        if (answer == anYes) {
            if (!all) {
                SaveLines(CaretLine, CaretLine);
            } else if (node != savedLine) {
                if (!saved)
                    saved = NewRecord(ukLineTexts);
                saved->Texts.push_back({pos.Line, LineText::FromString(LineTextOf(node))});
                savedLine = node;
            }
            const QString line = LineTextOf(node);
            QString changed = line.left(pos.Column - 1) + newText + line.mid(pos.Column - 1 + text.size());
            if (changed.size() > MaxLineLength) {
                // Never half of a character: a pair cut at the limit goes whole.
                changed.truncate(changed.at(MaxLineLength - 1).isHighSurrogate() ? MaxLineLength - 1 : MaxLineLength);
                if (!beeped)
                    Beep(1000, 10);
                beeped = quiet;
            }
            SetLineText(node, changed);
            FoundEnd.Column = pos.Column + int(newText.size());
            if (!backward) {
                nextColumn = FoundEnd.Column;
                CaretPos.Column = std::min(nextColumn, MaxLineLength);
            }
            CaretScreenPos.Column = std::min(CaretPos.Column, std::max(VisibleColumns, 1));
            RedoList.Clear();
            if (!quiet) {
                if (UpdateLeftColumn())
                    RedrawRows(0, 0);
                else
                    RedrawCaretRow();
            }
            if (!all)
                SaveCaret(UndoList);
        }

        origin = 1;
        if (!all)
            break;
        if (nextColumn > MaxLineLength) {
            // Nothing of this line is left to search.
            if (CaretLine == LastLine())
                break;
            StepToPos({CaretPos.Line + 1, 1});
            if (!quiet)
                RedrawRows(0, 0);
        }
        if (!ProcessPendingMessages())
            break;
    }
    if (saved) {
        if (backward)
            std::reverse(saved->Texts.begin(), saved->Texts.end());
        AddRecord(UndoList, std::move(saved));
    }
    if (quiet && anyFound) {
        UpdateLeftColumn();
        RedrawRows(0, 0);
        UpdateScrollBars();
    }
    SearchMode = smReplace;
    return anyFound;
}

} // namespace editor
