// The frame: its creation and first showing, the settings file, the set-up of new editor
// windows, the status line, its keys and its closing.
#include "editor/frame/EditorFrame.h"

#include "editor/frame/ChosenEncodings.h"
#include "editor/frame/EditorFrameRules.h"
#include "editor/frame/FontDialog.h"
#include "editor/frame/FramePictures.h"
#include "editor/tools/CompletionPopup.h"
#include "editor/tools/TextDrag.h"
#include "editor/frame/Vx3Settings.h"

#include "platform/pm/AfterFirstPaint.h"
#include "platform/pm/MessageBox.h"
#include "linked-dialogs/MsgDlg.h"
#include "platform/os/EncodingDetection.h"
#include "platform/os/Paths.h"
#include "platform/pm/PmFonts.h"
#include "platform/pm/SessionEnd.h"
#include "platform/x11/WindowCascade.h"
#include "settings/FailedSaves.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <utility>

namespace editor {

namespace {

// The frame's design: outer size and place (left, and distance above the screen's bottom).
constexpr int DesignWidth = 492;
constexpr int DesignHeight = 392;
constexpr int DesignLeft = 154;
constexpr int DesignBottom = 104;
constexpr int DesignClientWidth = DesignWidth - 8;
constexpr int DesignClientHeight = DesignHeight - 26;

const pm::TKeyCode KeyF10 = pm::kbVirtual + pm::VK_F1 + 9;                 // 297
const pm::TKeyCode KeyCtrlSpace = pm::kbVirtual + pm::VK_SPACE + pm::kbCtrl; // 784

QString LineEndText(TLineEnd end)
{
    switch (end) {
    case TLineEnd::Lf: return QStringLiteral("LF");
    case TLineEnd::Cr: return QStringLiteral("CR");
    default: return QStringLiteral("CR LF");
    }
}

// What opening a file changed of its text, as the status line says it.
QString LoadChangesText(uint32_t changes)
{
    struct TNote {
        uint32_t bit;
        const char* key;
        const char* text;
    };
    static const TNote notes[] = {
        {lcTabsExpanded, "Vx3NoteTabs", "табуляция заменена пробелами"},
        {lcLongLinesSplit, "Vx3NoteSplit", "строки длиннее 255 символов разделены"},
        {lcControlsReplaced, "Vx3NoteControls", "управляющие символы заменены пробелами"},
        {lcLineEndsUnified, "Vx3NoteLineEnds", "концы строк приведены к первому"},
        {lcBlanksDropped, "Vx3NoteBlanks", "пробелы в конце текста удалены"},
        {lcLinesBroken, "Vx3NoteBroken", "строки длиннее 80 символов перенесены"},
    };
    QStringList said;
    for (const TNote& note : notes)
        if (changes & note.bit)
            said << qor::Translate(QLatin1String(note.key), QString::fromUtf8(note.text));
    return said.join(QStringLiteral(", "));
}

} // namespace

TForm1::TForm1(const QString& programFolder, const QStringList& parameters)
    : m_programFolder(programFolder.isEmpty() ? os2::ProgramFolder() : programFolder), m_parameters(parameters)
{
    if (!m_programFolder.endsWith(u'\\'))
        m_programFolder += u'\\';
    setObjectName(QStringLiteral("Form1"));
    m_caption = QStringLiteral("Редактор/2");
    setWindowTitle(m_caption);
    setWindowIcon(FramePicture(TFramePicture::Frame));

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setBackground(QColor(pm::ColorToRGB(pm::clAppWorkSpace)));
    setCentralWidget(MdiArea);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this] { FORM1ONMDIACTIVATE(); });

    BuildButtonBar();
    BuildStatusLine();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { TIMER1ONTIMER(); });

    // The design size and place; the settings file may change them when the frame shows.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
    resize(DesignClientWidth, DesignClientHeight);
    move(DesignLeft, screen.bottom() + 1 - DesignBottom - DesignHeight);

    ReadCaptions();
    BuildMenu();
    qApp->installEventFilter(this);
    FORM1ONCREATE();

    // The frame's font only now. The menu bar, which measures its items at every change of
    // font, gets them after it, and the status labels are measured with it.
    setFont(pm::PmFont(QStringLiteral("WarpSans"), 9));
    FillMenuBar();
    PlaceStatusLabels();
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    // The document area activates and deactivates its windows while ~QWidget takes it
    // down, when this frame is no longer a TForm1.
    disconnect(MdiArea, nullptr, this, nullptr);
}

QString TForm1::SettingsFileName() const
{
    return m_programFolder + QStringLiteral("vx3.cfg");
}

QString TForm1::ChosenEncodingsFileName() const
{
    return m_programFolder + QStringLiteral("vx3enc.cfg");
}

