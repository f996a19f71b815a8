// The frame's menu bar, button bar and status line, and the translation of their captions.
#include "editor/frame/EditorFrame.h"

#include "editor/frame/EditorFrameRules.h"
#include "editor/frame/FramePictures.h"
#include "editor/tools/RusDecoder.h"

#include "platform/os/TextCodec.h"
#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/MessageBox.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <iterator>
#include <optional>

namespace editor {

namespace {

// An item of the menu, added to it later (MakeMenus).
QAction* Item(QMenu* menu, const char* name, const QKeySequence& key = {})
{
    // Parented to the menu, so Qt deletes it with the menu, but not yet added to it. An empty key
    // leaves the item with no shortcut.
    auto* item = new QAction(menu);
    item->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        item->setShortcut(key);
    return item;
}

QMenu* Submenu(QWidget* parent, const char* name)
{
    // The menu and its menuAction get the same object name, so a lookup by that name can find
    // either one.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

QAction* Separator(QMenu* menu, const char* name)
{
    auto* item = new QAction(menu);
    item->setSeparator(true);
    // Several separators pass nullptr and keep an empty object name.
    if (name)
        item->setObjectName(QLatin1String(name));
    return item;
}

// Menu items whose check mark the handler itself reverses: undo the automatic toggle first.
template <typename Handler>
void OnToggle(QAction* item, Handler handler)
{
    // A checkable QAction has already flipped its check state when triggered fires. The lambda
    // flips it back, so the handler sees the state from before the click and sets the new one
    // itself. Example: a checked item is clicked, Qt unchecks it, the lambda checks it again, then
    // the handler runs.
    item->setCheckable(true);
    // Every toggle starts checked. BuildMenu unchecks the two word-wrap items afterwards.
    item->setChecked(true);
    QObject::connect(item, &QAction::triggered, item, [item, handler] {
        item->setChecked(!item->isChecked());
        handler();
    });
}

// A language-file key with its default text. TranslateAll receives both together.
struct TCaptionText {
    const char* key;
    const char* text;
};

const TCaptionText FrameCaption = {"Vx3Str1", "Редактор/2"};
const TCaptionText PositionText = {"Vx3Str30", "Позиция "};
const TCaptionText LinesText = {"Vx3Str31", " строк"};
const TCaptionText ReopenEncodingText = {"Vx3ReopenEncoding", "Открыть в ~другой кодировке"};
const TCaptionText SaveEncodingText = {"Vx3SaveEncoding", "Сохранить в коди~ровке"};
const TCaptionText MixedEndsText = {"Vx3EndMixed", "разные концы строк"};

// The menu table's keys and design captions, in the order they are translated.
const TCaptionText MenuCaptions[] = {
    {"menuFile", "Файл"},
    {"Vx3Str2", "~Новый\\tCtrl+N"},
    {"Vx3Str3", "~Открыть\\tCtrl+O"},
    {"Vx3Str4", "~Сохранить\\tCtrl+S"},
    {"Vx3Str5", "Сохранить ~как"},
    {"Vx3Str6", "~Выход\\tAlt+X"},
    {"menuEdit", "Правка"},
    {"Vx3Str7", "~Отмена\\tCtrl+Z"},
    {"Vx3Str8", "~Повтор\\tCtrl+Y"},
    {"Vx3Str9", "Выр~езать\\tCtrl+X"},
    {"Vx3Str10", "~Копировать\\tCtrl+C"},
    {"Vx3Str10a", "~Вставить\\tCtrl+V"},
    {"Vx3Str11", "Выделить всё\\tCtrl+A"},
    {"Vx3Str111", "Пеpекодиpовка"},
    {"Vx3Str112", "Дополнение кода\\tCtrl+Space"},
    {"Vx3Str12", "Опции"},
    {"menuButtons", "Кнопки"},
    {"menuStatus", "Строка состояния"},
    {"Vx3Str13", "Подсветка синтаксиса"},
    {"Vx3Str14", "Выключена"},
    {"Vx3Str15", "Цвет фона"},
    {"Vx3Str16", "Цвет текста"},
    {"Vx3Str17", "Шрифт текста"},
    {"Vx3Str18", "Перенос слов при вводе"},
    {"Vx3Str19", "Перенос строк > 80 символов"},
    {"Vx3Str20", "~Окна"},
    {"Vx3Str21", "~Плиткой"},
    {"Vx3Str22", "К~аскадом"},
    {"Vx3Str23", "Закр~ыть все"},
    {"Vx3Str24", "~Следующее\\tF6"},
    {"Vx3Str25", "~Предыдущее\\tShift+F6"},
    {"Vx3Str26", "~Закрыть\\tAlt+F3"},
    {"Vx3Str27", "Поиск"},
    {"menuFind", "Найти\\tCtrl+F"},
    {"Vx3Str28", "Продолжить поиск\\tF3"},
    {"Vx3Str29", "Заменить\\tCtrl+R"},
    {"menuHelp", "~Справка"},
    {"menuShowHelp", "~Вызов справки\\tF1"},
    {"menuAbout", "~Иформация о продукте\\tShift+F1"},
};

// Where the texts after the menu table's stand in m_translated.
constexpr qsizetype PositionAt = 1 + qsizetype(std::size(MenuCaptions));
// m_translated holds the frame caption at 0 and the 39 MenuCaptions at 1 through 39. After those
// come the position text at 40, the lines text at 41, the reopen and save encoding captions at 42
// and 43, and the mixed-ends text at 44. These indices are valid only while ReadCaptions asks in
// this same order.
constexpr qsizetype LinesAt = PositionAt + 1;
constexpr qsizetype ReopenEncodingAt = LinesAt + 1;
constexpr qsizetype SaveEncodingAt = ReopenEncodingAt + 1;
constexpr qsizetype MixedEndsAt = SaveEncodingAt + 1;

} // namespace

// Creates every menu, item, shortcut and handler, but adds no item to a menu. Each one is queued
// with its menu in m_laterItems, and MakeMenus adds them later. Captions are read from
// m_translated, so ReadCaptions must run before this.
void TForm1::BuildMenu()
{
    // Every item and submenu waits in m_laterItems, in its menu's order.
    const auto later = [this](QMenu* menu, QAction* item) {
        m_laterItems.emplace_back(menu, item);
        return item;
    };
    const auto item = [&later](QMenu* menu, const char* name, const QKeySequence& key = {}) {
        return later(menu, Item(menu, name, key));
    };
    const auto separator = [&later](QMenu* menu, const char* name) { return later(menu, Separator(menu, name)); };
    // Binds a no-argument TForm1 member function to the item's triggered signal, so each item
    // calls its handler on this frame.
    auto on = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };

