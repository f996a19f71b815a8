#include "panel/PanelWindow.h"

#include "panel/PanelConfig.h"
#include "panel/PanelGeometry.h"
#include "panel/PanelMenu.h"
#include "panel/RunDialog.h"
#include "panel/WindowButtons.h"

#include "controls/XplorBtn.h"
#include "platform/os/Paths.h"
#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/SysValues.h"
#include "platform/x11/DesktopWindows.h"
#include "platform/x11/TaskWindows.h"
#include "settings/FailedSaves.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>

namespace tolvane {

namespace {

constexpr pm::TColor BarColor = 13553358;     // light grey
constexpr pm::TColor IndicatorColor = 16776960; // yellow
constexpr int IndicatorWidth = 62;
constexpr int RollSize = 38;

QAction* addItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* item = menu->addAction(QString());
    item->setObjectName(name);
    pm::SetMenuCaption(item, caption);
    return item;
}

} // namespace

TMainForm::TMainForm(const TQordlgsImportsAtFirstUse& imports, const QString& programFolder)
    : pm::TForm(nullptr)
    , ProgramFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
    , m_imports(imports)
{
    setObjectName(QStringLiteral("MainForm"));
    createComponents();
    Form1OnCreate();
    // The menus once the bar is on the screen, so that the bar does not wait for them, the
    // panel menu's pictures, the folders and the programs' icons; showing a menu or opening
    // a folder menu makes it first.
    (new pm::TAfterFirstPaint(this, [this] {
        MakeBarMenus();
        MMenu().BuildFolderMenusOnce();
        if (WindowButtonsShown)
            showWindowStrip();
    }))->Start();
}

TMMenu& TMainForm::MMenu()
{
    if (!m_menu) {
        m_menu = std::make_unique<TMMenu>(this);
        // Its frame before it has a window: none at all.
        m_menu->SetBorderStyle(pm::bsStealth);
        applyMenuLook();
    }
    return *m_menu;
}

TRunForm& TMainForm::RunDialog()
{
    if (!RunForm) {
        RunForm = std::make_unique<TRunForm>(this);
        // Its frame before it has a window: a dialog border, out of the window list.
        RunForm->SetBorderStyle(pm::bsStealthDlg);
    }
    return *RunForm;
}

TMainForm::~TMainForm()
{
    freeProgramButtons();
    setMainIcon(pm::NULLHANDLE);
}

void TMainForm::createComponents()
{
    pm::SetColor(this, BarColor);
    // The system font by its face name, as the suite's other windows give theirs: a face the
    // font lookup matches at once, where the unnamed default has it search the fallback
    // faces before the bar's first text.
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    SetBorderIcons(0);
    setAcceptDrops(true);
    // A dock is never the active window: its buttons' tips show all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    bLeft = new qor::TExplorerButton(this);
    bLeft->setObjectName(QStringLiteral("bLeft"));
    bLeft->SetCaption(QStringLiteral("<"));
    connect(bLeft, &QAbstractButton::clicked, this, &TMainForm::bLeftOnClick);
    bRight = new qor::TExplorerButton(this);
    bRight->setObjectName(QStringLiteral("bRight"));
    bRight->SetCaption(QStringLiteral(">"));
    connect(bRight, &QAbstractButton::clicked, this, &TMainForm::bRightOnClick);

    // The glyph that makes the icon buttons draw their icons; never drawn itself.
    imgNone = QImage(1, 1, QImage::Format_RGB32);
    imgNone.fill(Qt::white);

    MainButton = new TExplorerButton2I(this);
    MainButton->setObjectName(QStringLiteral("bQI"));
    MainButton->SetGlyph(imgNone);
    connect(MainButton, &QAbstractButton::clicked, this, &TMainForm::BQIONCLICK);
    connect(MainButton, &TExplorerButton2I::OnMouseUp, this, &TMainForm::BQIONMOUSEUP);

    indPanel2 = new QFrame(this);
    indPanel2->setObjectName(QStringLiteral("indPanel2"));
    pm::SetColor(indPanel2, IndicatorColor);
    indPanel2->resize(IndicatorWidth, 40);
    lDate = new QLabel(indPanel2);
    lDate->setAlignment(Qt::AlignCenter);
    pm::SetColor(lDate, 255);
    pm::SetPenColor(lDate, pm::clWhite);
    Clock = new QLabel(indPanel2);
    Clock->setAlignment(Qt::AlignCenter);
    pm::SetColor(Clock, IndicatorColor);
    secProgress = new QProgressBar(indPanel2);
    secProgress->setRange(0, 60);
    secProgress->setValue(0);
    secProgress->setTextVisible(false);
    pm::SetColor(secProgress, IndicatorColor);

    bRoll = new qor::TExplorerButton(this);
    bRoll->setObjectName(QStringLiteral("bRoll"));
    bRoll->setVisible(false);
    connect(bRoll, &QAbstractButton::clicked, this, &TMainForm::bRollOnClick);

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1OnTimer);

    OnTranslateShortCut = [this](pm::TForm*, pm::TKeyCode& keyCode, bool keyDown) {
        if (keyDown)
            MainFormOnTranslateShortCut(keyCode);
    };
}

