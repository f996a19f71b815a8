/*
 * Builds the mine game window around the game state returned by SaperGame(). The form owns a menu
 * bar, a TSaperClient below it, a top panel holding the mine counter, the face button and the
 * clock, and a one-second timer. TSaperClient passes painting and mouse presses to the form, which
 * turns pixel positions into 1-based rows and columns, hands presses to the game and repaints
 * according to the TPressResult. The game in turn calls OnCellOpened for each cell it opens. Level
 * and cell-size choices resize the window from the game's rows and columns, and ShowSaper runs the
 * form modally with SaperForm pointing at it.
 */
#include "dialogs-library/MineGameWindow.h"

#include "dialogs-library/ExportCalls.h"
#include "dialogs-library/Frame.h"

#include "controls/XplorBtn.h"

#include "platform/pm/Canvas.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/TitleBar.h"
#include "settings/Translate.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QShowEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace qordlgs {

// Cell size in pixels, shared by drawing, hit testing and window sizing; mLargeOnClick sets both
// to 16 or 24.
int16_t CellWidth = 16;
int16_t CellHeight = 16;
TSaperForm* SaperForm = nullptr;

namespace {

constexpr pm::TColor formColor = 0xCCCCCC;
// Height of the top panel holding the counters and the face button.
constexpr int panelHeight = 34;

// The form as stored: its client area before the level sets it.
constexpr int storedClientWidth = 296;
constexpr int storedClientHeight = 217;

// Digit colours indexed by the neighbour count, 1 to 8; index 0 is never read, because a count
// cell's code is above cellOpen.
constexpr pm::TColor countColors[9] = {
    0,        // unused
    0x0000FF, // 1 blue
    0x008000, // 2 green
    0xFF0000, // 3 red
    0x000080, // 4 navy
    0x808080, // 5 grey
    0x000000, // 6 black
    0x800080, // 7 purple
    0xFF00FF, // 8 magenta
};

// A picture of the home tree's mine game set; a plain tile of the given colour when the
// file is missing, so the game stays playable.
QImage gamePicture(const QString& name, int size, pm::TColor fallback)
{
    // A null image means the load failed; a plain size-by-size square of the fallback colour
    // replaces it.
    QImage picture = pm::TryLoadBitmapFile(qor::HomeFolder() + QStringLiteral("\\Bitmaps\\Saper\\") + name);
    if (picture.isNull()) {
        picture = QImage(size, size, QImage::Format_RGB32);
        picture.fill(pm::ToQColor(fallback));
    }
    return picture;
}

// The counters' fixed-pitch face, as large as three digits fit into 40 x 26 pixels.
QFont counterFont()
{
    // Starts at the pixel size of 18 points and shrinks one pixel at a time until "000" is at most
    // 38 wide and 26 high, which leaves a pixel on each side in the 40-wide counter. It stops at 8
    // pixels even if the text still does not fit.
    QFont font = pm::PmFont(QStringLiteral("System VIO"), 18);
    int pixels = pm::PointsToPixels(18);
    font.setPixelSize(pixels);
    while (pixels > 8) {
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(QStringLiteral("000")) <= 38 && fm.height() <= 26)
            break;
        font.setPixelSize(--pixels);
    }
    return font;
}

QLabel* makeCounter(const QString& name, QWidget* parent)
{
    // Counters start as "000", red on a black filled background.
    auto* label = new QLabel(QStringLiteral("000"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    pm::SetColor(label, pm::clBlack);
    pm::SetPenColor(label, pm::clRed);
    label->setFont(counterFont());
    return label;
}

QAction* makeItem(QMenu* menu, const QString& name, bool checkable = false)
{
    // The object name is the item's text; SaperFormOnCreate replaces the visible captions later.
    QAction* item = menu->addAction(name);
    item->setObjectName(name);
    item->setCheckable(checkable);
    return item;
}

QAction* makeSeparator(QMenu* menu, const QString& name)
{
    QAction* item = menu->addSeparator();
    item->setObjectName(name);
    return item;
}

} // namespace

// Board surface below the menu bar. It draws nothing itself and passes painting and mouse presses
// to the form.
TSaperClient::TSaperClient(TSaperForm* form) : QWidget(form), m_form(form)
{
    setObjectName(QStringLiteral("SaperClient"));
    setAutoFillBackground(true);
    pm::SetColor(this, formColor);
}

void TSaperClient::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The canvas wraps the painter with the client's size, so the form draws in pm coordinates.
    pm::TCanvas canvas(painter, this);
    m_form->SaperFormOnPaint(canvas);
}

