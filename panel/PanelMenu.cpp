#include "panel/PanelMenu.h"

#include "panel/LibraryImports.h"
#include "panel/PanelMenuRules.h"
#include "panel/PanelWindow.h"
#include "panel/RunDialog.h"

#include "controls/XplorBtn.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/DriveShortcuts.h"
#include "settings/SearchTools.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>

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
    // Its picture buttons' tips show whichever window is active, as the bar's do.
    setAttribute(Qt::WA_AlwaysShowToolTips);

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
    for (QMenu* popup : {pmProgs, pmFavor, pmDocs}) {
        connect(popup, &QMenu::aboutToShow, this, [this] {
            if (!m_poppingUp)
                FollowFolders();
        });
    }

    connect(bProgs, &QAbstractButton::clicked, this, &TMMenu::bProgsOnClick);
    connect(bFavor, &QAbstractButton::clicked, this, &TMMenu::bFavorOnClick);
    connect(bDocs, &QAbstractButton::clicked, this, &TMMenu::bDocsOnClick);
    connect(bDisks, &QAbstractButton::clicked, this, &TMMenu::bDisksOnClick);
    connect(bFind, &QAbstractButton::clicked, this, &TMMenu::bFindOnClick);
    connect(bHelp, &QAbstractButton::clicked, this, &TMMenu::bHelpOnClick);
    connect(bRun, &QAbstractButton::clicked, this, &TMMenu::bRunOnClick);
    connect(bShutDown, &QAbstractButton::clicked, this, &TMMenu::bShutDownOnClick);
    connect(bReboot, &QAbstractButton::clicked, this, &TMMenu::bRebootOnClick);
    connect(bRefresh, &TPanelImage::OnDblClick, this, &TMMenu::bRefreshOnDblClick);
    OnTranslateShortCut = [this](pm::TForm*, pm::TKeyCode& keyCode, bool keyDown) {
        if (keyDown)
            MainMenuOnTranslateShortCut(keyCode);
    };
}

TMMenu::~TMMenu() = default;

qor::TExplorerButton* TMMenu::captionButton(int bottom, const QString& caption)
{
    auto* button = new qor::TExplorerButton(this);
    button->setFocusPolicy(Qt::TabFocus);
    button->SetCaption(caption);
    button->setFont(pm::PmFont(QStringLiteral("System Proportional Non-ISO"), 10));
    pm::SetPenColor(button, pm::clWhite);
    pm::SetWindowPos(button, 8, bottom, 154, 34);
    return button;
}

qor::TExplorerButton* TMMenu::pictureButton(int left, const QString& hint)
{
    auto* button = new qor::TExplorerButton(this);
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(hint);
    pm::SetWindowPos(button, left, -6, 34, 34);
    return button;
}

void TMMenu::showEvent(QShowEvent* event)
{
    // Placed for a showing of the form, not when the window manager maps it again.
    if (!event->spontaneous())
        MainMenuOnShow();
    pm::TForm::showEvent(event);
    // Shown, the menu is the active window, so that it closes when another one is.
    activateWindow();
}

bool TMMenu::event(QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        MainMenuOnDeactivate();
    return pm::TForm::event(event);
}

void TMMenu::MainMenuOnShow()
{
    const QRect bar = MainForm->geometry();
    const pm::TPoint barLowerLeft = pm::PmScreenPoint(QPoint(bar.left(), bar.bottom()));
    const TMenuPlace place =
        PanelMenuPlace(barLowerLeft.x, barLowerLeft.y, bar.height(), OuterSize().height(), pm::ScreenHeight());
    SetOuterPos(place.Left, place.Bottom);
}

void TMMenu::MainMenuOnDeactivate()
{
    // A press on the main button activates the bar before the button's click: the click
    // hides the menu, which would otherwise be hidden here and shown again by it.
    const QWidget* mainButton = MainForm->MainButton;
    if (QApplication::activeWindow() == MainForm && mainButton->rect().contains(mainButton->mapFromGlobal(QCursor::pos())))
        return;
    hide();
}

void TMMenu::MainMenuOnTranslateShortCut(pm::TKeyCode& KeyCode)
{
    if (KeyCode != pm::kbEsc)
        return;
    // Left by keys, the keyboard goes back to the button that opened the menu.
    const auto* focused = qobject_cast<const qor::TSpeedButton*>(focusWidget());
    const bool byKeys = focused && focused->ShowsFocus();
    hide();
    if (byKeys)
        MainForm->ActivateByKey();
}

void TMMenu::MainMenuOnKeyPress(QChar&)
{
}

