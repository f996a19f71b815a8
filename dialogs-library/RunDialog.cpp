/*
 * Shows the run form modally and returns the typed text. RunTyped then either opens the text in
 * brenvik.exe from the library's folder, when it names a folder, or starts it as a program,
 * showing an error box if the start fails. RUNDIALOGS returns only the text, and RUNDIALOGR also
 * acts on it; both write into the caller's short string, which is emptied first. RunForm points at
 * the form only while the modal run lasts.
 */
#include "dialogs-library/RunDialog.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"
#include "dialogs-library/LibraryCalls.h"
#include "dialogs-library/ServiceForms.h"
#include "dialogs-library/ShellExecute.h"

#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/Sessions.h"
#include "platform/pm/ShownPath.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace qordlgs {

using namespace services;

TRunForm* RunForm = nullptr;

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int bottom, int width,
                    int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    pm::SetWindowPos(b, left, bottom, width, height);
    return b;
}

} // namespace

TRunForm::TRunForm(QWidget* owner) : pm::TForm(owner)
{
    setObjectName(QStringLiteral("RunForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("RunForm"));
    setWindowIcon(QIcon(StoredPicture(Picture::RunIcon)));
    SetBorderIcons(0);
    SetClientSize(362, 110);
    SetFormFont(this, QStringLiteral("WarpSans"), 9);

    pBox = new dialogs::TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 8, 62, 40, 40);
    bOK = button(this, "bOK", QStringLiteral("OK"), 170, 8, 75, 26);
    bCancel = button(this, "bCancel", QStringLiteral("Cancel"), 255, 8, 90, 26);
    Label1 = NewLabel(this, "Label1", QStringLiteral("Label1"), 60, 80);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    pm::SetWindowPos(edName, 60, 55, 250, 22);
    bView = button(this, "bView", QStringLiteral("..."), 320, 54, 24, 22);
    for (QWidget* top : std::initializer_list<QWidget*>{pBox, Label1, edName, bView})
        pm::SetAlign(top, pm::alFixedLeftTop);

    // Enter goes to the browse button rather than to OK, so a typed name is taken only by an
    // explicit press of OK.
    SetDefaultButton(bView);
    SetCancelButton(bCancel);
    setTabOrder(bView, bOK);
    setTabOrder(bOK, bCancel);
    setTabOrder(bCancel, edName);

    connect(bOK, &QPushButton::clicked, this, &TRunForm::bOKOnClick);
    connect(bCancel, &QPushButton::clicked, this, &TRunForm::bCancelOnClick);
    connect(bView, &QPushButton::clicked, this, &TRunForm::bViewOnClick);

    RunFormOnCreate();
    // Where the form record puts it.
    SetOuterPos(442, 259);
}

void TRunForm::RunFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
}

// An empty field leaves the dialog open, so OK can never hand back an empty text.
void TRunForm::bOKOnClick()
{
    if (!edName->text().isEmpty())
        SetModalResult(pm::cmOk);
}

void TRunForm::bCancelOnClick()
{
    // Clearing the field is not needed for the result, because RunDialog already returns "" for
    // anything but cmOk.
    edName->clear();
    SetModalResult(pm::cmCancel);
}

void TRunForm::bViewOnClick()
{
    QString path;
    const QString filter = qor::Translate(QStringLiteral("qpPrograms"), QStringLiteral("Программы"))
                           + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|");
    // Only a confirmed pick replaces the field; cancelling the file dialog leaves the typed text
    // as it was.
    if (OpenFileDialog(qor::Translate(QStringLiteral("qpOpenFile"), QStringLiteral("Открытие файла")),
                       QStringLiteral("c:\\"), filter, &path))
        pm::SetShownPath(edName, path);
}

QString RunDialog()
{
    auto form = std::make_unique<TRunForm>();
    RunForm = form.get();
    const int result = form->ShowModal();
    RunForm = nullptr;
    // Only OK hands the text on; a window closed any other way was cancelled.
    return result == pm::cmOk ? pm::ShownFieldPath(form->edName) : QString();
}

// Only one trailing "\" is dropped. "C:\DOCS\" becomes "C:\DOCS" and is checked as a folder, while
// "C:\" becomes "C:" and takes the drive-root branch, which queries "C:\" itself.
bool NamesFolder(const QString& text)
{
    QString name = text;
    if (name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    if (name.size() == 2 && name.at(1) == u':') {
        // A drive root has no entry of its own to find.
        os2::FileStatus status;
        return os2::DosQueryPathInfo(name + QLatin1Char('\\'), &status) == os2::NO_ERROR
               && (status.attributes & os2::FILE_DIRECTORY);
    }
    return os2::IsExistingFolder(name);
}

QString RunTyped(const QString& text)
{
    // An empty text, which is what a cancelled dialog returns, starts nothing and comes back
    // empty.
    if (text.isEmpty())
        return text;
    QString acted = text;
    QString program;
    os2::APIRET rc;
    if (NamesFolder(text)) {
        // "C:\DOCS" becomes "C:\DOCS\". That text is both the parameter passed to the file manager
        // and the value returned.
        if (!acted.endsWith(QLatin1Char('\\')))
            acted += QLatin1Char('\\');
        const QString home = QorFolder();
        program = home + QStringLiteral("\\brenvik.exe");
        rc = ShellExecuteSession(program, home + QLatin1Char('\\'), acted, false, os2::SSF_FGBG_FORE,
                                 os2::SSF_CONTROL_VISIBLE, os2::SSF_RELATED_INDEPENDENT);
    } else {
        // The whole text names the program: nothing is split off as parameters.
        program = text;
        // The working folder is everything up to and including the last ":" or "\".
        // "C:\APPS\ED.EXE" gives "C:\APPS\" and "D:ED.EXE" gives "D:". "ED.EXE" has neither, so
        // end is -1 and the folder is empty.
        const qsizetype end = std::max(text.lastIndexOf(QLatin1Char(':')), text.lastIndexOf(QLatin1Char('\\')));
        rc = ShellExecuteSession(program, text.left(end + 1), QString(), true, os2::SSF_FGBG_FORE,
                                 os2::SSF_CONTROL_VISIBLE, os2::SSF_RELATED_INDEPENDENT);
    }
    // For a folder, the name reported is the file manager's path, not the typed text.
    if (rc != os2::NO_ERROR)
        ShowErrorBox(StartErrorText(program, rc),
                     qor::Translate(QStringLiteral("dlgRunErrorCaption"), QStringLiteral("Ошибка запуска")));
    // The acted-on text is returned even when the start failed.
    return acted;
}

} // namespace qordlgs

extern "C" QorShortString* RUNDIALOGS(const QorShortString*, const QorShortString*, uint32_t, QorShortString* result)
{
    // A null buffer is returned at once and no dialog is shown.
    if (!result)
        return result;
    // Emptied first, so the caller gets an empty string unless ToShort fills it. A text over 255
    // bytes is cut at a whole character.
    result->Length = 0;
    qordlgs::GuardedVoid([&] { qordlgs::ToShort(qordlgs::RunDialog(), result); });
    return result;
}

extern "C" QorShortString* RUNDIALOGR(const QorShortString*, const QorShortString*, uint32_t, QorShortString* result)
{
    if (!result)
        return result;
    result->Length = 0;
    // A cancelled dialog yields "", which RunTyped returns unchanged without starting anything.
    qordlgs::GuardedVoid([&] { qordlgs::ToShort(qordlgs::RunTyped(qordlgs::RunDialog()), result); });
    return result;
}
