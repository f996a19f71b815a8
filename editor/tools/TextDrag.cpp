/*
 * Carries the marked block of an editor window out by drag and takes dropped files in. On the drag
 * side, StartDrag checks DragQuery, PrepareDrag writes the block to a TDragFile and builds data
 * holding the text and the file's URL, ExecDrag runs the drag while s_dragging points at this
 * handler, and EndDrag deletes the block after a move to another target and removes the file. On
 * the drop side, eventFilter passes drag events to DragOver and Drop. Both check the data through
 * AcceptableSource and place the mark at DropCell, and Drop inserts through DropDraggedText. A
 * right-button press followed by a move of at least the start distance starts a drag. The shared
 * s_dragging lets a drop see that the running drag came from its own window.
 */
#include "editor/tools/TextDrag.h"

#include "editor/EditorWindow.h"

#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QApplication>

#include <sys/stat.h>

namespace editor {

namespace {

// The drag handler of the window a drag of this program started in, while it runs.
TTextDragDrop* s_dragging = nullptr;

} // namespace

// Ctrl with Shift is tested first, so holding both gives link and never copy or move.
int DropOperation(Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && shift)
        return doLink;
    if (ctrl)
        return doCopy;
    if (shift)
        return doMove;
    return doDefault;
}

QString DragTempFileName(const os2::DATETIME& time)
{
    // The numbers are not padded, so two times can give one name: 1 min 23 s 4 hundredths and 12
    // min 3 s 4 hundredths both give d1234.tmp.
    return QLatin1Char('d') + QString::number(time.minutes) + QString::number(time.seconds)
        + QString::number(time.hundredths) + QLatin1String(".tmp");
}

// ---- The drag's file ---------------------------------------------------------------------------

TDragFile::~TDragFile()
{
    Remove();
}

bool TDragFile::Create(const QString& text, QString* error)
{
    // An earlier file of this object goes first, so a second Create never leaves the first file
    // behind.
    Remove();
    os2::DATETIME now;
    os2::DosGetDateTime(&now);
    os2::PrivateTempFile created;
    os2::APIRET rc = os2::CreatePrivateTempFile(DragTempFileName(now), &created);
    // If the fixed name exists as well, rc stays an error and Create fails below.
    if (rc == os2::ERROR_ALREADY_EXISTS)
        rc = os2::CreatePrivateTempFile(QStringLiteral("drag0001.tmp"), &created);
    // The name used in messages is worked out before rc is checked, so a creation error can name
    // the path as well.
    const QString shown = created.os2Path.isEmpty() ? created.hostPath : created.os2Path;
    // Every failure path sets the error text, deletes what was stored so far and answers false.
    const auto fail = [&](const char* what) {
        if (error)
            *error = QLatin1String(what) + QLatin1String(": ") + shown;
        Remove();
        return false;
    };
    if (rc != os2::NO_ERROR)
        return fail("Error creating temporary file");
    // The names are stored before writing, so a failed write lets Remove delete the file that was
    // just created.
    m_tempName = created.name;
    m_hostName = created.hostPath;
    m_name = shown;
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush both count as a write error; the text keeps its own line
    // ends.
    const bool written = created.file.write(bytes) == bytes.size() && created.file.flush();
    created.file.close();
    if (!written || created.file.error() != QFileDevice::NoError)
        return fail("Error writing temporary file");
    return true;
}

void TDragFile::Remove()
{
    // Only a created file is deleted; all three names are cleared in every case, so FileName is
    // empty afterwards.
    if (!m_tempName.isEmpty())
        os2::DeletePrivateTempFile(m_tempName);
    m_tempName.clear();
    m_hostName.clear();
    m_name.clear();
}

// ---- The drop on the text ---------------------------------------------------------------------

TScreenPos DropCell(const TEditorModel& window, TScreenPos pointed)
{
    // Pointed column 5 gives 4 and column 1 stays 1; the max then lifts 0 or less to 1.
    if (pointed.Column > 1)
        --pointed.Column;
    pointed.Column = std::max(pointed.Column, 1);
    const int lastRow = window.LineCount() - window.FirstVisibleLine() + 1;
    pointed.Row = std::max(std::min(pointed.Row, lastRow), 1);
    return pointed;
}

TTextPos DropTextPos(const TEditorModel& window, TScreenPos cell)
{
    return {cell.Row + window.CaretPos.Line - window.CaretScreenPos.Row,
            cell.Column + window.CaretPos.Column - window.CaretScreenPos.Column};
}

