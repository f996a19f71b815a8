/*
 * Builds and runs a modal About dialog: a logo, the program's name, a bar of four page tabs and
 * one read-only text field below them. ExecAboutDlg fills the dialog's members from its arguments
 * and shows the first page itself. After that, every tab change goes through tsTabsOnChange, which
 * clears the field and then shows the list of lines or the licence file for that page. The dialog
 * keeps the caller's list pointers, so the lists must stay alive until ExecAboutDlg returns.
 */
#include "linked-dialogs/AboutDlg.h"

#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "settings/Settings.h"
#include "platform/os/TextFile.h"
#include "settings/Translate.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <memory>

namespace qor {

namespace {

// Pairs a translation key with the text used when Translate finds no translation for that key.
struct Tab {
    const char* key;
    const char16_t* text;
};

// The order fixes the page indices that tsTabsOnChange switches on: 0 About, 1 authors, 2 thanks,
// 3 licence.
const Tab tabs[] = {
    {"dlgAboutProgram", u"О программе"},
    {"dlgAboutAuthors", u"Авторы"},
    {"dlgAboutThanks", u"Благодарности"},
    {"dlgAboutLicense", u"Лицензия"},
};

} // namespace

TAboutDlg::TAboutDlg(QWidget* Owner) : pm::TForm(Owner)
{
    setObjectName(QStringLiteral("AboutDlg"));
    SetTextFit(true);
    SetBorderStyle(pm::bsDialog);
    SetOuterSize(450, 350);
    SetPosition(pm::poScreenCenter);
    SetBorderIcons(pm::biSystemMenu | pm::biMinimize);
    setFont(DialogFont());
    setWindowTitle(Translate(QStringLiteral("dlgAboutProgram"), QStringLiteral("О программе")));

    IMGLOGO = new TImage(this);
    IMGLOGO->setObjectName(QStringLiteral("IMGLOGO"));
    pm::SetBoundsLeftTop(IMGLOGO, 8, 8, 32, 32);

    LNAME = new QLabel(this);
    LNAME->setObjectName(QStringLiteral("LNAME"));
    LNAME->setTextFormat(Qt::PlainText);
    LNAME->setFont(pm::PmFont(QStringLiteral("Helv"), 12));
    pm::SetBoundsLeftTop(LNAME, 50, 14, 378, 28);

    BCLOSE = new QPushButton(Translate(QStringLiteral("dlgCloseButton"), QStringLiteral("Закрыть")), this);
    BCLOSE->setObjectName(QStringLiteral("BCLOSE"));
    pm::SetBoundsLeftTop(BCLOSE, 334, 290, 100, 26);
    // With BCLOSE as the modal-result, default and cancel button, Enter and Escape both close the
    // dialog with cmClose.
    SetButtonModalResult(BCLOSE, pm::cmClose);
    SetDefaultButton(BCLOSE);
    SetCancelButton(BCLOSE);

    TSTABS = new QTabBar(this);
    TSTABS->setObjectName(QStringLiteral("TSTABS"));
    TSTABS->setShape(QTabBar::RoundedNorth);
    TSTABS->setDrawBase(false);
    TSTABS->setExpanding(false);
    // Tab reaches the page tabs; the arrows then turn the pages.
    TSTABS->setFocusPolicy(Qt::TabFocus);
    pm::SetBoundsLeftTop(TSTABS, 4, 40, 430, 25);
    for (const Tab& tab : tabs)
        TSTABS->addTab(Translate(QLatin1String(tab.key), QString::fromUtf16(tab.text)));
    TSTABS->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; padding: 3px 10px; border: 1px solid %3; }"
                                         "QTabBar::tab:selected { background: %2; border-bottom: none; }")
                              .arg(pm::ToQColor(pm::clDlgWindow).name(), pm::ToQColor(pm::clWindow).name(),
                                   pm::ToQColor(pm::clBtnShadow).name()));
    // Bound after the tabs exist: adding them is no choice of the user's.
    connect(TSTABS, &QTabBar::currentChanged, this, [this](int index) {
        bool allow = true;
        tsTabsOnChange(TSTABS, index, allow);
    });

    QPANEL = new QFrame(this);
    QPANEL->setObjectName(QStringLiteral("QPANEL"));
    QPANEL->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pm::SetBoundsLeftTop(QPANEL, 4, 65, 430, 220);

    MINFO = new QPlainTextEdit(QPANEL);
    MINFO->setObjectName(QStringLiteral("MINFO"));
    MINFO->setReadOnly(true);
    MINFO->setFrameStyle(QFrame::NoFrame);
    pm::SetColor(MINFO, pm::clDlgWindow);
    pm::SetBoundsLeftTop(MINFO, 4, 4, 422, 212);
}

