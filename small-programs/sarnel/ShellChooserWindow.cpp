/*
 * The shell chooser's window lays out its controls at fixed places. On its first show it fills the
 * list from the settings file, or shows the help text where the list would be. A chosen entry's
 * hidden text is the program path; the window makes that program's folder current, then starts it
 * with DosStartSession. After a successful start the window hides, and a 250 ms timer polls the
 * started session until it ends, then shows the window again. Closing the window stops the
 * polling, so the window stays away.
 */
#include "small-programs/sarnel/ShellChooserWindow.h"

#include "small-programs/sarnel/SarnelFile.h"
#include "file-manager/components/ListView.h"
#include "settings/Translate.h"

#include "platform/os/Paths.h"
#include "platform/os/Sessions.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Picture.h"
#include "platform/pm/PlainPictures.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResource>

#include <algorithm>

namespace sarnel {

namespace {

const char* const helpText =
    "Tarnuk Desktop Environment\n"
    "User shell switcher - Sarnel\n"
    "This program allow you to choose shells \n"
    "from list when OS/2 graphic mode loaded.\n"
    "For it you need:\n"
    "1. SET RUNWORKPLACE=[path]\\Sarnel.exe\n"
    "2. Create \"sarnel.cfg\" file:\n"
    "    [header line] <- all text you want\n"
    "    [Window caption]\n"
    "    [Greeting text above the list]\n"
    "    [\"Choose\" button caption]\n"
    "    [\"Shutdown\"]\n"
    "    [\"Hide\"]\n"
    "    [shell 1 caption]\n"
    "    [shell 1 program full name]\n"
    "    [shell 1 bitmap (in Sarnel folder)]\n"
    "    ...\n"
    "    [shell N caption]\n"
    "    [shell N program full name]\n"
    "    [shell N bitmap (in Sarnel folder)]";

// Every button stands at x 300 with size 105x28, so only the given height differs. Choose (242)
// stands above Shutdown (202), which stands above Hide (164). With autoDefault off, only
// SetDefaultButton decides the default button.
QPushButton* button(QWidget* form, const char* name, const char* caption, int bottom)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), form);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    pm::SetWindowPos(b, 300, bottom, 105, 28);
    return b;
}

// The window's icon, a small screen on its stand: a plain icon stored with the program.
QIcon WindowIcon()
{
    QIcon icon;
    for (const QImage& image : pm::ReadPlainIcon(QResource(QStringLiteral(":/sarnel/sarnel.ico")).uncompressedData()))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// The built-in picture of shells without one, a bitmap stored with the program.
QImage BuiltInPicture()
{
    // Stored unpacked, the resource is read where it lies, without a copy.
    const QString name = QStringLiteral(":/sarnel/default.bmp");
    return pm::LoadBitmapData(QResource(name).uncompressedData(), name);
}

// The folder part of a program path: up to and including its last "\" or ":".
QString FolderOf(const QString& program)
{
    // For "C:\OS2\CMD.EXE" this gives "C:\OS2\", and for "D:PROG.EXE" it gives "D:". With neither
    // "\" nor ":" both searches give -1, so left(0) gives "".
    const qsizetype end = std::max(program.lastIndexOf(QLatin1Char('\\')), program.lastIndexOf(QLatin1Char(':')));
    return program.left(end + 1);
}

} // namespace

TMainForm::TMainForm(const QString& programFolder)
    : pm::TForm(nullptr), m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
{
    // With the trailing "\" in place, SettingsFileName and the picture paths append file names
    // directly.
    if (!m_programFolder.endsWith(u'\\'))
        m_programFolder += u'\\';
    setObjectName(QStringLiteral("MainForm"));
    // This title stands until MainFormOnShow replaces it with the caption from the settings file.
    setWindowTitle(QStringLiteral("Wellcome!"));
    setWindowIcon(WindowIcon());
    SetPosition(pm::poScreenCenter);
    SetBorderStyle(pm::bsStealthDlg);
    SetBorderIcons(pm::biSystemMenu);
    SetClientSize(410, 300);

    lbHallo = new QLabel(QStringLiteral("Choose the environment you want to be your shell"), this);
    lbHallo->setObjectName(QStringLiteral("lbHallo"));
    lbHallo->setWordWrap(true);
    pm::SetWindowPos(lbHallo, 8, 272, 400, 24);

    bvBox = new QFrame(this);
    bvBox->setObjectName(QStringLiteral("bvBox"));
    bvBox->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pm::SetWindowPos(bvBox, 6, 18, 289, 254);

    bChoose = button(this, "bChoose", "Choose", 242);
    bShutdown = button(this, "bShutdown", "Shutdown", 202);
    bHide = button(this, "bHide", "Hide", 164);
    SetDefaultButton(bChoose);
    connect(bChoose, &QPushButton::clicked, this, &TMainForm::bChooseOnClick);
    connect(bShutdown, &QPushButton::clicked, this, &TMainForm::bShutdownOnClick);
    connect(bHide, &QPushButton::clicked, this, &TMainForm::bHideOnClick);

    // Kept as a member, because MainFormOnShow passes a pointer to it for each shell that has no
    // picture of its own.
    m_defaultPicture = BuiltInPicture();
    iDefault = new QLabel(this);
    iDefault->setObjectName(QStringLiteral("iDefault"));
    iDefault->setPixmap(QPixmap::fromImage(m_defaultPicture));
    pm::SetWindowPos(iDefault, 313, 59, m_defaultPicture.width(), m_defaultPicture.height());
    iDefault->hide();

    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    lbHallo->setFont(pm::PmFont(QStringLiteral("WarpSans"), 9, pm::faBold));

    // The list measures its entries by its font as it is made. Made after the bevel, it lies
    // above the bevel's frame.
    vBox = new TListView(this, brenvik::lvBitmapColumn);
    vBox->setObjectName(QStringLiteral("vBox"));
    vBox->BitmapSize = QSize(80, 60);
    vBox->SetBorderStyle(TListView::bsNone);
    vBox->OnItemSelect = [this](QObject* Sender, int32_t Index) { vBoxOnItemSelect(Sender, Index); };
    pm::SetWindowPos(vBox, 8, 20, 285, 250);

    setTabOrder(vBox, bChoose);
    setTabOrder(bChoose, bShutdown);
    setTabOrder(bShutdown, bHide);
    vBox->setFocus();

    // Polls the started shell every 250 ms; the timer runs only while a shell is watched.
    m_shellWatch.setInterval(250);
    connect(&m_shellWatch, &QTimer::timeout, this, &TMainForm::WatchShell);
}

