#include "file-manager/ListingRules.h"

#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "settings/Translate.h"

#include <QLocale>

namespace brenvik {

namespace {

char16_t FolderOrderKey(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}

// The characters of a tile's line.
constexpr qsizetype TileWidth = 18;

// A tile's line: centred in its width, the odd blank on the right.
QString Centred(const QString& line)
{
    QString s = line;
    while (s.size() < TileWidth - 1)
        s = u' ' + s + u' ';
    if (s.size() < TileWidth)
        s += u' ';
    return s;
}

// Megabytes with two decimals, no grouping, the country's separator.
QString Megabytes(double kilobytes)
{
    QString text = QString::number(kilobytes / 1024.0, 'f', 2);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(u'.', point);
    return text;
}

} // namespace

bool FolderNameLess(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = FolderOrderKey(a.at(i));
        const char16_t y = FolderOrderKey(b.at(i));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in the case of their letters: a fixed order all the same.
    return a < b;
}

namespace {

bool IsDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A character as the folder search folds it; ASCII, most of every name, without a look-up.
char16_t Folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    return c.toCaseFolded().unicode();
}

// Below 0, 0 or above 0 as `a` comes before, with or after `b` in the natural order.
int NaturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a.at(i)) && IsDigit(b.at(j))) {
            // Two numbers: the one of more digits (leading zeros aside) is greater, else the
            // first digit that differs tells.
            while (i < a.size() && a.at(i) == u'0' && i + 1 < a.size() && IsDigit(a.at(i + 1)))
                ++i;
            while (j < b.size() && b.at(j) == u'0' && j + 1 < b.size() && IsDigit(b.at(j + 1)))
                ++j;
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && IsDigit(a.at(endA)))
                ++endA;
            while (endB < b.size() && IsDigit(b.at(endB)))
                ++endB;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a.at(i) != b.at(j))
                    return a.at(i) < b.at(j) ? -1 : 1;
            }
            continue;
        }
        const char16_t x = Folded(a.at(i));
        const char16_t y = Folded(b.at(j));
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    return restA == restB ? 0 : restA < restB ? -1 : 1;
}

} // namespace

bool NaturalNameLess(const QString& a, const QString& b)
{
    const int order = NaturalCompare(a, b);
    return order != 0 ? order < 0 : os2::SearchOrderLess(a, b);
}

QString TileCaption(const QString& Name, bool tileView, bool hasTwin)
{
    const QString shown = hasTwin ? os2::ShownTwinName(Name) : os2::ShownName(Name);
    if (!tileView)
        return shown;
    if (shown.size() <= TileWidth)
        return Centred(shown);
    // Broken where the name's words meet: after a blank or a dash, or before a dot; in the
    // middle of a word only when its first line holds no such place.
    qsizetype cut = TileWidth;
    for (qsizetype i = TileWidth; i > 0; --i) {
        const QChar before = shown.at(i - 1);
        const bool meet = before == u' ' || before == u'-' || shown.at(i) == u'.';
        if (meet && !shown.left(i).trimmed().isEmpty()) {
            cut = i;
            break;
        }
    }
    QString first = shown.left(cut);
    while (first.endsWith(u' '))
        first.chop(1);
    QString rest = shown.mid(cut);
    while (rest.startsWith(u' '))
        rest.remove(0, 1);
    if (rest.size() > TileWidth)
        rest = rest.left(TileWidth - 3) + QStringLiteral("...");
    return Centred(first) + QStringLiteral("\r\n") + rest;
}

QString ItemSizeText(int64_t size)
{
    if (size < 4096)
        return QString::number(size) + u' ' + qor::Translate(QStringLiteral("statusBytes"), QStringLiteral("Байт"));
    if (size < 2097152)
        return QString::number(size / 1024) + u' '
            + qor::Translate(QStringLiteral("statusKBytes"), QStringLiteral("КБ"));
    return QString::number(size / 1048576) + u' '
        + qor::Translate(QStringLiteral("statusMBytes"), QStringLiteral("МБ"));
}

QString ObjectCountText(int64_t count)
{
    return QString::number(count) + qor::Translate(QStringLiteral("statusObjects"), QStringLiteral("об."));
}

QString FreeSpaceText(int64_t freeKB, int64_t sizeKB)
{
    const QString available = qor::Translate(QStringLiteral("statusAvaible"), QStringLiteral("доступно"));
    const QString of = qor::Translate(QStringLiteral("statusOf"), QStringLiteral("из"));
    const QString mb = qor::Translate(QStringLiteral("statusMBytes"), QStringLiteral("МБ"));
    const QString free = freeKB < 1024
        ? QString::number(freeKB) + qor::Translate(QStringLiteral("statusKBytes"), QStringLiteral("КБ"))
        : Megabytes(double(freeKB)) + mb;
    return available + u' ' + free + u' ' + of + u' ' + Megabytes(double(sizeKB)) + mb;
}

QString CompleteFolder(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'\\'))
        return folder;
    return folder + u'\\';
}

QString StartFolder(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return QStringLiteral("c:\\");
    return CompleteFolder(arguments.join(u' '));
}

int DriveNumberOf(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const char16_t c = folder.at(0).toLower().unicode();
    return c >= u'a' && c <= u'z' ? c - u'a' + 1 : 0;
}

} // namespace brenvik
