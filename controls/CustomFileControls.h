#pragma once
// The suite's file-system controls: the folder list, the drive box and the file list.
//
// `TCustomDirectoryListBox` shows a folder as a tree in list form: the drive root, one
// line per component of the folder's path, then the folder's subfolders sorted by name
// (case of A to Z ignored), each line indented by its depth. Each line's value holds its
// depth in bits 0 to 7 and, for subfolder lines, bit 8 (256). Opening a line (double click
// or Enter) moves the list to that folder. `Directory` always has a drive and no final
// "\" ("C:" for a root). The lines and `DirLabel` show names as names are shown
// (`os2::ShownName`); `Directory` and `LinePath` keep them exact.
//
// `TCustomDriveComboBox` lists the drives as "X:", adding " [label]" to a drive's line the
// first time the drive is chosen. A drive attached after the box was filled is listed when
// it is asked for (or when the list drops down), and a file system mounted or unmounted
// adds or removes its line at once.
//
// `TCustomFilelistBox` lists the entries of `Directory` that match `Mask` and not
// `ExcludeMask` (";"-separated patterns, taken as written), filtered by `FileType`;
// folders read "[name]".
//
// Linked: a drive box's `DirList` follows its drive and moves it along; a folder list's
// `FileList` follows its folder and moves it along; `DirLabel` shows the folder. Links are
// cleared when the linked control is destroyed. None of them touches the host file
// system: drives, current folders and searches come from the platform.

#include "controls/CustomListBox.h"
#include "controls/MaskedBitmaps.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace qor {

class TCustomDriveComboBox;
class TCustomFilelistBox;

class TCustomDirectoryListBox : public TListBox {
    Q_OBJECT
public:
    // Bit 8 of a line's value: a subfolder line.
    static constexpr int32_t SubfolderLine = 256;

    explicit TCustomDirectoryListBox(QWidget* parent = nullptr);
    ~TCustomDirectoryListBox() override;

    QString Directory() const { return m_directory; }
    // Empty: the current folder; without a drive: relative to the current folder of the
    // drive of `Directory`; a final "\" is dropped. The same value again does nothing.
    void SetDirectory(const QString& path);
    // The same for a folder whose subfolders the caller has read already (in the search's
    // order, neither hidden nor system ones): the tree shows them without reading the
    // folder, now or when it is first shown, and shows them anew for the same folder.
    void SetDirectory(const QString& path, const QStringList& subfolders);
    // Moves to the current folder of another drive; nothing for the drive already shown
    // or a drive whose current folder cannot be read.
    void SetDrive(QChar letter);
    QChar GetDrive() const;
    void ReadDirectoryNames();

    // The folder a line stands for (the path it opens).
    QString LinePath(int index) const;
    // The folder of the current line, which a click or the arrow keys move to without
    // opening it, in the form of `Directory`: the folder a user picking one has in view.
    // `Directory` itself when no line is current.
    QString HighlightedDirectory() const;

    QLabel* DirLabel() const { return m_dirLabel; }
    void SetDirLabel(QLabel* label);
    TCustomFilelistBox* FileList() const { return m_fileList; }
    void SetFileList(TCustomFilelistBox* fileList);
    TCustomDriveComboBox* DriveCombo() const { return m_driveCombo; }

    // Pictures of the drive and path lines (open) and of the subfolder lines (closed);
    // their lower-left pixel's colour is transparent. nullptr removes a picture.
    const TBitmapField& PictureOpen() const { return m_pictureOpen; }
    const TBitmapField& PictureClosed() const { return m_pictureClosed; }
    void SetPictureOpen(const QImage* bitmap);
    void SetPictureClosed(const QImage* bitmap);

    void MeasureItem(int index, int& height) override;
    void DrawItem(pm::TCanvas& canvas, int index, pm::TRect rect, unsigned state) override;

signals:
    void OnChange();

protected:
    // Shows `Directory` in the label, passes it to the file list, fires `OnChange`.
    virtual void Change();
    void WindowCreated() override;
    void ItemSelect(int index) override;
    // As in a tree: Right opens the line's folder, showing its subfolders (from the folder
    // shown, goes to its first subfolder); Left goes to the line of the folder above, and
    // opens it from a line of the path.
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TCustomDriveComboBox;

