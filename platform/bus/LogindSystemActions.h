#pragma once
// The backend of the system-actions service that acts on the machine: it asks logind
// (org.freedesktop.login1.Manager) to power off, reboot or suspend, letting it ask the user
// for authorisation. Never usable while QOR_TEST is set.

#include "platform/os/SystemActions.h"

#include <QDBusConnection>
#include <optional>

namespace os2 {

class LogindSystemActions : public SystemActionsBackend {
public:
    // Talks to the system bus.
    LogindSystemActions();
    // Talks to a given connection (a private peer connection in tests). Bus connections are
    // refused while QOR_TEST is set.
    explicit LogindSystemActions(const QDBusConnection& connection);

    bool perform(SystemAction action, const QString& origin, QString* error) override;
    QString name() const override { return QStringLiteral("logind"); }

    // The Manager method that carries out an action, "" when logind has none for it.
    static QString methodFor(SystemAction action);

private:
    std::optional<QDBusConnection> m_connection; // none: the system bus, connected on first use
};

} // namespace os2
