#pragma once
// The shell chooser's window `TMainForm`: the shells of `sarnel.cfg` as a list of pictures
// with captions. Choosing one starts it in a session of its own and hides the window, which
// stays hidden while the program goes on running and shows again when it has ended, so that
// another can be chosen or the machine shut down; Shutdown starts the system's
// "shutdown.exe" and Hide only hides. Without `sarnel.cfg` the window explains the file.
// A shell that cannot be started is reported with its program and the start's result, and
// the window stays, so that another can be chosen.
//
// Every file lies in the program's own folder; the texts come from `sarnel.cfg` or are
// built in (English), never from the suite's language files.

#include "platform/pm/Form.h"

#include <QImage>
#include <QTimer>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brenvik {
class TListView;
}

namespace sarnel {

using brenvik::TListView;

class TMainForm : public pm::TForm {
    Q_OBJECT
public:
    // programFolder: the OS/2 folder of `sarnel.cfg` and the pictures (default: the
    // program's own).
    explicit TMainForm(const QString& programFolder = QString());
    ~TMainForm() override;

    QLabel* lbHallo;
    TListView* vBox;
    QFrame* bvBox;
    QPushButton* bChoose;
    QPushButton* bShutdown;
    QPushButton* bHide;
    QLabel* iDefault;
    // The help in place of the list, made only when there is no settings file.
    QPlainTextEdit* mText = nullptr;

    QString SettingsFileName() const { return m_programFolder + QStringLiteral("sarnel.cfg"); }
    // The built-in picture of shells whose own picture is missing.
    QImage DefaultPicture() const { return m_defaultPicture; }

    // Reads the settings and fills the list, or shows the help text (once, at the first show).
    void MainFormOnShow();
    // The list's choice (double click or Enter): starts that shell.
    void vBoxOnItemSelect(QObject* Sender, int32_t Index);
    // Starts the selected shell; nothing without a selection.
    void bChooseOnClick();
    // Starts "shutdown.exe"; the window stays.
    void bShutdownOnClick();
    void bHideOnClick();
    // Starts a program in a session of its own from the folder given (made current first).
    // False when it could not be started, after the message that says so. Its process id
    // in *ProcessId when asked for (0 when none is known).
    bool StartProgram(const QString& Program, QString Folder, uint32_t* ProcessId = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // Closed (the session's end), the window no longer comes back for its shell.
    void closeEvent(QCloseEvent* event) override;

private:
    void StartShell(int32_t Index);
    // Shows the window again once the shell it started has ended.
    void WatchShell();

    QString m_programFolder;
    QImage m_defaultPicture;
    bool m_shown = false;
    uint32_t m_shell = 0; // the process id of the shell started last, while it runs
    QTimer m_shellWatch;
};

} // namespace sarnel
