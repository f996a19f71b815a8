#pragma once
// The rules of the information panel's upper part that need no window: which items get a
// picture preview and how, where the preview picture sits, the two layouts of the panel,
// and the name a picture conversion writes.

#include <QRect>
#include <QSize>
#include <QString>

namespace brenvik {

enum TPreviewKind {
    pkNone,      // no picture: the logo or the folder's description
    pkConverted, // converted by the picture converter first (.GIF, .JPG, .TIF, .PNG, ... fifteen kinds)
    pkBitmap,    // a bitmap, shown directly (.BMP)
};
// By the name's last extension, without regard to the case of A to Z.
TPreviewKind PreviewKindOf(const QString& name);

// The panel's width when shown.
inline constexpr int InfoPanelWidth = 230;
// The width the converter makes preview pictures.
inline constexpr int PreviewPictureWidth = 230;
// How long the preview waits for the converter beyond the settings' WaitForPreview, in
// milliseconds.
inline constexpr int PreviewGraceMs = 1500;

// Where the preview picture of a picture of that size sits in the 230 by 190 area: a wide
// one 226 wide, centred on 95 down (never above the top); an upright or square one 186
// high, centred on 115 across. Sizes are rounded, halves up. A picture without a size
// takes none.
QRect FitPreview(const QSize& picture);

// The two layouts of the panel: the tops of the drive box and of the folder tree (and the
// case list in its place). Short below the logo; tall below a description or a picture.
struct TPanelLayout {
    int DrivesTop;
    int DirsTop;
};
TPanelLayout PanelLayout(bool tall);

// The name a conversion of the item `name` into `extension` ("JPEG") writes, in the same
// folder: the name without its last extension, then "." and `extension`. A name whose only
// "." leads it (".profile") keeps it.
QString ConversionTargetName(const QString& name, const QString& extension);
// Whether the item `name` is already a picture of the kind a conversion into `extension`
// ("BMP", "JPEG", "TIF") makes, by its last extension without regard to the case of A to Z
// (.BMP and .DIB are bitmaps, .JPG, .JPEG and .JPE JPEG, .TIF and .TIFF TIFF): such a
// conversion would make the same picture again, and is not offered.
bool IsOfConversionKind(const QString& name, const QString& extension);

} // namespace brenvik
