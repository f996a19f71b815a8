#pragma once
// The folder listing of the open-file dialogs: the subfolders of `Path`, then the files
// whose extension occurs in `Mask`. Entering a folder entry (Enter, double click) opens
// that folder in place; pressing a mouse button on an entry copies its name into
// `SelectedName`, and every change of folder is copied into `SelectedPath`.
//
// Paths are OS/2 paths, kept exactly as given (with or without a final "\"). Entries and
// the two fields show names as names are shown (`os2::ShownName`); an entry's `Text` holds
// its name, and `SelectedPath` keeps the path behind its text (`pm::ShownFieldPath`).

#include "controls/ContainerList.h"
#include "platform/os/DirSearch.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace os2 {
class FolderWatch;
}

namespace qor {

class TQORListBox;

// The list's bitmap copies.
using TQORListBoxBitmap = TListBitmap;

class TQORListBoxNode : public TContainerListNode {
public:
    // Raises EListViewError "Invalid listview item owner" unless the owner is a TQORListBox.
    explicit TQORListBoxNode(TContainerList* Owner);

    bool IsFolder = false;
};

class TQORListBox : public TContainerList {
    Q_OBJECT
public:
    explicit TQORListBox(QWidget* owner = nullptr);
    ~TQORListBox() override;

    TQORListBoxNode* AddNode(const QString& Caption, int64_t Value, const QImage* Bitmap);
    TQORListBoxNode* AddFileItem(const QString& Name, int64_t Value, const QImage* Bitmap, bool IsFolder);
    TQORListBoxNode* GetItem(int32_t Index) const;
    TQORListBoxNode* ItemAtPos(pm::TPoint Point) const;

    // Adds the folder's entries to the list (it is not emptied first). After every listing
    // the cursor stands on the first entry, or, after a move up, on the folder left.
    void ReadDirectory();

    QString Path() const { return m_path; }
    // Ignored for a folder that cannot be searched or yields nothing, or equal to `Path`.
    void SetPath(const QString& NewPath);
    QString Mask() const { return m_mask; }
    void SetMask(const QString& NewMask);
    // Opens a folder entry in place (the new folder is not tested first); true when the
    // listing was replaced.
    bool OpenFolderItem(int32_t Index);

    // Links, not owned; nil is ignored, so a link once set stays.
    void SetDirBitmap(const QImage* Value);
    void SetFileBitmap(const QImage* Value);
    void SetSelectedLabel(QLabel* Value);
    void SetSelectedName(QLineEdit* Value);
    void SetSelectedPath(QLineEdit* Value);
    QLabel* SelectedLabel() const { return m_selectedLabel; }
    QLineEdit* SelectedName() const { return m_selectedName; }
    QLineEdit* SelectedPath() const { return m_selectedPath; }

    // The listed folder is followed on the disk: what other programs make, delete, rename
    // or write there shows within half a second, the current entry and the scroll position
    // kept. When the folder goes, the listing moves to the nearest folder that is still
    // there and `OnFolderGone` is told which folder went.
    std::function<void(const QString& Gone)> OnFolderGone;

    // The default `OnMouseDown`: selects the entry under the pointer and names it in
    // `SelectedName`.
    void ListMouseDown(QObject* Sender, pm::TMouseButton Button, pm::TShiftState Shift, int32_t X, int32_t Y);

protected:
    std::unique_ptr<TContainerListNode> CreateNode() override;
    void ControlNotification(int Code, pm::ContainerRecord* Record) override;
    void PaintMarks(pm::TCanvas& canvas) override;

private:
    bool FitsMask(const QString& name) const;
    void AddEntries(os2::DirSearch& search, os2::APIRET rc);
    void ReadAgain();
    void FolderGone(const QString& Folder);

    QString m_path;
    QString m_mask = QStringLiteral("*.*");
    QImage m_dirBitmap;
    QImage m_fileBitmap;
    bool m_hasDirBitmap = false;
    bool m_hasFileBitmap = false;
    QPointer<QLabel> m_selectedLabel;
    QPointer<QLineEdit> m_selectedName;
    QPointer<QLineEdit> m_selectedPath;
    uint32_t m_searchAttributes = 0x37;
    os2::FolderWatch* m_watch;
};

// The note of every window whose folder went: which folder, and which it shows instead.
QString FolderGoneNote(const QString& Gone, const QString& Shown);

} // namespace qor
