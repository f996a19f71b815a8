/*
 * Builds the file-type lists of the editor's open and save dialogs as one string of "name
 * (masks)|" entries. The two lists share three entries and differ only in the text-file masks.
 */
#include "editor/FileDialogFilters.h"

#include "settings/Translate.h"

namespace editor {

namespace {

// The caller's masks follow the text-files name and must end with their own "|".
QString Filter(const QString& textMasks)
{
    return qor::Translate(QStringLiteral("Vx3Str33"), QStringLiteral("Текстовые файлы")) + textMasks
           + qor::Translate(QStringLiteral("Vx3Str34"), QStringLiteral("Исходные тексты"))
           + QStringLiteral(" (*.pas;*.c;*.cpp;*.bas;*.class;*.java)|")
           + qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
}

} // namespace

QString OpenFilter()
{
    return Filter(QStringLiteral(" (*.txt;*.rtf;*.bat;*.htm;*.html;*.php)|"));
}

QString SaveAsFilter()
{
    return Filter(QStringLiteral(" (*.txt;*.bat;*.htm;*.html;*.php)|"));
}

} // namespace editor
