// The desktop's logon, logout and good-bye forms. The desktop never shows them; the tests
// show them directly.
#include "desktop/DesktopWindow.h"
#include "desktop/GoodbyeForm.h"
#include "desktop/LogonForm.h"
#include "desktop/LogoutForm.h"
#include "desktop/NewObjectDialog.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/testing/FormLayoutCheck.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"
#include "settings/PasswordHash.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wex;
using qor::testing::TempDrive;

namespace {

// Each test gets its own TempDrive, and every file the forms are meant to read is written under
// it. The fixture's only state is that drive, so no test sees another test's password or language
// files.
class LogonForms : public ::testing::Test {
protected:
    // Each test starts with the qor/QORConf folder present on its drive, where general.cfg and
    // pswd.cfg are written.
    void SetUp() override { drive.mkdir(QStringLiteral("qor/QORConf")); }

    // Copies both shipped language files from the source tree onto the drive and writes
    // general.cfg with a single CRLF-ended line, for example "language=ru_ru". Call it before the
    // forms are built.
    void useShippedLanguage(const char* language) const
    {
        for (const char* file : {"en_en.nls", "ru_ru.nls"}) {
            QFile shipped(qor::testing::sourceDir() + QStringLiteral("/home/Languages/") + QLatin1String(file));
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            drive.write(QStringLiteral("qor/Languages/") + QLatin1String(file), shipped.readAll());
        }
        drive.write(QStringLiteral("qor/QORConf/general.cfg"), QByteArray("language=") + language + "\r\n");
    }

    // Types a name and a password and clicks the logon button.
    static void logOn(TLogonForm& form, const QString& name, const QString& password)
    {
        // Types into the name and password fields and then clicks bOK, so the check runs as it
        // would after a user's click.
        QTest::keyClicks(form.edName, name);
        QTest::keyClicks(form.edPass, password);
        QTest::mouseClick(form.bOK, Qt::LeftButton);
    }

    TempDrive drive;
};

} // namespace

// No pswd.cfg is written here. Showing the form alone sets loggedIn, and the form hides itself
// afterwards, so the test waits up to kWaitLimitMs for that.
TEST_F(LogonForms, WithoutAPasswordFileTheLogonFormLogsOnAndCloses)
{
    bool loggedIn = false;
    TLogonForm form(loggedIn);
    form.show();
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, qor::testing::kWaitLimitMs));
}

// The form checks what the password manager wrote: the name exactly, the password by the
// library's verifier, which takes a hash or an older plain line.
TEST_F(LogonForms, TheLogonFormChecksNameAndPassword)
{
    // Two file layouts: each has a name line, then either a hash (HashPassword with 1000 as its
    // second argument) or an older plain password, each line ending in CRLF.
    const QByteArray hashed = "Ann\r\n" + qor::HashPassword(QStringLiteral("secret"), 1000).toLatin1() + "\r\n";
    const QByteArray plain = "Ann\r\nsecret\r\n";
    const struct {
        const char* what;
        // Held by reference to the locals hashed and plain, which outlive the cases table.
        const QByteArray& file;
        const char* name;
        const char* password; // nullptr: the stored line itself
        bool logsOn;
    } cases[] = {
        {"right name and password", hashed, "Ann", "secret", true},
        {"the name in other letter case", hashed, "ann", "secret", false},
        {"a wrong password", hashed, "Ann", "Secret", false},
        {"empty fields", hashed, "", "", false},
        {"the stored hash typed as the password", hashed, "Ann", nullptr, false},
        {"an older file's plain password", plain, "Ann", "secret", true},
        {"the plain name in other letter case", plain, "ANN", "secret", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites pswd.cfg before building a fresh form, so every form reads only its
        // own case's file.
        drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), c.file);
        bool loggedIn = false;
        TLogonForm form(loggedIn);
        form.show();
        // What the show set off has run (a logon with nothing to ask closes the form then).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A file naming a user makes the form wait for input instead of logging on by itself.
        ASSERT_TRUE(form.isVisible());
        // With no password given, the form's own LogonPassword is typed. This checks that typing
        // the stored line itself does not log on.
        const QString password = c.password ? QString::fromLatin1(c.password) : form.LogonPassword;
        logOn(form, QString::fromLatin1(c.name), password);
        EXPECT_EQ(loggedIn, c.logsOn);
        EXPECT_EQ(form.isVisible(), !c.logsOn);
        // After every attempt, successful or not, both fields are left empty.
        EXPECT_EQ(form.edName->text(), QString());
        EXPECT_EQ(form.edPass->text(), QString());
    }
}

// The password file has no messages: the form keeps its own, and shows nothing of the file.
TEST_F(LogonForms, TheLogonFormKeepsItsMessagesAndNeverShowsTheStoredLine)
{
    // One file with only empty lines, and one with a user whose hash has no final CRLF. In both
    // cases the form must stay up, with no logon.
    const QByteArray files[] = {"\r\n\r\n", "Ann\r\n" + qor::HashPassword(QStringLiteral("secret"), 1000).toLatin1()};
    for (const QByteArray& file : files) {
        drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), file);
        bool loggedIn = false;
        TLogonForm form(loggedIn);
        form.show();
        // What the show set off has run (a logon with nothing to ask closes the form then).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(loggedIn);
        EXPECT_EQ(form.labTopMsg->text(), QStringLiteral("Wellcome User"));
        EXPECT_EQ(form.labBottomMsg->text(), QStringLiteral("Please Login!"));
        // No label may contain a '$', and every line edit must be empty, so nothing read from the
        // file reaches the screen.
        for (const QLabel* label : form.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(u'$')) << label->objectName().toStdString();
        for (const QLineEdit* field : form.findChildren<QLineEdit*>())
            EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }
}

