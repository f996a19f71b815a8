#pragma once
// The linked about box: logo and program name, four tabs (About, Authors, Thanks,
// Licence) and a read-only text area. The first three texts are the caller's string
// lists, held by reference while the box runs; the licence is read from its file at each
// choice of its tab.

#include "linked-dialogs/QordlgsFrame.h"

#include "platform/pm/Form.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <cstdint>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace qor {

class TAboutDlg : public pm::TForm {
    Q_OBJECT
public:
    explicit TAboutDlg(QWidget* Owner);

    TImage* IMGLOGO;
    QLabel* LNAME;
    QPushButton* BCLOSE;
    QTabBar* TSTABS;
    QFrame* QPANEL;
    QPlainTextEdit* MINFO;
    const QStringList* ABOUT = nullptr;
    const QStringList* AUTHORS = nullptr;
    const QStringList* THANKS = nullptr;
    QString LICENSEFILE;

    // Fills the text area for the tab chosen; every change of tab is allowed.
    void tsTabsOnChange(QObject* Sender, int NewTab, bool& AllowChange);

    // The text area := a copy of the lines (nothing for nullptr).
    void ShowLines(const QStringList* lines);

private:
    void LoadLicence();
};

// Always 0. AuthorLines and ThanksLines may be nullptr; the lists must live until the
// routine returns. The logo (nullptr: none) is copied.
uint16_t ExecAboutDlg(const QStringList* AboutLines, const QStringList* AuthorLines, const QStringList* ThanksLines,
                      const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                      const QIcon* Logo);

} // namespace qor
