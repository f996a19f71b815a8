#pragma once
// The window of a session tried inside another X display (`./qor run`): a window of the
// display that runs now, with a nested X server (Xephyr) drawing into it and the home
// folder's qor-session on that server.
//
// Closing the window ends the session as a logout does: qor-session gets SIGTERM, so every
// program of the session may save, and the window waits for its end; only then does the
// nested server end and the window close. When the session ends by itself (Sarnel closed, a
// power request of a trial session), the window closes too. While the window is active,
// typing goes to the session wherever the pointer is.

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
    // Ends the nested server, closes the window and ends the program with that code.
    void finish(int exitCode);

    QSize m_screen;
    QString m_sessionProgram;
    QProcess m_server;
    QProcess m_session;
    QByteArray m_serverOutput;
    QByteArray m_serverErrors;
    QTimer m_serverDeadline;
    QTimer m_sessionDeadline;
    bool m_ending = false;
    bool m_finished = false;
};

} // namespace sarnel
