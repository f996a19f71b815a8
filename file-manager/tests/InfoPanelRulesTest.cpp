#include "file-manager/InfoPanelRules.h"

#include <gtest/gtest.h>

using namespace brenvik;

// Fourteen kinds go through the converter, bitmaps are shown directly; the last extension
// counts, its letters A to Z in either case.
TEST(InfoPanelRules, WhichItemsArePreviewed)
{
    const struct {
        const char* name;
        TPreviewKind kind;
    } cases[] = {
        {"Photo.JpG", pkConverted}, {"a.pcx", pkConverted},  {"a.gif", pkConverted},   {"a.jpeg", pkConverted},
        {"a.jpe", pkConverted},     {"a.rle", pkConverted},  {"a.tif", pkConverted},   {"a.TIFF", pkConverted},
        {"a.tga", pkConverted},     {"a.dib", pkConverted},  {"a.iff", pkConverted},   {"a.xbm", pkConverted},
        {"a.img", pkConverted},     {"a.vga", pkConverted},  {"scan.bmp", pkBitmap},   {"SCAN.BMP", pkBitmap},
        {"notes.txt", pkNone},      {"Alpha", pkNone},       {"a.bmp.txt", pkNone},    {"a.png", pkConverted},
        {"A.PNG", pkConverted},     {"a.cvp", pkNone},       {"bmp", pkNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewKindOf(QLatin1String(c.name)), c.kind) << c.name;
}

// A wide picture spans 2 to 228 and is centred on 95 down, never above the top; an upright
// or square one spans 2 to 188 and is centred on 115 across; halves are rounded up.
TEST(InfoPanelRules, FitSizes)
{
    const struct {
        QSize picture;
        QRect fit;
    } cases[] = {
        {{400, 300}, {2, 10, 226, 170}}, {{230, 460}, {69, 2, 93, 186}}, {{230, 230}, {22, 2, 186, 186}},
        {{100, 95}, {2, 0, 226, 215}},   {{230, 1}, {2, 95, 226, 1}},    {{0, 0}, {2, 2, 0, 0}},
        {{0, 50}, {2, 2, 0, 0}},         {{50, 0}, {2, 2, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPreview(c.picture), c.fit) << c.picture.width() << "x" << c.picture.height();
}

TEST(InfoPanelRules, PanelLayouts)
{
    EXPECT_EQ(PanelLayout(false).DrivesTop, 85);
    EXPECT_EQ(PanelLayout(false).DirsTop, 102);
    EXPECT_EQ(PanelLayout(true).DrivesTop, 190);
    EXPECT_EQ(PanelLayout(true).DirsTop, 207);
}

// The name loses its last extension only: a "." in the folder or earlier in the name stays.
TEST(InfoPanelRules, ConversionTargets)
{
    const struct {
        const char* name;
        const char* extension;
        const char* target;
    } cases[] = {
        {"photo.jpg", "JPEG", "photo.JPEG"}, {"a.gif", "BMP", "a.BMP"},     {"scan", "GIF", "scan.GIF"},
        {"my.old.pic.tif", "PCX", "my.old.pic.PCX"}, {".profile", "TGA", ".profile.TGA"},
        {"trailing.", "XBM", "trailing.XBM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConversionTargetName(QLatin1String(c.name), QLatin1String(c.extension)), QLatin1String(c.target))
            << c.name;
}

// A picture is not converted into the kind it is already, by whichever extension it goes.
TEST(InfoPanelRules, ConversionIntoItsOwnKind)
{
    const struct {
        const char* name;
        const char* extension;
        bool own;
    } cases[] = {
        {"sky.bmp", "BMP", true},    {"sky.DIB", "BMP", true},   {"sky.rle", "BMP", false},
        {"photo.jpg", "JPEG", true}, {"photo.Jpe", "JPEG", true}, {"photo.jpeg", "JPEG", true},
        {"scan.tiff", "TIF", true},  {"scan.tif", "TIF", true},   {"a.gif", "GIF", true},
        {"a.tga", "TGA", true},      {"a.pcx", "PCX", true},      {"a.xbm", "XBM", true},
        {"a.gif", "BMP", false},     {"photo.jpg", "TIF", false}, {"scan", "BMP", false},
        {"a.bmp.gif", "BMP", false}, {"a.png", "BMP", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOfConversionKind(QLatin1String(c.name), QLatin1String(c.extension)), c.own)
            << c.name << " " << c.extension;
}
