/*
 * The editor window's widget side: it sets up its scroll bars, caret timer and a fixed-pitch font,
 * converts between character cells and pixel points whose y counts up from the bottom edge, turns
 * row redraws into Qt update rectangles, and draws the caret as a blinking rectangle. Resizing, a
 * new font and a border change each recompute how many rows and columns fit. While UpdateLock is
 * above zero, redraws and scroll-bar updates are skipped. Colours, the modified mark and saving go
 * to the model base class and then raise the TextChanged and TextSaved callbacks.
 */
#include "editor/EditorWindow.h"

#include "platform/x11/Beep.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysValues.h"

#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace editor {

namespace {

// The screen font "Courier" whose cell comes closest to 9 by 16 pixels on the window's
// screen, found once for each resolution (logical dots per inch and device pixel ratio):
// every size the search tries loads a font engine of its own.
QFont DefaultCellFont(const QWidget* window)
{
    struct Found {
        int dpi;
        qreal pixelRatio;
        QFont font;
    };
    // The cache is shared by every editor window and gains one entry for each resolution not seen
    // before; nothing removes entries.
    static std::vector<Found> found;
    const int dpi = window->logicalDpiY();
    const qreal pixelRatio = window->devicePixelRatioF();
    for (const Found& f : found) {
        if (f.dpi == dpi && f.pixelRatio == pixelRatio)
            return f.font;
    }
    // Only a miss runs the font search; its result is stored and returned from then on.
    found.push_back({dpi, pixelRatio, pm::FixedFontForCell(QStringLiteral("Courier"), 9, 16, window)});
    return found.back().font;
}

} // namespace

TEditor2::TEditor2(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);

    // The margins leave the scroll bars' thickness plus 3 pixels free of text.
    MarginRight = pm::WinQuerySysValue(pm::SV_CXVSCROLL) + 3;
    MarginBottom = pm::WinQuerySysValue(pm::SV_CYHSCROLL) + 3;
    pm::SetPenColor(this, FontColour);
    pm::SetColor(this, BackgroundColour);

    // The window's own scroll bars, inside its border.
    HorzScrollBar = new QScrollBar(Qt::Horizontal, this);
    VertScrollBar = new QScrollBar(Qt::Vertical, this);
    HorzScrollBar->setFocusPolicy(Qt::NoFocus);
    VertScrollBar->setFocusPolicy(Qt::NoFocus);
    ConnectScrollBars();

    const int flash = QApplication::cursorFlashTime();
    // The caret toggles twice per flash cycle; a flash time of zero or less gives interval 0,
    // CreateCaret then never starts the timer, and the caret stays on.
    m_caretTimer.setInterval(flash > 0 ? flash / 2 : 0);
    connect(&m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretBlinkOn = !m_caretBlinkOn;
        update(CaretRect());
    });

    SetEditorFont(DefaultCellFont(this));
    PlaceScrollBars();
    UpdateTextMetrics();
    SetCaretStyle(CaretStyle);
}

TEditor2::~TEditor2() = default;

void TEditor2::SetCtl3D(bool value)
{
    Ctl3D = value;
    // A 3D border is 2 pixels wide, a flat one 1.
    BorderWidth = value ? 2 : 1;
    PlaceScrollBars();
    UpdateTextMetrics();
    update();
}

bool TEditor2::SetEditorFont(const QFont& font)
{
    // A proportional font is refused, leaving the current font and metrics as they were.
    if (!pm::HasFixedPitch(font))
        return false;
    setFont(font);
    const pm::TFixedMetrics metrics = pm::FixedMetrics(font, this);
    m_charWidth = metrics.CharWidth;
    m_charHeight = metrics.CharHeight;
    m_ascent = metrics.Ascent;
    DoubleByteFont = false;
    UpdateTextMetrics();
    SetCaretStyle(CaretStyle);
    update();
    return true;
}

void TEditor2::UpdateTextMetrics()
{
    TextRect = {0, 0, width(), height()};
    // Whole cells only, for example 200 pixels left after margins and borders with 9-pixel cells
    // give 22 columns.
    const int columns = m_charWidth > 0
        ? (TextRect.Right - TextRect.Left - MarginLeft - MarginRight - 2 * BorderWidth) / m_charWidth : 0;
    const int rows = m_charHeight > 0
        ? (TextRect.Top - TextRect.Bottom - MarginBottom - MarginTop - 2 * BorderWidth) / m_charHeight : 0;
    // A window smaller than its margins gets 0 rows and columns, not a negative count.
    SetVisibleSize(std::max(rows, 0), std::max(columns, 0));
}

