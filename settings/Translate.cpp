#include "settings/Translate.h"

#include "settings/ConfigFormat.h"
#include "platform/os/DirSearch.h"
#include "settings/Settings.h"
#include "platform/os/TextFile.h"

#include <QtGlobal>

#include <atomic>

namespace qor {

namespace {

void logFailure(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

std::atomic<TranslateFailureHook> failureHook{nullptr};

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
    const QString language = GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("language"),
                                            QStringLiteral("en_en"));
    // A language name that would leave the folder names no language file.
    if (!IsPlainFileName(language))
        return fallback;
    const QString path = LanguagesFolder() + language + QStringLiteral(".nls");
    if (!FitsPathLimit(path) || !os2::IsPresent(path))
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
    const TranslateFailureHook hook = failureHook.load();
    (hook ? hook : logFailure)(LanguagesFolderNotFoundText());
    return fallback;
}

} // namespace qor
