#include "platform/os/NameSkeleton.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace os2 {

namespace {

struct Pair {
    char32_t from;
    char16_t to;
};

// Unicode's confusables of the Latin letters among the Cyrillic and Greek letters, and of
// "/", "\" and "." among punctuation and symbols, in the order of their code points. The
// letters and digits of other scripts that the confusables also list ("ノ" for "/", the
// Arabic zero for ".") are words of those scripts: they stay as they are.
constexpr Pair Table[] = {
    {0x00A0, u' '},  // no-break space
    {0x037F, u'J'},  {0x0391, u'A'}, {0x0392, u'B'}, {0x0395, u'E'}, {0x0396, u'Z'}, {0x0397, u'H'},
    {0x0399, u'I'},  {0x039A, u'K'}, {0x039C, u'M'}, {0x039D, u'N'}, {0x039F, u'O'}, {0x03A1, u'P'},
    {0x03A4, u'T'},  {0x03A5, u'Y'}, {0x03A7, u'X'}, {0x03B1, u'a'}, {0x03B3, u'y'}, {0x03B9, u'i'},
    {0x03BD, u'v'},  {0x03BF, u'o'}, {0x03C1, u'p'}, {0x03F2, u'c'}, {0x03F3, u'j'}, {0x03F9, u'C'},
    {0x0405, u'S'},  {0x0406, u'I'}, {0x0408, u'J'}, {0x0410, u'A'}, {0x0412, u'B'}, {0x0415, u'E'},
    {0x041A, u'K'},  {0x041C, u'M'}, {0x041D, u'H'}, {0x041E, u'O'}, {0x0420, u'P'}, {0x0421, u'C'},
    {0x0422, u'T'},  {0x0423, u'Y'}, {0x0425, u'X'}, {0x0430, u'a'}, {0x0435, u'e'}, {0x043E, u'o'},
    {0x0440, u'p'},  {0x0441, u'c'}, {0x0443, u'y'}, {0x0445, u'x'}, {0x0455, u's'}, {0x0456, u'i'},
    {0x0458, u'j'},  {0x0474, u'V'}, {0x0475, u'v'}, {0x04AE, u'Y'}, {0x04AF, u'y'}, {0x04BB, u'h'},
    {0x04C0, u'I'},  {0x04CF, u'l'}, {0x0501, u'd'}, {0x051A, u'Q'}, {0x051B, u'q'}, {0x051C, u'W'},
    {0x051D, u'w'},
    {0x0701, u'.'},  {0x0702, u'.'},               // Syriac full stops
    {0x1680, u' '},                                 // Ogham space mark
    {0x1735, u'/'},                                 // Philippine single punctuation
    {0x2000, u' '},  {0x2001, u' '}, {0x2002, u' '}, {0x2003, u' '}, {0x2004, u' '}, {0x2005, u' '},
    {0x2006, u' '},  {0x2007, u' '}, {0x2008, u' '}, {0x2009, u' '}, {0x200A, u' '},
    {0x2024, u'.'},                                 // one dot leader
    {0x202F, u' '},                                 // narrow no-break space
    {0x2044, u'/'},                                 // fraction slash
    {0x205F, u' '},                                 // medium mathematical space
    {0x2215, u'/'},  {0x2216, u'\\'},               // division slash, set minus
    {0x2571, u'/'},  {0x2572, u'\\'},               // box drawing diagonals
    {0x2800, u' '},                                 // braille blank
    {0x29F5, u'\\'}, {0x29F8, u'/'}, {0x29F9, u'\\'}, // reverse solidus operator, big solidi
    {0x2F02, u'\\'}, {0x2F03, u'/'},                // Kangxi radicals dot and slash
    {0x3000, u' '},                                 // ideographic space
    {0x31D3, u'/'},  {0x31D4, u'\\'},               // CJK strokes
    {0xA60E, u'.'},                                 // Vai full stop
    {0xFE52, u'.'},  {0xFE68, u'\\'},               // small full stop, small reverse solidus
    {0xFF0E, u'.'},  {0xFF0F, u'/'}, {0xFF3C, u'\\'}, // full-width forms
    {0x10A50, u'.'},                                // Kharoshthi punctuation dot
};

static_assert(std::is_sorted(std::begin(Table), std::end(Table),
                             [](const Pair& a, const Pair& b) { return a.from < b.from; }));

} // namespace

LookAlikeKind LookAlikeOf(char32_t c, char16_t* like)
{
    // Most characters of most names: below the table.
    if (c < Table[0].from)
        return LookAlikeKind::None;
    const auto* found = std::lower_bound(std::begin(Table), std::end(Table), c,
                                         [](const Pair& p, char32_t code) { return p.from < code; });
    if (found == std::end(Table) || found->from != c)
        return LookAlikeKind::None;
    if (like)
        *like = found->to;
    return (found->to >= u'A' && found->to <= u'Z') || (found->to >= u'a' && found->to <= u'z') ? LookAlikeKind::Letter
                                                                                                 : LookAlikeKind::Punctuation;
}

