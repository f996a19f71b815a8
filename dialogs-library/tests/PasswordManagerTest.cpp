// The password manager: what it writes to the password file, and what it refuses.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/PasswordManager.h"

#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace servicestest;
using namespace qordlgs;
using qor::IsPasswordHash;
using qor::ReadPasswordFile;
using qor::VerifyPassword;

namespace {

// Fixture for the exported QORAUTHORIZATIONMANAGER, which edits qor/QORConf/pswd.cfg on the
// fixture's temporary drive. The helpers read that file back through its host path.
class PasswordManager : public ServicesTest {
protected:
    QString FilePath() const { return drive.host(QStringLiteral("qor/QORConf/pswd.cfg")); }
    QByteArray FileContents() const
    {
        QFile f(FilePath());
        // A file that is absent or cannot be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool FileExists() const { return QFile::exists(FilePath()); }
    // The older format: the name line, then the password as plain text, each ended by CRLF.
    void PutOldFile() { drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), "ann\r\nold\r\n"); }

    // Runs the manager; `fill` acts on the form, and the steps after it on later windows.
    void Run(std::function<void(TPassChange*)> fill, ModalScript* more = nullptr)
    {
        ModalScript script({QStringLiteral("PassChange")});
        // The handler gives `fill` the global PassChange pointer. The export takes no arguments
        // and returns once the form has closed.
        script.on(QStringLiteral("PassChange"), [fill](QWidget*) { fill(qordlgs::PassChange); });
        Export<FnQORAUTHORIZATIONMANAGER>(ordQORAUTHORIZATIONMANAGER)();
        EXPECT_EQ(script.pending(), 0);
        // `more` holds the caller's steps for the windows that follow the first form. The caller
        // sets them up before Run, which only checks that all of them ran.
        if (more) {
            EXPECT_EQ(more->pending(), 0);
        }
    }

    // This helper does not clear the field, unlike the logon test's, so the text is appended.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
};

} // namespace

// With the tick box left clear, OK, given here as Enter in the name field, deletes the password
// file.
TEST_F(PasswordManager, OkRightAwaySwitchesLogonOff)
{
    PutOldFile();
    Run([](TPassChange* f) {
        EXPECT_FALSE(f->chPass->isChecked());
        EXPECT_TRUE(f->edName->text().isEmpty());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Пpогpамма упpавления автоpизацией КОР"));
        EXPECT_EQ(f->focusWidget(), f->edName);
        QTest::keyClick(f->edName, Qt::Key_Return);
    });
    EXPECT_FALSE(FileExists());
}

