#pragma once
// Finding a folder's entry by its name without regard to case: the look-up and the notes of
// the file operations are inside the platform layer; a program's job keeps folders.
//
// A look-up reads the folder. While a KeepFolderIndexes lives (a job that puts many entries
// into a folder), each folder is read once and what was read is kept, so that N look-ups of
// missing names cost one reading, not N. What is kept is used only while the folder is the
// one read and its change time is the one seen then, or changed only as the platform's own
// file operations noted (they say what they made and removed); a name it gives is checked
// to be there before it is given.

#include <QByteArray>
#include <QString>

namespace os2 {

// The entry of a host folder that matches a name without regard to case: the lowest in
// byte order when several do; "" when none does. *folderRead (when asked) says whether the
// folder could be read at all.
QString CaseInsensitiveMatch(const QString& hostFolder, const QString& name, bool* folderRead = nullptr);
// The same for a folder held open by `folderFd`, whose host path is `hostFolder`: what is kept
// for that path is checked against the folder held; the entry's host name, or "".
QByteArray CaseInsensitiveMatchAt(int folderFd, const QByteArray& hostFolder, const QString& name);
// Whether what is kept for that folder, as it is now, says that no entry matches `name`
// (nor the exact name): a copy into a folder learns that its target is missing in one look.
// False when nothing is kept for it.
bool KeptWithoutMatchAt(int folderFd, const QByteArray& hostFolder, const QString& name);

// Among the names of one folder that a caller has read already (a listing), the entry that a
// path look-up takes for `name`: the one spelt exactly so, else the lowest in byte order of
// those that match without regard to case; "" when none does. Every name is offered once.
class EntryForName {
public:
    explicit EntryForName(const QString& name);
    void Offer(const QString& entry);
    const QString& Chosen() const { return m_chosen; }

private:
    QString m_name;
    QString m_folded;
    QString m_chosen;
    QByteArray m_chosenBytes;
    bool m_exact = false;
};

class KeepFolderIndexes {
public:
    KeepFolderIndexes();
    ~KeepFolderIndexes();
    KeepFolderIndexes(const KeepFolderIndexes&) = delete;
    KeepFolderIndexes& operator=(const KeepFolderIndexes&) = delete;
};

// What a file operation of the platform made or removed (host paths).
void NoteEntryMade(const QByteArray& hostPath);
void NoteEntryGone(const QByteArray& hostPath);
// The entry `name` made in a folder held open by `folderFd`, whose host path is `hostFolder`.
void NoteEntryMadeAt(int folderFd, const QByteArray& hostFolder, const QByteArray& name);

} // namespace os2
