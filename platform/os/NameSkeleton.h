#pragma once
// Names that draw alike. A name's skeleton is its canonical composition (Unicode's NFC: "e"
// and a combining acute are "é", as a font draws them) with each character that draws like
// another in common fonts in the place of that other: the Cyrillic and Greek letters that look like
// Latin ones ("invoicе.pdf" with a Cyrillic "е" is "invoice.pdf"), the look-alikes of "/",
// "\" and "." (the division and fraction slashes, the one dot leader, the full-width forms)
// and the blanks other than the space (the no-break space, the fixed-width spaces). Two names
// of one skeleton draw as one name; names of different skeletons may still look alike in a
// given font ("l" and "I"), which no table of a few scripts can know.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace os2 {

enum class LookAlikeKind {
    None,        // the character draws as itself
    Letter,      // a letter of another script that draws like a Latin letter
    Punctuation, // a look-alike of "/", "\", "." or of the space
};

// What the character at code point `c` draws like: `*like` the character it passes for.
LookAlikeKind LookAlikeOf(char32_t c, char16_t* like = nullptr);

// The name composed, with each look-alike in the place of the character it draws like.
QString NameSkeleton(const QString& name);

// Of names that stand side by side (the entries of one folder), those that draw like
// another of them.
QSet<QString> NamesWithTwins(const QStringList& names);

// The names of one folder as they come and go, and which of them draw like another: a
// folder that changes is not looked at whole again for each name.
class TwinNames {
public:
    void Clear();
    // Adds a name not held yet, or takes one out (a name not held changes nothing). Each
    // returns the other names that drew like another before and no longer do, or the
    // other way round; Add tells in `*hasTwin` whether the name draws like another.
    QStringList Add(const QString& name, bool* hasTwin = nullptr);
    QStringList Remove(const QString& name);
    bool HasTwin(const QString& name) const;

    // How many names can come without a table growing on the way: growing copies every
    // entry held, which a caller adding names in small steps may want to do at a time of its
    // own. Nearly every name of a Russian or Greek folder has a look-alike, so both tables
    // may grow with each name.
    qsizetype Room() const;
    // Grows one table that `coming` more names could outgrow, at most.
    void GrowOne(qsizetype coming);
    // Room for `count` names in all.
    void Reserve(qsizetype count);
    // How many entries each table holds room for.
    std::array<qsizetype, 2> Capacities() const { return {m_count.capacity(), m_others.capacity()}; }

private:
    // A skeleton is worked out again when asked for; a name with no look-alike is its own
    // skeleton and shares its text, so that the many such names cost one small entry each.
    bool Held(const QString& name, const QString& skeleton) const;
    // The one name held of a skeleton that has one.
    QString OnlyName(const QString& skeleton) const;

    QHash<QString, qsizetype> m_count;      // how many names each skeleton has
    QHash<QString, QStringList> m_others;   // each skeleton's names other than itself
};

} // namespace os2
