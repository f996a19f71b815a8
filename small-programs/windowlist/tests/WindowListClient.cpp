// A program with two windows for the window list's tests: "alpha window" and "beta window",
// the second minimised through the window manager. Prints "IDS 0xALPHA 0xBETA" once the
// window manager shows the second minimised, then runs until it is ended.
#include "platform/x11/DesktopWindows.h"
#include "platform/testing/ProbeChecks.h"

#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>

using namespace qor::testing;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow alpha, beta;
    alpha.setTitle(QStringLiteral("alpha window"));
    alpha.setGeometry(100, 100, 240, 160);
    beta.setTitle(QStringLiteral("beta window"));
    beta.setGeometry(400, 100, 240, 160);
    alpha.show();
    beta.show();
    if (!waitFor([&] { return alpha.isExposed() && beta.isExposed(); }) || !settleWindowManager())
        return 1;
    os2::HideTopLevelWindow(beta.winId());
    const bool minimised = waitFor([&] {
        for (const os2::TopLevelWindow& w : os2::ListTopLevelWindows()) {
            if (w.id == beta.winId())
                return w.minimized;
        }
        return false;
    });
    if (!minimised)
        return 1;
    std::printf("IDS 0x%llx 0x%llx\n", qulonglong(alpha.winId()), qulonglong(beta.winId()));
    std::fflush(stdout);
    return app.exec();
}
