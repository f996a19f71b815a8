// The frame's pictures are the ones their drawing gives. The drawing is kept here: when a
// picture is drawn anew, this test fails and writes the pixels that FramePicturePixels.inc
// should then hold into its working folder.
#include "editor/frame/FramePictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

using editor::TFramePicture;

namespace {

const QColor Ink(0x30, 0x30, 0x30);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Folder(0xE8, 0xB8, 0x30);
const QColor Disk(0x30, 0x50, 0xA0);
const QColor Arrow(0x20, 0x70, 0x30);
const QColor Window(0x50, 0x78, 0xC8);

// Coordinates are in a 16 by 16 grid that Drawn scales to the picture's size; the .5 offsets put
// one-pixel outlines on pixel centres so antialiasing keeps them sharp.
void Page(QPainter& p)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawPath(page);
    // These two lines mark the folded corner, from (9.5, 1.5) down to (9.5, 4.5) and across to the
    // page's right edge at 12.5.
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void TextLines(QPainter& p)
{
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Runs for y = 6, 8, 10 and 12, giving four grey lines at 6.5 through 12.5 inside the page's
    // edges at 3.5 and 12.5.
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
}

// A stroke of two pixels with round ends through two curves.
void Stroke(QPainter& p, const QColor& colour, QPointF from, const QPointF (&curves)[6])
{
    // The two-pixel width and round cap also stay on the painter after the call, so a later
    // drawPoint with this pen gives a round dot.
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(from);
    path.cubicTo(curves[0], curves[1], curves[2]);
    path.cubicTo(curves[3], curves[4], curves[5]);
    p.drawPath(path);
}

// Redo is Undo mirrored: translate(16, 0) then scale(-1, 1) maps x to 16 - x, so the arrowhead's
// tip at 1.5 lands at 14.5. save and restore keep the mirror from reaching later drawing.
void CurvedArrow(QPainter& p, bool left)
{
    p.save();
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    Stroke(p, Arrow, {4, 7}, {{7, 3}, {13, 4}, {13, 9}, {13, 12}, {10, 13}, {8, 13}});
    // The arrowhead is filled only; an outline would thicken it beside the two-pixel stroke.
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(6.5, 3.5), QPointF(7, 9)}));
    p.restore();
}

void SmallWindow(QPainter& p, const QRectF& r)
{
    p.setPen(Ink);
    p.setBrush(Paper);
    p.drawRect(r);
    // fillRect ignores the pen, so the title bar is filled in without redrawing the outline; its
    // 2.5-unit height is independent of the window's height.
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width(), 2.5), Window);
}

void Draw(QPainter& p, TFramePicture picture)
{
    switch (picture) {
    case TFramePicture::Frame:
        Page(p);
        TextLines(p);
        p.setPen(QPen(QColor(0xC0, 0x30, 0x30), 1.5));
        p.drawLine(QPointF(7, 13), QPointF(14, 6)); // a pen across the page
        break;
    case TFramePicture::New:
        Page(p);
        break;
    case TFramePicture::Open: {
        p.setPen(Ink);
        // The folder's back is a darker shade of the same colour, so the front flap drawn over it
        // stands out.
        p.setBrush(Folder.darker(115));
        p.drawRect(QRectF(1.5, 3.5, 12, 10));
        p.setBrush(Folder);
        p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4.5, 6.5), QPointF(15.5, 6.5), QPointF(12.5, 13.5)}));
        break;
    }
    case TFramePicture::Save:
        p.setPen(Ink);
        p.setBrush(Disk);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.fillRect(QRectF(4, 10, 8, 4.5), QColor(0xD0, 0xD0, 0xD0));
        break;
    case TFramePicture::Undo:
    case TFramePicture::Redo:
        CurvedArrow(p, picture == TFramePicture::Undo);
        break;
    case TFramePicture::Tile:
        SmallWindow(p, QRectF(0.5, 1.5, 7, 6));
        SmallWindow(p, QRectF(8.5, 1.5, 7, 6));
        SmallWindow(p, QRectF(0.5, 8.5, 7, 6));
        SmallWindow(p, QRectF(8.5, 8.5, 7, 6));
        break;
    case TFramePicture::Cascade:
        SmallWindow(p, QRectF(0.5, 0.5, 9, 7));
        SmallWindow(p, QRectF(3.5, 4.5, 9, 7));
        SmallWindow(p, QRectF(6.5, 8.5, 9, 7));
        break;
    case TFramePicture::Help: {
        p.setPen(QPen(Disk, 1));
        p.setBrush(QColor(0xE0, 0xE8, 0xFF));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        Stroke(p, Disk, {5.5, 6}, {{5.5, 3}, {10.5, 3}, {10.5, 6}, {10.5, 8}, {8, 8}, {8, 10}});
        // Uses the pen Stroke just set, so the question mark's dot is two pixels wide and round
        // like its curve.
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    }
}