void TMainForm::MakeBarMenus()
{
    if (pmGo)
        return;
    createMenus();
    applyItemCaptions();
}

void TMainForm::createMenus()
{
    // Captions until the first LoadPanel replaces them.
    pmGo = new QMenu(this);
    mSettings = pmGo->addMenu(QString());
    mSettings->setObjectName(QStringLiteral("mSettings"));
    pm::SetMenuCaption(mSettings->menuAction(), QStringLiteral("(%)  Настройка"));
    mSetOnTop1 = addItem(mSettings, QStringLiteral("mSetOnTop1"), QStringLiteral("Float on top"));
    mSetOnTop2 = addItem(mSettings, QStringLiteral("mSetOnTop2"), QStringLiteral("Normal window"));
    mSettings->addSeparator();
    mSetWidth1 = addItem(mSettings, QStringLiteral("mSetWidth1"), QStringLiteral("Width as screen"));
    mSetWidth2 = addItem(mSettings, QStringLiteral("mSetWidth2"), QStringLiteral("Dynamic size"));
    mSettings->addSeparator();
    mSetHeight1 = addItem(mSettings, QStringLiteral("mSetHeight1"), QStringLiteral("Normal height"));
    mSetHeight2 = addItem(mSettings, QStringLiteral("mSetHeight2"), QStringLiteral("1/2 height"));
    mSettings->addSeparator();
    mSetDrawers1 = addItem(mSettings, QStringLiteral("mSetDrawers1"), QStringLiteral("Show drawers"));
    mSetDrawers2 = addItem(mSettings, QStringLiteral("mSetDrawers2"), QStringLiteral("Hide drawers"));
    mSettings->addSeparator();
    mSetWindows1 = addItem(mSettings, QStringLiteral("mSetWindows1"),
                           qor::Translate("qpShowWindowButtons", "Show window buttons"));
    mSetWindows2 = addItem(mSettings, QStringLiteral("mSetWindows2"),
                           qor::Translate("qpHideWindowButtons", "Hide window buttons"));
    mSettings->addSeparator();
    mSetColor = addItem(mSettings, QStringLiteral("mSetColor"), QStringLiteral("Panel color"));
    pmGo->addSeparator();
    mReload = addItem(pmGo, QStringLiteral("mReload"), QStringLiteral("(@)  Обновить"));
    connect(mReload, &QAction::triggered, this, &TMainForm::mReloadOnClick);
    pmGo->addSeparator();
    mAbout = addItem(pmGo, QStringLiteral("mAbout"), QStringLiteral("(][)  Информация о продукте"));
    pmGo->addSeparator();
    mClose = addItem(pmGo, QStringLiteral("mClose"), QStringLiteral("(><)  Закрыть\\tAlt+F4"));

    pmApps = new QMenu(this);
    mMoveLeft = addItem(pmApps, QStringLiteral("mMoveLeft"), QStringLiteral("(<-)  Переместить"));
    mMoveRight = addItem(pmApps, QStringLiteral("mMoveRight"), QStringLiteral("(->)  Переместить"));
    pmApps->addSeparator();
    mDelete = addItem(pmApps, QStringLiteral("mDelete"), QStringLiteral("(><)  Удалить"));

    const struct {
        QAction* item;
        void (TMainForm::*handler)();
    } commands[] = {
        {mSettings->menuAction(), &TMainForm::mSettingsOnClick},
        {mSetOnTop1, &TMainForm::mSetOnTop1OnClick},
        {mSetOnTop2, &TMainForm::mSetOnTop2OnClick},
        {mSetWidth1, &TMainForm::mSetWidth1OnClick},
        {mSetWidth2, &TMainForm::mSetWidth2OnClick},
        {mSetHeight1, &TMainForm::mSetHeight1OnClick},
        {mSetHeight2, &TMainForm::mSetHeight2OnClick},
        {mSetDrawers1, &TMainForm::mSetDrawers1OnClick},
        {mSetDrawers2, &TMainForm::mSetDrawers2OnClick},
        {mSetWindows1, &TMainForm::mSetWindows1OnClick},
        {mSetWindows2, &TMainForm::mSetWindows2OnClick},
        {mSetColor, &TMainForm::mSetColorOnClick},
        {mAbout, &TMainForm::mAboutOnClick},
        {mClose, &TMainForm::mCloseOnClick},
        {mMoveLeft, &TMainForm::mMoveLeftOnClick},
        {mMoveRight, &TMainForm::mMoveRightOnClick},
        {mDelete, &TMainForm::mDeleteOnClick},
    };
    for (const auto& c : commands)
        connect(c.item, &QAction::triggered, this, c.handler);
    // Alt+F4 closes the bar while it has the focus.
    mClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    mClose->setShortcutContext(Qt::WindowShortcut);
    addAction(mClose);
}

