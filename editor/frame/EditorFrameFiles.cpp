// The frame's file commands: New, Open, Save and Save as, and the file named on the command
// line.
#include "editor/frame/EditorFrame.h"
#include "editor/frame/ChosenEncodings.h"

#include "editor/frame/EditorFrameRules.h"
#include "editor/FileDialogFilters.h"

#include "linked-dialogs/MsgDlg.h"
#include "linked-dialogs/OpenDialogRules.h"
#include "platform/os/EncodingDetection.h"
#include "platform/os/FileStamp.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "platform/pm/MessageBox.h"
#include "platform/pm/SessionEnd.h"
#include "settings/DocumentRecovery.h"
#include "settings/Settings.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>

#include <exception>

#include <sys/stat.h>

namespace editor {

namespace {

const QString UntitledName = QStringLiteral("Untitled.txt");

// The hourglass over the frame while a file is read.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void TForm1::NEWONCLICK()
{
    TEditor2* editor = CreateEditorWindow();
    editor->setWindowTitle(UntitledName);
    editor->SetFileName(editor->windowTitle());
    MaximizeAndColour(editor);
    FinishSetUp(editor, true);
    ShowLineCount(editor);
}

void TForm1::OPENONCLICK()
{
    if (LastFolder.isEmpty())
        LastFolder = QStringLiteral("c:\\");
    const QString name = qor::ExecOpenDialog(qor::Translate(QStringLiteral("qpOpenFile"), QStringLiteral("Открытие файла")),
                                             LastFolder, OpenFilter());
    if (name.isEmpty())
        return;
    const WaitCursor wait;
    TEditor2* editor = CreateEditorWindow();
    MaximizeAndColour(editor);
    const bool wrap = mWordWrap2->isChecked() && WrapsOnOpening(name);
    if (ExtensionOf(name) == u".rtf") {
        LoadFileBytes(name, editor);
        if (wrap)
            WRAPGRATER80(*editor);
    } else {
        LoadFile(editor, name, wrap);
    }
    LastFolder = FolderPart(name);
    editor->setWindowTitle(os2::ShownName(name));
    FinishSetUp(editor, true);
    ShowLineCount(editor);
}

void TForm1::LoadFile(TEditor2* editor, const QString& name, bool breakLongLines)
{
    // Long lines are broken while the file is read: one pass over the text.
    if (breakLongLines)
        editor->LoadBreakingLongLines(name);
    else
        editor->LoadFromFile(name);
}

void TForm1::LoadFileBytes(const QString& FileName, TEditor2* Editor)
{
    // The text goes in as the window reads any text (CR LF is one line end), and the window
    // takes the file's name, its code page and line end, so that Save writes it back there
    // as it was.
    TNodePos end;
    ImportedText file;
    const bool read = Editor->InsertTextFile(FileName, false, end, &file);
    Editor->Deselect();
    const QString full = os2::FullPath(FileName);
    Editor->SetFileName(full.isEmpty() ? FileName : full);
    Editor->Untitled = false;
    if (read) {
        Editor->Encoding = Editor->ReadEncoding = file.encoding;
        Editor->ReadMarked = file.marked;
        Editor->LineEnd = file.lineEnd;
    }
    Editor->DiskStamp = read ? file.stamp : os2::StampOfPath(Editor->FileName);
    Editor->LoadChanges = file.changes;
    Editor->SetModified(file.changes != 0);
}

void TForm1::SAVEONCLICK()
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    if (editor->windowTitle() == UntitledName) {
        SAVEASONCLICK();
        return;
    }
    // As the window saves by its own key: a text its file still holds is not written again.
    if (editor->FileHoldsText())
        return;
    // A file changed on disk meanwhile may have made the user save under another name.
    const QString name = editor->FileName;
    if (editor->SaveToFile(name) && editor->FileName != name)
        editor->setWindowTitle(os2::ShownName(editor->FileName));
}

void TForm1::SAVEASONCLICK()
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    // Before any file was opened or saved, among the user's documents.
    const QString name = qor::ExecOpenDialog(
        qor::Translate(QStringLiteral("Vx3Str32"), QStringLiteral("Сохранение файла")),
        LastFolder.isEmpty() ? qor::UserDocsFolder() : LastFolder, SaveAsFilter());
    if (name.isEmpty())
        return;
    // An existing file is replaced only after the window's own question: a slip of the mouse
    // must not cost a file. No (or Cancel) saves nothing.
    if (editor->ConfirmOverwrite(name) != anYes)
        return;
    try {
        editor->SaveToFile(name);
    } catch (const std::exception&) {
        qor::ExecMsgDlg(qor::Translate(QStringLiteral("Vxstr36"), QStringLiteral("Не удалось сохранить файл")),
                        qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), nullptr);
        return;
    }
    LastFolder = FolderPart(name);
    editor->setWindowTitle(os2::ShownName(editor->FileName));
}