TEditor2* TForm1::ActiveEditor() const
{
    QMdiSubWindow* sub = MdiArea->currentSubWindow();
    return sub ? qobject_cast<TEditor2*>(sub->widget()) : nullptr;
}

QList<TEditor2*> TForm1::EditorWindows() const
{
    QList<TEditor2*> editors;
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* editor = qobject_cast<TEditor2*>(sub->widget()))
            editors << editor;
    return editors;
}

QMdiSubWindow* TForm1::SubWindowOf(const TEditor2* editor)
{
    return editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
}

// ---- Creation and first showing ---------------------------------------------------------------

void TForm1::FORM1ONCREATE()
{
    Timer1->start();
    BgColor = 0xFFFFFF;
    FgColor = 0x000000;
    TextFont = GetFontFromPointSize(QStringLiteral("WarpSans"), 9).value_or(DefaultScreenFont());

    int k = 0;
    for (const TSyntaxItem& file : SyntaxItems(m_programFolder + QStringLiteral("DLL\\"))) {
        auto* item = new QAction(this);
        item->setObjectName(QStringLiteral("SyntaxItem%1").arg(++k));
        pm::SetMenuCaption(item, file.Caption);
        item->setStatusTip(file.FileName);
        item->setData(file.FileName);
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(file.ShortcutChar)));
        connect(item, &QAction::triggered, this, [this, item] { SHCLICK(item); });
        m_laterItems.emplace_back(mHighlight, item);
    }
}

void TForm1::setVisible(bool visible)
{
    // Before the system's window exists: a place given now counts as the outer frame's, and
    // the window manager puts the frame there (vx3.cfg holds the frame's place).
    if (visible && !m_shown) {
        m_shown = true;
        FORM1ONSHOW();
        // Beside the program's windows on the screen, where its place would cover one. The
        // outer size is the settings file's, or the design's until the window is framed.
        const QSize outer = m_outerSize.isValid() ? m_outerSize
            : frameGeometry().size() == size()    ? size() + QSize(DesignWidth - DesignClientWidth, DesignHeight - DesignClientHeight)
                                                  : frameGeometry().size();
        move(os2::PlaceBesideProgramWindows(QRect(frameGeometry().topLeft(), outer)));
    }
    QMainWindow::setVisible(visible);
}

void TForm1::FORM1ONSHOW()
{
    // The encodings the user chose in earlier runs lean the reading first, then the session's.
    RecallChosenEncodings(ChosenEncodingsFileName());
    ApplySettings();
    // The frame's caption before a window is maximised: the document area joins the window's
    // name to it then, and gives it back when no window is maximised.
    ShowTranslatedCaptions();
    const QString name = CommandLineFileName(m_parameters);
    if (!name.isEmpty())
        OpenCommandLineFile(name);
    else if (!m_startText) {
        // The new text of a start without a file opens after the frame's first paint, when
        // the frame is complete on the screen, or with a key that comes first.
        m_startText = new pm::TAfterFirstPaint(this, [this] { NEWONCLICK(); });
        m_startText->Start();
    }
}

void TForm1::ApplySettings()
{
    // A text whose encoding the detector cannot tell well (a short Cyrillic one) is read as the
    // session's language leans: Windows-1251 for Russian.
    const QByteArray language =
        qor::GetConfigValue(QStringLiteral("general.cfg"), QStringLiteral("language"), QStringLiteral("en_en")).toLatin1();
    if (const auto legacy = os2::LegacyEncodingOfLocale(language); legacy && !os2::PreferredEncodings().contains(*legacy))
        os2::SetPreferredEncodings(os2::PreferredEncodings() << *legacy);
    const QRect frame = frameGeometry();
    TVx3Settings s;
    s.Top = frame.top();
    s.Left = frame.left();
    s.Width = frame.width();
    s.Height = frame.height();
    s.BtnBar = mBtnBar->isChecked();
    s.Status = mStatus->isChecked();
    s.WordWrap2 = mWordWrap2->isChecked();
    s.BgColor = BgColor;
    s.FgColor = FgColor;
    s.FontFace = TextFont.FaceName;
    s.FontSize = TextFont.PointSize;
    if (!ReadVx3Settings(SettingsFileName(), s))
        return;
    // The file holds the outer frame. Its place is given before the system's window exists,
    // so that it counts as the frame's. The frame's size is known only once the window
    // manager has framed the window: until then the window takes the outer size, and gives
    // the frame its part when it is framed (FitOuterSize).
    move(s.Left, s.Top);
    const QSize frameSize = frame.size() - size();
    resize(QSize(s.Width, s.Height) - frameSize);
    m_outerSize = frameSize.isNull() ? QSize(s.Width, s.Height) : QSize();
    for (const auto& [item, checked] : {std::pair{mBtnBar, s.BtnBar}, std::pair{mStatus, s.Status},
                                        std::pair{mWordWrap2, s.WordWrap2}}) {
        if (item->isChecked() != checked)
            item->trigger();
    }
    BgColor = s.BgColor;
    FgColor = s.FgColor;
    if (s.FontFace != TextFont.FaceName || s.FontSize != TextFont.PointSize) {
        if (const std::optional<TScreenFont> font = GetFontFromPointSize(s.FontFace, s.FontSize))
            TextFont = *font;
    }
}

