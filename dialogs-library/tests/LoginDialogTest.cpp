// The logon window through LOGINDLG, with the password line as the password file holds it.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/LoginForm.h"

#include "settings/PasswordHash.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace servicestest;
using namespace qordlgs;
using qor::HashPassword;

namespace {

// Fixture for the exported LOGINDLG. Run passes a user name and a stored password line and lets
// `act` work the form. It then checks that the call returned 0, that the scripted form step was
// used up and that no form or logon text remains.
class LoginDialog : public ServicesTest {
protected:
    // Runs LOGINDLG; `act` drives the form and must end with a correct logon.
    void Run(const QString& user, const QString& passwordLine, std::function<void(TLoginForm*)> act,
             bool showReboot = true, bool showShutdown = true)
    {
        ModalScript script({QStringLiteral("LoginForm")});
        // The widget passed in is ignored. `act` gets the library's global LoginForm pointer,
        // which is set while the form is open and is null again after the call.
        script.on(QStringLiteral("LoginForm"), [act](QWidget*) { act(qordlgs::LoginForm); });
        // The export takes both strings as QorShortString pointers, so they are converted here and
        // stay alive for the whole blocking call.
        const QorShortString u = MakeShort(user), p = MakeShort(passwordLine);
        // The call returns only once the modal form has closed. 0 is expected in every test here,
        // including the one that leaves through cmCancel.
        EXPECT_EQ(Export<FnLOGINDLG>(ordLOGINDLG)(&u, &p, showReboot, showShutdown), 0);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(qordlgs::LoginForm, nullptr);
        // Nothing of the logon data stays behind.
        EXPECT_TRUE(qordlgs::LoginUserName.isEmpty());
        EXPECT_TRUE(qordlgs::LoginPassword.isEmpty());
    }

    // Focus comes first, so the field counts as visited, as with real typing. The field is cleared
    // because a refused logon keeps the name, and the next attempt must not append to it.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Hashed with few rounds: the count is part of the stored line.
    const QString stored = HashPassword(QStringLiteral("Secret 1"), 100);
};

} // namespace

// Names compare exactly, case and trailing blank included, passwords compare case by case, and an
// empty password is refused. After each refusal the form stays open, the password is emptied, the
// name is kept and the focus moves to the password field.
TEST_F(LoginDialog, RefusesAWrongNameOrPasswordAndClosesOnTheRightOnes)
{
    struct Attempt {
        const char* what;
        QString name;
        QString password;
    } wrong[] = {
        {"name in another case", "Ann", "Secret 1"},
        {"password in another case", "ann", "secret 1"},
        {"a blank too many", "ann ", "Secret 1"},
        {"no password", "ann", ""},
    };
    Run(QStringLiteral("ann"), stored, [&wrong](TLoginForm* f) {
        EXPECT_EQ(f->focusWidget(), f->edName);
        EXPECT_EQ(f->edPass->echoMode(), QLineEdit::Password);
        for (const Attempt& a : wrong) {
            SCOPED_TRACE(a.what);
            Type(f->edName, a.name);
            Type(f->edPass, a.password);
            QTest::mouseClick(f->bLogin, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->edPass->text().isEmpty());
            EXPECT_EQ(f->edName->text(), a.name);
            EXPECT_EQ(f->focusWidget(), f->edPass);
        }
        // Only this right pair closes the form, which lets Run return.
        Type(f->edName, QStringLiteral("ann"));
        Type(f->edPass, QStringLiteral("Secret 1"));
        QTest::mouseClick(f->bLogin, Qt::LeftButton);
    });
}

TEST_F(LoginDialog, EnterChecksOnlyAfterThePasswordFieldHadTheFocus)
{
    Run(QStringLiteral("ann"), stored, [](TLoginForm* f) {
        QTest::keyClicks(f->edName, QStringLiteral("ann"));
        // setText leaves the focus in the name field, so the password field has still never had
        // the focus.
        f->edPass->setText(QStringLiteral("wrong")); // typed text arrives without a focus change
        QTest::keyClick(f->edName, Qt::Key_Return);
        // A failed check empties the password, so the unchanged "wrong" shows that this Enter ran
        // no check.
        EXPECT_EQ(f->edPass->text(), QStringLiteral("wrong")); // nothing was checked
        // Tab into the password field: from now on Enter anywhere runs the check.
        QTest::keyClick(f->edName, Qt::Key_Tab);
        EXPECT_EQ(f->focusWidget(), f->edPass);
        QTest::keyClick(f->edPass, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->edPass->text().isEmpty());
        // The password field has had the focus once, so Enter in the name field now checks and,
        // with the right password, closes the form.
        f->edPass->setText(QStringLiteral("Secret 1"));
        f->edName->setFocus();
        QTest::keyClick(f->edName, Qt::Key_Return);
    });
}

