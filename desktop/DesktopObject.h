#pragma once
// A desktop object as its nine lines, and the rules that turn the lines into an object on
// the desktop: the number rule and the place of the caption under the icon.

#include <QString>

#include <array>
#include <cstdint>

namespace wex {

// The nine lines of an object in desktop.progs, in their order.
enum TDesktopObjectLine : int {
    dolType,        // "APP", "FOLDER", "SHORTCUT", "TRASH"; any other text is kept as it is
    dolCaption,
    dolIconPath,    // absolute when its second character is ":", else below the program folder
    dolX,           // left edge of the icon, from the desktop's left edge
    dolY,           // top edge of the icon, from the desktop's TOP edge
    dolFileName,
    dolWorkFolder,
    dolParameters,
    dolSessionType,
    DesktopObjectLineCount
};

// The texts of one object, exactly as the file holds them (a number line may hold any text).
using TDesktopObjectLines = std::array<QString, DesktopObjectLineCount>;

// An object's record as the desktop holds it.
struct TDesktopObjectRecord {
    QString ObjectType;
    QString Caption;
    QString IconPath;
    int16_t X = 0;
    int16_t Y = 0;
    QString FileName;
    QString WorkFolder;
    QString Parameters;
    int16_t SessionType = 0;

    bool operator==(const TDesktopObjectRecord&) const = default;
};

// The number rule of the number lines: blanks around it ignored, an optional sign, then
// decimal digits or "$" and hexadecimal digits; any other text gives 0. The low 16 bits,
// signed.
int16_t DesktopNumber(const QString& text);

// The record of nine lines (numbers by the rule above), and the lines of a record (X and Y
// signed, the session type as its unsigned 16-bit value).
TDesktopObjectRecord RecordFromLines(const TDesktopObjectLines& lines);
TDesktopObjectLines LinesOfRecord(const TDesktopObjectRecord& record);

// The first line that holds a line break (which would shift every later line of the
// file), or -1 when none does.
int LineWithLineBreak(const TDesktopObjectLines& lines);

// A caption centred under its icon: the halving truncates toward zero, so a caption wider
// than the icon by an odd number of pixels lies one pixel more to the right.
int CaptionLeft(int iconLeft, int iconWidth, int captionWidth);
int CaptionTop(int iconTop, int iconHeight);

// The icon's side for an icon size: the picture and a one-pixel ring around it.
int IconSide(int iconSize);

} // namespace wex
