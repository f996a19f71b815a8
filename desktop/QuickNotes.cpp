// The quick-notes panel: a yellow text area in a blue frame, shown and hidden from the
// desktop menu and moved by its frame.
#include "desktop/DesktopWindow.h"

#include "desktop/DesktopFiles.h"
#include "desktop/QuickNotesFile.h"

#include "platform/os/FileStamp.h"
#include "platform/pm/Mouse.h"
#include "platform/pm/SysColors.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace wex {

namespace {

constexpr int panelWidth = 100;
constexpr int panelHeight = 120;
constexpr int memoHeight = 100;
constexpr int memoBottomGap = 6;

// The frame behind the notes: the strips around the text area are the handle.
QPixmap notesPicture()
{
    QPixmap picture(panelWidth, panelHeight);
    picture.fill(pm::ToQColor(pm::RGBColor(77, 77, 192)));
    QPainter painter(&picture);
    painter.setPen(pm::ToQColor(pm::RGBColor(140, 140, 230)));
    painter.drawLine(0, 0, panelWidth - 1, 0);
    painter.drawLine(0, 0, 0, panelHeight - 1);
    painter.setPen(pm::ToQColor(pm::RGBColor(30, 30, 110)));
    painter.drawLine(panelWidth - 1, 1, panelWidth - 1, panelHeight - 1);
    painter.drawLine(1, panelHeight - 1, panelWidth - 1, panelHeight - 1);
    // Grip dots in the strip above the text.
    painter.setPen(pm::ToQColor(pm::RGBColor(200, 200, 255)));
    for (int x = panelWidth / 2 - 12; x <= panelWidth / 2 + 12; x += 4)
        painter.drawPoint(x, 6);
    return picture;
}

QStringList textLines(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The notes' text area. A paste (Ctrl+V, Shift+Insert, the middle button, the context menu)
// from a clipboard that offers no format at all, as when nobody owns it or its owner did
// not answer in time, is nothing to insert: the text area of this Qt would read the first of
// no formats and end the desktop.
class TNotesEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && !source->formats().isEmpty())
            QPlainTextEdit::insertFromMimeData(source);
    }
};

} // namespace

void TMainForm::EnsureNotesPanel()
{
    if (pnlNotes)
        return;
    EnsureDesktopFont();
    pnlNotes = new QFrame(this);
    pnlNotes->setObjectName(QStringLiteral("pnlNotes"));
    pnlNotes->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pm::SetColor(pnlNotes, pm::RGBColor(77, 77, 192));
    pnlNotes->setGeometry(QRect(m_notesPlace, QSize(panelWidth, panelHeight)));
    pnlNotes->hide();

    imgNotes = new QLabel(pnlNotes);
    imgNotes->setObjectName(QStringLiteral("imgNotes"));
    imgNotes->setGeometry(0, 0, panelWidth, panelHeight);
    imgNotes->setPixmap(notesPicture());
    imgNotes->setMouseTracking(true);
    imgNotes->installEventFilter(this);

    memoNotes = new TNotesEdit(pnlNotes);
    memoNotes->setObjectName(QStringLiteral("memoNotes"));
    memoNotes->setFrameShape(QFrame::NoFrame);
    memoNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
    pm::SetColor(memoNotes, pm::RGBColor(230, 230, 130));
    memoNotes->setGeometry(1, panelHeight - memoBottomGap - memoHeight, panelWidth - 2, memoHeight);
    memoNotes->setPlainText(m_notesText);
    m_notesText.clear();
}

QString TMainForm::notesText() const
{
    return pnlNotes ? memoNotes->toPlainText() : m_notesText;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgNotes && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const pm::TMouseInfo info = pm::MouseInfoOf(mouse, imgNotes);
        if (event->type() == QEvent::MouseButtonPress)
            imgNotesOnMouseDown(info.button, info.shift, info.pos.x, info.pos.y);
        else
            imgNotesOnMouseMove(info.shift, info.pos.x, info.pos.y);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::mNotesOnClick()
{
    EnsureNotesPanel();
    pnlNotes->setVisible(pnlNotes->isHidden());
}

void TMainForm::imgNotesOnMouseDown(pm::TMouseButton, pm::TShiftState, int x, int y)
{
    m_notesOriginX = int16_t(x);
    m_notesOriginY = int16_t(y);
}

void TMainForm::imgNotesOnMouseMove(pm::TShiftState shift, int x, int y)
{
    if (!(shift & pm::ssLeft))
        return;
    // The panel's top counts down from the desktop's top, the event's y up from the
    // frame's bottom: moving the pointer up moves the panel up.
    pnlNotes->move(pnlNotes->x() - m_notesOriginX + x, pnlNotes->y() + m_notesOriginY - y);
}

void TMainForm::LoadQuickNotes()
{
    // The panel is made now only when it shows in the first frame; else once that frame is
    // on the screen, with the text read here.
    TQuickNotes notes;
    QString text = notesText();
    switch (ReadQuickNotes(QuickNotesPath(m_programFolder), &notes)) {
    case ReadResult::Read:
        text = notes.lines.join(u'\n');
        m_notesEncoding = notes.encoding;
        break;
    case ReadResult::Unreadable:
        m_notesUnreadable = true;
        break;
    case ReadResult::Missing:
        break;
    }
    QStringList lines = textLines(text);
    const bool shown = TakeNotesMarker(&lines);
    if (shown)
        text = lines.join(u'\n');
    m_notesFiled = {notes.stamp, QuickNotesFileLines(lines, shown)};
    if (pnlNotes) {
        memoNotes->setPlainText(text);
    } else {
        m_notesText = text;
        if (shown)
            EnsureNotesPanel();
    }
    if (shown)
        pnlNotes->show();
}

os2::APIRET TMainForm::SaveQuickNotes(QString* beside)
{
    if (m_notesUnreadable)
        return os2::ERROR_ACCESS_DENIED;
    // A panel not made yet is hidden.
    const QStringList lines = textLines(notesText());
    const bool shown = pnlNotes && !pnlNotes->isHidden();
    // No notes and no panel to show: no file is made for them (one that is there is kept up).
    const bool nothing = !shown && std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.isEmpty(); });
    if (nothing && !os2::StampOfPath(QuickNotesPath(m_programFolder)).exists)
        return os2::NO_ERROR;
    return m_notesFiled.Write(QuickNotesPath(m_programFolder), QuickNotesBytes(lines, shown, m_notesEncoding),
                              QuickNotesFileLines(lines, shown), beside);
}

} // namespace wex
