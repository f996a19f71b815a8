/*
 * Asks fontconfig which font it would pick for a family and pixel size, after the same
 * substitution steps a normal match takes, and reports the chosen family and the size it would be
 * drawn at.
 */
#include "platform/testing/SystemFontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace qor::testing {

SystemFontMatch MatchSystemFont(const QString& family, int pixelSize)
{
    SystemFontMatch match;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return match;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixelSize);
    // Both substitution steps must come before FcFontMatch, or aliases and fontconfig's defaults
    // are not applied.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* found = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* foundFamily = nullptr;
        double size = 0;
        FcBool scalable = FcTrue;
        if (FcPatternGetString(found, FC_FAMILY, 0, &foundFamily) == FcResultMatch)
            match.family = QString::fromUtf8(reinterpret_cast<const char*>(foundFamily));
        FcPatternGetBool(found, FC_SCALABLE, 0, &scalable);
        // A font reported as not scalable gives its own size, rounded, such as 12.5 becoming 13.
        // An outline font, or one without FC_SCALABLE or FC_PIXEL_SIZE, keeps the asked size.
        match.pixelSize = !scalable && FcPatternGetDouble(found, FC_PIXEL_SIZE, 0, &size) == FcResultMatch
            ? int(std::lround(size))
            : pixelSize;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return match;
}

} // namespace qor::testing
