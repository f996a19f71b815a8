/*
 * Shows the address book as an editable grid with tool bars and a context menu. On its first show
 * it reads the data file and then the interface texts, and it keeps m_savedRecords to tell whether
 * the grid differs from what was last read or written. Saving goes through SaveAskingAboutChanges
 * with the file stamp of the last read or write, so a file that something else changed or deleted
 * is written over only when the user agrees. Discard reads the file again. An optional
 * TDocumentRecovery is told of every edit, save and reload. A close asks about unsaved records
 * unless the session is ending, and then writes the interface texts file, but only once m_started
 * is set.
 */
#include "small-programs/galvim/AddressBookWindow.h"

#include "small-programs/galvim/AddressBookFile.h"
#include "small-programs/galvim/ButtonPictures.h"
#include "small-programs/galvim/ColumnWidths.h"
#include "small-programs/galvim/ProgramFiles.h"
#include "small-programs/galvim/RecordList.h"
#include "small-programs/galvim/SettingsDialog.h"
#include "small-programs/galvim/StringGrid.h"

#include "controls/XplorBtn.h"
#include "linked-dialogs/RecoveryOffer.h"
#include "platform/os/Paths.h"
#include "platform/os/RecoveryCopies.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/Placement.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/pm/SysColors.h"
#include "settings/DocumentRecovery.h"
#include "settings/FailedSaves.h"
#include "settings/KeptFile.h"
#include "settings/RecoveryCopyWriter.h"
#include "settings/Translate.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace galvim {

namespace {

constexpr pm::TColor barColor = 13421772; // light grey
constexpr pm::TColor aboutColor = 255;    // blue

// Qt::TabFocus keeps a click on a button from taking the focus away from the grid. Each button
// sits 2 pixels from the bar's top and is 58 high.
qor::TExplorerButton* toolButton(QWidget* bar, const char* name, TButtonPicture picture, int left, int width)
{
    auto* button = new qor::TExplorerButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::TabFocus);
    button->SetFrameInset(1);
    button->SetGlyph(ButtonPicture(picture));
    pm::SetBoundsLeftTop(button, left, 2, width, 58);
    return button;
}

QFrame* separator(QWidget* bar, const char* name, int left)
{
    auto* bevel = new QFrame(bar);
    bevel->setObjectName(QLatin1String(name));
    bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    pm::SetBoundsLeftTop(bevel, left, 4, 4, 54);
    return bevel;
}

// The action is added to the window as well as to the menu, so its shortcut works while the menu
// is closed.
QAction* menuItem(QWidget* window, QMenu* menu, const char* name, const QString& caption, const QKeySequence& key)
{
    // The caption carries the shortcut's text after a tab, as the menu shows it.
    auto* action = new QAction(caption + u'\t' + key.toString(QKeySequence::NativeText), window);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    window->addAction(action);
    menu->addAction(action);
    return action;
}

} // namespace

TForm1::TForm1(const QString& programFolder)
    : pm::TForm(nullptr), m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder)
{
    // The folder ends with a backslash so that file names can be appended to it directly.
    if (!m_programFolder.endsWith(u'\\'))
        m_programFolder += u'\\';
    setObjectName(QStringLiteral("Form1"));
    SetPosition(pm::poScreenCenter);
    SetClientSize(501, 274);

    // The grid measures its headers by the font as it is made.
    buildToolBars();
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    buildGrid();
    // The keys start where the work is: in the records.
    grid1->setFocus();
    // The language's texts go in first; LoadTexts may replace them once the window is shown.
    m_languageTexts = LanguageTexts();
    SetTexts(m_languageTexts);
}

TForm1::~TForm1()
{
    // The grid goes with the window's widgets, when this is no longer a TForm1.
    disconnect(grid1, nullptr, this, nullptr);
    disconnect(grid1->model(), nullptr, this, nullptr);
}

