// Painting the editor window: the frame, the margins, the rows in colour runs, the wrap
// line and the caret. Only rows inside the area to repaint are drawn.
#include "editor/EditorWindow.h"

#include "platform/pm/Canvas.h"

#include <QPaintEvent>

#include <algorithm>

namespace editor {

void TEditor2::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    pm::TCanvas canvas(painter, this);
    canvas.SetFont(font());

    // Margins and whatever the rows leave, then the border around everything.
    painter.fillRect(event->rect(), pm::ToQColor(ColourOf(ciBackground)));
    DrawFrame(canvas);

    if (m_charHeight > 0 && VisibleRows > 0) {
        const QRect area = event->rect();
        const int first = std::max((area.top() - TextTop()) / m_charHeight + 1, 1);
        const int last = std::min((area.bottom() - TextTop()) / m_charHeight + 1, VisibleRows);
        for (int row = first; row <= last; ++row)
            DrawRow(canvas, row);
    }
    DrawWrapLine(canvas);

    // Hidden while the left button selects.
    if (Caret.Exists && MouseState == 1 && m_caretBlinkOn) {
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(CaretRect(), Qt::white);
    }
}

void TEditor2::DrawFrame(pm::TCanvas& canvas)
{
    const pm::TRect outer = pm::ClientRect(this);
    if (Ctl3D) {
        canvas.ShadowedFrame(outer, 0x808080, 0xFFFFFF);
        canvas.ShadowedFrame(outer.Inflated(-1), 0x000000, 0xCCCCCC);
    } else {
        canvas.ShadowedFrame(outer, 0x000000, 0x000000);
    }
}

void TEditor2::DrawRow(pm::TCanvas& canvas, int row)
{
    if (m_charWidth <= 0 || VisibleColumns <= 0)
        return;
    ++m_rowsPainted;
    LineNode* node = LineNodeOf(NumberOf(TopLine) + row - 1);

    TCell cells[CellCount + 1];
    ColourLine(cells, node);
    const LineView text = TextOf(node);

    const int first = FirstVisibleColumn();
    const int last = first + VisibleColumns - 1;
    const int y = TextRect.Top - row * m_charHeight - MarginTop - BorderWidth;
    const int x0 = BorderWidth + MarginLeft;

    // Columns beyond the 256 cells of a row are blanks in the background colour.
    auto cellAt = [&cells](int k) { return k >= 1 && k <= CellCount ? cells[k] : TCell{ciText, ciBackground}; };
    auto charAt = [&text](int k) { return k >= 1 && k <= CellCount ? text.Column(k) : u' '; };
    QString run;
    run.reserve(VisibleColumns);
    int runStart = first;
    TCell runCell = cellAt(first);
    auto flush = [&](int end) {
        if (run.isEmpty())
            return;
        canvas.TextOutCells(x0 + (runStart - first) * m_charWidth, y, run, ColourOf(runCell.Fore),
                            ColourOf(runCell.Back), m_charWidth);
        run.clear();
        runStart = end;
    };
    for (int k = first; k <= last; ++k) {
        const TCell cell = cellAt(k);
        if (!(cell == runCell)) {
            flush(k);
            runCell = cell;
        }
        run += QChar(charAt(k));
    }
    flush(last + 1);
}

void TEditor2::DrawWrapLine(pm::TCanvas& canvas)
{
    WrapLineX = -1;
    const int first = FirstVisibleColumn();
    if (!WordWrap || m_charWidth <= 0 || VisibleColumns <= 0)
        return;
    // A column of its own: behind it. The window's width: in front of its last column, as
    // long as that column is in view.
    int k;
    if (WrapColumn != 0) {
        if (!(first < WrapColumn && WrapColumn < first + VisibleColumns))
            return;
        k = WrapColumn - first + 1;
    } else {
        if (first > VisibleColumns)
            return;
        k = VisibleColumns - first;
    }
    WrapLineX = BorderWidth + MarginLeft + k * m_charWidth;
    // Through the rows and both margins, inside the border.
    canvas.SetPenColor(ColourOf(ciMarginLine));
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(pm::psSolid);
    canvas.SetPenMode(pm::pmCopy);
    canvas.Line(WrapLineX, BorderWidth, WrapLineX, height() - 1 - BorderWidth);
}

} // namespace editor
