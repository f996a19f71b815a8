/*
 * Unmounts the file system mounted at a drive's root through the UDisks2 service on the system
 * D-Bus, then ejects or powers off its drive when asked, and reports one Outcome through Finished.
 * Start queues run(), which opens a connection of its own and lists the service's objects.
 * listed() finds the file system and its drive and asks for Unmount, and unmounted() picks Eject,
 * PowerOff or done. Every bus request goes through call(), which passes the reply to the next step
 * or turns an error into an Outcome. finish() reports once, drops the connection and deletes the
 * object.
 */
#include "platform/bus/DriveRemoval.h"

#include "platform/os/HostNames.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include <atomic>

namespace os2 {

namespace {

const QString kService = QStringLiteral("org.freedesktop.UDisks2");
const QString kRootObject = QStringLiteral("/org/freedesktop/UDisks2");
const QString kFilesystem = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString kBlock = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString kDriveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString kErrors = QStringLiteral("org.freedesktop.UDisks2.Error.");
// Long enough for the user to answer an authorisation prompt.
const int kAuthorisationMs = 120000;

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

// Returns true outside tests. With QOR_TEST set, it allows the bus only when
// DBUS_SYSTEM_BUS_ADDRESS is set and does not name the host's usual system bus socket.
bool SystemBusAllowed()
{
    if (qEnvironmentVariableIsEmpty("QOR_TEST"))
        return true;
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return !address.isEmpty() && !address.contains("/run/dbus/system_bus_socket");
}

// A byte-string array property ("aay"), as it arrives inside a variant.
QByteArrayList ByteStrings(const QVariant& value)
{
    // Inside a nested map the value may still be a marshalled QDBusArgument, or it may already
    // have been converted.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QByteArrayList>(value.value<QDBusArgument>());
    return value.value<QByteArrayList>();
}

// Bus transport errors are judged by type first, then by UDisks2 error name.
// NotAuthorizedDismissed is tested before the NotAuthorized prefix, so it gives Cancelled. A name
// such as NotAuthorizedCanObtain gives NotAuthorised, and anything left over gives Failed.
DriveRemoval::Outcome OutcomeOf(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
        return DriveRemoval::Outcome::NoService;
    case QDBusError::AccessDenied:
        return DriveRemoval::Outcome::NotAuthorised;
    default:
        break;
    }
    const QString name = error.name();
    if (name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return DriveRemoval::Outcome::NoService;
    if (name == kErrors + QStringLiteral("DeviceBusy"))
        return DriveRemoval::Outcome::Busy;
    if (name == kErrors + QStringLiteral("NotAuthorizedDismissed") || name == kErrors + QStringLiteral("Cancelled"))
        return DriveRemoval::Outcome::Cancelled;
    if (name.startsWith(kErrors + QStringLiteral("NotAuthorized")))
        return DriveRemoval::Outcome::NotAuthorised;
    // Older services tell a busy file system only in the text of a general failure.
    if (error.message().contains(QStringLiteral("target is busy")))
        return DriveRemoval::Outcome::Busy;
    return DriveRemoval::Outcome::Failed;
}

} // namespace

// The object belongs to `parent` but deletes itself after Finished. Because run() is queued, a
// caller can connect to Finished after Start returns.
DriveRemoval* DriveRemoval::Start(const Drive& drive, bool eject, QObject* parent)
{
    auto* removal = new DriveRemoval(drive, eject, parent);
    // Finished comes from the event loop, even when the answer is known at once.
    QMetaObject::invokeMethod(removal, &DriveRemoval::run, Qt::QueuedConnection);
    return removal;
}

DriveRemoval::DriveRemoval(const Drive& drive, bool eject, QObject* parent)
    : QObject(parent), m_drive(drive), m_eject(eject)
{
}

void DriveRemoval::run()
{
    if (!SystemBusAllowed())
        return finish(Outcome::NoService);
    // A connection of its own: a bus that went away since the last removal is not kept.
    static std::atomic<int> serial{0};
    // Names run qor-drive-removal-1, -2 and so on. Each removal disconnects only its own name, so
    // concurrent removals do not share a connection.
    m_connection = QStringLiteral("qor-drive-removal-%1").arg(++serial);
    // The address is read at each removal, where the bus library reads it once a process.
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    const QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_connection)
                                                  : QDBusConnection::connectToBus(address, m_connection);
    if (!bus.isConnected())
        return finish(Outcome::NoService);
    call(kRootObject, QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"), false,
         &DriveRemoval::listed);
}

