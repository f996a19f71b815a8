/*
 * Builds the logon form in code and holds the logon state between showings. Each showing that is
 * not spontaneous reads the password file into LogonUserName and LogonPassword, or sets the
 * caller's flag and closes when there is none. The OK button checks the typed name and password
 * against the stored pair and empties the fields. The destructor wipes both the fields and the
 * stored pair.
 */
#include "desktop/LogonForm.h"

#include "desktop/FormPictures.h"

#include "linked-dialogs/QordlgsFrame.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace wex {

namespace {

QLabel* label(QWidget* parent, const QString& caption, const char* name, const QRect& place,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(alignment);
    pm::SetBoundsLeftTop(l, place.left(), place.top(), place.width(), place.height());
    return l;
}

// Both edit fields sit at x 235, 155 wide and 22 high; only their tops differ.
QLineEdit* edit(QWidget* parent, const char* name, int top)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(e, 235, top, 155, 22);
    return e;
}

qor::TBevel* box(QWidget* parent, const char* name, const QRect& place)
{
    auto* bevel = new qor::TBevel(parent);
    bevel->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(bevel, place.left(), place.top(), place.width(), place.height());
    return bevel;
}

// Both buttons stand on the same row at y 172, each 115 x 28.
QPushButton* button(QWidget* parent, const QString& caption, const char* name, int left)
{
    auto* b = new QPushButton(pm::MnemonicText(caption), parent);
    b->setObjectName(QLatin1String(name));
    pm::SetBoundsLeftTop(b, left, 172, 115, 28);
    return b;
}

} // namespace

// The form keeps a reference to the caller's flag, so that bool must outlive the form. The
// constructor itself never sets it.
TLogonForm::TLogonForm(bool& loggedIn) : pm::TForm(nullptr), m_loggedIn(loggedIn)
{
    setObjectName(QStringLiteral("LogonForm"));
    SetTextFit(true);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    setWindowTitle(QStringLiteral("System Login"));

    Bevel2 = box(this, "Bevel2", QRect(8, 13, 124, 184));
    lnImage = new qor::TImage(this);
    lnImage->setObjectName(QStringLiteral("lnImage"));
    // Where the form is fitted to wider fonts the picture keeps its size, in the middle.
    lnImage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lnImage->SetPicture(LogonPicture());
    pm::SetBoundsLeftTop(lnImage, 10, 15, 120, 180);
    Bevel1 = box(this, "Bevel1", QRect(150, 13, 240, 70));
    labTopMsg = label(this, QStringLiteral("Wellcome User"), "labTopMsg", QRect(155, 22, 230, 18), Qt::AlignCenter);
    labBottomMsg = label(this, QStringLiteral("Please Login!"), "labBottomMsg", QRect(155, 54, 230, 18),
                         Qt::AlignCenter);

    labName = label(this, QStringLiteral("Username:"), "labName", QRect(150, 100, 80, 14));
    edName = edit(this, "edName", 96);
    labPass = label(this, QStringLiteral("Password:"), "labPass", QRect(150, 130, 80, 14));
    edPass = edit(this, "edPass", 126);
    edPass->setEchoMode(QLineEdit::Password);

    bOK = button(this, QStringLiteral("~Login"), "bOK", 150);
    bReboot = button(this, QStringLiteral("~Close system"), "bReboot", 275);
    SetDefaultButton(bOK);

    setTabOrder(edName, edPass);
    setTabOrder(edPass, bOK);
    setTabOrder(bOK, bReboot);
    connect(bOK, &QAbstractButton::clicked, this, &TLogonForm::bOKOnClick);
    connect(bReboot, &QAbstractButton::clicked, this, &TLogonForm::bRebootOnClick);

    LogonFormOnCreate();
}

TLogonForm::~TLogonForm()
{
    // Nothing typed or read from the password file is left in the form's strings once it is gone.
    ClearFields();
    qor::Wipe(LogonUserName);
    qor::Wipe(LogonPassword);
}

void TLogonForm::LogonFormOnCreate()
{
    // A client area of 400 x 210 holds the buttons, which end at x 390 and y 200.
    SetBorderIcons(0);
    SetBorderStyle(pm::bsDialog);
    SetPosition(pm::poScreenCenter);
    SetClientSize(400, 210);
}

void TLogonForm::showEvent(QShowEvent* event)
{
    // The show event of a showing, not the window coming back on the screen.
    if (!event->spontaneous())
        LogonFormOnShow();
    // The stored pair and the texts are set before the base class handles the show.
    pm::TForm::showEvent(event);
}

void TLogonForm::LogonFormOnShow()
{
    QString userName;
    QString passwordLine;
    // On a successful read, the previous showing's values are wiped before the new ones replace
    // them.
    if (qor::ReadPasswordFile(&userName, &passwordLine)) {
        qor::Wipe(LogonUserName);
        qor::Wipe(LogonPassword);
        LogonUserName = userName;
        LogonPassword = passwordLine;
        qor::Wipe(passwordLine);
        raise();
        activateWindow();
    } else {
        // No password file, or one that cannot be read, counts as logged on without asking.
        m_loggedIn = true;
        // Not while the window is still being shown.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    // The texts are translated again on every showing.
    setWindowTitle(qor::Translate("wexLogonCaption", "System login"));
    labName->setText(qor::Translate("wexLogonName", "Username:"));
    labPass->setText(qor::Translate("wexLogonPass", "Password:"));
    bOK->setText(pm::MnemonicText(qor::Translate("wexLogonOK", "Login")));
    bReboot->setText(pm::MnemonicText(qor::Translate("wexLogonReboot", "Close system")));
}

void TLogonForm::bOKOnClick()
{
    QString typedPassword = edPass->text();
    // The stored user name and password line are passed to the library's verifier along with what
    // was typed.
    const bool loggedIn = qor::VerifyLogon(edName->text(), typedPassword, LogonUserName, LogonPassword);
    qor::Wipe(typedPassword);
    // Neither the typed password nor the stored line stays behind in the hidden form.
    ClearFields();
    // On success only the stored password is wiped; the form then sets the flag and closes.
    if (loggedIn) {
        qor::Wipe(LogonPassword);
        m_loggedIn = true;
        close();
        return;
    }
    // A failed logon shows no message: both fields are empty and the focus returns to the name.
    edName->setFocus();
}

void TLogonForm::bRebootOnClick()
{
    // Nothing: the system is closed from the library's logon dialog, which the desktop shows.
}

void TLogonForm::ClearFields()
{
    for (QLineEdit* field : {edName, edPass}) {
        // The text is copied out first so that the copy can be wiped once the field is emptied.
        QString text = field->text();
        // setText drops the undo history too, which clear() would keep.
        field->setText(QString());
        qor::Wipe(text);
    }
}

} // namespace wex
