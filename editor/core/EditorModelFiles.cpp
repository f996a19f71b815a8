// Loading and saving the window's text, the backup copy, the overwrite question and the
// close query.
#include "editor/core/EditorModel.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"
#include "editor/core/TextImport.h"

#include <algorithm>

#include <sys/stat.h>

namespace editor {

namespace {

// The hourglass pointer for the lifetime of the guard, and back to normal on every path.
class WaitPointer {
public:
    explicit WaitPointer(TEditorModel& model) : m_model(model) { m_model.SetWaitPointer(true); }
    ~WaitPointer() { Release(); }
    void Release()
    {
        if (m_on)
            m_model.SetWaitPointer(false);
        m_on = false;
    }

private:
    TEditorModel& m_model;
    bool m_on = true;
};

bool ExistsOnHost(const QString& hostPath)
{
    struct stat st;
    return !hostPath.isEmpty() && stat(os2::HostNameToBytes(hostPath).constData(), &st) == 0;
}

} // namespace

bool TEditorModel::LoadFromFile(const QString& name)
{
    return LoadText(name, false);
}

bool TEditorModel::LoadBreakingLongLines(const QString& name)
{
    return LoadText(name, true);
}

bool TEditorModel::LoadText(const QString& name, bool breakLongLines)
{
    if (GetReadOnly())
        return false;
    const QString full = os2::FullPath(name);
    const QString path = full.isEmpty() ? name : full;
    ShowStatus(QStringLiteral("Loading...") + path);
    SetFileName(path);
    WaitPointer wait(*this);

    // Long lines are broken as the text is read when it goes into an empty window, as a
    // new window is; otherwise in a pass over the whole text afterwards.
    const bool empty = LineCount() == 1 && LineLength(FirstLine()) == 0 && CaretPos.Column == 1;
    const bool breakWhileReading = breakLongLines && empty;
    // Reading takes no lock: others may go on reading and writing the file meanwhile.
    const QString host = os2::ToHostPath(path);
    ImportedText imported;
    const bool ok = !host.isEmpty()
        && ImportTextFile(host, TabSize, MaxLineLength - (CaretPos.Column - 1), &imported, breakWhileReading);
    const bool unreadable = !ok && ExistsOnHost(host);
    uint32_t changes = 0;
    if (ok) {
        if (imported.size > 0) {
            if (EditOptions & eoOverwriteBlock)
                DeleteBlockText();
            TNodePos end;
            InsertImported(imported, false, end);
        }
        Encoding = imported.encoding;
        LineEnd = imported.lineEnd;
        changes = imported.changes;
    }

    wait.Release();
    ShowStatus(QString());
    UndoList.Clear();
    RedoList.Clear();
    // A file that is there but could not be read must not be overwritten by the next Save.
    Untitled = unreadable;
    // A text that differs from its file is not written back without a question.
    LoadChanges = changes & ~lcLinesBroken;
    SetModified(LoadChanges != 0);
    if (breakWhileReading && !imported.breaks.IsEmpty()) {
        auto record = NewRecord(ukJoinLines);
        record->Breaks = std::move(imported.breaks);
        AddRecord(UndoList, std::move(record));
        LoadChanges |= lcLinesBroken;
        SetModified(true);
    }
    if (breakLongLines && !breakWhileReading)
        BreakLongLines();
    RedrawRows(0, 0);
    if (unreadable)
        ShowError(QStringLiteral("Error reading: ") + path);
    return ok;
}

QString TEditorModel::BackupName(const QString& name) const
{
    if (EditOptions & eoBackupAppendsExtension)
        return name + QStringLiteral(".BAK");
    const qsizetype folderEnd = std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'), name.lastIndexOf(u':')});
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name that starts with "." (".profile") has no extension, or all such files of a
    // folder would share one backup.
    if (dot > folderEnd + 1)
        return name.left(dot) + QStringLiteral(".BAK");
    return name + QStringLiteral(".BAK");
}

void TEditorModel::MakeBackup(const QString& name, const QString& hostName)
{
    // Copied, not renamed: until the new text is safely in place the file stays where it is.
    // The backup of a file named like its own backup (or a link to it) would be the file
    // itself: DosCopy never copies a file onto itself, and an older backup is replaced whole.
    if (hostName.isEmpty())
        return;
    os2::DosCopy(name, BackupName(name), os2::DCPY_EXISTING);
}

bool TEditorModel::SaveToFile(const QString& name)
{
    ShowStatus(QStringLiteral("Saving...") + name);
    WaitPointer wait(*this);
    const QString host = os2::ToHostPath(name);
    if (EditOptions & eoBackup)
        MakeBackup(name, host);

    os2::TextEncoding encoding = Encoding;
    bool lossless = true;
    QByteArray bytes = os2::EncodingPreamble(encoding) + DocumentBytes(encoding, &lossless, LineEnd);
    if (!lossless) {
        // The code page lacks some of the characters: UTF-8 keeps them all.
        encoding = os2::TextEncoding::Utf8;
        bytes = DocumentBytes(encoding, nullptr, LineEnd);
    }
    const os2::APIRET rc = host.isEmpty() ? os2::APIRET(os2::ERROR_INVALID_DRIVE)
                                          : os2::ReplaceFileAtomically(host, bytes);
    bytes = QByteArray();
    if (rc != os2::NO_ERROR) {
        ShowStatus(QString());
        wait.Release();
        ShowError(QStringLiteral("Error writing: ") + name);
        return false;
    }
    wait.Release();
    Encoding = encoding;
    Untitled = false;
    LoadChanges = 0;
    SetModified(false);
    ShowStatus(QString());
    StateChanged();
    SetFileName(name);
    return true;
}

QString TEditorModel::DefaultSaveExtension() const
{
    const qsizetype dot = FileMask.indexOf(u'.');
    if (FileMask == QStringLiteral("*.*") || dot < 0)
        return QString();
    return FileMask.mid(dot + 1);
}

bool TEditorModel::Save()
{
    if (!Untitled)
        return SaveToFile(FileName);
    TSaveDialog dialog{QStringLiteral("Save file as"), FileName, DefaultSaveExtension(), QString()};
    PrepareSaveDialog(dialog);
    if (!ExecuteSaveDialog(dialog))
        return false;
    // "No" keeps the old file, and the text is not saved: that is no success.
    if (ConfirmOverwrite(dialog.FileName) != anYes)
        return false;
    return SaveToFile(dialog.FileName);
}

bool TEditorModel::SaveAs(const QString& name)
{
    const QString full = os2::FullPath(name);
    const QString path = full.isEmpty() ? name : full;
    if (ConfirmOverwrite(path) != anYes)
        return false;
    return SaveToFile(path);
}

int TEditorModel::ConfirmOverwrite(const QString& name)
{
    os2::FileStatus status;
    if (os2::DosQueryPathInfo(name, &status) != os2::NO_ERROR)
        return anYes;
    return AskUser(QStringLiteral("File ") + name + QStringLiteral(" exists, overwrite?"), mkWarning,
                   AnswerYesNoCancel);
}

void TEditorModel::SetFileName(const QString& name)
{
    if (name != FileName)
        FileNameChanged(FileName, name);
    FileName = name;
}

bool TEditorModel::CloseQuery()
{
    if (!Modified)
        return true;
    const QString text = Untitled && FileName.isEmpty()
        ? QStringLiteral("File was changed, save?")
        : QStringLiteral("File ") + FileName + QStringLiteral(" was changed, save?");
    switch (AskUser(text, mkInformation, AnswerYesNoCancel)) {
    case anYes:
        return Save();
    case anNo:
        return true;
    default:
        return false;
    }
}

} // namespace editor
