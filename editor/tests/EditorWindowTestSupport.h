#pragma once
// An editor window shown and focused for tests that drive it with real key and mouse events.

#include "editor/EditorWindow.h"
#include "editor/tests/EditorTestSupport.h"
#include "platform/testing/TestEnvironment.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace editor::testing {

class ShownEditor : public TEditor2 {
public:
    using TEditor2::TEditor2;
    void Beep(int, int) override { ++beeps; }
    int beeps = 0;
};

struct EditorWindow {
    explicit EditorWindow(const QStringList& lines = {""}, int map = 2)
    {
        editor = new ShownEditor(&frame);
        frame.resize(520, 420);
        editor->setGeometry(0, 0, 520, 420);
        editor->SetLineText(editor->FirstLine(), lines.front());
        LineNode* last = editor->FirstLine();
        for (qsizetype i = 1; i < lines.size(); ++i)
            last = editor->InsertLineAfter(last, lines[i]);
        editor->Modified = false;
        editor->SetKeystrokeMap(map);
        frame.show();
        frame.activateWindow();
        editor->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    QStringList Text() const
    {
        editor->Flush();
        QStringList lines;
        for (LineNode* n = editor->FirstLine(); n; n = editor->NextLine(n))
            lines << editor->LineTextOf(n);
        return lines;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(editor, key, mods); }
    // Each character as a key that types it.
    void Type(const QString& text)
    {
        for (QChar c : text) {
            const auto key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, editor, key, QString(c), Qt::NoModifier);
        }
    }
    // The view from line Top and column 1, the caret on line Line in the same column.
    void View(int top, int line, int column = 1)
    {
        editor->Flush();
        editor->CaretPos = {line, column};
        editor->CaretScreenPos = {line - top + 1, column};
        editor->CaretLine = editor->LineNodeOf(line);
        editor->TopLine = editor->LineNodeOf(top);
        editor->UndoList.Clear();
        editor->UpdateScrollBars();
        editor->update();
    }
    // A point inside a window cell, in Qt coordinates (left part of the cell, mid height).
    QPoint Cell(int row, int column) const
    {
        const pm::TPoint p = editor->ScreenPosToPoint({row, column});
        return {p.x + editor->CharWidth() / 4, editor->height() - 1 - p.y - editor->CharHeight() / 2};
    }
    TTextPos BlockBeginPos() const { return {editor->NumberOf(editor->BlockBegin.Line), editor->BlockBegin.Column}; }
    TTextPos BlockEndPos() const { return {editor->NumberOf(editor->BlockEnd.Line), editor->BlockEnd.Column}; }

    QWidget frame;
    ShownEditor* editor;
};

} // namespace editor::testing
