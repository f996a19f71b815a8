/*
 * Builds and runs the dictionary's main window. The constructor creates the buttons, the word box,
 * the translation field and two menus, wires their signals, and ends in FullFormOnCreate. That
 * step loads mereth.cfg, places the window, defers reading the word files and starts a 400 ms
 * timer. When the saved mode was the compact bar, the timer swaps this window for the bar. A
 * look-up sends the word box's text through Dictionaries() and fills the suggestions and the
 * senses. Exit steps run once, whether started from the menu, the button or a close, and closing
 * emits ProgramEnded at most once.
 */
#include "small-programs/mereth/FullWindow.h"

#include "small-programs/mereth/AboutBox.h"
#include "small-programs/mereth/AddWordDialog.h"
#include "small-programs/mereth/CompactBar.h"
#include "small-programs/mereth/FormParts.h"
#include "small-programs/mereth/Pictures.h"
#include "small-programs/mereth/SimpleComboBox.h"
#include "small-programs/mereth/ViewWindow.h"

#include "controls/CustomListBox.h"
#include "controls/XplorBtn.h"
#include "platform/os/Paths.h"
#include "platform/pm/ExtensionArrows.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/TitleBar.h"
#include "platform/x11/DesktopWindows.h"
#include "settings/FailedSaves.h"
#include "settings/Translate.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace mereth {

void SetUpApplication()
{
    pm::UseSystemFont();
    pm::UseArrowStyle();
}

namespace {

// The top-most bit of a window's style word.
void SetTopmostStyle(QWidget* window, bool on)
{
    // Asking for the native id makes Qt create the native window, so windowHandle() below has a
    // window to act on.
    window->winId();
    QWindow* handle = window->windowHandle();
    const os2::ULONG style = os2::WinQueryWindowULong(handle, os2::QWL_STYLE);
    // Only the top-most bit changes; every other style bit is written back as read.
    os2::WinSetWindowULong(handle, os2::QWL_STYLE, on ? style | os2::WS_TOPMOST : style & ~os2::ULONG(os2::WS_TOPMOST));
}

} // namespace