TScreenPos TEditor2::PointToScreenPos(int x, int y) const
{
    // Before a font has been measured, every point maps to the first cell.
    if (m_charWidth <= 0 || m_charHeight <= 0)
        return {1, 1};
    // The column is rounded, so a click right of a character's middle lands after it: with
    // TextLeft 4 and 9-pixel cells, x = 18 gives 14/9 + 0.5 = 2.05, floor 2, column 3; the row is
    // truncated, so any point inside a row's cell picks that row.
    const double column = std::floor(double(x - TextLeft()) / m_charWidth + 0.5);
    return {(TextRect.Top - y - TextTop()) / m_charHeight + 1, int(column) + 1};
}

pm::TPoint TEditor2::ScreenPosToPoint(const TScreenPos& pos) const
{
    // Gives the cell's left edge and, since y counts upward, its lower edge: row 1 with 16-pixel
    // cells sits 16 pixels below the text top.
    return {(pos.Column - 1) * m_charWidth + TextLeft(), TextRect.Top - pos.Row * m_charHeight - TextTop()};
}

// ---- Redrawing -------------------------------------------------------------------------

QRect TEditor2::RowsRect(int fromRow, int toRow) const
{
    // The rectangle is in Qt's top-down coordinates and spans the full width, so the margins
    // repaint with the rows.
    return QRect(0, TextTop() + (fromRow - 1) * m_charHeight, width(), (toRow - fromRow + 1) * m_charHeight);
}

void TEditor2::PaintRow(int row)
{
    if (row >= 1 && row <= VisibleRows)
        update(RowsRect(row, row));
}

void TEditor2::RedrawRows(int fromRow, int toRow)
{
    if (UpdateLock > 0)
        return;
    // A fromRow below 1 with toRow 0 or past the last visible row means the whole window, so
    // RedrawRows(0, 0) repaints everything while RedrawRows(3, 0) repaints row 3 to the last row;
    // with WordWrap on the whole window is always repainted.
    const bool whole = fromRow < 1 && (toRow < 1 || toRow > VisibleRows);
    fromRow = std::max(fromRow, 1);
    if (toRow < 1 || toRow > VisibleRows)
        toRow = VisibleRows;
    UpdateScrollPositions();
    if (whole || WordWrap)
        update();
    else if (fromRow <= toRow)
        update(RowsRect(fromRow, toRow));
    UpdateCaret();
}

void TEditor2::RedrawCaretRow()
{
    // When the caret's line needs it, every row from the caret's down is redrawn instead of the
    // one row.
    if (LineNeedsFullRedraw(CaretLine)) {
        RedrawRows(CaretScreenPos.Row, 0);
        return;
    }
    if (UpdateLock > 0)
        return;
    PaintRow(CaretScreenPos.Row);
    UpdateCaret();
}

// ---- Caret -----------------------------------------------------------------------------

QRect TEditor2::CaretRect() const
{
    // Caret.Pos.y measures the caret's lower edge up from the bottom; subtracting from the height
    // turns it into Qt's top.
    return QRect(Caret.Pos.x, height() - Caret.Pos.y - Caret.Height, Caret.Width, Caret.Height);
}

void TEditor2::CreateCaret(int width, int height)
{
    // The old rectangle is repainted before the size changes, so no part of a larger old caret is
    // left on screen.
    update(CaretRect());
    Caret.Width = width;
    Caret.Height = height;
    Caret.Created = true;
    Caret.Exists = true;
    m_caretBlinkOn = true;
    if (m_caretTimer.interval() > 0)
        m_caretTimer.start();
    update(CaretRect());
}

void TEditor2::DestroyCaret()
{
    Caret.Exists = false;
    m_caretTimer.stop();
    update(CaretRect());
}

void TEditor2::SetCaretStyle(int style)
{
    CaretStyle = style;
    DestroyCaret();
    // Overwrite mode shows a full-cell block; in insert mode style 0 gives a bar 2 pixels high and
    // any other style a 1-pixel vertical bar.
    if (!InsertMode)
        CreateCaret(m_charWidth, m_charHeight);
    else if (style == 0)
        CreateCaret(m_charWidth, 2);
    else
        CreateCaret(1, m_charHeight);
    UpdateCaret();
}