void TSaperClient::mousePressEvent(QMouseEvent* event)
{
    m_form->SaperFormOnMouseDown(pm::MouseInfoOf(event, this));
}

void TSaperClient::mouseReleaseEvent(QMouseEvent* event)
{
    m_form->SaperFormOnMouseUp(pm::MouseInfoOf(event, this));
}

TSaperForm::TSaperForm() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("SaperForm"));
    setWindowTitle(QStringLiteral("SaperForm"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    setFont(pm::PmFont(QStringLiteral("WarpSans Bold"), 9));
    pm::SetColor(this, formColor);

    // A non-native menu bar stays inside the window, where layoutClient places it above the
    // client.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    mGame = MainMenu1->addMenu(QStringLiteral("mGame"));
    mGame->setObjectName(QStringLiteral("mGame"));
    mHelp = MainMenu1->addMenu(QStringLiteral("mHelp"));
    mHelp->setObjectName(QStringLiteral("mHelp"));
    mNewGame = makeItem(mGame, QStringLiteral("mNewGame"));
    MenuItem4 = makeSeparator(mGame, QStringLiteral("MenuItem4"));
    mNovice = makeItem(mGame, QStringLiteral("mNovice"), true);
    mNovice->setChecked(true);
    mAdvanced = makeItem(mGame, QStringLiteral("mAdvanced"), true);
    mExpert = makeItem(mGame, QStringLiteral("mExpert"), true);
    MenuItem8 = makeSeparator(mGame, QStringLiteral("MenuItem8"));
    mLarge = makeItem(mGame, QStringLiteral("mLarge"), true);
    MenuItem12 = makeSeparator(mGame, QStringLiteral("MenuItem12"));
    mExit = makeItem(mGame, QStringLiteral("mExit"));
    mShowHelp = makeItem(mHelp, QStringLiteral("mShowHelp"));
    MenuItem15 = makeSeparator(mHelp, QStringLiteral("MenuItem15"));
    mAbout = makeItem(mHelp, QStringLiteral("mAbout"));

    // The keys belong to the window, not to the menu texts: "Show help" names no key.
    const auto key = [this](const QKeySequence& sequence, void (TSaperForm::*handler)()) {
        // Shortcuts belong to the form, so the keys work whether or not the menu is open.
        auto* shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    key(QKeySequence(Qt::Key_F2), &TSaperForm::mNewGameClick);
    key(QKeySequence(Qt::ALT | Qt::Key_X), &TSaperForm::mExitClick);
    key(QKeySequence(Qt::Key_F1), &TSaperForm::mShowHelpOnClick);

    connect(mNewGame, &QAction::triggered, this, &TSaperForm::mNewGameClick);
    // The handlers set the check marks themselves; undo Qt's own toggle first.
    const auto checked = [this](QAction* item, void (TSaperForm::*handler)()) {
        connect(item, &QAction::triggered, this, [this, item, handler] {
            item->setChecked(!item->isChecked());
            (this->*handler)();
        });
    };
    checked(mNovice, &TSaperForm::mNoviceOnClick);
    checked(mAdvanced, &TSaperForm::mAdvancedOnClick);
    checked(mExpert, &TSaperForm::mExpertOnClick);
    checked(mLarge, &TSaperForm::mLargeOnClick);
    connect(mExit, &QAction::triggered, this, &TSaperForm::mExitClick);
    connect(mShowHelp, &QAction::triggered, this, &TSaperForm::mShowHelpOnClick);
    connect(mAbout, &QAction::triggered, this, &TSaperForm::mAboutOnClick);

    // The client must exist before setClientArea, because layoutClient sets its geometry.
    m_client = new TSaperClient(this);
    setClientArea(storedClientWidth, storedClientHeight);

    // Board pictures are 16-pixel squares and face pictures 20. drawImage scales each into its
    // target rectangle, so large squares reuse the same images.
    img1 = gamePicture(QStringLiteral("closed.bmp"), 16, pm::clSilver);
    img2 = gamePicture(QStringLiteral("flag.bmp"), 16, pm::clRed);
    img3 = gamePicture(QStringLiteral("mine.bmp"), 16, pm::clBlack);
    img = gamePicture(QStringLiteral("open.bmp"), 16, formColor);
    Image1 = gamePicture(QStringLiteral("lost.bmp"), 20, pm::clGray);
    Image2 = gamePicture(QStringLiteral("won.bmp"), 20, pm::clNavy);
    Image3 = gamePicture(QStringLiteral("press.bmp"), 20, pm::clWhite);
    const QImage smile = gamePicture(QStringLiteral("smile.bmp"), 20, pm::clYellow);

    Bevel1 = new QFrame(m_client);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Presses on the panel are its own, never the board's.
    Bevel1->setAttribute(Qt::WA_NoMousePropagation);
    // The panel starts at the top of the stored client area; alTop keeps it there when the client
    // is resized.
    pm::SetWindowPos(Bevel1, 0, storedClientHeight - panelHeight, storedClientWidth, panelHeight);
    pm::SetAlign(Bevel1, pm::alTop);

    Bevel2 = new QFrame(Bevel1);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Centred on the stored width: 296 / 2 - 12 = 136. placeFace recomputes this after each
    // resize.
    pm::SetWindowPos(Bevel2, storedClientWidth / 2 - 12, 4, 26, 26);

    bSmile = new qor::TExplorerButton(Bevel2);
    bSmile->setObjectName(QStringLiteral("bSmile"));
    pm::SetWindowPos(bSmile, 1, 1, 24, 24);
    bSmile->SetGlyph(smile);
    // The smile is also kept as the down glyph; the handlers read it back with GetGlyphDown to
    // restore the face after the press, lost or won pictures.
    bSmile->SetGlyphDown(&smile);
    connect(bSmile, &QAbstractButton::clicked, this, &TSaperForm::mNewGameClick);

    mLabel = makeCounter(QStringLiteral("mLabel"), Bevel1);
    pm::SetWindowPos(mLabel, 8, 4, 40, 26);
    tLabel = makeCounter(QStringLiteral("tLabel"), Bevel1);
    pm::SetWindowPos(tLabel, 248, 4, 40, 26);
    pm::SetAlign(tLabel, pm::alFixedRightBottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TSaperForm::Timer1OnTimer);

    // A failed load throws pm::Exception and leaves m_icon unset. An icon file without an icon
    // handle is turned into one from its image.
    try {
        const pm::TPicture icon = pm::LoadPicture(qor::HomeFolder() + QStringLiteral("\\Bitmaps\\Saper\\saper.ico"));
        const QIcon qicon = icon.icon.isNull() ? QIcon(QPixmap::fromImage(icon.image)) : icon.icon;
        setWindowIcon(qicon);
        m_icon = pm::LoadIconHandle(qicon);
    } catch (const pm::Exception&) {
        // Without its icon the window keeps the system's.
    }

    // Only the cell just opened is repainted. The destructor clears this callback because it
    // captures the form.
    SaperGame().OnCellOpened = [this](int16_t Row, int16_t Col) { repaintCell(Row, Col); };

    SaperFormOnCreate();
}

TSaperForm::~TSaperForm()
{
    SaperGame().OnCellOpened = nullptr;
    if (m_icon)
        pm::WinFreeFileIcon(m_icon);
}

void TSaperForm::SaperFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    setWindowTitle(qor::Translate(QStringLiteral("Saper1"), QStringLiteral("\"Miner\" game")));
    pm::SetMenuCaption(mGame->menuAction(), qor::Translate(QStringLiteral("Saper2"), QStringLiteral("Game")));
    pm::SetMenuCaption(mNewGame, qor::Translate(QStringLiteral("Saper3"), QStringLiteral("New game\\tF2")));
    pm::SetMenuCaption(mNovice, qor::Translate(QStringLiteral("Saper4"), QStringLiteral("Novice")));
    pm::SetMenuCaption(mAdvanced, qor::Translate(QStringLiteral("Saper5"), QStringLiteral("Advanced")));
    pm::SetMenuCaption(mExpert, qor::Translate(QStringLiteral("Saper6"), QStringLiteral("Expert")));
    pm::SetMenuCaption(mLarge, qor::Translate(QStringLiteral("Saper7"), QStringLiteral("Large squares")));
    pm::SetMenuCaption(mExit, qor::Translate(QStringLiteral("Vx3Str6"), QStringLiteral("Exit\\tAlt+X")));
    pm::SetMenuCaption(mHelp->menuAction(), qor::Translate(QStringLiteral("menuHelp"), QStringLiteral("Help")));
    pm::SetMenuCaption(mShowHelp, qor::Translate(QStringLiteral("menuShowHelp"), QStringLiteral("Show help")));
    pm::SetMenuCaption(mAbout, qor::Translate(QStringLiteral("menuAbout"), QStringLiteral("Product information")));

    TSaperGame& game = SaperGame();
    // Every board cell is reset to cellBorder before the first sizing.
    for (auto& row : game.Board)
        for (int16_t& cell : row)
            cell = cellBorder;
    setClientSizeFromLevel();
    placeFace();
}

int TSaperForm::ClientWidth() const
{
    return m_client->width();
}

int TSaperForm::ClientHeight() const
{
    return m_client->height();
}

QImage TSaperForm::FaceGlyph() const
{
    return bSmile->Glyph();
}

int TSaperForm::BoardLeft() const
{
    // Centres the board and never goes below 0. For example, 9 columns of 16 in a 296-wide client:
    // (296 - 145) / 2 = 75.
    return std::max(0, (ClientWidth() - (CellWidth * SaperGame().Cols + 1)) / 2);
}

void TSaperForm::setClientSizeFromLevel()
{
    const TSaperGame& game = SaperGame();
    // The title whole in the title bar, however narrow the board.
    setClientArea(std::max(CellWidth * game.Cols + 1, pm::TitleBarWidth(this)), CellHeight * game.Rows + 35);
}

void TSaperForm::setClientArea(int width, int height)
{
    // The menu bar lies outside the client area, as the frame's menu did.
    SetClientSize(width, height + MainMenu1->heightForWidth(width));
    layoutClient();
}

void TSaperForm::layoutClient()
{
    // The menu takes its height for the current width at the top, and the client gets the rest,
    // never below zero. pm::Realign runs on the client after each change to its geometry.
    const int menuHeight = MainMenu1->heightForWidth(width());
    MainMenu1->setGeometry(0, 0, width(), menuHeight);
    m_client->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
    pm::Realign(m_client);
}

void TSaperForm::placeFace()
{
    // Recomputes the centred face from the current client width, for example 296 gives 136.
    pm::SetWindowPos(Bevel2, ClientWidth() / 2 - 12, 4, 26, 26);
}

void TSaperForm::resizeEvent(QResizeEvent* event)
{
    pm::TForm::resizeEvent(event);
    layoutClient();
}

void TSaperForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous())
        SaperFormOnShow();
}