// m_programFolder is declared before m_dictionaries, so it is already set when the dictionaries
// are built from it; reordering the members would pass them an empty folder.
TFullForm::TFullForm(const QString& programFolder)
    : m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
    , m_dictionaries(m_programFolder)
    , m_dictionariesRead(this, [this] { ReadDictionaries(); })
{
    setObjectName(QStringLiteral("FullForm"));
    setWindowTitle(qor::Translate("MerethCaption", "Англо-Русский словарь КОР \"Mereth\""));
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    pm::SetColor(this, 15391166);

    const struct {
        qor::TExplorerButton** button;
        const char* name;
        QString caption;
        QString hint;
        TPicture picture;
    } buttons[] = {
        {&xbTranslate, "xbTranslate", qor::Translate("MerethTranslate", "Перевести"),
            qor::Translate("MerethHintTranslate", "Перевести слово"), TPicture::Translate},
        {&xbView, "xbView", qor::Translate("MerethView", "Просмотр"),
            qor::Translate("MerethHintView", "Открыть окошко с переводом"), TPicture::View},
        {&xbMenu, "xbMenu", qor::Translate("MerethMenu", "Меню"), qor::Translate("MerethHintMenu", "Меню программы"),
            TPicture::Menu},
        {&xbShortMode, "xbShortMode", qor::Translate("MerethShort", "Краткий"),
            qor::Translate("MerethHintShort", "Перейти в сокращенный режим"), TPicture::ShortMode},
        {&xbExit, "xbExit", qor::Translate("MerethExit", "Выход"),
            qor::Translate("MerethHintExit", "Закрыть \"Mereth\""), TPicture::Exit},
    };
    // Buttons 70 wide with a 3-pixel gap: left edges 3, 76, 149, 222 and 295, so the last one ends
    // at 365 inside the 370-wide client area.
    int left = 3;
    for (const auto& b : buttons) {
        auto* button = NewExplorerButton(this, b.name, QRect(left, 2, 70, 52), b.hint, b.picture);
        button->SetLayout(qor::blGlyphTop);
        button->SetSpacing(2);
        button->SetCaption(b.caption);
        *b.button = button;
        left += 73;
    }

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    pm::SetBoundsLeftTop(Bevel1, 0, 56, 370, 2);

    LabEng1 = new QLabel(qor::Translate("MerethEnglishWord", "Английское слово"), this);
    LabEng1->setObjectName(QStringLiteral("LabEng1"));
    pm::SetBoundsLeftTop(LabEng1, 8, 60, 170, 16);
    LabRu1 = new QLabel(qor::Translate("MerethRussianWord", "Русский перевод"), this);
    LabRu1->setObjectName(QStringLiteral("LabRu1"));
    pm::SetBoundsLeftTop(LabRu1, 186, 60, 180, 16);

    // Enter in the word box presses this button; it lies outside the window.
    bGo1 = NewEnterButton(this, "bGo1");

    // Started once by FullFormOnCreate; its timeout decides whether the compact bar replaces this
    // window.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    Timer1->setSingleShot(true);

    pMenu1 = new QMenu(this);
    pMenu1->setObjectName(QStringLiteral("pMenu1"));
    mAutoSearch1 = AddMenuItem(pMenu1, "mAutoSearch1", qor::Translate("MerethAutoSearch", "Авто поиск"), true);
    mOnTop1 = AddMenuItem(pMenu1, "mOnTop1", qor::Translate("MerethOnTop", "Поверх других окон"), true);
    mAddWord1 = AddMenuItem(pMenu1, "mAddWord1", qor::Translate("MerethAddWord", "Добавить слово"));
    mShortMode = AddMenuItem(pMenu1, "mShortMode", qor::Translate("MerethShortMode", "Сокращенный режим"));
    mAbout1 = AddMenuItem(pMenu1, "mAbout1", qor::Translate("menuAbout", "Информация о продукте"));
    mExit1 = AddMenuItem(pMenu1, "mExit1", qor::Translate("MerethExit", "Выход"));

    cbEng = new TSimpleComboBox(this);
    cbEng->setObjectName(QStringLiteral("cbEng"));
    pm::SetBoundsLeftTop(cbEng, 9, 79, 168, 118);
    for (QWidget* part : {static_cast<QWidget*>(cbEng->Edit()), static_cast<QWidget*>(cbEng->List())})
        pm::SetColor(part, pm::clWhite);
    cbEng->Edit()->setFrame(false);
    cbEng->List()->setFrameShape(QFrame::NoFrame);
    // The word box is read by the label above it, which stands outside the box and so
    // cannot be its buddy.
    cbEng->Edit()->setAccessibleName(LabEng1->text());

    mRu = new QPlainTextEdit(this);
    mRu->setObjectName(QStringLiteral("mRu"));
    pm::SetBoundsLeftTop(mRu, 187, 79, 178, 116);
    mRu->setReadOnly(true);
    LabRu1->setBuddy(mRu);
    mRu->setFrameShape(QFrame::NoFrame);
    mRu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pm::SetColor(mRu, pm::clWhite);
    pm::SetPenColor(mRu, 32896);
    QFont memoFont = mRu->font();
    memoFont.setPointSize(9);
    memoFont.setBold(true);
    mRu->setFont(memoFont);
    pMenu2 = new QMenu(this);
    pMenu2->setObjectName(QStringLiteral("pMenu2"));
    mCopy2 = AddMenuItem(pMenu2, "mCopy2", qor::Translate("MerethCopy", "Копировать"));
    mViewIt2 = AddMenuItem(pMenu2, "mViewIt2", qor::Translate("MerethView", "Просмотр"));
    // The signal gives the point in the viewport's coordinates, so the menu is placed by mapping
    // from the viewport rather than from the edit itself.
    mRu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mRu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pMenu2->popup(mRu->viewport()->mapToGlobal(at)); });

    connect(xbTranslate, &QAbstractButton::clicked, this, &TFullForm::Label1OnClick);
    connect(bGo1, &QAbstractButton::clicked, this, &TFullForm::bGo1OnClick);
    connect(cbEng, &TSimpleComboBox::OnEnter, this, &TFullForm::cbEngOnEnter);
    connect(cbEng, &TSimpleComboBox::OnChange, this, &TFullForm::cbEngOnChange);
    connect(cbEng, &TSimpleComboBox::OnItemFocus, this, &TFullForm::cbEngOnItemFocus);
    connect(xbView, &QAbstractButton::clicked, this, &TFullForm::xbViewOnClick);
    connect(mViewIt2, &QAction::triggered, this, &TFullForm::xbViewOnClick);
    connect(mCopy2, &QAction::triggered, this, &TFullForm::mCopy2OnClick);
    connect(xbMenu, &QAbstractButton::clicked, this, &TFullForm::bMenu1OnClick);
    // The item is checkable, so `triggered` carries its new state, and that state is passed on to
    // both windows.
    connect(mAutoSearch1, &QAction::triggered, this, [this](bool on) { SetAutoSearch(on); });
    connect(mOnTop1, &QAction::triggered, this, [this](bool on) { SetStayOnTop(on); });
    connect(mAddWord1, &QAction::triggered, this, &TFullForm::AddWord);
    connect(mShortMode, &QAction::triggered, this, &TFullForm::mShortModeOnClick);
    connect(xbShortMode, &QAbstractButton::clicked, this, &TFullForm::mShortModeOnClick);
    connect(mAbout1, &QAction::triggered, this, &TFullForm::ShowAbout);
    connect(mExit1, &QAction::triggered, this, &TFullForm::ExitProgram);
    connect(xbExit, &QAbstractButton::clicked, this, &TFullForm::ExitProgram);
    connect(Timer1, &QTimer::timeout, this, &TFullForm::Timer1OnTimer);

    // Wide enough for the title bar to show the whole title.
    SetClientSize(std::max(370, pm::TitleBarWidth(this)), 220);
    // Runs last because it sets focus on the word field and checks the auto-search item, and both
    // must already exist.
    FullFormOnCreate();
}

