#pragma once
// The open-with dialog `TTypesForm`: the user picks the program that opens the files of one
// extension, from the programs of the association table and the open-with list, or any
// program file through "Other program...". The caller sets `AssocExtension`, shows the
// one `TypesForm` modally and, after OK, reads `ChosenProgram` ("" when none was chosen);
// writing the choice into the table is the caller's. Above the table's programs it lists the
// applications installed for the file's type (SetFileType), with their names and icons; one
// chosen there is `ChosenApp`, and `ChosenAppIsDefault` when the user asked to open every
// file of the type with it.

#include "platform/os/DesktopApps.h"
#include "platform/pm/Form.h"
#include "platform/pm/IconHandles.h"

#include <QHash>
#include <QImage>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qor {
class TBevel;
class TBitmapListBox;
} // namespace qor

namespace brenvik {

class TTypesForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TTypesForm(QWidget* Owner);
    ~TTypesForm() override;

    QLabel* Label1;
    QPushButton* bOther;
    QPushButton* bOK;
    QPushButton* bCancel;
    qor::TBevel* Bevel1;
    QFrame* Panel1;
    qor::TBevel* Bevel2;
    qor::TBitmapListBox* AppsBox;
    QLabel* Image1; // hidden: holds the picture every entry shows
    QWidget* pBox;  // the selected item's icon
    QCheckBox* cbDefault; // make the chosen application the type's default

    // The MIME type of the file the choice is for, set before each showing.
    void SetFileType(const QString& MimeType) { m_fileType = MimeType; }
    const QString& FileType() const { return m_fileType; }

    void TypesFormOnCreate();
    void TypesFormOnShow();
    void AppsBoxOnItemFocus(int Index);
    void bOtherOnClick();
    void pBoxOnPaint();

    // The picture every entry of the list shows.
    const QImage& EntryPicture() const { return m_entryPicture; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage m_entryPicture;
    QString m_fileType;
    // The list's lines that are installed applications, by line.
    QHash<int, os2::TDesktopApp> m_apps;
};

// The dialog, made with the main window.
extern TTypesForm* TypesForm;
// The extension being associated, lower case with its dot (".txt").
extern QString AssocExtension;
// The program chosen; "" for none.
extern QString ChosenProgram;
// The installed application chosen instead (its Id "" for none), and whether it is to be
// the default for the file's type.
extern os2::TDesktopApp ChosenApp;
extern bool ChosenAppIsDefault;
// The icon of the item selected in the main window's list, taken at each showing.
extern pm::HPOINTER ItemIcon;

} // namespace brenvik
