/*
 * Builds the logon window and runs it modally for the exported LOGINDLG call. The call converts
 * the caller's short strings and keeps the expected name and password line in LoginUserName and
 * LoginPassword while the dialog runs, then wipes every copy. Pressing Login, or Enter once the
 * password field has focus (through the hidden bGo button), passes the typed name and password
 * with the expected pair to qor::VerifyLogon. Success sets m_loggedIn and ends the modal loop;
 * closeEvent refuses any other close unless the session is ending, and reject does nothing. Each
 * call can hide the restart and turn-off buttons.
 */
#include "dialogs-library/LoginForm.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/ServiceForms.h"
#include "dialogs-library/ShellExecute.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/os/Sessions.h"
#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"
#include "settings/Translate.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qordlgs {

using namespace services;

TLoginForm* LoginForm = nullptr;
QString LoginUserName;
QString LoginPassword;

namespace {

const pm::TColor kFormColor = pm::RGBColor(222, 222, 222);
const pm::TColor kGreyText = pm::RGBColor(128, 128, 128);

// Creates an empty label drawn in kGreyText; LoginFormOnCreate sets its text later.
QLabel* greyLabel(QWidget* parent, const char* name, int left, int bottom, int width, int height)
{
    QLabel* label = NewLabel(parent, name, QString(), left, bottom, width, height);
    pm::SetPenColor(label, kGreyText);
    return label;
}

// Caption under one of the picture buttons: fixed bottom 8 and height 18, text centred across the
// given left and width, in 9-point WarpSans.
QLabel* buttonCaption(QWidget* parent, const char* name, int left, int width)
{
    QLabel* label = greyLabel(parent, name, left, 8, width, 18);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    return label;
}

// Single-line edit with a fixed height of 22, placed with pm::SetWindowPos like the rest of the
// form.
QLineEdit* edit(QWidget* parent, const char* name, int left, int bottom, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    pm::SetWindowPos(e, left, bottom, width, 22);
    return e;
}

} // namespace

TLoginForm::TLoginForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("LoginForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("Login"));
    SetBorderIcons(0);
    SetPosition(pm::poScreenCenter);
    SetClientSize(330, 210);
    pm::SetColor(this, kFormColor);
    SetFormFont(this, QStringLiteral("WarpSans"), 9);

    // Bevel1 fills the client area and Bevel2 sits one pixel inside it; every control below is a
    // child of Bevel2.
    Bevel1 = NewBevel(this, "Bevel1", BevelShape::RaisedBox);
    pm::SetWindowPos(Bevel1, 0, 0, 330, 210);
    pm::SetAlign(Bevel1, pm::alClient);
    Bevel2 = NewBevel(this, "Bevel2", BevelShape::RaisedBox);
    pm::SetWindowPos(Bevel2, 1, 1, 328, 208);
    pm::SetAlign(Bevel2, pm::alFrame);

    edName = edit(Bevel2, "edName", 93, 106, 195);
    edPass = edit(Bevel2, "edPass", 93, 81, 195);
    // The event filter lets eventFilter see when the password field gains focus, which makes bGo
    // the default button.
    edPass->setEchoMode(QLineEdit::Password);
    edPass->installEventFilter(this);
    name = greyLabel(Bevel2, "name", 55, 107, 33, 14);
    password = greyLabel(Bevel2, "password", 33, 82, 55, 14);

    bReboot = NewExplorerButton(Bevel2, "bReboot", StoredPicture(Picture::Reboot), 94, 26);
    bShutdown = NewExplorerButton(Bevel2, "bShutdown", StoredPicture(Picture::TurnOff), 168, 26);
    bLogin = NewExplorerButton(Bevel2, "bLogin", StoredPicture(Picture::LogIn), 248, 26);
    restart = buttonCaption(Bevel2, "restart", 77, 70);
    shutdown = buttonCaption(Bevel2, "shutdown", 152, 75);
    login = buttonCaption(Bevel2, "login", 237, 60);

    qor = NewLabel(Bevel2, "qor", QString(), 85, 162, 86, 44);
    qor->setFont(pm::PmFont(QStringLiteral("Helv"), 26));
    version = NewLabel(Bevel2, "version", QString(), 219, 170, 69, 14);
    Image1 = NewLabel(Bevel2, "Image1", QString(), 41, 166, 40, 40);
    Image1->setPixmap(StoredPicture(Picture::Emblem));
    wellcome = greyLabel(Bevel2, "wellcome", 126, 130, 162, 14);

    // At left -50 and 30 wide, bGo lies wholly outside the panel, so it is never seen. It stays in
    // the tab order after edPass, and with autoDefault off it becomes the default only through
    // edPassOnEnter, so Enter runs the same logon check as bLogin.
    bGo = new QPushButton(QStringLiteral("bGo"), Bevel2);
    bGo->setObjectName(QStringLiteral("bGo"));
    bGo->setAutoDefault(false);
    pm::SetWindowPos(bGo, -50, 47, 30, 26);

    setTabOrder(edName, edPass);
    setTabOrder(edPass, bGo);

    connect(bReboot, &QAbstractButton::clicked, this, &TLoginForm::bRebootOnClick);
    connect(bShutdown, &QAbstractButton::clicked, this, &TLoginForm::bShutdownOnClick);
    connect(bLogin, &QAbstractButton::clicked, this, &TLoginForm::bLoginOnClick);
    connect(bGo, &QAbstractButton::clicked, this, &TLoginForm::bLoginOnClick);

    // Texts and the border style are applied only once every widget they touch exists.
    LoginFormOnCreate();
}