TFullForm::~TFullForm()
{
    // A view window already destroyed reads as null through QPointer, and deleting null does
    // nothing.
    for (const QPointer<TViewForm>& view : m_viewForms)
        delete view.data();
}

void TFullForm::FullFormOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    // The keys start where the work is: in the word field.
    cbEng->Edit()->setFocus();
    // Places the window and sets the auto-search mark before the timer below reads m_fullMode.
    LoadDictionarySettings();
    // Read once the window has been painted or has given way to the compact bar, or by the
    // first look-up.
    m_dictionariesRead.Start();
    Timer1->start();
}

TDictionaries& TFullForm::Dictionaries()
{
    // Runs the pending read at once if it has not run yet, so every caller gets loaded
    // dictionaries.
    m_dictionariesRead.RunNow();
    return m_dictionaries;
}

void TFullForm::ReadDictionaries()
{
    // The returned list names the files that could not be read; the other files stay in use.
    const QStringList unreadable = m_dictionaries.LoadDictionaries();
    // Reported once the program runs, not from inside a look-up.
    if (!unreadable.isEmpty())
        QTimer::singleShot(0, this, [this, unreadable] { ReportUnreadableFiles(unreadable); });
}

void TFullForm::ReportUnreadableFiles(const QStringList& names)
{
    // All unreadable names go into one message, joined by commas.
    pm::MessageBox(
        qor::Translate("MerethFileNotRead", "Не удалось прочитать файл словаря %1. Словарь работает без него.")
            .arg(names.join(QStringLiteral(", "))),
        pm::mtError, pm::mbOkButton);
}