// Name and password are stored as typed, blanks at either end included. An empty name and password
// still give a hash line.
TEST_F(PasswordManager, WritesTheNameAndTheHashOwnerOnly)
{
    struct Case {
        QString name;
        QString password;
    } cases[] = {
        {"Ann Lee ", " Pass word"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Run([&c](TPassChange* f) {
            QTest::mouseClick(f->chPass, Qt::LeftButton, {}, QPoint(5, f->chPass->height() / 2));
            Type(f->edName, c.name);
            Type(f->edPass, c.password);
            Type(f->edPass2, c.password);
            QTest::mouseClick(f->bOK, Qt::LeftButton);
        });
        // "name\r\nhash\r\n" splits on '\n' into three parts, the last one empty.
        const QList<QByteArray> lines = FileContents().split('\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], c.name.toUtf8() + '\r');
        ASSERT_TRUE(lines[1].endsWith('\r'));
        const QString stored = QString::fromLatin1(lines[1].chopped(1));
        EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
        if (!c.password.isEmpty()) {
            // The plain password must not appear inside the stored line.
            EXPECT_FALSE(stored.contains(c.password));
        }
        EXPECT_TRUE(VerifyPassword(c.password, stored));
        EXPECT_TRUE(lines[2].isEmpty());
        struct stat st;
        ASSERT_EQ(stat(QFile::encodeName(FilePath()).constData(), &st), 0);
        // Permission bits 0600 mean read and write for the owner only.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        QString name, line;
        // Reading back through ReadPasswordFile yields the same name and line, so the writer and
        // the reader agree on the format.
        EXPECT_TRUE(ReadPasswordFile(&name, &line));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(line, stored);
    }
}

TEST_F(PasswordManager, DifferingPasswordsAreRefusedAndNothingChanges)
{
    // Passwords that differ only in case are refused whether the box is ticked or not. Both fields
    // are cleared and the name is kept, and Escape then closes without touching the old file.
    for (bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        PutOldFile();
        Run([ticked](TPassChange* f) {
            f->chPass->setChecked(ticked);
            Type(f->edName, QStringLiteral("ann"));
            Type(f->edPass, QStringLiteral("Secret"));
            Type(f->edPass2, QStringLiteral("secret"));
            QTest::keyClick(f->edPass2, Qt::Key_Return);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->edPass->text().isEmpty());
            EXPECT_TRUE(f->edPass2->text().isEmpty());
            EXPECT_EQ(f->edName->text(), QStringLiteral("ann"));
            EXPECT_EQ(f->focusWidget(), f->edPass);
            QTest::keyClick(f->edPass, Qt::Key_Escape);
        });
        EXPECT_EQ(FileContents(), QByteArray("ann\r\nold\r\n"));
    }
}

TEST_F(PasswordManager, AFailedWriteOrDeleteIsShownAndTheDialogStays)
{
    struct Case {
        const char* what;
        bool ticked;
    } cases[] = {
        {"no settings folder to write into", true},
        {"a folder where the file would be", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drive.host(QStringLiteral("qor/QORConf"))).removeRecursively();
        // With the settings folder removed, the ticked case's write fails. In the other case a
        // folder named pswd.cfg stands where the file would be deleted.
        if (!c.ticked)
            drive.mkdir(QStringLiteral("qor/QORConf/pswd.cfg"));
        QString box;
        bool stayed = false;
        // Expects a message box, whose text is stored in `box`, then the PassChange form once
        // more, which shows the dialog came back. Escape then closes it.
        ModalScript more({QStringLiteral("PassChange")});
        more.box(&box).on(QStringLiteral("PassChange"), [&stayed](QWidget* form) {
            stayed = true;
            QTest::keyClick(form, Qt::Key_Escape);
        });
        Run(
            [&c](TPassChange* f) {
                f->chPass->setChecked(c.ticked);
                QTest::mouseClick(f->bOK, Qt::LeftButton);
            },
            &more);
        EXPECT_TRUE(box.contains(QStringLiteral("pswd.cfg"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Код ошибки:"))) << box.toStdString();
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(QFileInfo(FilePath()).isFile());
    }
}

TEST_F(PasswordManager, CancelLeavesTheFileAndTheDefaultHomeIsUsed)
{
    PutOldFile();
    Run([](TPassChange* f) {
        f->chPass->setChecked(true);
        QTest::mouseClick(f->bCancel, Qt::LeftButton);
    });
    EXPECT_EQ(FileContents(), QByteArray("ann\r\nold\r\n"));
    qunsetenv("QOR_HOME"); // c:\qor, which is the drive's qor folder
    // With QOR_HOME unset, OK with the box clear deletes the file written at the start, so the
    // default home led to the same file.
    Run([](TPassChange* f) { QTest::mouseClick(f->bOK, Qt::LeftButton); });
    EXPECT_FALSE(FileExists());
}

TEST_F(PasswordManager, NamesThatCannotBeStoredWholeCannotBeTyped)
{
    // Typed names are limited by their UTF-8 size. A 200-character paste of a 2-byte letter (400
    // bytes) is rejected whole, while 127 of them (254 bytes) are accepted. A paste with a line
    // break is refused along with its text.
    Run([](TPassChange* f) {
        f->edName->setFocus();
        f->edName->insert(QString(200, QChar(0x416)));
        EXPECT_TRUE(f->edName->text().isEmpty());
        f->edName->insert(QString(127, QChar(0x416)));
        EXPECT_EQ(f->edName->text().toUtf8().size(), 254);
        f->edName->clear();
        Type(f->edName, QStringLiteral("a"));
        f->edName->insert(QStringLiteral("\nb"));
        EXPECT_EQ(f->edName->text(), QStringLiteral("a"));
        QTest::keyClick(f->edName, Qt::Key_Escape);
    });
}