TLoginForm::~TLoginForm()
{
    // Both fields are cleared when the form is destroyed, so the typed name and password do not
    // stay in the widgets.
    ClearSecretField(edPass);
    ClearSecretField(edName);
}

void TLoginForm::LoginFormOnCreate()
{
    SetBorderStyle(pm::bsStealth);
    // Focus starts in the name field. Each visible text comes from qor::Translate with the shown
    // fallback, and only qor, version and wellcome are resized to fit their text.
    edName->setFocus();
    qor->setText(qor::Translate(QStringLiteral("qorShortName"), QStringLiteral("К О Р")));
    version->setText(qor::Translate(QStringLiteral("qorVersion"), QStringLiteral("версия x.xx")));
    wellcome->setText(qor::Translate(QStringLiteral("wexLogonWellcome"), QStringLiteral("Добро пожаловать!")));
    name->setText(qor::Translate(QStringLiteral("wexLogonName"), QStringLiteral("Имя")));
    password->setText(qor::Translate(QStringLiteral("wexLogonPass"), QStringLiteral("Пароль")));
    restart->setText(qor::Translate(QStringLiteral("wexLogonRestart"), QStringLiteral("Перезагрузка")));
    shutdown->setText(qor::Translate(QStringLiteral("wexLogonTurnoff"), QStringLiteral("Выключить")));
    login->setText(qor::Translate(QStringLiteral("wexLogonLogin"), QStringLiteral("Войти")));
    for (QLabel* label : {qor, version, wellcome})
        AutoSize(label);
}

void TLoginForm::edPassOnEnter()
{
    // Runs each time the password field gains focus; from then on Enter presses bGo.
    SetDefaultButton(bGo);
}

void TLoginForm::bRebootOnClick()
{
    // Starts setboot.exe with its /B argument in an independent, invisible background session.
    ShellExecuteSession(QStringLiteral("setboot.exe"), QString(), QStringLiteral("/B"), true, os2::SSF_FGBG_BACK,
                        os2::SSF_CONTROL_INVISIBLE, os2::SSF_RELATED_INDEPENDENT);
}

void TLoginForm::bShutdownOnClick()
{
    NuvapShutdown(QStringLiteral("turnoff"));
}

void TLoginForm::bLoginOnClick()
{
    // The typed password is copied once and checked against the expected name and stored password
    // line; the copy is wiped whatever the result.
    QString typedPassword = edPass->text();
    const bool loggedIn = qor::VerifyLogon(edName->text(), typedPassword, LoginUserName, LoginPassword);
    qor::Wipe(typedPassword);
    if (loggedIn) {
        // The flag is set before the modal result because closeEvent lets the window close only
        // while m_loggedIn is true.
        m_loggedIn = true;
        SetModalResult(pm::cmOk);
        return;
    }
    // A failed logon clears only the password; the name stays. Focus returns to the password field
    // when it can take it, otherwise to the form.
    ClearSecretField(edPass);
    if (edPass->isVisible() && edPass->isEnabled())
        edPass->setFocus();
    else
        setFocus();
}

void TLoginForm::reject()
{
}

void TLoginForm::closeEvent(QCloseEvent* event)
{
    // Only a logon closes the window, and the session's end, which ends its program (the
    // program knows of that end, and starts nothing of a logged-on desktop).
    if (m_loggedIn) {
        pm::TForm::closeEvent(event);
    } else if (pm::SessionEnding()) {
        // Ending the modal loop with cmCancel lets ShowModal return while the session goes down.
        SetModalResult(pm::cmCancel);
        event->accept();
    } else {
        // Every other close request is refused.
        event->ignore();
    }
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edPass && event->type() == QEvent::FocusIn)
        edPassOnEnter();
    return pm::TForm::eventFilter(watched, event);
}

void RunLoginDialog(const QString& userName, const QString& passwordLine, bool showReboot, bool showShutdown)
{
    // The form lives only for this call; LoginForm points at it during ShowModal and is reset
    // right after.
    auto form = std::make_unique<TLoginForm>();
    LoginForm = form.get();
    form->SetClientSize(330, 210);
    // The expected pair sits in these globals for bLoginOnClick and is wiped once the modal loop
    // returns.
    LoginUserName = userName;
    LoginPassword = passwordLine;
    // Each hidden button takes its caption with it, so no caption is left under an empty place.
    if (!showReboot) {
        form->bReboot->hide();
        form->restart->hide();
    }
    if (!showShutdown) {
        form->bShutdown->hide();
        form->shutdown->hide();
    }
    form->ShowModal();
    LoginForm = nullptr;
    qor::Wipe(LoginUserName);
    qor::Wipe(LoginPassword);
}

} // namespace qordlgs

extern "C" uint16_t LOGINDLG(const QorShortString* UserName, const QorShortString* Password, bool ShowReboot,
                             bool ShowShutdown)
{
    try {
        // An application object has to exist before any widget is created.
        qordlgs::EnsureApplication();
        QString userName = qordlgs::FromShort(UserName);
        QString passwordLine = qordlgs::FromShort(Password);
        qordlgs::RunLoginDialog(userName, passwordLine, ShowReboot, ShowShutdown);
        // The local copies of the name and password line are wiped as well as the globals.
        qor::Wipe(userName);
        qor::Wipe(passwordLine);
        return 0;
    } catch (...) {
        // The caller takes every return as a successful logon, so a logon that failed
        // inside the library must not return at all.
        std::fputs("QORDLGS: the logon dialog failed; the program ends\n", stderr);
        // std::_Exit ends the process at once with code 3, without running destructors or atexit
        // handlers.
        std::_Exit(3);
    }
}