void TForm1::buildToolBars()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The buttons follow each other from left 2: 2, 56, separator at 112, 118, 172, separator at
    // 228, 234.
    ToolBar1->resize(width(), 63);
    pm::SetAlign(ToolBar1, pm::alTop);
    bAdd = toolButton(ToolBar1, "bAdd", bpAdd, 2, 54);
    bDel = toolButton(ToolBar1, "bDel", bpDelete, 56, 54);
    Bevel1 = separator(ToolBar1, "Bevel1", 112);
    bSave = toolButton(ToolBar1, "bSave", bpSave, 118, 54);
    bDiscard = toolButton(ToolBar1, "bDiscard", bpDiscard, 172, 54);
    Bevel2 = separator(ToolBar1, "Bevel2", 228);
    bSettings = toolButton(ToolBar1, "bSettings", bpSettings, 234, 58);
    // Placed from the bar's right edge and held there by alFixedRightTop, so Exit stays at the
    // right when the window widens.
    bExit = toolButton(ToolBar1, "bExit", bpExit, ToolBar1->width() - 56, 54);
    pm::SetAlign(bExit, pm::alFixedRightTop);
    connect(bAdd, &QAbstractButton::clicked, this, &TForm1::bAddOnClick);
    connect(bDel, &QAbstractButton::clicked, this, &TForm1::bDelOnClick);
    connect(bSave, &QAbstractButton::clicked, this, &TForm1::bSaveOnClick);
    connect(bDiscard, &QAbstractButton::clicked, this, &TForm1::bDiscardOnClick);
    connect(bSettings, &QAbstractButton::clicked, this, &TForm1::bSettingsOnClick);
    connect(bExit, &QAbstractButton::clicked, this, &TForm1::bExitOnClick);

    ToolBar2 = new QFrame(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->resize(width(), 32);
    pm::SetAlign(ToolBar2, pm::alTop);
    pm::SetColor(ToolBar2, barColor);
    lCaption = new QLabel(ToolBar2);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pm::SetColor(lCaption, barColor);
    // The caption runs from 6 to width - 116, where lAbout begins; lAbout is 110 wide and ends 6
    // pixels from the right.
    pm::SetBoundsLeftTop(lCaption, 6, 0, ToolBar2->width() - 122, 32);
    pm::SetAlign(lCaption, pm::alFrame);
    lAbout = new QLabel(ToolBar2);
    lAbout->setObjectName(QStringLiteral("lAbout"));
    lAbout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pm::SetColor(lAbout, barColor);
    pm::SetPenColor(lAbout, aboutColor);
    lAbout->setCursor(Qt::WhatsThisCursor);
    // Reached by Tab, it shows a frame while it has the focus, and Return or Space opens
    // what a click opens.
    lAbout->setFocusPolicy(Qt::TabFocus);
    pm::SetBoundsLeftTop(lAbout, ToolBar2->width() - 116, 0, 110, 32);
    pm::SetAlign(lAbout, pm::alFixedRightTop);
    // A QLabel has no click signal, so clicks, keys and focus changes reach lAboutOnClick through
    // eventFilter.
    lAbout->installEventFilter(this);
}

