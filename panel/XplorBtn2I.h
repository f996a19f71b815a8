#pragma once
// The panel's icon button: the flat explorer button (hover frame, held and pressed looks)
// drawing an icon handle where other buttons draw a picture. The panel's main button and
// every program button are of this class.
//
// As with every speed button, the picture step of the painting runs only for a button with
// a `Glyph`; the glyph itself is never drawn, so users give it a placeholder picture. The
// icon stands at x = y = (Height - SysIconSize) div 2 - 1 from the lower-left corner, one
// pixel further when pressed, drawn in its mini form when `Mini`. The button never loads or
// frees its icon: the code that loaded it frees it.

#include "controls/XplorBtn.h"

#include "platform/pm/IconHandles.h"

namespace tolvane {

class TExplorerButton2I : public qor::TExplorerButtonBase {
    Q_OBJECT
public:
    explicit TExplorerButton2I(QWidget* parent = nullptr);
    ~TExplorerButton2I() override;

    pm::HPOINTER Icon() const { return m_icon; }
    // Stores the handle and repaints, also when it is the same one.
    void SetIcon(pm::HPOINTER value);

    bool Mini = false;
    int16_t SysIconSize = 32;

    // Where the icon's lower-left corner goes, in x and in y alike.
    static int IconPosition(int height, int sysIconSize, bool down);

protected:
    void DrawButtonGlyph(pm::TCanvas& canvas, const QImage& Glyph, bool Pressed) override;

private:
    pm::HPOINTER m_icon = pm::NULLHANDLE;
};

} // namespace tolvane
