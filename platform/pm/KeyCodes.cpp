/*
 * Turns Qt key events into key codes. virtualKeyOf maps a Qt key to a Presentation Manager virtual
 * key, and shiftFlags maps Qt modifiers to flag bits. TranslateKey combines the two and picks one
 * of three cases: a virtual key, a character with Ctrl or Alt, or a typed character. KeyCodeOf
 * keeps only the code, and KeyCodeName turns a code back into readable text.
 */
#include "platform/pm/KeyCodes.h"

#include <QKeyEvent>

namespace pm {

namespace {

TKeyCode virtualKeyOf(int key)
{
    // The function keys run in sequence in both schemes: Qt::Key_F5 gives VK_F1 + 4 = 0x24.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_TAB; // Shift+Tab: Tab with the Shift flag
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_AltGr: return VK_ALTGRAF;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPSLOCK;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_PRINTSCRN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_ScrollLock: return VK_SCRLLOCK;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_SysReq: return VK_SYSRQ;
    // 0 means the key has no virtual key, and TranslateKey then treats it as a character.
    default: return 0;
    }
}

TKeyCode shiftFlags(Qt::KeyboardModifiers m)
{
    TKeyCode f = 0;
    if (m & Qt::ControlModifier)
        f |= kbCtrl;
    if (m & Qt::ShiftModifier)
        f |= kbShift;
    if (m & Qt::AltModifier)
        f |= kbAlt;
    return f;
}

} // namespace

TKeyStroke TranslateKey(const QKeyEvent* event)
{
    TKeyStroke s;
    s.down = event->type() != QEvent::KeyRelease;
    // An event count of 0 still counts as one stroke.
    s.repeat = event->count() > 0 ? event->count() : 1;
    const int key = event->key();
    TKeyCode flags = shiftFlags(event->modifiers());
    // Qt reports Shift+Tab as Backtab whether or not the Shift modifier is set; forcing the flag
    // makes the code 0x506 either way.
    if (key == Qt::Key_Backtab)
        flags |= kbShift;

    // A key with a virtual key always gives a kbVirtual code, even with Ctrl or Alt held.
    if (const TKeyCode vk = virtualKeyOf(key)) {
        // The system reports a shift key with its own flag, also as it goes down.
        if (vk == VK_SHIFT)
            flags |= kbShift;
        else if (vk == VK_CTRL)
            flags |= kbCtrl;
        else if (vk == VK_ALT)
            flags |= kbAlt;
        // For example, Ctrl+F5 gives 0x100 | 0x24 | 0x200 = 0x324.
        s.code = kbVirtual | vk | flags;
        // Only Space without Ctrl or Alt also types a character; Ctrl+Space gives code 0x310 and a
        // null character.
        if (vk == VK_SPACE && !(flags & (kbCtrl | kbAlt)))
            s.character = QLatin1Char(' ');
        return s;
    }

    if (flags & (kbCtrl | kbAlt)) {
        // With Ctrl or Alt the text is a control character or nothing: the key names the
        // character. Letters are small unless Shift is held.
        QChar c;
        // Qt's letter keys are the capital ASCII codes. Alt+Shift+B, for example, gives 'B' =
        // 0x42, so the code is 0x1000 | 0x800 | 0x400 | 0x42 = 0x1C42.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            c = QChar(((flags & kbShift) ? 'A' : 'a') + (key - Qt::Key_A));
        else if (key >= 0x20 && key < 0x7F)
            c = QChar(key);
        else if (!event->text().isEmpty() && event->text().at(0).unicode() >= 0x20)
            c = event->text().at(0);
        // With no character to name, the stroke keeps code 0.
        if (c.isNull())
            return s;
        // A character past 0xFF would run into the flag bits, so the code keeps only kbChar and
        // the flags, with a zero low byte.
        s.code = kbChar | flags | (c.unicode() < 0x100 ? c.unicode() : 0);
        return s;
    }

    const QString text = event->text();
    // Control characters, DEL and empty text (a bare dead key) give code 0 and no character.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return s;
    s.character = text.at(0);
    // The full character goes to `character`, while the code holds it only up to 0xFF: 'é' gives
    // code 0x10E9.
    s.code = kbChar | flags | (s.character.unicode() < 0x100 ? s.character.unicode() : 0);
    return s;
}

TKeyCode KeyCodeOf(const QKeyEvent* event)
{
    return TranslateKey(event).code;
}

QString KeyCodeName(TKeyCode code)
{
    QString name;
    if (code & kbCtrl)
        name += QLatin1String("Ctrl+");
    if (code & kbShift)
        name += QLatin1String("Shift+");
    if (code & kbAlt)
        name += QLatin1String("Alt+");
    if (code & kbVirtual) {
        // The virtual key is the low byte.
        const TKeyCode vk = code & 0xFF;
        // Indexed by virtual keys 0 to 0x1F, in the order of the VK constants (0x04 Break through
        // 0x1F SysRq).
        static const char* const names[] = {
            "0", "Button1", "Button2", "Button3", "Break", "Backspace", "Tab", "Backtab",
            "Newline", "Shift", "Ctrl", "Alt", "AltGraf", "Pause", "CapsLock", "Esc",
            "Space", "PageUp", "PageDown", "End", "Home", "Left", "Up", "Right",
            "Down", "PrintScrn", "Insert", "Delete", "ScrollLock", "NumLock", "Enter", "SysRq"};
        if (vk < 0x20)
            name += QLatin1String(names[vk]);
        else if (vk <= VK_F24)
            name += QStringLiteral("F%1").arg(vk - VK_F1 + 1);
        else
            name += QStringLiteral("VK 0x%1").arg(vk, 2, 16, QLatin1Char('0'));
    } else if (code & kbChar) {
        // The low byte is read as a Latin-1 character: 0x126B gives "Ctrl+'k'".
        name += QLatin1Char('\'') + QChar(code & 0xFF) + QLatin1Char('\'');
    } else {
        // A code with neither flag is shown as raw hex; 0 gives "0x0".
        name += QStringLiteral("0x%1").arg(code, 0, 16);
    }
    return name;
}

} // namespace pm