bool DropDraggedText(TEditorModel& window, TScreenPos cell, bool sameWindow, int operation,
                     const QString& os2FileName)
{
    window.BeginUpdate();
    // The option is switched on only for this drop, and switched off again only when this call
    // switched it on.
    const bool setPersistent = !(window.EditOptions & eoPersistentBlock);
    if (setPersistent)
        window.EditOptions |= eoPersistentBlock;
    window.GotoPos(DropTextPos(window, cell));
    bool inserted = true;
    // The default operation within one window runs no block command; only the caret moves, and
    // inserted stays true.
    if (sameWindow) {
        if (operation == doCopy)
            window.CopyBlock();
        else if (operation == doMove)
            window.MoveBlock();
    } else {
        // The old mark is dropped before the file's text goes in; a failed insert makes the result
        // false.
        window.ClearBlock();
        inserted = window.InsertFile(os2FileName);
    }
    if (setPersistent)
        window.EditOptions &= ~eoPersistentBlock;
    window.EndUpdate();
    return inserted;
}

// ---- The window's drag and drop ---------------------------------------------------------------

TTextDragDrop::TTextDragDrop(TEditor2* window)
    : QObject(window)
    , m_window(window)
{
    // Copy and move are offered, with move preferred; the target is whatever the drag reports once
    // exec returns.
    ExecDrag = [](QDrag* drag, QObject** target) {
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        *target = drag->target();
        return action;
    };
    // The mark is a child of the window that mouse events pass through, filled black and hidden
    // until a drop becomes possible.
    m_mark = new QWidget(window);
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mark->setAutoFillBackground(true);
    QPalette pal = m_mark->palette();
    pal.setColor(QPalette::Window, Qt::black);
    m_mark->setPalette(pal);
    m_mark->hide();
    window->setAcceptDrops(true);
    // Drag and mouse events of the window reach eventFilter first.
    window->installEventFilter(this);
}

TTextDragDrop::~TTextDragDrop()
{
    // A handler destroyed during its own drag clears the shared pointer, so a later Drop does not
    // read a destroyed handler.
    if (s_dragging == this)
        s_dragging = nullptr;
}

bool TTextDragDrop::DragQuery() const
{
    return m_window->BlockValid();
}

std::unique_ptr<QMimeData> TTextDragDrop::PrepareDrag()
{
    QString text;
    int size = 0;
    // Without the block's text there is no drag.
    if (!m_window->BlockBuffer(text, size))
        return nullptr;
    auto file = std::make_unique<TDragFile>();
    QString error;
    if (!file->Create(text, &error)) {
        m_window->ShowError(error);
        return nullptr;
    }
    // The window knows the file's name while the drag runs; EndDrag clears it.
    m_window->DragFileName = file->FileName();
    auto data = std::make_unique<QMimeData>();
    // Programs of this system take the file; others may take the text, with their line ends.
    data->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Only the first URL is read by AcceptableSource, and this one is the only URL set.
    data->setUrls({os2::HostFileUrl(file->HostFileName())});
    // The handler keeps the file until EndDrag, so the file exists for as long as the drag runs.
    m_file = std::move(file);
    return data;
}

Qt::DropAction TTextDragDrop::StartDrag()
{
    if (!DragQuery())
        return Qt::IgnoreAction;
    std::unique_ptr<QMimeData> data = PrepareDrag();
    if (!data)
        return Qt::IgnoreAction;
    // The QPointer reports whether the drag object still exists after exec before deleteLater is
    // called on it.
    QPointer<QDrag> drag = new QDrag(m_window);
    // The drag takes over the data from here.
    drag->setMimeData(data.release());
    // The pointer is set only around exec, which is the span in which Drop can compare it with its
    // window.
    s_dragging = this;
    QObject* target = nullptr;
    const Qt::DropAction action = ExecDrag(drag, &target);
    s_dragging = nullptr;
    // EndDrag also runs when the drag was ignored, so the file is removed in every case.
    EndDrag(action, target);
    if (drag)
        drag->deleteLater();
    return action;
}

void TTextDragDrop::EndDrag(Qt::DropAction action, QObject* target)
{
    // Only a target that took the text reports a move.
    if (action == Qt::MoveAction && target != m_window)
        m_window->DeleteBlock();
    // Resetting m_file runs the TDragFile destructor, which deletes the file.
    m_file.reset();
    m_window->DragFileName.clear();
}

