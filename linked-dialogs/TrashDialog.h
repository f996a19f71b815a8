#pragma once
// The Trash as the file manager and the desktop show it: every entry of the user's Trash
// and of the Trashes of other drives, with its name, the folder it came from and when it
// went.
// Restore puts the marked entries back (a name taken meanwhile is told, and another name
// may be given), Delete removes them for good and Empty Trash removes everything, each
// after a question whose default keeps everything. A deletion for good runs on a thread of
// its own, through the Trash's one removal (os2::DeleteEntriesFromTrash, os2::EmptyTrash), its
// progress shown below the list with Stop; the view answers meanwhile, and closing it
// stops the deletion as Stop does (what is left stays in the Trash). Keys: arrows in the
// list, a typed name goes to the entry it begins, Return restores, Delete deletes, Escape
// closes; Return on a button presses it. It is not modal, and follows the Trash while it is
// open, whoever changes it (while a deletion for good runs, the list is read again once it
// has ended, not at each of its many changes); a click on a column's header sorts by that column. Records in a Trash that reach beyond
// their entry are told below the list, never acted on. What a deletion for good left when its
// process ended midway (listed nowhere) is finished off as the view finds it, beside the window
// with its progress shown, once while the view is open; a deletion asked for meanwhile stops it
// and starts as soon as it has stopped.

#include "platform/os/Trash.h"
#include "platform/pm/Form.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace os2 {
class TrashWatch;
}

namespace qor {

// The Empty question's text for these entries: how many entries and how many bytes.
QString EmptyTrashQuestion(const QList<os2::TrashEntry>& entries);

// What a deletion names in its questions: the entry's shown name, or "objects (N)".
QString DeletedObjectsText(const QStringList& entries);

// What became of entries moved into the Trash.
struct TTrashMoves {
    bool Declined = false; // the user said No: nothing was moved
    QStringList NoTrash;   // on a drive without a Trash: still where they were
    QStringList Failed;    // still where they were; the first failure has been told
    // Names too long for the Trash whose deletion for good the user chose (asked so): still
    // where they were, for the caller to delete without asking again.
    QStringList ForGood;
};

// How a program asks and tells while it moves entries into the Trash: its own message
// windows. Moved, when given, learns what became of them before any failure is told (the
// file manager lists its folder again then).
struct TTrashMoveDialogs {
    std::function<bool(const QString& question)> Ask; // Yes: true
    // A question whose Yes deletes for good, No its default; without it, nothing is offered
    // for deletion.
    std::function<bool(const QString& question)> AskForGood;
    std::function<void(const QString& text)> Tell;
    std::function<void(const TTrashMoves& moves)> Moved;
};
// The message box, owned by `owner`, with a warning's Yes and No, and an error's OK; it
// offers no deletion for good (no AskForGood).
TTrashMoveDialogs MessageBoxTrashDialogs(QWidget* owner);

// Delete into the Trash, as the file manager's Delete and a drop on the desktop's Trash do
// it: first the question "Move to the Trash: OBJECT?" when `alwaysAsk`, when there are
// several entries, or when general.cfg's "askfordelete" is 1; then each entry moved into
// the Trash of its drive; then the first failure told with its code. The entries on drives
// without a Trash are only returned: the caller says what becomes of them. A name too long
// for its record is offered a shorter record name; when the user declines, deletion for good
// is offered after a question that says so (ForGood).
TTrashMoves MoveToTrashAsking(const QStringList& entries, bool alwaysAsk, const TTrashMoveDialogs& dialogs);

class TTrashForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TTrashForm(QWidget* Owner);
    ~TTrashForm() override;

    QTreeWidget* lvEntries;
    QLabel* lUnsound; // the records that reach beyond their entry, told
    QPushButton* bRestore;
    QPushButton* bDelete;
    QPushButton* bEmpty;
    QPushButton* bClose;
    // While a deletion for good runs: how far it is, and its stop.
    QProgressBar* pbDeleting;
    QLabel* lDeleting;
    QPushButton* bCancel;

    // Reads the Trash again and shows it, the current entry and the marked ones kept.
    void LoadEntries();
    void bRestoreOnClick();
    void bDeleteOnClick();
    void bEmptyOnClick();
    void bCancelOnClick();

    // Deletes `entries` for good (empties the Trash of them when `everything`), without
    // asking: on a thread of its own, shown below the list; false when one runs already.
    bool DeleteForGood(const QList<os2::TrashEntry>& entries, bool everything = false);
    bool Deleting() const { return m_deleting != nullptr; }
    // Whether nothing else may be asked: a deletion runs that is not only the finishing of
    // leftovers, or one waits for that to stop.
    bool Busy() const;

Q_SIGNALS:
    // A deletion for good has ended (done, stopped or failed, and told).
    void DeletionEnded();

public:

    // Whether anything went back or away while it was open (the folder to list again).
    bool Changed() const { return m_changed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<os2::TrashEntry> marked() const;
    // Restores one entry, asking for another name while its name is taken; false when the
    // user gave up or it failed (told).
    bool restore(const os2::TrashEntry& entry);

    // The entry an item of the list shows.
    const os2::TrashEntry* entryOf(const QTreeWidgetItem* item) const;

    struct TDeletion;
    // Runs `deletion` on a thread of its own, shown below the list.
    void startDeletion(const std::shared_ptr<TDeletion>& deletion);
    // Finishes off, so, what deletions for good whose processes are gone left in the Trash, as
    // the last listing found it (m_leftovers), where this view has not tried it yet.
    void finishLeftovers();
    void showDeletion();
    void deletionEnded();
    void enableButtons();

    std::shared_ptr<TDeletion> m_deletion;
    std::unique_ptr<QThread> m_deleting;
    QTimer* m_deletionShown = nullptr;

    QList<os2::TrashEntry> m_entries;
    QStringList m_leftovers; // found by the last listing
    QSet<QString> m_leftoversTried;
    bool m_closed = false; // closed (not minimised) since it was last shown
    // What the user asked to delete while leftovers were being finished.
    struct TAsked {
        QList<os2::TrashEntry> entries;
        bool everything = false;
    };
    std::optional<TAsked> m_asked;
    os2::TrashWatch* m_watch = nullptr;
    bool m_changed = false;
};

} // namespace qor
