/*
 * Builds and runs the choose-folder dialog and exports it as QORCHOOSEDIRDIALOG. The folder list's
 * highlighted line, also shown in Label1, is what OK returns. OK and Cancel end ShowModal through
 * their modal results. ChooseDirDialog points the global DirDialog at the form while it runs and
 * restores the previous value afterwards. The export returns only a path that fits a short string.
 */
#include "dialogs-library/ChooseFolderDialog.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/ExportCalls.h"
#include "dialogs-library/Frame.h"

#include "controls/CustomFileControls.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Translate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

namespace qordlgs {

// Null except while ChooseDirDialog runs. A nested call gets the outer value back through the
// scope guard.
TDirDialog* DirDialog = nullptr;

TDirDialog::TDirDialog() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("DirDialog"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("DirDialog"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetClientSize(330, 388);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    pm::SetWindowPos(Label1, 12, 50, 10, 10);
    dialogs::AutoSizeLabel(Label1);

    dirs = new qor::TCustomDirectoryListBox(this);
    dirs->setObjectName(QStringLiteral("dirs"));
    dirs->SetItemHeight(18);
    pm::SetWindowPos(dirs, 10, 75, 310, 255);
    pm::SetAlign(dirs, pm::alFrame);
    // The list writes its folder into Label1, so the label is resized after each change.
    dirs->SetDirLabel(Label1);
    dialogs::AutoSizeLabel(Label1);
    connect(dirs, &qor::TCustomDirectoryListBox::OnChange, this, [this] { dialogs::AutoSizeLabel(Label1); });
    // The folder shown is the one OK takes: a line clicked once, not yet opened, too.
    connect(dirs, &qor::TListBox::OnItemFocus, this, [this] {
        Label1->setText(os2::ShownName(dirs->HighlightedDirectory()));
        dialogs::AutoSizeLabel(Label1);
    });

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    pm::SetWindowPos(bOK, 10, 15, 80, 28);
    // ChooseDirDialog compares the result of ShowModal with this cmOk.
    SetButtonModalResult(bOK, pm::cmOk);
    SetDefaultButton(bOK);
    connect(bOK, &QPushButton::clicked, this, &TDirDialog::bOKOnClick);

    bCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    pm::SetWindowPos(bCancel, 240, 15, 80, 28);
    pm::SetAlign(bCancel, pm::alFixedRightBottom);
    SetButtonModalResult(bCancel, pm::cmCancel);
    SetCancelButton(bCancel);
    connect(bCancel, &QPushButton::clicked, this, &TDirDialog::bCancelOnClick);

    Drives = new qor::TCustomDriveComboBox(this);
    Drives->setObjectName(QStringLiteral("Drives"));
    pm::SetWindowPos(Drives, 10, 336, 310, Drives->sizeHint().height());
    pm::SetAlign(Drives, pm::alFixedLeftTop);
    Drives->SetDirList(dirs);

    bNew = new QPushButton(this);
    bNew->setObjectName(QStringLiteral("bNew"));
    pm::SetWindowPos(bNew, 90, 15, 110, 28);
    connect(bNew, &QPushButton::clicked, this, &TDirDialog::bNewOnClick);

    Label2 = new QLabel(QStringLiteral("Label2"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    pm::SetWindowPos(Label2, 10, 362, 10, 10);
    dialogs::AutoSizeLabel(Label2);
    pm::SetAlign(Label2, pm::alFixedLeftTop);
    // The prompt names the folder tree for a screen reader.
    Label2->setBuddy(dirs);

    // Tab order as the window reads from the top: the drive box, the folder list, OK, New,
    // Cancel. The keys start in the folder list, where the folder is chosen.
    setTabOrder(Drives, dirs);
    setTabOrder(dirs, bOK);
    setTabOrder(bOK, bNew);
    setTabOrder(bNew, bCancel);
    dirs->setFocus();
    // Return in the folder list takes the folder it has in view, as OK does.
    dirs->installEventFilter(this);

    DirDialogOnCreate();
}

void TDirDialog::DirDialogOnCreate()
{
    bOK->setText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("OK")));
    bCancel->setText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена")));
    bNew->setText(qor::Translate(QStringLiteral("qorDlgHint5"), QStringLiteral("Создать папку")));
}

bool TDirDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only an unmodified Return or Enter in the folder list is taken over. Other keys, and Return
    // with Shift or Ctrl, go to the base filter.
    if (watched == dirs && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // Clicking OK goes the same modal-result way, so Return and OK give the same folder.
            bOK->click();
            return true;
        }
    }
    return pm::TForm::eventFilter(watched, event);
}

