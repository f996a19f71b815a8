/*
 * Keeps picture and mask pairs in one vector, indexed from 0 in the order they were added; a
 * lookup outside 0..Count()-1 returns an empty image.
 */
#include "controls/ImageList.h"

namespace qor {

TImageList::TImageList(QObject* owner) : QObject(owner) {}

TImageList::~TImageList() = default;

int TImageList::Add(const QImage& picture, const QImage& mask)
{
    m_pictures.append({picture, mask});
    return Count() - 1;
}

QImage TImageList::GetBitmap(int index) const
{
    return index >= 0 && index < Count() ? m_pictures[index].picture : QImage();
}

QImage TImageList::GetMask(int index) const
{
    return index >= 0 && index < Count() ? m_pictures[index].mask : QImage();
}

} // namespace qor