// ---- Settings and places ------------------------------------------------------------------

void TFullForm::PlaceWindow(pm::TForm* window, TScreenMargins place)
{
    const QSize outer = window->OuterSize();
    const QSize screen(pm::ScreenWidth(), pm::ScreenHeight());
    // With a 1024-wide screen, a 370-wide window and a right margin of 10, x = 1024 − 10 − 370 =
    // 644; Bottom is passed straight through as the y of the bottom edge.
    place = PullOntoScreen(place, outer, screen);
    window->SetOuterPos(screen.width() - place.RightMargin - outer.width(), place.Bottom);
}

TScreenMargins TFullForm::WindowPlace(const pm::TForm* window)
{
    const QSize outer = window->OuterSize();
    const pm::TPoint topLeft = pm::PmScreenPoint(window->pos());
    // This inverts PlaceWindow. With x 644, width 370 and a screen 1024 wide, the right margin is
    // 10. With a top row at 299 and a height of 220, the bottom is 299 + 1 − 220 = 80.
    return {pm::ScreenWidth() - (topLeft.x + outer.width()), topLeft.y + 1 - outer.height()};
}

void TFullForm::LoadDictionarySettings()
{
    m_loaded = ReadDictionarySettings(m_programFolder + SettingsFileName);
    PlaceWindow(this, m_loaded.Place);
    SetAutoSearch(m_loaded.AutoSearch);
    // Only records the mode; Timer1OnTimer acts on it once the timer fires.
    m_fullMode = !m_loaded.ShortMode;
}

void TFullForm::SaveDictionarySettings()
{
    // The bar counts only when it exists and is showing, and its place is then saved instead of
    // this window's. closeEvent calls this before it hides the bar, which is why that order
    // matters there.
    const bool compact = ShortForm && ShortForm->isVisible();
    TDictionarySettings settings;
    settings.Place = WindowPlace(compact ? static_cast<pm::TForm*>(ShortForm.get()) : this);
    settings.AutoSearch = mAutoSearch1->isChecked();
    settings.ShortMode = compact;
    // At the end of the run (perhaps the session's) nobody waits for a window: the log tells.
    const QString path = m_programFolder + SettingsFileName;
    // A failed write is only logged.
    if (const os2::APIRET rc = WriteDictionarySettings(path, settings); rc != os2::NO_ERROR)
        qor::LogFailedSave(path, rc);
}

// ---- Showing, switching and closing -------------------------------------------------------

void TFullForm::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // Showing the full window always hides the bar, so only one of the two is on screen.
    FullFormOnShow();
}

void TFullForm::FullFormOnShow()
{
    if (ShortForm && ShortForm->isVisible())
        ShortForm->hide();
    KeepOnTop(this);
}

void TFullForm::KeepOnTop(QWidget* window)
{
    // A window the window manager has unmapped may have lost the state.
    if (mOnTop1->isChecked())
        SetTopmostStyle(window, true);
}

void TFullForm::Timer1OnTimer()
{
    Timer1->stop();
    // mereth.cfg asked for the full window, or there was no such file, so this window stays.
    if (m_fullMode)
        return;
    // Queued here because a window hidden this early may never be painted, and the read waits for
    // a paint.
    m_dictionariesRead.Queue();
    // The place read, which the full window may not have had room for.
    TShortForm& bar = CompactBar();
    hide();
    PlaceWindow(&bar, m_loaded.Place);
    bar.show();
}

void TFullForm::mShortModeOnClick()
{
    SwitchToShortForm();
}

void TFullForm::SwitchToShortForm()
{
    // Perhaps before this window was ever painted.
    m_dictionariesRead.Queue();
    TShortForm& bar = CompactBar();
    // Read before hide(), while this window still has its place; the bar then gets the same right
    // and bottom margins, pulled onto the screen.
    const TScreenMargins place = WindowPlace(this);
    hide();
    PlaceWindow(&bar, place);
    bar.show();
}

