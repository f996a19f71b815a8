#pragma once
// The Trash as the file manager and the desktop show it: every entry of the user's Trash
// and of the Trashes of other drives, with its name, the folder it came from and when it
// went.
// Restore puts the marked entries back (a name taken meanwhile is told, and another name
// may be given), Delete removes them for good and Empty Trash removes everything, each
// after a question whose default keeps everything. Keys: arrows in the list, a typed name
// goes to the entry it begins, Return restores, Delete deletes, Escape closes; Return on a
// button presses it. It is not modal, and follows the Trash while it is open, whoever changes
// it; a click on a column's header sorts by that column. Records in a Trash that reach beyond
// their entry are told below the list, never acted on.

#include "platform/os/Trash.h"
#include "platform/pm/Form.h"

#include <QList>
#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace os2 {
class TrashWatch;
}

namespace qor {

// Empty Trash: asks first (owned by `owner`; the question says how many entries and how many
// bytes), then deletes everything in every Trash for good, telling what could not be deleted
// and why. Whether the user said yes.
bool AskAndEmptyTrash(QWidget* owner);
// The Empty question's text for these entries.
QString EmptyTrashQuestion(const QList<os2::TrashEntry>& entries);

// What a deletion names in its questions: the entry's shown name, or "objects (N)".
QString DeletedObjectsText(const QStringList& entries);

// What became of entries moved into the Trash.
struct TTrashMoves {
    bool Declined = false; // the user said No: nothing was moved
    QStringList NoTrash;   // on a drive without a Trash: still where they were
    QStringList Failed;    // still where they were; the first failure has been told
};

// How a program asks and tells while it moves entries into the Trash: its own message
// windows. Moved, when given, learns what became of them before any failure is told (the
// file manager lists its folder again then).
struct TTrashMoveDialogs {
    std::function<bool(const QString& question)> Ask; // Yes: true
    std::function<void(const QString& text)> Tell;
    std::function<void(const TTrashMoves& moves)> Moved;
};
// The message box, owned by `owner`, with a warning's Yes and No, and an error's OK.
TTrashMoveDialogs MessageBoxTrashDialogs(QWidget* owner);

// Delete into the Trash, as the file manager's Delete and a drop on the desktop's Trash do
// it: first the question "Move to the Trash: OBJECT?" when `alwaysAsk`, when there are
// several entries, or when general.cfg's "askfordelete" is 1; then each entry moved into
// the Trash of its drive; then the first failure told with its code. The entries on drives
// without a Trash are only returned: the caller says what becomes of them.
TTrashMoves MoveToTrashAsking(const QStringList& entries, bool alwaysAsk, const TTrashMoveDialogs& dialogs);

class TTrashForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TTrashForm(QWidget* Owner);

    QTreeWidget* lvEntries;
    QLabel* lUnsound; // the records that reach beyond their entry, told
    QPushButton* bRestore;
    QPushButton* bDelete;
    QPushButton* bEmpty;
    QPushButton* bClose;

    // Reads the Trash again and shows it, the current entry and the marked ones kept.
    void LoadEntries();
    void bRestoreOnClick();
    void bDeleteOnClick();
    void bEmptyOnClick();

    // Whether anything went back or away while it was open (the folder to list again).
    bool Changed() const { return m_changed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<os2::TrashEntry> marked() const;
    // Restores one entry, asking for another name while its name is taken; false when the
    // user gave up or it failed (told).
    bool restore(const os2::TrashEntry& entry);

    // The entry an item of the list shows.
    const os2::TrashEntry* entryOf(const QTreeWidgetItem* item) const;

    QList<os2::TrashEntry> m_entries;
    os2::TrashWatch* m_watch = nullptr;
    bool m_changed = false;
};

} // namespace qor
