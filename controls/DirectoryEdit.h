#pragma once
// The one-line field in which the user types a folder path.
//
// Tab completes the last component of the path with the next folder whose name begins
// with what was typed, cycling through all of them on repeated presses (a beep when none
// is left); any other key or typed character ends the cycle. Tab completes only what the
// user typed since the field took the focus, and only when a folder completes it: else
// it moves the focus on, as in every other field, so a field reached by Tab is left by it. Enter hands the text to the
// owner through `OnChangeDirectory` when it names an existing folder, else beeps.
// Ctrl+Tab moves the focus on as Tab does elsewhere. The field shows a path as names are
// shown and keeps the path behind the text (`pm::SetShownPath`, `pm::ShownFieldPath`).

#include "platform/os/DirSearch.h"
#include "platform/pm/KeyCodes.h"

#include <QLineEdit>

namespace qor {

class TDirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);
    ~TDirectoryEdit() override;

    // Tab presses since the completion began; 0 when no completion runs.
    int SearchCount() const { return m_searchCount; }
    // The folder part of the text at the completion's first Tab.
    QString SearchFolder() const { return m_searchFolder; }

    // Whether a path names an existing folder: an empty path does; "X:" and "X:\" do when
    // drive X exists, without looking at the disk; a path with wildcards never does.
    static bool IsExistingDirectory(const QString& path);

signals:
    void OnChangeDirectory(const QString& NewDir);

protected:
    // The class library's key handlers; setting the key code to 0 consumes the key.
    virtual void ScanKey(pm::TKeyCode& KeyCode, int RepeatCount);
    virtual void CharKey(QChar Key);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Starts the search for the text's last component; true when a folder was found.
    bool firstFolder();
    // From the entry the search stands on (when `found`), the first folder; false for none.
    bool onFolder(bool found);
    void completeFolder();
    void showFolderFound();
    void endCompletion();

    int m_searchCount = 0;
    bool m_typed = false; // the user typed in the field since it took the focus
    QString m_searchFolder;
    os2::DirSearch m_folderSearch;
};

} // namespace qor
