/*
 * Looks texts up in the language file named by general.cfg's language setting, read through
 * ReadPresentConfigFile at each lookup, and falls back to the given default cut to 255 characters.
 * A language file that is there but unreadable is reported through the hook, or logged when none
 * is set. Translate reports at each such call; TLanguageTexts and TranslateAll report once per
 * reading.
 */
#include "settings/Translate.h"

#include "settings/ConfigFormat.h"
#include "settings/Settings.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <atomic>

namespace qor {

namespace {

void logFailure(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

// Atomic, so the hook can be set on one thread while another reports.
std::atomic<TranslateFailureHook> failureHook{nullptr};

// The entries of the language file of general.cfg's language; null when there is none, or
// (*failed) when it is there but could not be read.
std::shared_ptr<const ConfigEntries> LanguageEntries(bool* failed)
{
    *failed = false;
    // An empty or missing setting gives "en_en", so en_en.nls is the file looked for.
    const QString language = GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("language"),
                                            QStringLiteral("en_en"));
    // A language name that would leave the folder names no language file.
    if (!IsPlainFileName(language))
        return nullptr;
    const QString path = LanguagesFolder() + language + QStringLiteral(".nls");
    if (!FitsPathLimit(path))
        return nullptr;
    bool present = false;
    auto entries = ReadPresentConfigFile(path, &present);
    *failed = present && !entries;
    return entries;
}

void ReportReadFailure()
{
    const TranslateFailureHook hook = failureHook.load();
    (hook ? hook : logFailure)(LanguagesFolderNotFoundText());
}

} // namespace

QString LanguagesFolder()
{
    return HomeFolder() + QStringLiteral("\\Languages\\");
}

QString TranslationLocale()
{
    const QString language = GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("language"),
                                            QStringLiteral("en_en"));
    // Example: "EN_us" gives "en_US" and "deu_de" gives "deu_DE"; "english" or "en-us" gives "".
    static const QRegularExpression form(QStringLiteral("^([a-z]{2,3})_([a-z]{2})$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(language);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).toLower() + u'_' + match.captured(2).toUpper();
}

QString LanguagesFolderNotFoundText()
{
    return QStringLiteral("QOR \"Languages\" folder not found!");
}

TranslateFailureHook SetTranslateFailureHook(TranslateFailureHook hook)
{
    // The previous hook is returned so that a caller can put it back.
    return failureHook.exchange(hook);
}

QString Translate(const QString& Key, const QString& Default)
{
    bool failed = false;
    const auto entries = LanguageEntries(&failed);
    QString value;
    if (entries && entries->find(os2::LimitChars(Key, MaxTextChars), &value))
        return value;
    // A failed read leaves entries null, so every call reports again for as long as the file stays
    // unreadable.
    if (failed)
        ReportReadFailure();
    return os2::LimitChars(Default, MaxTextChars);
}

QString Translate(const char* Key, const char* Default)
{
    return Translate(QString::fromUtf8(Key), QString::fromUtf8(Default));
}

TLanguageTexts::TLanguageTexts()
{
    bool failed = false;
    m_entries = LanguageEntries(&failed);
    if (failed)
        ReportReadFailure();
}

QString TLanguageTexts::text(const QString& Key, const QString& Default) const
{
    QString value;
    // Reads no file: the entries are those read at construction, and a miss here is never
    // reported.
    if (m_entries && m_entries->find(os2::LimitChars(Key, MaxTextChars), &value))
        return value;
    return os2::LimitChars(Default, MaxTextChars);
}

QStringList TranslateAll(const QList<std::pair<QString, QString>>& keysAndDefaults)
{
    bool failed = false;
    const auto entries = LanguageEntries(&failed);
    if (failed)
        ReportReadFailure();
    // Only the texts asked for are decoded, each from the one reading of the file.
    QStringList texts;
    texts.reserve(keysAndDefaults.size());
    for (const auto& [key, text] : keysAndDefaults) {
        QString value;
        if (entries && entries->find(os2::LimitChars(key, MaxTextChars), &value))
            texts << value;
        else
            texts << os2::LimitChars(text, MaxTextChars);
    }
    return texts;
}

} // namespace qor
