// Theme and language: the look the window takes while it is made (colours, pictures and
// tool-bar layout of the appearance theme, the panels brenvik.cfg switches off, the outside
// tools, the translated captions and hints), the three View switches and the settings
// dialog's command. A theme chosen in the settings dialog shows at the next start.
#include "file-manager/MainForm.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/InfoPanelRules.h"
#include "file-manager/SettingsDialog.h"
#include "file-manager/StatusBar.h"
#include "file-manager/ThemeFiles.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/os/DirSearch.h"
#include "platform/pm/IconHandles.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Picture.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysColors.h"
#include "platform/pm/SysValues.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace brenvik {

namespace {

constexpr int DefaultButtonSize = 36;
constexpr int StatusHeight = 20;

struct ButtonText {
    const char* key;
    const char* hint;
    const char* caption;
    const char* picture; // the theme's picture; the one shown under the pointer adds "2"
};
// The pictures, hints and captions of the twelve buttons, in layout order.
constexpr ButtonText buttonTexts[] = {
    {"BackwardButton", "Назад", "Назад", "backward"},
    {"ForwardButton", "Вперед", "Вперед", "forward"},
    {"UpDirButton", "На уровень вверх", "На уровень вверх", "goup"},
    {"RefreshButton", "Обновить", "Обновить", "refresh"},
    {"CopyButton", "Копировать...", "Копировать", "copy"},
    {"MoveButton", "Переместить...", "Переместить", "move"},
    {"DeleteButton", "Удалить...", "Удалить", "delete"},
    {"RenameButton", "Переименовать...", "Переименовать", "rename"},
    {"FindButton", "Найти", "Найти", "find"},
    {"NewFolderButton", "Новая папка", "Новая папка", "newfolder"},
    {"PropertiesButton", "Свойства", "Свойства", "properties"},
    {"NewWindowButton", "Новое окно", "Новое окно", "newwindow"},
};

// The icon theme's pictures of the same buttons, for a theme that has no picture of one.
constexpr const char* builtInIcons[] = {
    "go-previous", "go-next",     "go-up",     "view-refresh", "edit-copy",           "edit-cut",
    "edit-delete", "insert-text", "edit-find", "folder-new",   "document-properties", "window-new",
};
static_assert(std::size(builtInIcons) == std::size(buttonTexts));

// A theme's picture; a null image when the file is missing or holds no picture, which
// leaves what was shown before.
QImage ThemePicture(const QString& path)
{
    if (!os2::IsPresent(path))
        return QImage();
    try {
        return pm::LoadPicture(path).image;
    } catch (const pm::Exception&) {
        return QImage();
    }
}

// The theme's bitmaps of those names in its folder, from one listing of it: a null image
// where ThemePicture would give none.
QList<QImage> ThemeBitmaps(const QString& folder, const QStringList& names)
{
    const QList<QByteArray> files = ThemePictureFolder(folder).read(names, pm::MaxPictureFileBytes);
    QList<QImage> pictures;
    pictures.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        try {
            pictures.append(files[i].isEmpty() ? QImage() : pm::LoadBitmapData(files[i], folder + names[i]));
        } catch (const pm::Exception&) {
            pictures.append(QImage());
        }
    }
    return pictures;
}

// A name ThemeBitmaps can find: a bitmap's, in the folder itself.
bool PlainBitmapName(const QString& name)
{
    const QLatin1String ending(".bmp");
    if (name.size() <= ending.size() || !name.endsWith(ending, Qt::CaseInsensitive))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'\\' || c == u'/' || c == u'*' || c == u'?';
    });
}

// A button's picture where the theme has none: the icon theme's picture of the command.
// Made only then, since the icon theme is costly to read at the start.
QImage BuiltInGlyph(const char* iconName)
{
    pm::EnsureIconTheme();
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QIcon::fromTheme(QLatin1String(iconName)).paint(&painter, image.rect());
    return image;
}

} // namespace

void TMainForm::PrepareTheme()
{
    ThemeForm = new TThemeForm(this);
}

