#pragma once
// The mine game window: a panel with the mines-left counter, the face button and the clock
// above the board; the menu with new game, the three levels, large squares, exit, help and
// the about box. The rules it shows are those of SaperGame.h.

#include "dialogs-library/SaperGame.h"

#include "platform/pm/Form.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;

namespace pm {
class TCanvas;
struct TMouseInfo;
} // namespace pm

namespace qor {
class TExplorerButton;
}

namespace qordlgs {

class TSaperForm;

// The form's client area below its menu bar: it paints the board and takes the presses.
class TSaperClient : public QWidget {
    Q_OBJECT
public:
    explicit TSaperClient(TSaperForm* form);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TSaperForm* m_form;
};

enum TDrawMode { dmClosed = 0, dmRunning = 1, dmOver = 2 };

class TSaperForm : public pm::TForm {
    Q_OBJECT
public:
    TSaperForm();
    ~TSaperForm() override;

    QMenuBar* MainMenu1;
    QMenu* mGame;
    QMenu* mHelp;
    QAction* mNewGame;
    QAction* MenuItem4;
    QAction* mNovice;
    QAction* mAdvanced;
    QAction* mExpert;
    QAction* MenuItem8;
    QAction* mLarge;
    QAction* MenuItem12;
    QAction* mExit;
    QAction* MenuItem15;
    QAction* mAbout;
    // Picture holders: closed cell, flag, mine, open cell.
    QImage img1;
    QImage img2;
    QImage img3;
    QImage img;
    QFrame* Bevel1;
    QFrame* Bevel2;
    qor::TExplorerButton* bSmile;
    // Faces: lost, won, pressing.
    QImage Image1;
    QImage Image2;
    QImage Image3;
    QTimer* Timer1;
    QLabel* mLabel;
    QLabel* tLabel;
    QAction* mShowHelp;

    void mShowHelpOnClick();
    void mAboutOnClick();
    void SaperFormOnShow();
    void Timer1OnTimer();
    void SaperFormOnMouseUp(const pm::TMouseInfo& mouse);
    void mExpertOnClick();
    void mAdvancedOnClick();
    void mNoviceOnClick();
    void mLargeOnClick();
    void mNewGameClick();
    void mExitClick();
    void SaperFormOnMouseDown(const pm::TMouseInfo& mouse);
    void SaperFormOnPaint(pm::TCanvas& canvas);
    void SaperFormOnCreate();

    void DrawCell(pm::TCanvas& canvas, int Row, int Col, int Mode);
    void DrawBoard(pm::TCanvas& canvas, int Mode);

    // The area the board and the panel live in (PM client coordinates).
    TSaperClient* Client() const { return m_client; }
    int ClientWidth() const;
    int ClientHeight() const;
    // Where the board's left edge lies in the client area: the board is centred in a client
    // widened for the title.
    int BoardLeft() const;
    // The picture the face button shows now.
    QImage FaceGlyph() const;
    // The form's icon, for the about box.
    uint32_t IconHandle() const { return m_icon; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void newGame();
    void chooseLevel(TSaperLevel level, QAction* item);
    void setClientSizeFromLevel();
    void setClientArea(int width, int height);
    void layoutClient();
    void placeFace();
    void repaintCell(int Row, int Col);
    void repaintBoard();

    TSaperClient* m_client;
    uint32_t m_icon = 0;
};

// The cell size, 16 or 24 pixels; like the level it outlives the window.
extern int16_t CellWidth;
extern int16_t CellHeight;

// The open window while SHOWSAPER runs.
extern TSaperForm* SaperForm;

// Runs the game window modally until it is closed.
void ShowSaper();

} // namespace qordlgs

extern "C" {
// Ordinal 100.
void SHOWSAPER();
}
