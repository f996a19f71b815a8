#pragma once
// Pictures drawn with a transparency mask: the colour of a picture's lower-left pixel is
// transparent; the mask is white there and black elsewhere, and the picture black there.

#include <QImage>

#include <optional>

namespace pm {
class TCanvas;
}

namespace qor {

// A picture or none, as the class library's bitmap fields hold them.
using TBitmapField = std::optional<QImage>;

// Rebuilds `mask` from `picture` (changed in place: its transparent pixels become black).
void CreateTransparencyMask(QImage& picture, TBitmapField& mask);

// With no source, picture and mask become none; otherwise the picture receives a copy of
// the source and the mask is rebuilt.
void AssignMaskedBitmap(TBitmapField& picture, TBitmapField& mask, const QImage* source);

// Draws the picture with its lower-left corner at (x, y): through the mask when there is
// one, else as it is. Nothing without a picture. Raises pm::Exception when the mask's size
// differs from the picture's.
void DrawMaskedBitmap(const TBitmapField& bitmap, const TBitmapField& mask, pm::TCanvas& canvas,
                      int x, int y);

} // namespace qor
