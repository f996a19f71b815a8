#pragma once
// The power action asked for in the session, performed once the session's programs have
// ended: a power-off or a reboot through the system-actions service, or a turn-off through the
// power tool (Utils/Nuvap/nuvap /Poweroff-), whose countdowns the session's screen shows with
// their seconds. Until they have run out, the countdowns can be cancelled: the tool is ended
// before it turns the computer off, and the session ends as a logout does.

#include <QObject>
#include <QProcess>
#include <QString>

namespace sarnel {

class TPowerAction : public QObject {
    Q_OBJECT
public:
    // action: "logout" (none), "poweroff", "reboot" or "turnoff"; powerTool: the tool's file.
    TPowerAction(QString action, QString powerTool, QObject* parent = nullptr);

    void Start();
    // Ends the power tool while its countdowns run: nothing is turned off.
    void Cancel();
    bool Cancelled() const { return m_cancelled; }

    // The seconds the power tool's countdowns have still to run, from what it wrote so far:
    // each countdown is a line of ten blanks and a dot a second.
    static int SecondsLeft(const QByteArray& written);

signals:
    void status(const QString& text);
    // Whether the countdown under way may be cancelled now.
    void cancellable(bool can);
    void finished();

private:
    void perform(bool powerOff, const QString& origin);

    QString m_action;
    QString m_powerTool;
    QProcess m_tool;
    QByteArray m_written;
    bool m_cancelled = false;
};

} // namespace sarnel
