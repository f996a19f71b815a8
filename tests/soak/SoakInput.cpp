/*
 * Turns the draws of one seeded 64-bit Mersenne Twister into soak input. Below is the only call
 * that touches the generator; Chance, Weighted, PointIn and the pickers that take entries from the
 * fixed tables all go through it. Because they share that one state, the order of calls fixes
 * every later value. Contents picks a picture, random bytes or lines of Text by the name's
 * extension.
 */
#include "tests/soak/SoakInput.h"

#include <QBuffer>
#include <QImage>

namespace qor::testing {

namespace {

// Each pick takes an index uniformly, so an entry listed twice (Return, Escape, Down, and .txt in
// the extensions) comes up twice as often as the others.
const char* const kKeys[] = {
    "a", "b", "c", "e", "n", "o", "s", "x", "z", "1", "5", "space", "Return", "Return", "Escape", "Escape",
    "Tab", "shift+Tab", "Up", "Down", "Down", "Left", "Right", "Home", "End", "Prior", "Next", "BackSpace",
    "Delete", "Insert", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "shift+Down",
    "shift+Right", "shift+End", "ctrl+a", "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+y", "ctrl+s", "ctrl+n",
    "ctrl+o", "ctrl+f", "ctrl+h", "ctrl+w", "ctrl+p", "ctrl+Home", "ctrl+End", "ctrl+Tab", "ctrl+F4", "alt+f",
    "alt+e", "alt+v", "alt+h", "alt+o", "alt+w", "alt+s", "alt+g", "alt+Tab", "Menu", "shift+F10",
};

const char* const kWords[] = {
    "hello", "the", "quick", "brown", "fox", "README", "notes", "2024", "42", "3.14", "-1", "a", "Zz",
    "привет", "мир", "Ёлка", "ёж", "тест", "Größe", "café", "naïve", "señor", "x", "", "(", ")", ",", ".",
    ";", ":", "!", "?", "'", "\"", "-", "_", "=", "+", "%", "#", "@", "{", "}", "[", "]", "\t",
};

const char* const kNames[] = {
    "notes", "Отчёт", "a b", "UPPER", "upper", ".hidden", "x", "draft (1)", "äöü", "invoice\u202Efdp",
    "zero\u200Bwidth", "new folder", "readme", "1",
};

const char* const kExtensions[] = {".txt", ".txt", "", ".bmp", ".png", ".gif", ".jpg", ".cfg", ".ini", ".inf", ".TXT", ".zip", ".progs"};

} // namespace

int SoakInput::Below(int count)
{
    // A count of zero, one or less returns 0 without drawing, so such a call leaves the generator
    // where it was and shifts no later draw.
    return count <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, count - 1)(m_random));
}

bool SoakInput::Chance(int percent)
{
    // Below(100) is 0..99, so Chance(30) holds for 30 of the 100 values; Chance(0) never holds and
    // Chance(100) always does.
    return Below(100) < percent;
}

int SoakInput::Weighted(std::initializer_list<int> weights)
{
    int total = 0;
    for (int w : weights)
        total += w;
    // Subtracts each weight in turn: for {12, 2, 1} the total is 15, and a draw of 13 passes 12
    // with 1 left, then falls under 2, giving index 1.
    int draw = Below(total);
    int i = 0;
    for (int w : weights) {
        if (draw < w)
            return i;
        draw -= w;
        ++i;
    }
    // Reached only when the total is zero or less.
    return 0;
}

QPoint SoakInput::PointIn(const QRect& box)
{
    // The margin is 3 only when both sides exceed 8: for a width of 100, Below(94) puts x at
    // left+3..left+96. qMax keeps the range at least 1 for an empty box.
    const int margin = box.width() > 8 && box.height() > 8 ? 3 : 0;
    return QPoint(box.left() + margin + Below(qMax(1, box.width() - 2 * margin)),
                  box.top() + margin + Below(qMax(1, box.height() - 2 * margin)));
}

QStringList SoakInput::Keys()
{
    QStringList keys;
    const int n = 1 + Below(4);
    for (int i = 0; i < n; ++i)
        keys << QLatin1String(kKeys[Below(int(std::size(kKeys)))]);
    return keys;
}

QString SoakInput::Text()
{
    QStringList words;
    const int n = 1 + Below(6);
    for (int i = 0; i < n; ++i)
        words << QString::fromUtf8(kWords[Below(int(std::size(kWords)))]);
    // One separator joins all the words: a space 80 times in 100, else a newline. The empty word
    // in kWords can leave two separators side by side.
    return words.join(Chance(80) ? u' ' : u'\n');
}

QByteArray SoakInput::Name()
{
    QByteArray name;
    switch (Weighted({12, 2, 1})) {
    case 0: name = kNames[Below(int(std::size(kNames)))]; break;
    // The 0xff byte makes the name invalid UTF-8. The long case is 120..239 copies of 'l', 'm' or
    // 'n'; with at most two digits and ".progs" it reaches at most 247 bytes.
    case 1: name = QByteArray("bad\xff") + char('a' + Below(26)); break;
    default: name = QByteArray(120 + Below(120), char('l' + Below(3))); break;
    }
    if (Chance(30))
        name += QByteArray::number(Below(100));
    return name + kExtensions[Below(int(std::size(kExtensions)))];
}

QByteArray SoakInput::Contents(const QByteArray& name)
{
    const QByteArray lower = name.toLower();
    const bool picture = lower.endsWith(".bmp") || lower.endsWith(".png") || lower.endsWith(".gif") || lower.endsWith(".jpg");
    if (picture && Chance(75)) {
        QImage image(1 + Below(64), 1 + Below(64), Chance(50) ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(QColor::fromRgb(uint(m_random())));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A .bmp or .gif name is saved as BMP; only .png and .jpg choose their own format.
        const char* format = lower.endsWith(".png") ? "PNG" : lower.endsWith(".jpg") ? "JPG" : "BMP";
        image.save(&buffer, format);
        // Cut short now and then: a picture that ends early.
        if (Chance(20))
            bytes.truncate(Below(int(bytes.size())));
        return bytes;
    }
    // A picture name that missed the 75 percent, or any other name 5 times in 100, gets 0..599
    // random bytes.
    if (picture || Chance(5)) {
        QByteArray bytes(Below(600), '\0');
        for (char& c : bytes)
            c = char(Below(256));
        return bytes;
    }
    QString text;
    const int lines = Below(30);
    for (int i = 0; i < lines; ++i)
        text += Text() + QStringLiteral("\r\n");
    if (Chance(30)) {
        // Code page 866: the Cyrillic letters as that code page has them, a byte each.
        QByteArray bytes;
        // Maps U+0410..U+043F to 0x80.. and U+0440..U+044F to 0xE0..; for example, U+0411 becomes
        // 0x81. ASCII stays as it is, and every other character, such as Ё or ö, is dropped.
        for (QChar c : text) {
            const ushort u = c.unicode();
            if (u >= 0x410 && u <= 0x43F)
                bytes += char(0x80 + (u - 0x410));
            else if (u >= 0x440 && u <= 0x44F)
                bytes += char(0xE0 + (u - 0x440));
            else if (u < 0x80)
                bytes += char(u);
        }
        return bytes;
    }
    return text.toUtf8();
}

} // namespace qor::testing