QImage Drawn(TFramePicture picture, int size)
{
    // The same format the test converts the icon's pixmap to, so QImage's comparison is pixel for
    // pixel. The transparent fill leaves untouched pixels at zero.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels the factor is 2, so one drawing serves both sizes.
    painter.scale(size / 16.0, size / 16.0);
    Draw(painter, picture);
    return image;
}

// SmallPixels is written in this order, one picture after another, and the generated file's header
// says that order is TFramePicture's.
constexpr TFramePicture AllPictures[] = {TFramePicture::Frame, TFramePicture::New,  TFramePicture::Open,
                                         TFramePicture::Save,  TFramePicture::Undo, TFramePicture::Redo,
                                         TFramePicture::Tile,  TFramePicture::Cascade, TFramePicture::Help};

void WritePixels(QFile& file, const char* name, const QList<QImage>& images)
{
    file.write(QByteArray("constexpr uint32_t ") + name + "[] = {\n");
    // n counts values across every image, so a row of eight may span two images. A 16 by 16
    // picture has 256 values, a multiple of eight, so every row ends with its newline.
    int n = 0;
    for (const QImage& image : images)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (n % 8 == 0)
                    file.write("   ");
                // Each premultiplied ARGB32 pixel is one 32-bit word, printed as eight hexadecimal
                // digits in the form 0xAARRGGBB.
                file.write(QStringLiteral(" 0x%1,").arg(reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x], 8, 16, QLatin1Char('0')).toLatin1());
                if (++n % 8 == 0)
                    file.write("\n");
            }
    file.write("};\n");
}

} // namespace

TEST(FramePictures, AreWhatTheirDrawingGives)
{
    struct Case {
        TFramePicture picture;
        int size;
    };
    QList<Case> cases;
    for (const TFramePicture picture : AllPictures)
        cases.append({picture, 16});
    cases.append({TFramePicture::Frame, 32}); // the frame's icon, for a window manager that wants it larger
    bool same = true;
    for (const Case& c : cases) {
        const QIcon icon = editor::FramePicture(c.picture);
        // EXPECT rather than ASSERT, so the pixel comparison for this case and the remaining cases
        // still runs.
        EXPECT_TRUE(icon.availableSizes().contains(QSize(c.size, c.size))) << int(c.picture) << " at " << c.size;
        const QImage shown = icon.pixmap(c.size, c.size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (shown != Drawn(c.picture, c.size)) {
            ADD_FAILURE() << "picture " << int(c.picture) << " at " << c.size << " is not what its drawing gives";
            same = false;
        }
    }
    // The pixel file is written only when at least one picture differs.
    if (same)
        return;
    // Written to the working folder rather than over FramePicturePixels.inc itself; the failure
    // message below names the path.
    QFile file(QDir::current().filePath(QStringLiteral("FramePicturePixels.inc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// Generated by the frame pictures test (FramePicturesTest.cpp) from its drawing of each picture.\n"
               "// Premultiplied ARGB: the 16 by 16 pictures one below the other in the order of TFramePicture,\n"
               "// then the frame's own picture at 32 by 32.\n\n");
    QList<QImage> small;
    for (const TFramePicture picture : AllPictures)
        small.append(Drawn(picture, 16));
    WritePixels(file, "SmallPixels", small);
    // The 32-pixel frame picture is written as a separate array, matching the second case size the
    // check above uses.
    WritePixels(file, "LargePixels", {Drawn(TFramePicture::Frame, 32)});
    ADD_FAILURE() << "the pixels as drawn now are in " << file.fileName().toStdString();
}
