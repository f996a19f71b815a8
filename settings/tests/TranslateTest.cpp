/*
 * Tests Translate, TranslateAll and TranslationLocale. They choose a language by the "language="
 * line of general.cfg, with en_en as the fallback, and look up keys in the matching .nls file
 * under the Languages folder. The TranslateTest fixture swaps the failure hook for one that
 * records texts in shown and restores the old hook afterwards. That way, tests can check how many
 * failures were reported and what they said. Other checks cover which settings are read on each
 * call, which language names are refused, the key rules of the shipped language files, and how a
 * setting becomes a locale name.
 */
#include "settings/Translate.h"
#include "platform/testing/TempDrive.h"

#include "platform/os/Paths.h"
#include "settings/Settings.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qor;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

// Shared between recordFailure and the fixture, and cleared in SetUp so each test counts only its
// own reports.
QStringList shown;

void recordFailure(const QString& text)
{
    shown << text;
}

// Records what Translate reports instead of showing it.
class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shown.clear();
        // The replaced hook is kept so TearDown can put it back for the tests that follow.
        m_old = SetTranslateFailureHook(recordFailure);
    }
    void TearDown() override { SetTranslateFailureHook(m_old); }

    TempDrive drive;

private:
    TranslateFailureHook m_old = nullptr;
};

QByteArray shipped(const char* relative)
{
    QFile f(::qor::testing::sourceDir() + "/home/" + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative;
    return f.readAll();
}

} // namespace

TEST_F(TranslateTest, LanguageFileRules)
{
    drive.write("qor/QORConf/general.cfg", "language=de_de\r\n");
    drive.write("qor/Languages/de_de.nls",
                "// comment=x\r\nDLGOKBUTTON=Ok\r\ndlgOkButton=second\r\ndlgCancelButton=\r\n"
                "dlgError = Fehler\r\n");
    // Keys match with A..Z case ignored, and the first matching line wins. Nothing around "=" is
    // trimmed: "dlgError = Fehler" defines the key "dlgError " with the text " Fehler". A line
    // starting with "//" defines no key.
    struct Case { const char* key; const char* dflt; const char* result; } cases[] = {
        {"dlgOkButton", "OK", "Ok"},         // case of A..Z ignored, the first line wins
        {"dlgCancelButton", "Отмена", ""},   // an empty text stays empty
        {"dlgError", "Ошибка", "Ошибка"},   // its key ends in a blank
        {"dlgError ", "Ошибка", " Fehler"},
        {"// comment", "d", "d"},
        {"missing", "Закрыть", "Закрыть"},
    };
    QList<std::pair<QString, QString>> all;
    QStringList results;
    for (const Case& c : cases) {
        EXPECT_EQ(Translate(QString::fromUtf8(c.key), QString::fromUtf8(c.dflt)), QString::fromUtf8(c.result)) << c.key;
        all.push_back({QString::fromUtf8(c.key), QString::fromUtf8(c.dflt)});
        results << QString::fromUtf8(c.result);
    }
    // All at once, a key twice too: the same texts from one reading.
    all.push_back(all.front());
    results << results.front();
    EXPECT_EQ(TranslateAll(all), results);
    // Missing keys and empty texts are not failures, so nothing is reported.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TranslateTest, SilentDefaultsWithoutLanguageFile)
{
    // No general.cfg, no Languages folder.
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    // A language named but not there.
    drive.write("qor/QORConf/general.cfg", "language=de_de\r\n");
    drive.write("qor/Languages/en_en.nls", "dlgOkButton=English\r\n");
    // The named language is missing, so the result is the default. en_en is not used in its place,
    // and no failure is reported.
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TranslateTest, LanguageDefaultsToEnglish)
{
    drive.write("qor/Languages/en_en.nls", "dlgOkButton=English\r\n");
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("English"));   // no general.cfg
    drive.write("qor/QORConf/general.cfg", "language=\r\n");
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("English"));   // empty value

    // general.cfg in the current folder serves when the settings folder has none.
    QFile::remove(drive.host("qor/QORConf/general.cfg"));
    drive.write("qor/Languages/ru_ru.nls", "dlgOkButton=Русский\r\n");
    drive.write("cwd/general.cfg", "language=ru_ru\r\n");
    ASSERT_EQ(os2::DosSetCurrentDir("C:\\cwd"), os2::NO_ERROR);
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QString::fromUtf8("Русский"));
}

