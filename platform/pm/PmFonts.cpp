#include "platform/pm/PmFonts.h"


#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pm {

namespace {

enum class Kind { Sans, Fixed, Serif };

struct Face {
    const char* name;
    Kind kind;
    bool bold;
    bool outline = false;
};

// The faces of the system's screen, and what stands for each here.
const Face faces[] = {
    {"Courier", Kind::Fixed, false},
    {"Helv", Kind::Sans, false},
    {"Helvetica", Kind::Sans, false, true},
    {"System Monospaced", Kind::Fixed, false},
    {"System Proportional", Kind::Sans, false},
    {"System Proportional Non-ISO", Kind::Sans, false},
    {"System VIO", Kind::Fixed, false},
    {"Times New Roman", Kind::Serif, false, true},
    {"Tms Rmn", Kind::Serif, false},
    {"WarpSans", Kind::Sans, false},
    {"WarpSans Bold", Kind::Sans, true},
};

const Face* findFace(const QString& name)
{
    const QString n = name.trimmed();
    for (const Face& f : faces)
        if (n.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QFont baseFont(Kind kind)
{
    QFont f;
    switch (kind) {
    case Kind::Sans:
        f.setFamilies({QStringLiteral("DejaVu Sans")});
        f.setStyleHint(QFont::SansSerif);
        break;
    case Kind::Fixed:
        f.setFamilies({QStringLiteral("DejaVu Sans Mono")});
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // Whole-pixel advances, so that text runs stay on their character cells.
        f.setHintingPreference(QFont::PreferFullHinting);
        break;
    case Kind::Serif:
        f.setFamilies({QStringLiteral("DejaVu Serif")});
        f.setStyleHint(QFont::Serif);
        break;
    }
    return f;
}

unsigned emphasisWord(const QString& word)
{
    const QString w = word.toUpper();
    if (w == QLatin1String("ITALIC"))
        return faItalic;
    if (w == QLatin1String("UNDERSCORE"))
        return faUnderscore;
    if (w == QLatin1String("OUTLINE"))
        return faOutline;
    if (w == QLatin1String("STRIKEOUT"))
        return faStrikeout;
    if (w == QLatin1String("BOLD"))
        return faBold;
    return 0;
}

// A family of this machine by the system's font matching; a fixed-pitch one draws on cells
// of whole pixels, as the system's fixed-pitch faces do. The family matched is kept: with the
// fixed-pitch hint, a name this machine lacks would be matched again, to another family.
QFont familyFont(const QString& name)
{
    QFont f;
    f.setFamilies({name.trimmed()});
    if (HasFixedPitch(f)) {
        f.setFamilies({QFontInfo(f).family()});
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        f.setHintingPreference(QFont::PreferFullHinting);
    }
    return f;
}

// A font by face name and size. For the system's own faces it is a description only: nothing
// is looked up until text is measured or drawn in it.
QFont faceFont(const QString& faceName, int pointSize, unsigned attributes)
{
    const Face* face = findFace(faceName);
    QFont f = face ? baseFont(face->kind) : familyFont(faceName);
    f.setPixelSize(std::max(1, PointsToPixels(pointSize > 0 ? pointSize : 9)));
    f.setBold((face && face->bold) || (attributes & faBold));
    f.setItalic(attributes & faItalic);
    f.setUnderline(attributes & faUnderscore);
    f.setStrikeOut(attributes & faStrikeout);
    return f;
}

} // namespace

int PointsToPixels(int points)
{
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

QFont PmFont(const QString& faceName, int pointSize, unsigned attributes)
{
    return faceFont(faceName, pointSize, attributes);
}

QFont SystemFont()
{
    return faceFont(QStringLiteral("WarpSans"), 9, 0);
}

void UseSystemFont()
{
    // Without a class name it also drops the fonts Qt took from the desktop's theme for menus,
    // message boxes and the like.
    QApplication::setFont(SystemFont());
}

TPmFontName ParsePmFontName(const QString& name)
{
    TPmFontName parsed;
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        parsed.FaceName = name;
        return parsed;
    }
    parsed.PointSize = name.left(dot).trimmed().toInt(&parsed.SizeValid);
    if (!parsed.SizeValid)
        parsed.PointSize = 0;
    QStringList words = name.mid(dot + 1).split(QLatin1Char('.'));
    for (int i = words.size() - 1; i >= 1; --i) {
        if (const unsigned a = emphasisWord(words.at(i))) {
            parsed.Attributes |= a;
            words.removeAt(i);
        }
    }
    parsed.FaceName = words.join(QLatin1Char('.'));
    return parsed;
}

QFont PmFontFromName(const QString& name)
{
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int size = name.mid(colon + 1).trimmed().toInt(&ok);
        return PmFont(name.left(colon), ok && size > 0 ? size : 9);
    }
    if (name.indexOf(QLatin1Char('.')) < 0)
        return PmFont(name, 8);
    const TPmFontName parsed = ParsePmFontName(name);
    const int size = parsed.SizeValid && parsed.PointSize > 0 ? parsed.PointSize : 8;
    // Emphasis words may follow the face in any order; other dotted words belong to it.
    const QString face = parsed.FaceName.isEmpty() ? QStringLiteral("Helv") : parsed.FaceName;
    return PmFont(face, size, parsed.Attributes);
}

bool IsFixedPitchFace(const QString& faceName)
{
    const Face* face = findFace(faceName);
    return face && face->kind == Kind::Fixed;
}

bool HasFixedPitch(const QFont& font)
{
    if (QFontInfo(font).fixedPitch())
        return true;
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
    for (const char c : {'i', 'l', '.', 'W', '0', ' '})
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(c)), width))
            return false;
    return width > 0;
}

