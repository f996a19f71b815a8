#include "small-programs/qorlogo/LogoWindow.h"

#include "platform/x11/DesktopWindows.h"

#include <QImage>
#include <QPainter>

namespace qorlogo {

QSize LogoWindowSize(int screenWidth)
{
    return screenWidth > 800 ? QSize(500, 350) : QSize(400, 280);
}

QRect LogoWindowPlace(QSize screen)
{
    const QSize size = LogoWindowSize(screen.width());
    const int x = (screen.width() - size.width()) / 2;
    const int y = (screen.height() - size.height()) / 2;
    return QRect(QPoint(x, screen.height() - y - size.height()), size);
}

void TLogoWindow::Setup()
{
    Frame()->setGeometry(LogoWindowPlace(TPmApplication::ScreenSize()));
    // A greeting over the desktop, not a window to type into: the keyboard stays where it
    // was, with the desktop the user is about to use.
    Frame()->setFlag(Qt::WindowDoesNotAcceptFocus);
    Frame()->show();
    const os2::ULONG style = os2::WinQueryWindowULong(Frame(), os2::QWL_STYLE);
    os2::WinSetWindowULong(Frame(), os2::QWL_STYLE, style | os2::WS_TOPMOST);
}

MRESULT TLogoWindow::WndProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        // The starter has already taken the quotes off the argument.
        m_text = TPmApplication::Arguments().value(1);
        if (m_text.isEmpty())
            m_text = QStringLiteral("Hallo");
        return 0;
    case WM_SIZE:
        return 0;
    case WM_PAINT:
        if (window->PaintPainter)
            Paint(*window->PaintPainter);
        return 0;
    case WM_BUTTON1UP:
    case WM_CHAR:
        // Should it have the keyboard after all (given by the window manager or the user),
        // any key ends it as a click does.
        return WinDefWindowProc(window, WM_CLOSE, nullptr, nullptr);
    default:
        return WinDefWindowProc(window, msg, mp1, mp2);
    }
}

void TLogoWindow::Paint(QPainter& painter) const
{
    const QSize size = LogoWindowSize(TPmApplication::ScreenSize().width());
    const int w = size.width();
    const int h = size.height();
    // The picture scaled to w by h + 20, drawn without its lowest 20 rows and its leftmost
    // column. A picture that does not load leaves the background; border and text follow.
    const QImage picture = QImage(QStringLiteral(":/qorlogo/logo.png"))
                               .scaled(w, h + 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!picture.isNull())
        painter.drawImage(QPoint(0, 0), picture, QRect(1, 0, w - 1, h));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.setPen(Qt::blue);
    painter.drawText(QRect(0, 0, w, h - 5), Qt::AlignHCenter | Qt::AlignBottom, m_text);
}

TLogoApp::TLogoApp(int& argc, char** argv) : TPmApplication(argc, argv)
{
    m_logoWindow = std::make_unique<TLogoWindow>();
    // A task-list entry and nothing else: no title bar, border or system menu.
    m_logoWindow->Init(FCF_TASKLIST | FCF_NOBYTEALIGN, QStringLiteral("Window"), QStringLiteral("QOR logo"));
}

TLogoApp::~TLogoApp()
{
    m_logoWindow.reset();
}

} // namespace qorlogo