void TForm1::MREOPENENCODINGONCLICK(os2::TextEncoding encoding)
{
    TEditor2* editor = ActiveEditor();
    if (!editor || !editor->ReopenWithEncoding(encoding))
        return;
    // What the user chose leans the reading of the next text the detector cannot tell well,
    // in this run and the next ones. Should it not be kept for them, nothing else is lost:
    // not worth a question.
    (void)RememberChosenEncoding(ChosenEncodingsFileName(), encoding);
    // The text is its file's again: no recovery copy of it is kept.
    if (qor::TDocumentRecovery* recovery = RecoveryOf(editor))
        recovery->Saved(editor->FileName);
    ShowLineCount(editor);
    TIMER1ONTIMER();
}

void TForm1::MSAVEENCODINGONCLICK(os2::TextEncoding encoding)
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    // Saved as Save saves; a save that wrote nothing leaves the encoding as it was. A written
    // file is in the encoding written (the text's loss question may have chosen UTF-8).
    const os2::TextEncoding before = editor->Encoding;
    editor->Encoding = encoding;
    SAVEONCLICK();
    if (editor->Encoding != editor->ReadEncoding)
        editor->Encoding = before;
    TIMER1ONTIMER();
}

void TForm1::OfferReloadOfActive()
{
    // Asked once the activation is over: a question box opened inside it would be activated
    // in its middle.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reloadPending = false;
            TEditor2* editor = ActiveEditor();
            // Not while another question or dialog is up, nor when the session ends.
            if (!editor || QApplication::activeModalWidget() || pm::SessionEnding())
                return;
            if (editor->OfferReload()) {
                // The text is its file's again: no recovery copy of it is kept.
                if (qor::TDocumentRecovery* recovery = RecoveryOf(editor))
                    recovery->Saved(editor->FileName);
                ShowLineCount(editor);
                TIMER1ONTIMER();
            }
        },
        Qt::QueuedConnection);
}

void TForm1::OpenCommandLineFile(const QString& name)
{
    // A host path given by a shell of this system.
    QString file = name;
    struct stat st;
    if (file.startsWith(u'/') && stat(os2::HostNameToBytes(file).constData(), &st) == 0) {
        const QString os2Name = os2::FromHostPath(file);
        if (!os2Name.isEmpty())
            file = os2Name;
    }
    // The editor holds a name of at most 255 characters; cut, a longer one would open, and
    // save into, another file.
    const QString full = os2::FullPath(file);
    if (!qor::FitsPathLimit(full.isEmpty() ? file : full)) {
        pm::MessageBox(qor::Translate(QStringLiteral("Vx3NameTooLong"),
                                      QStringLiteral("Имя файла длиннее 255 символов, редактор его не откроет:"))
                           + u'\n' + (full.isEmpty() ? file : full),
                       pm::mtError, pm::mbOkButton);
        return;
    }
    TEditor2* editor = CreateEditorWindow();
    LoadFile(editor, file, mWordWrap2->isChecked() && WrapsOnOpening(file));
    LastFolder = FolderPart(file);
    editor->setWindowTitle(os2::ShownName(file));
    MaximizeAndColour(editor);
    FinishSetUp(editor, false);
    ShowLineCount(editor);
}

} // namespace editor