bool TTextDragDrop::AcceptableSource(const QMimeData* data, Qt::DropActions actions,
                                     Qt::KeyboardModifiers modifiers, QString* os2File, int* operation) const
{
    // The data must offer copy or move.
    if (!data || !(actions & (Qt::CopyAction | Qt::MoveAction)))
        return false;
    *operation = DropOperation(modifiers);
    // Link is refused, and data without URLs carries no file to insert.
    if (*operation == doLink || !data->hasUrls())
        return false;
    const QString host = os2::HostPathOfUrl(data->urls().value(0));
    struct stat st;
    // The first URL must name a host path that stat finds.
    if (host.isEmpty() || stat(os2::HostNameToBytes(host).constData(), &st) != 0)
        return false;
    *os2File = os2::FromHostPath(host);
    // A file with no OS/2 path is refused too.
    return !os2File->isEmpty();
}

TScreenPos TTextDragDrop::CellAt(QPointF position) const
{
    // The Qt point is turned into PM coordinates before the window maps it to a cell.
    const pm::TPoint p = pm::PmPoint(m_window, position.toPoint());
    return m_window->PointToScreenPos(p.x, p.y);
}

void TTextDragDrop::ShowDropMark(TScreenPos cell)
{
    const pm::TPoint p = m_window->ScreenPosToPoint(cell);
    // The mark is a bar one pixel wide, just left of the cell's x and as high as a character.
    m_window->DropRect = {p.x - 1, p.y, p.x - 1, p.y + m_window->CharHeight() - 1};
    // Raising the mark keeps it drawn above the window's other children.
    m_mark->setGeometry(pm::QtRect(m_window, m_window->DropRect));
    m_mark->raise();
    m_mark->show();
}

void TTextDragDrop::HideDropMark()
{
    m_mark->hide();
}

bool TTextDragDrop::DropMarkVisible() const
{
    return m_mark->isVisible();
}

pm::TRect TTextDragDrop::DropMarkRect() const
{
    return m_window->DropRect;
}

void TTextDragDrop::DragOver(QDragMoveEvent* event, int /*state*/)
{
    QString file;
    int operation = doDefault;
    // A read-only window or unusable data hides any mark shown earlier and refuses the drag.
    if (m_window->GetReadOnly()
        || !AcceptableSource(event->mimeData(), event->possibleActions(), event->modifiers(), &file, &operation)) {
        HideDropMark();
        event->ignore();
        return;
    }
    ShowDropMark(DropCell(*m_window, CellAt(event->position())));
    // Move is reported only for Shift when the source offers move; Ctrl and no key report copy.
    const bool move = operation == doMove && (event->possibleActions() & Qt::MoveAction);
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void TTextDragDrop::DragLeave()
{
    HideDropMark();
}

void TTextDragDrop::Drop(QDropEvent* event)
{
    // The mark goes whatever the outcome of the drop.
    HideDropMark();
    QString file;
    int operation = doDefault;
    if (m_window->GetReadOnly()
        || !AcceptableSource(event->mimeData(), event->possibleActions(), event->modifiers(), &file, &operation)) {
        event->ignore();
        return;
    }
    // The drop is from the same window either when Qt names this window as the source or when the
    // running drag of this program belongs to it.
    const bool sameWindow = event->source() == m_window || (s_dragging && s_dragging->m_window == m_window);
    const bool inserted
        = DropDraggedText(*m_window, DropCell(*m_window, CellAt(event->position())), sameWindow, operation, file);
    // A target that did not get the text must not let the source delete it.
    if (!sameWindow && !inserted) {
        event->ignore();
        return;
    }
    // The reported action decides the source's EndDrag: only Move to another target deletes the
    // block there.
    const bool move = operation == doMove && (event->possibleActions() & Qt::MoveAction);
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

bool TTextDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
        // Returning true keeps drag events from the window's own handlers; state 0 marks entering,
        // 1 moving.
        DragOver(static_cast<QDragEnterEvent*>(event), 0);
        return true;
    case QEvent::DragMove:
        DragOver(static_cast<QDragMoveEvent*>(event), 1);
        return true;
    case QEvent::DragLeave:
        DragLeave();
        return true;
    case QEvent::Drop:
        Drop(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // Only a right-button press arms a drag and records where it began.
            m_pressed = true;
            m_pressPos = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // One drag per press: m_pressed is cleared as soon as the distance is reached.
        if (m_pressed && (mouse->buttons() & Qt::RightButton)
            && (mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_pressed = false;
            // The move event is swallowed only when a drag actually started; otherwise the window
            // gets it.
            if (DragQuery()) {
                StartDrag();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Releasing the right button disarms the drag.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            m_pressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace editor
