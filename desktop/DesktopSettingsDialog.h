#pragma once
// The desktop settings dialog `TWexCfgForm`: the wallpaper and its placement, the desktop
// colour and the gradient's second colour, the icon size and the language file. OK
// rebuilds wex.cfg and general.cfg; the desktop then reloads its settings.
//
// One dialog is made for each run and freed at its end. A click on the preview chooses a
// picture (one that is no bitmap is converted into the program folder's "~wex.bmp" and
// named by that), a click on a colour swatch chooses its colour, a click on "[...]" a
// language file.

#include "platform/pm/Form.h"
#include "platform/pm/SysColors.h"

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qor {
class TBevel;
class TImage;
class TShape;
} // namespace qor

namespace wex {

class TWexCfgForm : public pm::TForm {
    Q_OBJECT
public:
    // programFolder: the desktop's program folder, ending in "\".
    TWexCfgForm(QWidget* owner, const QString& programFolder);

    QString FWALLPAPER;
    pm::TColor FCOLOR1 = 0;
    pm::TColor FCOLOR2 = 0;

    QLabel* LWALLPAPER;
    QLabel* LCOLOR;
    QLabel* LICONS;
    QLabel* LGRADIENT;
    qor::TImage* IWALLPAPER;
    qor::TShape* SHCOLOR;
    qor::TBevel* BEVEL1;
    qor::TBevel* BEVEL2;
    QRadioButton* RBCENTER;
    QRadioButton* RBSTRETCH;
    QRadioButton* RBTILE;
    QRadioButton* RBLU;
    QRadioButton* RBRU;
    QRadioButton* RBLB;
    QRadioButton* RBRB;
    QRadioButton* RBGRADIENT;
    qor::TShape* SHGRADIENT;
    QLineEdit* EDICONS;
    QPushButton* BOK;
    QPushButton* BCANCEL;
    QLabel* LLANGUAGE;
    QLineEdit* EDLANGUAGE;
    QLabel* LLANGCHANGE;

    // Click handlers.
    void IWALLPAPEROnClick();
    void SHCOLOROnClick();
    void SHGRADIENTOnClick();
    void LLANGCHANGEOnClick();

    // The placement buttons with their words, in the order OK tests them.
    struct TStyleButton {
        QRadioButton* button;
        const char* word;
    };
    std::array<TStyleButton, 8> StyleButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The colour dialog for a swatch and the field that keeps its colour.
    void ChooseColor(qor::TShape* swatch, pm::TColor& field);

    QString m_programFolder;
};

// Runs the dialog over `desktop` with the wallpaper path in use. 0 after OK with both
// files rewritten; 1 after Cancel or any other close, and when a file could not be
// written (a message names it): the desktop then reloads nothing.
uint16_t RunSettingsDialog(const QString& Wallpaper, QWidget* desktop, const QString& programFolder);

} // namespace wex