void TEditor2::UpdateCaret()
{
    m_textEvents.CaretMoved();
    const pm::TPoint point = CaretPoint();
    // Both the old and new rectangles are repainted, and the blink is reset to on so the caret is
    // visible at once where it moved.
    if (!(point == Caret.Pos)) {
        update(CaretRect());
        Caret.Pos = point;
        m_caretBlinkOn = true;
        update(CaretRect());
    }
    StateChanged();
}

void TEditor2::GotFocus()
{
    // Focus lifts MouseState from 0 to 1; MouseMove drags only in state 2, which losing focus
    // drops back to 0.
    if (MouseState == 0)
        MouseState = 1;
    if (Caret.Created)
        CreateCaret(Caret.Width, Caret.Height);
    PendingPrefix = 0;
}

void TEditor2::LostFocus()
{
    MouseState = 0;
    if (Caret.Created)
        DestroyCaret();
}

void TEditor2::focusInEvent(QFocusEvent* event)
{
    GotFocus();
    QWidget::focusInEvent(event);
}

void TEditor2::focusOutEvent(QFocusEvent* event)
{
    LostFocus();
    QWidget::focusOutEvent(event);
}

// ---- Scroll bars -------------------------------------------------------------------------

void TEditor2::PlaceScrollBars()
{
    // Inside the border as drawn, also before the border width is set.
    const int border = std::max(BorderWidth, Ctl3D ? 2 : 1);
    const int vw = pm::WinQuerySysValue(pm::SV_CXVSCROLL);
    const int hh = pm::WinQuerySysValue(pm::SV_CYHSCROLL);
    // The bars lie along the bottom and right inside the border, each shortened by the other's
    // thickness so they do not overlap in the corner; sizes clamp at zero.
    HorzScrollBar->setGeometry(border, height() - border - hh, std::max(width() - 2 * border - vw, 0), hh);
    VertScrollBar->setGeometry(width() - border - vw, border, vw, std::max(height() - 2 * border - hh, 0));
}

void TEditor2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceScrollBars();
    UpdateTextMetrics();
}

void TEditor2::UpdateScrollBars()
{
    if (UpdateLock > 0)
        return;
    {
        // Signals are blocked while ranges and steps change, so a value clamped to a new range
        // emits nothing back into the scroll handlers.
        const QSignalBlocker h(HorzScrollBar);
        const QSignalBlocker v(VertScrollBar);
        HorzScrollBar->setRange(1, MaxLineLength);
        HorzScrollBar->setPageStep(std::max(VisibleColumns, 1));
        // At least one line and one page, so the vertical range is never empty.
        VertScrollBar->setRange(1, std::max(LineCount(), 1));
        VertScrollBar->setPageStep(std::max(VisibleRows, 1));
    }
    UpdateScrollPositions();
}

void TEditor2::UpdateScrollPositions()
{
    if (UpdateLock > 0)
        return;
    const QSignalBlocker h(HorzScrollBar);
    const QSignalBlocker v(VertScrollBar);
    HorzScrollBar->setValue(FirstVisibleColumn());
    VertScrollBar->setValue(FirstVisibleLine());
}

// ---- Colours and sound ----------------------------------------------------------------------

void TEditor2::SetColour(int index, int32_t colour)
{
    // The colour is converted to RGB first, and the model stores the converted value, not the one
    // passed in.
    const auto rgb = int32_t(pm::ColorToRGB(colour));
    if (index == ciText)
        pm::SetPenColor(this, rgb);
    else if (index == ciBackground)
        pm::SetColor(this, rgb);
    TEditorModel::SetColour(index, rgb);
}

void TEditor2::Beep(int frequency, int milliseconds)
{
    os2::DosBeep(os2::ULONG(frequency), os2::ULONG(milliseconds));
}

void TEditor2::SetModified(bool value)
{
    // An undo back to the text as saved and a file read in clear the mark: they change the
    // text as well.
    m_textEvents.TextChanged();
    TEditorModel::SetModified(value);
    if (TextChanged)
        TextChanged();
}

bool TEditor2::SaveToFile(const QString& name)
{
    const bool saved = TEditorModel::SaveToFile(name);
    // TextSaved is raised only when the model reports the save succeeded.
    if (saved && TextSaved)
        TextSaved();
    return saved;
}

} // namespace editor
