#pragma once
// Moving among the desktop's icons by keys, as peer desktops do: an arrow goes to the
// nearest icon in its direction by the icons' places, a letter to the next icon whose
// caption starts with it. Icons are numbered from 0 here; -1 is none.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

namespace wex {

enum class TIconDirection { Left, Right, Up, Down };

// The icon an arrow goes to from `current`, given each icon's centre (y grows downward).
// The candidates are the icons whose centre lies further that way, within 45 degrees of the
// direction or, when there is none, anywhere on that side; of these the nearest, a step
// across counting twice a step along. With no current icon the arrow takes the icon nearest
// the desktop's top-left corner. -1 when nothing lies that way.
int IconInDirection(const QVector<QPoint>& centres, int current, TIconDirection direction);

// The next icon after `current`, round to the first, whose caption starts with `letter`
// (case ignored, the caption's leading blanks skipped); -1 when none does.
int IconByLetter(const QStringList& captions, int current, QChar letter);

} // namespace wex
