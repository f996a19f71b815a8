// LoadPanel: everything the bar shows from the language file, tolvane.cfg, the pictures and
// the program list, applied again at every rebuild; and the on-top style.
#include "panel/PanelWindow.h"

#include "panel/PanelConfig.h"
#include "panel/PanelGeometry.h"
#include "panel/PanelMenu.h"
#include "panel/ProgramCaptions.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Geometry.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "platform/x11/DesktopWindows.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QMenu>

namespace tolvane {

namespace {

// A picture for a button of the panel menu. One that cannot be loaded (no such file, an
// unknown extension, an empty key) leaves the button's picture as it was.
bool loadPicture(const QString& os2Path, QImage* image)
{
    try {
        *image = pm::LoadPicture(os2Path).image;
        return true;
    } catch (const pm::Exception&) {
        return false;
    }
}

// The texts of the items of pmGo and pmApps, in the order of translatedItems.
const struct {
    const char* key;
    const char16_t* text;
} ItemTexts[] = {
    {"qpmSettings", u"Настройка"},
    {"qpmSettings1", u"Float on top"},
    {"qpmSettings2", u"Normal window"},
    {"qpmSettings3", u"Width as screen"},
    {"qpmSettings4", u"Dynamic width"},
    {"qpmSettings5", u"Normal height"},
    {"qpmSettings6", u"1/2 height"},
    {"qpmSettings7", u"Show drawers"},
    {"qpmSettings8", u"Hide drawers"},
    {"qpmSettings9", u"Panel color..."},
    {"qpmReload", u"Обновить"},
    {"qpmClose", u"Закрыть\\tAlt+F4"},
    {"menuAbout", u"Информация о продукте"},
    {"qpmMoveLeft", u"(<-)  Переместить"},
    {"qpmMoveRight", u"(->)  Переместить"},
    {"qpmDelete", u"(><)  Удалить"},
};

// The texts of the panel menu's buttons, in the order of the picture keys: a caption, or
// the hint of a picture button.
const struct {
    const char* key;
    const char16_t* text;
    bool caption;
} MenuButtonTexts[] = {
    {"qpDrives", u"Диски", true},
    {"qpProgs", u"Программы >", true},
    {"qpBookmarks", u"Закладки    >", true},
    {"qpDocs", u"Документы  >", true},
    {"qpFind", u"Найти", true},
    {"qpHelp", u"Справка", true},
    {"qpHint2", u"Запустить программу", false},
    {"qpHint3", u"Перезагрузка", false},
    {"qpHint4", u"Выключить компьютер", false},
};

} // namespace

void TMainForm::LoadPanel()
{
    // Every text of the bar and its menus from one reading of the language file.
    QList<std::pair<QString, QString>> wanted = {
        {QStringLiteral("qpCaption"), QStringLiteral("Tolvane")},
        {QStringLiteral("qpHint1"), QStringLiteral("Нажмите кнопку для доступа к меню")},
        {QStringLiteral("daySundayShort"), QStringLiteral("Вск.")},
        {QStringLiteral("dayMondayShort"), QStringLiteral("Пон.")},
        {QStringLiteral("dayTuesdayShort"), QStringLiteral("Втр.")},
        {QStringLiteral("dayWednesdayShort"), QStringLiteral("Срд.")},
        {QStringLiteral("dayThursdayShort"), QStringLiteral("Чтв.")},
        {QStringLiteral("dayFridayShort"), QStringLiteral("Птн.")},
        {QStringLiteral("daySaturdayShort"), QStringLiteral("Суб.")},
    };
    for (const auto& i : ItemTexts)
        wanted.append({QLatin1String(i.key), QString::fromUtf16(i.text)});
    for (const auto& b : MenuButtonTexts)
        wanted.append({QLatin1String(b.key), QString::fromUtf16(b.text)});
    // The drawers show an arrow alone: a screen reader names what each does.
    wanted.append({QStringLiteral("accPanelToLeft"), QStringLiteral("Сдвинуть панель влево")});
    wanted.append({QStringLiteral("accPanelToRight"), QStringLiteral("Сдвинуть панель вправо")});
    const QList<std::pair<QString, QString>> suitePrograms = SuiteProgramCaptionTexts();
    wanted += suitePrograms;
    const QStringList texts = qor::TranslateAll(wanted);
    m_suiteCaptions = texts.mid(texts.size() - suitePrograms.size());
    qsizetype next = 0;

    setWindowTitle(texts.at(next++));
    const QString mainHint = texts.at(next++);
    for (QString& day : DayNames)
        day = texts.at(next++);
    // The clock in the language just read, at once rather than at the timer's next tick.
    Timer1OnTimer();
    m_itemCaptions = texts.mid(next, std::size(ItemTexts));
    next += std::size(ItemTexts);
    applyItemCaptions();

    const QString pictures = ProgramFolder + QStringLiteral("Bitmaps\\Tolvane\\");
    freeProgramButtons();

    const TPanelLook look = ReadPanelLook();
    // A colour the bar already has is not given again: a new colour of the bar reaches
    // every child.
    if (pm::ColorOf(this) != look.PanelColor)
        pm::SetColor(this, look.PanelColor);
    if (pm::ColorOf(Clock) != look.ClockColor)
        pm::SetColor(Clock, look.ClockColor);
    move(x(), BarTop(pm::ScreenHeight(), height(), look.Bottom));
    DynamicWidth = look.DynamicWidth;
    StayOnTop = look.StayOnTop;
    if (StayOnTop)
        SetPanelOnTop();
    if (SmallPanel) {
        // Taller, on the same lower edge.
        const int bottom = Clock->y() + Clock->height();
        Clock->setGeometry(Clock->x(), bottom - (IconSize + 3), Clock->width(), IconSize + 3);
    }
    WindowButtonsShown = look.WindowButtons;
    if (look.HideIndicator) {
        indPanel2->resize(0, indPanel2->height());
        placeBarParts();
    }

    setMainIcon(pm::WinLoadFileIcon(pictures + look.MainIcon));
    MainButton->setToolTip(mainHint);

    FinderProgram = look.Finder;
    m_menuLook.Color = look.MenuColor;
    m_menuLook.PicturesFolder = pictures;
    m_menuLook.Pictures = look.MenuPictures;
    m_menuLook.Texts = texts.mid(next, std::size(MenuButtonTexts));
    next += std::size(MenuButtonTexts);
    bLeft->setAccessibleName(texts.at(next++));
    bRight->setAccessibleName(texts.at(next++));
    if (m_menu)
        applyMenuLook();

    const QVector<TPanelProgram> records = ReadProgramList(ProgramListPath(), &m_listStamp);
    m_beyondTable = records.mid(MaxPanelPrograms);
    QHash<QString, pm::HPOINTER> iconsLoaded;
    for (qsizetype i = 0; i < records.size() && i < MaxPanelPrograms; ++i) {
        TProgramEntry entry;
        static_cast<TPanelProgram&>(entry) = records.at(i);
        m_programs.append(entry);
        createProgramButton(int(i) + 1, iconsLoaded);
    }
    OrderKeyFocus();
    placeWindowStrip();
}

QList<QAction*> TMainForm::translatedItems() const
{
    return {mSettings->menuAction(), mSetOnTop1, mSetOnTop2, mSetWidth1, mSetWidth2, mSetHeight1,
            mSetHeight2,             mSetDrawers1, mSetDrawers2, mSetColor, mReload, mClose,
            mAbout,                  mMoveLeft,  mMoveRight, mDelete};
}

void TMainForm::applyItemCaptions()
{
    // Before the first LoadPanel the items keep the captions they were made with.
    if (!pmGo || m_itemCaptions.isEmpty())
        return;
    const QList<QAction*> items = translatedItems();
    for (qsizetype i = 0; i < items.size(); ++i)
        pm::SetMenuCaption(items.at(i), m_itemCaptions.at(i));
}

void TMainForm::applyMenuLook()
{
    // Before the first LoadPanel the menu keeps the look it was made with.
    if (m_menuLook.Texts.isEmpty())
        return;
    TMMenu& menu = *m_menu;
    pm::SetColor(&menu, m_menuLook.Color);
    qor::TExplorerButton* const buttons[] = {menu.bDisks, menu.bProgs, menu.bFavor, menu.bDocs, menu.bFind,
                                             menu.bHelp,  menu.bRun,   menu.bReboot, menu.bShutDown};
    static_assert(std::size(buttons) == std::size(MenuButtonTexts));
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        QImage picture;
        if (loadPicture(m_menuLook.PicturesFolder + m_menuLook.Pictures.at(i).File, &picture))
            buttons[i]->SetGlyph(picture);
        const QString& text = m_menuLook.Texts.at(i);
        if (MenuButtonTexts[i].caption) {
            buttons[i]->SetCaption(text);
            // The arrow that marks a submenu and the blanks that line it up are no words: a
            // screen reader reads the caption without them.
            QString name = text.trimmed();
            if (name.endsWith(u'>'))
                name = name.chopped(1).trimmed();
            buttons[i]->setAccessibleName(name == text ? QString() : name);
        } else
            buttons[i]->setToolTip(text);
    }
    QImage smile;
    if (loadPicture(m_menuLook.PicturesFolder + m_menuLook.Pictures.last().File, &smile))
        menu.bRefresh->SetPicture(smile);
}

void TMainForm::SetPanelOnTop()
{
    QWindow* frame = windowHandle();
    os2::WinSetWindowULong(frame, os2::QWL_STYLE, os2::WinQueryWindowULong(frame, os2::QWL_STYLE) | os2::WS_TOPMOST);
}

void TMainForm::setMainIcon(pm::HPOINTER icon)
{
    // A reload loads a new icon: the one before it is freed.
    const pm::HPOINTER old = MainButton->Icon();
    MainButton->SetIcon(icon);
    if (old != pm::NULLHANDLE && old != icon)
        pm::WinFreeFileIcon(old);
}

} // namespace tolvane
