#pragma once
// The file manager's settings dialog `TThemeForm`: the appearance theme and the theme of
// the file-type pictures, each from the theme folders below the program's "Bitmaps" with a
// preview, and the text editor and search program. OK writes brenvik.cfg; the themes show
// at the next start.
//
// The theme names follow the lists as the user moves through them; Cancel (or Esc, or
// closing the window) puts back the names the window had when the dialog opened. A "..."
// button whose file dialog is cancelled leaves its field as it was.

#include "platform/pm/Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;

namespace qor {
class TListBox;
}

namespace brenvik {

class TThemeForm : public pm::TForm {
    Q_OBJECT
public:
    explicit TThemeForm(QWidget* owner = nullptr);

    QFrame* Shape1;
    QLabel* Image1;
    QLabel* Label1;
    QFrame* Bevel1;
    QLabel* Label2;
    QLabel* Label3;
    qor::TListBox* BoxTheme;
    qor::TListBox* BoxITheme;
    QLabel* pTheme;
    QLabel* imgTheme;
    QLabel* pITheme;
    QLabel* imgITheme;
    QLabel* Label4;
    QLineEdit* edEditor;
    QPushButton* bEditor;
    QLabel* Label5;
    QLineEdit* edFinder;
    QPushButton* bFinder;
    QFrame* Bevel2;
    // Names in the natural order ("f2" before "f10"); cleared, character by character.
    QCheckBox* cbNaturalOrder;
    QPushButton* bOK;
    QPushButton* bCancel;

    void ThemeFormOnCreate();
    void ThemeFormOnShow();
    void BoxThemeOnItemFocus(int Index);
    void BoxIThemeOnItemFocus(int Index);
    void BoxThemeOnItemSelect(int Index);
    void BoxIThemeOnItemSelect(int Index);
    void bFinderOnClick();
    void bEditorOnClick();
    void bOKOnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // A theme's preview.bmp into its image; a theme without one keeps what was shown.
    void ShowThemePreview(const QString& theme, QLabel* image);
    // The open-file dialog for a program; its answer in the field, unless it was cancelled.
    void ChooseProgram(QLineEdit* field);

    QString m_themeAtShow;
    QString m_iconThemeAtShow;
};

} // namespace brenvik
