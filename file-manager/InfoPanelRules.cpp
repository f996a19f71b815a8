/*
 * Decides which item names get a picture preview, judged by the last extension with ASCII letters
 * upper-cased. Also places the preview picture, gives the panel's two layouts, and supplies the
 * name and kind checks for a picture conversion.
 */
#include "file-manager/InfoPanelRules.h"

#include <QStringList>

#include <algorithm>

namespace brenvik {

namespace {

// a / b rounded to the nearest whole number, halves up (a, b > 0).
int RoundedQuotient(qint64 a, qint64 b)
{
    // Doubling both sides adds a half before the division: 5 / 2 gives (10 + 2) / 4 = 3.
    return int((2 * a + b) / (2 * b));
}

// The name's last extension with its ".", A to Z in upper case; "" without a ".".
QString UpperExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    QString ext = name.mid(dot);
    // Only a to z are raised, so other letters keep their case: "photo.Jpg" gives ".JPG".
    for (QChar& c : ext) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return ext;
}

} // namespace

TPreviewKind PreviewKindOf(const QString& name)
{
    static const QStringList converted{QStringLiteral(".PCX"), QStringLiteral(".GIF"), QStringLiteral(".JPEG"),
                                       QStringLiteral(".JPG"), QStringLiteral(".JPE"), QStringLiteral(".RLE"),
                                       QStringLiteral(".TIF"), QStringLiteral(".TIFF"), QStringLiteral(".TGA"),
                                       QStringLiteral(".DIB"), QStringLiteral(".IFF"), QStringLiteral(".XBM"),
                                       QStringLiteral(".IMG"), QStringLiteral(".VGA"), QStringLiteral(".PNG")};
    const QString ext = UpperExtension(name);
    if (ext.isEmpty())
        return pkNone;
    if (ext == u".BMP")
        return pkBitmap;
    return converted.contains(ext) ? pkConverted : pkNone;
}

QRect FitPreview(const QSize& picture)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0)
        return QRect(2, 2, 0, 0);
    if (w > h) {
        // An 800 by 600 picture gets height (271200 + 800) / 1600 = 170 and top 95 - 85 = 10,
        // which is QRect(2, 10, 226, 170).
        const int height = RoundedQuotient(226 * h, w);
        return QRect(2, std::max(0, 95 - height / 2), 226, height);
    }
    // A square picture takes this branch; 600 by 800 gets width 140 and left 115 - 70 = 45.
    const int width = RoundedQuotient(186 * w, h);
    return QRect(115 - width / 2, 2, width, 186);
}

TPanelLayout PanelLayout(bool tall)
{
    return tall ? TPanelLayout{190, 207} : TPanelLayout{85, 102};
}

QString ConversionTargetName(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.b.png" with "JPEG" gives "a.b.JPEG".
    return (dot > 0 ? name.left(dot) : name) + u'.' + extension;
}

bool IsOfConversionKind(const QString& name, const QString& extension)
{
    // The extensions each kind goes by; a kind not listed goes by its own alone.
    static const QStringList kinds[] = {
        {QStringLiteral(".BMP"), QStringLiteral(".DIB")},
        {QStringLiteral(".JPEG"), QStringLiteral(".JPG"), QStringLiteral(".JPE")},
        {QStringLiteral(".TIF"), QStringLiteral(".TIFF")},
    };
    const QString ext = UpperExtension(name);
    // The extension gets a leading dot so that both sides compare as upper-case extensions:
    // "x.jpg" with "jpeg" gives ".JPG" and ".JPEG", both of the JPEG kind.
    const QString target = UpperExtension(u'.' + extension);
    if (ext.isEmpty())
        return false;
    if (ext == target)
        return true;
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const QStringList& kind) { return kind.contains(ext) && kind.contains(target); });
}

} // namespace brenvik
