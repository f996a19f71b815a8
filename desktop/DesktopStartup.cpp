// The desktop's start-up after its first show, the settings reload and the wallpaper.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopBackground.h"
#include "desktop/DesktopFiles.h"
#include "desktop/DesktopIcons.h"
#include "desktop/GoodbyeForm.h"
#include "desktop/NewObjectDialog.h"
#include "desktop/StartupFolder.h"
#include "desktop/WexSettings.h"

#include "dialogs-library/QorShortString.h"
#include "platform/os/Clock.h"
#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/Picture.h"
#include "platform/x11/DesktopWindows.h"
#include "settings/PasswordFile.h"
#include "settings/Translate.h"

#include <QFrame>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace wex {

namespace {

// The longest the programs started at start and the other forms wait for the desktop's
// first paint (on the platform's clock: longer where it is slowed).
constexpr os2::ULONG AfterFirstFrameLatestMs = 1000;

} // namespace

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The start-up runs once the show has been handled: its logon dialog is modal.
    QMetaObject::invokeMethod(this, &TMainForm::MainFormOnShow, Qt::QueuedConnection);
}

void TMainForm::MainFormOnShow()
{
    LogOn();
    // The session may end while the logon dialog waits: then nothing more starts.
    if (m_closed)
        return;

    if (QScreen* s = screen())
        setGeometry(s->geometry());
    os2::SendWindowToBottom(windowHandle());

    WallpaperPicture = std::make_unique<QImage>();
    Timer1->start();

    m_notesPlace = QPoint(width() - 120, 100);
    if (pnlNotes)
        pnlNotes->move(m_notesPlace);

    LoadSettings();
    EnsureDesktopFont();
    LoadDesktopObjects(TIconReader::IconImage);
    AddTrashObjectOnce();
    LoadQuickNotes();
    TakeWallpaper();

    m_startupRan = true;
    // The logo program and the start-up folder start, and the other forms are made, once
    // the desktop's first frame is on the screen; a desktop that is never painted (hidden,
    // or its screen off) does so all the same.
    update();
    (new pm::TAfterFirstPaint(this, [this] { AfterFirstFrame(); }))
        ->Start(int(os2::SystemSleepLength(AfterFirstFrameLatestMs)));
}

void TMainForm::AfterFirstFrame()
{
    EnsureCaptions();
    EnsureNotesPanel();
    ShowTrashState();
    // A desktop closed before its first frame starts nothing.
    if (!m_closed) {
        StartLogoProgram();
        StartStartupFolder();
        m_programsStarted = true;
    }
    MakeForms();
}

void TMainForm::StartLogoProgram()
{
    if (!LogoProgramPresent(m_programFolder))
        return;
    const TStartRequest logo = LogoRequest(
        m_programFolder, qor::Translate(QStringLiteral("OS2_IS_UP_AND_RUNNING"),
                                        QStringLiteral("Ваша OS/2 система загружена и готова к работе")));
    StartProgram(logo.Program, logo.Folder, logo.Parameters, logo.SessionType, logo.NoQuotes, logo.Foreground);
}

void TMainForm::LogOn()
{
    QString userName;
    QString passwordLine;
    const bool password = qor::ReadPasswordFile(&userName, &passwordLine);
    // Without the library no one can be asked for the password: the desktop goes no further,
    // and the program ends once its frame is shown (the binding has told why).
    if (password && !m_imports.Bind(nullptr)) {
        m_closed = true;
        return;
    }
    if (password && m_imports.Get().LOGINDLG) {
        const QorShortString name = qordlgs::MakeShort(userName);
        const QorShortString password = qordlgs::MakeShort(passwordLine);
        // Returns only after the right name and password were typed.
        m_imports.Get().LOGINDLG(&name, &password, true, true);
    }
    if (!m_closed)
        LoggedIn = true;
}

void TMainForm::LoadSettings()
{
    const TWexSettings settings = ReadWexSettings();
    SetColor(settings.DesktopColor);
    SecondColor = settings.SecondColor;
    Wallpaper = settings.Wallpaper;
    WallpaperStyle = settings.WallpaperStyle;
    LoadWallpaper();
    ScreenSaver = settings.ScreenSaver;
}

void TMainForm::LoadWallpaper()
{
    // A read still running is waited for and dropped: what the settings say now counts.
    m_wallpaperRead = {};
    if (!LoadsWallpaperFile(WallpaperStyle))
        return;
    if (Wallpaper.isEmpty()) {
        // No file is named: the program folder itself would be asked for.
        ShowWallpaperPicture(QImage());
        return;
    }
    const QString path = ProgramFolderFile(m_programFolder, Wallpaper);
    const QSize stretchTo = WallpaperStyleOf(WallpaperStyle) == TWallpaperStyle::Stretch ? size() : QSize();
    m_wallpaperRead = std::async(std::launch::async, [path, stretchTo] {
        TWallpaperRead read;
        read.Picture = pm::TryLoadBitmapFile(path);
        if (!read.Picture.isNull() && !stretchTo.isEmpty())
            read.Stretched = StretchPicture(read.Picture, stretchTo);
        return read;
    });
}

void TMainForm::TakeWallpaper()
{
    if (!m_wallpaperRead.valid())
        return;
    const TWallpaperRead read = m_wallpaperRead.get();
    ShowWallpaperPicture(read.Picture);
    // The copy shares the picture's pixels and so its cache key.
    if (WallpaperLoaded && !read.Stretched.isNull()) {
        m_stretched = read.Stretched;
        m_stretchedFrom = WallpaperPicture->cacheKey();
    }
}

void TMainForm::ShowWallpaperPicture(const QImage& picture)
{
    if (picture.isNull()) {
        WallpaperPicture.reset();
        WallpaperLoaded = false;
    } else {
        if (!WallpaperPicture)
            WallpaperPicture = std::make_unique<QImage>();
        *WallpaperPicture = picture;
        WallpaperLoaded = true;
    }
    const QImage* shown = WallpaperLoaded ? WallpaperPicture.get() : nullptr;
    for (TDesktopObject& object : Objects)
        object.Icon->WallpaperRef = shown;
}

void TMainForm::StartStartupFolder()
{
    for (const TStartRequest& r : StartupFolderRequests(m_programFolder, StartupFolderPath(m_programFolder)))
        StartProgram(r.Program, r.Folder, r.Parameters, r.SessionType, r.NoQuotes, r.Foreground);
}

void TMainForm::mReloadSettingsOnClick()
{
    Objects.clear();
    WallpaperLoaded = false;
    if (!WallpaperPicture)
        WallpaperPicture = std::make_unique<QImage>();

    LoadSettings();
    LoadDesktopObjects(TIconReader::ByExtension);
    TakeWallpaper();
    SetCaptions(QStringLiteral("Хранитель экрана"));
    update();
}

} // namespace wex
