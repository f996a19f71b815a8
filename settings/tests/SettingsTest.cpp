#include "settings/Settings.h"
#include "settings/ConfigFormat.h"
#include "settings/HomeFolder.h"
#include "platform/testing/TempDrive.h"

#include "platform/os/Clock.h"
#include "platform/os/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

using namespace qor;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

QByteArray fixture(const char* name)
{
    QFile f(::qor::testing::dataFile(QOR_TEST_FOLDER, QString::fromUtf8(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void chmodHost(const QString& path, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

TEST(Settings, Folders)
{
    TempDrive drive;
    EXPECT_EQ(HomeFolder(), QStringLiteral("C:\\qor"));
    EXPECT_EQ(SettingsFolder(), QStringLiteral("C:\\qor\\QORConf\\"));

    // Unset or empty: the suite's default, and general.cfg is read from there.
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value)
            qputenv("QOR_HOME", value);
        else
            qunsetenv("QOR_HOME");
        EXPECT_EQ(HomeFolder(), QStringLiteral("c:\\qor"));
        EXPECT_EQ(ReadConfigValue("general.cfg", "language"), QStringLiteral("ru_ru"));
    }
}

TEST(Settings, AHomeFolderNoDriveReachesIsAFault)
{
    TempDrive drive;
    qputenv("QOR_DRIVES", QFile::encodeName(QStringLiteral("C=") + drive.root()));
    const QString inside = drive.host(QStringLiteral("qor"));
    struct Case {
        QString home; // QOR_HOME; null: unset
        bool fault;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("C:\\qor"), false},
        {inside, false},
        {QStringLiteral("/nonexistent-qor-home"), true},
    };
    for (const Case& c : cases) {
        if (c.home.isNull())
            qunsetenv("QOR_HOME");
        else
            qputenv("QOR_HOME", QFile::encodeName(c.home));
        const QString fault = HomeFolderFault();
        EXPECT_EQ(!fault.isEmpty(), c.fault) << c.home.toStdString() << ": " << fault.toStdString();
        if (c.fault) {
            EXPECT_TRUE(fault.contains(QStringLiteral("QOR_HOME=") + c.home)) << fault.toStdString();
            EXPECT_TRUE(fault.contains(QStringLiteral("QOR_DRIVES=") + qEnvironmentVariable("QOR_DRIVES")))
                << fault.toStdString();
        }
    }
}

TEST(Settings, ReaderRulesTable)
{
    TempDrive drive;
    drive.write("qor/QORConf/rules.cfg", fixture("rules.cfg"));
    struct Case { const char* key; QString value; } cases[] = {
        {"language", "ru_ru"},                 // key case folds
        {"LANGUAGE", "ru_ru"},
        {"language ", " xx"},                  // the blank belongs to the key, and to the value
        {"a", "b=c"},                          // the first "=" splits
        {"a=b", ""},
        {"empty", ""},
        {"slash", ""},                         // comment lines never match
        {"/slash", ""},
        {"twoslash", ""},
        {"dup", "first"},                      // the first line wins
        {"long", QString(250, u'x')},          // 255 characters of the line
        {"afterlong", "next line read normally"},
        {"Ключ", QString::fromUtf8("значение")},
        {"ключ", ""},                          // Cyrillic must match exactly
        {"язык", ""},
        {"  spaced  ", "  both sides  "},      // nothing trimmed
        {"spaced", ""},
        {"missing", ""},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(ReadConfigValue("rules.cfg", key), c.value) << c.key;
        EXPECT_EQ(GetConfigValue("rules.cfg", key, "dflt"), c.value.isEmpty() ? QStringLiteral("dflt") : c.value)
            << c.key;
    }
    EXPECT_EQ(ReadConfigValue("absent.cfg", "language"), QString());
    EXPECT_EQ(GetConfigValue("absent.cfg", "language", "en_en"), QStringLiteral("en_en"));
}

TEST(Settings, EachLineEndServes)
{
    TempDrive drive;
    drive.write("qor/QORConf/ends.cfg", "a=1\rb=2\nc=3\r\nd=4");
    for (const auto& [key, value] : {std::pair{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}})
        EXPECT_EQ(ReadConfigValue("ends.cfg", key), QString::fromUtf8(value)) << key;
}

// The reader of all entries at once, as a window that translates many captions uses it,
// gives each key what the one-key reader gives.
TEST(Settings, AllEntriesAtOnceFollowTheSameRules)
{
    TempDrive drive;
    drive.write("qor/QORConf/rules.cfg", fixture("rules.cfg"));
    const QString path = SettingsFolder() + QStringLiteral("rules.cfg");
    QHash<QString, QString> entries;
    ASSERT_TRUE(ReadConfigEntries(path, &entries));
    EXPECT_EQ(entries.value(QStringLiteral("dup")), QStringLiteral("first"));
    EXPECT_EQ(entries.value(QStringLiteral("a")), QStringLiteral("b=c"));
    for (const char* key : {"language", "LANGUAGE", "language ", "a", "a=b", "empty", "slash", "/slash", "dup",
                            "long", "afterlong", "Ключ", "ключ", "  spaced  ", "spaced", "missing"}) {
        QString value;
        const bool found = ScanConfigFile(path, QString::fromUtf8(key), &value) == ScanResult::Found;
        const auto entry = entries.constFind(FoldKey(QString::fromUtf8(key)));
        ASSERT_EQ(entry != entries.constEnd(), found) << key;
        if (found) {
            EXPECT_EQ(*entry, value) << key;
        }
    }
    EXPECT_FALSE(ReadConfigEntries(SettingsFolder() + QStringLiteral("absent.cfg"), &entries));
}

// One look-up of a file for many keys gives each key what the one-key readers give: the
// settings folder first, the bare name after it for texts only, nothing for a file that
// cannot be read or a name that leaves the folder.
TEST(Settings, ManyKeysFromOneLookUpFollowTheOneKeyReaders)
{
    TempDrive drive;
    drive.write("qor/QORConf/rules.cfg", fixture("rules.cfg"));
    drive.write("qor/QORConf/numbers.cfg", fixture("numbers.cfg"));
    drive.write("work/local.cfg", "key=here\r\nn=5\r\n");
    drive.write("qor/QORConf/locked.cfg", "key=secret\r\nn=4\r\n");
    drive.write("locked.cfg", "key=bare\r\n");
    drive.write("qor/outside.cfg", "key=outside\r\nn=9\r\n");
    chmodHost(drive.host("qor/QORConf/locked.cfg"), 0);
    ASSERT_EQ(os2::DosSetCurrentDir("C:\\work"), os2::NO_ERROR);
    const QStringList keys{"language", "LANGUAGE", "language ", "a", "a=b", "empty", "slash", "/slash", "dup",
                           "long", "afterlong", QString::fromUtf8("Ключ"), QString::fromUtf8("ключ"), "  spaced  ",
                           "big", "big40", "blanks", "hex", "minus", "bad", "zero", "colour", "first", "wrap",
                           "key", "n", "missing", QString(300, u'k')};
    const char* const files[] = {"rules.cfg", "numbers.cfg", "NUMBERS.CFG", "local.cfg", "C:\\work\\local.cfg",
                                 "locked.cfg", "..\\outside.cfg", "absent.cfg"};
    for (const char* file : files) {
        // Root reads any file: the locked one is read as another user.
        std::optional<AsUnprivilegedUser> user;
        if (qstrcmp(file, "locked.cfg") == 0)
            user.emplace();
        const ConfigFileValues values(QString::fromUtf8(file));
        for (const QString& key : keys) {
            EXPECT_EQ(values.Value(key), ReadConfigValue(file, key)) << file << " " << key.toStdString();
            EXPECT_EQ(values.Long(key), ReadConfigLong(file, key)) << file << " " << key.toStdString();
            EXPECT_EQ(values.Int(key), ReadConfigInt(file, key)) << file << " " << key.toStdString();
        }
    }
    // The table above compares like with like.
    EXPECT_EQ(ConfigFileValues("numbers.cfg").Long("colour"), 16777215);
    EXPECT_EQ(ConfigFileValues("local.cfg").Value("key"), QStringLiteral("here"));
    EXPECT_EQ(ConfigFileValues("local.cfg").Long("n"), 0);
    AsUnprivilegedUser user;
    EXPECT_EQ(ConfigFileValues("locked.cfg").Value("key"), QString());
}

TEST(Settings, IntegerReadersTable)
{
    TempDrive drive;
    drive.write("qor/QORConf/numbers.cfg", fixture("numbers.cfg"));
    struct Case { const char* key; int16_t asInt; int32_t asLong; } cases[] = {
        {"big", 4464, 70000},
        {"big40", -25536, 40000},
        {"blanks", 12, 12},
        {"hex", 31, 31},
        {"minus", -5, -5},
        {"bad", 0, 0},
        {"empty", 0, 0},
        {"zero", 0, 0},
        {"colour", -1, 16777215},
        {"first", 0, 0}, // the first line ends the search, though it is no number
        {"wrap", 1, 1},
        {"missing", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadConfigInt("numbers.cfg", c.key), c.asInt) << c.key;
        EXPECT_EQ(ReadConfigLong("numbers.cfg", c.key), c.asLong) << c.key;
        EXPECT_EQ(GetConfigInt("numbers.cfg", c.key, 32), c.asInt == 0 ? 32 : c.asInt) << c.key;
    }
    EXPECT_EQ(ReadConfigInt("absent.cfg", "big"), 0);
    EXPECT_EQ(GetConfigInt("absent.cfg", "big", -3), -3);
}

TEST(Settings, BareNameFallsBackToEmulatedCurrentFolder)
{
    TempDrive drive;
    drive.write("work/local.cfg", "key=here\r\nn=5\r\n");
    ASSERT_EQ(os2::DosSetCurrentDir("C:\\work"), os2::NO_ERROR);
    EXPECT_EQ(ReadConfigValue("local.cfg", "key"), QStringLiteral("here"));
    EXPECT_EQ(ReadConfigValue("C:\\work\\local.cfg", "key"), QStringLiteral("here"));
    EXPECT_EQ(ReadConfigInt("local.cfg", "n"), 0);   // the integer readers know only the settings folder
    EXPECT_EQ(ReadConfigLong("local.cfg", "n"), 0);

    // The settings folder comes first.
    drive.write("qor/QORConf/local.cfg", "key=settings\r\n");
    EXPECT_EQ(ReadConfigValue("local.cfg", "key"), QStringLiteral("settings"));

    // The process's real working folder is never looked at.
    QTemporaryDir real;
    QFile f(real.path() + "/realcwd.cfg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("key=real\r\n");
    f.close();
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(real.path()));
    EXPECT_EQ(ReadConfigValue("realcwd.cfg", "key"), QString());
    QDir::setCurrent(old);
}

TEST(Settings, WhatCountsAsPresent)
{
    TempDrive drive;
    drive.write("qor/QORConf/.hidden", "key=hidden\r\n");
    EXPECT_EQ(ReadConfigValue(".hidden", "key"), QStringLiteral("hidden"));
    EXPECT_EQ(ReadConfigValue(".HIDDEN", "key"), QStringLiteral("hidden")); // names ignore case

    // A folder of that name is chosen and fails to open: no fallback to the bare name.
    drive.mkdir("qor/QORConf/dir.cfg");
    drive.write("dir.cfg", "key=bare\r\n");
    EXPECT_EQ(ReadConfigValue("dir.cfg", "key"), QString());

    // A wildcard is no exact name.
    drive.write("qor/QORConf/wild.cfg", "key=wild\r\n");
    EXPECT_EQ(ReadConfigValue("wil?.cfg", "key"), QString());
    EXPECT_EQ(ReadConfigInt("*.cfg", "key"), 0);
}

// A file named as a path is read when the existence test finds it, however the path is
// spelt; what the test never finds is never read.
TEST(Settings, AFileNamedAsAPathIsFoundByTheExistenceTest)
{
    TempDrive drive;
    drive.write("work/local.cfg", "key=here\r\n");
    ASSERT_EQ(os2::DosSetCurrentDir("C:\\work"), os2::NO_ERROR);
    struct Case { const char* name; const char* value; } cases[] = {
        {"local.cfg", "here"},
        {"C:\\work\\local.cfg", "here"},
        {"c:\\work\\local.cfg", "here"},
        {"C:\\WORK\\LOCAL.CFG", "here"},
        {"C:/work/local.cfg", "here"},
        {"C:\\work\\.\\local.cfg", "here"},
        {"C:\\other\\..\\work\\local.cfg", "here"},
        {"local.cfg\\", ""},
        {"C:\\work\\local.cfg\\", ""},
        {"C:\\work\\local.cfg/", ""},
        {"C:\\work\\loca?.cfg", ""},
        {"C:\\work", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadConfigValue(QString::fromUtf8(c.name), "key"), QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(ConfigFileValues(QString::fromUtf8(c.name)).Value("key"), QString::fromUtf8(c.value)) << c.name;
    }
}

TEST(Settings, UnreadableFileGivesEmpty)
{
    TempDrive drive;
    drive.write("qor/QORConf/locked.cfg", "key=secret\r\nn=4\r\n");
    drive.write("locked.cfg", "key=bare\r\n");
    chmodHost(drive.host("qor/QORConf/locked.cfg"), 0);
    AsUnprivilegedUser user;
    EXPECT_EQ(ReadConfigValue("locked.cfg", "key"), QString());
    EXPECT_EQ(GetConfigValue("locked.cfg", "key", "d"), QStringLiteral("d"));
    EXPECT_EQ(ReadConfigInt("locked.cfg", "n"), 0);
}

TEST(Settings, NamesThatLeaveTheFolderAreRefused)
{
    TempDrive drive;
    drive.write("qor/outside.cfg", "key=outside\r\nn=9\r\n");
    for (const char* name : {"..\\outside.cfg", "../outside.cfg", "sub\\..\\..\\outside.cfg"}) {
        EXPECT_EQ(ReadConfigValue(name, "key"), QString()) << name;
        EXPECT_EQ(ReadConfigInt(name, "n"), 0) << name;
        EXPECT_EQ(ReadConfigLong(name, "n"), 0) << name;
        EXPECT_NE(SaveConfigFile(name, QStringList{"key=overwritten"}), os2::NO_ERROR) << name;
    }
    EXPECT_EQ(drive.read("qor/outside.cfg"), QByteArray("key=outside\r\nn=9\r\n"));
    EXPECT_NE(SaveConfigFile("..", QStringList{}), os2::NO_ERROR);
    EXPECT_NE(SaveConfigFile("", QStringList{}), os2::NO_ERROR);
}

TEST(Settings, PathsBeyond255CharactersNameNoFile)
{
    TempDrive drive;
    // "C:\qor\QORConf\" is 15 characters: a 250-character name makes a 265-character path,
    // which cut to 255 would name the 240-character file.
    const QString name = QString(240, u'n') + QString(10, u'z');
    const QString cut = QString(240, u'n');
    drive.write("qor/QORConf/" + cut, "key=cut\r\n");
    drive.write("qor/QORConf/" + name, "key=long\r\n");
    EXPECT_EQ(ReadConfigValue(name, "key"), QString());
    EXPECT_EQ(ReadConfigInt(name, "key"), 0);
    EXPECT_NE(SaveConfigFile(name, QStringList{"key=new"}), os2::NO_ERROR);
    EXPECT_EQ(drive.read("qor/QORConf/" + cut), QByteArray("key=cut\r\n"));
    EXPECT_EQ(drive.read("qor/QORConf/" + name), QByteArray("key=long\r\n"));
    EXPECT_EQ(ReadConfigValue(cut, "key"), QStringLiteral("cut"));
}

TEST(Settings, SaveWritesEveryLineWithCrLf)
{
    TempDrive drive;
    drive.mkdir("qor/QORConf");
    const QStringList lines{"// comment", "a=1", "", "Ключ=значение", "last"};
    EXPECT_EQ(SaveConfigFile("out.cfg", lines), os2::NO_ERROR);
    EXPECT_EQ(drive.read("qor/QORConf/out.cfg"),
              QByteArray("// comment\r\na=1\r\n\r\n") + QString::fromUtf8("Ключ=значение").toUtf8() + "\r\nlast\r\n");

    // The next look-up sees the new file: nothing is cached.
    EXPECT_EQ(ReadConfigValue("out.cfg", "a"), QStringLiteral("1"));
    EXPECT_EQ(SaveConfigFile("out.cfg", QStringList{"a=2"}), os2::NO_ERROR);
    EXPECT_EQ(ReadConfigValue("out.cfg", "a"), QStringLiteral("2"));

    // An empty list leaves an empty file; no list writes nothing.
    EXPECT_EQ(SaveConfigFile("out.cfg", QStringList{}), os2::NO_ERROR);
    EXPECT_TRUE(drive.exists("qor/QORConf/out.cfg"));
    EXPECT_EQ(drive.read("qor/QORConf/out.cfg"), QByteArray());
    EXPECT_EQ(SaveConfigFile("none.cfg", nullptr), os2::NO_ERROR);
    EXPECT_FALSE(drive.exists("qor/QORConf/none.cfg"));
}

TEST(Settings, SaveNeverCreatesTheSettingsFolder)
{
    TempDrive drive;
    drive.mkdir("qor");
    EXPECT_NE(SaveConfigFile("general.cfg", QStringList{"language=ru_ru"}), os2::NO_ERROR);
    EXPECT_FALSE(drive.exists("qor/QORConf"));
}

TEST(Settings, FailedSaveKeepsTheOldFile)
{
    TempDrive drive;
    drive.write("qor/QORConf/general.cfg", "language=ru_ru\r\n");
    drive.write("qor/QORConf/readonly.cfg", "keep=1\r\n");
    chmodHost(drive.host("qor/QORConf/readonly.cfg"), 0444);
    // Read-only file: refused even as root, whose rename would get past it.
    EXPECT_EQ(SaveConfigFile("readonly.cfg", QStringList{"keep=0"}), os2::ERROR_ACCESS_DENIED);
    EXPECT_EQ(drive.read("qor/QORConf/readonly.cfg"), QByteArray("keep=1\r\n"));

    chmodHost(drive.host("qor/QORConf"), 0555);
    {
        AsUnprivilegedUser user;
        EXPECT_NE(SaveConfigFile("general.cfg", QStringList{"language=en_en"}), os2::NO_ERROR);
        EXPECT_EQ(ReadConfigValue("general.cfg", "language"), QStringLiteral("ru_ru"));
    }
    EXPECT_EQ(drive.read("qor/QORConf/general.cfg"), QByteArray("language=ru_ru\r\n"));
    EXPECT_EQ(QDir(drive.host("qor/QORConf")).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary left
}

// A settled file is read once and then looked up by its state; whatever changes it (a new
// file in its place, a rewrite in place of the same size, a removal) is seen at the very
// next look-up.
TEST(Settings, AKeptFileStateNeverHidesAChange)
{
    TempDrive drive;
    drive.write("qor/QORConf/kept.cfg", "a=1\r\nA=2\r\n");
    const QString kept = SettingsFolder() + QStringLiteral("kept.cfg");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(drive.host("qor/QORConf/kept.cfg")).constData(), &st), 0);
    const qint64 changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    {
        // Changed in the last two seconds: read at every look-up.
        os2::ManualClock clock(QDateTime::fromSecsSinceEpoch(changed + 2));
        os2::ScopedClock use(&clock);
        EXPECT_NE(ReadConfigFile(kept), ReadConfigFile(kept));
    }
    // Untouched for longer: read once, then its entries are used while its state stays.
    os2::ManualClock clock(QDateTime::fromSecsSinceEpoch(changed + 3));
    os2::ScopedClock use(&clock);
    const auto entries = ReadConfigFile(kept);
    EXPECT_EQ(ReadConfigFile(kept), entries) << "the kept entries were not used";
    EXPECT_EQ(ReadConfigValue("kept.cfg", "a"), QStringLiteral("1"));
    EXPECT_EQ(ReadConfigValue("kept.cfg", "A"), QStringLiteral("1")); // the first line of a key wins
    EXPECT_EQ(ReadConfigValue("kept.cfg", "b"), QString());
    EXPECT_EQ(ReadConfigFile(kept), entries);

    ASSERT_EQ(SaveConfigFile("kept.cfg", QStringList{"a=3"}), os2::NO_ERROR); // a new inode
    EXPECT_EQ(ReadConfigValue("kept.cfg", "a"), QStringLiteral("3"));

    QFile inPlace(drive.host("qor/QORConf/kept.cfg"));
    ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
    inPlace.write("a=4\r\n");
    inPlace.close();
    EXPECT_EQ(ReadConfigValue("kept.cfg", "a"), QStringLiteral("4"));

    QFile::remove(drive.host("qor/QORConf/kept.cfg"));
    EXPECT_EQ(ReadConfigValue("kept.cfg", "a"), QString());
}
