#pragma once
// The screen's fonts as the class library's screen object reports them: every installed
// font with its face name and its smallest, largest and nominal point size. A bitmap face
// is one installed font per size it comes in; an outline face is one font of any size.
// The fonts are the system's own faces (PmFonts.h) and the families of this machine.

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

namespace editor {

// The face name that stands for the screen's default font.
inline const QString SystemDefaultFontName = QStringLiteral("System Default Font");

// A font object: an installed font, or one the screen made for a face and size.
struct TScreenFont {
    QString FaceName;
    int PointSize = 0;        // the size asked for (the nominal size of a bitmap font)
    int NominalPointSize = 0;
    int MinimumPointSize = 0;
    int MaximumPointSize = 0;
    bool Outline = false;     // scalable: smallest and largest size differ
    unsigned Attributes = 0;  // emphases, pm::TFontAttr bits
    bool SystemDefault = false;

    // The font to draw with.
    QFont Font() const;
};

// The installed fonts: the system's faces in the order of the platform's face list, then
// the machine's other families.
const QList<TScreenFont>& InstalledFonts();

// The screen's default font (face name SystemDefaultFontName).
TScreenFont DefaultScreenFont();

// The font for a face name with emphasis suffixes ("Helv.Bold") at a point size: the default
// font for SystemDefaultFontName, an outline face at any size above 0, a bitmap face only in
// a size it comes in. Face names match without regard to case; a name no font has is taken
// as the system's font matching takes it, and keeps its name. None otherwise.
std::optional<TScreenFont> GetFontFromPointSize(const QString& faceWithSuffixes, int pointSize);

} // namespace editor
