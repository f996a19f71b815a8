/*
 * Owner-drawn list lines that pair an optional picture with a caption. AddBitmapItem keeps a copy
 * of the picture and stores its index as the line's value; DrawItem looks that index up, paints
 * the picture and then the caption to its right. ClearItems empties the lines and the copies
 * together, so a stored index never points past the pictures kept.
 */
#include "controls/BmpList.h"

#include "platform/pm/SysColors.h"

namespace qor {

TBitmapListBox::TBitmapListBox(QWidget* parent) : TListBox(parent)
{
    SetStyle(lbOwnerdrawFixed);
}

TBitmapListBox::~TBitmapListBox() = default;

int TBitmapListBox::AddBitmapItem(const QString& caption, const QImage* bitmap)
{
    int picture = -1;
    if (bitmap) {
        m_bitmaps.append(bitmap->copy());
        // The copy's index becomes the line's value; a line without a picture keeps -1, which
        // DrawItem skips.
        picture = int(m_bitmaps.size()) - 1;
    }
    return Add(caption, picture);
}

void TBitmapListBox::ClearItems()
{
    TListBox::ClearItems();
    m_bitmaps.clear();
}

void TBitmapListBox::DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state)
{
    const bool selected = state & odSelected;
    const pm::TColor textColor = selected ? pm::clHighlightText : pm::PenColorOf(this);
    canvas.FillRect(rect, selected ? pm::clHighlight : pm::ColorOf(this));

    int x = rect.Left + 2;
    const int y = rect.Bottom + 1;
    const int h = rect.Top - y;

    const int picture = ItemValue(index);
    if (picture >= 0 && picture < m_bitmaps.size()) {
        const QImage& bitmap = m_bitmaps.at(picture);
        int w = bitmap.width();
        int ph = bitmap.height();
        int py = (h - ph) / 2 + y;
        if (py <= rect.Bottom)
            py = rect.Bottom + 1;
        // With scaling on, a picture that would reach the line's top is cut to fit, and a square
        // one keeps its width equal to its new height.
        if (m_scaleBitmap && py + ph > rect.Top) {
            ph = rect.Top - py - 1;
            if (bitmap.width() == bitmap.height())
                w = ph;
        }
        if (!bitmap.isNull() && w > 0 && ph > 0)
            canvas.Draw(x, py, bitmap.scaled(w, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        // The caption starts past the picture's own width plus 5, whether or not it was drawn
        // smaller.
        x += bitmap.width() + 5;
    }

    int ty = (h - canvas.TextHeight()) / 2 + y;
    if (ty < rect.Bottom)
        ty = rect.Bottom;
    canvas.SetBrushMode(pm::bmTransparent);
    canvas.SetPenColor(textColor);
    canvas.TextOut(x, ty, ShownItemText(index));
}

} // namespace qor
