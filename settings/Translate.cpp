#include "settings/Translate.h"

#include "settings/ConfigFormat.h"
#include "platform/os/DirSearch.h"
#include "settings/Settings.h"

#include <QHash>
#include <QtGlobal>

#include <atomic>

namespace qor {

namespace {

void logFailure(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

std::atomic<TranslateFailureHook> failureHook{nullptr};

// The language file of general.cfg's language; "" when there is none to read.
QString LanguageFile()
{
    const QString language = GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("language"),
                                            QStringLiteral("en_en"));
    // A language name that would leave the folder names no language file.
    if (!IsPlainFileName(language))
        return QString();
    const QString path = LanguagesFolder() + language + QStringLiteral(".nls");
    if (!FitsPathLimit(path) || !os2::IsPresent(path))
        return QString();
    return path;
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

QString LanguagesFolderNotFoundText()
{
    return QStringLiteral("QOR \"Languages\" folder not found!");
}

TranslateFailureHook SetTranslateFailureHook(TranslateFailureHook hook)
{
    return failureHook.exchange(hook);
}

QString Translate(const QString& Key, const QString& Default)
{
    const QString fallback = os2::LimitChars(Default, MaxTextChars);
    const QString path = LanguageFile();
    if (path.isEmpty())
        return fallback;

    QString value;
    switch (ScanConfigFile(path, os2::LimitChars(Key, MaxTextChars), &value)) {
    case ScanResult::Found:
        return value;
    case ScanResult::NotFound:
        return fallback;
    case ScanResult::Failed:
        break;
    }
    ReportReadFailure();
    return fallback;
}

QStringList TranslateAll(const QList<std::pair<QString, QString>>& keysAndDefaults)
{
    QStringList defaults;
    for (const auto& [key, text] : keysAndDefaults)
        defaults << os2::LimitChars(text, MaxTextChars);
    const QString path = LanguageFile();
    if (path.isEmpty())
        return defaults;

    QHash<QString, QString> entries;
    if (ReadConfigEntries(path, &entries)) {
        QStringList texts = defaults;
        for (qsizetype i = 0; i < keysAndDefaults.size(); ++i) {
            const auto found = entries.constFind(FoldKey(os2::LimitChars(keysAndDefaults[i].first, MaxTextChars)));
            if (found != entries.constEnd())
                texts[i] = *found;
        }
        return texts;
    }
    ReportReadFailure();
    return defaults;
}

} // namespace qor
