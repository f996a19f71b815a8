/*
 * Picks icons by index from lists the caller keeps parallel. IconInDirection measures every other
 * icon with stepOf and ranks them in nearest. It searches within the cone first, then the whole
 * side, while IconByLetter walks the captions round from the current icon.
 */
#include "desktop/IconNavigation.h"

#include <cstdlib>
#include <limits>

namespace wex {

namespace {

// The distance along the direction and across it, from a to b.
struct TStep {
    int along;
    int across;
};

// Turns the offset so that `along` is positive in the chosen direction. Down falls out of the
// switch to the last return.
TStep stepOf(QPoint from, QPoint to, TIconDirection direction)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    switch (direction) {
    case TIconDirection::Left:
        return {-dx, std::abs(dy)};
    case TIconDirection::Right:
        return {dx, std::abs(dy)};
    case TIconDirection::Up:
        return {-dy, std::abs(dx)};
    case TIconDirection::Down:
        break;
    }
    return {dy, std::abs(dx)};
}

int nearest(const QVector<QPoint>& centres, int current, TIconDirection direction, bool withinCone)
{
    const QPoint from = centres[current];
    int best = -1;
    // Because the comparison is strict, the lower index wins when two costs tie.
    qint64 bestCost = std::numeric_limits<qint64>::max();
    for (int i = 0; i < centres.size(); ++i) {
        if (i == current)
            continue;
        const TStep step = stepOf(from, centres[i], direction);
        // Icons level with or behind the current one never count. In the cone pass, `across >
        // along` means more than 45 degrees off the direction.
        if (step.along <= 0 || (withinCone && step.across > step.along))
            continue;
        // 100 right and 30 down costs 100 + 60 = 160, and 60 right and 60 down costs 60 + 120 =
        // 180, so the first wins. qint64 keeps the sum from overflowing.
        const qint64 cost = qint64(step.along) + 2 * qint64(step.across);
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

} // namespace

int IconInDirection(const QVector<QPoint>& centres, int current, TIconDirection direction)
{
    if (centres.isEmpty())
        return -1;
    // Any index out of range, -1 included, takes the icon whose centre has the smallest |x| + |y|,
    // the lower index on a tie.
    if (current < 0 || current >= centres.size()) {
        int best = 0;
        for (int i = 1; i < centres.size(); ++i) {
            if (centres[i].manhattanLength() < centres[best].manhattanLength())
                best = i;
        }
        return best;
    }
    const int inCone = nearest(centres, current, direction, true);
    return inCone >= 0 ? inCone : nearest(centres, current, direction, false);
}

int IconByLetter(const QStringList& captions, int current, QChar letter)
{
    const QString wanted = QString(letter).toCaseFolded();
    const int count = int(captions.size());
    for (int k = 1; k <= count; ++k) {
        // The search starts just after `current` and wraps, so the current icon itself is checked
        // last (k = count). With no current icon it starts at 0. An empty list skips the loop and
        // returns -1.
        const int i = (current < 0 ? k - 1 : current + k) % count;
        const QString caption = captions[i].trimmed();
        if (caption.startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace wex
