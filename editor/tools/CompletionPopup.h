#pragma once
// The code-completion popup: a small modal window with a strip of three labels (HTML, PHP,
// IPF) that load a completion list each, and the list. The user takes an item with Enter or
// a double click, or leaves with Esc; the frame then inserts the item, turned into text, at
// the caret of the active editor window.
//
// The lists are the text files "HTML.txt", "PHP.txt" and "IPF.txt" in DLL\CodeInsight below
// the program folder, one item a line. In an item, every " - " stands for a break that leaves
// an empty line between its parts, and " |" starts a comment that is shown but not inserted.

#include "platform/pm/Form.h"

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace qor {
class TListBox;
}

namespace editor {

class TEditor2;
class TEditorModel;

// Turns a list item into the text to insert, in place, and returns it as well: each " - "
// from left to right becomes two line ends (CR LF CR LF), then everything from the first " |"
// on goes. The text never exceeds 255 characters.
QString MakeInsText(QString& s);

// Inserts an item, turned into text, at the caret of a window as one undoable change and
// removes the block there. Nothing happens for an empty item or a read-only window.
bool InsertCompletion(TEditorModel& window, const QString& item);

class TInsForm : public pm::TForm {
    Q_OBJECT
public:
    // The lists are looked for below `programFolder` (OS/2 form, ending in "\"); empty: the
    // running program's folder.
    explicit TInsForm(QWidget* owner = nullptr, const QString& programFolder = QString());
    ~TInsForm() override;

    QWidget* tBar = nullptr;
    QLabel* bHTML = nullptr;
    QLabel* bPHP = nullptr;
    QLabel* bIPF = nullptr;
    qor::TListBox* InsBox = nullptr;
    QFrame* Bevel1 = nullptr;

    // The item taken; empty when the popup was left without one.
    QString InsChoice;

    // The file of a list: the program folder followed by "\DLL\CodeInsight\" and the name.
    QString ListFileName(const QString& name) const;
    // Clears the list and loads a list file into it; False (and an empty list) when the file
    // cannot be read.
    bool LoadList(const QString& name);

    // The frame and the editor window the popup opens by.
    void SetPlacement(QWidget* frame, TEditor2* window);

    void INSFORMONCREATE();
    void INSFORMONSHOW();
    void BHTMLONCLICK();
    void BPHPONCLICK();
    void BIPFONCLICK();
    void INSBOXONITEMSELECT(int index);
    void INSBOXONDBLCLICK();
    void INSFORMONTRANSLATESHORTCUT(pm::TKeyCode& keyCode, bool keyDown);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeItem(int index);

    QString m_programFolder;
    QWidget* m_frame = nullptr;
    TEditor2* m_window = nullptr;
};

// The code-completion command of the frame: shows the popup modally by the caret of the
// window, makes the frame active again, and inserts the item taken. False when nothing was
// inserted (no window, nothing taken).
bool ExecCodeInsight(TInsForm& form, QWidget* frame, TEditor2* window);

} // namespace editor
