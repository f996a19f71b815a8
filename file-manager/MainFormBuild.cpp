// The main window's components: menus with their accelerators, tool bar, file list,
// information panel and status strip, each wired to its handler.
#include "file-manager/MainForm.h"

#include "file-manager/StatusBar.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "settings/Translate.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>

#include <iterator>
#include <utility>

namespace brenvik {

namespace {


// Makes a sunken separator line of the given shape, named so it can be looked up by name. The
// parent owns it, so it is deleted with the panel or bar it sits on.
QFrame* Line(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameStyle(shape | QFrame::Sunken);
    return line;
}

} // namespace

// The menu and its menu action carry the same object name, so a lookup by name finds either one.
// With no parent the menu stands alone, as the bar's top menus and the pop-up menus do.
QMenu* TMainForm::Submenu(QMenu* parent, const char* name)
{
    // The form owns the menu, not the parent menu. This keeps it alive while its action is still
    // waiting in m_laterItems.
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    // Goes through Add, so a submenu created while m_itemsLater is set joins its parent only when
    // MakeBarMenus runs, together with the items queued beside it.
    if (parent)
        Add(parent, menu->menuAction());
    return menu;
}

// While m_itemsLater is set, the pair is queued, and MakeBarMenus adds the items in the same order
// they were queued. Otherwise the item goes into the menu at once.
void TMainForm::Add(QMenu* menu, QAction* item)
{
    if (m_itemsLater)
        m_laterItems.push_back({menu, item});
    else
        menu->addAction(item);
}

// A separator made through Add is queued like any item, so it keeps its place between the items
// around it. The addSeparator calls further down skip the queue.
QAction* TMainForm::Separator(QMenu* menu)
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    Add(menu, separator);
    return separator;
}

// Empties m_laterItems with std::exchange before adding anything. A second call, from any later
// aboutToShow, therefore finds nothing to add and no item is added twice. TranslateLaterCaptions
// runs on every call.
void TMainForm::MakeBarMenus()
{
    for (const auto& [menu, item] : std::exchange(m_laterItems, {}))
        menu->addAction(item);
    TranslateLaterCaptions();
    MakeAccelerators();
}

// The first call that finds keys makes them all. Later calls return here, so MakeNoFilesKey runs
// only once, right after the queued accelerators are made.
void TMainForm::MakeAccelerators()
{
    if (m_laterKeys.empty())
        return;
    for (const auto& [item, key] : std::exchange(m_laterKeys, {}))
        Accelerate(item, key);
    MakeNoFilesKey();
}

// The caption is UTF-8 text that may carry "\\t" before the shown key. A null key means the
// caption is never looked up: it is set here once and for all, as it is for the image formats and
// "IPF help". A null menu leaves the item outside every menu.
QAction* TMainForm::Item(QMenu* menu, const char* key, const char* caption, const char* name)
{
    auto* item = new QAction(this);
    item->setObjectName(QLatin1String(name));
    const QString text = QString::fromUtf8(caption);
    // A translated caption is set once, by TranslateCaptions.
    if (key)
        m_captions.append({item, QLatin1String(key), text});
    else
        pm::SetMenuCaption(item, text);
    if (menu)
        Add(menu, item);
    return item;
}