TEST_F(TranslateTest, NewLanguageTakesEffectAtTheNextCall)
{
    drive.write("qor/Languages/en_en.nls", "dlgCloseButton=Close\r\n");
    drive.write("qor/Languages/ru_ru.nls", "dlgCloseButton=Закрыть\r\n");
    drive.mkdir("qor/QORConf");
    ASSERT_EQ(SaveConfigFile("general.cfg", QStringList{"language=en_en"}), os2::NO_ERROR);
    EXPECT_EQ(Translate("dlgCloseButton", "x"), QStringLiteral("Close"));
    ASSERT_EQ(SaveConfigFile("general.cfg", QStringList{"language=ru_ru"}), os2::NO_ERROR);
    // The setting is read again on every call, so the new language applies at once.
    EXPECT_EQ(Translate("dlgCloseButton", "x"), QString::fromUtf8("Закрыть"));
}

TEST_F(TranslateTest, UnreadableLanguageFileIsReportedEachTime)
{
    drive.write("qor/Languages/en_en.nls", "dlgOkButton=English\r\n");
    // Mode 0 stops only the unprivileged user, since root ignores file permissions.
    chmod(QFile::encodeName(drive.host("qor/Languages/en_en.nls")).constData(), 0);
    {
        AsUnprivilegedUser user;
        EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
        EXPECT_EQ(Translate("dlgCancelButton", "Отмена"), QString::fromUtf8("Отмена"));
        // Several keys at once: reported once, the defaults.
        EXPECT_EQ(TranslateAll({{"dlgOkButton", "OK"}, {"dlgCancelButton", "Отмена"}}),
                  (QStringList{"OK", QString::fromUtf8("Отмена")}));
    }
    // Each Translate call reports once, and TranslateAll reports once for both keys, which makes
    // three reports.
    EXPECT_EQ(shown, QStringList(3, QStringLiteral("QOR \"Languages\" folder not found!")));

    // A folder of that name is present too, and cannot be read as a file.
    shown.clear();
    drive.mkdir("qor/Languages/ru_ru.nls");
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    // A directory with the language file's name counts as an unreadable file and is reported.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(TranslateTest, LanguageThatLeavesTheFolderIsRefused)
{
    drive.write("qor/QORConf/evil.nls", "dlgOkButton=outside\r\n");
    drive.write("qor/Languages/en_en.nls", "dlgOkButton=English\r\n");
    // Path separators, "..", and the wildcards "*" and "?" are all refused. The result is the
    // default, and no failure is reported.
    for (const char* language : {"..\\QORConf\\evil", "../QORConf/evil", "..", "*", "en_e?"}) {
        drive.write("qor/QORConf/general.cfg", QByteArray("language=") + language + "\r\n");
        EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK")) << language;
    }
    // "C:\qor\Languages\" + 240 characters + ".nls" is longer than a path may be.
    const QByteArray longName(240, 'l');
    drive.write("qor/Languages/" + longName + ".nls", "dlgOkButton=long\r\n");
    drive.write("qor/QORConf/general.cfg", "language=" + longName + "\r\n");
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST(TranslateLog, WithoutHookTheFailureIsLogged)
{
    TempDrive drive;
    drive.mkdir("qor/Languages/en_en.nls");
    // Static, because the lambda must capture nothing to convert to QtMessageHandler.
    static QString logged;
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged += text; });
    EXPECT_EQ(Translate("dlgOkButton", "OK"), QStringLiteral("OK"));
    qInstallMessageHandler(old);
    // Without a hook, the failure text goes to the Qt message log.
    EXPECT_EQ(logged, QStringLiteral("QOR \"Languages\" folder not found!"));
}

