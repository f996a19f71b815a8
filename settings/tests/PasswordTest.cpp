// The password's stored form and the password file.
#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qor;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

// Each case derives a 32-byte key and compares its hex spelling; SCOPED_TRACE names the iteration
// count of a failing case.
TEST(PasswordHash, Pbkdf2Sha256KnownAnswers)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        const char* key; // hex
    } cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        EXPECT_EQ(Pbkdf2Sha256(c.password, c.salt, c.iterations, 32).toHex(), QByteArray(c.key));
    }
    // Keys longer than one block and passwords longer than the hash's block.
    const QByteArray longPassword(100, 'k');
    // A 40-byte key takes two 32-byte SHA-256 blocks cut to 40, so its first 32 bytes must equal
    // the one-block key; the 100-byte password is longer than the hash's 64-byte block, so HMAC
    // hashes it down first.
    EXPECT_EQ(Pbkdf2Sha256(longPassword, "salt", 3, 40).left(32), Pbkdf2Sha256(longPassword, "salt", 3, 32));
    EXPECT_EQ(Pbkdf2Sha256(longPassword, "salt", 3, 40).size(), 40);
}

TEST(PasswordHash, StoredFormNamesItsSchemeAndIsSalted)
{
    const QString a = HashPassword(QStringLiteral("Пароль 1"), 1000);
    const QString b = HashPassword(QStringLiteral("Пароль 1"), 1000);
    // Scheme, count, salt and key are separated by '$'; 22 characters of unpadded base64 carry 16
    // bytes of salt, and 43 carry the 32-byte key.
    const QRegularExpression form(QStringLiteral("^\\$pbkdf2-sha256\\$1000\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    // Same password and same count, so the two lines can differ only through the salt each call
    // draws, and each still verifies.
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Пароль 1"), a));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Пароль 1"), b));
    // Verification is exact: a change of letter case or a trailing blank fails.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("пароль 1"), a));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("Пароль 1 "), a));
    // Without a count, HashPassword writes 600000 into the stored form.
    EXPECT_TRUE(HashPassword(QStringLiteral("x")).contains(QStringLiteral("$600000$")));
}

TEST(PasswordHash, PlainLinesLogOnAndDamagedHashesNever)
{
    const QString good = HashPassword(QStringLiteral("s"), 10);
    // Split at '$', the sections are empty, scheme, count, salt and key, so section 4 is the key;
    // chopping two characters leaves 41, which no longer fits the form.
    const QString key = good.section('$', 4, 4);
    QString badKey = good;
    badKey.chop(2);
    // isHash is what IsPasswordHash says of the stored line; matches is whether the typed text
    // logs on against it.
    struct Case {
        QString stored;
        QString typed;
        bool isHash;
        bool matches;
    } cases[] = {
        // Lines of older files: the password itself.
        {"secret", "secret", false, true},
        {"secret", "Secret", false, false},
        {"", "", false, true},
        {"", "x", false, false},
        {"$ecret", "$ecret", false, true},
        {"$Dollar$", "$Dollar$", false, true},
        {"pa$$word", "pa$$word", false, true},
        {good, "s", true, true},
        // In the form of a hash but damaged: nothing logs on, the line itself least of all.
        {badKey, badKey, false, false},
        {badKey, "s", false, false},
        // A count no hash of ours has would hang the logon: not a hash.
        {"$pbkdf2-sha256$99999999$c2FsdHNhbHRzYWx0c2FsdA$" + key, "s", false, false},
        {"$pbkdf2-sha256$0$c2FsdA$" + key, "s", false, false},
        {"$pbkdf2-sha256$-5$c2FsdA$" + key, "s", false, false},
        {"$pbkdf2-sha512$10$c2FsdA$" + key, "s", false, false},
        {"$pbkdf2-sha256$10$$" + key, "s", false, false},
        {"$pbkdf2-sha256$10$c2F*dA$" + key, "s", false, false},
        {"$pbkdf2-sha256$10$c2F*dA$" + key, "$pbkdf2-sha256$10$c2F*dA$" + key, false, false},
        {"$pbkdf2-sha256$", "$pbkdf2-sha256$", false, false},
        {"$2b$10$abcdefghijklmnopqrstuv", "$2b$10$abcdefghijklmnopqrstuv", false, false},
    };
    // Every case checks both calls, so a line refused as a hash must also fail to log on unless
    // the table marks it as a plain password.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(IsPasswordHash(c.stored), c.isHash);
        EXPECT_EQ(VerifyPassword(c.typed, c.stored), c.matches);
    }
}

