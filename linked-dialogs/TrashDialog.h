#pragma once
// The Trash as the file manager and the desktop show it: every entry of the user's Trash
// and of the Trashes of other drives, with its name, the folder it came from and when it
// went.
// Restore puts the marked entries back (a name taken meanwhile is told, and another name
// may be given), Delete removes them for good and Empty Trash removes everything, each
// after a question. Keys: arrows in the list, Return restores, Delete deletes, Escape closes.

#include "platform/os/Trash.h"
#include "platform/pm/Form.h"

#include <QList>

class QPushButton;
class QTreeWidget;

namespace qor {

// Empty Trash: asks first (owned by `owner`), then deletes everything in every Trash for
// good, telling what could not be deleted. Whether the user said yes.
bool AskAndEmptyTrash(QWidget* owner);

class TTrashForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TTrashForm(QWidget* Owner);

    QTreeWidget* lvEntries;
    QPushButton* bRestore;
    QPushButton* bDelete;
    QPushButton* bEmpty;
    QPushButton* bClose;

    // Reads the Trash again and shows it.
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

    QList<os2::TrashEntry> m_entries;
    bool m_changed = false;
};

} // namespace qor