TEST_F(LogonForms, EachLogoutButtonLeavesItsNumber)
{
    TLogoutForm form;
    // Each button is paired with the number it should leave in LogoutChoice. Cancel leaves 0.
    const std::pair<QAbstractButton*, int> buttons[] = {
        {form.bTurnoff, 1}, {form.bSuspend, 2}, {form.bStandby, 3}, {form.bCancel, 0}};
    for (const auto& [button, choice] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Resetting to -1 catches a button that leaves the choice untouched. Each click hides the
        // form, so it is shown again every round.
        form.LogoutChoice = -1;
        form.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(form.LogoutChoice, choice);
        EXPECT_FALSE(form.isVisible());
    }
    // Enter is turning off.
    form.show();
    // Return on the form gives the same 1 as the Turn off button.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.LogoutChoice, 1);
}

TEST_F(LogonForms, TheGoodbyeLabelsStand40And20PixelsAboveTheBottom)
{
    TShutdownForm form;
    form.show();
    EXPECT_EQ(pm::Bottom(form.Label1), 40);
    EXPECT_EQ(pm::Bottom(form.Label2), 20);
    // The good-bye form's background colour is checked along with the label positions.
    EXPECT_EQ(pm::ColorOf(&form), pm::RGBColor(206, 206, 206));
}

TEST_F(LogonForms, WithoutALanguageFileTheDefaultTextsShow)
{
    // No language file is on the drive here. The logon and logout forms fall back to English
    // defaults, and the good-bye form to Russian ones.
    bool loggedIn = false;
    TLogonForm logon(loggedIn);
    logon.show();
    TLogoutForm logout;
    logout.show();
    TShutdownForm goodbye;
    const std::pair<QString, const char*> texts[] = {
        {logon.windowTitle(), "System login"},
        {logon.labName->text(), "Username:"},
        {logon.labPass->text(), "Password:"},
        {logon.bOK->text(), "Login"},
        {logon.bReboot->text(), "Close system"},
        {logout.Label1->text(), "What would you like to do?"},
        {logout.bTurnoff->text(), "Turn off"},
        {logout.bSuspend->text(), "Suspend"},
        {logout.bStandby->text(), "Standby"},
        {goodbye.windowTitle(), "Завершение работы"},
        {goodbye.Label1->text(), "Операционная системма OS/2 завершает"},
        {goodbye.Label2->text(), "свою работу. Приятного вам полёта."},
    };
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(shown, QString::fromUtf8(expected));
}

// The desktop makes the forms hidden when it starts and shows none of them; its start-up
// gives the good-bye form no title bar.
TEST_F(LogonForms, TheDesktopMakesThemHidden)
{
    // Built with empty imports and the root "C:\\qor\\". The wait of up to 5000 ms covers the
    // start-up, after which all four forms must exist.
    TMainForm desktop(TDesktopImports{}, QStringLiteral("C:\\qor\\"));
    desktop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.StartupDone(); }, 5000));
    ASSERT_TRUE(desktop.ShutdownForm && desktop.NewForm && desktop.LogonForm && desktop.LogoutForm);
    for (const QWidget* form : std::initializer_list<const QWidget*>{
             desktop.ShutdownForm.get(), desktop.NewForm.get(), desktop.LogonForm.get(), desktop.LogoutForm.get()})
        EXPECT_FALSE(form->isVisible()) << form->objectName().toStdString();
    EXPECT_EQ(desktop.ShutdownForm->BorderStyle(), pm::bsNone);
    // The logout form starts with choice 0 (the Cancel value) before anything is clicked.
    EXPECT_EQ(desktop.LogoutForm->LogoutChoice, 0);
}

// In either language every text fits its control.
TEST_F(LogonForms, TheFormsLayOutTheirTexts)
{
    // A password file with a user keeps the logon form up with its fields, so its layout can be
    // checked.
    drive.write(QStringLiteral("qor/QORConf/pswd.cfg"), "Ann\r\nsecret\r\n");
    for (const char* language : {"en_en", "ru_ru"}) {
        SCOPED_TRACE(language);
        // Rewriting the language files and general.cfg before the forms are constructed makes each
        // round's forms read that round's language.
        useShippedLanguage(language);
        bool loggedIn = false;
        TLogonForm logon(loggedIn);
        TLogoutForm logout;
        TShutdownForm goodbye;
        for (QWidget* form : std::initializer_list<QWidget*>{&logon, &logout, &goodbye}) {
            form->show();
            // LayoutFaults returns a list of texts that do not fit, so an empty list means every
            // text fits its control.
            EXPECT_EQ(qor::testing::LayoutFaults(form), QStringList()) << form->objectName().toStdString();
        }
    }
}