void DriveRemoval::call(const QString& path, const QString& interface, const QString& method, bool withOptions,
                        void (DriveRemoval::*next)(const QVariant&))
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    // A timeout of -1 keeps the bus's default. Requests with options get kAuthorisationMs, 120000
    // ms.
    if (withOptions) // the service may ask the user for authorisation
        message << QVariantMap{{QStringLiteral("auth.no_user_interaction"), false}};
    const QDBusPendingCall pending =
        QDBusConnection(m_connection).asyncCall(message, withOptions ? kAuthorisationMs : -1);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    // The watcher is freed after its reply. The reply's first argument, or an empty QVariant, goes
    // to the next step.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, next] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ErrorMessage)
            return (this->*next)(reply.arguments().value(0));
        const QDBusError error(reply);
        // Unmounted meanwhile by someone else: what is left to do goes on.
        if (next == &DriveRemoval::afterUnmount && error.name() == kErrors + QStringLiteral("NotMounted"))
            return unmounted();
        const Outcome outcome = OutcomeOf(error);
        // NoService and Cancelled carry no text. Every other outcome carries the service's error
        // message.
        finish(outcome, outcome == Outcome::NoService || outcome == Outcome::Cancelled ? QString() : error.message());
    });
}

void DriveRemoval::listed(const QVariant& reply)
{
    const ManagedObjects objects = qdbus_cast<ManagedObjects>(reply.value<QDBusArgument>());
    const QByteArray point = HostNameToBytes(m_drive.root);
    // The search stops at the first object whose file system is mounted at the drive's root.
    for (auto it = objects.cbegin(); it != objects.cend() && m_filesystem.isEmpty(); ++it) {
        const auto filesystem = it->constFind(kFilesystem);
        if (filesystem == it->cend())
            continue;
        for (QByteArray mountPoint : ByteStrings(filesystem->value(QStringLiteral("MountPoints")))) {
            // Mount points arrive NUL-terminated, so "/media/usb\0" becomes "/media/usb" before
            // the comparison.
            if (mountPoint.endsWith('\0'))
                mountPoint.chop(1);
            if (mountPoint == point)
                m_filesystem = it.key().path();
        }
        if (m_filesystem.isEmpty())
            continue;
        // The block device names its drive. An empty name is looked up as "/", and in that case
        // m_device stays empty, so unmounted() ends with Done right after the unmount.
        const QString drive = it->value(kBlock).value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
        const Interfaces device = objects.value(QDBusObjectPath(drive.isEmpty() ? QStringLiteral("/") : drive));
        if (device.contains(kDriveInterface)) {
            m_device = drive;
            m_ejectable = device.value(kDriveInterface).value(QStringLiteral("Ejectable")).toBool();
            m_canPowerOff = device.value(kDriveInterface).value(QStringLiteral("CanPowerOff")).toBool();
        }
    }
    // NotFound means no file system was mounted at the drive's root.
    if (m_filesystem.isEmpty())
        return finish(Outcome::NotFound);
    call(m_filesystem, kFilesystem, QStringLiteral("Unmount"), true, &DriveRemoval::afterUnmount);
}

void DriveRemoval::unmounted()
{
    // Without eject, or with no drive object, the removal ends once the file system is unmounted.
    if (!m_eject || m_device.isEmpty())
        return finish(Outcome::Done);
    // Eject is preferred, and PowerOff is used only when the drive cannot eject. Both report
    // through afterEject.
    if (m_ejectable)
        return call(m_device, kDriveInterface, QStringLiteral("Eject"), true, &DriveRemoval::afterEject);
    if (m_canPowerOff)
        return call(m_device, kDriveInterface, QStringLiteral("PowerOff"), true, &DriveRemoval::afterEject);
    // Nothing to eject: unmounted, the device can be taken out.
    finish(Outcome::Done);
}

void DriveRemoval::finish(Outcome outcome, const QString& message)
{
    // Only the first outcome is reported. A later call, such as one from a second reply, does
    // nothing.
    if (m_finished)
        return;
    m_finished = true;
    emit Finished(outcome, message);
    // The name is empty when run() stopped before opening a connection.
    if (!m_connection.isEmpty())
        QDBusConnection::disconnectFromBus(m_connection);
    // The object deletes itself, so callers must not use the pointer once control is back in the
    // event loop.
    deleteLater();
}

} // namespace os2