void TMainForm::Form1OnCreate()
{
    // No title bar, no border, out of the window list; a dock on X11, typed before it maps.
    SetBorderStyle(pm::bsStealth);
    winId();
    os2::MakePanelWindow(windowHandle());

    applyPanelSize();
    setGeometry(0, pm::ScreenHeight() - height(), pm::ScreenWidth(), height());
    pm::SetBoundsLeftTop(MainButton, MainButtonLeft, ButtonTop, MainButton->width(), MainButton->height());
    layOutDrawers();
}

void TMainForm::applyPanelSize()
{
    const TPanelSize size = ReadPanelSize(pm::WinQuerySysValue(pm::SV_CXICON));
    IconSize = size.IconSize;
    SmallPanel = size.SmallPanel;
    resize(width(), BarHeight(IconSize));
    const int side = ButtonSize(IconSize);
    MainButton->resize(side, side);
    MainButton->Mini = SmallPanel;
    MainButton->SysIconSize = int16_t(IconSize);
    indPanel2->resize(indPanel2->width(), side);
    layOutIndicator();
    placeBarParts();
}

void TMainForm::layOutIndicator()
{
    // From the bottom: the seconds bar, the clock, the date.
    const int h = indPanel2->height();
    const int clockHeight = (h - 4) / 2;
    secProgress->setGeometry(0, h - 4, IndicatorWidth, 4);
    Clock->setGeometry(0, h - 4 - clockHeight, IndicatorWidth, clockHeight);
    lDate->setGeometry(0, 0, IndicatorWidth, h - 4 - clockHeight);
}

void TMainForm::layOutDrawers()
{
    DrawersShown = ReadDrawersShown();
    bLeft->setVisible(DrawersShown);
    bRight->setVisible(DrawersShown);
    placeBarParts();
}

void TMainForm::placeBarParts()
{
    const int w = width();
    const int h = height();
    const int drawerHeight = h - 2 * DrawerMargin;
    bLeft->setGeometry(DrawerMargin, DrawerMargin, DrawerWidth, drawerHeight);
    bRight->setGeometry(w - DrawerMargin - DrawerWidth, DrawerMargin, DrawerWidth, drawerHeight);

    // The indicator panel stands at the bottom-right corner, 2 pixels left of [>].
    indPanel2->move(w - DrawerMargin - DrawerWidth - 2 - indPanel2->width(), h - 2 - indPanel2->height());

    bRoll->setGeometry(w - RollSize, h - RollSize, RollSize, RollSize);
    placeWindowStrip();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    pm::TForm::resizeEvent(event);
    placeBarParts();
}

void TMainForm::paintEvent(QPaintEvent* event)
{
    pm::TForm::paintEvent(event);
    // The edge lines, each over the one before. Of the children only program buttons that
    // run past the bar's end reach them, and those stood over the lines before as well.
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.fillRect(0, 0, w, 1, pm::ToQColor(pm::clBtnHighlight));
    painter.fillRect(0, h - 1, w, 1, pm::ToQColor(pm::clBtnShadow));
    painter.fillRect(0, 0, 1, h, pm::ToQColor(pm::clBtnHighlight));
    painter.fillRect(w - 1, 0, 1, h, pm::ToQColor(pm::clBtnShadow));
}

void TMainForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // The form types its window as it is shown (a dialog, for its frame style); the bar is a
    // dock, typed again before the window maps.
    os2::MakePanelWindow(windowHandle());
    if (!m_shown) {
        m_shown = true;
        MainFormOnShow();
    }
}

void TMainForm::MainFormOnShow()
{
    LoadPanel();
    AdjustPanelWidth();
    Timer1->start();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool CanClose = false;
    MainFormOnCloseQuery(CanClose);
    if (!CanClose) {
        event->ignore();
        return;
    }
    pm::TForm::closeEvent(event);
}

void TMainForm::MainFormOnCloseQuery(bool& CanClose)
{
    // The panel always closes, and keeps its settings. Closing never waits on the user (the
    // session may be ending): a failed save is told in the log and by the end status.
    if (const os2::APIRET rc = SavePanelSettings(); rc != os2::NO_ERROR)
        qor::LogFailedSave(qor::SettingsFolder() + PanelSettingsFile, rc);
    CanClose = true;
}

void TMainForm::mReloadOnClick()
{
    // LoadPanel frees the program buttons and places the bar at its "bottom" itself.
    applyPanelSize();
    LoadPanel();
    AdjustPanelWidth();
    layOutDrawers();
    MMenu().ReloadFolderMenus();
}

} // namespace tolvane