TMainForm::~TMainForm() = default;

void TMainForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // WatchShell shows the window again after every shell, so the settings are read and the list
    // is filled only at the first show, never twice.
    if (!m_shown) {
        m_shown = true;
        MainFormOnShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    pm::TForm::closeEvent(event);
    // Only a close that goes through stops the watch. A refused close keeps watching the shell.
    if (event->isAccepted()) {
        m_shellWatch.stop();
        m_shell = 0;
    }
}

void TMainForm::MainFormOnShow()
{
    TSarnelFile file;
    // The help text takes the list's place at 8,20 with size 285x250. It joins the tab order after
    // Hide.
    if (!ReadSarnelFile(SettingsFileName(), &file)) {
        mText = new QPlainTextEdit(QString::fromLatin1(helpText), this);
        mText->setObjectName(QStringLiteral("mText"));
        mText->setFrameStyle(QFrame::NoFrame);
        mText->setReadOnly(true);
        pm::SetWindowPos(mText, 8, 20, 285, 250);
        setTabOrder(bHide, mText);
        mText->show();
        vBox->hide();
        return;
    }
    setWindowTitle(file.WindowCaption);
    lbHallo->setText(file.Greeting);
    bChoose->setText(file.ChooseCaption);
    bShutdown->setText(file.ShutdownCaption);
    bHide->setText(file.HideCaption);
    for (const TShellEntry& shell : file.Shells) {
        // A picture that is missing or no bitmap gives the built-in one; the list keeps
        // its own copy of either.
        const QImage picture = pm::TryLoadBitmapFile(m_programFolder + shell.Picture);
        // Each entry's value is 0; its hidden text holds the program path that StartShell reads.
        vBox->AddItem(shell.Caption, shell.Program, 0, picture.isNull() ? &m_defaultPicture : &picture);
    }
}

bool TMainForm::StartProgram(const QString& Program, QString Folder, uint32_t* ProcessId)
{
    // The trailing "\" goes; a root such as "C:\" stays whole.
    if (Folder.size() > 3)
        Folder.chop(1);
    os2::DosSetCurrentDir(Folder);

    const os2::STARTDATA data = os2::IndependentStartRecord(Program, QString());
    os2::ULONG pid = 0;
    const os2::APIRET rc = os2::DosStartSession(&data, nullptr, &pid);
    // The caller gets 0 for a failed start.
    if (ProcessId)
        *ProcessId = rc == os2::NO_ERROR ? uint32_t(pid) : 0;
    if (rc == os2::NO_ERROR)
        return true;
    // Hidden after a failed start, the window would leave an empty screen with no way back.
    const QString text = qor::Translate(QStringLiteral("sarnelNotStarted"),
                                        QStringLiteral("Не удалось запустить \"%1\" (ошибка %2)."));
    // The message shows the program first and then the start's return code.
    pm::MessageBox(text.arg(Program).arg(rc), pm::mtError, pm::mbOkButton, this);
    return false;
}

void TMainForm::StartShell(int32_t Index)
{
    // The hidden text of the entry holds the program path from the settings file.
    const QString program = vBox->GetItem(Index)->Text;
    uint32_t pid = 0;
    if (!StartProgram(program, FolderOf(program), &pid))
        return;
    // The window hides only after a successful start; a failed start leaves it up, with the error
    // message.
    hide();
    m_shell = pid;
    // The watch runs only when the started process id is known.
    if (m_shell != 0)
        m_shellWatch.start();
}

void TMainForm::WatchShell()
{
    // A wait of 0 keeps the poll from blocking. While the session is not reported ended, the
    // window stays hidden.
    if (m_shell != 0 && !os2::WaitForSession(m_shell, 0))
        return;
    m_shell = 0;
    m_shellWatch.stop();
    // Showing, raising and activating the window brings it back in front of whatever the ended
    // shell left on screen.
    show();
    raise();
    activateWindow();
}

void TMainForm::vBoxOnItemSelect(QObject*, int32_t Index)
{
    StartShell(Index);
}

void TMainForm::bChooseOnClick()
{
    // A negative index means nothing is selected, so nothing starts.
    const int32_t index = vBox->GetItemIndex();
    if (index >= 0)
        StartShell(index);
}

void TMainForm::bShutdownOnClick()
{
    // With an empty folder the folder is left as it is, and no process id is asked for.
    StartProgram(QStringLiteral("shutdown.exe"), QString());
}

void TMainForm::bHideOnClick()
{
    hide();
}

} // namespace sarnel
