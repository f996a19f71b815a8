// The frame's recovery copies: every changed text is kept in a copy of its own until it is
// saved or its window closed with the user's leave, so that an end nobody was asked about
// loses nothing; the next start offers what was left.
#include "editor/frame/EditorFrame.h"

#include "linked-dialogs/RecoveryOffer.h"
#include "platform/os/HostNames.h"
#include "platform/pm/AfterFirstPaint.h"
#include "settings/DocumentRecovery.h"
#include "settings/FailedSaves.h"
#include "settings/RecoveryCopyWriter.h"
#include "settings/Translate.h"

namespace editor {

namespace {

const QString ProgramName = QStringLiteral("editor");

std::optional<qor::TRecoveryContent> RecoveryContent(const TEditor2* editor)
{
    if (!editor->Modified)
        return std::nullopt;
    qor::TRecoveryContent content;
    // Beside the text, what the lines were in the file, so that a save of the text restored
    // writes the lines the user did not touch as they were read.
    editor->DescribeForRecovery(&content.copy);
    // Taken as it stands in milliseconds; encoded and written on the writer's thread.
    content.text = editor->TextSnapshot();
    return content;
}

QString RecoveryQuestion(const os2::RecoveryCopy& copy, const QDateTime& written)
{
    const QString when = written.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    if (copy.untitled)
        return qor::Translate(QStringLiteral("Vx3RecoveredUntitled"),
                              QStringLiteral("A new text, never saved, was open when the editor ended. A copy of it "
                                             "was kept on %1 (%2). Restore it?"))
            .arg(when, os2::ShownName(copy.document));
    return qor::Translate(QStringLiteral("Vx3Recovered"),
                          QStringLiteral("Changes to %1 were not saved when the editor ended. A copy of the text "
                                         "was kept on %2. Restore it?"))
        .arg(os2::ShownName(copy.document), when);
}

} // namespace

void TForm1::UseRecoveryCopies(const QString& folder)
{
    m_recoveryFolder = folder;
    m_recoveryNotice = qor::RecoveryNoticeBox(this);
    m_recoveryWriter = std::make_shared<qor::TRecoveryCopyWriter>();
    for (TEditor2* editor : EditorWindows())
        KeepRecoveryCopy(editor);
}

qor::TDocumentRecovery* TForm1::RecoveryOf(const TEditor2* editor)
{
    return editor ? editor->findChild<qor::TDocumentRecovery*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void TForm1::KeepRecoveryCopy(TEditor2* editor)
{
    if (m_recoveryFolder.isEmpty() || RecoveryOf(editor))
        return;
    auto* recovery = new qor::TDocumentRecovery(
        m_recoveryFolder, ProgramName, [editor] { return RecoveryContent(editor); }, m_recoveryNotice,
        m_recoveryWriter, editor);
    recovery->PrepareWith([editor] { return editor->SnapshotPreparation(); });
    // The text as it is now is its file's (as read, with what reading changed of it).
    recovery->Saved(editor->Untitled ? QString() : editor->FileName);
    editor->TextChanged = [recovery] { recovery->Changed(); };
    editor->TextSaved = [recovery, editor] { recovery->Saved(editor->FileName); };
}

void TForm1::OfferRecoveredDocuments()
{
    if (m_recoveryFolder.isEmpty())
        return;
    // The new text of a start without a file waits for the answers: a restored document takes
    // its place.
    const bool startText = m_startText && m_startText->Pending();
    if (startText)
        m_startText->Cancel();
    const QVector<qor::TRecoveredDocument> restored =
        qor::OfferRecoveredDocuments(m_recoveryFolder, ProgramName, RecoveryQuestion, this);
    for (const qor::TRecoveredDocument& document : restored)
        RestoreDocument(document);
    if (startText && restored.isEmpty() && EditorWindows().isEmpty())
        NEWONCLICK();
}

TEditor2* TForm1::RestoreDocument(const qor::TRecoveredDocument& recovered)
{
    const os2::RecoveryCopy& copy = recovered.copy;
    TEditor2* editor = CreateEditorWindow();
    MaximizeAndColour(editor);
    editor->RestoreCopy(copy);
    editor->setWindowTitle(os2::ShownName(copy.document));
    FinishSetUp(editor, true);
    if (qor::TDocumentRecovery* recovery = RecoveryOf(editor))
        recovery->Adopt(recovered.copyName, copy);
    ShowLineCount(editor);
    return editor;
}

void TForm1::KeepRecoveryCopiesAtEnd()
{
    for (TEditor2* editor : EditorWindows()) {
        qor::TDocumentRecovery* recovery = RecoveryOf(editor);
        if (!recovery)
            continue;
        const os2::APIRET rc = recovery->KeepAtEnd();
        if (rc != os2::NO_ERROR)
            qor::LogFailedSave(editor->FileName, rc);
    }
}

} // namespace editor