// Parented to within when that is given, otherwise to the form. It is named after the item, with
// "Key" and the widget's name appended, for example "mDel2KeyvFiles".
void TMainForm::Accelerate(QAction* item, const QKeySequence& key, QWidget* within, const std::function<void()>& act)
{
    // An accelerator of its own, so that the menu shows only what the caption says; it
    // acts while its item is enabled and leaves the key to the focused control otherwise.
    auto* shortcut = new QShortcut(key, within ? within : this);
    shortcut->setObjectName(item->objectName() + QStringLiteral("Key") + (within ? within->objectName() : QString()));
    // With a widget, the key works only while the focus is on that widget or one of its children.
    // Without one, it works anywhere in the window.
    shortcut->setContext(within ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    shortcut->setEnabled(item->isEnabled());
    // The shortcut follows the item's enabled state from now on. It takes the current state first,
    // because enabledChanged reports only later changes.
    connect(item, &QAction::enabledChanged, shortcut, &QShortcut::setEnabled);
    connect(shortcut, &QShortcut::activated, item, [item, act] {
        // Checks again at the moment of use, in case the shortcut fires before it has caught up
        // with the item's state.
        if (!item->isEnabled())
            return;
        // A given act replaces the item's own handler, as the list's Delete key does. Otherwise
        // trigger goes through the triggered connection that On made.
        if (act)
            act();
        else
            item->trigger();
    });
}

// Checkable items change their check mark in their handlers, as the window's commands say;
// the mark Qt toggles by itself is put back first.
template <class Handler>
static void On(QAction* item, TMainForm* form, Handler handler)
{
    // For example, mButtons starts checked. A click makes Qt clear the mark before triggered
    // fires, so the lambda sets it back to checked, and bButtons' handler (mButtonsOnClick) then
    // decides whether it changes.
    QObject::connect(item, &QAction::triggered, form, [item, form, handler] {
        if (item->isCheckable())
            item->setChecked(!item->isChecked());
        (form->*handler)();
    });
}

// Makes every menu in the order the bar shows them. Items go into the deferred queue or straight
// into their menus depending on m_itemsLater. Then the accelerators are queued and every handler
// is wired.
void TMainForm::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Every submenu made through sub registers its own title under the translation key, just as
    // Item does for items.
    auto sub = [&](QMenu* parent, const char* key, const char* caption, const char* name) {
        QMenu* menu = Submenu(parent, name);
        m_captions.append({menu->menuAction(), QLatin1String(key), QString::fromUtf8(caption)});
        return menu;
    };
    // Passes no parent, so the top menu goes onto the bar directly and never through the queue.
    // That is why the bar can show its titles before any items exist.
    auto top = [&](const char* key, const char* caption, const char* name) {
        QMenu* menu = sub(nullptr, key, caption, name);
        MainMenu1->addMenu(menu);
        return menu;
    };
    // Marks the item checkable and sets its starting mark before On connects any handler, so this
    // first setting triggers nothing.
    auto checkable = [](QAction* item, bool checked) {
        item->setCheckable(true);
        item->setChecked(checked);
        return item;
    };

    // The items of the bar's fixed menus are added to them once the window's first frame is
    // on the screen, or as one of them is about to show (MakeBarMenus): the frame shows their
    // titles alone. The menus that files fill are filled at once.
    m_itemsLater = true;
    mFile = top("menuFile", "Файл", "mFile");
    mNewWindow = Item(mFile, "menunewwindow", "Новое окно\\tCtrl+N", "mNewWindow");
    Separator(mFile);
    mOpen2 = Item(mFile, "menuOpen", "Откыть\\tEnter", "mOpen2");
    mFind2 = Item(mFile, "menuFind", "Найти\\tCtrl+F", "mFind2");
    Separator(mFile);
    mCopy2 = Item(mFile, "menuCopy", "Копиpовать...\\tCtrl+C", "mCopy2");
    mMove2 = Item(mFile, "menuMove", "Пеpеместить...\\tCtrl+X", "mMove2");
    mDel2 = Item(mFile, "menuDelete", "Удалить...\\tF8", "mDel2");
    mDelForGood2 = Item(mFile, "menuDeleteForGood", "Удалить навсегда...\\tShift+Del", "mDelForGood2");
    mTrash2 = Item(mFile, "menuTrash", "Корзина...", "mTrash2");
    Separator(mFile);
    mShortcut2 = Item(mFile, "menuShortcut", "Создать яpлык", "mShortcut2");
    mRename2 = Item(mFile, "menuRename", "Переименовать\\tF2", "mRename2");
    mCreateNew2 = sub(mFile, "menuCreateNew", "Создать новый", "mCreateNew2");
    mFolder2 = Item(mCreateNew2, "menuFolder", "Папка\\tF7", "mFolder2");
    Separator(mCreateNew2);
    mText2 = Item(mCreateNew2, "menuText", "Text.txt", "mText2");
    mHTM = Item(mCreateNew2, "menuHTM", "Www.htm", "mHTM");
    // No key: this caption stays as written in every language.
    mIPF = Item(mCreateNew2, nullptr, "IPF help", "mIPF");
    Separator(mFile);
    mProperties2 = Item(mFile, "menuProperties", "Свойства\\tCtrl+S", "mProperties2");

    mEdit = top("menuEdit", "Правка", "mEdit");
    mFilter = checkable(Item(mEdit, "menuFilter", "Фильтр по выделенному", "mFilter"), false);
    Separator(mEdit);
    mViewFile = Item(mEdit, "menuViewFile", "Просмотр файла\\tF3", "mViewFile");
    mArchive = Item(mEdit, "menuArchive", "Добавить в архив", "mArchive");
    mConvertImage = sub(mEdit, "menuConvertImage", "Преобразовать рисунок", "mConvertImage");
    const struct {
        const char* caption;
        const char* name;
    } formats[] = {{"BMP", "mConvert1"}, {"JPEG", "mConvert2"}, {"GIF", "mConvert3"}, {"PCX", "mConvert4"},
                   {"TIF", "mConvert5"}, {"TGA", "mConvert6"}, {"XBM", "mConvert8"}};
    // Ties the table to the size of mConvert, so adding a format to only one of the two fails to
    // compile instead of leaving a slot unset or reading past the table.
    static_assert(std::size(formats) == std::tuple_size_v<decltype(mConvert)>);
    // The conversion items are fixed format names, so they have no translation key.
    for (size_t i = 0; i < mConvert.size(); ++i)
        mConvert[i] = Item(mConvertImage, nullptr, formats[i].caption, formats[i].name);
    mVCase = sub(mEdit, "menuVCase", "\"Кейс\"", "mVCase");
    mVCaseShow = checkable(Item(mVCase, "menuVCaseShow", "Показать/Спрятать", "mVCaseShow"), false);
    mVCaseAddAll = Item(mVCase, "menuVCaseAddAll", "Добавить все", "mVCaseAddAll");
    mVCaseAdd = Item(mVCase, "menuVCaseAdd", "Добавить/Убрать элемент\\tSpace", "mVCaseAdd");
    mVCaseClear = Item(mVCase, "menuVCaseClear", "Очистить содержимое", "mVCaseClear");
    mVCasePasteInCurrent =
        Item(mVCase, "menuVCasePaste", "Вставить содержимое в текущую папку", "mVCasePasteInCurrent");
    Separator(mEdit);
    mEditAssoc = Item(mEdit, "menuEditAssoc", "Править ассоциации", "mEditAssoc");
    mConfigQOR = Item(mEdit, "menuConfigQOR", "Настройка", "mConfigQOR");
    Separator(mEdit);
    mCopyToClipboard = Item(mEdit, "menuCopyToClipboard", "Копировать в буфер обмена\\tCtrl+Shift+C", "mCopyToClipboard");
    mCutToClipboard = Item(mEdit, "menuCutToClipboard", "Вырезать в буфер обмена\\tCtrl+Shift+X", "mCutToClipboard");
    mPasteFiles = Item(mEdit, "menuPasteFiles", "Вставить\\tCtrl+Shift+V", "mPasteFiles");

    mView = top("menuView", "Вид", "mView");
    mRefresh = Item(mView, "menuRefresh", "Обновить\\F5", "mRefresh");
    Separator(mView);
    mButtons = checkable(Item(mView, "menuButtons", "Кнопки", "mButtons"), true);
    mStatus = checkable(Item(mView, "menuStatus", "Строка статуса", "mStatus"), true);
    mInfoPanel = checkable(Item(mView, "menuInfoPanel", "Инфо-панель", "mInfoPanel"), true);
    Separator(mView);
    mShowHidden = checkable(Item(mView, "menuShowHidden", "Скрытые файлы", "mShowHidden"), false);
    mShowPreview2 = checkable(Item(mView, "menuShowPreview", "Предпросмотр", "mShowPreview2"), true);
    Separator(mView);
    mPresent = sub(mView, "menuPresent", "Представление", "mPresent");
    mIcons = checkable(Item(mPresent, "menuIcons", "Пиктограммы", "mIcons"), true);
    mFlow = checkable(Item(mPresent, "menuFlow", "Колонки", "mFlow"), false);
    mTile = checkable(Item(mPresent, "menuTile", "Ровная плитка", "mTile"), false);
    mSmallIcons = checkable(Item(mPresent, "menuSmallIcons", "Маленькие значки", "mSmallIcons"), false);
    mAsText = checkable(Item(mPresent, "menuAsDavora", "Только текст", "mAsText"), false);
    Separator(mView);
    mZoomPlus = Item(mView, "menuZoomPlus", "Масштаб +", "mZoomPlus");
    mZoomMinus = Item(mView, "menuZoomMinus", "Масштаб -", "mZoomMinus");

    mGoto = top("menuGoto", "Переход", "mGoto");
    mGoUp = Item(mGoto, "menuGoUp", "Вверх\\tBkSp", "mGoUp");
    mGoBack = Item(mGoto, "menuGoBack", "<- Назад\\tShift+Left", "mGoBack");
    mGoForv = Item(mGoto, "menuGoForv", "Вперёд ->\\tShift+Right", "mGoForv");
    Separator(mGoto);
    mNextDrive = Item(mGoto, "menuNextDrive", "Следующий диск\\tCtrl+Right", "mNextDrive");
    mPrevDrive = Item(mGoto, "menuPrevDrive", "Предыдущий диск\\tCtrl+Left", "mPrevDrive");
    Separator(mGoto);
    mGotoDisks = Item(mGoto, "menuGotoDrives", "Диски", "mGotoDisks");
    mGotoHome = Item(mGoto, "menuGotoHome", "Домашняя папка", "mGotoHome");

    // The Quick Run and Bookmarks menus are filled from files at once. Their fixed items have to
    // be in place first. BookmarkItems counts every action after mBookmarksSeparator as a
    // bookmark, which holds only while the two fixed items and the separator come before
    // everything loaded.
    m_itemsLater = false;
    mQuickRun = top("menuQuickRun", "Быстрый запуск", "mQuickRun");
    mQuickRunAdd = Item(mQuickRun, "menuQuickRunAdd", "Добавить программу", "mQuickRunAdd");
    // Uses the same key as the case's Clear item, so all three Clear items share one translated
    // caption.
    mQuickRunClear = Item(mQuickRun, "menuVCaseClear", "Очистить содержимое", "mQuickRunClear");
    // addSeparator adds the separator immediately, and loaded entries are appended after it.
    mQuickRunSeparator = mQuickRun->addSeparator();

    mBookmarks = top("menuBookmarks", "Закладки", "mBookmarks");
    mAddBookmark = Item(mBookmarks, "menuAddBookmark", "Добавить закладку\\tCtrl+B", "mAddBookmark");
    mBookmarksClear = Item(mBookmarks, "menuVCaseClear", "Очистить содержимое", "mBookmarksClear");
    mBookmarksSeparator = mBookmarks->addSeparator();

    // The Help menu is deferred again, like the four menus before Quick Run.
    m_itemsLater = true;
    mHelp = top("menuHelp", "Справка", "mHelp");
    mShowHelp = Item(mHelp, "menuShowHelp", "Вызов справки", "mShowHelp");
    Separator(mHelp);
    mAbout = Item(mHelp, "menuAbout", "Информация о продукте", "mAbout");

    // The pop-up menus are built at once, since nothing is shown until they open.
    m_itemsLater = false;

    // Made with Submenu rather than sub, so it has no title and no caption entry. BuildFileList
    // hands it to the list as its pop-up menu.
    menuFile = Submenu(nullptr, "menuFile");
    mOpen = Item(menuFile, "popupmenuOpen", "Открыть", "mOpen");
    mOpenWith = sub(menuFile, "popupmenuOpenWith", "Открыть c", "mOpenWith");
    // The separator comes before mEditAssoc2, so that item ends up below it.
    mOpenWithSeparator = mOpenWith->addSeparator();
    mEditAssoc2 = Item(mOpenWith, "menuEditAssoc2", "Выбрать программу", "mEditAssoc2");
    mFind = Item(menuFile, "popupmenuFind", "Найти...", "mFind");
    menuFile->addSeparator();
    mDuble = Item(menuFile, "popupmenuDuble", "Дублировать", "mDuble");
    mCopy = Item(menuFile, "popupmenuCopy", "Копировать...", "mCopy");
    mMove = Item(menuFile, "popupmenuMove", "Переместить...", "mMove");
    mDel = Item(menuFile, "popupmenuDelete", "Удалить...", "mDel");
    menuFile->addSeparator();
    mShortcut = Item(menuFile, "popupmenuShortcut", "Создать ярлык", "mShortcut");
    mRename = Item(menuFile, "popupmenuRename", "Переименовать", "mRename");
    mCreateNew = sub(menuFile, "popupmenuCreateNew", "Создать новый", "mCreateNew");
    mFolder = Item(mCreateNew, "popupmenuFolder", "Папка", "mFolder");
    mCreateNew->addSeparator();
    mText = Item(mCreateNew, "popupmenuText", "Tекст.txt", "mText");
    mHTM2 = Item(mCreateNew, "popupmenuHTM2", "Wеб-страница.htm", "mHTM2");
    mIPF2 = Item(mCreateNew, nullptr, "IPF help", "mIPF2");
    menuFile->addSeparator();
    mUnmount = Item(menuFile, "popupmenuUnmount", "~Отключить", "mUnmount");
    mEject = Item(menuFile, "popupmenuEject", "~Извлечь", "mEject");
    menuFile->addSeparator();
    mProperies = Item(menuFile, "popupmenuProperies", "Свойства", "mProperies");

    PopupPreview = Submenu(nullptr, "PopupPreview");
    // The caption is looked up under the key as written.
    mSavePreview = Item(PopupPreview, "Vx3Str4", "Сохранить", "mSavePreview");

    // A menu that opens before the first frame has been on the screen shows its items and
    // their captions all the same.
    for (QMenu* menu : {mFile, mEdit, mView, mGoto, mQuickRun, mBookmarks, mHelp, menuFile, PopupPreview})
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::MakeBarMenus);

    // Accelerators; those of the commands on the selected item act on the item in hand.
    constexpr bool OnItem = true;
    // One row per key. Open has two rows, one for Return and one for the keypad's Enter, because
    // each of them opens the item.
    const struct {
        QAction* item;
        QKeySequence key;
        // Defaults to false, so a row with two entries is a window-wide command.
        bool onItem = false;
    } keys[] = {
        {mNewWindow, Qt::CTRL | Qt::Key_N},      {mOpen2, Qt::Key_Return, OnItem},
        {mOpen2, Qt::Key_Enter, OnItem},         {mFind2, Qt::CTRL | Qt::Key_F},
        {mCopy2, Qt::CTRL | Qt::Key_C, OnItem},  {mMove2, Qt::CTRL | Qt::Key_X, OnItem},
        {mDel2, Qt::Key_F8, OnItem},             {mRename2, Qt::Key_F2, OnItem},
        {mFolder2, Qt::Key_F7},                  {mProperties2, Qt::CTRL | Qt::Key_S, OnItem},
        {mViewFile, Qt::Key_F3, OnItem},         {mVCaseShow, Qt::CTRL | Qt::Key_K},
        {mVCaseAddAll, Qt::CTRL | Qt::Key_A},    {mVCaseClear, Qt::CTRL | Qt::Key_Q},
        {mVCasePasteInCurrent, Qt::CTRL | Qt::Key_V},
        {mRefresh, Qt::Key_F5},                  {mShowHidden, Qt::CTRL | Qt::Key_H},
        {mShowPreview2, Qt::CTRL | Qt::Key_P},   {mIcons, Qt::CTRL | Qt::Key_1},
        {mFlow, Qt::CTRL | Qt::Key_2},           {mTile, Qt::CTRL | Qt::Key_3},
        {mSmallIcons, Qt::CTRL | Qt::Key_4},     {mAsText, Qt::CTRL | Qt::Key_5},
        {mZoomPlus, Qt::CTRL | Qt::Key_PageUp},  {mZoomMinus, Qt::CTRL | Qt::Key_PageDown},
        {mGoUp, Qt::Key_Backspace},              {mGoBack, Qt::SHIFT | Qt::Key_Left},
        {mGoForv, Qt::SHIFT | Qt::Key_Right},    {mNextDrive, Qt::CTRL | Qt::Key_Right},
        {mPrevDrive, Qt::CTRL | Qt::Key_Left},   {mAddBookmark, Qt::CTRL | Qt::Key_B},
        // Ctrl+C, Ctrl+X and Ctrl+V, which other programs give the clipboard, are taken.
        {mCopyToClipboard, Qt::CTRL | Qt::SHIFT | Qt::Key_C, OnItem},
        {mCutToClipboard, Qt::CTRL | Qt::SHIFT | Qt::Key_X, OnItem},
        {mPasteFiles, Qt::CTRL | Qt::SHIFT | Qt::Key_V},
    };
    // Made once the first frame is on the screen, with the menus' items (MakeBarMenus).
    for (const auto& k : keys) {
        // Only queued here; nothing becomes an accelerator until MakeAccelerators runs. The keys
        // of rows marked OnItem are also collected in m_itemKeys.
        m_laterKeys.push_back({k.item, k.key});
        if (k.onItem)
            m_itemKeys.append(k.key);
    }

    // Handlers.
    On(mNewWindow, this, &TMainForm::bNewWindowOnClick);
    // The bar's Open and the pop-up menu's Open, further down, run the same handler. So do the
    // other commands that both menus offer.
    On(mOpen2, this, &TMainForm::mOpenOnClick);
    On(mFind2, this, &TMainForm::bFindOnClick);
    On(mCopy2, this, &TMainForm::bCopyOnClick);
    On(mMove2, this, &TMainForm::bMoveOnClick);
    On(mDel2, this, &TMainForm::bDeleteOnClick);
    On(mDelForGood2, this, &TMainForm::mDelForGoodOnClick);
    On(mTrash2, this, &TMainForm::mTrashOnClick);
    On(mShortcut2, this, &TMainForm::mShortcut2OnClick);
    On(mRename2, this, &TMainForm::bRenameOnClick);
    On(mFolder2, this, &TMainForm::bNewOnClick);
    On(mText2, this, &TMainForm::mText2OnClick);
    On(mHTM, this, &TMainForm::mHTMOnClick);
    On(mIPF, this, &TMainForm::mIPFOnClick);
    On(mProperties2, this, &TMainForm::bPropertiesOnClick);
    On(mFilter, this, &TMainForm::mFilterOnClick);
    On(mViewFile, this, &TMainForm::mOpenAsTextOnClick);
    On(mArchive, this, &TMainForm::mArchiveOnClick);
    // These items are not checkable and do not go through On. Each one hands itself to the
    // handler, which can then tell the formats apart.
    for (QAction* item : mConvert)
        connect(item, &QAction::triggered, this, [this, item] { mConvertToOnClick(item); });
    // Connected in addition to the connection from Edit's own aboutToShow to MakeBarMenus. The
    // submenu gets this handler each time it opens.
    connect(mConvertImage, &QMenu::aboutToShow, this, &TMainForm::OfferConversions);
    connect(mOpenWith, &QMenu::aboutToShow, this, &TMainForm::OfferApplications);
    On(mVCaseShow, this, &TMainForm::mVCaseShowOnClick);
    On(mVCaseAddAll, this, &TMainForm::mVCaseAddAllOnClick);
    On(mVCaseAdd, this, &TMainForm::mVCaseAddOnClick);
    On(mVCaseClear, this, &TMainForm::mVCaseClearOnClick);
    On(mVCasePasteInCurrent, this, &TMainForm::mVCasePasteInCurrentOnClick);
    On(mEditAssoc, this, &TMainForm::mEditAssocOnClick);
    On(mConfigQOR, this, &TMainForm::mConfigQOROnClick);
    On(mCopyToClipboard, this, &TMainForm::mCopyToClipboardOnClick);
    On(mCutToClipboard, this, &TMainForm::mCutToClipboardOnClick);
    On(mPasteFiles, this, &TMainForm::mPasteFilesOnClick);
    On(mRefresh, this, &TMainForm::bRefreshOnClick);
    On(mButtons, this, &TMainForm::mButtonsOnClick);
    On(mStatus, this, &TMainForm::mStatusOnClick);
    On(mInfoPanel, this, &TMainForm::mInfoPanelOnClick);
    On(mShowHidden, this, &TMainForm::mShowHiddenOnClick);
    On(mShowPreview2, this, &TMainForm::mShowPreview2OnClick);
    On(mIcons, this, &TMainForm::mIconsOnClick);
    On(mFlow, this, &TMainForm::mFlowOnClick);
    On(mTile, this, &TMainForm::mTileOnClick);
    On(mSmallIcons, this, &TMainForm::mSmallIconsOnClick);
    On(mAsText, this, &TMainForm::mAsTextOnClick);
    On(mZoomPlus, this, &TMainForm::mZoomPlusOnClick);
    On(mZoomMinus, this, &TMainForm::mZoomMinusOnClick);
    On(mGoUp, this, &TMainForm::bUpOnClick);
    On(mGoBack, this, &TMainForm::bBackOnClick);
    On(mGoForv, this, &TMainForm::bForwardOnClick);
    On(mNextDrive, this, &TMainForm::mNextDriveOnClick);
    On(mPrevDrive, this, &TMainForm::mPrevDriveOnClick);
    On(mGotoDisks, this, &TMainForm::mGotoDisksOnClick);
    On(mGotoHome, this, &TMainForm::mGotoHomeOnClick);
    On(mQuickRunAdd, this, &TMainForm::mQuickRunAddOnClick);
    On(mQuickRunClear, this, &TMainForm::mQuickRunClearOnClick);
    On(mAddBookmark, this, &TMainForm::mAddFavorOnClick);
    On(mBookmarksClear, this, &TMainForm::mBookmarksClearOnClick);
    On(mShowHelp, this, &TMainForm::mShowHelpOnClick);
    On(mAbout, this, &TMainForm::mAboutOnClick);
    On(mOpen, this, &TMainForm::mOpenOnClick);
    On(mEditAssoc2, this, &TMainForm::mEditAssoc2OnClick);
    On(mFind, this, &TMainForm::bFindOnClick);
    On(mDuble, this, &TMainForm::mDubleOnClick);
    On(mCopy, this, &TMainForm::bCopyOnClick);
    On(mMove, this, &TMainForm::bMoveOnClick);
    On(mDel, this, &TMainForm::bDeleteOnClick);
    On(mShortcut, this, &TMainForm::mShortcut2OnClick);
    On(mRename, this, &TMainForm::bRenameOnClick);
    On(mFolder, this, &TMainForm::bNewOnClick);
    On(mText, this, &TMainForm::mText2OnClick);
    On(mHTM2, this, &TMainForm::mHTMOnClick);
    On(mIPF2, this, &TMainForm::mIPFOnClick);
    On(mProperies, this, &TMainForm::bPropertiesOnClick);
    On(mUnmount, this, &TMainForm::mUnmountOnClick);
    On(mEject, this, &TMainForm::mEjectOnClick);
    On(mSavePreview, this, &TMainForm::mSavePreviewOnClick);
}