TEST_F(LoginDialog, NoOtherWayOut)
{
    Run(QStringLiteral("ann"), stored, [](TLoginForm* f) {
        EXPECT_EQ(f->BorderStyle(), pm::bsStealth);
        QTest::keyClick(f->edName, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        f->close();
        EXPECT_TRUE(f->isVisible());
        f->reject();
        EXPECT_TRUE(f->isVisible());
        // The login button checks no matter where the focus has been, so setText is enough to fill
        // the fields here.
        f->edName->setText(QStringLiteral("ann"));
        f->edPass->setText(QStringLiteral("Secret 1"));
        QTest::mouseClick(f->bLogin, Qt::LeftButton);
    });
}

// A stored line that is not a hash is compared as plain text. An empty user with an empty line
// accepts an empty password, and so does a hash of the empty password.
TEST_F(LoginDialog, OlderFilesWithAPlainPasswordAndEmptyLogons)
{
    struct Case {
        QString user;
        QString line;
        QString password;
    } cases[] = {
        {"ann", "plain pw", "plain pw"},
        {"", "", ""},
        {"", HashPassword(QString(), 50), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Run(c.user, c.line, [&c](TLoginForm* f) {
            f->edName->setText(c.user);
            // First comes the right password plus one extra character, which must be refused, so
            // the later success cannot come from accepting anything.
            f->edPass->setText(c.password + QLatin1Char('x'));
            QTest::mouseClick(f->bLogin, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            f->edPass->setText(c.password);
            QTest::mouseClick(f->bLogin, Qt::LeftButton);
        });
    }
}

TEST_F(LoginDialog, ADamagedHashLogsNobodyOn)
{
    QString damaged = stored;
    damaged.chop(2);
    Run(QStringLiteral("ann"), damaged, [&damaged](TLoginForm* f) {
        // Cutting two characters off the hash makes every logon fail, even with the damaged line
        // itself typed as a plain password. A broken hash is therefore not read as a plain-text
        // line, as in the older-file case.
        for (const QString& typed : {damaged, QStringLiteral("Secret 1")}) {
            SCOPED_TRACE(typed.toStdString());
            f->edName->setText(QStringLiteral("ann"));
            f->edPass->setText(typed);
            QTest::mouseClick(f->bLogin, Qt::LeftButton);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->edPass->text().isEmpty());
        }
        f->SetModalResult(pm::cmCancel); // the test's own way out of a logon that cannot succeed
    });
}

TEST_F(LoginDialog, ButtonsAndTexts)
{
    // Called with showReboot false and showShutdown true: the reboot button and its label
    // `restart` are hidden and the shutdown pair is shown. The form measures 330 by 210 before
    // ScaledSize.
    Run(
        QStringLiteral("ann"), stored,
        [](TLoginForm* f) {
            EXPECT_FALSE(f->bReboot->isVisible());
            EXPECT_FALSE(f->restart->isVisible());
            EXPECT_TRUE(f->bShutdown->isVisible());
            EXPECT_TRUE(f->shutdown->isVisible());
            EXPECT_TRUE(f->bLogin->isVisible());
            EXPECT_EQ(f->qor->text(), QStringLiteral("К О Р"));
            EXPECT_EQ(f->wellcome->text(), QStringLiteral("Добро пожаловать!"));
            EXPECT_EQ(f->name->text(), QStringLiteral("Имя"));
            EXPECT_EQ(f->password->text(), QStringLiteral("Пароль"));
            EXPECT_EQ(f->shutdown->text(), QStringLiteral("Выключить"));
            EXPECT_EQ(f->login->text(), QStringLiteral("Войти"));
            EXPECT_EQ(f->size(), f->ScaledSize(QSize(330, 210)));
            f->edName->setText(QStringLiteral("ann"));
            f->edPass->setText(QStringLiteral("Secret 1"));
            QTest::mouseClick(f->bLogin, Qt::LeftButton);
        },
        false, true);
}

TEST_F(LoginDialog, RestartAndTurnOffLeaveTheDialogOpen)
{
    InstallNuvap();
    // Each button starts a program and the form stays open. Together the two clicks sleep 20000 ms
    // on the fixture's clock.
    Run(QStringLiteral("ann"), stored, [this](TLoginForm* f) {
        QTest::mouseClick(f->bReboot, Qt::LeftButton);
        QTest::mouseClick(f->bShutdown, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(clock->sleptMilliseconds(), 20000);
        f->edName->setText(QStringLiteral("ann"));
        f->edPass->setText(QStringLiteral("Secret 1"));
        QTest::mouseClick(f->bLogin, Qt::LeftButton);
    });
    // Starts lists the recorded program starts in click order: setboot.exe /B, started invisible,
    // for restart, then nuvap.exe /Poweroff- for turn off.
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].data.PgmName, QStringLiteral("setboot.exe"));
    EXPECT_EQ(starts[0].data.PgmInputs, QStringLiteral("/B"));
    EXPECT_EQ(starts[0].action, QStringLiteral("reboot"));
    EXPECT_EQ(starts[0].data.PgmControl, os2::SSF_CONTROL_INVISIBLE);
    EXPECT_TRUE(starts[1].data.PgmName.endsWith(QStringLiteral("\\Utils\\Nuvap\\nuvap.exe")));
    EXPECT_EQ(starts[1].data.PgmInputs, QStringLiteral("/Poweroff-"));
}
