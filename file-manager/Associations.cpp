/*
 * Reads and writes the file-associations table: two heading lines, then four-line records of
 * extension, program, icon and a blank separator. ReadAssociations splits the decoded text with
 * Lines and takes records until the text ends or MaxAssociations are read, and
 * AssociationsFileLines writes the same layout back. TAssocIndex answers which entry a file name
 * belongs to: plain extensions by a hash lookup on the name's last extension, other texts by a
 * scan in table order, with the lowest entry index winning among all matches.
 */
#include "file-manager/Associations.h"

#include "platform/os/RegularFile.h"
#include "platform/os/TextCodec.h"
#include "platform/os/TextFile.h"
#include "settings/Settings.h"

namespace brenvik {

namespace {

// A full table is some 400 KB even with every line at its longest.
constexpr qint64 AssociationsFileBytes = 1024 * 1024;

// Lines as the file's readers see them, with the end of the file noticed between lines.
class Lines {
public:
    explicit Lines(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The next line; at the end the line read last stays in place.
    const QString& next()
    {
        // A record cut short by the end of the text fills its remaining fields with the last line
        // read.
        if (atEnd())
            return m_last;
        qsizetype end = m_pos;
        // A line ends at CR or LF, so "a\r\nb" gives "a" then "b", and "a\n\nb" gives an empty
        // line between them.
        while (end < m_text.size() && m_text.at(end) != u'\r' && m_text.at(end) != u'\n')
            ++end;
        m_last = os2::LimitChars(m_text.mid(m_pos, end - m_pos), qor::MaxTextChars);
        m_pos = end;
        if (m_pos < m_text.size()) {
            const bool cr = m_text.at(m_pos) == u'\r';
            ++m_pos;
            // CR followed by LF counts as one break; a lone CR or a lone LF is a break of its own.
            if (cr && m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
                ++m_pos;
        }
        return m_last;
    }

private:
    const QString m_text;
    qsizetype m_pos = 0;
    QString m_last;
};

// "." and one extension: looked up by the name's last extension.
bool IsPlainExtension(const QString& text)
{
    // ".txt" is plain; ".tar.gz", "." and "txt" are not.
    return text.size() > 1 && text.at(0) == u'.' && text.indexOf(u'.', 1) < 0;
}

} // namespace

QString AssociationsFileName()
{
    return QStringLiteral("Associations.cfg");
}

QString NewAssociationIcon()
{
    return QStringLiteral("unknown.ico");
}

TAssocTable ReadAssociations(const QByteArray& data)
{
    Lines lines(os2::DecodeText(data));
    // Skips the two heading lines that AssociationsFileLines writes.
    lines.next();
    lines.next();
    TAssocTable table;
    // Text that ends right after a record's blank line stops the loop before an empty record is
    // made.
    while (!lines.atEnd() && table.size() < MaxAssociations) {
        TAssocEntry e;
        e.Extension = lines.next();
        e.Program = lines.next();
        e.Icon = lines.next();
        // The blank separator line.
        lines.next();
        table.append(e);
    }
    return table;
}

bool ReadAssociationsFile(const QString& os2Path, TAssocTable* table)
{
    // Emptied first, so a failed read leaves the caller an empty table.
    table->clear();
    QByteArray data;
    if (os2::ReadRegularFile(os2Path, AssociationsFileBytes, &data) != os2::NO_ERROR)
        return false;
    *table = ReadAssociations(data);
    return true;
}

QStringList AssociationsFileLines(const TAssocTable& table)
{
    QStringList lines{
        QStringLiteral("//Brenvik file associations. Entries 1-6: folder, hard disk, diskette, CD-ROM, unknown file, "
                       "program; their texts name no file"),
        QStringLiteral("//file extension, program, pictogram. Base folder specified in \"ITheme\" variable in "
                       "\"brenvik.cfg\""),
    };
    // Each entry takes four lines, the last one empty, matching what ReadAssociations consumes.
    for (const TAssocEntry& e : table)
        lines << e.Extension << e.Program << e.Icon << QString();
    return lines;
}

os2::APIRET WriteAssociationsFile(const QString& os2Path, const TAssocTable& table)
{
    return os2::WriteTextLines(os2Path, AssociationsFileLines(table));
}

TAssocIndex::TAssocIndex(const TAssocTable& table)
{
    for (int i = 0; i < table.size(); ++i) {
        const QString& text = table.at(i).Extension;
        // No listed name holds "/" or "\", so such a text ends none (the fixed entries'
        // texts are made so).
        if (text.isEmpty() || text.contains(u'/') || text.contains(u'\\'))
            continue;
        if (IsPlainExtension(text)) {
            // With duplicate plain extensions, the first (lowest index) entry is kept.
            if (!m_byExtension.contains(text))
                m_byExtension.insert(text, i);
        } else {
            // Whole names and multi-dot endings such as ".tar.gz" stay in table order for the
            // linear scan in Find.
            m_others.append({i, text});
        }
    }
}

bool TAssocIndex::EndsOnlyAtEnd(const QString& name, const QString& text)
{
    // True only when the first occurrence of text in name is at its end: "x.cfg" matches ".cfg",
    // but "a.cfg.cfg" does not, since ".cfg" first occurs at 1 rather than 5.
    return name.size() >= text.size() && name.indexOf(text) == name.size() - text.size();
}

int TAssocIndex::Find(const QString& name) const
{
    int found = -1;
    // Only the last extension is hashed: for "a.tar.gz" that is ".gz".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && !m_byExtension.isEmpty()) {
        // The name's own characters, not copied.
        const QString extension = QString::fromRawData(name.constData() + dot, name.size() - dot);
        const auto it = m_byExtension.constFind(extension);
        if (it != m_byExtension.cend() && EndsOnlyAtEnd(name, it.key()))
            found = it.value();
    }
    for (const Other& o : m_others) {
        // m_others is in index order, so no entry past the hashed match can win. With ".gz" at 9
        // and ".tar.gz" at 4, "a.tar.gz" gives 4; with ".tar.gz" at 12 the scan stops and gives 9.
        if (found >= 0 && o.index > found)
            break;
        if (EndsOnlyAtEnd(name, o.text))
            return o.index;
    }
    // -1 when nothing matches.
    return found;
}

} // namespace brenvik
