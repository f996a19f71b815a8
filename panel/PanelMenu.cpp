#include "panel/PanelMenu.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace tolvane {

TPanelImage::TPanelImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TPanelImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    setPixmap(QPixmap::fromImage(picture));
}

void TPanelImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    emit OnDblClick();
}

namespace {

constexpr int MenuWidth = 171;
constexpr int MenuHeight = 295;

QMenu* folderMenu(QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));
    return menu;
}

} // namespace

TMMenu::TMMenu(TMainForm* mainForm) : pm::TForm(nullptr), MainForm(mainForm)
{
    setObjectName(QStringLiteral("MMenu"));
    SetBorderStyle(pm::bsNone);
    SetBorderIcons(0);
    setWindowTitle(QStringLiteral(" "));
    SetClientSize(MenuWidth, MenuHeight);
    pm::SetColor(this, pm::clNavy);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));

    // Captions keep the blanks that line them up.
    bDisks = captionButton(236, QStringLiteral("Диски            "));
    bProgs = captionButton(198, QStringLiteral("Программы >"));
    bFavor = captionButton(159, QStringLiteral("Закладки    >"));
    bDocs = captionButton(121, QStringLiteral("Документы  >"));
    bFind = captionButton(83, QStringLiteral("Найти            "));
    bHelp = captionButton(44, QStringLiteral("Справка         "));

    Bevel2 = new QWidget(this);
    pm::SetColor(Bevel2, pm::clBtnShadow);
    pm::SetWindowPos(Bevel2, 0, 39, 170, 1);

    // The picture buttons and the smile stand partly below the window's edge, cut off.
    bRun = pictureButton(48, QStringLiteral("Запустить программу"));
    bReboot = pictureButton(86, QStringLiteral("Перезагрузка"));
    bReboot->setVisible(false);
    bShutDown = pictureButton(123, QStringLiteral("Выключить компьютер"));
    bRefresh = new TPanelImage(this);
    pm::SetWindowPos(bRefresh, 7, -4, 32, 32);

    pmProgs = folderMenu(this);
    pmFavor = folderMenu(this);
    pmDocs = folderMenu(this);
}

TMMenu::~TMMenu() = default;

qor::TExplorerButton* TMMenu::captionButton(int bottom, const QString& caption)
{
    auto* button = new qor::TExplorerButton(this);
    button->SetCaption(caption);
    button->setFont(pm::PmFont(QStringLiteral("System Proportional Non-ISO"), 10));
    pm::SetPenColor(button, pm::clWhite);
    pm::SetWindowPos(button, 8, bottom, 154, 34);
    return button;
}

qor::TExplorerButton* TMMenu::pictureButton(int left, const QString& hint)
{
    auto* button = new qor::TExplorerButton(this);
    button->setToolTip(hint);
    pm::SetWindowPos(button, left, -6, 34, 34);
    return button;
}

} // namespace tolvane
