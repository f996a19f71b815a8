#include "panel/RunDialog.h"

#include "panel/LibraryImports.h"
#include "panel/PanelWindow.h"
#include "panel/ProgramStarter.h"

#include "platform/os/HostNames.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/ShownPath.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace tolvane {

TRunForm::TRunForm(TMainForm* mainForm) : pm::TForm(nullptr), MainForm(mainForm)
{
    setObjectName(QStringLiteral("RunForm"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("Выполнить"));
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    SetClientSize(361, 104);

    cbFName = new QComboBox(this);
    cbFName->setEditable(true);
    cbFName->setInsertPolicy(QComboBox::NoInsert);
    cbFName->setDuplicatesEnabled(true);
    cbFName->lineEdit()->setMaxLength(255);
    pm::SetWindowPos(cbFName, 76, 51, 241, 20);
    // An entry of the list keeps what it ran behind its shown text.
    connect(cbFName, &QComboBox::activated, this,
            [this](int index) { pm::SetShownPath(cbFName->lineEdit(), cbFName->itemData(index).toString()); });

    BitBtn1 = new QPushButton(pm::MnemonicText(QStringLiteral("~ОК")), this);
    pm::SetWindowPos(BitBtn1, 172, 13, 81, 26);
    SetButtonModalResult(BitBtn1, pm::cmOk);
    // Enter after a typed command runs it.
    SetDefaultButton(BitBtn1);

    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    pm::SetWindowPos(BitBtn2, 257, 13, 89, 26);
    SetButtonModalResult(BitBtn2, pm::cmCancel);
    SetCancelButton(BitBtn2);

    Label1 = new QLabel(QStringLiteral("Имя программы:"), this);
    pm::SetPenColor(Label1, pm::clNavy);
    pm::SetColor(Label1, pm::clDlgWindow);
    pm::SetWindowPos(Label1, 76, 73, 239, 16);

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap::fromImage(RunPicture()));
    pm::SetWindowPos(Image1, 15, 51, 48, 48);

    Button1 = new QPushButton(QStringLiteral("..."), this);
    pm::SetWindowPos(Button1, 323, 50, 24, 22);

    setTabOrder(Button1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, cbFName);

    connect(BitBtn1, &QAbstractButton::clicked, this, &TRunForm::BitBtn1OnClick);
    connect(BitBtn2, &QAbstractButton::clicked, this, &TRunForm::BitBtn2OnClick);
    connect(Button1, &QAbstractButton::clicked, this, &TRunForm::Label2OnClick);
    OnTranslateShortCut = [this](pm::TForm*, pm::TKeyCode& keyCode, bool keyDown) {
        if (keyDown)
            RunFormOnTranslateShortCut(keyCode);
    };
    RunFormOnCreate();
}

void TRunForm::RunFormOnCreate()
{
}

void TRunForm::showEvent(QShowEvent* event)
{
    // For a showing of the form, not when the window manager maps it again; the texts
    // before the form fits its labels to them.
    if (!event->spontaneous())
        RunFormOnShow();
    pm::TForm::showEvent(event);
    if (!event->spontaneous()) {
        // The lower-right corner of the screen, whatever size the frame and the fonts gave.
        const QSize outer = OuterSize();
        SetOuterPos(pm::ScreenWidth() - outer.width(), 0);
        // What the user types is the command, in place of the one run last.
        cbFName->setFocus();
        cbFName->lineEdit()->selectAll();
    }
}

void TRunForm::RunFormOnShow()
{
    setWindowTitle(qor::Translate(QStringLiteral("qpRun"), QStringLiteral("Выполнить")));
    Label1->setText(qor::Translate(QStringLiteral("qpRunName"), QStringLiteral("Имя программы:")));
    BitBtn1->setText(pm::MnemonicText(qor::Translate(QStringLiteral("dlgOkButton"), QStringLiteral("ОК"))));
    BitBtn2->setText(pm::MnemonicText(qor::Translate(QStringLiteral("dlgCancelButton"), QStringLiteral("Отмена"))));
}

void TRunForm::BitBtn1OnClick()
{
    // A program chosen by browsing, or from the list, shows as names are shown and runs by
    // the name behind its text while that text stays as shown.
    const QString text = pm::ShownFieldPath(cbFName->lineEdit());
    if (!text.isEmpty()) {
        cbFName->addItem(os2::ShownName(text), text);
        pm::SetShownPath(cbFName->lineEdit(), text);
        // Whether it started is not looked at.
        MainForm->StartProgram(text, FolderOfProgram(text), QString());
    }
    hide();
}

void TRunForm::BitBtn2OnClick()
{
    hide();
}

void TRunForm::Label2OnClick()
{
    const TQordlgsImports& imports = MainForm->Imports();
    if (!imports.QOROPENFILEDIALOG)
        return;
    const QorShortString caption =
        qordlgs::MakeShort(qor::Translate(QStringLiteral("qpOpenFile"), QStringLiteral("Открытие файла")));
    const QorShortString initialDir = qordlgs::MakeShort(QStringLiteral("c:\\"));
    const QorShortString filter = qordlgs::MakeShort(qor::Translate(QStringLiteral("qpPrograms"), QStringLiteral("Программы"))
                                                     + QStringLiteral(" (*.exe;*.com;*.cmd;*.bat)|"));
    QorShortString result{};
    const QString chosen = qordlgs::FromShort(imports.QOROPENFILEDIALOG(&caption, &initialDir, &filter, &result));
    // A cancelled browse chooses nothing: what was typed stays, for OK to run.
    if (!chosen.isEmpty())
        pm::SetShownPath(cbFName->lineEdit(), chosen);
}

void TRunForm::RunFormOnTranslateShortCut(pm::TKeyCode& KeyCode)
{
    if (KeyCode == pm::kbEsc)
        hide();
}

TRunForm::~TRunForm() = default;

QImage TRunForm::RunPicture()
{
    // A window with a blue title bar and a green arrow running into it.
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(14, 8, 30, 26);
    p.fillRect(15, 9, 29, 6, QColor(0, 0, 128));
    p.setBrush(QColor(0, 160, 0));
    const QPoint arrow[] = {{4, 30}, {20, 30}, {20, 24}, {32, 34}, {20, 44}, {20, 38}, {4, 38}};
    p.drawPolygon(arrow, 7);
    return picture;
}

} // namespace tolvane