namespace {

// The character that the one at `at` of `name` draws like, or 0 where it draws as itself;
// `*units` is how many UTF-16 units it takes.
char16_t LikeAt(const QString& name, qsizetype at, qsizetype* units)
{
    const QChar ch = name.at(at);
    char32_t c = ch.unicode();
    *units = 1;
    if (ch.isHighSurrogate() && at + 1 < name.size() && name.at(at + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(ch, name.at(at + 1));
        *units = 2;
    }
    char16_t like = 0;
    return LookAlikeOf(c, &like) != LookAlikeKind::None ? like : char16_t(0);
}

} // namespace

QString NameSkeleton(const QString& text)
{
    // A name and its canonical composition ("e" and a combining acute as "é") draw as one.
    // Below the combining marks every character is composed already and composes with
    // nothing before it.
    const bool composed = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
    const QString name = composed ? text : text.normalized(QString::NormalizationForm_C);
    // Most names, of any script, have no look-alike: they are their own skeleton and share
    // their text with it.
    qsizetype i = 0;
    qsizetype units = 1;
    while (i < name.size()) {
        if (name.at(i).unicode() < Table[0].from)
            ++i;
        else if (LikeAt(name, i, &units) == 0)
            i += units;
        else
            break;
    }
    if (i == name.size())
        return name;
    // A look-alike that takes a combining mark ("е" and an acute) composes as its Latin letter.
    const auto composedAgain = [&](const QString& skeleton) {
        return composed ? skeleton : skeleton.normalized(QString::NormalizationForm_C);
    };
    QString skeleton;
    skeleton.reserve(name.size());
    skeleton.append(QStringView(name).first(i));
    for (; i < name.size(); i += units) {
        if (const char16_t like = LikeAt(name, i, &units))
            skeleton += QChar(like);
        else
            skeleton += QStringView(name).sliced(i, units);
    }
    return composedAgain(skeleton);
}

QSet<QString> NamesWithTwins(const QStringList& names)
{
    QSet<QString> twins;
    QHash<QString, QString> first; // a skeleton, the first name of it
    for (const QString& name : names) {
        const QString skeleton = NameSkeleton(name);
        const auto seen = first.constFind(skeleton);
        if (seen == first.constEnd()) {
            first.insert(skeleton, name);
        } else if (*seen != name) {
            twins.insert(*seen);
            twins.insert(name);
        }
    }
    return twins;
}

void TwinNames::Clear()
{
    m_count.clear();
    m_others.clear();
}

bool TwinNames::Held(const QString& name, const QString& skeleton) const
{
    const auto others = m_others.constFind(skeleton);
    if (name != skeleton)
        return others != m_others.cend() && others->contains(name);
    return m_count.value(skeleton) > (others != m_others.cend() ? others->size() : 0);
}

QString TwinNames::OnlyName(const QString& skeleton) const
{
    const QStringList others = m_others.value(skeleton);
    return others.isEmpty() ? skeleton : others.front();
}

QStringList TwinNames::Add(const QString& name, bool* hasTwin)
{
    const QString skeleton = NameSkeleton(name);
    if (Held(name, skeleton)) {
        if (hasTwin)
            *hasTwin = m_count.value(skeleton) > 1;
        return {};
    }
    // The first other name of the skeleton gets a twin; more had one already.
    const qsizetype count = ++m_count[skeleton];
    const QStringList turned = count == 2 ? QStringList{OnlyName(skeleton)} : QStringList{};
    if (name != skeleton)
        m_others[skeleton].append(name);
    if (hasTwin)
        *hasTwin = count > 1;
    return turned;
}

QStringList TwinNames::Remove(const QString& name)
{
    const QString skeleton = NameSkeleton(name);
    if (!Held(name, skeleton))
        return {};
    if (name != skeleton) {
        const auto others = m_others.find(skeleton);
        others->removeOne(name);
        if (others->isEmpty())
            m_others.erase(others);
    }
    const auto count = m_count.find(skeleton);
    if (--*count == 0) {
        m_count.erase(count);
        return {};
    }
    return *count == 1 ? QStringList{OnlyName(skeleton)} : QStringList{};
}

qsizetype TwinNames::Room() const
{
    return std::min(m_count.capacity() - m_count.size(), m_others.capacity() - m_others.size());
}

void TwinNames::GrowOne(qsizetype coming)
{
    if (m_count.size() + coming > m_count.capacity())
        m_count.reserve(m_count.size() + coming);
    else if (m_others.size() + coming > m_others.capacity())
        m_others.reserve(m_others.size() + coming);
}

void TwinNames::Reserve(qsizetype count)
{
    m_count.reserve(count);
    m_others.reserve(count);
}

bool TwinNames::HasTwin(const QString& name) const
{
    const QString skeleton = NameSkeleton(name);
    return m_count.value(skeleton) > 1 && Held(name, skeleton);
}

} // namespace os2
