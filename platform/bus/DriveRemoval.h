#pragma once
// A mounted drive's file system unmounted, and its device ejected, by the system's disk
// service (UDisks2 on the system bus), which may ask the user for authorisation.
//
// The work is asynchronous: Start returns at once and Finished follows once from the event
// loop. The file system is found by its mount point among the service's objects. To eject,
// the drive holding it is ejected, or powered off where it cannot be ejected (a USB stick).
// Under test (QOR_TEST) only a bus named by DBUS_SYSTEM_BUS_ADDRESS that is not the
// machine's own is asked: the machine's disks are never touched by a test.

#include "platform/os/DriveTable.h"

#include <QObject>
#include <QString>

namespace os2 {

class DriveRemoval : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,          // unmounted (and ejected)
        NoService,     // no system bus, or no disk service on it
        NotFound,      // the service knows no file system mounted there
        Busy,          // a program still uses the file system
        NotAuthorised, // the system refused, or the user did not authorise
        Cancelled,     // the user dismissed the authorisation
        Failed,        // anything else: the service's message says what
    };
    Q_ENUM(Outcome)

    // Starts removing the drive (its root is the mount point); the object belongs to
    // `parent` and deletes itself after Finished.
    static DriveRemoval* Start(const Drive& drive, bool eject, QObject* parent);

signals:
    // `message` is the service's own text for Failed, Busy and NotAuthorised, else "".
    void Finished(os2::DriveRemoval::Outcome outcome, const QString& message);

private:
    DriveRemoval(const Drive& drive, bool eject, QObject* parent);
    void run();
    void listed(const QVariant& objects);
    void unmounted();
    void finish(Outcome outcome, const QString& message = {});
    void call(const QString& path, const QString& interface, const QString& method, bool withOptions,
              void (DriveRemoval::*next)(const QVariant&));
    void afterUnmount(const QVariant&) { unmounted(); }
    void afterEject(const QVariant&) { finish(Outcome::Done); }

    Drive m_drive;
    bool m_eject = false;
    QString m_connection;
    QString m_filesystem; // the object of the file system
    QString m_device;     // the object of the drive holding it, "" when none
    bool m_ejectable = false;
    bool m_canPowerOff = false;
    bool m_finished = false;
};

} // namespace os2