    mFile = Submenu(this, "mFile");
    mNew = item(mFile, "mNew", QKeySequence(Qt::CTRL | Qt::Key_N));
    separator(mFile, "MenuItem10");
    mOpen = item(mFile, "mOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    separator(mFile, "MenuItem11");
    mSave = item(mFile, "mSave", QKeySequence(Qt::CTRL | Qt::Key_S));
    mSaveas = item(mFile, "mSaveas");
    mReopenEncoding = Submenu(this, "mReopenEncoding");
    mSaveEncoding = Submenu(this, "mSaveEncoding");
    // Both encoding submenus get one entry per encoding, in KnownEncodings order. Each entry's
    // lambda captures its encoding by value and passes it to the handler chosen for that submenu.
    for (QMenu* menu : {mReopenEncoding, mSaveEncoding}) {
        later(mFile, menu->menuAction());
        const auto handler = menu == mReopenEncoding ? &TForm1::MREOPENENCODINGONCLICK : &TForm1::MSAVEENCODINGONCLICK;
        for (const os2::TextEncoding encoding : os2::KnownEncodings()) {
            QAction* entry = later(menu, new QAction(os2::EncodingName(encoding), menu));
            connect(entry, &QAction::triggered, this, [this, handler, encoding] { (this->*handler)(encoding); });
        }
    }
    // The two encoding submenus are not in the menu table. Their captions come from their own
    // slots after the status texts.
    pm::SetMenuCaption(mReopenEncoding->menuAction(), m_translated[ReopenEncodingAt]);
    pm::SetMenuCaption(mSaveEncoding->menuAction(), m_translated[SaveEncodingAt]);
    separator(mFile, nullptr);
    mExit = item(mFile, "mExit", QKeySequence(Qt::ALT | Qt::Key_X));
    on(mNew, &TForm1::NEWONCLICK);
    on(mOpen, &TForm1::OPENONCLICK);
    on(mSave, &TForm1::SAVEONCLICK);
    on(mSaveas, &TForm1::SAVEASONCLICK);
    connect(mExit, &QAction::triggered, this, &QWidget::close);

    mEdit = Submenu(this, "mEdit");
    mUndo = item(mEdit, "mUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    mRedo = item(mEdit, "mRedo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    separator(mEdit, nullptr);
    mCut = item(mEdit, "mCut", QKeySequence(Qt::CTRL | Qt::Key_X));
    mCopy = item(mEdit, "mCopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    mPaste = item(mEdit, "mPaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    mSelectAll = item(mEdit, "mSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    separator(mEdit, "MenuItem1");
    mRusChar = Submenu(this, "mRusChar");
    later(mEdit, mRusChar->menuAction());
    // RusCharCommands drives this submenu and the conversion buttons of BuildButtonBar, so both
    // run the same DECODERUSCHAR kinds. These entries take their captions directly from UTF-8, not
    // from the language file.
    for (const TRusCharCommand& command : RusCharCommands) {
        QAction* entry = item(mRusChar, command.MenuItem);
        entry->setText(QString::fromUtf8(command.Caption));
        const int kind = command.Kind;
        connect(entry, &QAction::triggered, this, [this, kind] { DECODERUSCHAR(kind); });
        // Commands flagged SeparatorBelow are followed by a separator. All of these separators
        // share one object name.
        if (command.SeparatorBelow)
            separator(mRusChar, "MenuItem13");
    }
    separator(mEdit, "MenuItem2");
    // Ctrl+Space reaches the frame through the editor windows' shortcut event.
    mCodeIns = item(mEdit, "mCodeIns");
    on(mUndo, &TForm1::UNDOONCLICK);
    on(mRedo, &TForm1::REDOONCLICK);
    on(mCut, &TForm1::CUTONCLICK);
    on(mCopy, &TForm1::COPYONCLICK);
    on(mPaste, &TForm1::PASTEONCLICK);
    on(mSelectAll, &TForm1::MSELECTALLONCLICK);
    on(mCodeIns, &TForm1::MCODEINSONCLICK);

    mOptions = Submenu(this, "mOptions");
    mBtnBar = item(mOptions, "mBtnBar");
    mStatus = item(mOptions, "mStatus");
    separator(mOptions, "MenuItem12");
    mHighlight = Submenu(this, "mHighlight");
    later(mOptions, mHighlight->menuAction());
    mSEmpty = item(mHighlight, "mSEmpty");
    // The only separator here that is also kept in a field.
    MenuItem8 = separator(mHighlight, "MenuItem8");
    separator(mOptions, "MenuItem9");
    mBgColor = item(mOptions, "mBgColor");
    mFGColor = item(mOptions, "mFGColor");
    mFont = item(mOptions, "mFont");
    separator(mOptions, "MenuItem7");
    mWordWrap = item(mOptions, "mWordWrap");
    mWordWrap2 = item(mOptions, "mWordWrap2");
    // These four items get their check state from OnToggle. The handlers named here decide what
    // the mark finally shows.
    OnToggle(mBtnBar, [this] { MBTNBARONCLICK(); });
    OnToggle(mStatus, [this] { MSTATUSONCLICK(); });
    OnToggle(mWordWrap, [this] { MWORDWRAPONCLICK(); });
    OnToggle(mWordWrap2, [this] { MWORDWRAP2ONCLICK(); });
    // Both off until the user turns them on: broken lines would break the scripts and data
    // files saved, and a command typed on one line must stay one line.
    mWordWrap->setChecked(false);
    mWordWrap2->setChecked(false);
    on(mSEmpty, &TForm1::MSEMPTYONCLICK);
    on(mBgColor, &TForm1::MBGCOLORONCLICK);
    on(mFGColor, &TForm1::MFGCOLORONCLICK);
    on(mFont, &TForm1::MFONTONCLICK);

    mWin = Submenu(this, "mWin");
    mTile = item(mWin, "mTile");
    mCascade = item(mWin, "mCascade");
    mCloseall = item(mWin, "mCloseall");
    separator(mWin, nullptr);
    mNext = item(mWin, "mNext", QKeySequence(Qt::Key_F6));
    mPrevious = item(mWin, "mPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F6));
    mClose = item(mWin, "mClose", QKeySequence(Qt::ALT | Qt::Key_F3));
    on(mTile, &TForm1::TILEONCLICK);
    on(mCascade, &TForm1::CASCADEONCLICK);
    on(mCloseall, &TForm1::CLOSEALLONCLICK);
    on(mNext, &TForm1::NEXTONCLICK);
    on(mPrevious, &TForm1::PREVIOUSONCLICK);
    on(mClose, &TForm1::CLOSEONCLICK);

    mFind = Submenu(this, "mFind");
    mSearch = item(mFind, "mSearch", QKeySequence(Qt::CTRL | Qt::Key_F));
    mSearchAgain = item(mFind, "mSearchAgain", QKeySequence(Qt::Key_F3));
    mReplace = item(mFind, "mReplace", QKeySequence(Qt::CTRL | Qt::Key_R));
    on(mSearch, &TForm1::MSEARCHONCLICK);
    on(mSearchAgain, &TForm1::MSEARCHAGAINONCLICK);
    on(mReplace, &TForm1::MREPLACEONCLICK);

    mSpravka = Submenu(this, "mSpravka");
    mHelp = item(mSpravka, "mHelp", QKeySequence(Qt::Key_F1));
    separator(mSpravka, "MenuItem5");
    mAbout = item(mSpravka, "mAbout", QKeySequence(Qt::SHIFT | Qt::Key_F1));
    on(mHelp, &TForm1::MHELPONCLICK);
    on(mAbout, &TForm1::HELPBUTTON1ONCLICK);

    // The captions as the language file gives them, in the menu table's order.
    QAction* const items[] = {
        mFile->menuAction(), mNew, mOpen, mSave, mSaveas, mExit,
        mEdit->menuAction(), mUndo, mRedo, mCut, mCopy, mPaste, mSelectAll, mRusChar->menuAction(), mCodeIns,
        mOptions->menuAction(), mBtnBar, mStatus, mHighlight->menuAction(), mSEmpty, mBgColor, mFGColor, mFont,
        mWordWrap, mWordWrap2,
        mWin->menuAction(), mTile, mCascade, mCloseall, mNext, mPrevious, mClose,
        mFind->menuAction(), mSearch, mSearchAgain, mReplace,
        mSpravka->menuAction(), mHelp, mAbout,
    };
    // The static_assert checks only the count; the order is kept by hand. Item i takes
    // m_translated[i + 1] because slot 0 is the frame caption. Example: mNew is item 1, so it
    // takes slot 2, the text for Vx3Str2.
    static_assert(std::size(items) == std::size(MenuCaptions));
    for (size_t i = 0; i < std::size(items); ++i)
        pm::SetMenuCaption(items[i], m_translated[qsizetype(i) + 1]);
}

// Puts the six menus on the menu bar while they are still empty. Their items arrive through
// MakeMenus, either after the first paint or when a menu is about to show, whichever comes first.
void TForm1::FillMenuBar()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (QMenu* menu : {mFile, mEdit, mOptions, mWin, mFind, mSpravka}) {
        bar->addMenu(menu);
        // Any menu opened before the first paint fills all menus at once. Later calls find the
        // queue empty and add nothing.
        connect(menu, &QMenu::aboutToShow, this, &TForm1::MakeMenus);
    }
    (new pm::TAfterFirstPaint(this, [this] { MakeMenus(); }))->Start();
}

void TForm1::MakeMenus()
{
    // std::exchange empties m_laterItems before the loop, so each item is added exactly once. The
    // queue order becomes the order of items in each menu.
    for (const auto& [menu, item] : std::exchange(m_laterItems, {}))
        menu->addAction(item);
}

// Collects every key for one TranslateAll call. The order of the asks below fixes the indices that
// BuildMenu and ShowTranslatedCaptions use.
void TForm1::ReadCaptions()
{
    // The frame's caption, the menu table in its order, then the status line's texts, from
    // one reading of the language file.
    QList<std::pair<QString, QString>> keys;
    const auto ask = [&keys](const TCaptionText& c) {
        keys.push_back({QLatin1String(c.key), QString::fromUtf8(c.text)});
    };
    ask(FrameCaption);
    for (const TCaptionText& c : MenuCaptions)
        ask(c);
    ask(PositionText);
    ask(LinesText);
    ask(ReopenEncodingText);
    ask(SaveEncodingText);
    ask(MixedEndsText);
    // The constants above index this result, and they count on one entry per key, in asking order.
    m_translated = qor::TranslateAll(keys);
    // A copy of the mixed-ends text is kept in its own member.
    m_mixedEndsText = m_translated[MixedEndsAt];
}

void TForm1::ShowTranslatedCaptions()
{
    // Reads m_translated, so ReadCaptions must have run first. Slot 0 is the frame caption.
    m_caption = m_translated.front();
    ShowFrameTitle();
    StatusPosText = m_translated[PositionAt];
    StatusLinesText = m_translated[LinesAt];
}

// Builds a fixed 28-pixel tool bar holding one panel, on which every button is placed at an
// absolute position. The 470-pixel minimum width keeps the last conversion button, which spans 418
// to 468, inside the panel.
void TForm1::BuildButtonBar()
{
    BtnBar = new QToolBar(this);
    BtnBar->setObjectName(QStringLiteral("BtnBar"));
    BtnBar->setMovable(false);
    BtnBar->setFloatable(false);
    // Hiding the toggle action keeps the bar out of the main window's tool-bar context menu.
    BtnBar->toggleViewAction()->setVisible(false);
    BtnBar->setFixedHeight(28);
    auto* panel = new QWidget(BtnBar);
    panel->setFixedHeight(28);
    panel->setMinimumWidth(470);
    BtnBar->addWidget(panel);
    addToolBar(Qt::TopToolBarArea, BtnBar);

    struct TButton {
        QToolButton** field;
        const char* name;
        int left;
        int width;
        const char* hintKey;
        const char* hint;
        std::optional<TFramePicture> picture; // none: a short text instead
        const char* text;
        void (TForm1::*handler)();
    };
    const TButton buttons[] = {
        {&NewButton1, "NewButton1", 3, 24, "Vx3HintNew", "Новый", TFramePicture::New, "", &TForm1::NEWONCLICK},
        {&OpenButton1, "OpenButton1", 27, 24, "Vx3HintOpen", "Открыть", TFramePicture::Open, "", &TForm1::OPENONCLICK},
        {&SaveButton1, "SaveButton1", 52, 24, "Vx3HintSave", "Сохранить", TFramePicture::Save, "",
            &TForm1::SAVEONCLICK},
        {&CutButton1, "CutButton1", 83, 24, "Vx3HintCut", "Вырезать", std::nullopt, "X", &TForm1::CUTONCLICK},
        {&CopyButton1, "CopyButton1", 108, 24, "Vx3HintCopy", "Копировать", std::nullopt, "C", &TForm1::COPYONCLICK},
        {&PasteButton1, "PasteButton1", 132, 24, "Vx3HintPaste", "Вставить", std::nullopt, "V", &TForm1::PASTEONCLICK},
        {&UndoButton1, "UndoButton1", 164, 24, "Vx3HintUndo", "Отменить", TFramePicture::Undo, "",
            &TForm1::UNDOONCLICK},
        {&RedoButton1, "RedoButton1", 188, 24, "Vx3HintRedo", "Вернуть", TFramePicture::Redo, "", &TForm1::REDOONCLICK},
        {&TileButton1, "TileButton1", 220, 24, "Vx3HintTile", "Окна плиткой", TFramePicture::Tile, "",
            &TForm1::TILEONCLICK},
        {&CascadeButton1, "CascadeButton1", 246, 24, "Vx3HintCascade", "Окна каскадом", TFramePicture::Cascade, "",
            &TForm1::CASCADEONCLICK},
        {&HelpButton1, "HelpButton1", 280, 24, "Vx3HintHelp", "Помощь", TFramePicture::Help, "",
            &TForm1::HELPBUTTON1ONCLICK},
    };
    // All hints are translated in one batch. hints.at(&b - buttons) finds a button's hint by its
    // position in the array. Example: CutButton1 is the fourth entry, so it takes hints[3].
    QList<std::pair<QString, QString>> hintKeys;
    for (const TButton& b : buttons)
        hintKeys.push_back({QLatin1String(b.hintKey), QString::fromUtf8(b.hint)});
    const QStringList hints = qor::TranslateAll(hintKeys);
    for (const TButton& b : buttons) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(b.left, 2, b.width, 24);
        button->setAutoRaise(true);
        // A button with a picture gets an icon drawn for its palette's Button colour. A button
        // without one shows its letter instead.
        if (b.picture)
            button->setIcon(FramePicture(*b.picture, button->palette().color(QPalette::Button)));
        else {
            // A letter reads as no word: the reader names the button by its hint. (A name of
            // its own, given with the caption there, which naming by hints leaves alone.)
            button->setText(QLatin1String(b.text));
            button->setAccessibleName(hints.at(&b - buttons));
        }
        button->setToolTip(hints.at(&b - buttons));
        // The member pointer is copied into the lambda because b refers into a local array that is
        // gone by the time a click arrives.
        const auto handler = b.handler;
        connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        *b.field = button;
    }
    // The three conversion buttons run the commands of the conversion submenu.
    struct TConversionButton {
        QToolButton** field;
        int left;
        const char* text;
    };
    // Each conversion button is 50 pixels wide, starting at 313, 365 and 418. Like the other
    // buttons, each sits 2 pixels below the panel top.
    const TConversionButton conversions[] = {
        {&FromANSI, 313, "1251>866"},
        {&FromKOI8, 365, "KOI8>866"},
        {&ToANSI, 418, "866>1251"},
    };
    for (const TConversionButton& c : conversions) {
        auto* button = new QToolButton(panel);
        button->setGeometry(c.left, 2, 50, 24);
        button->setAutoRaise(true);
        button->setText(QLatin1String(c.text));
        // Only the size is the button's own; the face comes from the frame.
        QFont small;
        small.setPixelSize(9);
        button->setFont(small);
        *c.field = button;
    }
    // Only RusCharCommands entries with a Button name give the conversion buttons their name, hint
    // and handler. The name chooses the field: anything other than FromANSI or FromKOI8 lands on
    // ToANSI. These hints are taken from UTF-8 as they stand, not translated.
    for (const TRusCharCommand& command : RusCharCommands) {
        if (!command.Button)
            continue;
        QToolButton* button = QLatin1String(command.Button) == QLatin1String("FromANSI") ? FromANSI
                              : QLatin1String(command.Button) == QLatin1String("FromKOI8") ? FromKOI8
                                                                                            : ToANSI;
        button->setObjectName(QLatin1String(command.Button));
        button->setToolTip(QString::fromUtf8(command.Hint));
        const int kind = command.Kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { DECODERUSCHAR(kind); });
    }
    // As the buttons of a tool bar: a click never takes the keyboard from the text, and a
    // blank typed into the frame never presses one.
    for (QToolButton* button : panel->findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
}

// Builds a 21-pixel bottom tool bar with one expanding panel holding six grey labels.
// PlaceStatusLabels gives the labels their positions.
void TForm1::BuildStatusLine()
{
    Status = new QToolBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setMovable(false);
    Status->setFloatable(false);
    Status->toggleViewAction()->setVisible(false);
    Status->setFixedHeight(21);
    auto* panel = new QWidget(Status);
    panel->setObjectName(QStringLiteral("StatusPanel"));
    panel->setFixedHeight(21);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Status->addWidget(panel);
    addToolBar(Qt::BottomToolBarArea, Status);

    auto label = [panel](const char* name) {
        auto* l = new QLabel(panel);
        l->setObjectName(QLatin1String(name));
        l->setAutoFillBackground(true);
        QPalette palette = l->palette();
        // An opaque fill, so each label shows as a grey box on the panel.
        palette.setColor(QPalette::Window, QColor(0xCC, 0xCC, 0xCC));
        l->setPalette(palette);
        return l;
    };
    fSize = label("fSize");
    tPos = label("tPos");
    tMod = label("tMod");
    tEnd = label("tEnd");
    tNote = label("tNote");
    tEnc = label("tEnc");
}

// Returns at once if the status line is not yet built. Otherwise it sizes each label to its text,
// places the left labels at fixed x positions, and chains the right-hand labels leftwards from
// tMod.
void TForm1::PlaceStatusLabels()
{
    if (!fSize)
        return;
    for (QLabel* l : {fSize, tPos, tMod, tEnd, tNote, tEnc})
        l->adjustSize();
    // Centres the labels vertically. Example: a 15-pixel-high label gives y = 3.
    const int y = (21 - fSize->height()) / 2;
    fSize->move(10, y);
    tPos->move(120, y);
    const QWidget* panel = tMod->parentWidget();
    // The line end beside the modified mark and the encoding beside it, what opening changed
    // between them and the position.
    tMod->move(std::max(panel->width() - tMod->width() - 6, 300), y);
    // Example: on a 700-pixel panel, a 20-pixel tMod sits at 674. A 40-pixel tEnd then sits at
    // 626, and a 60-pixel tEnc at 558. On panels narrower than 326 pixels, tMod stays at 300.
    tEnd->move(tMod->x() - tEnd->width() - 8, y);
    tEnc->move(tEnd->x() - tEnc->width() - 8, y);
    tNote->move(230, y);
    // Empty labels are hidden so that no blank grey box shows.
    tNote->setVisible(!tNote->text().isEmpty());
    tEnd->setVisible(!tEnd->text().isEmpty());
    tEnc->setVisible(!tEnc->text().isEmpty());
}

} // namespace editor
