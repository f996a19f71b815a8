/*
 * Converts a desktop object between its record and the text lines that desktop.progs holds for it,
 * reading numbers as 16-bit values, and places a caption centred below its icon.
 */
#include "desktop/DesktopObject.h"

#include "settings/ConfigFormat.h"

namespace wex {

int16_t DesktopNumber(const QString& text)
{
    // Surrounding blanks are allowed, and so is one sign; a blank after the sign makes the rest
    // differ from its trimmed form, so "- 5" reads as 0. Any unreadable text also gives 0.
    QString rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith(u'-') || rest.startsWith(u'+')) {
        negative = rest.startsWith(u'-');
        rest.remove(0, 1);
        // One sign only: the conversion below would take a second one.
        if (rest.startsWith(u'-') || rest.startsWith(u'+') || rest.isEmpty())
            return 0;
    }
    int32_t value = 0;
    if (!qor::StrToIntQor(rest, &value) || rest.trimmed() != rest)
        return 0;
    // The value wraps to 16 bits: "40000" reads as -25536, and "-1" as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(negative ? -static_cast<uint32_t>(value) : value));
}

TDesktopObjectRecord RecordFromLines(const TDesktopObjectLines& lines)
{
    TDesktopObjectRecord r;
    r.ObjectType = lines[dolType];
    r.Caption = lines[dolCaption];
    r.IconPath = lines[dolIconPath];
    r.X = DesktopNumber(lines[dolX]);
    r.Y = DesktopNumber(lines[dolY]);
    r.FileName = lines[dolFileName];
    r.WorkFolder = lines[dolWorkFolder];
    r.Parameters = lines[dolParameters];
    r.SessionType = DesktopNumber(lines[dolSessionType]);
    return r;
}

TDesktopObjectLines LinesOfRecord(const TDesktopObjectRecord& r)
{
    return {r.ObjectType,
            r.Caption,
            r.IconPath,
            QString::number(r.X),
            QString::number(r.Y),
            r.FileName,
            r.WorkFolder,
            r.Parameters,
            QString::number(static_cast<uint16_t>(r.SessionType))};
}

int LineWithLineBreak(const TDesktopObjectLines& lines)
{
    // Returns the index of the first line holding a CR or LF, or -1 when there is none.
    for (int i = 0; i < DesktopObjectLineCount; ++i) {
        if (lines[i].contains(u'\r') || lines[i].contains(u'\n'))
            return i;
    }
    return -1;
}

int CaptionLeft(int iconLeft, int iconWidth, int captionWidth)
{
    // Integer division truncates toward zero: an icon 32 wide at 100 with a caption 50 wide gives
    // 100 + (-18) / 2 = 91.
    return iconLeft + (iconWidth - captionWidth) / 2;
}

int CaptionTop(int iconTop, int iconHeight)
{
    return iconTop + iconHeight + 5;
}

int IconSide(int iconSize)
{
    // Adds the one-pixel ring on each side that Redraw keeps around the picture.
    return iconSize + 2;
}

} // namespace wex
