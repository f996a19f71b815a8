#pragma once
// A headless editor model for tests: counts beeps and redraws, and builds texts quickly.

#include "editor/core/EditorModel.h"
#include "platform/testing/TestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace editor::testing {

// The recovery copy the frame would keep of a text now, through the copy's file: what the next
// start of a program killed now would restore.
inline os2::RecoveryCopy RecoveryCopyOf(const TEditorModel& editor)
{
    os2::RecoveryCopy copy;
    editor.DescribeForRecovery(&copy);
    editor.TextSnapshot()->Write([&](const char* data, qsizetype size) {
        copy.text.append(data, size);
        return true;
    });
    os2::RecoveryCopy read;
    bool incomplete = false;
    EXPECT_TRUE(os2::DecodeRecoveryCopy(os2::EncodeRecoveryCopy(copy), &read, &incomplete));
    EXPECT_FALSE(incomplete);
    return read;
}

class TestModel : public TEditorModel {
public:
    TestModel(const QStringList& lines = {}, int rows = 20, int columns = 80)
    {
        SetText(lines);
        VisibleRows = rows;
        VisibleColumns = columns;
    }

    void SetText(const QStringList& lines)
    {
        if (lines.isEmpty())
            return;
        SetLineText(FirstLine(), lines.front());
        LineNode* last = FirstLine();
        for (qsizetype i = 1; i < lines.size(); ++i)
            last = InsertLineAfter(last, lines[i]);
        Modified = false;
    }

    QStringList Text() const
    {
        QStringList lines;
        for (LineNode* n = FirstLine(); n; n = NextLine(n))
            lines << LineTextOf(n);
        return lines;
    }

    // Puts the caret on a line and window row (and a column and window column).
    void PlaceCaret(int line, int row, int column = 1, int screenColumn = 1)
    {
        Flush();
        CaretPos = {line, column};
        CaretScreenPos = {row, screenColumn};
        CaretLine = LineNodeOf(line);
        TopLine = LineNodeOf(line - row + 1);
    }

    // The caret and the view are consistent with each other.
    bool ViewConsistent() const
    {
        return NumberOf(CaretLine) == CaretPos.Line && NumberOf(TopLine) == FirstVisibleLine()
               && CaretScreenPos.Row >= 1 && CaretScreenPos.Column >= 1;
    }

    std::vector<int> Actions() const
    {
        std::vector<int> actions;
        for (int i = 0; i < UndoList.Count(); ++i)
            actions.push_back(UndoList.At(i)->Action);
        return actions;
    }

    void Beep(int, int) override { ++beeps; }
    void RedrawRows(int from, int to) override
    {
        ++redraws;
        if (from <= 0 && to <= 0)
            ++fullRedraws;
        TEditorModel::RedrawRows(from, to);
    }

    int beeps = 0;
    int redraws = 0;
    int fullRedraws = 0;
};

// Lines "line 1" to "line <count>", each filled with dots to `width` characters.
inline QStringList Numbered(int count, int width = 0)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line %1").arg(i).leftJustified(width, u'.');
    return lines;
}

} // namespace editor::testing