void TSaperForm::newGame()
{
    TSaperGame& game = SaperGame();
    // Resets the game and the clock display. The timer stays stopped until the first press on the
    // board starts it.
    game.NewGame();
    tLabel->setText(QStringLiteral("000"));
    Timer1->stop();
    mLabel->setText(game.MinesLeftText());
}

void TSaperForm::SaperFormOnShow()
{
    newGame();
    m_client->update();
}

void TSaperForm::SaperFormOnPaint(pm::TCanvas& canvas)
{
    DrawBoard(canvas, SaperGame().GameState);
}

void TSaperForm::DrawBoard(pm::TCanvas& canvas, int Mode)
{
    const TSaperGame& game = SaperGame();
    for (int row = 1; row <= game.Rows; ++row)
        for (int col = 1; col <= game.Cols; ++col)
            DrawCell(canvas, row, col, Mode);
}

void TSaperForm::DrawCell(pm::TCanvas& canvas, int Row, int Col, int Mode)
{
    // Row 1 is at the bottom, and QtRect flips the rectangle using the canvas height. For example,
    // Row 2, Col 3, cells of 16 and BoardLeft 75 give left 108 and bottom 17, so the cell is
    // 108..123 by 17..32.
    const int left = BoardLeft() + (Col - 1) * CellWidth + 1;
    const int bottom = (Row - 1) * CellHeight + 1;
    const pm::TRect r{left, bottom, left + CellWidth - 1, bottom + CellHeight - 1};
    const QRect target = pm::QtRect(r, canvas.Height());
    QPainter& p = canvas.Painter();
    const int code = SaperGame().Cell(Row, Col);

    // dmClosed draws every cell as closed, whatever its code.
    if (Mode == dmClosed) {
        p.drawImage(target, img1);
        return;
    }
    // Codes below cellOpen are unopened cells; the mine under one is shown only in dmOver.
    if (code < cellOpen) {
        p.drawImage(target, img1);
        if (Mode == dmOver && code == cellMine)
            p.drawImage(target, img3);
        return;
    }
    p.drawImage(target, img);
    if (code == cellOpen)
        return;
    // Count cells draw their digit 3 and 2 pixels in from the corner, opaque on the form colour.
    if (code > cellOpen && code < cellOpenedMine) {
        const int n = code - cellOpen;
        canvas.SetFont(font());
        canvas.SetPenColor(countColors[n]);
        canvas.SetBrushColor(formColor);
        canvas.SetBrushMode(pm::bmOpaque);
        canvas.TextOut(r.Left + 3, r.Bottom + 2, QString::number(n));
        return;
    }
    // Codes from cellFlag upward get the flag picture.
    if (code >= cellFlag)
        p.drawImage(target, img2);
    if (code % 10 == 9 && Mode == dmOver)
        p.drawImage(target, img3);
}

