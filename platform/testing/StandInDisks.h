#pragma once
// A disk service standing in for UDisks2 on a private message bus (a dbus-daemon of the
// test's own), which DBUS_SYSTEM_BUS_ADDRESS names while the object lives: the code under
// test asks it as it would ask the system bus, and the calls it gets are recorded.

#include "platform/testing/TestEnvironment.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace qor::testing {

class StandInDisks {
public:
    // A file system mounted at `mountPoint` (the host path's bytes), on a drive.
    struct FileSystem {
        QString object;      // "/org/freedesktop/UDisks2/block_devices/sdb1"
        QByteArray mountPoint;
        QString drive;       // "/org/freedesktop/UDisks2/drives/Stick", "" for none
        bool ejectable = false;
        bool canPowerOff = true;
    };

    // `serve` false: the bus runs, but no disk service answers on it.
    explicit StandInDisks(bool serve = true);
    ~StandInDisks();
    StandInDisks(const StandInDisks&) = delete;
    StandInDisks& operator=(const StandInDisks&) = delete;

    // Why there is no bus, for the test's skip; empty when it runs.
    const QString& unavailable() const { return m_unavailable; }

    void add(const FileSystem& fileSystem) { m_fileSystems.append(fileSystem); }
    // Every later call of `method` answers with this error.
    void failWith(const QString& method, const QString& errorName, const QString& message)
    {
        m_failures[method] = {errorName, message};
    }
    // Runs as a call arrives, before it is answered ("Unmount", the object's path).
    std::function<void(const QString& method, const QString& object)> onCall;

    // "Unmount /org/freedesktop/UDisks2/block_devices/sdb1 auth.no_user_interaction=false".
    QStringList calls;

private:
    class Objects;
    friend class Objects;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_unavailable;
    QString m_connection;
    std::unique_ptr<ScopedEnv> m_address;
    std::unique_ptr<Objects> m_objects;
    QList<FileSystem> m_fileSystems;
    QMap<QString, std::pair<QString, QString>> m_failures;
};

} // namespace qor::testing
