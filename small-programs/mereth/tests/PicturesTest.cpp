// The dictionary's stored pictures: each of its size, on the ground that the buttons and
// labels leave transparent, and not blank.
#include "small-programs/mereth/Pictures.h"

#include <QPixmap>
#include <gtest/gtest.h>

using mereth::TPicture;

TEST(Pictures, EachIsItsSizeOnItsGround)
{
    const struct {
        TPicture picture;
        int side;
    } cases[] = {
        {TPicture::Translate, 24}, {TPicture::View, 24},      {TPicture::Menu, 24},
        {TPicture::ShortMode, 24}, {TPicture::Exit, 24},      {TPicture::Close, 12},
        {TPicture::SmallMenu, 12}, {TPicture::FullSize, 12}, {TPicture::Book, 32},
    };
    const QRgb ground = qRgb(0xFF, 0x00, 0xFF);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.picture));
        const QImage image = mereth::Picture(c.picture);
        ASSERT_EQ(image.size(), QSize(c.side, c.side));
        EXPECT_EQ(image.pixel(0, c.side - 1), ground);
        int drawn = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                drawn += image.pixel(x, y) != ground;
        EXPECT_GT(drawn, c.side);

        // For a label the ground is left out, the drawing kept.
        const QImage label = mereth::TransparentPicture(c.picture).toImage().convertToFormat(QImage::Format_ARGB32);
        int shown = 0;
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                shown += qAlpha(label.pixel(x, y)) != 0;
        EXPECT_EQ(shown, drawn);
    }
}