// ---- Closing -------------------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FORM1ONCLOSEQUERY()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool TForm1::FORM1ONCLOSEQUERY()
{
    // At the session's end nobody can be asked: the changed texts stay in their recovery
    // copies for the next start, and what fails is logged.
    bool ending = pm::SessionEnding();
    if (ending)
        KeepRecoveryCopiesAtEnd();
    // Every window is asked as its own close would ask it; none is closed here.
    for (TEditor2* editor : ending ? QList<TEditor2*>() : EditorWindows()) {
        QCloseEvent ask;
        QCoreApplication::sendEvent(editor, &ask);
        // The session's end came while a window asked: its close is this one, already under
        // way, so the changed texts are kept here, and the frame closes.
        if (pm::SessionEnding()) {
            ending = true;
            KeepRecoveryCopiesAtEnd();
            break;
        }
        if (!ask.isAccepted())
            return false;
    }
    const QRect frame = frameGeometry();
    TVx3Settings s;
    s.Top = frame.top();
    s.Left = frame.left();
    s.Width = frame.width();
    s.Height = frame.height();
    s.BtnBar = mBtnBar->isChecked();
    s.Status = mStatus->isChecked();
    s.WordWrap2 = mWordWrap2->isChecked();
    s.BgColor = BgColor;
    s.FgColor = FgColor;
    s.FontFace = TextFont.FaceName;
    s.FontSize = TextFont.PointSize;
    const os2::APIRET rc = WriteVx3Settings(SettingsFileName(), s);
    if (rc != os2::NO_ERROR && ending)
        qor::LogFailedSave(SettingsFileName(), rc);
    else if (rc != os2::NO_ERROR)
        qor::ExecMsgDlg(qor::Translate(QStringLiteral("Vx3Str37"), QStringLiteral("Cann't save settings.")),
                        qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), nullptr);
    return true;
}

// ---- New editor windows ------------------------------------------------------------------------

TEditor2* TForm1::CreateEditorWindow()
{
    auto* editor = new TEditor2;
    // Text is dragged out of and dropped into every editor window.
    new TTextDragDrop(editor);
    QMdiSubWindow* sub = MdiArea->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return editor;
}

void TForm1::MaximizeAndColour(TEditor2* editor)
{
    if (QMdiSubWindow* sub = SubWindowOf(editor))
        sub->setWindowState(Qt::WindowMaximized);
    editor->SetColour(ciBackground, BgColor);
    editor->SetColour(ciText, FgColor);
}

void TForm1::FinishSetUp(TEditor2* editor, bool wordWrap)
{
    editor->SetEditorFont(TextFont.Font());
    if (wordWrap)
        editor->SetWordWrap(mWordWrap->isChecked());
    KeepRecoveryCopy(editor);
    // The frame's shortcut event for editor windows runs from eventFilter.
    if (QMdiSubWindow* sub = SubWindowOf(editor)) {
        sub->show();
        sub->showMaximized();
        MdiArea->setActiveSubWindow(sub);
    }
    editor->setFocus();
}

void TForm1::ShowLineCount(TEditor2* editor)
{
    fSize->setText(QString::number(editor->LineCount()) + StatusLinesText);
    PlaceStatusLabels();
}

// ---- Status line, activation, size and keys ---------------------------------------------------

void TForm1::TIMER1ONTIMER()
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    tPos->setText(StatusPosText + QString::number(editor->CaretPos.Column) + QLatin1Char(':')
                  + QString::number(editor->CaretPos.Line));
    fSize->setText(QString::number(editor->LineCount()) + StatusLinesText);
    tMod->setText(editor->Modified ? QStringLiteral("[*]") : QStringLiteral("[ ]"));
    // As the text was read: its line ends may differ, and the first is written for them all.
    tEnd->setText((editor->LoadChanges & lcLineEndsUnified) ? m_mixedEndsText : LineEndText(editor->LineEnd));
    tEnc->setText(os2::EncodingName(editor->ReadEncoding));
    // Read afresh only when it changed: Translate reads the language file at every call.
    if (editor->LoadChanges != m_shownChanges) {
        m_shownChanges = editor->LoadChanges;
        tNote->setText(LoadChangesText(editor->LoadChanges));
    }
    PlaceStatusLabels();
}

