// Theme and language: the look the window takes while it is made (colours, pictures and
// tool-bar layout of the appearance theme, the panels brenvik.cfg switches off, the outside
// tools, the translated captions and hints), the three View switches and the settings
// dialog's command. A theme chosen in the settings dialog shows at the next start.
#include "file-manager/MainForm.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/SettingsDialog.h"
#include "file-manager/StatusBar.h"
#include "file-manager/ThemeFiles.h"

#include "controls/CustomFileControls.h"
#include "controls/ListBox.h"
#include "controls/XplorBtn.h"
#include "platform/os/DirSearch.h"
#include "platform/pm/IconHandles.h"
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
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

namespace brenvik {

namespace {

constexpr int DefaultButtonSize = 36;
constexpr int PanelWidth = 230;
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
    const QString themeFile = ThemeFilePath(ThemeName);
    if (!themeFile.isEmpty() && os2::IsPresent(themeFile)) {
        auto colour = [&](const char* key) { return pm::TColor(ReadThemeLong(ThemeName, QLatin1String(key))); };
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
        for (QWidget* part : {static_cast<QWidget*>(Drives), static_cast<QWidget*>(Dirs),
                              static_cast<QWidget*>(l_case)}) {
            pm::SetColor(part, info);
            pm::SetPenColor(part, infoText);
        }
        pm::SetColor(InfoPanel, info);
        m_infoColours = {info, infoText};
        ColourInfoBoxes();
    }

    IconSize = pm::WinQuerySysValue(pm::SV_CXICON);
    vFiles->BitmapSize = QSize(IconSize, IconSize);
    const int buttonSize = GetThemeInt(ThemeName, QStringLiteral("ToolbarSize"), DefaultButtonSize);

    const QString background = ReadThemeValue(ThemeName, QStringLiteral("ToolBarImage"));
    if (!background.isEmpty()) {
        const QImage picture = ThemePicture(pictures + background);
        if (!picture.isNull())
            PanImage->setPixmap(QPixmap::fromImage(picture));
        PanImage->show();
    }
    const QImage logo = ThemePicture(pictures + QStringLiteral("OS2Logo.bmp"));
    if (!logo.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(logo));
        Image1->resize(logo.size());
    }

    ArrangeToolButtons(buttonSize);
    ToolBar2->resize(ToolBar2->width(), bBack->height() + 4);

    const QString cfg = BrenvikCfgName();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowInfoPanel")) == 0)
        mInfoPanelOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowStatus")) == 0)
        mStatusOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowButtons")) == 0)
        mButtonsOnClick();

    const auto buttons = ToolButtons();
    // The hints from one reading of the language file.
    QList<std::pair<QString, QString>> hintKeys;
    for (const ButtonText& b : buttonTexts)
        hintKeys.append({QLatin1String(b.key), QString::fromUtf8(b.hint)});
    const QStringList hints = qor::TranslateAll(hintKeys);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QString name = pictures + QLatin1String(buttonTexts[i].picture);
        const QImage glyph = ThemePicture(name + QStringLiteral(".bmp"));
        if (!glyph.isNull())
            buttons[i]->SetGlyph(glyph);
        else
            buttons[i]->SetGlyph(BuiltInGlyph(builtInIcons[i]));
        buttons[i]->setToolTip(hints.at(qsizetype(i)));
    }

    FindUtil = qor::ReadConfigValue(cfg, QStringLiteral("FindUtil"));
    TextUtil = qor::ReadConfigValue(cfg, QStringLiteral("TextUtil"));
    Archiver = qor::ReadConfigValue(cfg, QStringLiteral("Archiver"));

    TranslateMenuCaptions();
}

void TMainForm::LoadHoverPictures()
{
    const QString pictures =
        m_programFolder + QStringLiteral("Bitmaps\\") + ThemeName + QStringLiteral("\\Brenvik\\");
    const auto buttons = ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QImage glyphUp = ThemePicture(pictures + QLatin1String(buttonTexts[i].picture) + QStringLiteral("2.bmp"));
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

void TMainForm::ArrangeToolButtons(int ButtonSize)
{
    const int s = ButtonSize;
    const bool captions = GetThemeInt(ThemeName, QStringLiteral("ShowButtonsText"), 0) != 0;
    const auto buttons = ToolButtons();
    int left = 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        qor::TExplorerButton* b = buttons[i];
        pm::SetAlign(b, pm::alNone);
        const QString caption = captions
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
    InfoPanel->resize(mInfoPanel->isChecked() ? PanelWidth : 0, InfoPanel->height());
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
