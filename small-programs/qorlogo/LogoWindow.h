#pragma once
// The start-up logo: the suite's picture with one line of text in a borderless, top-most
// window in the middle of the screen, until the left button is released over it or a key
// is pressed in it. It takes no keyboard focus. The desktop starts it after logon with a
// greeting as its one argument.

#include "small-programs/qorlogo/PmFramework.h"

#include <QRect>

namespace qorlogo {

// The window's size on a screen of that width: 500 by 350 above 800 pixels, else 400 by 280.
QSize LogoWindowSize(int screenWidth);
// Where the window stands on a screen of that size: centred, the halves counted from the
// lower left corner as the system counts them, in the screen's top-down coordinates.
QRect LogoWindowPlace(QSize screen);

class TLogoWindow : public TPmWindow {
public:
    MRESULT WndProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    void Setup() override;

    // The line shown: the first argument, or "Hallo" without one.
    QString Text() const { return m_text; }

private:
    void Paint(QPainter& painter) const;

    QString m_text;
};

class TLogoApp : public TPmApplication {
public:
    // The message queue, then the logo window, shown.
    TLogoApp(int& argc, char** argv);
    // Frees the logo window (which destroys its frame), then the queue.
    ~TLogoApp() override;

    TLogoWindow* LogoWindow() const { return m_logoWindow.get(); }

private:
    std::unique_ptr<TLogoWindow> m_logoWindow;
};

} // namespace qorlogo