bool IsOutlineFace(const QString& faceName)
{
    const Face* face = findFace(faceName);
    return face && face->outline;
}

QStringList ScreenFontFaces()
{
    QStringList list;
    for (const Face& f : faces)
        list << QLatin1String(f.name);
    return list;
}

QList<int> FontPointSizes(const QString& faceName)
{
    const Face* face = findFace(faceName);
    if (!face)
        return {};
    const QString n = QLatin1String(face->name);
    if (n.startsWith(QLatin1String("WarpSans")))
        return {9};
    if (n.startsWith(QLatin1String("System Proportional")) || n == QLatin1String("System Monospaced"))
        return {10};
    return {8, 10, 12, 14, 18, 24};
}

const QList<TFontFamily>& FontFamilies()
{
    static const QList<TFontFamily> families = [] {
        QList<TFontFamily> list;
        for (const QString& name : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(name))
                continue;
            TFontFamily family;
            family.Name = name;
            family.FixedPitch = QFontDatabase::isFixedPitch(name);
            family.Scalable = QFontDatabase::isSmoothlyScalable(name) || QFontDatabase::isScalable(name);
            family.PointSizes = family.Scalable ? QFontDatabase::standardSizes() : QFontDatabase::pointSizes(name);
            list << family;
        }
        std::sort(list.begin(), list.end(), [](const TFontFamily& a, const TFontFamily& b) {
            return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
        });
        return list;
    }();
    return families;
}

QString MatchingFamily(const QString& name)
{
    for (const TFontFamily& family : FontFamilies())
        if (family.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return family.Name;
    QFont f;
    f.setFamilies({name.trimmed()});
    return QFontInfo(f).family();
}

TFixedMetrics FixedMetrics(const QFont& font, const QPaintDevice* device)
{
    const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    TFixedMetrics m;
    m.CharWidth = fm.horizontalAdvance(QLatin1Char('M'));
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.CharHeight = m.Ascent + m.Descent;
    return m;
}

QFont FixedFontForCell(const QString& faceName, int cellWidth, int cellHeight, const QPaintDevice* device)
{
    const Face* face = findFace(faceName);
    QFont font = baseFont(face && face->kind != Kind::Sans ? face->kind : Kind::Fixed);
    // Every size tried loads a font engine of its own. A cell only grows with the size, so
    // the search starts near the size whose cell is as high as asked and stops on each side
    // where no size farther out can come closer.
    constexpr int smallest = 6;
    constexpr int largest = 48;
    int best = 0;
    int bestDistance = -1;
    const auto measure = [&](int px) {
        QFont f = font;
        f.setPixelSize(px);
        const TFixedMetrics m = FixedMetrics(f, device);
        const int d = std::abs(m.CharWidth - cellWidth) + std::abs(m.CharHeight - cellHeight);
        // Of equally close sizes the smaller.
        if (bestDistance < 0 || d < bestDistance || (d == bestDistance && px < best)) {
            bestDistance = d;
            best = px;
        }
        return std::pair{m, d};
    };
    const int start = std::clamp(cellHeight * 7 / 8, smallest, largest);
    // Upwards: a cell as wide and as high as asked is no farther off than any larger one.
    for (int px = start; px <= largest; ++px) {
        const auto [m, d] = measure(px);
        if (m.CharWidth >= cellWidth && m.CharHeight >= cellHeight)
            break;
    }
    // Downwards: a cell no wider and no higher than asked is no closer than any larger one,
    // and once it is farther off than the best, so is every smaller one.
    for (int px = start - 1; px >= smallest; --px) {
        const auto [m, d] = measure(px);
        if (m.CharWidth <= cellWidth && m.CharHeight <= cellHeight && d > bestDistance)
            break;
    }
    font.setPixelSize(best);
    return font;
}

} // namespace pm
