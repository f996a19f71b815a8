#include "editor/tools/ScreenFonts.h"

#include "platform/pm/PmFonts.h"

#include <algorithm>

namespace editor {

namespace {

// Outline faces scale to any size; these bounds are what the screen reports for them.
constexpr int OutlineMinimum = 1;
constexpr int OutlineMaximum = 72;
constexpr int OutlineNominal = 12;

// What stands for the screen's default font.
const QString DefaultFace = QStringLiteral("WarpSans");
constexpr int DefaultPointSize = 9;

// The system's own faces, which this machine's families stand in for.
const QList<TScreenFont>& NamedFonts()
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

TScreenFont FamilyFont(const pm::TFontFamily& family, int pointSize)
{
    TScreenFont f;
    f.FaceName = family.Name;
    f.PointSize = f.NominalPointSize = pointSize;
    f.Outline = family.Scalable;
    f.MinimumPointSize = family.Scalable ? OutlineMinimum : pointSize;
    f.MaximumPointSize = family.Scalable ? OutlineMaximum : pointSize;
    return f;
}

std::optional<TScreenFont> Matching(const QList<TScreenFont>& fonts, const QString& face, int pointSize)
{
    for (const TScreenFont& installed : fonts) {
        if (installed.FaceName.compare(face, Qt::CaseInsensitive) != 0)
            continue;
        if (!installed.Outline && installed.NominalPointSize != pointSize)
            continue;
        TScreenFont f = installed;
        f.PointSize = pointSize;
        if (f.Outline)
            f.NominalPointSize = pointSize;
        return f;
    }
    return std::nullopt;
}

} // namespace

QFont TScreenFont::Font() const
{
    return pm::PmFont(SystemDefault ? DefaultFace : FaceName, PointSize, Attributes);
}

const QList<TScreenFont>& InstalledFonts()
{
    static const QList<TScreenFont> fonts = [] {
        QList<TScreenFont> list = NamedFonts();
        for (const pm::TFontFamily& family : pm::FontFamilies()) {
            const bool named = std::any_of(list.begin(), list.end(), [&family](const TScreenFont& f) {
                return f.FaceName.compare(family.Name, Qt::CaseInsensitive) == 0;
            });
            if (named)
                continue;
            if (family.Scalable)
                list << FamilyFont(family, OutlineNominal);
            else
                for (const int size : family.PointSizes)
                    list << FamilyFont(family, size);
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
    // The system's own faces first: they need no look at the machine's fonts.
    std::optional<TScreenFont> font = Matching(NamedFonts(), name.FaceName, pointSize);
    if (!font)
        font = Matching(InstalledFonts(), name.FaceName, pointSize);
    const auto named = [&name](const TScreenFont& f) { return f.FaceName.compare(name.FaceName, Qt::CaseInsensitive) == 0; };
    if (!font && !name.FaceName.trimmed().isEmpty()
        && std::none_of(InstalledFonts().begin(), InstalledFonts().end(), named)) {
        // A name no font has (stored on another machine, say): the family the system's font
        // matching takes for it, under the name as stored.
        const QString family = pm::MatchingFamily(name.FaceName);
        if (!family.isEmpty())
            font = Matching(InstalledFonts(), family, pointSize);
        if (font)
            font->FaceName = name.FaceName;
    }
    if (font)
        font->Attributes = name.Attributes;
    return font;
}

} // namespace editor