void TSaperForm::repaintCell(int Row, int Col)
{
    const int left = BoardLeft() + (Col - 1) * CellWidth + 1;
    const int bottom = (Row - 1) * CellHeight + 1;
    // Uses the same rectangle as DrawCell, so only that cell's area is invalidated.
    m_client->update(pm::QtRect(m_client, pm::TRect{left, bottom, left + CellWidth - 1, bottom + CellHeight - 1}));
}

void TSaperForm::repaintBoard()
{
    m_client->update();
}

void TSaperForm::SaperFormOnMouseDown(const pm::TMouseInfo& mouse)
{
    TSaperGame& game = SaperGame();
    // After a loss or a win, presses are ignored until a new game starts.
    if (game.GameState == gsOver)
        return;
    // The first press anywhere on the board surface starts the clock; presses on the panel never
    // arrive here.
    if (game.GameState == gsReady) {
        game.GameState = gsRunning;
        Timer1->start();
    }
    bSmile->SetGlyph(Image3);

    // For example, y 40 with 16-pixel cells gives row 3. A press left of the board gives column 0
    // instead of letting -5 / 16 truncate to 0 and become column 1.
    const int row = mouse.pos.y / CellHeight + 1;
    const int x = mouse.pos.x - BoardLeft();
    const int col = x < 0 ? 0 : x / CellWidth + 1;
    if (game.IsPlayingCell(row, col)) {
        TPressResult result = TPressResult::Nothing;
        if (mouse.button == pm::mbLeft)
            result = game.LeftPress(int16_t(row), int16_t(col));
        else if (mouse.button == pm::mbRight)
            result = game.RightPress(int16_t(row), int16_t(col));
        // A loss or a win can reveal cells anywhere, so the whole board is repainted; a flag
        // change touches only its own cell.
        switch (result) {
        case TPressResult::Lost:
            repaintBoard();
            bSmile->SetGlyph(Image1);
            Timer1->stop();
            break;
        case TPressResult::Won:
            repaintBoard();
            bSmile->SetGlyph(Image2);
            Timer1->stop();
            break;
        case TPressResult::FlagPlaced:
        case TPressResult::FlagRemoved:
            repaintCell(row, col);
            break;
        case TPressResult::Opened: // OpenCell repainted what it opened
        case TPressResult::Nothing:
            break;
        }
    }
    // The mine counter is refreshed after every press, since a flag changes it.
    mLabel->setText(game.MinesLeftText());
}

