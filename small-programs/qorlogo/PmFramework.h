#pragma once
// qorlogo's own small object framework: an application object that owns the message queue,
// and window objects whose platform window hands every message to one window procedure
// (PmWindowProc), which passes it on to the object's WndProc. It stands on QGuiApplication
// and a raster window, with no widgets and none of the suite's class library.
//
// Windows are made in two steps, as objects of the framework are: construct, then Init,
// which creates the platform window (WM_CREATE reaches WndProc) and calls the virtual Setup.

#include "platform/os/Os2Types.h"

#include <QGuiApplication>
#include <QRasterWindow>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace qorlogo {

using os2::ULONG;
using MPARAM = void*;
using MRESULT = intptr_t;

// The messages the framework's windows receive.
enum : ULONG {
    WM_CREATE = 0x0001,
    WM_SIZE = 0x0007,
    WM_PAINT = 0x0023,
    WM_CLOSE = 0x0029,
    WM_CHAR = 0x007A,
    WM_BUTTON1UP = 0x0072,
    WM_BUTTON2UP = 0x0075,
};

// Frame creation flags.
enum : ULONG {
    FCF_TITLEBAR = 0x0001,
    FCF_SYSMENU = 0x0002,
    FCF_SIZEBORDER = 0x0008,
    FCF_BORDER = 0x0200,
    FCF_DLGBORDER = 0x0400,
    FCF_TASKLIST = 0x0800,
    FCF_NOBYTEALIGN = 0x1000,
};

class TPmWindow;

// The platform window of a TPmWindow; window word 0 holds its object.
class TPmFrame : public QRasterWindow {
public:
    TPmFrame() = default;
    TPmWindow* WindowWord0 = nullptr;
    // The painter of the WM_PAINT being handled, null outside painting.
    QPainter* PaintPainter = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A key going down, as WM_CHAR with the key event.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

using HWND = TPmFrame*;

// The one window procedure of every window of the framework.
MRESULT PmWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
// What a message does when a window does not handle it: WM_CLOSE ends the message loop.
MRESULT WinDefWindowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

class TPmObject {
public:
    TPmObject() = default;
    virtual ~TPmObject() = default;
    TPmObject(const TPmObject&) = delete;
    TPmObject& operator=(const TPmObject&) = delete;
};

class TPmApplication : public TPmObject {
public:
    // Sets up the message queue: the process's GUI application, made here unless one
    // exists already. When none can be made (no display) the program ends at once with
    // exit code 254. Then reads the screen's size once.
    TPmApplication(int& argc, char** argv);
    ~TPmApplication() override;

    // Runs the message loop until a window ends it; the loop's exit code.
    int Run();

    // Process-wide state: the screen size read at start, the command line without the
    // options the platform took.
    static QSize ScreenSize();
    static QStringList Arguments();

private:
    std::unique_ptr<QGuiApplication> m_ownApp;
};

class TPmWindow : public TPmObject {
public:
    TPmWindow() = default;
    // Destroys the frame window.
    ~TPmWindow() override;

    // Stores class name and title, creates the (still hidden) frame window with the frame
    // flags, then calls Setup.
    void Init(ULONG frameFlags, const QString& className, const QString& title);

    virtual MRESULT WndProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;
    virtual void Setup() {}

    HWND Frame() const { return m_frame.get(); }
    QString ClassName() const { return m_className; }
    QString Title() const { return m_title; }

private:
    QString m_className;
    QString m_title;
    std::unique_ptr<TPmFrame> m_frame;
};

} // namespace qorlogo
