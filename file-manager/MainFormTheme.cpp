// Theme and language: the look the window takes while it is made (colours, pictures and
// tool-bar layout of the appearance theme, the panels brenvik.cfg switches off, the outside
// tools, the translated captions and hints), the three View switches and the settings
// dialog's command.
//
// So far the theme file is not read: the window keeps its built-in colours and pictures
// and the tool bar its default button size, without captions.
#include "file-manager/MainForm.h"

#include "file-manager/BrenvikSettings.h"
#include "file-manager/StatusBar.h"

#include "controls/XplorBtn.h"
#include "platform/pm/Placement.h"
#include "platform/pm/SysValues.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QAction>
#include <QFrame>

namespace brenvik {

namespace {

constexpr int DefaultButtonSize = 36;
constexpr int PanelWidth = 230;
constexpr int StatusHeight = 20;

struct ButtonText {
    const char* key;
    const char* hint;
    const char* caption;
};
// The hints and captions of the twelve buttons, in layout order.
constexpr ButtonText buttonTexts[] = {
    {"BackwardButton", "Назад", "Назад"},
    {"ForwardButton", "Вперед", "Вперед"},
    {"UpDirButton", "На уровень вверх", "На уровень вверх"},
    {"RefreshButton", "Обновить", "Обновить"},
    {"CopyButton", "Копировать...", "Копировать"},
    {"MoveButton", "Переместить...", "Переместить"},
    {"DeleteButton", "Удалить...", "Удалить"},
    {"RenameButton", "Переименовать...", "Переименовать"},
    {"FindButton", "Найти", "Найти"},
    {"NewFolderButton", "Новая папка", "Новая папка"},
    {"PropertiesButton", "Свойства", "Свойства"},
    {"NewWindowButton", "Новое окно", "Новое окно"},
};

} // namespace

void TMainForm::PrepareTheme()
{
    mConfigQOR->setEnabled(false);
}

void TMainForm::ApplyTheme()
{
    IconSize = pm::WinQuerySysValue(pm::SV_CXICON);
    vFiles->BitmapSize = QSize(IconSize, IconSize);

    ArrangeToolButtons(DefaultButtonSize);
    ToolBar2->resize(ToolBar2->width(), bBack->height() + 4);

    const QString cfg = BrenvikCfgName();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowInfoPanel")) == 0)
        mInfoPanelOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowStatus")) == 0)
        mStatusOnClick();
    if (qor::ReadConfigInt(cfg, QStringLiteral("ShowButtons")) == 0)
        mButtonsOnClick();

    const auto buttons = ToolButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToolTip(
            qor::Translate(QLatin1String(buttonTexts[i].key), QString::fromUtf8(buttonTexts[i].hint)));

    FindUtil = qor::ReadConfigValue(cfg, QStringLiteral("FindUtil"));
    TextUtil = qor::ReadConfigValue(cfg, QStringLiteral("TextUtil"));
    Archiver = qor::ReadConfigValue(cfg, QStringLiteral("Archiver"));

    TranslateMenuCaptions();
}

void TMainForm::ArrangeToolButtons(int ButtonSize)
{
    const int s = ButtonSize;
    const bool captions = false; // the theme's ShowButtonsText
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

void TMainForm::mConfigQOROnClick() {}

} // namespace brenvik
