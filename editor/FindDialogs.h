#pragma once
// The class library's find and replace dialogs: the text to find (and the new text), letter
// case and whole words, where the search starts (caret or edge of the range), the range
// (whole text or marked block), the direction and, for replacing, the question at each place.
// The replace dialog has a separate replace-all button.

#include "platform/pm/Form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace editor {

class TFindDialog : public pm::TForm {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* owner = nullptr);
    ~TFindDialog() override;

    // The editor window's search values, in and out.
    QString FindText() const;
    void SetFindText(const QString& text);
    int Options() const; // TSearchOption bits
    void SetOptions(int options);
    int Origin() const; // 1 from the caret, 0 from the edge of the range
    void SetOrigin(int origin);
    int Scope() const; // 0 whole text, 1 marked block
    void SetScope(int scope);
    int Direction() const; // 0 forwards, 1 backwards
    void SetDirection(int direction);

    QLineEdit* FindEdit = nullptr;
    QCheckBox* CaseBox = nullptr;
    QCheckBox* WholeWordsBox = nullptr;
    QRadioButton* ForwardButton = nullptr;
    QRadioButton* BackwardButton = nullptr;
    QRadioButton* GlobalButton = nullptr;
    QRadioButton* SelectedButton = nullptr;
    QRadioButton* FromCaretButton = nullptr;
    QRadioButton* EntireScopeButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    // The replace dialog's rows are made here too, between the text and the options.
    TFindDialog(QWidget* owner, bool replacing);

    QLineEdit* m_replaceEdit = nullptr;
    QCheckBox* m_confirmBox = nullptr;
    QPushButton* m_replaceAllButton = nullptr;
};

class TReplaceDialog : public TFindDialog {
    Q_OBJECT
public:
    // The modal result of the replace-all button.
    static constexpr int cmReplaceAll = 0x8040;

    explicit TReplaceDialog(QWidget* owner = nullptr);
    ~TReplaceDialog() override;

    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    bool Confirm() const;
    void SetConfirm(bool confirm);

    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* ConfirmBox = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
};

} // namespace editor
