// The frame's thin commands: edit and search commands handed to the active editor window,
// the window arrangement, and the options that decide what later windows get.
#include "editor/frame/EditorFrame.h"

#include "editor/frame/FontDialog.h"
#include "editor/tools/CompletionPopup.h"
#include "editor/tools/RusDecoder.h"

#include "linked-dialogs/QORColorDlg.h"
#include "platform/os/HostNames.h"
#include "settings/DocumentRecovery.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <algorithm>

namespace editor {

// ---- Edit and search ----------------------------------------------------------------------------

void TForm1::UNDOONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->Undo();
}

void TForm1::REDOONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->Redo();
}

void TForm1::CUTONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->CutToClipboard();
}

void TForm1::COPYONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->CopyToClipboard();
}

void TForm1::PASTEONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->PasteFromClipboard();
}

void TForm1::MSELECTALLONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->SelectAll();
}

void TForm1::MSEARCHONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->Find();
}

void TForm1::MSEARCHAGAINONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->FindNext();
}

void TForm1::MREPLACEONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->Replace();
}

// ---- Windows ------------------------------------------------------------------------------------

void TForm1::TILEONCLICK()
{
    MdiArea->tileSubWindows();
}

void TForm1::CASCADEONCLICK()
{
    MdiArea->cascadeSubWindows();
    // The document area places the windows by their size hints, which a text window barely
    // has: each is grown so that the last one placed still ends at the area's edges.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    QPoint farthest;
    for (const QMdiSubWindow* sub : windows)
        farthest = QPoint(std::max(farthest.x(), sub->x()), std::max(farthest.y(), sub->y()));
    const QSize area = MdiArea->viewport()->size();
    const QSize size(std::max(area.width() - farthest.x(), area.width() / 2),
                     std::max(area.height() - farthest.y(), area.height() / 2));
    for (QMdiSubWindow* sub : windows)
        sub->resize(size.expandedTo(sub->minimumSizeHint()));
}

void TForm1::CLOSEALLONCLICK()
{
    // From the last to the first; a window whose close query refuses stays open.
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        (*it)->close();
}

void TForm1::NEXTONCLICK()
{
    MdiArea->activateNextSubWindow();
    if (TEditor2* editor = ActiveEditor())
        ShowLineCount(editor);
}

void TForm1::PREVIOUSONCLICK()
{
    MdiArea->activatePreviousSubWindow();
    if (TEditor2* editor = ActiveEditor())
        ShowLineCount(editor);
}

void TForm1::CLOSEONCLICK()
{
    if (QMdiSubWindow* sub = SubWindowOf(ActiveEditor()))
        sub->close();
}

// ---- Options ------------------------------------------------------------------------------------

void TForm1::MBTNBARONCLICK()
{
    mBtnBar->setChecked(!mBtnBar->isChecked());
    BtnBar->setVisible(mBtnBar->isChecked());
}

void TForm1::MSTATUSONCLICK()
{
    mStatus->setChecked(!mStatus->isChecked());
    Status->setVisible(mStatus->isChecked());
}

void TForm1::MBGCOLORONCLICK()
{
    pm::TColor colour = 0;
    if (qor::ExecColorDlg(colour))
        BgColor = colour;
    if (TEditor2* editor = ActiveEditor())
        editor->SetColour(ciBackground, BgColor);
}

void TForm1::MFGCOLORONCLICK()
{
    pm::TColor colour = 0;
    if (qor::ExecColorDlg(colour))
        FgColor = colour;
    if (TEditor2* editor = ActiveEditor())
        editor->SetColour(ciText, FgColor);
}

void TForm1::MFONTONCLICK()
{
    TEditor2* editor = ActiveEditor();
    if (!editor || !FontDialog().Execute())
        return;
    const std::optional<TScreenFont> font = GetFontFromPointSize(Dialog1->FaceName(), Dialog1->PointSize());
    if (!font)
        return;
    editor->SetEditorFont(font->Font());
    TextFont = *font;
}

void TForm1::MWORDWRAPONCLICK()
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    mWordWrap->setChecked(!mWordWrap->isChecked());
    editor->SetWordWrap(mWordWrap->isChecked());
}

void TForm1::MWORDWRAP2ONCLICK()
{
    mWordWrap2->setChecked(!mWordWrap2->isChecked());
}

void TForm1::MSEMPTYONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        editor->LoadSyntaxFile(QString());
}

void TForm1::SHCLICK(QAction* Sender)
{
    TEditor2* editor = ActiveEditor();
    if (!editor || !Sender)
        return;
    // The keyword file below this frame's program folder.
    const QString name = QStringLiteral("dll\\") + Sender->data().toString();
    editor->ReadSyntaxFile(ProgramFolder() + name, name);
}

// ---- Re-encoding and code completion ------------------------------------------------------------

void TForm1::DECODERUSCHAR(int Kind)
{
    TEditor2* active = ActiveEditor();
    if (!active)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TEditor2* editor = CreateEditorWindow();
    // The window's file, not its title: the title shows the name and may be a search's.
    editor::DECODERUSCHAR(*active, active->FileName, Kind, *editor);
    editor->setWindowTitle(os2::ShownName(editor->FileName));
    MaximizeAndColour(editor);
    FinishSetUp(editor, true);
    // The re-encoded text is in no file yet.
    if (qor::TDocumentRecovery* recovery = RecoveryOf(editor); recovery && editor->Modified)
        recovery->Changed();
    QApplication::restoreOverrideCursor();
}

void TForm1::MCODEINSONCLICK()
{
    if (TEditor2* editor = ActiveEditor())
        ExecCodeInsight(CodeInsightForm(), this, editor);
}

} // namespace editor