void TForm1::buildGrid()
{
    grid1 = new TStringGrid(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    pm::SetAlign(grid1, pm::alClient);
    grid1->SetRowCount(3);
    // eventFilter widens the telephone column when the grid is resized.
    grid1->installEventFilter(this);
    // A telephone typed wider than its column widens the column, and so does one scrolled
    // into view.
    connect(grid1, &TStringGrid::CellChanged, this, [this](int col) {
        // Column 3 holds the telephone numbers, the column whose width follows PhoneColumnNeeds.
        if (col == 3)
            PhoneColumnChanged();
        RecordsEdited();
    });
    connect(grid1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::PhoneColumnInView);
    // What is typed into a cell counts before the cell's editor closes: a recovery copy has it.
    connect(grid1, &TStringGrid::CellTextEdited, this, &TForm1::RecordsEdited);
    // Inserted and deleted rows count as edits for the recovery copy, as typed cells do.
    connect(grid1->model(), &QAbstractItemModel::rowsInserted, this, &TForm1::RecordsEdited);
    connect(grid1->model(), &QAbstractItemModel::rowsRemoved, this, &TForm1::RecordsEdited);

    pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    mAdd = menuItem(
        this, pMenu, "mAdd", qor::Translate("GalvimMenuAdd", "Добавить"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mDel = menuItem(
        this, pMenu, "mDel", qor::Translate("GalvimMenuDelete", "Удалить"), QKeySequence(Qt::CTRL | Qt::Key_D));
    pMenu->addSeparator();
    mSave = menuItem(
        this, pMenu, "mSave", qor::Translate("GalvimMenuSave", "Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mDiscard = menuItem(
        this, pMenu, "mDiscard", qor::Translate("GalvimMenuDiscard", "Отбросить"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(mAdd, &QAction::triggered, this, &TForm1::bAddOnClick);
    connect(mDel, &QAction::triggered, this, &TForm1::bDelOnClick);
    connect(mSave, &QAction::triggered, this, &TForm1::bSaveOnClick);
    connect(mDiscard, &QAction::triggered, this, &TForm1::bDiscardOnClick);
    // For a scroll area Qt reports the point in viewport coordinates, so it is mapped from the
    // viewport before the menu pops up.
    grid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pMenu->popup(grid1->viewport()->mapToGlobal(at)); });
}

TInterfaceTexts TForm1::Texts() const
{
    // The order must follow the TInterfaceTexts indexes; the four headers are read from row 0 of
    // grid columns 1 to 4.
    return {windowTitle(),
            bAdd->toolTip(),
            bDel->toolTip(),
            bSave->toolTip(),
            bDiscard->toolTip(),
            bSettings->toolTip(),
            bExit->toolTip(),
            lCaption->text(),
            lAbout->text(),
            grid1->Cells(1, 0),
            grid1->Cells(2, 0),
            grid1->Cells(3, 0),
            grid1->Cells(4, 0)};
}

TInterfaceTexts TForm1::TextsToKeep() const
{
    // This is the counterpart of LoadTexts, which passes the design texts and the language's texts
    // in the opposite order.
    return ReplaceTexts(Texts(), m_languageTexts, DesignTexts());
}

void TForm1::SetTexts(const TInterfaceTexts& texts)
{
    setWindowTitle(texts[tlCaption]);
    bAdd->setToolTip(texts[tlAddHint]);
    bDel->setToolTip(texts[tlDelHint]);
    bSave->setToolTip(texts[tlSaveHint]);
    bDiscard->setToolTip(texts[tlDiscardHint]);
    bSettings->setToolTip(texts[tlSettingsHint]);
    bExit->setToolTip(texts[tlExitHint]);
    lCaption->setText(texts[tlListCaption]);
    lAbout->setText(texts[tlAboutCaption]);
    // Grid columns 1 to 4 take the four header texts from tlNameHeader onward.
    for (int col = 1; col <= 4; ++col)
        grid1->SetCells(col, 0, texts[tlNameHeader + col - 1]);
}

void TForm1::showEvent(QShowEvent* event)
{
    pm::TForm::showEvent(event);
    // Runs Form1OnShow only once, however often the window is shown again.
    if (!m_shown) {
        m_shown = true;
        Form1OnShow();
    }
}

void TForm1::Form1OnShow()
{
    // Column 0 is set once, from the grid's width at its first show; Form1OnResize sets only
    // columns 1 to 4.
    grid1->SetColWidths(0, ColumnWidths(grid1->width())[0]);
    Form1OnResize();
    for (int col = 1; col <= 4; ++col)
        grid1->SetCells(col, 0, m_languageTexts[tlNameHeader + col - 1]);
    // False only when the session is ending. m_started then stays false, so the close writes no
    // texts file.
    if (!LoadRecords())
        return;
    grid1->SetRow(1);
    // The texts come last: their header lines replace the ones just set.
    LoadTexts();
    // Set only after the texts are read, so that a close from here on may write them back.
    m_started = true;
    PhoneColumnChanged();
    // A recovery set up before the first show learns the file name only now, after the records are
    // read.
    if (m_recovery)
        m_recovery->Saved(DataFileName());
}

void TForm1::Form1OnResize()
{
    const auto widths = ColumnWidths(grid1->width(), m_phoneNeeds);
    for (int col : {1, 2, 3, 4})
        grid1->SetColWidths(col, widths[col]);
}

void TForm1::PhoneColumnChanged()
{
    // Measures afresh and may narrow the column, unlike PhoneColumnInView and a resize, which only
    // widen it.
    m_phoneNeeds = PhoneColumnNeeds();
    Form1OnResize();
}

void TForm1::PhoneColumnInView()
{
    // Only wider: scrolling to and fro does not make the column breathe.
    if (const int needs = PhoneColumnNeeds(); needs > m_phoneNeeds) {
        m_phoneNeeds = needs;
        Form1OnResize();
    }
}

int TForm1::PhoneColumnNeeds() const
{
    // The telephone numbers are not cut: the column takes the widest in view, and its
    // header. A large book is not measured whole to show its first rows.
    const int margin = 2 * grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid1) + 8;
    int widest = grid1->horizontalHeader()->fontMetrics().horizontalAdvance(grid1->Cells(3, 0));
    const QFontMetrics fm(grid1->font());
    const auto [first, last] = grid1->RowsInView();
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, fm.horizontalAdvance(grid1->Cells(3, row)));
    return widest + margin;
}

bool TForm1::LoadRecords()
{
    os2::TFileBytes text;
    // When the file cannot be read, the grid keeps what it shows; after bDiscardOnClick that is
    // the header row alone, so a book without a file opens empty.
    if (ReadProgramFile(DataFileName(), &text, &m_dataEncoding, &m_recordsStamp)) {
        // A session's end that came meanwhile closes the window before the records are shown.
        if (pm::SessionEnding())
            return false;
        ShowRecords(TAddressBook(std::move(text), m_dataEncoding));
    }
    // Whatever the grid shows after loading counts as saved, an empty grid included.
    m_savedRecords = grid1->Records();
    return true;
}

void TForm1::ShowRecords(TAddressBook book)
{
    grid1->SetRecords(TRecordList(std::move(book)));
}

bool TForm1::RecordsChanged() const
{
    return grid1->Records() != m_savedRecords;
}

void TForm1::RecordsEdited()
{
    if (m_recovery)
        m_recovery->Changed();
}

void TForm1::UseRecoveryCopies(const QString& folder)
{
    if (m_recovery)
        return;
    m_recoveryFolder = folder;
    m_recovery = new qor::TDocumentRecovery(
        folder, QStringLiteral("galvim"),
        [this]() -> std::optional<qor::TRecoveryContent> {
            // The records as shown: the cell being edited with what its editor holds.
            TRecordList records = grid1->Records();
            int col = 0, row = 0;
            QString edited;
            if (grid1->EditedCell(&col, &row, &edited) && row >= 1 && row <= records.size() && col >= 1 && col <= 4)
                records.SetField(row - 1, col - 1, edited);
            // No copy is kept while the records match the saved ones, the editor's text included.
            if (records == m_savedRecords)
                return std::nullopt;
            qor::TRecoveryContent content;
            content.copy.document = DataFileName();
            content.copy.encoding = m_dataEncoding;
            // The copy is the file's lines joined with LF, in UTF-8, which is why
            // OfferRecoveredRecords reads it as UTF-8; the data file's encoding is kept beside it.
            content.text = os2::RecoveryTextOf(AddressBookLines(records.Records()).join(u'\n').toUtf8());
            return content;
        },
        qor::RecoveryNoticeBox(this), std::make_shared<qor::TRecoveryCopyWriter>(), this);
    // A recovery set up after the first show is told of the saved state at once.
    if (m_started)
        m_recovery->Saved(DataFileName());
}

void TForm1::KeepRecoveryCopyAtEnd()
{
    if (!m_recovery)
        return;
    // At the session's end a failure is only logged, with no message box.
    if (const os2::APIRET rc = m_recovery->KeepAtEnd(); rc != os2::NO_ERROR)
        qor::LogFailedSave(DataFileName(), rc);
}

void TForm1::OfferRecoveredRecords()
{
    // Nothing is offered before the records and texts are loaded.
    if (!m_recovery || !m_started)
        return;
    const auto question = [](const os2::RecoveryCopy&, const QDateTime& written) {
        return qor::Translate(QStringLiteral("GalvimRecovered"),
                              QStringLiteral("Records changed in the address book were not saved when it ended. A "
                                             "copy of them was kept on %1. Restore them?"))
            .arg(written.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    };
    // The book has one list: it restores one copy, and another one left (by a second address
    // book that ended with changes too) is offered at the next start.
    for (const qor::TRecoveredDocument& recovered :
         qor::OfferRecoveredDocuments(m_recoveryFolder, QStringLiteral("galvim"), question, this, true)) {
        // Ends any open cell edit before the grid's records are replaced.
        grid1->EndEdit();
        ShowRecords(TAddressBook(recovered.copy.text, os2::TextEncoding::Utf8));
        grid1->SetRow(1);
        PhoneColumnChanged();
        // m_savedRecords still holds the file's records, so the restored ones count as changed
        // until they are saved.
        m_recovery->Adopt(recovered.copyName, recovered.copy);
        // A later save compares the file against the stamp the copy recorded, not against the one
        // read at start.
        m_recordsStamp = os2::StampTheCopyKnew(recovered.copy);
    }
}

void TForm1::LoadTexts()
{
    QStringList lines;
    // If the texts file cannot be read, the texts already set stay.
    if (ReadTextLines(TextsFileName(), TextLineCount, &lines, &m_textsEncoding))
        SetTexts(ReplaceTexts(ParseInterfaceTexts(lines), DesignTexts(), m_languageTexts));
}

void TForm1::bAddOnClick()
{
    grid1->EndEdit();
    const int row = grid1->Row();
    grid1->InsertRow(1);
    // Keeps the current row number after the new row is inserted.
    grid1->SetRow(row);
}

void TForm1::bDelOnClick()
{
    grid1->EndEdit();
    // With the header row current, the first record is deleted. With only the header row left
    // (RowCount 1), nothing is deleted.
    const int row = grid1->Row() == 0 ? 1 : grid1->Row();
    if (row < grid1->RowCount()) {
        grid1->DeleteRow(row);
        PhoneColumnChanged();
    }
}

bool TForm1::bSaveOnClick()
{
    grid1->EndEdit();
    // Another address book or program may have written (or deleted) the file since these
    // records were read from it or written to it: that work is not written over unasked, up
    // to the moment the records take its place. "Yes" agrees to replace the file as it is
    // while asked, not what someone writes after.
    const TRecordList records = grid1->Records();
    os2::FileStamp written;
    const os2::APIRET rc = qor::SaveAskingAboutChanges(
        DataFileName(), m_recordsStamp, [this](bool deleted) { return OverwriteChangedFile(deleted); },
        [&](const os2::FileStamp& state) {
            return WriteRecords(DataFileName(), records, &m_dataEncoding, &written, {state, LastMomentOfSave});
        });
    // Ends without a message, and the records stay unsaved.
    if (rc == os2::ERROR_INTERRUPT)
        return false;
    if (rc == os2::ERROR_BUFFER_OVERFLOW) {
        pm::MessageBox(qor::Translate(QStringLiteral("GalvimTooLarge"),
                                      QStringLiteral("The records were not saved: their file would be larger than "
                                                     "64 MiB, more than the address book reads. %1 is unchanged."))
                           .arg(DataFileName()),
                       pm::mtError, pm::mbOkButton, this);
        return false;
    }
    if (rc != os2::NO_ERROR) {
        ShowWriteError(DataFileName());
        return false;
    }
    // The saved records and the new stamp replace the old ones only after a successful write.
    m_savedRecords = records;
    m_recordsStamp = written;
    if (m_recovery)
        m_recovery->Saved(DataFileName());
    return true;
}

void TForm1::bDiscardOnClick()
{
    grid1->EndEdit();
    // Only the header row is left, so a file that cannot be read gives an empty book.
    grid1->SetRowCount(1);
    if (!LoadRecords())
        return;
    grid1->SetRow(1);
    PhoneColumnChanged();
    if (m_recovery)
        m_recovery->Saved(DataFileName());
}

TSettForm* TForm1::SettingsForm()
{
    // Made on first use and kept for every later Settings click.
    if (!SettForm)
        SettForm = new TSettForm(this);
    return SettForm;
}

void TForm1::bSettingsOnClick()
{
    // Cancel leaves the texts and column widths as they were.
    if (SettingsForm()->ShowModal() != pm::cmOk)
        return;
    SetTexts(SettForm->Texts());
    PhoneColumnChanged();
}

void TForm1::bExitOnClick()
{
    close();
}

void TForm1::lAboutOnClick()
{
    pm::MessageBox(QStringLiteral("Galvim\n"
                                  "Адресная книга / Address book\n"
                                  "Tarnuk Desktop Environment\n\n"
                                  "Спасибо всем, кто помогал советом и делом.\n"
                                  "Thanks to everyone who helped with advice and work."),
                   pm::mtInformation, pm::mbOkButton, this);
}

bool TForm1::Form1OnCloseQuery()
{
    grid1->EndEdit();
    // Stopped before the texts were read, it would write the built-in ones over them.
    if (!m_started)
        return true;
    // The question is asked only outside a session's end, and only when the grid differs from the
    // saved records.
    if (!pm::SessionEnding() && RecordsChanged()) {
        const pm::TMsgDlgBtn answer = pm::MessageBox(QStringLiteral("Сохранить изменения? / Save changes?"),
                                                     pm::mtWarning, pm::mbYesNoCancel, this);
        // The session's end came while the question was open: its close is this one, already
        // under way (a second close of the window returns at once), so the records are kept
        // below and the window closes.
        if (!pm::SessionEnding() && (answer == pm::mbCancel || (answer == pm::mbYes && !bSaveOnClick())))
            return false;
    }
    // At the session's end nobody can be asked: changed records stay in their recovery copy
    // for the next start.
    if (pm::SessionEnding())
        KeepRecoveryCopyAtEnd();
    // The interface texts are written at every close after the start, whether or not any records
    // changed.
    const os2::APIRET rc = WriteTextLines(TextsFileName(), InterfaceTextLines(TextsToKeep()), &m_textsEncoding);
    if (rc != os2::NO_ERROR) {
        // At the session's end nobody is left to click a box away.
        if (pm::SessionEnding())
            qor::LogFailedSave(TextsFileName(), rc);
        else
            ShowWriteError(TextsFileName());
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!Form1OnCloseQuery()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    pm::TForm::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid1 && event->type() == QEvent::Resize) {
        // Only widens on a resize, with std::max, for the same reason as PhoneColumnInView.
        m_phoneNeeds = std::max(m_phoneNeeds, PhoneColumnNeeds());
        Form1OnResize();
    } else if (watched == lAbout && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A left release inside the label counts as a click; a release dragged outside it does
        // not.
        if (mouse->button() == Qt::LeftButton && lAbout->rect().contains(mouse->position().toPoint()))
            lAboutOnClick();
    } else if (watched == lAbout && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The frame shows while the label has the focus, since a label draws no focus mark of its
        // own.
        lAbout->setFrameStyle(event->type() == QEvent::FocusIn ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    } else if (watched == lAbout && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Only the keypad modifier is allowed, so Shift+Space or Ctrl+Return does not open the
        // box; the key is consumed when it does.
        if (press && !(key->modifiers() & ~Qt::KeypadModifier)) {
            lAboutOnClick();
            return true;
        }
    }
    return pm::TForm::eventFilter(watched, event);
}

bool TForm1::OverwriteChangedFile(bool deleted)
{
    const QString text =
        deleted ? qor::Translate(QStringLiteral("GalvimFileDeleted"),
                                 QStringLiteral("%1 was deleted since the address book read or last saved it. Save "
                                                "the records under its name again?"))
                : qor::Translate(QStringLiteral("GalvimFileChanged"),
                                 QStringLiteral("%1 was changed on disk since the address book read or last saved "
                                                "it: another program or address book wrote it. Overwrite it with "
                                                "these records?"));
    // The yes button reads Save for a deleted file and Overwrite for a changed one.
    const QString yes = deleted ? qor::Translate(QStringLiteral("GalvimBtnSave"), QStringLiteral("~Save"))
                                : qor::Translate(QStringLiteral("GalvimBtnOverwrite"), QStringLiteral("~Overwrite"));
    const pm::TMsgDlgBtn answer =
        pm::MessageBox(text.arg(DataFileName()), pm::mtWarning, pm::ButtonSet(pm::mbYes) | pm::ButtonSet(pm::mbCancel),
                       this, {{yes, QString()}, pm::mbCancel});
    // A session's end that came while the box was open counts as no, and nothing is written over.
    return !pm::SessionEnding() && answer == pm::mbYes;
}

void TForm1::ShowWriteError(const QString& fileName)
{
    // The message is in both languages, followed by the file's name on its own line.
    pm::MessageBox(QStringLiteral("Не удалось записать файл / Cannot write the file\n") + fileName, pm::mtError,
                   pm::mbOkButton, this);
}

} // namespace galvim
