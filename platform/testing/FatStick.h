#pragma once
// A FAT stick for tests: a small FAT image mounted through FUSE (fusefat) on a folder, as a
// desktop's automounter mounts a stick where the kernel has no FAT driver. That file system
// refuses the rename that never replaces (EINVAL) and links (EPERM); creating with O_EXCL
// works. Unmounted at the end.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qor::testing {

class FatStick {
public:
    // Mounts a fresh image on the folder `mountPoint` (made as needed).
    explicit FatStick(const QString& mountPoint);
    ~FatStick();
    FatStick(const FatStick&) = delete;
    FatStick& operator=(const FatStick&) = delete;

    // Why there is no stick (no fusefat, mkfs.vfat or /dev/fuse, a failed mount), for the
    // test's skip; empty when it is mounted.
    const QString& unavailable() const { return m_unavailable; }
    const QString& mountPoint() const { return m_mountPoint; }

    // Pulls the stick out: the file system's process ends, and every use of the mount fails
    // (ENOTCONN) from then on.
    void pull();

private:
    bool mounted() const;

    QString m_mountPoint;
    QString m_unavailable;
    QTemporaryDir m_imageFolder;
    QProcess m_fileSystem;
};

} // namespace qor::testing