// Strings of different lengths, including one empty, compare unequal; two empty ones compare
// equal.
TEST(PasswordHash, ConstantTimeEqualsAndWipe)
{
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_FALSE(ConstantTimeEquals("", "a"));
    EXPECT_FALSE(ConstantTimeEquals("a", ""));

    QByteArray secret("hunter2");
    Wipe(secret);
    EXPECT_TRUE(secret.isEmpty());
    // Qt strings share their buffer on copy, so Wipe on copy must leave the text that shared still
    // holds.
    QString shared = QStringLiteral("shared");
    QString copy = shared;
    Wipe(copy);
    EXPECT_EQ(shared, QStringLiteral("shared")); // another owner's text is left alone
}

// The name exactly as stored, the password by the verifier (a hash or an older plain line).
TEST(PasswordFile, VerifyLogon)
{
    // Every case checks against the stored name Ann; the line is either this hash or the plain
    // password.
    const QString hash = HashPassword(QStringLiteral("secret"), 1000);
    const struct {
        const char* name;
        const char* password;
        QString line;
        bool logsOn;
    } cases[] = {
        {"Ann", "secret", hash, true},
        {"ann", "secret", hash, false},
        {"Ann ", "secret", hash, false},
        {"Ann", "Secret", hash, false},
        {"Ann", "secret", QStringLiteral("secret"), true},
        {"ANN", "secret", QStringLiteral("secret"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyLogon(QString::fromLatin1(c.name), QString::fromLatin1(c.password), QStringLiteral("Ann"), c.line),
                  c.logsOn)
            << c.name << " / " << c.password << " / " << c.line.toStdString();
}

TEST(PasswordFile, LiesInTheHomeSettingsFolderOwnerOnly)
{
    TempDrive drive;
    drive.mkdir("qor/QORConf");
    EXPECT_EQ(PasswordFilePath(), QStringLiteral("C:\\qor\\QORConf\\pswd.cfg"));
    QString name = QStringLiteral("untouched"), line;
    // With no file yet, reading reports false and deleting still succeeds.
    EXPECT_FALSE(ReadPasswordFile(&name, &line));
    EXPECT_EQ(DeletePasswordFile(), os2::NO_ERROR);

    // The name is kept as written, Cyrillic included, while the password is stored only as a hash
    // that verifies.
    ASSERT_EQ(WritePasswordFile(QStringLiteral("Анна"), QStringLiteral("pass word")), os2::NO_ERROR);
    ASSERT_TRUE(ReadPasswordFile(&name, &line));
    EXPECT_EQ(name, QStringLiteral("Анна"));
    EXPECT_TRUE(IsPasswordHash(line));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pass word"), line));
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(drive.host("qor/QORConf/pswd.cfg")).constData(), &st), 0);
    // Only the owner may read or write the file: mode 0600 after masking the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A name with a line break, or one of 128 non-ASCII characters, is refused with
    // ERROR_INVALID_DATA.
    EXPECT_EQ(WritePasswordFile(QStringLiteral("a\nb"), QString()), os2::ERROR_INVALID_DATA);
    EXPECT_EQ(WritePasswordFile(QString(128, QChar(0x416)), QString()), os2::ERROR_INVALID_DATA);
    ASSERT_EQ(DeletePasswordFile(), os2::NO_ERROR);
    EXPECT_FALSE(drive.exists("qor/QORConf/pswd.cfg"));
}

TEST(PasswordFile, AReadOnlyFileIsNotReplaced)
{
    TempDrive drive;
    drive.write("qor/QORConf/pswd.cfg", "ann\r\nold\r\n");
    const QByteArray folder = QFile::encodeName(drive.host("qor/QORConf"));
    const QByteArray file = QFile::encodeName(drive.host("qor/QORConf/pswd.cfg"));
    // The user's own folder and file, the file marked read-only.
    if (geteuid() == 0) {
        // Only root can hand the folder and file to another owner; run unprivileged, the test's
        // files already belong to the user.
        ASSERT_EQ(chown(folder.constData(), 65534, 65534), 0);
        ASSERT_EQ(chown(file.constData(), 65534, 65534), 0);
    }
    // 0400 leaves the owner only read permission, so the write below must be refused.
    ASSERT_EQ(chmod(file.constData(), 0400), 0);
    {
        AsUnprivilegedUser user;
        EXPECT_EQ(WritePasswordFile(QStringLiteral("eve"), QStringLiteral("new")), os2::ERROR_ACCESS_DENIED);
    }
    // Checked after the guard ends: the old name and password line are unchanged byte for byte.
    EXPECT_EQ(drive.read("qor/QORConf/pswd.cfg"), QByteArray("ann\r\nold\r\n"));
}