TEST_F(TranslateTest, ShippedFiles)
{
    drive.write("qor/QORConf/general.cfg", shipped("QORConf/general.cfg"));
    drive.write("qor/Languages/en_en.nls", shipped("Languages/en_en.nls"));
    drive.write("qor/Languages/ru_ru.nls", shipped("Languages/ru_ru.nls"));

    struct Key { const char* key; const char* value; } keys[] = {
        {"language", "en_en"},
        {"askforshutdown", "1"},
        {"askfordelete", "1"},
        {"overwritefiles", "0"},
        {"execerrors", "1"},
        {"userhome", "\\root\\Home"},
        {"userdocs", "\\root\\Documents"},
        {"userdrives", "\\root\\Drives"},
        {"userstartup", "\\root\\Startup"},
        {"userprograms", "\\root\\Programs"},
        {"userbookmarks", "\\root\\Bookmarks"},
    };
    // ReadConfigValue reads a key from general.cfg in the settings folder.
    for (const Key& k : keys)
        EXPECT_EQ(ReadConfigValue("general.cfg", k.key), QString::fromUtf8(k.value)) << k.key;

    struct Text { const char* key; const char* en; const char* ru; } texts[] = {
        {"dlgOkButton", "OK", "OK"},
        {"dlgCancelButton", "Cancel", "Отмена"},
        {"dlgCloseButton", "Close", "Закрыть"},
        {"dlgError", "Error", "Ошибка"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(Translate(t.key, "?"), QString::fromUtf8(t.en)) << t.key;
    // The version the logon and shutdown windows show is the one the build gives the suite.
    EXPECT_EQ(Translate("qorVersion", "?"), QStringLiteral("version " QOR_VERSION));
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    for (const Text& t : texts)
        EXPECT_EQ(Translate(t.key, "?"), QString::fromUtf8(t.ru)) << t.key;
    EXPECT_EQ(Translate("qorVersion", "?"), QStringLiteral("версия " QOR_VERSION));
    EXPECT_TRUE(shown.isEmpty());
}

// Every text the programs look up in one language file is in the other too.
TEST(ShippedLanguages, BothFilesHaveTheSameKeys)
{
    auto keys = [](const char* file) {
        QStringList out;
        // A key is the part before the first "=". The trailing CR lies after it, so it does not
        // affect the key. Lines starting with "/" and lines with no "=", or one at the start, are
        // skipped. The keys are sorted so the two files can be compared as lists.
        for (const QByteArray& line : shipped(file).split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (!line.startsWith('/') && eq > 0)
                out << QString::fromUtf8(line.left(eq));
        }
        out.sort();
        return out;
    };
    const QStringList english = keys("Languages/en_en.nls");
    EXPECT_GT(english.size(), 100);
    EXPECT_EQ(english, keys("Languages/ru_ru.nls"));
    QStringList once = english;
    // removeDuplicates returns how many it removed, so zero means no key appears twice.
    EXPECT_EQ(once.removeDuplicates(), 0);
}

// The locale other programs' files name their translations by, from the language setting:
// a language and a region only, in their usual case; anything else names none.
TEST_F(TranslateTest, TheLocaleOfTheLanguage)
{
    // Without general.cfg the language is en_en, which gives "en_EN".
    EXPECT_EQ(TranslationLocale(), QStringLiteral("en_EN")); // no general.cfg
    const struct {
        const char* setting;
        const char* locale;
    } cases[] = {
        {"ru_ru", "ru_RU"}, {"RU_RU", "ru_RU"}, {"de_at", "de_AT"}, {"fil_ph", "fil_PH"},
        {"ru", ""},         {"ru_ru.nls", ""},  {"../ru_ru", ""},  {"ru_RU@x", ""},
    };
    for (const auto& c : cases) {
        drive.write("qor/QORConf/general.cfg", QByteArray("language=") + c.setting + "\r\n");
        EXPECT_EQ(TranslationLocale(), QString::fromLatin1(c.locale)) << c.setting;
    }
}
