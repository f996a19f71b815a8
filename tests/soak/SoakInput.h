#pragma once
// The soak's random but valid user input, drawn from one seeded generator: which action comes
// next and with what keys, text, names and file contents. The same seed gives the same
// sequence of draws; what the programs show in between (their windows) still steers each
// draw, so a run again with the seed follows the same path as long as the programs answer
// as they did.

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <random>

namespace qor::testing {

class SoakInput {
public:
    explicit SoakInput(quint64 seed) : m_random(seed) {}

    // 0 <= n < count.
    int Below(int count);
    // True with the chance percent / 100.
    bool Chance(int percent);
    // An index drawn by the weights given.
    int Weighted(std::initializer_list<int> weights);
    // A point inside the box, off its edge.
    QPoint PointIn(const QRect& box);

    // One to four keys, as xdotool names them, of those a user presses in a program: letters,
    // digits, moves, editing keys, function keys, Ctrl and Alt with a letter. Never one that
    // a window manager or X server takes for itself beyond Alt+Tab.
    QStringList Keys();
    // Words, numbers and punctuation as a user types them, Latin, Cyrillic and accented:
    // no character a shell would read as a path, a pipe or a redirection.
    QString Text();
    // A name for a new file or folder: plain, with blanks, Cyrillic, capitals that differ only
    // in case, a leading dot, a long one, one with characters that turn text around, and one
    // whose bytes are no UTF-8. Bytes, as the file system takes them.
    QByteArray Name();
    // What a new file holds, by its name's extension: text in UTF-8 or code page 866, a small
    // picture, or bytes that only look like one.
    QByteArray Contents(const QByteArray& name);

private:
    std::mt19937_64 m_random;
};

} // namespace qor::testing
