#pragma once
// The editor's settings file vx3.cfg in its program folder: twelve lines in fixed places,
// without keys.
//
//   1 "//Configuration of Vx3.exe"      7 status line shown, "TRUE" or "FALSE"
//   2 distance from the screen's top      8 long lines broken on opening, "TRUE" or "FALSE"
//   3 distance from the screen's left     9 background colour of new windows
//   4 outer width                        10 text colour of new windows
//   5 outer height                       11 face name of their font
//   6 button bar shown, "TRUE"/"FALSE"   12 point size of their font

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace editor {

struct TVx3Settings {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    bool BtnBar = true;
    bool Status = true;
    bool WordWrap2 = false; // off until the user turns it on
    int32_t BgColor = 0xFFFFFF;
    int32_t FgColor = 0x000000;
    QString FontFace;
    int FontSize = 0;
};

// The twelve lines as written.
QStringList Vx3Lines(const TVx3Settings& settings);
// Replaces the file (OS/2 path) atomically; the old file stays when that fails.
os2::APIRET WriteVx3Settings(const QString& os2Path, const TVx3Settings& settings);

// Reads the file over `settings`, which hold the values in force: a position of 0, a size of
// 100 or less, a flag other than "true" or "false", a colour that is no colour and a font
// without a face or size leave them as they are, and so does every line the file lacks. False when the
// file is missing or cannot be read (nothing changes then).
bool ReadVx3Settings(const QString& os2Path, TVx3Settings& settings);

} // namespace editor
