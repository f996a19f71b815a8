#pragma once
// Key codes of the class library, made from Qt key events.
//
// A key code is 32 bits: a Presentation Manager virtual key in the low byte with the flag
// kbVirtual (0x100), or a character code with the flag kbChar (0x1000); plus kbCtrl
// (0x200), kbShift (0x400) and kbAlt (0x800) for the keys held. The editor uses the same
// layout (256 + key, 4096 + character, Ctrl 512, Shift 1024, Alt 2048).
//
// What a key press gives:
//  - a key that has a virtual key (Enter, Esc, Tab, the arrows, F1..F24, Space, Shift,
//    Ctrl, Alt themselves...): kbVirtual + the virtual key + the shift flags. Shift+Tab is
//    Tab with Shift (0x506). Space counts as a virtual key.
//  - a character key with Ctrl or Alt held: kbChar + the character + the shift flags; with
//    Ctrl alone a letter comes as a small letter (Ctrl+K is 0x126B), with Ctrl and Shift as
//    a capital (Ctrl+Shift+P is 0x1650).
//  - a character typed without Ctrl or Alt: kbChar + the character (+ kbShift when held);
//    the character also goes to the control's typed-character input (`CharKey`).

#include <QChar>
#include <QString>

#include <cstdint>

class QKeyEvent;

namespace pm {

using TKeyCode = int32_t;

// Flags of a key code.
inline constexpr TKeyCode kbVirtual = 0x100;
inline constexpr TKeyCode kbCtrl = 0x200;
inline constexpr TKeyCode kbShift = 0x400;
inline constexpr TKeyCode kbAlt = 0x800;
inline constexpr TKeyCode kbChar = 0x1000;

// Presentation Manager virtual keys.
inline constexpr TKeyCode VK_BREAK = 0x04;
inline constexpr TKeyCode VK_BACKSPACE = 0x05;
inline constexpr TKeyCode VK_TAB = 0x06;
inline constexpr TKeyCode VK_BACKTAB = 0x07;
inline constexpr TKeyCode VK_NEWLINE = 0x08;   // Enter of the main keyboard
inline constexpr TKeyCode VK_SHIFT = 0x09;
inline constexpr TKeyCode VK_CTRL = 0x0A;
inline constexpr TKeyCode VK_ALT = 0x0B;
inline constexpr TKeyCode VK_ALTGRAF = 0x0C;
inline constexpr TKeyCode VK_PAUSE = 0x0D;
inline constexpr TKeyCode VK_CAPSLOCK = 0x0E;
inline constexpr TKeyCode VK_ESC = 0x0F;
inline constexpr TKeyCode VK_SPACE = 0x10;
inline constexpr TKeyCode VK_PAGEUP = 0x11;
inline constexpr TKeyCode VK_PAGEDOWN = 0x12;
inline constexpr TKeyCode VK_END = 0x13;
inline constexpr TKeyCode VK_HOME = 0x14;
inline constexpr TKeyCode VK_LEFT = 0x15;
inline constexpr TKeyCode VK_UP = 0x16;
inline constexpr TKeyCode VK_RIGHT = 0x17;
inline constexpr TKeyCode VK_DOWN = 0x18;
inline constexpr TKeyCode VK_PRINTSCRN = 0x19;
inline constexpr TKeyCode VK_INSERT = 0x1A;
inline constexpr TKeyCode VK_DELETE = 0x1B;
inline constexpr TKeyCode VK_SCRLLOCK = 0x1C;
inline constexpr TKeyCode VK_NUMLOCK = 0x1D;
inline constexpr TKeyCode VK_ENTER = 0x1E;     // Enter of the keypad
inline constexpr TKeyCode VK_SYSRQ = 0x1F;
inline constexpr TKeyCode VK_F1 = 0x20;        // VK_F1 + n - 1 for Fn, up to F24
inline constexpr TKeyCode VK_F24 = 0x37;

// The plain key codes the forms compare with.
inline constexpr TKeyCode kbBackspace = kbVirtual + VK_BACKSPACE; // 0x105
inline constexpr TKeyCode kbTab = kbVirtual + VK_TAB;             // 0x106
inline constexpr TKeyCode kbShiftTab = kbTab + kbShift;           // 0x506
inline constexpr TKeyCode kbCtrlTab = kbTab + kbCtrl;             // 0x306
inline constexpr TKeyCode kbEnter = kbVirtual + VK_NEWLINE;       // 0x108
inline constexpr TKeyCode kbKeypadEnter = kbVirtual + VK_ENTER;   // 0x11E
inline constexpr TKeyCode kbEsc = kbVirtual + VK_ESC;             // 0x10F
inline constexpr TKeyCode kbSpace = kbVirtual + VK_SPACE;         // 0x110
inline constexpr TKeyCode kbPageUp = kbVirtual + VK_PAGEUP;
inline constexpr TKeyCode kbPageDown = kbVirtual + VK_PAGEDOWN;
inline constexpr TKeyCode kbEnd = kbVirtual + VK_END;
inline constexpr TKeyCode kbHome = kbVirtual + VK_HOME;
inline constexpr TKeyCode kbLeft = kbVirtual + VK_LEFT;           // 0x115
inline constexpr TKeyCode kbUp = kbVirtual + VK_UP;               // 0x116
inline constexpr TKeyCode kbRight = kbVirtual + VK_RIGHT;         // 0x117
inline constexpr TKeyCode kbDown = kbVirtual + VK_DOWN;           // 0x118
inline constexpr TKeyCode kbInsert = kbVirtual + VK_INSERT;
inline constexpr TKeyCode kbDelete = kbVirtual + VK_DELETE;
inline constexpr TKeyCode kbF1 = kbVirtual + VK_F1;               // 0x120
inline constexpr TKeyCode kbF5 = kbF1 + 4;                        // 0x124
inline constexpr TKeyCode kbF7 = kbF1 + 6;                        // 0x126
inline constexpr TKeyCode kbF10 = kbF1 + 9;

// One key event in the class library's terms.
struct TKeyStroke {
    TKeyCode code = 0;   // 0 for an event that gives no key code (a bare dead key)
    QChar character;     // the typed character for `CharKey`, null when none is typed
    bool down = true;    // false for the report as the key comes up
    int repeat = 1;
};

// Turns a Qt key press or release into the class library's key code and typed character.
TKeyStroke TranslateKey(const QKeyEvent* event);

// Only the key code (0 when the event gives none).
TKeyCode KeyCodeOf(const QKeyEvent* event);

// The virtual key of a key code, or 0 when it holds a character.
inline TKeyCode VirtualKeyOf(TKeyCode code) { return (code & kbVirtual) ? (code & 0xFF) : 0; }
// The shift flags of a key code.
inline TKeyCode ShiftFlagsOf(TKeyCode code) { return code & (kbCtrl | kbShift | kbAlt); }

// A readable name ("Ctrl+Shift+F5", "Ctrl+'k'") for messages and test output.
QString KeyCodeName(TKeyCode code);

} // namespace pm
