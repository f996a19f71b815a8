#pragma once
// An application installed for the test's user only (the test environment's own
// XDG_DATA_HOME and XDG_CONFIG_HOME): a .desktop entry whose program records the arguments
// of each start, one file a start, and, when asked, made the default for MIME types in the
// user's mimeapps.list. Gone again, the list as it was, when the object goes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qor::testing {

class StandInApplication {
public:
    // `exec` is the Exec line after the recorder's path (" %F" by default); `defaultFor`
    // the types it is made the default of.
    explicit StandInApplication(const QString& name, const QStringList& mimeTypes, const QStringList& defaultFor = {},
                                const QString& exec = QStringLiteral(" %F"));
    ~StandInApplication();
    StandInApplication(const StandInApplication&) = delete;
    StandInApplication& operator=(const StandInApplication&) = delete;

    // The desktop id ("qor-stand-in-NAME.desktop") and the entry's text.
    const QString& id() const { return m_id; }
    QByteArray entry() const { return m_entry; }
    // The recorder's host path, for an Exec line of another entry.
    QString recorder() const;
    // The arguments of the starts recorded so far, one list a start, in order of start.
    QList<QList<QByteArray>> starts() const;
    // The session bus address the last start was given ("unset" when none).
    QByteArray busAddress() const;
    // Waits for the n-th start (from 1); false when none came within the limit.
    bool waitForStarts(int count) const;
    // The user's mimeapps.list (host path).
    static QString userMimeAppsList();

private:
    QTemporaryDir m_folder;
    QString m_id;
    QString m_entryPath;
    QByteArray m_entry;
    QByteArray m_oldList;
    bool m_hadList = false;
    QStringList m_startTypes;
};

} // namespace qor::testing
