#pragma once
// Conversion of the Russian letters of a text between five single-byte Cyrillic code pages:
// IBM866 (called "OS/2" in the menu), ISO-8859-5, KOI8-R, Mac OS Cyrillic and Windows-1251.
//
// The letter converters and DecodeRusString work on bytes of those code pages. The editor
// holds Unicode text whose legacy code page is IBM866: a line is encoded to IBM866, its bytes
// are converted, and the result is decoded from IBM866 again. The new window therefore shows
// what the converted bytes mean in IBM866, and saving it in IBM866 writes exactly those bytes.
// Bytes that are no letter of the source code page stay as they are.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>

namespace editor {

class TEditorModel;

// Rows of the letter table, in this order.
enum TRusCodePage : int { rcOs2 = 0, rcIso = 1, rcKoi = 2, rcMac = 3, rcWin = 4 };
constexpr int RusCodePageCount = 5;
constexpr int RusLetterCount = 64;

// Entry k of row r is the code of the letter U+0410 + k (А to Я, then а to я) in code page r.
extern const std::array<std::array<uint8_t, RusLetterCount>, RusCodePageCount> RusLetters;
// Ё and ё in each code page. The letters above leave them out; the converters take them too,
// so that they do not keep a byte that means another letter in the target code page.
extern const std::array<std::array<uint8_t, 2>, RusCodePageCount> RusYoLetters;

// The kind (1 to 20) that converts from one code page to another: 4 times the source row
// plus the target's place among the other four rows. 0 for equal or unknown rows.
int RusKind(int source, int target);
// The rows of a kind; false for a kind outside 1 to 20.
bool RusKindRows(int kind, int& source, int& target);

// The twenty letter converters: a letter of the source code page becomes the same letter of
// the target code page; every other byte stays.
uint8_t Os2ToIso(uint8_t c);
uint8_t Os2ToKoi(uint8_t c);
uint8_t Os2ToMac(uint8_t c);
uint8_t Os2ToWin(uint8_t c);
uint8_t IsoToOs2(uint8_t c);
uint8_t IsoToKoi(uint8_t c);
uint8_t IsoToMac(uint8_t c);
uint8_t IsoToWin(uint8_t c);
uint8_t KoiToOs2(uint8_t c);
uint8_t KoiToIso(uint8_t c);
uint8_t KoiToMac(uint8_t c);
uint8_t KoiToWin(uint8_t c);
uint8_t MacToOs2(uint8_t c);
uint8_t MacToIso(uint8_t c);
uint8_t MacToKoi(uint8_t c);
uint8_t MacToWin(uint8_t c);
uint8_t WinToOs2(uint8_t c);
uint8_t WinToIso(uint8_t c);
uint8_t WinToKoi(uint8_t c);
uint8_t WinToMac(uint8_t c);

using TRusLetterConverter = uint8_t (*)(uint8_t);
// The converter a kind names; nil outside 1 to 20.
TRusLetterConverter RusLetterConverter(int kind);

// Every byte of S through the converter of the kind; a kind outside 1 to 20 changes nothing.
QByteArray DecodeRusString(QByteArrayView s, int kind);

// A line of the editor through its IBM866 bytes. Characters IBM866 lacks stay as they are.
QString DecodeRusText(QStringView text, int kind);

// The name of the window that receives a conversion: "_" put in front of the file-name part
// of the caption ("C:\TEXT\LETTER.TXT" gives "C:\TEXT\_LETTER.TXT"), cut to 255 characters.
QString ConvertedWindowName(const QString& caption);

// The lines of a window, each converted.
QStringList DecodeRusLines(const TEditorModel& source, int kind);

// The conversion into a new window, without the windows' creation and set-up: `target`, a
// new window holding one empty line, gets its name from the active window's caption (caption
// and file name alike) and the active window's lines, converted, as undoable changes. It ends
// with exactly as many lines as the active window and the caret on its first line; it counts
// as modified and is saved in IBM866. The active window is not changed.
void DECODERUSCHAR(const TEditorModel& active, const QString& activeCaption, int kind, TEditorModel& target);

// The eight commands of the Edit menu's conversion submenu, top to bottom, with the frame's
// handler, the menu item and the button-bar button that run them.
struct TRusCharCommand {
    const char* Handler;    // the frame's OnClick handler
    int Kind;
    const char* MenuItem;   // item of the submenu mRusChar
    const char* Caption;    // fixed, not translated
    const char* Button;     // button of the button bar; nil when none
    const char* Hint;       // the button's hint
    bool SeparatorBelow;    // MenuItem13 follows this item
    QStringList (*Text)(const TEditorModel& active); // the converted text of the active window
};
extern const std::array<TRusCharCommand, 8> RusCharCommands;

// The converted text of the active window for each menu item.
QStringList WinToOs2Text(const TEditorModel& active); // FROMANSIONCLICK, kind 17
QStringList KoiToOs2Text(const TEditorModel& active); // HELPBUTTON3ONCLICK, kind 9
QStringList MacToOs2Text(const TEditorModel& active); // MMACOS2ONCLICK, kind 13
QStringList IsoToOs2Text(const TEditorModel& active); // MISOOS2ONCLICK, kind 5
QStringList Os2ToWinText(const TEditorModel& active); // TOANSIONCLICK, kind 4
QStringList Os2ToKoiText(const TEditorModel& active); // MOS2KOIONCLICK, kind 2
QStringList Os2ToMacText(const TEditorModel& active); // MOS2MACONCLICK, kind 3
QStringList Os2ToIsoText(const TEditorModel& active); // MOS2ISOONCLICK, kind 1

} // namespace editor