void TFullForm::SwitchToFullForm()
{
    TShortForm& bar = CompactBar();
    const TScreenMargins place = WindowPlace(&bar);
    bar.hide();
    PlaceWindow(this, place);
    // show() runs showEvent, which also gives this window its top-most style again.
    show();
}

void TFullForm::ExitProgram()
{
    // closeEvent calls RunExitSteps again, and the m_exited guard makes that second call do
    // nothing.
    RunExitSteps();
    close();
}

void TFullForm::RunExitSteps()
{
    // Menu, button and session close all end here, so the settings are saved and the dictionaries
    // freed only once.
    if (m_exited)
        return;
    m_exited = true;
    SaveDictionarySettings();
    // Not read after the end when the window was never painted.
    m_dictionariesRead.Cancel();
    m_dictionaries.FreeDictionaries();
}

bool TFullForm::FullFormOnCloseQuery()
{
    // Also when the compact bar is showing: the session's end closes this window.
    RunExitSteps();
    return true;
}

void TFullForm::closeEvent(QCloseEvent* event)
{
    if (!FullFormOnCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Hidden only after the settings were saved, since saving checks whether the bar is showing.
    if (ShortForm)
        ShortForm->hide();
    // Emitted once even if close events repeat.
    if (!m_ended) {
        m_ended = true;
        emit ProgramEnded();
    }
}

// ---- Look-up ------------------------------------------------------------------------------

void TFullForm::FullLookup()
{
    // Cleared first, so a word that finds nothing shows no old suggestions or senses. ClearItems
    // also mutes the list's item-focus signal.
    cbEng->ClearItems();
    mRu->clear();
    QStringList suggestions;
    // Dictionaries() may read the word files here first, if they have not been read yet.
    const QString translation = Dictionaries().LookupWord(cbEng->Text(), suggestions);
    cbEng->AddItems(suggestions);
    // One sense per line; xbViewOnClick splits the text back at these line breaks.
    mRu->setPlainText(SplitSenses(translation).join(u'\n'));
}

void TFullForm::Label1OnClick()
{
    FullLookup();
}

void TFullForm::bGo1OnClick()
{
    // The Enter path skips an empty field, while the Translate button looks up even an empty one.
    if (!cbEng->Text().isEmpty())
        FullLookup();
}

void TFullForm::cbEngOnEnter()
{
    // Whenever the word field gains focus, the hidden button becomes the default, so Enter presses
    // it.
    SetDefaultButton(bGo1);
}

void TFullForm::cbEngOnChange()
{
    // Set by cbEngOnItemFocus just before the item's text is written into the field; this swallows
    // that one change, so moving through the suggestions does not start a new look-up.
    if (m_suppressSearch) {
        m_suppressSearch = false;
        return;
    }
    if (!cbEng->Text().isEmpty() && mAutoSearch1->isChecked())
        FullLookup();
}

void TFullForm::cbEngOnItemFocus(int index)
{
    // Only a change of the text is searched for; an item of the same text changes nothing,
    // and a flag left set would swallow the next key typed.
    if (cbEng->Items().value(index) != cbEng->Text())
        m_suppressSearch = true;
}

// ---- Menus and commands -------------------------------------------------------------------

void TFullForm::xbViewOnClick()
{
    // The first suggestion names the view window, and the translation field's lines become its
    // senses.
    const QStringList suggestions = cbEng->Items();
    if (suggestions.isEmpty())
        return;
    OpenViewWindow(suggestions.first(), mRu->toPlainText().split(u'\n'));
}

void TFullForm::OpenViewWindow(const QString& word, const QStringList& senses)
{
    auto* view = new TViewForm(word, senses);
    ViewForm = view;
    // Drops entries whose windows are already gone before adding the new one, so the list does not
    // grow with closed views.
    m_viewForms.erase(std::remove(m_viewForms.begin(), m_viewForms.end(), nullptr), m_viewForms.end());
    m_viewForms.emplace_back(view);
    view->show();
}

void TFullForm::mCopy2OnClick()
{
    mRu->copy();
}

void TFullForm::bMenu1OnClick()
{
    // Placed at the mouse, since the menu button opens it.
    pMenu1->popup(QCursor::pos());
}

void TFullForm::SetAutoSearch(bool on)
{
    mAutoSearch1->setChecked(on);
    // The bar may not exist yet; CompactBar copies both marks when it makes the bar.
    if (ShortForm)
        ShortForm->mAutoSearch->setChecked(on);
}

void TFullForm::SetStayOnTop(bool on)
{
    mOnTop1->setChecked(on);
    SetTopmostStyle(this, on);
    if (ShortForm) {
        ShortForm->mOnTop->setChecked(on);
        // The bar gets the same style change as this window while it exists.
        SetTopmostStyle(ShortForm.get(), on);
    }
}

TShortForm& TFullForm::CompactBar()
{
    if (!ShortForm) {
        // Made on first use: by the timer, by a switch, or by the dialogs' callers.
        ShortForm = std::make_unique<TShortForm>(*this);
        // The marks set before the bar was made; its top-most style follows as it is shown.
        ShortForm->mAutoSearch->setChecked(mAutoSearch1->isChecked());
        ShortForm->mOnTop->setChecked(mOnTop1->isChecked());
    }
    return *ShortForm;
}

TAddWordForm& TFullForm::AddWordDialog()
{
    if (!AddWordForm)
        AddWordForm = std::make_unique<TAddWordForm>();
    return *AddWordForm;
}

TAboutForm& TFullForm::AboutDialog()
{
    if (!AboutForm)
        AboutForm = std::make_unique<TAboutForm>();
    return *AboutForm;
}

void TFullForm::AddWord()
{
    TAddWordForm& dialog = AddWordDialog();
    // The dialog is reused, so the last word's text is cleared each time it opens.
    dialog.edEng1->clear();
    dialog.edRu1->clear();
    dialog.edEng1->setFocus();
    if (dialog.ShowModal() != pm::cmOk)
        return;
    // Goes through Dictionaries(), so an add made before the first paint reads the word files
    // first.
    const os2::APIRET rc = Dictionaries().AddUserWord(dialog.edEng1->text(), dialog.edRu1->text());
    if (rc == os2::NO_ERROR)
        return;
    // ERROR_INVALID_DATA means letters the user file's encoding lacks; any other code is reported
    // as a write failure with its number.
    const QString text = rc == os2::ERROR_INVALID_DATA
        ? qor::Translate("MerethWordNotEncoded", "Слово не добавлено: в кодировке файла %1 нет некоторых его букв.")
              .arg(TDictionaries::UserFileName)
        : qor::Translate("MerethWordNotWritten", "Слово не добавлено: не удалось записать файл %1 (ошибка %2).")
              .arg(TDictionaries::UserFileName)
              .arg(rc);
    pm::MessageBox(text, pm::mtError, pm::mbOkButton);
}

void TFullForm::ShowAbout()
{
    AboutDialog().ShowModal();
}

void TFullForm::paintEvent(QPaintEvent* event)
{
    pm::TForm::paintEvent(event);
    // Each call opens and ends its own painter, and they run before `p` below is created, so no
    // two painters are active on the window at once.
    DrawBlueFrame(this, cbEng->geometry());
    DrawBlueFrame(this, mRu->geometry());
    // The line under the word box's entry field.
    QPainter p(this);
    p.setPen(pm::ToQColor(255));
    // Geometry relative to the word box is moved into window coordinates. With the box at (9, 79)
    // and the field 22 high, the line lies at y 79 + 21 + 1 = 101: the row the box leaves free
    // between the field and the list.
    const QRect field = cbEng->Edit()->geometry().translated(cbEng->pos());
    p.drawLine(field.left(), field.bottom() + 1, field.right(), field.bottom() + 1);
}

} // namespace mereth
