#include "settings/Associations.h"

#include "platform/os/DesktopApps.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"
#include "settings/Translate.h"

namespace brenvik {

namespace {

// A full table is some 400 KB even with every line at its longest.
constexpr qint64 AssociationsFileBytes = 1024 * 1024;

// How much of a file without an entry is looked at to tell a program or a text.
constexpr qint64 HeadBytes = 8192;

// A caption of the file manager's menus as a text names it: without its "~" marks.
QString MenuWords(const char* key, const char* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf8(text)).remove(u'~');
}

// "." and one extension: looked up by the name's last extension.
bool IsPlainExtension(const QString& text)
{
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
    os2::TextLineReader::Options options;
    options.encoding = os2::TextLineReader::Encoding::Utf8OrIbm866;
    os2::TextLineReader reader(options);
    reader.setData(data);
    QStringList lines;
    for (QString line; reader.readLine(&line);)
        lines << line;

    // Past the end a read leaves the line read last in place.
    qsizetype next = 0;
    QString last;
    auto take = [&] {
        if (next < lines.size())
            last = lines.at(next);
        ++next;
        return last;
    };
    take();
    take();
    TAssocTable table;
    while (next < lines.size() && table.size() < MaxAssociations) {
        TAssocEntry e;
        e.Extension = take();
        e.Program = take();
        e.Icon = take();
        take();
        table.append(e);
    }
    return table;
}

bool ReadAssociationsFile(const QString& os2Path, TAssocTable* table)
{
    table->clear();
    QByteArray data;
    if (os2::ReadRegularFile(os2Path, AssociationsFileBytes, &data) != os2::NO_ERROR) {
        qor::NoteUnreadable(os2Path);
        return false;
    }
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
    for (const TAssocEntry& e : table)
        lines << e.Extension << e.Program << e.Icon << QString();
    return lines;
}

os2::APIRET WriteAssociationsFile(const QString& os2Path, const TAssocTable& table)
{
    return qor::WriteKeptLines(os2Path, AssociationsFileLines(table));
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
            if (!m_byExtension.contains(text))
                m_byExtension.insert(text, i);
        } else {
            m_others.append({i, text});
        }
    }
}

bool TAssocIndex::EndsOnlyAtEnd(const QString& name, const QString& text)
{
    return name.size() >= text.size() && name.indexOf(text) == name.size() - text.size();
}

int TAssocIndex::Find(const QString& name) const
{
    int found = -1;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && !m_byExtension.isEmpty()) {
        // The name's own characters, not copied.
        const QString extension = QString::fromRawData(name.constData() + dot, name.size() - dot);
        const auto it = m_byExtension.constFind(extension);
        // The extension holds one dot, its first character: it can occur earlier only where
        // another dot stands earlier.
        if (it != m_byExtension.cend()
            && ((dot == 0 || name.lastIndexOf(u'.', dot - 1) < 0) || EndsOnlyAtEnd(name, it.key())))
            found = it.value();
    }
    for (const Other& o : m_others) {
        if (found >= 0 && o.index > found)
            break;
        if (EndsOnlyAtEnd(name, o.text))
            return o.index;
    }
    return found;
}

std::optional<TAssociatedStart> AssociatedStart(const TAssocTable& table, const TAssocIndex& index,
                                                const QString& path)
{
    // By the name alone, as the listing chose its picture.
    const int entry = index.Find(os2::NamePartOf(path).toLower());
    if (entry < 0 || entry >= table.size())
        return std::nullopt;
    return StartWith(table.at(entry).Program, path);
}

TAssociatedStart StartWith(const QString& program, const QString& path)
{
    if (program.endsWith(u".cmd", Qt::CaseInsensitive))
        return TAssociatedStart{QStringLiteral("cmd.exe"), {QStringLiteral("/c"), program, path}};
    return TAssociatedStart{program, {path}};
}

bool LooksLikeText(const QByteArray& head)
{
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        // Tabs, line and page ends, the old end-of-file mark and escape sequences are a
        // text's; any other control character is not.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1a && b != 0x1b)
            return false;
    }
    return true;
}

TUnassociatedStart UnassociatedStart(const QString& path, const QString& programFolder)
{
    TUnassociatedStart start;
    QByteArray head;
    if (os2::ReadRegularFile(path, HeadBytes, &head) != os2::NO_ERROR)
        return start;
    // A script or a binary the user may run: what a permission alone says is no program
    // (every file of a FAT drive has one).
    if (os2::IsExecutableFile(path) && (head.startsWith("#!") || head.startsWith("\x7f" "ELF"))) {
        start.Start = TUnassociatedStart::Itself;
        start.Script = head.startsWith("#!");
        start.Program = path;
        return start;
    }
    if (const std::optional<os2::TDesktopApp> app = os2::DefaultAppForType(os2::MimeTypeOfFile(path))) {
        start.Start = TUnassociatedStart::Application;
        start.Program = app->Id;
        start.Name = app->Name;
        start.Arguments = {path};
        return start;
    }
    if (LooksLikeText(head)) {
        start.Start = TUnassociatedStart::Editor;
        start.Program = SuiteEditor(programFolder);
        start.Arguments = {path};
    } else {
        start.Start = TUnassociatedStart::NoProgram;
    }
    return start;
}

QString SuiteEditor(const QString& programFolder)
{
    return programFolder + QStringLiteral("editor.exe");
}

QString NoProgramText(const QString& path)
{
    const QString name = os2::NamePartOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString openWith = MenuWords("popupmenuOpenWith", "Открыть c");
    const QString choose = MenuWords("menuEditAssoc2", "Выбрать программу");
    // The name is the box's caption; a text of a known length fits the library's box.
    if (dot < 0)
        return qor::Translate(QStringLiteral("qorNoProgramForName"),
                              QStringLiteral("Это не текст и не программа, а без расширения программу не задать. Откройте "
                                             "файл в Бренвике: %1 > %2."))
            .arg(openWith, choose);
    return qor::Translate(QStringLiteral("qorNoProgramForKind"),
                          QStringLiteral("Для файлов %1 не задана программа. Задайте её в Бренвике: выделите такой "
                                         "файл, %2 > %3."))
        .arg(os2::ShownName(name.mid(dot)), openWith, choose);
}

} // namespace brenvik