void TForm1::FORM1ONMDIACTIVATE()
{
    // The window's own line count at once, as the status tick shows it.
    if (TEditor2* editor = ActiveEditor())
        ShowLineCount(editor);
    ShowFrameTitle();
    OfferReloadOfActive();
}

void TForm1::ShowFrameTitle()
{
    if (m_showingTitle)
        return;
    const TEditor2* editor = ActiveEditor();
    const QMdiSubWindow* sub = SubWindowOf(editor);
    // The document area joins a maximised window's caption to the frame's while the frame is
    // on the screen, and gives the bare caption back as the frame is minimised, when a task
    // list shows the title alone.
    const bool maximizedShown = sub && sub->isMaximized() && !isMinimized();
    const QString title = editor ? FrameTitle(m_caption, editor->windowTitle(), editor->FileName, maximizedShown)
                                 : m_caption;
    if (windowTitle() == title)
        return;
    m_showingTitle = true;
    setWindowTitle(title);
    m_showingTitle = false;
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FitOuterSize();
    FORM1ONRESIZE();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FitOuterSize();
}

void TForm1::FitOuterSize()
{
    if (!m_outerSize.isValid())
        return;
    const QSize frameSize = frameGeometry().size() - size();
    if (frameSize.isNull())
        return; // not framed (yet), or never: then the outer size is the window's
    const QSize outer = m_outerSize;
    m_outerSize = QSize();
    resize(outer - frameSize);
}

void TForm1::FORM1ONRESIZE()
{
    PlaceStatusLabels();
    QMdiSubWindow* sub = SubWindowOf(ActiveEditor());
    if (!sub || sub->isMaximized() || sub->isMinimized())
        return;
    sub->setGeometry(0, 0, MdiArea->viewport()->width(), MdiArea->viewport()->height());
}

TFontDialog& TForm1::FontDialog()
{
    if (!Dialog1) {
        Dialog1 = new TFontDialog(this);
        Dialog1->setWindowTitle(QStringLiteral("Выберите шрифт"));
    }
    return *Dialog1;
}

TInsForm& TForm1::CodeInsightForm()
{
    if (!InsForm)
        InsForm = new TInsForm(this, m_programFolder);
    return *InsForm;
}

void TForm1::FORM1ONTRANSLATESHORTCUT(pm::TKeyCode keyCode)
{
    if (keyCode == KeyF10)
        menuBar()->setActiveAction(mFile->menuAction());
}

void TForm1::EDITORONSHORTCUT(TEditor2* /*sender*/, pm::TKeyCode keyCode)
{
    if (keyCode == KeyCtrlSpace)
        ExecCodeInsight(CodeInsightForm(), this, ActiveEditor());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A title or state of the frame, of a document window or of its editor: seen before the
    // document area sees it, which joins a maximised window's caption to the title it finds,
    // then already the frame's own.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowStateChange) {
        const bool ours = watched == this
            || ((qobject_cast<TEditor2*>(watched) || qobject_cast<QMdiSubWindow*>(watched))
                && static_cast<QWidget*>(watched)->window() == this);
        if (ours)
            ShowFrameTitle();
        return false;
    }
    if (event->type() == QEvent::Resize && fSize && watched == fSize->parentWidget()) {
        PlaceStatusLabels();
        return false;
    }
    if (event->type() == QEvent::WindowActivate && watched == this) {
        OfferReloadOfActive();
        return false;
    }
    // A shortcut is looked for once the focus has been asked about the key: the menus' items
    // that hold the shortcuts are added before.
    if (event->type() == QEvent::ShortcutOverride && !m_laterItems.empty())
        MakeMenus();
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // A key is seen once, by the widget it goes to first (an editor window or the focus),
    // and only in this frame.
    auto* widget = static_cast<QWidget*>(watched);
    auto* editor = qobject_cast<TEditor2*>(widget);
    QWidget* focus = QApplication::focusWidget();
    if ((!editor && widget != (focus ? focus : this)) || widget->window() != this)
        return false;
    // A key before the new text of the start is open opens it, and goes to it.
    if (m_startText && m_startText->Pending() && !editor) {
        m_startText->RunNow();
        if (TEditor2* text = ActiveEditor()) {
            QCoreApplication::sendEvent(text, event);
            return true;
        }
    }
    const pm::TKeyCode code = pm::KeyCodeOf(static_cast<QKeyEvent*>(event));
    FORM1ONTRANSLATESHORTCUT(code);
    if (editor)
        EDITORONSHORTCUT(editor, code);
    // Neither marks the key as handled; only Ctrl+Space stops here, so that the window does
    // not type a blank behind the completion it has just received.
    return editor && code == KeyCtrlSpace;
}

} // namespace editor