// Builds the tool bar frame with its hidden picture, its twelve explorer buttons and two vertical
// lines. The bar starts 40 pixels high and as wide as the form is now.
void TMainForm::BuildToolBar()
{
    ToolBar2 = new QFrame(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setAutoFillBackground(true);
    PanImage = new QLabel(ToolBar2);
    PanImage->setObjectName(QStringLiteral("PanImage"));
    PanImage->setScaledContents(true);
    PanImage->hide();

    // Each row holds the address of the member the new button is stored in, so the loop both
    // creates the button and fills that member.
    const struct {
        qor::TExplorerButton** button;
        const char* name;
        void (TMainForm::*click)();
    } buttons[] = {
        {&bBack, "bBack", &TMainForm::bBackOnClick},
        {&bForward, "bForward", &TMainForm::bForwardOnClick},
        {&bUp, "bUp", &TMainForm::bUpOnClick},
        {&bRefresh, "bRefresh", &TMainForm::bRefreshOnClick},
        {&bCopy, "bCopy", &TMainForm::bCopyOnClick},
        {&bMove, "bMove", &TMainForm::bMoveOnClick},
        {&bDelete, "bDelete", &TMainForm::bDeleteOnClick},
        {&bRename, "bRename", &TMainForm::bRenameOnClick},
        {&bFind, "bFind", &TMainForm::bFindOnClick},
        {&bNew, "bNew", &TMainForm::bNewOnClick},
        {&bProperties, "bProperties", &TMainForm::bPropertiesOnClick},
        {&bNewWindow, "bNewWindow", &TMainForm::bNewWindowOnClick},
    };
    for (const auto& b : buttons) {
        auto* button = new qor::TExplorerButton(ToolBar2);
        button->setObjectName(QLatin1String(b.name));
        // The handlers take no arguments. Qt drops the clicked signal's bool when connecting, so
        // the same handlers as the menu items can be used.
        connect(button, &QAbstractButton::clicked, this, b.click);
        *b.button = button;
    }
    Bevel1 = Line(ToolBar2, "Bevel1", QFrame::VLine);
    Bevel2 = Line(ToolBar2, "Bevel2", QFrame::VLine);
    ToolBar2->resize(width(), 40);
}

// The buttons come in the table's order. Every entry is null until BuildToolBar has run.
std::array<qor::TExplorerButton*, 12> TMainForm::ToolButtons() const
{
    return {bBack, bForward, bUp, bRefresh, bCopy, bMove, bDelete, bRename, bFind, bNew, bProperties, bNewWindow};
}

// Builds the file list. It gets 32×32 pictures, no border, automatic dragging with drag
// rectangles, and the file pop-up menu. Each of its callbacks is forwarded to a form handler,
// without the sender.
void TMainForm::BuildFileList()
{
    vFiles = new TListView(this);
    vFiles->setObjectName(QStringLiteral("vFiles"));
    pm::SetColor(vFiles, pm::clWhite);
    vFiles->BitmapSize = QSize(32, 32);
    vFiles->SetBorderStyle(qor::TContainerList::bsNone);
    vFiles->DragMode = qor::TContainerList::dmAutomatic;
    vFiles->ShowDragRects = true;
    vFiles->PopupMenu = menuFile;
    vFiles->OnItemSelect = [this](QObject*, int32_t index) { vFilesOnItemSelect(index); };
    vFiles->OnMouseDown = [this](QObject*, pm::TMouseButton button, pm::TShiftState shift, int32_t x, int32_t y) {
        vFilesOnMouseDown(button, shift, x, y);
    };
    vFiles->OnMarkClick = [this](QObject*, int32_t index, int32_t from, bool range) {
        vFilesOnMarkClick(index, from, range);
    };
    vFiles->OnCanDrag = [this](QObject*, int32_t x, int32_t y, bool& accept) { vFilesOnCanDrag(x, y, accept); };
    vFiles->OnStartDrag = [this](QObject*, pm::TDragData& data) { vFilesOnStartDrag(data); };
    vFiles->OnDragFiles = [this](QObject*, QStringList& files) { vFilesOnDragFiles(files); };
    vFiles->OnDragOver = [this](QObject*, QObject* source, int32_t x, int32_t y,
                                qor::TContainerList::TDragState state, bool& accept) {
        vFilesOnDragOver(source, x, y, state, accept);
    };
    vFiles->OnDragDrop = [this](QObject*, QObject* source, int32_t x, int32_t y) { vFilesOnDragDrop(source, x, y); };
    vFiles->OnEndDrag = [this](QObject*, QObject* target, int32_t x, int32_t y) { vFilesOnEndDrag(target, x, y); };
    // Delete in the list deletes its item (or the case) as F8 does anywhere in the window,
    // but always asks first; elsewhere the key stays the focused control's.
    Accelerate(mDel2, Qt::Key_Delete, vFiles, [this] { vFilesOnDeleteKey(); });
    // Within the list, Shift+Delete triggers the item itself and so runs its usual handler, unlike
    // Delete, which is given its own act.
    Accelerate(mDelForGood2, Qt::SHIFT | Qt::Key_Delete, vFiles);
    // These two keys are made now rather than queued, so they are added to m_itemKeys here and not
    // in the table loop.
    m_itemKeys << QKeySequence(Qt::Key_Delete) << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
    vFiles->installEventFilter(this);
}

// Builds the 230×300 white information panel. The logo fills the top 82 pixels, with a 2-pixel
// line under it at y 82. A hidden line sits at y 190, and the drive box and directory tree are
// wired to their handlers.
void TMainForm::BuildInfoPanel()
{
    InfoPanel = new QFrame(this);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    InfoPanel->setAutoFillBackground(true);
    pm::SetColor(InfoPanel, pm::clWhite);
    InfoPanel->resize(230, 300);

    Image1 = new QLabel(InfoPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 230, 82);
    Bevel5 = Line(InfoPanel, "Bevel5", QFrame::HLine);
    Bevel5->setGeometry(0, 82, 230, 2);

    Bevel3 = Line(InfoPanel, "Bevel3", QFrame::HLine);
    Bevel3->setGeometry(0, 190, 230, 1);
    Bevel3->hide();

    Dirs = new qor::TCustomDirectoryListBox(InfoPanel);
    Dirs->setObjectName(QStringLiteral("Dirs"));
    Dirs->SetItemHeight(18);
    Drives = new qor::TCustomDriveComboBox(InfoPanel);
    Drives->setObjectName(QStringLiteral("Drives"));
    // Links the drive box to the tree, so the tree belongs to the drive that is chosen.
    Drives->SetDirList(Dirs);
    Bevel4 = Line(InfoPanel, "Bevel4", QFrame::VLine);
    Bevel4->setFrameStyle(QFrame::VLine | QFrame::Plain);

    connect(Dirs, &QListWidget::itemClicked, this, &TMainForm::DirsOnClick);
    connect(Dirs, &qor::TListBox::OnItemFocus, this, &TMainForm::DirsOnItemFocus);
    connect(Dirs, &qor::TListBox::OnItemSelect, this, &TMainForm::DirsOnItemSelect);
    connect(Drives, &qor::TCustomDriveComboBox::OnChange, this, &TMainForm::DrivesOnChange);
    connect(Drives, &qor::TCustomDriveComboBox::OnItemSelect, this, &TMainForm::DrivesOnItemSelect);
}

// Created on the first call and returned from then on. It requires BuildInfoPanel to have run,
// because InfoPanel, Dirs and Bevel4 must exist.
qor::TListBox* TMainForm::CaseList()
{
    if (l_case)
        return l_case;
    l_case = new qor::TListBox(InfoPanel);
    l_case->setObjectName(QStringLiteral("l_case"));
    l_case->SetTextsAreNames(true);
    l_case->hide();
    // In the tree's place, under the panel's edge line.
    l_case->setGeometry(Dirs->geometry());
    l_case->stackUnder(Bevel4);
    // Takes the info colours only if they have already been set. A list made before that keeps its
    // defaults until something colours it.
    if (m_infoColours) {
        pm::SetColor(l_case, m_infoColours->first);
        pm::SetPenColor(l_case, m_infoColours->second);
    }
    return l_case;
}

// Makes both boxes the first time; every later call returns at once. ColourInfoBoxes comes last,
// when both boxes exist.
void TMainForm::MakeInfoBoxes()
{
    if (InfoLabel)
        return;
    InfoLabel = new QPlainTextEdit(InfoPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setReadOnly(true);
    InfoLabel->setFrameStyle(QFrame::NoFrame);
    pm::SetColor(InfoLabel, pm::clWhite);
    // Starts at y 85, just under the line at 82–83, and ends at 195.
    InfoLabel->setGeometry(0, 85, 230, 110);
    InfoLabel->hide();

    InfoScroll = new QScrollArea(InfoPanel);
    InfoScroll->setObjectName(QStringLiteral("InfoScroll"));
    // Covers y 0 to 190, which includes the logo area, and has no scroll bars.
    InfoScroll->setGeometry(0, 0, 230, 190);
    InfoScroll->setFrameStyle(QFrame::NoFrame);
    InfoScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    InfoScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The preview is placed in the box's own coordinates.
    auto* previewArea = new QWidget;
    // The area has no parent until setWidget, which then takes it over. Its 230×190 size matches
    // the box's visible part.
    previewArea->resize(230, 190);
    InfoImage = new QLabel(previewArea);
    InfoImage->setObjectName(QStringLiteral("InfoImage"));
    InfoImage->setScaledContents(true);
    InfoImage->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the preview opens PopupPreview at the clicked point, translated to screen
    // coordinates.
    connect(InfoImage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupPreview->popup(InfoImage->mapToGlobal(at)); });
    InfoScroll->setWidget(previewArea);
    InfoScroll->hide();

    // Over the logo and the line under a description, under the tree and the drive box.
    InfoLabel->stackUnder(Dirs);
    InfoScroll->stackUnder(Dirs);
    ColourInfoBoxes();
}

// Builds the status strip, 20 pixels high and as wide as the form. Its first panel holds the path
// field and a hidden progress bar with exactly the same geometry, one over the other.
void TMainForm::BuildStatusStrip()
{
    ToolBar3 = new QFrame(this);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    ToolBar3->resize(width(), 20);
    ToolBar1 = new TStatusBar({290, 100, 90, 0}, ToolBar3);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->resize(width(), 20);

    QLabel* pathPanel = ToolBar1->Panel(0);
    edPath = new QLineEdit(pathPanel);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setFrame(false);
    edPath->setGeometry(2, 2, 285, 16);
    // It stands without a label: a screen reader reads it by a name of its own.
    edPath->setAccessibleName(qor::Translate(QStringLiteral("accPathField"), QStringLiteral("Путь к папке")));
    edPath->installEventFilter(this);
    // Counts from 0 to 100 and shows its value as text. It starts hidden, so the path field shows.
    LoadListProgress = new QProgressBar(pathPanel);
    LoadListProgress->setObjectName(QStringLiteral("LoadListProgress"));
    LoadListProgress->setGeometry(2, 2, 285, 16);
    LoadListProgress->setRange(0, 100);
    LoadListProgress->setTextVisible(true);
    LoadListProgress->hide();
    // Never seen: it only makes Enter in the path field a Go.
    bGo = new QPushButton(QStringLiteral("bGo"), ToolBar1);
    bGo->setObjectName(QStringLiteral("bGo"));
    // 26 pixels high at y −40, so its bottom edge is at −14, fully above the strip's top edge.
    // NoFocus keeps Tab from ever reaching it.
    bGo->setGeometry(0, -40, 26, 26);
    bGo->setFocusPolicy(Qt::NoFocus);
    bGo->setAccessibleName(qor::Translate(QStringLiteral("accGoButton"), QStringLiteral("Перейти в папку")));
    connect(bGo, &QAbstractButton::clicked, this, &TMainForm::bGoOnClick);
}

} // namespace brenvik
