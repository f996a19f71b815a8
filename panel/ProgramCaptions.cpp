/*
 * Matches a program path to one of the suite's own programs in SuitePrograms, then gives that
 * program's translated caption or its picture path. Every public function looks the program up
 * through SuiteProgramOf. The two-argument caption translates one key on each call.
 * SuiteProgramCaptionTexts and the three-argument form let a window translate every key in one
 * pass and then pick a caption by its table position. That only works while the order of the
 * translated list matches the order of the table.
 */
#include "panel/ProgramCaptions.h"

#include "platform/os/Paths.h"
#include "settings/Translate.h"

namespace tolvane {

namespace {

struct TSuiteProgram {
    const char* Key;
    const char* Caption;
    const char* Name; // the program file, lower case
};

constexpr TSuiteProgram SuitePrograms[] = {
    {"qpProgBrenvik", "Файловый менеджер Brenvik", "brenvik"},
    {"qpProgEditor", "Текстовый редактор", "editor"},
    {"qpProgGalvim", "Адресная книга Galvim", "galvim"},
    {"qpProgMereth", "Словарь Mereth", "mereth"},
    {"qpProgKelmo", "Сапёр Kelmo", "kelmo"},
    {"qpProgVerrin", "Менеджер паролей Verrin", "verrin"},
};

const TSuiteProgram* SuiteProgramOf(const QString& program, const QString& programFolder)
{
    const QString folder = os2::FolderPartOf(program);
    // A bare name matches from any folder. A path with a folder matches only when that folder
    // equals programFolder, ignoring case, so "C:\apps\editor.exe" gives null.
    if (!folder.isEmpty() && folder.compare(programFolder, Qt::CaseInsensitive) != 0)
        return nullptr;
    QString file = os2::NamePartOf(program).toLower();
    // Only ".exe" is cut, after lowering, so "Editor.EXE" matches "editor" while "editor.cmd"
    // matches nothing.
    if (file.endsWith(QLatin1String(".exe")))
        file.chop(4);
    for (const TSuiteProgram& p : SuitePrograms) {
        if (file == QLatin1String(p.Name))
            return &p;
    }
    return nullptr;
}

} // namespace

QString SuiteProgramCaption(const QString& program, const QString& programFolder)
{
    const TSuiteProgram* p = SuiteProgramOf(program, programFolder);
    return p ? qor::Translate(QLatin1String(p->Key), QString::fromUtf8(p->Caption)) : QString();
}

QList<std::pair<QString, QString>> SuiteProgramCaptionTexts()
{
    QList<std::pair<QString, QString>> texts;
    for (const TSuiteProgram& p : SuitePrograms)
        texts.append({QLatin1String(p.Key), QString::fromUtf8(p.Caption)});
    return texts;
}

QString SuiteProgramCaption(const QString& program, const QString& programFolder, const QStringList& captions)
{
    const TSuiteProgram* p = SuiteProgramOf(program, programFolder);
    // The pointer difference is the entry's table position, used as the index into captions. No
    // match, or a list shorter than the table, gives "".
    const qsizetype i = p ? p - SuitePrograms : -1;
    return i >= 0 && i < captions.size() ? captions.at(i) : QString();
}

QString SuiteProgramIcon(const QString& program, const QString& programFolder)
{
    const TSuiteProgram* p = SuiteProgramOf(program, programFolder);
    // The path is relative to the program folder and is built from Name, whether or not the file
    // exists.
    return p ? QStringLiteral("Bitmaps\\Programs\\%1.ico").arg(QLatin1String(p->Name)) : QString();
}

} // namespace tolvane