void TDirDialog::resizeEvent(QResizeEvent* event)
{
    pm::TForm::resizeEvent(event);
    DirDialogOnResize();
}

void TDirDialog::DirDialogOnResize()
{
    // Keeps the 10-pixel margins of the constructor: a width of 330 gives 310.
    Drives->resize(width() - 20, Drives->height());
}

QString JoinFolder(const QString& Folder, const QString& Name)
{
    // An empty folder, or one ending in a backslash such as C:\, takes the name as is. Otherwise a
    // backslash is added, so "C:" with "new" gives C:\new.
    if (Folder.isEmpty() || Folder.endsWith(u'\\'))
        return Folder + Name;
    return Folder + u'\\' + Name;
}

void TDirDialog::bNewOnClick()
{
    // The new folder goes inside the highlighted folder, which may be a line clicked once but not
    // opened.
    const QString Folder = dirs->HighlightedDirectory();
    const QString Name =
        CallPromptDialog(qor::Translate(QStringLiteral("qorDlgCreateFolder"), QStringLiteral("Введите имя новой папки")),
                         qor::Translate(QStringLiteral("qorDlgHint5"), QStringLiteral("Создать папку")), QString());
    // An empty name creates nothing and shows no error.
    if (Name.isEmpty())
        return;
    const QString Path = JoinFolder(Folder, Name);
    if (os2::DosCreateDir(Path) != os2::NO_ERROR) {
        // The form has no icon of its own.
        CallMessageBoxOk(qor::Translate(QStringLiteral("dlgErrorOnFolderCreate"), QStringLiteral("Hе удается создать папку.")),
                         qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), 0);
        return;
    }
    dirs->SetDirectory(Path);
}

void TDirDialog::bOKOnClick()
{
}

void TDirDialog::bCancelOnClick()
{
}

QString ChooseDirDialog(const QString& Caption, const QString& Prompt)
{
    auto form = std::make_unique<TDirDialog>();
    // The previous DirDialog is captured before it is replaced and put back when the function
    // returns, even by an exception.
    const auto restore = qScopeGuard([outer = DirDialog] { DirDialog = outer; });
    DirDialog = form.get();
    form->setWindowTitle(Caption);
    form->Label2->setText(Prompt);
    dialogs::AutoSizeLabel(form->Label2);
    QString Result;
    if (form->ShowModal() == pm::cmOk)
        Result = form->dirs->HighlightedDirectory();
    return Result;
}

} // namespace qordlgs

extern "C" QorShortString* QORCHOOSEDIRDIALOG(const QorShortString* Caption, const QorShortString* Prompt,
                                              QorShortString* Result)
{
    // With no result buffer nothing is shown and null is returned.
    if (!Result)
        return Result;
    // Cleared first, so a cancelled dialog or a path too long to fit leaves an empty string.
    Result->Length = 0;
    qordlgs::GuardedVoid([&] {
        const QString folder = qordlgs::ChooseDirDialog(qordlgs::FromShort(Caption), qordlgs::FromShort(Prompt));
        // A path cut to fit would name another folder: one too long is not returned.
        if (qordlgs::FitsShort(folder))
            qordlgs::ToShort(folder, Result);
    });
    return Result;
}
