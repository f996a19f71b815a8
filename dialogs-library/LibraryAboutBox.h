#pragma once
// The library's about box: icon and program name, four tabs and the text of the file that
// belongs to the chosen tab.

#include "dialogs-library/QorShortString.h"

#include "platform/pm/Form.h"

#include <QString>

#include <cstdint>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace pm {
class TCanvas;
struct TRect;
} // namespace pm

namespace qordlgs {

namespace dialogs {
class TPaintBox;
}
using dialogs::TPaintBox;

class TAboutDlg : public pm::TForm {
    Q_OBJECT
public:
    TAboutDlg();

    TPaintBox* pBox;
    QLabel* LName;
    QPushButton* bClose;
    QTabBar* tsTabs;
    QFrame* qPanel;
    QPlainTextEdit* mInfo;
    uint32_t IMGLOGO = 0;
    QString ABOUT;
    QString AUTHORS;
    QString THANKS;
    QString LICENSEFILE;

    void PaintBox1OnPaint(TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect& rect);
    void AboutDlgOnCreate();
    void tsTabsOnChange(int NewTab);

    // Fills mInfo with the lines of a text file when the file is there; nothing otherwise.
    void LoadInfo(const QString& FileName);
};

// The running box while an export shows it.
extern TAboutDlg* AboutDlg;

// Always 0. The icon handle is drawn, never freed.
uint16_t AboutDialogs(const QString& AboutFile, const QString& AuthorsFile, const QString& ThanksFile,
                      const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                      uint32_t Icon);

} // namespace qordlgs

extern "C" {
// Ordinal 8.
uint16_t QORABOUTDIALOGS(const QorShortString* AboutFile, const QorShortString* AuthorsFile,
                         const QorShortString* ThanksFile, const QorShortString* Caption,
                         const QorShortString* ProgramName, const QorShortString* LicenceFile, uint32_t Icon);
}
