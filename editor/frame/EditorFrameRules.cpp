/*
 * Turns names and settings into what the frame shows or does. It derives a file name from the
 * command line, the folder and extension parts of a name, and the frame's title. It decides
 * whether a file wraps on opening and which help files to try, and it lists the syntax items found
 * in a folder. Most functions work only on their arguments. The line breaking changes the editor
 * model it is given, and the syntax listing reads the folder on disk.
 */
#include "editor/frame/EditorFrameRules.h"

#include "platform/os/DirSearch.h"
#include "platform/os/HostNames.h"
#include "editor/core/EditorModel.h"

#include <algorithm>

namespace editor {

namespace {

QString SmallLatin(const QString& text)
{
    QString small = text;
    // Only A to Z are lowered, by adding 32. Every other character, Cyrillic included, stays as it
    // is, so the result does not depend on any locale.
    for (QChar& c : small)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return small;
}

} // namespace

QString CommandLineFileName(const QStringList& parameters)
{
    // Whole, however long: a name cut short names another file.
    QString joined = parameters.join(QLatin1Char(' '));
    if (joined.startsWith(u'"'))
        joined.remove(0, 1);
    if (joined.endsWith(u'"'))
        joined.chop(1);
    return joined;
}

QString FolderPart(const QString& name)
{
    // The part up to the last colon or backslash, whichever is later. Example: C:\Doc\a.txt gives
    // C:\Doc\, C:a.txt gives C:, and a.txt gives an empty string.
    const qsizetype end = std::max(name.lastIndexOf(u':'), name.lastIndexOf(u'\\'));
    return end < 0 ? QString() : name.left(end + 1);
}

QString FrameTitle(const QString& caption, const QString& windowCaption, const QString& fileName,
                   bool maximizedShown)
{
    // A maximized window with a caption gives the form "caption - [window caption]". Otherwise the
    // bare file name comes first, as in "a.txt - caption".
    if (maximizedShown && !windowCaption.isEmpty())
        return caption + QStringLiteral(" - [") + windowCaption + QLatin1Char(']');
    // The name is cut from the file's own name: its shown form may hold "\" for a byte.
    const QString name = fileName.isEmpty() ? windowCaption : fileName;
    if (name.isEmpty())
        return caption;
    return os2::ShownName(name.mid(FolderPart(name).size())) + QStringLiteral(" - ") + caption;
}

QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Keeps the dot and lowers the letters. Example: A.B.INI gives .ini, and a name with no dot
    // gives an empty string.
    return dot < 0 ? QString() : SmallLatin(name.mid(dot));
}

bool WrapsOnOpening(const QString& name)
{
    const QString ext = ExtensionOf(name);
    // Files ending in .sys, .ini or .cfg, in any case, are the only ones that do not wrap on
    // opening.
    return ext != u".sys" && ext != u".ini" && ext != u".cfg";
}

void WRAPGRATER80(TEditorModel& Editor)
{
    if (Editor.LineCount() <= 0)
        return;
    // One pass and one undo step; a text that was broken differs from its file and counts
    // as modified.
    Editor.BreakLongLines();
    // After the break, the cursor returns to the start of the text.
    Editor.StepToPos({1, 1});
    Editor.RedrawRows(0, 0);
}

std::vector<THelpCandidate> HelpCandidates(const QString& home)
{
    const QString view = QStringLiteral("view.exe");
    const QString e = QStringLiteral("e.exe");
    return {
        {home + QStringLiteral("\\Help\\Vx3.inf"), view},
        {home + QStringLiteral("\\qor_help_ru.inf"), view},
        {home + QStringLiteral("\\qor_help_en.inf"), view},
        {home + QStringLiteral("\\readme_ru.txt"), e},
        {home + QStringLiteral("\\readme_en.txt"), e},
    };
}

std::vector<TSyntaxItem> SyntaxItems(const QString& folder)
{
    std::vector<TSyntaxItem> items;
    os2::DirSearch search;
    for (os2::APIRET rc = search.first(folder + QStringLiteral("*.dll"), os2::FILE_ANY_PRESENT); rc == os2::NO_ERROR;
         rc = search.next()) {
        const os2::FileFindBuf& entry = search.entry();
        if (entry.attributes & os2::FILE_DIRECTORY)
            continue;
        // k counts from 1 in the order the search returns the files. Each item's caption carries
        // the Ctrl+k shortcut text, and its third field is 48 + k, for example 49 for the first
        // DLL.
        const int k = int(items.size()) + 1;
        items.push_back({entry.name, entry.name + QStringLiteral("\\tCtrl+") + QString::number(k), 48 + k});
    }
    return items;
}

} // namespace editor
