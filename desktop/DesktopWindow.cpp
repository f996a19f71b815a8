/*
 * Builds the desktop window: a frameless full-screen window kept below all others, its context
 * menu with the command-window items, the forms made after the first frame, and the saving of the
 * desktop's files on close. The constructor makes the menu items and a two-second timer, then
 * MainFormOnCreate sets the window flags before the native window exists. The popup menu is built
 * only when first needed, and SetCaptions builds it before giving the items their translated
 * captions. A normal close and SaveAtAbruptEnd both save through MainFormOnCloseQuery, which
 * writes only after a logon; m_closed keeps the files from being saved twice.
 */
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopAccessible.h"
#include "desktop/DesktopFiles.h"
#include "desktop/DesktopIcons.h"
#include "desktop/GoodbyeForm.h"
#include "desktop/LogonForm.h"
#include "desktop/LogoutForm.h"
#include "desktop/NewObjectDialog.h"
#include "desktop/WexSettings.h"

#include "platform/os/Paths.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysValues.h"
#include "platform/x11/DesktopWindows.h"
#include "settings/FailedSaves.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace wex {

namespace {

// An item whose caption SetCaptions gives it; the menu takes it when it is built.
QAction* menuItem(QWidget* owner, const char* name)
{
    auto* item = new QAction(owner);
    item->setObjectName(QLatin1String(name));
    return item;
}

void separator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

} // namespace

// Resolves the three ordinals in one call. On failure it returns false with `missing` filled by
// the loader and leaves `imports` untouched. Each slot of functions matches the ordinal at the
// same index, so the count 3 and both arrays must change together.
bool BindDesktopImports(TDesktopImports* imports, QString* missing)
{
    const uint16_t ordinals[] = {qordlgs::ordLOGINDLG, qordlgs::ordQORSHUTDOWNDLG, qordlgs::ordQORABOUTDIALOGS};
    void* functions[3] = {};
    if (!qordlgs::LoadAndBindImports(ordinals, 3, functions, missing))
        return false;
    imports->LOGINDLG = reinterpret_cast<qordlgs::FnLOGINDLG>(functions[0]);
    imports->QORSHUTDOWNDLG = reinterpret_cast<qordlgs::FnQORSHUTDOWNDLG>(functions[1]);
    imports->QORABOUTDIALOGS = reinterpret_cast<qordlgs::FnQORABOUTDIALOGS>(functions[2]);
    return true;
}

// An empty programFolder falls back to the system's program folder.
TMainForm::TMainForm(const TDesktopImportsAtFirstUse& imports, const QString& programFolder)
    : QWidget(nullptr), m_imports(imports),
      m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
{
    // A trailing backslash is added when missing, because later code appends file names directly:
    // "WEX" becomes "WEX\".
    if (!m_programFolder.endsWith(u'\\'))
        m_programFolder += u'\\';
    setObjectName(QStringLiteral("MainForm"));
    makeMenuItems();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only made here; MainFormOnShow starts it after the logon.
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1OnTimer);
    MainFormOnCreate();
}

TMainForm::~TMainForm()
{
    MainFormOnDestroy();
}

void TMainForm::MakeForms()
{
    // NewForm serves as the made-once mark, so a second call makes no second set of forms.
    if (NewForm)
        return;
    ShutdownForm = std::make_unique<TShutdownForm>();
    NewForm = std::make_unique<TNewForm>(this);
    // The logon form takes LoggedIn as it stands when the forms are made, which happens after the
    // logon has run.
    LogonForm = std::make_unique<TLogonForm>(LoggedIn);
    LogoutForm = std::make_unique<TLogoutForm>();
    // The new-object dialog gets a fixed dialog frame with a title bar, the good-bye form
    // neither title bar nor border.
    NewForm->SetBorderStyle(pm::bsDialog);
    ShutdownForm->SetBorderStyle(pm::bsNone);
}

// Pointers to the six item members, in the order of CommandItems: slot i belongs to
// CommandItems[i]. The loops that walk CommandItems index this array, so CommandItems may hold at
// most six entries.
std::array<QAction**, 6> TMainForm::commandItems()
{
    return {&mOS2window, &mOS2fullscreen, &mDOSwindow, &mDOSfullscreen, &mWINwindow, &mWINfullscreen};
}

