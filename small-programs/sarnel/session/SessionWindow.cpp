#include "small-programs/sarnel/session/SessionWindow.h"

#include "platform/x11/EmbeddedWindow.h"
#include "settings/Translate.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPalette>
#include <QUuid>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>
#include <unistd.h>

namespace sarnel {

namespace {

// How long the nested server may take to start. The session's end has no limit here:
// qor-session gives each program its limit, and this window waits for it.
constexpr int kServerStartMs = 15000;

void say(const QString& text)
{
    std::fprintf(stderr, "sessionwindow: %s\n", qPrintable(text));
}

// Children run in process groups of their own: an interrupt typed in the terminal reaches
// this window only, which ends the session in order.
void ownProcessGroup(QProcess* process)
{
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
}

// The session, in addition, is ended as a logout ends it (SIGTERM) when this window's
// process ends without ending it, killed.
void endedWithThisWindow(QProcess* process)
{
    const pid_t window = ::getpid();
    process->setChildProcessModifier([window] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != window)
            ::raise(SIGTERM);
    });
}

} // namespace

TSessionWindow::TSessionWindow(QSize screen, const QString& session)
    : QWidget(nullptr), m_screen(screen), m_sessionProgram(session),
      m_mark(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("SessionWindow"));
    setWindowTitle(qor::Translate(QStringLiteral("sessionWindowTitle"), QStringLiteral("QOR session")));
    setFixedSize(screen);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_NativeWindow);

    ownProcessGroup(&m_server);
    endedWithThisWindow(&m_session);
    ownProcessGroup(&m_sessionEnd);
    m_session.setProcessChannelMode(QProcess::ForwardedChannels);
    m_sessionEnd.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&m_server, &QProcess::readyReadStandardOutput, this, &TSessionWindow::readServerOutput);
    connect(&m_server, &QProcess::finished, this, &TSessionWindow::serverFinished);
    // The server's complaints, the last few kept to say why it could not start.
    connect(&m_server, &QProcess::readyReadStandardError, this,
            [this] { m_serverErrors = (m_serverErrors + m_server.readAllStandardError()).right(4096); });
    connect(&m_session, &QProcess::finished, this, [this](int, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit && !m_finished)
            sessionLost();
        else
            finish(0);
    });
    // Whether the programs could be ended or not, the session is over.
    connect(&m_sessionEnd, &QProcess::finished, this, [this] { finish(1); });
    connect(&m_sessionEnd, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(1);
    });
    connect(&m_session, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        say(QStringLiteral("%1 could not be started: %2").arg(m_sessionProgram, m_session.errorString()));
        finish(1);
    });
    m_serverDeadline.setSingleShot(true);
    connect(&m_serverDeadline, &QTimer::timeout, this, [this] {
        say(QStringLiteral("Xephyr did not start on display %1").arg(qEnvironmentVariable("DISPLAY")));
        finish(1);
    });
}

TSessionWindow::~TSessionWindow()
{
    m_session.disconnect(this);
    m_sessionEnd.disconnect(this);
    m_server.disconnect(this);
    if (m_session.state() != QProcess::NotRunning) {
        m_session.kill();
        m_session.waitForFinished(3000);
    }
    if (m_sessionEnd.state() != QProcess::NotRunning) {
        m_sessionEnd.kill();
        m_sessionEnd.waitForFinished(3000);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(3000);
    }
}

void TSessionWindow::Start()
{
    show();
    // The server draws into this window: it has to exist on the display first.
    const QString parent = QString::number(winId());
    const QString size = QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height());
    m_serverDeadline.start(kServerStartMs);
    // -displayfd 1: the server picks a free display and writes its number to its output.
    // -noreset: the server stays as it is when its last client leaves; reset, it refuses the
    // programs that connect meanwhile (the window manager at the session's start).
    m_server.start(QStringLiteral("Xephyr"), {QStringLiteral("-parent"), parent, QStringLiteral("-screen"), size,
                                              QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                              QStringLiteral("-no-host-grab"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
}

void TSessionWindow::readServerOutput()
{
    const QByteArray output = m_server.readAllStandardOutput();
    // Only the first line counts: the display's number.
    if (m_serverOutput.contains('\n') || m_finished)
        return;
    m_serverOutput += output.left(64);
    const qsizetype end = m_serverOutput.indexOf('\n');
    if (end < 0)
        return;
    m_serverDeadline.stop();
    const QByteArray number = m_serverOutput.left(end).trimmed();
    if (m_ending) {
        finish(0);
        return;
    }
    startSession(QStringLiteral(":") + QString::fromLatin1(number));
}

void TSessionWindow::serverFinished()
{
    if (m_finished || m_session.state() != QProcess::NotRunning || m_sessionEnd.state() != QProcess::NotRunning)
        return; // the session ends by itself once its display is gone
    const QString why = QString::fromLocal8Bit(m_serverErrors + m_server.readAllStandardError()).trimmed();
    say(QStringLiteral("Xephyr did not start on display %1%2")
            .arg(qEnvironmentVariable("DISPLAY"), why.isEmpty() ? QString() : QStringLiteral(":\n") + why));
    finish(1);
}

void TSessionWindow::startSession(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // The mark goes by the environment, which only this user can read, never by a command line.
    env.insert(QStringLiteral("QOR_SESSION_GIVEN_MARK"), m_mark);
    m_session.setProcessEnvironment(env);
    m_sessionEnd.setProcessEnvironment(env);
    m_session.start(m_sessionProgram, {});
    if (isActiveWindow())
        os2::FocusEmbeddedWindow(windowHandle());
}

void TSessionWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_finished)
        os2::FocusEmbeddedWindow(windowHandle());
}

void TSessionWindow::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        event->accept();
        return;
    }
    // The window stays until the session has ended.
    event->ignore();
    endSession();
}

void TSessionWindow::endSession()
{
    if (m_session.state() == QProcess::NotRunning) {
        // Ending the programs of a killed session, or still waiting for the server: nothing
        // to save yet.
        if (m_sessionEnd.state() != QProcess::NotRunning || m_ending)
            return;
        m_ending = true;
        if (m_server.state() == QProcess::NotRunning || !m_serverOutput.contains('\n'))
            finish(0);
        return;
    }
    // The session asks each program to close and goes on when a user cancels: each close of
    // the window asks again, and one while the session asks makes it ask whether to end now.
    ::kill(pid_t(m_session.processId()), SIGUSR1);
}

void TSessionWindow::sessionLost()
{
    say(QStringLiteral("qor-session was killed; ending the programs of its session"));
    m_sessionEnd.start(m_sessionProgram, {QStringLiteral("--end")});
}

void TSessionWindow::finish(int exitCode)
{
    if (m_finished)
        return;
    m_finished = true;
    m_serverDeadline.stop();
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    QCoreApplication::exit(exitCode);
    close();
}

} // namespace sarnel
