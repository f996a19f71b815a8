#pragma once
// The file manager's rules of a listing that need no window: the order of folders, the
// captions of the tile view, the status texts, and the start folder from the command line.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace brenvik {

// The order of listed folders: letters A to Z without regard to case, every other
// character by its code, a name before the longer names it begins.
bool FolderNameLess(const QString& a, const QString& b);

// The natural order of names, as peers list them: "f2" before "f10". Runs of the digits 0 to
// 9 compare as numbers, every other character as the folder search folds it (without regard
// to case); names equal so ("f01", "f1"; "A", "a") keep the search's order among them.
bool NaturalNameLess(const QString& a, const QString& b);

// The caption an item shows for a name (os2::ShownName: bytes that are not UTF-8 as
// "\xFF", control characters as "\n", "\x07"; with `hasTwin`, a name that draws like another
// of its folder, os2::ShownTwinName: its letters that pass for Latin ones as "\u0435").
// Outside the tile view the name itself; in
// the tile view names of up to 18 characters are centred in 18 (the odd blank on the
// right), longer ones take two lines (CR LF): the first, centred in 18, ends at the last
// blank or dash, or before the last dot, within the first 18 characters (after the 18th
// where there is none), and a second line longer than 18 shows its first 15 characters
// and "...".
QString TileCaption(const QString& Name, bool tileView, bool hasTwin = false);

// The status texts. Sizes and counts are 64-bit: folders of 100,000 objects, files and
// drives of many GiB.
// The selected item's size: bytes below 4096, kilobytes below 2 MB, megabytes beyond.
QString ItemSizeText(int64_t size);
// The number of objects listed, the word right after the number ("12об.").
QString ObjectCountText(int64_t count);
// The drive's free space of its size (kilobytes; -1 when the drive could not be asked),
// the numbers of megabytes with two decimals and the country's decimal separator.
QString FreeSpaceText(int64_t freeKB, int64_t sizeKB);

// A folder as the listing wants it: a text that does not end with "\" gets one (an empty
// text stays empty).
QString CompleteFolder(const QString& folder);
// The start folder from the program's arguments: all of them joined by one blank, with
// "\" added; "c:\" without arguments or when the first is empty.
QString StartFolder(const QStringList& arguments);
// The drive number of a folder (1 for A:), from its first character; 0 when it has no
// letter there.
int DriveNumberOf(const QString& folder);

} // namespace brenvik