void TMainForm::makeMenuItems()
{
    mRefresh = menuItem(this, "mRefresh");
    mAlignIcons = menuItem(this, "mAlignIcons");
    mGroupIcons = menuItem(this, "mGroupIcons");
    mSetup = menuItem(this, "mSetup");
    mReloadSettings = menuItem(this, "mReloadSettings");
    mScreenSaver = menuItem(this, "mScreenSaver");
    mNotes = menuItem(this, "mNotes");
    mShootSystem = menuItem(this, "mShootSystem");
    mNewObject = menuItem(this, "mNewObject");
    // Each command item is stored into its member through the pointer and named after its
    // CommandItems entry.
    for (int i = 0; i < int(CommandItems.size()); ++i)
        *commandItems()[i] = menuItem(this, CommandItems[size_t(i)].Name);
    mAbout = menuItem(this, "mAbout");

    connect(mRefresh, &QAction::triggered, this, &TMainForm::mRefreshOnClick);
    connect(mReloadSettings, &QAction::triggered, this, &TMainForm::mReloadSettingsOnClick);
    connect(mScreenSaver, &QAction::triggered, this, &TMainForm::MenuItem10OnClick);
    connect(mNotes, &QAction::triggered, this, &TMainForm::mNotesOnClick);
    connect(mShootSystem, &QAction::triggered, this, &TMainForm::mShootSystemOnClick);
    connect(mNewObject, &QAction::triggered, this, &TMainForm::mNewObjectOnClick);
    connect(mOS2window, &QAction::triggered, this, &TMainForm::mOS2windowOnClick);
    connect(mOS2fullscreen, &QAction::triggered, this, &TMainForm::mOS2fullscreenOnClick);
    connect(mDOSwindow, &QAction::triggered, this, &TMainForm::mDOSwindowOnClick);
    connect(mDOSfullscreen, &QAction::triggered, this, &TMainForm::mDOSfullscreenOnClick);
    connect(mWINwindow, &QAction::triggered, this, &TMainForm::mWINwindowOnClick);
    connect(mWINfullscreen, &QAction::triggered, this, &TMainForm::mWINfullscreenOnClick);
    connect(mAlignIcons, &QAction::triggered, this, &TMainForm::mAlignIconsOnClick);
    connect(mGroupIcons, &QAction::triggered, this, &TMainForm::mGroupIconsOnClick);
    connect(mAbout, &QAction::triggered, this, &TMainForm::MenuItem5OnClick);
    connect(mSetup, &QAction::triggered, this, &TMainForm::MenuItem9OnClick);
}

void TMainForm::EnsurePopupMenu()
{
    if (PopupMenu1)
        return;
    // The menu shows in the desktop's font.
    EnsureDesktopFont();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(mRefresh);
    separator(PopupMenu1, "MenuItem7");
    PopupMenu1->addActions({mAlignIcons, mGroupIcons});
    separator(PopupMenu1, "MenuItem8");
    PopupMenu1->addActions({mSetup, mReloadSettings});
    separator(PopupMenu1, "MenuItem1");
    PopupMenu1->addActions({mScreenSaver, mNotes});
    separator(PopupMenu1, "MenuItem2");
    PopupMenu1->addAction(mShootSystem);
    separator(PopupMenu1, "MenuItem3");
    // mNew and mCmd exist only once this has run; SetCaptions sets their titles and therefore
    // calls EnsurePopupMenu first.
    mNew = PopupMenu1->addMenu(QString());
    mNew->setObjectName(QStringLiteral("mNew"));
    mNew->addAction(mNewObject);
    mCmd = PopupMenu1->addMenu(QString());
    mCmd->setObjectName(QStringLiteral("mCmd"));
    for (int i = 0; i < int(CommandItems.size()); ++i) {
        // Separators go before items 2 and 4, splitting the six into three pairs: window and full
        // screen for OS/2, DOS and Windows.
        if (i == 2 || i == 4)
            separator(mCmd, i == 2 ? "MenuItem11" : "MenuItem12");
        mCmd->addAction(*commandItems()[i]);
    }
    separator(PopupMenu1, "MenuItem4");
    PopupMenu1->addAction(mAbout);
}

void TMainForm::MainFormOnCreate()
{
    // No title bar and no border, below every other window. The flags come before the
    // native window: setting them later would make a new one without the desktop's type.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // The icons are walked by keys; a screen reader reads them as a list.
    setFocusPolicy(Qt::StrongFocus);
    InstallDesktopAccessible();
    // The icons' pictures are drawn at 32 x 32 whatever the system's icon size.
    pm::WinSetSysValue(pm::SV_CXICON, 32);
    pm::WinSetSysValue(pm::SV_CYICON, 32);
    if (QScreen* s = screen())
        setGeometry(s->geometry());
    // winId() forces the native window to be created, so that windowHandle() has a window to hand
    // to MakeDesktopWindow.
    winId();
    os2::MakeDesktopWindow(windowHandle());
}

void TMainForm::EnsureDesktopFont()
{
    // Only a form without an explicitly set font gets the default. After the first setFont,
    // WA_SetFont is set, so later calls change nothing.
    if (!testAttribute(Qt::WA_SetFont))
        setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
}

void TMainForm::EnsureCaptions()
{
    // Captions are set here once at most; the settings reload calls SetCaptions directly, with its
    // own default for the screen-saver item.
    if (!m_captionsSet)
        SetCaptions(QStringLiteral("Хранитель екрана"));
}

