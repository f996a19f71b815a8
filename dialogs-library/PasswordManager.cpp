/*
 * Builds the password manager form and runs it modally for the QORAUTHORIZATIONMANAGER export. The
 * constructor creates and places the widgets, wires the two buttons and then calls
 * PassChangeOnCreate, which fills in the translated texts and sizes the labels to them. OK
 * compares the two password fields. On a match it writes the name and password to the password
 * file when the check box is ticked, or deletes the file when it is not, and closes with cmOk only
 * if that call succeeded. PassChange points at the form only while the export's modal run lasts.
 */
#include "dialogs-library/PasswordManager.h"

#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryCalls.h"
#include "dialogs-library/ServiceForms.h"

#include "platform/pm/PmFonts.h"
#include "settings/PasswordFile.h"
#include "settings/PasswordHash.h"
#include "settings/Translate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <memory>

namespace qordlgs {

using namespace services;

TPassChange* PassChange = nullptr;

namespace {

// A name the password file and the logon can carry whole: one line, one short string.
class UserNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Only Acceptable or Invalid is returned, never Intermediate, so a keystroke that would make
    // the name unstorable is refused as it is typed rather than caught at OK.
    State validate(QString& input, int&) const override
    {
        return qor::IsStorableUserName(input) ? Acceptable : Invalid;
    }
};

// The second coordinate counts upward from the bottom, so edName at 90 sits above edPass at 40,
// which sits above edPass2 at 15.
QLineEdit* edit(QWidget* parent, const char* name, int bottom)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    pm::SetWindowPos(e, 10, bottom, 200, 22);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, int left)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // With autoDefault off, a button does not become the default just by taking focus, so Enter
    // keeps going to the button named in SetDefaultButton.
    b->setAutoDefault(false);
    pm::SetWindowPos(b, left, 14, 90, 26);
    return b;
}

// Two lines for the error box: the password file's path, then the translated error-code label and
// the number returned by the failed call.
QString errorText(os2::APIRET rc)
{
    return qor::PasswordFilePath() + QStringLiteral("\r\n")
           + qor::Translate(QStringLiteral("dlgErrorCode"), QStringLiteral("Код ошибки:")) + QLatin1Char(' ')
           + QString::number(rc);
}

} // namespace

TPassChange::TPassChange(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("PassChange"));
    SetTextFit(true);
    setWindowIcon(QIcon(StoredPicture(Picture::KeyIcon)));
    SetBorderIcons(pm::biSystemMenu);
    SetPosition(pm::poScreenCenter);
    SetClientSize(320, 240);
    SetFormFont(this, QStringLiteral("WarpSans"), 9);

    bOK = button(this, "bOK", 120);
    bCancel = button(this, "bCancel", 220);
    chPass = new QCheckBox(this);
    chPass->setObjectName(QStringLiteral("chPass"));
    pm::SetWindowPos(chPass, 10, 210, 300, 20);
    Bevel1 = NewBevel(this, "Bevel1", BevelShape::Frame);
    pm::SetWindowPos(Bevel1, 10, 50, 300, 160);
    // The labels start empty; PassChangeOnCreate sets their texts and sizes them afterwards.
    newname = NewLabel(Bevel1, "newname", QString(), 10, 116);
    newpass = NewLabel(Bevel1, "newpass", QString(), 10, 66);
    edName = edit(Bevel1, "edName", 90);
    // The validator is parented to the edit, so it is destroyed along with the edit.
    edName->setValidator(new UserNameValidator(edName));
    edPass = edit(Bevel1, "edPass", 40);
    edPass->setEchoMode(QLineEdit::Password);
    edPass2 = edit(Bevel1, "edPass2", 15);
    edPass2->setEchoMode(QLineEdit::Password);
    Label1 = NewLabel(Bevel1, "Label1", QString(), 10, 136);
    Label1->setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));

    SetDefaultButton(bOK);
    SetCancelButton(bCancel);
    // bCancelOnClick does nothing, so this modal result is the only thing that makes Cancel close
    // the form.
    SetButtonModalResult(bCancel, pm::cmCancel);
    setTabOrder(bOK, bCancel);
    setTabOrder(bCancel, chPass);
    setTabOrder(chPass, edName);
    setTabOrder(edName, edPass);
    setTabOrder(edPass, edPass2);

    connect(bOK, &QPushButton::clicked, this, &TPassChange::bOKOnClick);
    connect(bCancel, &QPushButton::clicked, this, &TPassChange::bCancelOnClick);

    // Runs last, after every widget it sets text on exists.
    PassChangeOnCreate();
}

TPassChange::~TPassChange()
{
    // Both password fields are cleared when the form goes, so typed passwords do not stay in the
    // widgets.
    ClearSecretField(edPass);
    ClearSecretField(edPass2);
}

void TPassChange::PassChangeOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    setWindowTitle(qor::Translate(QStringLiteral("Authorization1"),
                                  QStringLiteral("Пpогpамма упpавления автоpизацией КОР")));
    chPass->setText(qor::Translate(QStringLiteral("Authorization3"),
                                   QStringLiteral("Использовать автоpизацию (pекомендуется)")));
    Label1->setText(qor::Translate(QStringLiteral("Authorization2"), QStringLiteral("Введите новое имя и паpоль")));
    newname->setText(qor::Translate(QStringLiteral("wexLogonName"), QStringLiteral("Имя")));
    newpass->setText(qor::Translate(QStringLiteral("wexLogonPass"), QStringLiteral("Пароль")));
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
    // Sizing has to follow setText, because each label is fitted to the text it now carries.
    for (QLabel* label : {newname, newpass, Label1})
        AutoSize(label);
}

void TPassChange::bCancelOnClick()
{
}

void TPassChange::bOKOnClick()
{
    QString password = edPass->text();
    QString again = edPass2->text();
    // The comparison is made before the confirming copy is wiped, so that copy is no longer needed
    // once the result is known.
    const bool same = password == again;
    qor::Wipe(again);
    // On a mismatch nothing is written: both fields are emptied, focus returns to the first one
    // and the form stays open for another try.
    if (!same) {
        qor::Wipe(password);
        ClearSecretField(edPass);
        ClearSecretField(edPass2);
        edPass->setFocus();
        return;
    }
    // The check box picks the action. When ticked, the name and password are stored; when not, the
    // password file is deleted and no name is used.
    const os2::APIRET rc =
        chPass->isChecked() ? qor::WritePasswordFile(edName->text(), password) : qor::DeletePasswordFile();
    qor::Wipe(password);
    if (rc != os2::NO_ERROR) {
        // Logon would be other than the user chose: say so, and let them try again or cancel.
        ShowErrorBox(errorText(rc), qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Error")));
        return;
    }
    // cmOk is set only after the write or delete succeeded, so an OK that closes the form means
    // the file now matches the choice.
    SetModalResult(pm::cmOk);
}

} // namespace qordlgs

// The form is owned by the unique_ptr and destroyed when the lambda ends, which runs the
// destructor that clears the password fields. Focus goes to the name before the form is shown, so
// typing starts there.
extern "C" void QORAUTHORIZATIONMANAGER()
{
    qordlgs::GuardedVoid([] {
        auto form = std::make_unique<qordlgs::TPassChange>();
        qordlgs::PassChange = form.get();
        form->edName->setFocus();
        form->ShowModal();
        qordlgs::PassChange = nullptr;
    });
}