// A null list leaves the field as it was; after tsTabsOnChange has cleared it, that means an empty
// page.
void TAboutDlg::ShowLines(const QStringList* lines)
{
    if (lines)
        MINFO->setPlainText(lines->join(QLatin1Char('\n')));
}

void TAboutDlg::LoadLicence()
{
    // ExecAboutDlg leaves LICENSEFILE empty when the path is over the limit, so such a licence
    // page also stays empty.
    if (LICENSEFILE.isEmpty())
        return;
    // A licence file that is missing or unreadable leaves the page empty.
    QStringList lines;
    os2::TextLineReader::Options options;
    options.longLine = os2::TextLineReader::LongLine::Keep;
    if (!os2::TextLineReader::readAll(LICENSEFILE, &lines, options))
        return;
    // Painting is held off while the whole text is set, so the field is drawn once with all of it.
    MINFO->setUpdatesEnabled(false);
    MINFO->setPlainText(lines.join(QLatin1Char('\n')));
    MINFO->setUpdatesEnabled(true);
}

// Clearing comes first, so a page with a null list, an unreadable licence or an index outside 0 to
// 3 (such as -1) shows empty rather than the previous page.
void TAboutDlg::tsTabsOnChange(QObject*, int NewTab, bool&)
{
    MINFO->clear();
    if (NewTab < 0 || NewTab > 3)
        return;
    // The About page is shown plain, the others framed.
    MINFO->setFrameStyle(NewTab == 0 ? QFrame::NoFrame : QFrame::Box | QFrame::Plain);
    switch (NewTab) {
    case 0:
        ShowLines(ABOUT);
        break;
    case 1:
        ShowLines(AUTHORS);
        break;
    case 2:
        ShowLines(THANKS);
        break;
    default:
        LoadLicence();
        break;
    }
}

// Caption and ProgramName are shortened by ShortText. The dialog belongs to the unique_ptr and is
// destroyed when the function returns, and the result is always 0.
uint16_t ExecAboutDlg(const QStringList* AboutLines, const QStringList* AuthorLines, const QStringList* ThanksLines,
                      const QString& Caption, const QString& ProgramName, const QString& LicenceFile,
                      const QIcon* Logo)
{
    const QString caption = ShortText(Caption);
    const QString programName = ShortText(ProgramName);
    // A file name is never cut: cut, it would name another file.
    const QString licenceFile = FitsPathLimit(LicenceFile) ? LicenceFile : QString();
    auto dialog = std::make_unique<TAboutDlg>(ApplicationMainForm());
    dialog->setWindowTitle(caption);
    dialog->LNAME->setText(programName);
    if (Logo && !Logo->isNull())
        // The icon's own picture for the screen's pixels where it has one, not a small one enlarged.
        dialog->IMGLOGO->SetPicture(Logo->pixmap(QSize(32, 32), dialog->devicePixelRatioF()).toImage());
    dialog->LICENSEFILE = licenceFile;
    dialog->ABOUT = AboutLines;
    dialog->AUTHORS = AuthorLines;
    dialog->THANKS = ThanksLines;
    // The About page is filled here because currentChanged is connected only after the tabs are
    // added, so index 0 never reaches tsTabsOnChange at start.
    dialog->ShowLines(AboutLines);
    dialog->ShowModal();
    return 0;
}

} // namespace qor