void TMMenu::popUpFolderMenu(QMenu* popup, pm::TPoint lowerLeft)
{
    FollowFolders();
    const QScopedValueRollback<bool> poppingUp(m_poppingUp, true);
    pm::PopUpMenuAt(popup, lowerLeft);
}

void TMMenu::bProgsOnClick()
{
    // At the menu's right edge, as high above the screen's lower edge as the button stands
    // above the menu's.
    popUpFolderMenu(pmProgs, {geometry().x() + width(), pm::Bottom(bProgs)});
}

void TMMenu::bFavorOnClick()
{
    popUpFolderMenu(pmFavor, {geometry().x() + width(), pm::Bottom(bFavor)});
}

void TMMenu::bDocsOnClick()
{
    // The menu's distance from the screen's upper edge less the bookmarks button's from the
    // menu's upper edge.
    popUpFolderMenu(pmDocs, {geometry().x() + width(), geometry().y() - bFavor->y()});
}

void TMMenu::bDisksOnClick()
{
    // The drives folder as the file manager's own Drives command makes it, with a shortcut
    // for each drive in use.
    const QString folder = MainForm->ProgramFolder;
    CallShellExecuteS(MainForm->Imports(), folder + QStringLiteral("brenvik.exe"), folder, qor::PrepareDrivesFolder());
}

void TMMenu::bFindOnClick()
{
    const TQordlgsImports& imports = MainForm->Imports();
    const QString finder = SearchProgram(MainForm->FinderProgram);
    // Never a start of nothing (an empty program name would start the command processor):
    // the user is told where to name one.
    if (finder.isEmpty()) {
        if (!imports.QORMESSAGEBOXOK)
            return;
        // The advice names a search program the machine has, or says that none is installed.
        const QorShortString text = qordlgs::MakeShort(
            qor::Translate(QStringLiteral("qpNoFinder"), QStringLiteral("Программа поиска не задана: укажите её в "
                                                                        "Finder= файла QORConf\\tolvane.cfg или в "
                                                                        "настройках Бренвика."))
            + u' ' + qor::SearchToolAdvice());
        const QorShortString caption =
            qordlgs::MakeShort(qor::Translate(QStringLiteral("qpFind"), QStringLiteral("Найти")));
        imports.QORMESSAGEBOXOK(&text, &caption, panelIcon());
        return;
    }
    CallShellExecuteS(imports, finder, QString(), QString());
}

void TMMenu::bHelpOnClick()
{
    const THelpFile help = FindHelpFile(MainForm->ProgramFolder);
    if (!help.Program.isEmpty()) {
        CallShellExecuteS(MainForm->Imports(), help.Program, QString(), help.File);
        return;
    }
    // The bar's About command, whatever its menu item runs; the item is made first when the
    // menu is used before the bar's menus were made.
    MainForm->MakeBarMenus();
    MainForm->mAbout->trigger();
}

void TMMenu::bRunOnClick()
{
    TRunForm* run = &MainForm->RunDialog();
    // Minimised, the dialog has no task-list entry to come back from: this brings it back.
    if (run->isMinimized())
        run->showNormal();
    run->show();
    run->raise();
    run->activateWindow();
}

void TMMenu::bShutDownOnClick()
{
    if (MainForm->Imports().QORSHUTDOWNDLG)
        MainForm->Imports().QORSHUTDOWNDLG();
}

// The button is never shown. Its program is the system's turn-off, as the form gives it.
void TMMenu::bRebootOnClick()
{
    const TQordlgsImports& imports = MainForm->Imports();
    if (qor::ReadConfigInt(QStringLiteral("general.cfg"), QStringLiteral("askforshutdown")) != 0) {
        if (!imports.QORMESSAGEBOX)
            return;
        const QorShortString text = qordlgs::MakeShort(
            QStringLiteral("\r\n") + qor::Translate(QStringLiteral("dlgRebootText"), QStringLiteral("Перезагрузить системму?")));
        const QorShortString caption =
            qordlgs::MakeShort(qor::Translate(QStringLiteral("dlgRebootCaption"), QStringLiteral("Перезагрузка")));
        if (imports.QORMESSAGEBOX(&text, &caption, panelIcon()) != 0)
            return;
    }
    CallShellExecuteS(imports, QStringLiteral("shutdown.exe"), QString(), QString());
}

void TMMenu::bRefreshOnDblClick()
{
    while (MainForm->ProgramCount() > 0)
        MainForm->RemoveLastProgram();
    MainForm->LoadPanel();
    MainForm->AdjustPanelWidth();
    ReloadFolderMenus();
}

uint32_t TMMenu::panelIcon() const
{
    return MainForm->MainButton->Icon();
}

} // namespace tolvane