void TMainForm::ApplyTheme()
{
    const QString pictures =
        m_programFolder + QStringLiteral("Bitmaps\\") + ThemeName + QStringLiteral("\\Brenvik\\");

    // Without a theme file the window keeps its own colours: every colour would read 0,
    // black text on black.
    const ThemeFile theme(ThemeName);
    if (theme.Present()) {
        auto colour = [&](const char* key) { return pm::TColor(theme.ReadLong(QLatin1String(key))); };
        const pm::TColor bar = colour("ToolbarColor");
        pm::SetColor(this, bar);
        pm::SetColor(vFiles, colour("FileListColor"));
        pm::SetPenColor(vFiles, colour("FileListTextColor"));
        const pm::TColor barText = colour("ToolbarTextColor");
        for (QWidget* part : {static_cast<QWidget*>(ToolBar1), static_cast<QWidget*>(ToolBar2)})
            pm::SetColor(part, bar);
        for (QWidget* part : {static_cast<QWidget*>(bGo), static_cast<QWidget*>(edPath)}) {
            pm::SetColor(part, bar);
            pm::SetPenColor(part, barText);
        }
        const pm::TColor info = colour("InfobarColor");
        const pm::TColor infoText = colour("InfobarTextColor");
        for (QWidget* part : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs)}) {
            pm::SetColor(part, info);
            pm::SetPenColor(part, infoText);
        }
        pm::SetColor(InfoPanel, info);
        m_infoColours = {info, infoText};
        ColourInfoBoxes();
    }

    IconSize = pm::WinQuerySysValue(pm::SV_CXICON);
    vFiles->BitmapSize = QSize(IconSize, IconSize);
    const int buttonSize = theme.GetInt(QStringLiteral("ToolbarSize"), DefaultButtonSize);

    // The logo, the buttons' pictures and (when it is a bitmap there) the tool bar's
    // background from one listing of the theme's folder.
    const QString background = theme.ReadValue(QStringLiteral("ToolBarImage"));
    QStringList names{QStringLiteral("OS2Logo.bmp")};
    for (const ButtonText& b : buttonTexts)
        names << QLatin1String(b.picture) + QStringLiteral(".bmp");
    const bool backgroundListed = PlainBitmapName(background);
    if (backgroundListed)
        names << background;
    const QList<QImage> listed = ThemeBitmaps(pictures, names);
    if (!background.isEmpty()) {
        const QImage picture = backgroundListed ? listed.last() : ThemePicture(pictures + background);
        if (!picture.isNull())
            PanImage->setPixmap(QPixmap::fromImage(picture));
        PanImage->show();
    }
    const QImage& logo = listed.first();
    if (!logo.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(logo));
        Image1->resize(logo.size());
    }

    ArrangeToolButtons(buttonSize, theme.GetInt(QStringLiteral("ShowButtonsText"), 0) != 0);
    ToolBar2->resize(ToolBar2->width(), bBack->height() + 4);

    const QString cfg = BrenvikCfgName();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowInfoPanel")) == 0)
        mInfoPanelOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowStatus")) == 0)
        mStatusOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowButtons")) == 0)
        mButtonsOnClick();

    const auto buttons = ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QImage& glyph = listed.at(qsizetype(i) + 1);
        if (!glyph.isNull())
            buttons[i]->SetGlyph(glyph);
        else
            buttons[i]->SetGlyph(BuiltInGlyph(builtInIcons[i]));
    }

    FindUtil = qor::ReadConfigValue(cfg, QStringLiteral("FindUtil"));
    TextUtil = qor::ReadConfigValue(cfg, QStringLiteral("TextUtil"));
    Archiver = qor::ReadConfigValue(cfg, QStringLiteral("Archiver"));
}

void TMainForm::TranslateCaptions()
{
    // The first frame shows the bar's titles alone; the rest waits for the menus' items.
    TranslateCaptionGroup(true);
    m_captionsLater = true;
    m_menuHeight.reset();
}

void TMainForm::TranslateLaterCaptions()
{
    if (std::exchange(m_captionsLater, false))
        TranslateCaptionGroup(false);
}

