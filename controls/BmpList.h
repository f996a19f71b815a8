#pragma once
// An owner-drawn list whose lines each show a small picture and a caption. The list keeps
// its own copy of every picture added, until the lines are cleared.

#include "controls/ListBox.h"

#include <QImage>
#include <QVector>

namespace qor {

class TBitmapListBox : public TListBox {
    Q_OBJECT
public:
    explicit TBitmapListBox(QWidget* parent = nullptr);
    ~TBitmapListBox() override;

    // Adds a line; with a picture its copy is kept (also of a picture added before).
    // Returns the line's index; the line's value is the picture's index or -1.
    int AddBitmapItem(const QString& caption, const QImage* bitmap);
    void ClearItems() override;

    const QVector<QImage>& Bitmaps() const { return m_bitmaps; }
    // Shrinks a picture that is taller than its line; takes effect at the next painting.
    bool ScaleBitmap() const { return m_scaleBitmap; }
    void SetScaleBitmap(bool scale) { m_scaleBitmap = scale; }

    void DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state) override;

private:
    QVector<QImage> m_bitmaps;
    bool m_scaleBitmap = false;
};

} // namespace qor
