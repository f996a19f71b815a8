// The window of a session tried inside the running X display: `sessionwindow [WIDTHxHEIGHT]`
// runs the home folder's qor-session on a nested server in it (1024 x 768 by default).
#include "small-programs/sarnel/session/SessionWindow.h"

#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "settings/TranslateMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

// An interrupt typed in the terminal ends the session as SIGTERM does.
void interrupted(int)
{
    ::kill(::getpid(), SIGTERM);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pm::UseSystemFont();
    qor::InstallTranslateMessageBox();
    QSize screen(1024, 768);
    if (argc > 1) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^([1-9][0-9]{2,4})x([1-9][0-9]{2,4})$")).match(QString::fromLocal8Bit(argv[1]));
        if (argc > 2 || !m.hasMatch()) {
            std::fprintf(stderr, "usage: sessionwindow [WIDTHxHEIGHT]\n");
            return 2;
        }
        screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // The program lies in Utils/Session below the home folder, qor-session at its root.
    const QString session = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../..")).absoluteFilePath(
        QStringLiteral("qor-session"));

    sarnel::TSessionWindow window(screen, session);
    pm::CloseOnSessionEnd closeOnSessionEnd(&window);
    std::signal(SIGINT, interrupted);
    window.Start();
    return app.exec();
}
