#pragma once
// The window of a session tried inside another X display (`./qor run`): a window of the
// display that runs now, with a nested X server (Xephyr) drawing into it and the home
// folder's qor-session on that server.
//
// Closing the window ends the session as the session's own end does: qor-session gets
// SIGUSR1 and asks each program to close, so that one with unsaved work asks its user; a
// Cancel there keeps the session and the window. Otherwise the window waits for the end (each
// program has its limit there); only then does the nested server end and the window close.
// Closed again while the end waits, it asks the session again, which then asks its user on its
// own screen whether to end at once. When the session ends by itself
// (Sarnel closed, a power request of a trial session), the window closes too. While the
// window is active, typing goes to the session wherever the pointer is.
//
// The window chooses the session's mark, so that it can end the session's programs itself
// when qor-session is killed, before it ends the server under them. When the window itself
// is killed, qor-session gets SIGTERM and ends the session as a logout does.

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace sarnel {

class TSessionWindow : public QWidget {
    Q_OBJECT
public:
    // screen: the nested server's screen; session: the program run on it.
    TSessionWindow(QSize screen, const QString& session);
    ~TSessionWindow() override;

    // Shows the window and starts the nested server in it; the session follows once the
    // server runs. The application's exit code is 0 when the session ran and ended, 1 when
    // it could not start.
    void Start();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Active, the window hands the keyboard to the nested server.
    void changeEvent(QEvent* event) override;

private:
    void readServerOutput();
    void serverFinished();
    void startSession(const QString& display);
    void endSession();
    // qor-session was killed: its programs are ended as its own end would have ended them.
    void sessionLost();
    // Ends the nested server, closes the window and ends the program with that code.
    void finish(int exitCode);

    QSize m_screen;
    QString m_sessionProgram;
    QProcess m_server;
    QProcess m_session;
    QProcess m_sessionEnd;
    QString m_mark;
    QByteArray m_serverOutput;
    QByteArray m_serverErrors;
    QTimer m_serverDeadline;
    bool m_ending = false;
    bool m_finished = false;
};

} // namespace sarnel
