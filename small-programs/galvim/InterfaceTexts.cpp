/*
 * Holds the window's thirteen texts as arrays indexed by TTextLine. These are the built-in Russian
 * design texts, the English defaults for the settings dialog, and their translations into the
 * suite's language. ReplaceTexts maps one set onto another, and the parse and line functions turn
 * texts into the lines of vemlo.cfg and back.
 */
#include "small-programs/galvim/InterfaceTexts.h"

#include "small-programs/galvim/ProgramFiles.h"

#include "settings/Translate.h"

namespace galvim {

TInterfaceTexts DesignTexts()
{
    return {
        QStringLiteral("Адресная Книга"),
        QStringLiteral("Добавить запись"),
        QStringLiteral("Удалить запись"),
        QStringLiteral("Сохранить измененных людей"),
        QStringLiteral("Отбросить изменения"),
        QStringLiteral("Настройка программы"),
        QStringLiteral("Выход (без сохранения)"),
        QStringLiteral("Люди, знакомые и прочие существа:"),
        QStringLiteral("О программе"),
        QStringLiteral("Ф.И.О."),
        QStringLiteral("e-Mail"),
        QStringLiteral("телефон"),
        QStringLiteral("доп. сведения"),
    };
}

TInterfaceTexts SettingsDefaults()
{
    return {
        QStringLiteral("Адресная книга / Adress Book"),
        QStringLiteral("Add friendly record"),
        QStringLiteral("Delete from your life"),
        QStringLiteral("Save changed people"),
        QStringLiteral("Discard changes"),
        QStringLiteral("Program tunning"),
        QStringLiteral("Exit (without saving)"),
        QStringLiteral("Friends, strangers and other forms of life"),
        QStringLiteral("About program"),
        QStringLiteral("F.I.O."),
        QStringLiteral("e-Mail"),
        QStringLiteral("Telephone"),
        QStringLiteral("Additional Info"),
    };
}

TInterfaceTexts LanguageTexts()
{
    // The keys follow TTextLine's order, so key i is paired with design text i, and its
    // translation is stored in texts[i].
    static const char* const keys[TextLineCount] = {
        "GalvimCaption",    "GalvimHintAdd",    "GalvimHintDelete", "GalvimHintSave",
        "GalvimHintDiscard", "GalvimHintSettings", "GalvimHintExit", "GalvimListCaption",
        "GalvimAboutCaption", "GalvimHeaderName", "GalvimHeaderMail", "GalvimHeaderPhone",
        "GalvimHeaderInfo",
    };
    const TInterfaceTexts design = DesignTexts();
    QList<std::pair<QString, QString>> wanted;
    for (int i = 0; i < TextLineCount; ++i)
        wanted.append({QLatin1String(keys[i]), design[i]});
    const QStringList found = qor::TranslateAll(wanted);
    TInterfaceTexts texts;
    for (int i = 0; i < TextLineCount; ++i)
        texts[i] = found.at(i);
    return texts;
}

TInterfaceTexts ReplaceTexts(const TInterfaceTexts& texts, const TInterfaceTexts& from, const TInterfaceTexts& to)
{
    TInterfaceTexts result = texts;
    // Each position is compared on its own. With texts {A, X}, from {A, B} and to {C, D}, the
    // result is {C, X}, because only the first position matches.
    for (int i = 0; i < TextLineCount; ++i)
        if (texts[i] == from[i])
            result[i] = to[i];
    return result;
}

TInterfaceTexts ParseInterfaceTexts(const QStringList& lines)
{
    TInterfaceTexts texts;
    // A short file gives empty texts for the missing positions instead of failing, and any extra
    // lines are ignored.
    for (int i = 0; i < TextLineCount; ++i)
        texts[i] = i < lines.size() ? lines.at(i) : QString();
    return texts;
}

QStringList InterfaceTextLines(const TInterfaceTexts& texts)
{
    QStringList lines;
    // OneLine keeps each text on a single line, so the thirteen texts stay at their positions when
    // the file is read back.
    for (const QString& text : texts)
        lines << OneLine(text);
    return lines;
}

} // namespace galvim
