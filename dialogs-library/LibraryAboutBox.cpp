/*
 * Shows a modal about box with a logo, the program name and four tabbed pages of text read from
 * files. AboutDialogs builds the form, stores the file names and icon on it, publishes it in
 * AboutDlg and loads the About page before the modal run. Switching tabs clears the text and loads
 * the file for the new page. Tab indexes 0 to 3 follow the order of the tabs table, and
 * tsTabsOnChange maps them to files in that same order.
 */
#include "dialogs-library/LibraryAboutBox.h"

#include "dialogs-library/Components.h"
#include "dialogs-library/Frame.h"

#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SysColors.h"
#include "platform/os/TextFile.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>

#include <memory>

namespace qordlgs {

using namespace dialogs;

// Restored to its outer value after each run, so a nested call sees its own form and the outer one
// gets it back.
TAboutDlg* AboutDlg = nullptr;

namespace {

// A tab's translation key and the text passed alongside it to qor::Translate.
struct Tab {
    const char* key;
    const char16_t* text;
};

// The order matters: index 0 to 3 selects the About, Authors, Thanks and License file in
// tsTabsOnChange.
const Tab tabs[] = {
    {"dlgAboutProgram", u"О программе"},
    {"dlgAboutAuthors", u"Авторы"},
    {"dlgAboutThanks", u"Благодарности"},
    {"dlgAboutLicense", u"Лицензия"},
};

} // namespace

TAboutDlg::TAboutDlg() : pm::TForm(nullptr)
{
    setObjectName(QStringLiteral("AboutDlg"));
    SetTextFit(true);
    setWindowTitle(QStringLiteral("AboutDlg"));
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(0);
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    pm::SetColor(this, pm::clDlgWindow);
    SetClientSize(442, 334);

    pBox = new TPaintBox(this);
    pBox->setObjectName(QStringLiteral("pBox"));
    pm::SetWindowPos(pBox, 8, 287, 40, 40);
    pm::SetColor(pBox, pm::clDlgWindow);
    pBox->OnPaint = [this](TPaintBox* sender, pm::TCanvas& canvas, const pm::TRect& rect) {
        PaintBox1OnPaint(sender, canvas, rect);
    };

    LName = new QLabel(QStringLiteral("Text"), this);
    LName->setObjectName(QStringLiteral("LName"));
    LName->setFont(pm::PmFont(QStringLiteral("Helv"), 12));
    // AutoSizeLabel then sizes the label to its text.
    pm::SetWindowPos(LName, 50, 288, 10, 10);
    AutoSizeLabel(LName);
    pm::SetColor(LName, pm::clDlgWindow);

    bClose = new QPushButton(QStringLiteral("Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    pm::SetWindowPos(bClose, 334, 8, 100, 26);
    // Close ends the modal run with cmCancel. As both default and cancel button, it also answers
    // to Enter and Escape.
    SetButtonModalResult(bClose, pm::cmCancel);
    SetDefaultButton(bClose);
    SetCancelButton(bClose);

    tsTabs = new QTabBar(this);
    tsTabs->setObjectName(QStringLiteral("tsTabs"));
    tsTabs->setShape(QTabBar::RoundedNorth);
    tsTabs->setDrawBase(false);
    tsTabs->setExpanding(false);
    // Tab reaches the page tabs; the arrows then turn the pages.
    tsTabs->setFocusPolicy(Qt::TabFocus);
    pm::SetWindowPos(tsTabs, 4, 262, 430, 25);

    qPanel = new QFrame(this);
    qPanel->setObjectName(QStringLiteral("qPanel"));
    qPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pm::SetWindowPos(qPanel, 4, 42, 430, 220);
    pm::SetColor(qPanel, pm::clDlgWindow);

    // A child of the panel, so its position is measured from the panel, not from the form.
    mInfo = new QPlainTextEdit(qPanel);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    pm::SetWindowPos(mInfo, 4, 4, 422, 212);
    pm::SetAlign(mInfo, pm::alFixedLeftTop);
    mInfo->setFrameStyle(QFrame::NoFrame);
    mInfo->setReadOnly(true);
    pm::SetColor(mInfo, pm::clDlgWindow);

    setTabOrder(bClose, mInfo);
    // Runs after every widget exists, because it fills tsTabs and connects the tab bar's signal.
    AboutDlgOnCreate();
}

void TAboutDlg::AboutDlgOnCreate()
{
    SetBorderStyle(pm::bsDialog);
    setWindowTitle(qor::Translate(QStringLiteral("dlgAboutProgram"), QStringLiteral("О программе")));
    bClose->setText(qor::Translate(QStringLiteral("dlgCloseButton"), QStringLiteral("Закрыть")));
    for (const Tab& tab : tabs)
        tsTabs->addTab(qor::Translate(QLatin1String(tab.key), QString::fromUtf16(tab.text)));
    // The unselected tabs take the dialog colour and the selected tab the window colour. The
    // selected tab has no bottom border, so it joins the page below.
    tsTabs->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; padding: 3px 10px; border: 1px solid %3; }"
                                         "QTabBar::tab:selected { background: %2; border-bottom: none; }")
                              .arg(pm::ToQColor(pm::clDlgWindow).name(), pm::ToQColor(pm::clWindow).name(),
                                   pm::ToQColor(pm::clBtnShadow).name()));
    // Connected after the tabs are added, so the change to tab 0 that adding the first tab causes
    // loads nothing before the file names are set.
    connect(tsTabs, &QTabBar::currentChanged, this, [this](int index) { tsTabsOnChange(index); });
}

