// The editor window's search commands: the find and replace dialogs, the repeated search,
// the incremental search and the question before each replacement.
#include "editor/EditorWindow.h"

#include "editor/FindDialogs.h"
#include "platform/pm/MessageBox.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace editor {

namespace {

// Places the next message box that is shown, then lets go.
class BoxPlacer : public QObject {
public:
    BoxPlacer(QRect cell, QSize size) : m_cell(cell), m_size(size) { qApp->installEventFilter(this); }
    ~BoxPlacer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && watched->objectName() == QLatin1String("MessageBox")) {
            auto* box = static_cast<QWidget*>(watched);
            box->resize(m_size);
            QScreen* screen = QGuiApplication::screenAt(m_cell.center());
            const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
            QPoint at(m_cell.left(), 0);
            // Below the caret line when the box fits there, else above it.
            if (area.bottom() - m_cell.bottom() > m_size.height())
                at.setY(m_cell.bottom() + 1);
            else
                at.setY(m_cell.top() - m_size.height());
            if (at.x() + m_size.width() > area.right() + 1)
                at.setX(area.right() + 1 - m_size.width());
            box->move(at);
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    QRect m_cell;
    QSize m_size;
};

} // namespace

void TEditor2::Find()
{
    FindDialog();
}

void TEditor2::Replace()
{
    ReplaceDialog();
}

void TEditor2::FindNext()
{
    RepeatSearch();
}

void TEditor2::FindDialog()
{
    TFindDialog dialog(window());
    dialog.SetFindText(FindText);
    dialog.SetOptions(SearchOptions);
    dialog.SetOrigin(SearchOrigin);
    dialog.SetScope(SearchScope);
    dialog.SetDirection(SearchDirection);
    if (dialog.ShowModal() != pm::cmOk)
        return;
    FindText = dialog.FindText();
    SearchOptions = dialog.Options();
    SearchOrigin = dialog.Origin();
    SearchScope = dialog.Scope();
    SearchDirection = dialog.Direction();
    setFocus();
    DoFind(FindText, SearchDirection, SearchOrigin, SearchScope, SearchOptions);
}

void TEditor2::ReplaceDialog()
{
    if (m_replacing > 0)
        return;
    TReplaceDialog dialog(window());
    dialog.SetFindText(FindText);
    dialog.SetReplaceText(ReplaceText);
    dialog.SetOptions(SearchOptions);
    dialog.SetOrigin(SearchOrigin);
    dialog.SetScope(SearchScope);
    dialog.SetDirection(SearchDirection);
    dialog.SetConfirm(ReplaceConfirm);
    const int result = dialog.ShowModal();
    if (result != pm::cmOk && result != TReplaceDialog::cmReplaceAll)
        return;
    FindText = dialog.FindText();
    ReplaceText = dialog.ReplaceText();
    SearchOptions = dialog.Options();
    SearchOrigin = dialog.Origin();
    SearchScope = dialog.Scope();
    SearchDirection = dialog.Direction();
    ReplaceConfirm = dialog.Confirm();
    ReplaceAll = result == TReplaceDialog::cmReplaceAll;
    setFocus();
    RunReplace(SearchOrigin);
}

void TEditor2::RepeatSearch()
{
    if (SearchMode == smReplace)
        RunReplace(1);
    else if (SearchMode == smFind)
        DoFind(FindText, SearchDirection, 1, SearchScope, SearchOptions);
}

void TEditor2::RunReplace(int origin)
{
    if (m_replacing > 0)
        return;
    ++m_replacing;
    m_sinceMessages.invalidate(); // the first pass lets waiting messages in at once
    DoReplace(FindText, ReplaceText, SearchDirection, origin, SearchScope, SearchOptions, ReplaceConfirm, ReplaceAll);
    --m_replacing;
    if (m_closePending) {
        // Asked to close while it replaced: close now that the text is whole again.
        m_closePending = false;
        QWidget* target = this;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            target = sub;
        QMetaObject::invokeMethod(target, &QWidget::close, Qt::QueuedConnection);
    }
}

bool TEditor2::ProcessPendingMessages()
{
    // Often enough to keep the window alive, seldom enough not to slow a replace-all that
    // makes many passes a millisecond. Painting, timers and a close go on; what the user
    // types or clicks waits until the replace has ended, so that no edit lands in the middle
    // of it.
    if (m_sinceMessages.isValid() && m_sinceMessages.elapsed() < 50)
        return !m_closePending;
    m_sinceMessages.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !m_closePending;
}

int TEditor2::AskReplace()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    if (QWidget* top = window()) {
        top->raise();
        top->activateWindow();
    }
    const pm::TPoint point = CaretPoint();
    const QPoint cellTop = mapToGlobal(QPoint(point.x, height() - point.y - CharHeight()));
    const BoxPlacer placer(QRect(cellTop, QSize(std::max(CharWidth(), 1), std::max(CharHeight(), 1))), QSize(350, 130));
    const pm::TMsgDlgBtn answer =
        pm::MessageBox(QStringLiteral("Replace this string?"), pm::mtInformation, pm::mbYesNoCancel, window());
    setFocus();
    if (answer == pm::mbYes)
        return anYes;
    if (answer == pm::mbNo)
        return anNo;
    return anCancel;
}

void TEditor2::IncrementalStep()
{
    if (!IncrementalText.isEmpty()) {
        const TTextPos before = CaretPos;
        if (DoFind(IncrementalText, SearchDirection, 1, 0, SearchOptions)) {
            PositionStack.push_front(before);
        } else {
            // Back to what still matches.
            IncrementalText.chop(1);
            SearchMode = smIncremental;
            DoFind(IncrementalText, SearchDirection, 1, 0, SearchOptions);
        }
    } else {
        if (SearchMode != smIncremental)
            SavedCaption = windowTitle();
        ClearBlock();
        RedrawRows(0, 0);
        PositionStack.clear();
    }
    SetSearchCaption(QStringLiteral("Search: ") + IncrementalText);
    SearchMode = smIncremental;
}

void TEditor2::SetSearchCaption(const QString& text)
{
    if (!text.isEmpty()) {
        setWindowTitle(text);
        return;
    }
    PositionStack.clear();
    setWindowTitle(SavedCaption);
}

} // namespace editor
