/*
 * Turns Qt events on a TPmFrame into messages sent through PmWindowProc, which finds the window
 * object in WindowWord0 and calls its WndProc. Messages a window does not handle go to
 * WinDefWindowProc, where WM_CLOSE ends the loop. Init binds a frame to its object by setting
 * windowBeingCreated before it sends WM_CREATE. The TPmApplication constructor fills the
 * file-scope screen size and argument list once, and the static accessors return them, so it must
 * run before they are read.
 */
#include "small-programs/qorlogo/PmFramework.h"

#include "platform/os/HostNames.h"
#include "platform/x11/DesktopWindows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace qorlogo {

namespace {

// Both are filled once by the TPmApplication constructor and stay empty until then.
QSize screenSize;
QStringList arguments;
// The window object whose platform window is being created: WM_CREATE finds it here.
TPmWindow* windowBeingCreated = nullptr;

QtMessageHandler previousHandler = nullptr;

// While the GUI application is made, a fatal message means that the platform could not be
// set up (no display): the program has no message queue.
void noMessageQueue(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qorlogo: %s\n", qPrintable(message));
        // _Exit skips atexit handlers and static destructors, so nothing half-built is torn down.
        std::_Exit(254);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void TPmFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The painter exists only during this call, so the pointer is cleared afterwards and WndProc
    // sees null outside painting.
    PaintPainter = &painter;
    PmWindowProc(this, WM_PAINT, nullptr, nullptr);
    PaintPainter = nullptr;
}

void TPmFrame::resizeEvent(QResizeEvent*)
{
    PmWindowProc(this, WM_SIZE, nullptr, nullptr);
}

void TPmFrame::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of other buttons are dropped.
    if (event->button() == Qt::LeftButton)
        PmWindowProc(this, WM_BUTTON1UP, event, nullptr);
    else if (event->button() == Qt::RightButton)
        PmWindowProc(this, WM_BUTTON2UP, event, nullptr);
}

void TPmFrame::keyPressEvent(QKeyEvent* event)
{
    PmWindowProc(this, WM_CHAR, event, nullptr);
}

void TPmFrame::closeEvent(QCloseEvent* event)
{
    // The window manager's close goes through the window procedure like any other message;
    // the window itself goes only with its object.
    event->ignore();
    PmWindowProc(this, WM_CLOSE, nullptr, nullptr);
}

MRESULT PmWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    TPmWindow* object = window->WindowWord0;
    // A frame with no object gets one only from the WM_CREATE sent by Init; anything earlier goes
    // to the default procedure.
    if (!object) {
        if (msg != WM_CREATE || !windowBeingCreated)
            return WinDefWindowProc(window, msg, mp1, mp2);
        object = windowBeingCreated;
        window->WindowWord0 = object;
    }
    return object->WndProc(window, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND, ULONG msg, MPARAM, MPARAM)
{
    // Run returns 0 once control is back in the loop.
    if (msg == WM_CLOSE)
        QCoreApplication::exit(0);
    return 0;
}

TPmApplication::TPmApplication(int& argc, char** argv)
{
    // An existing application is used but not owned, and m_ownApp stays null.
    if (!QGuiApplication::instance()) {
        previousHandler = qInstallMessageHandler(noMessageQueue);
        m_ownApp = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(previousHandler);
    }
    arguments = os2::HostArguments(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is an invalid QSize.
    screenSize = screen ? screen->size() : QSize();
}

TPmApplication::~TPmApplication() = default;

int TPmApplication::Run()
{
    return QGuiApplication::exec();
}

QSize TPmApplication::ScreenSize()
{
    return screenSize;
}

QStringList TPmApplication::Arguments()
{
    return arguments;
}

TPmWindow::~TPmWindow() = default;

void TPmWindow::Init(ULONG frameFlags, const QString& className, const QString& title)
{
    m_className = className;
    m_title = title;
    // Cleared again after WM_CREATE so that no later frame binds to this object.
    windowBeingCreated = this;
    m_frame = std::make_unique<TPmFrame>();
    m_frame->setTitle(title);
    if (!(frameFlags & (FCF_TITLEBAR | FCF_SIZEBORDER | FCF_BORDER | FCF_DLGBORDER)))
        m_frame->setFlag(Qt::FramelessWindowHint);
    m_frame->create();
    if (!(frameFlags & FCF_TASKLIST))
        os2::SetSkipTaskList(m_frame.get(), true);
    PmWindowProc(m_frame.get(), WM_CREATE, nullptr, nullptr);
    windowBeingCreated = nullptr;
    // Setup runs after WM_CREATE, so whatever WndProc set there is ready.
    Setup();
}

} // namespace qorlogo