void TSaperForm::SaperFormOnMouseUp(const pm::TMouseInfo&)
{
    // Restores the smile only while the game runs, so the lost and won faces stay after the
    // release.
    if (SaperGame().GameState == gsRunning)
        bSmile->SetGlyph(bSmile->GetGlyphDown());
}

void TSaperForm::Timer1OnTimer()
{
    TSaperGame& game = SaperGame();
    // The clock stops when Tick reports it should not go on; the label still shows the last value.
    if (!game.Tick())
        Timer1->stop();
    tLabel->setText(game.ClockText());
}

void TSaperForm::mNewGameClick()
{
    newGame();
    repaintBoard();
    bSmile->SetGlyph(bSmile->GetGlyphDown());
}

void TSaperForm::chooseLevel(TSaperLevel level, QAction* item)
{
    // The three levels act as one exclusive group: only the chosen item keeps its check.
    for (QAction* each : {mNovice, mAdvanced, mExpert})
        each->setChecked(each == item);
    TSaperGame& game = SaperGame();
    // The level is set and applied, then the counters, clock, window size, face and board are
    // reset as for a new level.
    game.SetLevel(level);
    game.ApplyLevel();
    tLabel->setText(QStringLiteral("000"));
    Timer1->stop();
    mLabel->setText(game.MinesLeftText());
    setClientSizeFromLevel();
    placeFace();
    repaintBoard();
    bSmile->SetGlyph(bSmile->GetGlyphDown());
}