    void setDirectory(const QString& path, const QStringList* subfolders);

    QString m_directory;
    // Subfolders given with the folder, for its next reading.
    std::optional<QStringList> m_givenSubfolders;
    // The exact folder names behind the lines (the lines show them trimmed).
    QStringList m_lineNames;
    TBitmapField m_pictureOpen;
    TBitmapField m_pictureClosed;
    TBitmapField m_maskOpen;
    TBitmapField m_maskClosed;
    QPointer<QLabel> m_dirLabel;
    QPointer<TCustomFilelistBox> m_fileList;
    QPointer<TCustomDriveComboBox> m_driveCombo;
};

class TCustomDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomDriveComboBox(QWidget* parent = nullptr);
    ~TCustomDriveComboBox() override;

    // The current drive letter; null until the first drive is set.
    QChar Drive() const { return m_drive; }
    // Selects a drive's line (looking for drives attached since the box was filled) and
    // moves the linked folder list there. A letter no drive has keeps the current drive.
    void SetDrive(QChar letter);
    // Lists the drives of the table in force: new ones added, gone ones removed.
    void RefreshDrives();

    TCustomDirectoryListBox* DirList() const { return m_dirList; }
    void SetDirList(TCustomDirectoryListBox* dirList);

    void showPopup() override;

signals:
    void OnChange();
    void OnItemSelect(int Index);

protected:
    // Moves the linked folder list to `Drive`, then fires `OnChange`.
    virtual void Change();
    // The user chose a line.
    virtual void SelectionMade(int index);
    // The volume label of a drive, "" when it has none or cannot be read.
    virtual QString QueryVolumeLabel(QChar letter) const;

private:
    int lineOfDrive(QChar letter) const;
    // Adds the drives of the logical drive map that have no line yet, in letter order.
    void addMissingDrives();

    QChar m_drive;
    QPointer<TCustomDirectoryListBox> m_dirList;
};

// Members of `FileType`.
enum TFileAttr : unsigned {
    ftReadOnly = 0x01,
    ftHidden = 0x02,
    ftSystem = 0x04,
    ftVolumeID = 0x08,
    ftDirectory = 0x10,
    ftArchive = 0x20,
    ftNormal = 0x80,
};
using TFileType = unsigned;

class TCustomFilelistBox : public TCustomListBox {
    Q_OBJECT
public:
    explicit TCustomFilelistBox(QWidget* parent = nullptr);
    ~TCustomFilelistBox() override;

    QString Mask() const { return m_mask; }
    // Empty means "*".
    void SetMask(const QString& mask);
    QString ExcludeMask() const { return m_excludeMask; }
    void SetExcludeMask(const QString& mask);
    TFileType FileType() const { return m_fileType; }
    void SetFileType(TFileType fileType);
    QString Directory() const { return m_directory; }
    // As the folder list's, but a relative path starting with "\" or "/" is appended to
    // the current folder as it stands.
    void SetDirectory(const QString& path);

    QLineEdit* FileEdit() const { return m_fileEdit; }
    // The edit shows the current entry's path, or `Mask` when there is none.
    void SetFileEdit(QLineEdit* edit);
    TCustomDirectoryListBox* FolderList() const { return m_folderList; }

    // `Directory` "\" current line's text ("C:\Work\[Src]" for a folder); "" without one.
    QString GetFileName() const;
    QChar GetDrive() const;
    void ReadFileNames();

signals:
    void OnChange();

protected:
    // Shows `GetFileName` (or `Mask`) in the linked edit, as names are shown and kept behind
    // its text (`pm::SetShownPath`), selected, then fires `OnChange`.
    virtual void Change();
    void WindowCreated() override;
    void ItemFocus(int index) override;

private:
    friend class TCustomDirectoryListBox;

    QString m_mask;
    QString m_excludeMask;
    QString m_directory;
    TFileType m_fileType = ftNormal;
    QPointer<QLineEdit> m_fileEdit;
    QPointer<TCustomDirectoryListBox> m_folderList;
};

} // namespace qor
