#pragma once
// Translation of the suite's visible texts through the language files.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace qor {

class ConfigEntries;

// HomeFolder() + "\Languages\".
QString LanguagesFolder();

// The text of Key in LanguagesFolder() + language + ".nls", where language is
// GetConfigValue("general.cfg", "language", "en_en"); Default when the language file or
// the key is missing. A key stored with an empty text gives "". Both files are looked up
// at every call, so a change of either shows at the next (ReadConfigFile). A language file
// that is present but cannot be read is reported through the read-failure hook, once per
// failing call, and gives Default.
QString Translate(const QString& Key, const QString& Default);
// The same for a key and a default written in the source (the default in UTF-8).
QString Translate(const char* Key, const char* Default);

// The locale of the language the texts are shown in, as other programs' files name their
// translations: general.cfg's "ru_ru" is "ru_RU". "" when the language names no locale.
QString TranslationLocale();

// The texts of several keys (each a key and its default), each as Translate gives it, from
// one reading of the files: for a window that translates many captions at once.
QStringList TranslateAll(const QList<std::pair<QString, QString>>& keysAndDefaults);

// The texts of the language as its files were at one reading, for words asked for again and
// again that need not follow a change of the files at each look-up (the message box's own).
class TLanguageTexts {
public:
    // Reads general.cfg's language and its file now; a language file that is present but
    // cannot be read is reported here, once, as Translate reports it.
    TLanguageTexts();
    // Translate's answer from this reading.
    QString text(const QString& Key, const QString& Default) const;

private:
    std::shared_ptr<const ConfigEntries> m_entries;
};

// The text shown when a language file cannot be read.
QString LanguagesFolderNotFoundText();

// Shows the read-failure message and returns when the user has dismissed it. The
// settings library needs no widgets: programs with windows install a hook that shows a
// modal message box (InstallTranslateMessageBox, library qor_settings_box); without one
// the message goes to the warning log.
using TranslateFailureHook = void (*)(const QString& text);
// Installs a hook (nullptr restores the log) and returns the one it replaces.
TranslateFailureHook SetTranslateFailureHook(TranslateFailureHook hook);

} // namespace qor