void TMainForm::SetCaptions(const QString& screenSaverDefault)
{
    EnsurePopupMenu();
    m_captionsSet = true;
    using qor::Translate;
    setWindowTitle(Translate(QStringLiteral("qorDesktop"), QStringLiteral("Рабочий стол")));
    pm::SetMenuCaption(mRefresh, Translate(QStringLiteral("RefreshButton"), QStringLiteral("Обновить")));
    pm::SetMenuCaption(mAlignIcons, Translate(QStringLiteral("wexAlignIcons"), QStringLiteral("Выровнять значки")));
    pm::SetMenuCaption(mGroupIcons, Translate(QStringLiteral("wexGroupIcons"), QStringLiteral("Упорядочить значки")));
    pm::SetMenuCaption(mSetup, Translate(QStringLiteral("wexSetup"), QStringLiteral("Свойства")));
    pm::SetMenuCaption(mReloadSettings, Translate(QStringLiteral("wexReloadCfg"), QStringLiteral("Обновить настройки")));
    pm::SetMenuCaption(mScreenSaver, Translate(QStringLiteral("wexScreenSaver"), screenSaverDefault));
    pm::SetMenuCaption(mNotes, Translate(QStringLiteral("wexNotes"), QStringLiteral("Быстрые Записки")));
    pm::SetMenuCaption(mShootSystem, Translate(QStringLiteral("wexShutdown"), QStringLiteral("Закрыть систему")));
    mNew->setTitle(pm::MenuText(Translate(QStringLiteral("menuCreateNew"), QStringLiteral("Создать новый"))));
    pm::SetMenuCaption(mNewObject, Translate(QStringLiteral("wexObject"), QStringLiteral("Обьект")));
    mCmd->setTitle(pm::MenuText(Translate(QStringLiteral("wexCommandWindow"), QStringLiteral("Командная строка"))));
    for (int i = 0; i < int(CommandItems.size()); ++i) {
        const TCommandItem& item = CommandItems[size_t(i)];
        pm::SetMenuCaption(*commandItems()[i], Translate(QString::fromUtf8(item.Key), QString::fromUtf8(item.Caption)));
    }
    pm::SetMenuCaption(mAbout, Translate(QStringLiteral("menuAbout"), QStringLiteral("Информация о продукте")));
}

pm::TColor TMainForm::Color() const
{
    return pm::ColorOf(this);
}

void TMainForm::SetColor(pm::TColor color)
{
    pm::SetColor(this, color);
    // Repaints so that the new colour shows at once.
    update();
}

void TMainForm::Timer1OnTimer()
{
    // Runs every 2000 ms once started. Each tick pushes the desktop back to the bottom and hides
    // every minimised top-level window.
    os2::SendWindowToBottom(windowHandle());
    // Minimised windows of every program stay off the screen rather than over the desktop.
    for (const os2::TopLevelWindow& window : os2::ListTopLevelWindows()) {
        if (window.minimized)
            os2::HideTopLevelWindow(window.id);
    }
}

void TMainForm::BareDesktopPress(QMouseEvent* event)
{
    // A click on the bare desktop never raises it.
    os2::SendWindowToBottom(windowHandle());
    // Only a left-button press is remembered; any other button clears the mark.
    m_leftPressed = event->button() == Qt::LeftButton;
}

void TMainForm::MainFormOnClick()
{
    for (TDesktopObject& object : Objects)
        object.Icon->Selected = false;
    RepaintObjects();
}

void TMainForm::mShootSystemOnClick()
{
    // With no shutdown function bound, the item does nothing.
    if (const qordlgs::FnQORSHUTDOWNDLG shutdown = m_imports.Get().QORSHUTDOWNDLG)
        shutdown();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // As shown, MainFormOnCloseQuery always returns true, so every close is accepted and marks the
    // desktop closed.
    if (MainFormOnCloseQuery()) {
        m_closed = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMainForm::MainFormOnCloseQuery()
{
    // Nothing is written before the logon: the files would be written from a desktop that
    // never showed them.
    // Closing never waits on the user (the session may be ending): what could not be saved
    // is told in the log, and the program's end status says so.
    if (LoggedIn) {
        // A file someone else changed since the desktop read it keeps their change; the
        // desktop's own changes go beside it, and the log says where.
        const auto log = [](const QString& path, os2::APIRET rc, const QString& beside = QString()) {
            // A failed write is logged with its code. A successful write that had to go beside the
            // file is logged with the place where it went.
            if (rc != os2::NO_ERROR)
                qor::LogFailedSave(path, rc);
            else if (!beside.isEmpty())
                qor::LogSavedBeside(path, beside);
        };
        QString beside;
        os2::APIRET rc = SaveDesktopObjects(&beside);
        log(DesktopObjectsPath(m_programFolder), rc, beside);
        // wex.cfg is saved with no `beside` argument, so only a failure to write it is logged.
        log(qor::SettingsFolder() + WexCfgName(),
            SaveWexSettings({Color(), SecondColor, Wallpaper, WallpaperStyle, ScreenSaver}));
        rc = SaveQuickNotes(&beside);
        log(QuickNotesPath(m_programFolder), rc, beside);
    }
    return true;
}

void TMainForm::SaveAtAbruptEnd()
{
    // After a normal close, or an earlier abrupt end, nothing is saved again. The mark is set
    // before saving, so a second abrupt end while the first is still saving returns at once.
    if (m_closed)
        return;
    m_closed = true;
    MainFormOnCloseQuery();
}

void TMainForm::MainFormOnDestroy()
{
    // Drops the wallpaper image when the window is destroyed.
    WallpaperPicture.reset();
}

} // namespace wex
