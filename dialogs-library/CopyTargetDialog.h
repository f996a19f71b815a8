#pragma once
// The copy-target dialog: where a file or folder is to be copied or moved and under which
// name. The destination comes from a drive box with a folder tree (Drives tab) or from the
// folders of the user's bookmark files (Bookmarks tab).

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace qor {
class TBitmapListBox;
class TCustomDirectoryListBox;
class TCustomDriveComboBox;
} // namespace qor

namespace qordlgs {

class TTempForm : public pm::TForm {
    Q_OBJECT
public:
    TTempForm();

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* srcName;
    QLineEdit* destName;
    QPushButton* bCopy;
    QPushButton* bCancel;
    QTabBar* Tabs;
    QFrame* GroupBox1;
    QLabel* DirLab;
    qor::TCustomDirectoryListBox* Dir;
    qor::TCustomDriveComboBox* Drive;
    QFrame* GroupBox2;
    QLabel* DirLab2;
    QLabel* Label3;
    qor::TBitmapListBox* ListBox1;

    // Whether a bookmark has had the focus or been chosen since the dialog opened.
    bool BookmarkChosen = false;
    // The folder of the bookmark chosen last, which its line and DirLab2 show.
    QString BookmarkFolder;

    void TempFormOnCreate();
    void TabsOnChange(int NewTab);
    void ListBox1OnItemFocus(int Index);
    void ListBox1OnItemSelect(int Index);

    // The target the dialog's state stands for: folder and new name.
    QString TargetPath() const;
};

// The running dialog while an export shows it.
extern TTempForm* TempForm;

// Fills the list with the folders (line 4) of the bookmark files, each with the folder
// picture. Files that cannot be read are left out.
void LoadBookmarkFolders(qor::TBitmapListBox* List);

// The target path after OK, "" otherwise (also after OK on the Bookmarks tab before any
// bookmark was chosen).
QString CopyDialog(const QString& Name, const QString& Action);

} // namespace qordlgs

extern "C" {
// Ordinal 6.
QorShortString* QORCOPYDIALOG(const QorShortString* Name, const QorShortString* Action, QorShortString* Result);
}