void TMainForm::TranslateCaptionGroup(bool barTitles)
{
    // One reading of the language file for the group's captions and, with the menu items',
    // the buttons' hints.
    const QList<QAction*> titles = MainMenu1->actions();
    QList<std::pair<QString, QString>> keysAndTexts;
    QList<QAction*> items;
    for (const Caption& c : std::as_const(m_captions)) {
        if (titles.contains(c.item) == barTitles) {
            keysAndTexts.append({c.key, c.text});
            items.append(c.item);
        }
    }
    if (!barTitles) {
        for (const ButtonText& b : buttonTexts)
            keysAndTexts.append({QLatin1String(b.key), QString::fromUtf8(b.hint)});
    }
    const QStringList texts = qor::TranslateAll(keysAndTexts);
    for (qsizetype i = 0; i < items.size(); ++i)
        pm::SetMenuCaption(items[i], texts[i]);
    if (barTitles)
        return;
    const auto buttons = ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToolTip(texts[items.size() + qsizetype(i)]);
}

int TMainForm::MenuHeight() const
{
    // The bar shows what does not fit behind its extension arrow, so its height depends on
    // its captions and its font alone; measuring them is costly and LayOutClient asks at
    // every resize.
    if (!m_menuHeight || m_menuHeightFont != MainMenu1->font()) {
        m_menuHeightFont = MainMenu1->font();
        m_menuHeight = MainMenu1->sizeHint().height();
    }
    return *m_menuHeight;
}

void TMainForm::LoadHoverPictures()
{
    const QString pictures =
        m_programFolder + QStringLiteral("Bitmaps\\") + ThemeName + QStringLiteral("\\Brenvik\\");
    QStringList names;
    for (const ButtonText& b : buttonTexts)
        names << QLatin1String(b.picture) + QStringLiteral("2.bmp");
    const QList<QImage> hover = ThemeBitmaps(pictures, names);
    const auto buttons = ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QImage& glyphUp = hover.at(qsizetype(i));
        if (!glyphUp.isNull())
            buttons[i]->SetGlyphUp(&glyphUp);
    }
}

void TMainForm::ColourInfoBoxes()
{
    if (!InfoLabel || !m_infoColours)
        return;
    const auto [info, infoText] = *m_infoColours;
    pm::SetColor(InfoLabel, info);
    pm::SetPenColor(InfoLabel, infoText);
    pm::SetColor(InfoScroll, info);
    pm::SetColor(InfoScroll->viewport(), info);
}

void TMainForm::ArrangeToolButtons(int ButtonSize, bool Captions)
{
    const int s = ButtonSize;
    const auto buttons = ToolButtons();
    int left = 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        qor::TExplorerButton* b = buttons[i];
        pm::SetAlign(b, pm::alNone);
        const QString caption = Captions
            ? qor::Translate(QLatin1String(buttonTexts[i].key), QString::fromUtf8(buttonTexts[i].caption))
            : QString();
        b->SetCaption(caption);
        const int w = s + 7 * int(caption.size());
        if (b == bCopy || b == bFind)
            left += 6; // the separators' gap
        pm::SetWindowPos(b, left, 2, w, s);
        pm::SetAlign(b, pm::alFixedLeftBottom);
        if (b == bRefresh)
            pm::SetWindowPos(Bevel1, left + w + 2, 2, 4, s);
        if (b == bRename)
            pm::SetWindowPos(Bevel2, left + w + 2, 2, 4, s);
        left += w + 2;
    }
    pm::SetAlign(Bevel1, pm::alFixedLeftBottom);
    pm::SetAlign(Bevel2, pm::alFixedLeftBottom);
}

void TMainForm::mInfoPanelOnClick()
{
    mInfoPanel->setChecked(!mInfoPanel->isChecked());
    InfoPanel->resize(mInfoPanel->isChecked() ? InfoPanelWidth : 0, InfoPanel->height());
    vFiles->resize(width() - InfoPanel->width(), vFiles->height());
    LayOutClient();
}

void TMainForm::mStatusOnClick()
{
    mStatus->setChecked(!mStatus->isChecked());
    ToolBar1->resize(ToolBar1->width(), mStatus->isChecked() ? StatusHeight : 0);
    ToolBar3->resize(ToolBar3->width(), ToolBar1->height());
    LayOutClient();
}

void TMainForm::mButtonsOnClick()
{
    mButtons->setChecked(!mButtons->isChecked());
    ToolBar2->resize(ToolBar2->width(), mButtons->isChecked() ? bBack->height() : 0);
    LayOutClient();
}

void TMainForm::mConfigQOROnClick()
{
    MakeDialogs();
    ThemeForm->ShowModal();
}

} // namespace brenvik
