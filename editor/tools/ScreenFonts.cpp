#include "editor/tools/ScreenFonts.h"

#include "platform/pm/PmFonts.h"

namespace editor {

namespace {

// Outline faces scale to any size; these bounds are what the screen reports for them.
constexpr int OutlineMinimum = 1;
constexpr int OutlineMaximum = 72;
constexpr int OutlineNominal = 12;

// What stands for the screen's default font.
const QString DefaultFace = QStringLiteral("WarpSans");
constexpr int DefaultPointSize = 9;

} // namespace

QFont TScreenFont::Font() const
{
    return pm::PmFont(SystemDefault ? DefaultFace : FaceName, PointSize, Attributes);
}

const QList<TScreenFont>& InstalledFonts()
{
    static const QList<TScreenFont> fonts = [] {
        QList<TScreenFont> list;
        for (const QString& face : pm::ScreenFontFaces()) {
            if (pm::IsOutlineFace(face)) {
                TScreenFont f;
                f.FaceName = face;
                f.PointSize = f.NominalPointSize = OutlineNominal;
                f.MinimumPointSize = OutlineMinimum;
                f.MaximumPointSize = OutlineMaximum;
                f.Outline = true;
                list << f;
                continue;
            }
            for (const int size : pm::FontPointSizes(face)) {
                TScreenFont f;
                f.FaceName = face;
                f.PointSize = f.NominalPointSize = f.MinimumPointSize = f.MaximumPointSize = size;
                list << f;
            }
        }
        return list;
    }();
    return fonts;
}

TScreenFont DefaultScreenFont()
{
    TScreenFont f;
    f.FaceName = SystemDefaultFontName;
    f.PointSize = f.NominalPointSize = f.MinimumPointSize = f.MaximumPointSize = DefaultPointSize;
    f.SystemDefault = true;
    return f;
}

std::optional<TScreenFont> GetFontFromPointSize(const QString& faceWithSuffixes, int pointSize)
{
    // The suffixes are read by the platform's font-name parser, which wants a size in front.
    const pm::TPmFontName name = pm::ParsePmFontName(QStringLiteral("0.") + faceWithSuffixes);
    if (name.FaceName.compare(SystemDefaultFontName, Qt::CaseInsensitive) == 0) {
        TScreenFont f = DefaultScreenFont();
        f.Attributes = name.Attributes;
        return f;
    }
    if (pointSize <= 0)
        return std::nullopt;
    for (const TScreenFont& installed : InstalledFonts()) {
        if (installed.FaceName.compare(name.FaceName, Qt::CaseInsensitive) != 0)
            continue;
        if (!installed.Outline && installed.NominalPointSize != pointSize)
            continue;
        TScreenFont f = installed;
        f.PointSize = pointSize;
        if (f.Outline)
            f.NominalPointSize = pointSize;
        f.Attributes = name.Attributes;
        return f;
    }
    return std::nullopt;
}

} // namespace editor
