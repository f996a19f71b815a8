#pragma once
// The suite's one dialog for choosing a file to open or a name to save under: a folder
// listing, a name field, a filter box, a folder field with a drive box and five tool-bar
// buttons, and four large buttons on a navy panel at the left (home folder, documents,
// CD-ROM, floppy). It returns one full path built from the folder shown and the name; it
// never opens, creates or tests the file itself.
//
// The shared library builds the same dialog (a small subclass): it starts from its form
// data, sets no font, asks and reports with its own boxes and returns its result as a
// short string of 255 bytes.

#include "linked-dialogs/QordlgsFrame.h"

#include "platform/pm/Form.h"
#include "platform/pm/KeyCodes.h"

#include <QImage>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qor {

class TCustomDriveComboBox;
class TDirectoryEdit;
class TExplorerButton;
class TQORListBox;

class TQOROpenDialog : public pm::TForm {
    Q_OBJECT
public:
    explicit TQOROpenDialog(QWidget* Owner);
    ~TQOROpenDialog() override;

    TQORListBox* PLIST = nullptr;
    TBevel* PLISTBEVEL = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCANCEL = nullptr;
    QLabel* LABEL1 = nullptr;
    QLabel* LABEL2 = nullptr;
    QLineEdit* EDNAME = nullptr;
    TDirectoryEdit* EDPATH = nullptr;
    QComboBox* CBMASK = nullptr;
    TCustomDriveComboBox* DRBOX = nullptr;
    QFrame* TBAR = nullptr;
    QFrame* QPANEL = nullptr;
    TExplorerButton* XBUP = nullptr;
    TExplorerButton* XBREFRESH = nullptr;
    TExplorerButton* XBNEW = nullptr;
    TExplorerButton* XBBOOKMARKS = nullptr;
    TExplorerButton* XBADDBOOKMARK = nullptr;
    QMenu* BMMENU = nullptr;
    QAction* BOOKITEM = nullptr;
    TExplorerButton* XBHOME = nullptr;
    TExplorerButton* XBDOCS = nullptr;
    TExplorerButton* XBCDROM = nullptr;
    TExplorerButton* XBFLOPPY = nullptr;
    QImage BMPDIR;
    QImage BMPFILE;
    bool WASBKSP = false;

    // The tool bar's height: the form's components are placed below it.
    static constexpr int ToolbarSize = 32;

    // The key hook: Backspace outside the name field goes up one folder (once per press:
    // the hook sees the key going down and coming up), F5 re-reads, F7 makes a folder, and
    // the name field follows the entry selected in the listing.
    void QOROpenDialogOnTranslateShortCut(pm::TForm* Sender, pm::TKeyCode& KeyCode, bool KeyDown);
    void cbMaskOnItemSelect(QObject* Sender, int Index);

    void edPathOnChangeDirectory(const QString& NewDir);
    void drBoxOnChange(QObject* Sender);
    void xbUpOnClick(QObject* Sender);
    void xbRefreshOnClick(QObject* Sender);
    void xbNewOnClick(QObject* Sender);
    void xbBookmarksOnClick(QObject* Sender);
    void xbAddBookmarkOnClick(QObject* Sender);
    void xbHomeOnClick(QObject* Sender);
    void xbDocsOnClick(QObject* Sender);
    void xbCDROMOnClick(QObject* Sender);
    void xbFloppyOnClick(QObject* Sender);
    void BookItemOnClick(QAction* Sender);

    // Puts the filter's entries into the filter box, shows the first and sets its mask.
    void SetFilter(const QString& Filter);
    // The folder field joined with the name field: what OK returns.
    QString ResultPath() const;
    // The drive box shows the drive of a folder the listing went to by itself.
    void ShowDriveOfPath(const QString& Path);

    // The caption and folder of a bookmark menu item.
    static QString ItemCaption(const QAction* Item);
    static QString ItemFolder(const QAction* Item);

protected:
    // The library's build: only the start values of its form data; the subclass then
    // builds the dialog with `BuildDialog`.
    TQOROpenDialog(QWidget* Owner, TDialogBuild Build);
    void BuildDialog(TDialogBuild Build);

    // The new folder's name, "" to stop.
    virtual QString AskNewFolderName();
    // Tells the user that the folder could not be created.
    virtual void ReportCreateDirError();
    // Whether OK may hand the path back: it must fit the caller's short string whole.
    virtual bool ResultFits(const QString& Path) const;

private:
    // OK hands the path back; with the name of a folder of the listing in the name field
    // (highlighted or typed) it opens that folder instead: a folder's name is never taken as
    // the file's.
    void bOkOnClick();
    bool OpenFolderNamed(const QString& Name);
    // A typed path that names a folder ("..", "D:", "C:\WORK\") opens it.
    bool OpenTypedFolder(const QString& Name);
    // The name field followed the listing's selection (`Before` is what it held): the name of
    // a folder entry only stands there while the entry is highlighted, in front of the name
    // it held.
    void NameFollowedEntry(const QString& Before);
    // The listing went to another folder: a folder's name still in the name field gives way to
    // the name it stood in front of.
    void PutKeptNameBack();
    // An entered listing entry: a file is chosen as OK chooses it.
    void pListOnItemSelect(int Index);
    void ParentFolderStep();
    void LoadPictures();
    void ReadBookmarks();
    QAction* AddBookItem(const QString& Caption, const QString& Folder);

    QString m_folderShown; // the text of a folder entry's name in the name field; "" when none
    QString m_keptName;    // the name the field held before it
};

// Runs the dialog (owned by the application's main form) with Caption, starting in
// InitialDir, the filter's first entry in force; the chosen full path after OK, else "".
QString ExecOpenDialog(const QString& Caption, const QString& InitialDir, const QString& Filter);

// What ExecOpenDialog and the library's export do with a dialog they created.
QString RunOpenDialog(TQOROpenDialog& Dialog, const QString& Caption, const QString& InitialDir,
                      const QString& Filter);

} // namespace qor
