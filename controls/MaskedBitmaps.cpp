/*
 * Builds, assigns and draws pictures paired with an optional transparency mask derived from the
 * picture's lower-left pixel colour.
 */
#include "controls/MaskedBitmaps.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/Picture.h"

namespace qor {

void CreateTransparencyMask(QImage& picture, TBitmapField& mask)
{
    mask.reset();
    mask = pm::MakeTransparencyMask(picture, pm::LowerLeftPixel(picture));
}

void AssignMaskedBitmap(TBitmapField& picture, TBitmapField& mask, const QImage* source)
{
    if (!source) {
        picture.reset();
        mask.reset();
        return;
    }
    // The mask is built from the copy, so the source image itself is left unchanged.
    picture = source->copy();
    CreateTransparencyMask(*picture, mask);
}

void DrawMaskedBitmap(const TBitmapField& bitmap, const TBitmapField& mask, pm::TCanvas& canvas,
                      int x, int y)
{
    if (!bitmap)
        return;
    // A size mismatch raises before anything is drawn.
    if (mask && mask->size() != bitmap->size())
        throw pm::Exception(QStringLiteral("DrawMaskedBitmap: mask dimensions do not match bitmap"));
    if (mask)
        canvas.DrawMasked(x, y, *bitmap, *mask);
    else
        canvas.Draw(x, y, *bitmap);
}

} // namespace qor