void TAboutDlg::PaintBox1OnPaint(TPaintBox* Sender, pm::TCanvas& canvas, const pm::TRect&)
{
    PaintIconBox(canvas, Sender, pm::ColorOf(this), IMGLOGO);
}

void TAboutDlg::LoadInfo(const QString& FileName)
{
    // An empty name leaves the text as tsTabsOnChange left it, which is cleared.
    if (FileName.isEmpty())
        return;
    // A file that is missing or cannot be read leaves the text empty; nothing is reported.
    QStringList lines;
    os2::TextLineReader::Options options;
    options.longLine = os2::TextLineReader::LongLine::Keep;
    if (!os2::TextLineReader::readAll(FileName, &lines, options))
        return;
    // Updates are paused while the whole text is set in one step.
    mInfo->setUpdatesEnabled(false);
    mInfo->setPlainText(lines.join(QLatin1Char('\n')));
    mInfo->setUpdatesEnabled(true);
}

void TAboutDlg::tsTabsOnChange(int NewTab)
{
    // Cleared first, so an out-of-range index or an unreadable file leaves the page empty.
    mInfo->clear();
    const QString* const files[] = {&ABOUT, &AUTHORS, &THANKS, &LICENSEFILE};
    // A value of -1 arrives when the bar has no current tab.
    if (NewTab < 0 || NewTab > 3)
        return;
    // The About page is shown plain, the others framed.
    mInfo->setFrameStyle(NewTab == 0 ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
    LoadInfo(*files[NewTab]);
}

uint16_t AboutDialogs(const QString& AboutFile, const QString& AuthorsFile, const QString& ThanksFile,
                      const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                      uint32_t Icon)
{
    auto form = std::make_unique<TAboutDlg>();
    // The guard puts back the previous AboutDlg on any exit, including a throw from ShowModal.
    const auto restore = qScopeGuard([outer = AboutDlg] { AboutDlg = outer; });
    AboutDlg = form.get();
    form->setWindowTitle(Caption);
    form->LName->setText(ProgramName);
    AutoSizeLabel(form->LName);
    form->IMGLOGO = Icon;
    form->LICENSEFILE = LicenceFile;
    form->ABOUT = AboutFile;
    form->AUTHORS = AuthorsFile;
    form->THANKS = ThanksFile;
    // Loaded directly because tab 0 was already current before the file names were stored, so no
    // tab change will load it.
    form->LoadInfo(AboutFile);
    form->ShowModal();
    // Always 0, however the box was closed.
    return 0;
}

} // namespace qordlgs

// Converts the caller's short strings and runs the dialog under Guarded, which answers 0 if
// anything throws.
extern "C" uint16_t QORABOUTDIALOGS(const QorShortString* AboutFile, const QorShortString* AuthorsFile,
                                    const QorShortString* ThanksFile, const QorShortString* Caption,
                                    const QorShortString* ProgramName, const QorShortString* LicenceFile,
                                    uint32_t Icon)
{
    using qordlgs::FromShort;
    return qordlgs::Guarded<uint16_t>(0, [&] {
        return qordlgs::AboutDialogs(FromShort(AboutFile), FromShort(AuthorsFile), FromShort(ThanksFile),
                                     FromShort(Caption), FromShort(ProgramName), FromShort(LicenceFile), Icon);
    });
}