void TSaperForm::mNoviceOnClick()
{
    chooseLevel(slNovice, mNovice);
}

void TSaperForm::mAdvancedOnClick()
{
    chooseLevel(slAdvanced, mAdvanced);
}

void TSaperForm::mExpertOnClick()
{
    chooseLevel(slExpert, mExpert);
}

void TSaperForm::mLargeOnClick()
{
    // The triggered lambda undid Qt's own toggle, so this line makes exactly one toggle per click.
    mLarge->setChecked(!mLarge->isChecked());
    CellWidth = CellHeight = mLarge->isChecked() ? 24 : 16;
    setClientSizeFromLevel();
    placeFace();
    repaintBoard();
}

void TSaperForm::mExitClick()
{
    close();
}

void TSaperForm::mShowHelpOnClick()
{
    // Opens saper.inf from the Help folder under CallQorFolder's result with view.exe.
    const QString home = CallQorFolder();
    CallShellExecute(QStringLiteral("view.exe"), QString(), home + QStringLiteral("\\Help\\saper.inf"), false);
}

void TSaperForm::mAboutOnClick()
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text = qor::Translate(QStringLiteral("qorName"), QStringLiteral(" Корвель Desktop Environment"))
        + QStringLiteral(" v.0.20") + crlf + qor::Translate(QStringLiteral("Saper1"), QStringLiteral("\"Miner\" game"))
        + crlf + QStringLiteral("Written for the QOR desktop suite");
    // m_icon is zero here if the icon failed to load in the constructor.
    CallMessageBoxOk(text, qor::Translate(QStringLiteral("menuAbout"), QStringLiteral("Product information")), m_icon);
}

void ShowSaper()
{
    auto form = std::make_unique<TSaperForm>();
    // The guard is declared after the form, so it runs first on leaving: SaperForm is null before
    // the form is destroyed, even if ShowModal throws.
    const auto restore = qScopeGuard([] { SaperForm = nullptr; });
    SaperForm = form.get();
    form->ShowModal();
}

} // namespace qordlgs

extern "C" void SHOWSAPER()
{
    qordlgs::GuardedVoid([] { qordlgs::ShowSaper(); });
}
