/*
 * Runs a private dbus-daemon and, unless told not to, a fake UDisks2 service on it. The
 * constructor writes a bus config into a temporary folder and starts the daemon. It puts the
 * printed address into DBUS_SYSTEM_BUS_ADDRESS, opens a uniquely named connection and registers an
 * Objects tree under /org/freedesktop/UDisks2. Objects answers GetManagedObjects from the file
 * systems added so far and records every other call. It runs onCall, then replies with the error
 * failWith set for that method or with an empty success. A step that fails leaves a reason in
 * m_unavailable and stops there.
 */
#include "platform/testing/StandInDisks.h"

#include "platform/testing/Waiting.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>

#include <atomic>

namespace qor::testing {

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// %1 becomes the temporary folder, where the daemon makes its socket; the default policy lets
// anyone send to any destination and own any name.
const char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

// Every object of the service, answered by hand as UDisks2 answers.
class StandInDisks::Objects : public QDBusVirtualObject {
public:
    explicit Objects(StandInDisks* disks) : m_disks(disks) {}

    // No introspection data is offered.
    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString method = message.member();
        if (method == u"GetManagedObjects") {
            connection.send(message.createReply(QVariant::fromValue(managed())));
            return true;
        }
        QString call = method + u' ' + message.path();
        // Options come from the first argument as a map; a call without one records no options.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            call += u' ' + it.key() + u'=' + it.value().toString();
        // Recorded as "Method path key=value ...", with the options in key order.
        m_disks->calls << call;
        if (m_disks->onCall)
            m_disks->onCall(method, message.path());
        // Looked up by method name only, so a failure applies to every object path.
        const auto failure = m_disks->m_failures.constFind(method);
        connection.send(failure == m_disks->m_failures.cend()
                            ? message.createReply()
                            : message.createErrorReply(failure->first, failure->second));
        return true;
    }

private:
    // Built afresh on each call, so file systems added later show in the next answer.
    ManagedObjects managed() const
    {
        ManagedObjects objects;
        for (const FileSystem& f : m_disks->m_fileSystems) {
            Interfaces& block = objects[QDBusObjectPath(f.object)];
            block[QStringLiteral("org.freedesktop.UDisks2.Block")] = {
                {QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(f.drive.isEmpty() ? QStringLiteral("/") : f.drive))}};
            block[QStringLiteral("org.freedesktop.UDisks2.Filesystem")] = {
                {QStringLiteral("MountPoints"), QVariant::fromValue(QByteArrayList{f.mountPoint + '\0'})}};
            // File systems on the same drive share its object, and the last one's flags win.
            if (!f.drive.isEmpty())
                objects[QDBusObjectPath(f.drive)][QStringLiteral("org.freedesktop.UDisks2.Drive")] = {
                    {QStringLiteral("Ejectable"), f.ejectable}, {QStringLiteral("CanPowerOff"), f.canPowerOff}};
        }
        return objects;
    }

    StandInDisks* m_disks;
};

StandInDisks::StandInDisks(bool serve)
{
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!m_dir.isValid() || !config.open(QIODevice::WriteOnly)) {
        m_unavailable = QStringLiteral("no temporary folder for the bus");
        return;
    }
    config.write(QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8());
    config.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted(kWaitLimitMs)) {
        m_unavailable = QStringLiteral("dbus-daemon does not start: ") + m_daemon.errorString();
        return;
    }
    QByteArray address;
    // The daemon prints its address followed by a newline; reading stops at that newline or when a
    // read waits past the limit.
    while (!address.endsWith('\n') && m_daemon.waitForReadyRead(kWaitLimitMs))
        address += m_daemon.readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty()) {
        m_unavailable = QStringLiteral("dbus-daemon printed no address");
        return;
    }
    // Restored to its former value when the object goes.
    m_address = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", address);
    if (!serve)
        return;
    // Registered so the list and map types can be marshalled in replies.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
    static std::atomic<int> serial{0};
    // Qt shares named connections by name; a per-instance serial gives each object a connection of
    // its own.
    m_connection = QStringLiteral("stand-in-disks-%1").arg(++serial);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), m_connection);
    m_objects = std::make_unique<Objects>(this);
    // SubPath lets the one virtual object handle every path below the root, such as block devices
    // and drives.
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.UDisks2"))
        || !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/UDisks2"), m_objects.get(),
                                      QDBusConnection::SubPath))
        m_unavailable = QStringLiteral("the stand-in service does not register: ") + bus.lastError().message();
}

StandInDisks::~StandInDisks()
{
    if (!m_connection.isEmpty()) {
        // The service is unregistered and the connection dropped before the daemon is stopped.
        QDBusConnection(m_connection).unregisterObject(QStringLiteral("/org/freedesktop/UDisks2"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(m_connection);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(kWaitLimitMs);
    }
}

} // namespace qor::testing
