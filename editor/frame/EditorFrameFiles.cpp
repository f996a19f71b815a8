// The frame's file commands: New, Open, Save and Save as, and the file named on the command
// line.
#include "editor/frame/EditorFrame.h"

#include "editor/frame/EditorFrameRules.h"

#include "linked-dialogs/MsgDlg.h"
#include "platform/os/Paths.h"
#include "linked-dialogs/QOROpenDialog.h"
#include "settings/Translate.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>

#include <exception>

namespace editor {

namespace {

const QString UntitledName = QStringLiteral("Untitled.txt");

QString OpenFilter()
{
    return qor::Translate(QStringLiteral("Vx3Str33"), QStringLiteral("Текстовые файлы"))
           + QStringLiteral(" (*.txt;*.rtf;*.bat;*.htm;*.html;*.php)|")
           + qor::Translate(QStringLiteral("Vx3Str34"), QStringLiteral("Исходные тексты"))
           + QStringLiteral(" (*.pas;*.c;*.cpp;*.bas;*.class;*.java)|")
           + qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
}

QString SaveAsFilter()
{
    return qor::Translate(QStringLiteral("Vx3Str33"), QStringLiteral("Текстовые файлы"))
           + QStringLiteral(" (*.txt;*.bat;*.htm;*.html;*.php)|")
           + qor::Translate(QStringLiteral("Vx3Str34"), QStringLiteral("Исходные тексты"))
           + QStringLiteral(" (*.pas;*.c;*.cpp;*.bas;*.class;*.java)|")
           + qor::Translate(QStringLiteral("Vx3Str35"), QStringLiteral("Все файлы")) + QStringLiteral(" (*.*)|");
}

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
    if (ExtensionOf(name) == u".rtf")
        LoadFileBytes(name, editor);
    else
        editor->LoadFromFile(name);
    LastFolder = FolderPart(name);
    editor->setWindowTitle(name);
    if (mWordWrap2->isChecked() && WrapsOnOpening(name))
        WRAPGRATER80(*editor);
    FinishSetUp(editor, true);
    ShowLineCount(editor);
}

void TForm1::LoadFileBytes(const QString& FileName, TEditor2* Editor)
{
    // The text goes in as the window reads any text (CR LF is one line end), and the window
    // takes the file's name, so that Save writes it back there.
    TNodePos end;
    Editor->InsertTextFile(FileName, false, end);
    Editor->Deselect();
    const QString full = os2::FullPath(FileName);
    Editor->SetFileName(full.isEmpty() ? FileName : full);
    Editor->Untitled = false;
    Editor->SetModified(false);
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
    editor->SaveToFile(editor->FileName);
}

void TForm1::SAVEASONCLICK()
{
    TEditor2* editor = ActiveEditor();
    if (!editor)
        return;
    const QString name = qor::ExecOpenDialog(
        qor::Translate(QStringLiteral("Vx3Str32"), QStringLiteral("Сохранение файла")), LastFolder, SaveAsFilter());
    if (name.isEmpty())
        return;
    try {
        editor->SaveToFile(name);
    } catch (const std::exception&) {
        qor::ExecMsgDlg(qor::Translate(QStringLiteral("Vxstr36"), QStringLiteral("Не удалось сохранить файл")),
                        qor::Translate(QStringLiteral("dlgError"), QStringLiteral("Ошибка")), nullptr);
        return;
    }
    LastFolder = FolderPart(name);
    editor->setWindowTitle(editor->FileName);
}

void TForm1::OpenCommandLineFile(const QString& name)
{
    // A host path given by a shell of this system.
    QString file = name;
    if (file.startsWith(u'/') && QFileInfo::exists(file)) {
        const QString os2Name = os2::FromHostPath(QFileInfo(file).absoluteFilePath());
        if (!os2Name.isEmpty())
            file = os2Name;
    }
    TEditor2* editor = CreateEditorWindow();
    editor->LoadFromFile(file);
    LastFolder = FolderPart(file);
    editor->setWindowTitle(file);
    if (mWordWrap2->isChecked() && WrapsOnOpening(file))
        WRAPGRATER80(*editor);
    MaximizeAndColour(editor);
    FinishSetUp(editor, false);
    fSize->setText(QString::number(editor->LineCount()) + QStringLiteral(" строк"));
    PlaceStatusLabels();
}

} // namespace editor
