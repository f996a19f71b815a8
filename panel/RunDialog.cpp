#include "panel/RunDialog.h"

#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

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

    BitBtn1 = new QPushButton(pm::MnemonicText(QStringLiteral("~ОК")), this);
    pm::SetWindowPos(BitBtn1, 172, 13, 81, 26);
    SetButtonModalResult(BitBtn1, pm::cmOk);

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
    SetDefaultButton(Button1);

    setTabOrder(Button1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, cbFName);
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
