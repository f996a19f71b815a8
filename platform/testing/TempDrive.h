#pragma once
// A private drive C for a test: a fresh host folder mapped as C:, Z: the host root,
// QOR_HOME at C:\qor, and the emulated current folder at C:\.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/testing/TestEnvironment.h"

namespace qor::testing {

class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    // The host folder behind C:\.
    QString root() const { return m_dir.path(); }
    // The host path of a path below the root ("a/b.txt").
    QString host(const QString& relative) const { return root() + QLatin1Char('/') + relative; }

    // Creates folders and files below the root (parents as needed).
    void mkdir(const QString& relative) const;
    void write(const QString& relative, const QByteArray& contents) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    // The same by the names' bytes, for names that are not UTF-8: a file written, and the
    // files of a folder (each with what it holds; a folder holds "").
    void writeRaw(const QByteArray& relative, const QByteArray& contents) const;
    QMap<QByteArray, QByteArray> filesIn(const QByteArray& relativeFolder) const;
    // Puts into a folder (made as needed) what no reader of listed files may block on or
    // read without end: "fifo", "folder", and links to each and to /dev/zero ("to-fifo",
    // "to-folder", "to-zero"), each name followed by `extension` (".ico"). Returns the names.
    QStringList plantSpecialFiles(const QString& relativeFolder, const QString& extension = QString()) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDrives;
    QByteArray m_oldHome;
};

// Runs a block as an unprivileged user when the tests run as root, so that permission
// checks (read-only folders, unreadable files) apply, without root's powers also where the
// change of user keeps them; a no-op otherwise, and where the system has no such user.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser();
    ~AsUnprivilegedUser();
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

private:
    bool m_switched = false;
    bool m_capabilitiesDropped = false;
    unsigned m_keptCapabilities[2] = {0, 0};
};

// Ends the test program with SIGALRM when a block has not finished within `seconds`: a
// read that waits on a FIFO fails the test instead of hanging it.
class FailIfStuck {
public:
    explicit FailIfStuck(unsigned seconds = 20);
    ~FailIfStuck();
    FailIfStuck(const FailIfStuck&) = delete;
    FailIfStuck& operator=(const FailIfStuck&) = delete;
};

} // namespace qor::testing
