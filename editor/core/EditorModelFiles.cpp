// Loading and saving the window's text, the backup copy, the overwrite question and the
// close query.
#include "editor/core/EditorModel.h"

#include "platform/os/FileOps.h"
#include "platform/os/FileStamp.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/RecoveryCopies.h"
#include "platform/os/TextFile.h"
#include "settings/KeptFile.h"
#include "editor/core/TextImport.h"

#include <algorithm>
#include <optional>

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

bool TEditorModel::LoadText(const QString& name, bool breakLongLines, ImportedText* read)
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
    if (read)
        imported = std::move(*read);
    const bool ok = read
        || (!host.isEmpty()
            && ImportTextFile(host, TabSize, MaxLineLength - (CaretPos.Column - 1), &imported, breakWhileReading,
                              empty));
    const bool unreadable = !ok && ExistsOnHost(host);
    uint32_t changes = 0;
    // The file as it was read, or that none was there: a save makes sure it still is.
    DiskStamp = ok ? imported.stamp : unreadable ? os2::FileStamp() : os2::StampOfHostPath(host);
    DiskPrint = ok ? imported.print : os2::ContentPrint();
    m_reloadOffered = os2::FileStamp();
    m_asRead.reset();
    if (ok) {
        if (imported.size > 0) {
            if (EditOptions & eoOverwriteBlock)
                DeleteBlockText();
            TNodePos end;
            const size_t pieces = imported.pieces.size();
            InsertImported(imported, false, end);
            // Into an empty window the file's lines keep what they were in it.
            if (empty)
                AttachLinesAsRead(std::move(imported.asRead), pieces);
        } else if (empty) {
            m_asRead = std::move(imported.asRead);
        }
        Encoding = ReadEncoding = imported.encoding;
        ReadMarked = imported.marked;
        LineEnd = imported.lineEnd;
        changes = imported.changes;
    }

    wait.Release();
    ShowStatus(QString());
    UndoList.Clear();
    RedoList.Clear();
    // A file that is there but could not be read must not be overwritten by the next Save.
    Untitled = unreadable;
    // A save writes the lines as they were read: the text is the file. Read into a text that
    // was there, it differs from the file: it is not written back without a question.
    LoadChanges = changes & ~lcLinesBroken;
    SetModified(!m_asRead && LoadChanges != 0);
    m_fileHoldsText = empty;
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

bool TEditorModel::MakeBackup(const QString& name, const QString& hostName)
{
    // Copied, not renamed: until the new text is safely in place the file stays where it is.
    // A file named like its own backup has none. An older backup is replaced whole, with the
    // file's permissions (a private file's backup is no one else's to read); a link at the
    // backup's name is replaced itself, never followed.
    const QString backup = BackupName(name);
    if (hostName.isEmpty() || os2::ToHostPath(backup) == hostName)
        return true;
    // A file saved for the first time has nothing to keep a copy of.
    const os2::FileStamp there = os2::StampOfHostPath(hostName);
    if (there.known && !there.exists)
        return true;
    os2::APIRET rc;
    {
        WaitPointer wait(*this);
        rc = os2::DosCopy(name, backup, os2::DCPY_EXISTING | os2::DCPY_AS_SOURCE);
    }
    return rc == os2::NO_ERROR || AskBackupFailed(name, backup, rc) == anYes;
}

bool TEditorModel::FileChangedOnDisk(os2::FileStamp* now)
{
    const os2::FileStamp state = DiskStamp.known ? os2::StampOfPath(FileName) : os2::FileStamp();
    if (now)
        *now = state;
    if (!os2::ChangedSince(DiskStamp, state))
        return false;
    // Its change time alone moved, and it holds what it held: the same file from now on.
    if (os2::SameContentsSince(DiskStamp, DiskPrint, os2::ToHostPath(FileName), state)) {
        DiskStamp = state;
        return false;
    }
    return true;
}

bool TEditorModel::FileHoldsText()
{
    return m_fileHoldsText && !Modified && !Untitled && WritesEncodingRead() && DiskStamp.known && DiskStamp.exists
        && !FileChangedOnDisk();
}

bool TEditorModel::FindUnencodable(os2::TextEncoding encoding, TTextPos& pos, char32_t& character) const
{
    char16_t chars[MaxLineLength];
    int number = 1;
    for (LineNode* node = FirstLine(); node; node = NextLine(node), ++number) {
        const LineView line = TextOf(node);
        line.CopyTo(chars);
        const QStringView text(chars, line.Size());
        const qsizetype at = os2::UnencodableAt(text, encoding);
        if (at < 0)
            continue;
        pos = TTextPos{number, int(at) + 1};
        character = text[at].unicode();
        if (QChar::isHighSurrogate(character) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(text[at], text[at + 1]);
        return true;
    }
    return false;
}

int TEditorModel::AskIfChangedSince(const QString& name, os2::FileStamp* expected)
{
    if (!expected->known)
        return anYes;
    const os2::FileStamp now = os2::StampOfPath(name);
    if (!os2::ChangedSince(*expected, now))
        return anYes;
    if (name == FileName && *expected == DiskStamp
        && os2::SameContentsSince(*expected, DiskPrint, os2::ToHostPath(name), now)) {
        *expected = DiskStamp = now;
        return anYes;
    }
    const int answer = AskFileChanged(name, !now.exists);
    if (answer == anYes)
        *expected = now;
    return answer;
}

os2::APIRET TEditorModel::WriteAskingAboutChanges(const QString& name, const os2::FileStamp& expected,
                                                  const os2::ContentPrint& print, int* answer,
                                                  const std::function<os2::APIRET(const os2::FileStamp&)>& write)
{
    *answer = anYes;
    return qor::SaveAskingAboutChanges(
        name, expected,
        [&](bool deleted) {
            *answer = AskFileChanged(name, deleted);
            return *answer == anYes;
        },
        write, print);
}

bool TEditorModel::SaveToFile(const QString& name)
{
    const QString host = os2::ToHostPath(name);
    // Another program or window may have written (or deleted) the file since this text was
    // read from it or written to it: that work is not written over unasked. "Yes" agrees to
    // replace the file as it is while asked, not what someone writes after.
    os2::FileStamp expected = name == FileName ? DiskStamp : os2::FileStamp();
    if (const int answer = AskIfChangedSince(name, &expected); answer != anYes)
        return answer == anNo && SaveUnderAnotherName();
    // A file keeps its encoding: every line the user did not touch keeps its bytes. A text
    // the encoding cannot hold is saved in another one only when the user says so.
    os2::TextEncoding encoding = Encoding;
    bool lossless = true;
    QByteArray bytes = FileBytes(encoding, &lossless);
    TTextPos lost;
    char32_t character = 0;
    if (!lossless) {
        if (!FindUnencodable(encoding, lost, character))
            lost = CaretPos;
        if (AskEncodingLoss(name, encoding, lost.Line, lost.Column, character) != anYes) {
            GotoPos(lost);
            return false;
        }
        encoding = os2::TextEncoding::Utf8;
        bytes = FileBytes(encoding);
    }
    // A UTF-16 file read without its byte-order mark stays without (its encodings all name
    // one); UTF-8 with a mark is chosen only to have it.
    const bool utf16 = encoding == os2::TextEncoding::Utf16LeBom || encoding == os2::TextEncoding::Utf16BeBom;
    const bool marked = !utf16 || encoding != ReadEncoding || ReadMarked;
    if (marked)
        bytes.prepend(os2::EncodingPreamble(encoding));

    os2::FileStamp written;
    std::optional<WaitPointer> wait;
    int answer = anYes;
    bool backupRefused = false;
    // Written meanwhile (while a question was up, or as the text took its place): asked again.
    const os2::APIRET rc = WriteAskingAboutChanges(
        name, expected, expected == DiskStamp ? DiskPrint : os2::ContentPrint(), &answer,
        [&](const os2::FileStamp& state) -> os2::APIRET {
            if (wait) {
                wait.reset();
                ShowStatus(QString());
            }
            // A backup that cannot be made is told before anything is written.
            if ((EditOptions & eoBackup) && !MakeBackup(name, host)) {
                backupRefused = true;
                return os2::ERROR_INTERRUPT;
            }
            ShowStatus(QStringLiteral("Saving...") + name);
            wait.emplace(*this);
            return host.isEmpty() ? os2::APIRET(os2::ERROR_INVALID_DRIVE)
                                  : os2::ReplaceFileAtomically(host, bytes, -1, &written,
                                                               {state, [this] { LastMomentOfSave(); }});
        });
    if (answer != anYes || backupRefused) {
        wait.reset();
        ShowStatus(QString());
        return answer == anNo && SaveUnderAnotherName();
    }
    const os2::ContentPrint print = rc == os2::NO_ERROR ? os2::PrintOfBytes(bytes.constData(), bytes.size())
                                                        : os2::ContentPrint();
    bytes = QByteArray();
    if (rc != os2::NO_ERROR) {
        ShowStatus(QString());
        wait.reset();
        ShowError(QStringLiteral("Error writing: ") + name);
        return false;
    }
    wait.reset();
    Encoding = ReadEncoding = encoding;
    ReadMarked = marked;
    // The file is in another encoding now: the bytes read are no longer its lines'.
    if (!KeepsLinesAsRead(encoding))
        m_asRead.reset();
    DiskStamp = written;
    DiskPrint = print;
    m_reloadOffered = os2::FileStamp();
    Untitled = false;
    LoadChanges = 0;
    SetModified(false);
    m_fileHoldsText = true;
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
    if (Untitled)
        return SaveUnderAnotherName();
    // A text not changed since it was read or written, whose file still holds it: not
    // rewritten (the frame's Save asks the same).
    if (FileHoldsText())
        return true;
    return SaveToFile(FileName);
}

bool TEditorModel::SaveUnderAnotherName()
{
    TSaveDialog dialog{QStringLiteral("Save file as"), FileName, DefaultSaveExtension(), QString()};
    PrepareSaveDialog(dialog);
    if (!ExecuteSaveDialog(dialog))
        return false;
    // "No" keeps the old file, and the text is not saved: that is no success.
    if (ConfirmOverwrite(dialog.FileName) != anYes)
        return false;
    return SaveToFile(dialog.FileName);
}

bool TEditorModel::ReloadFromFile(std::optional<os2::TextEncoding> encoding)
{
    // Read first: a file that cannot be read now leaves the text as it is.
    const QString host = os2::ToHostPath(FileName);
    ImportedText read;
    if (GetReadOnly() || host.isEmpty()
        || !ImportTextFile(host, TabSize, MaxLineLength, &read, false, true, encoding))
        return false;
    const TTextPos caret = CaretPos;
    const TScreenPos screen = CaretScreenPos;
    // The text goes whole, with its block, bookmarks and history, as if the window were new.
    UndoList.Clear();
    RedoList.Clear();
    Flush();
    ClearBlock();
    FoundBegin = TNodePos();
    FoundEnd = TNodePos();
    {
        LineChain gone = DetachLines(FirstLine(), LastLine());
        m_lines.InsertAfter(nullptr, new LineNode);
        CaretLine = TopLine = FirstLine();
        m_bufferNode = nullptr;
        LineBufferLoaded = false;
        ForgetNodes(gone.Nodes());
    }
    m_arenas.clear(); // no line lives there any more
    CaretPos = TTextPos{1, 1};
    CaretScreenPos = TScreenPos{1, 1};
    LoadText(FileName, false, &read);
    // Back to the line the caret was on, the view as it was where the text allows.
    const int line = std::min(caret.Line, LineCount());
    CaretPos = TTextPos{line, caret.Column};
    CaretScreenPos = TScreenPos{std::min(screen.Row, line), screen.Column};
    CaretLine = LineNodeOf(line);
    TopLine = LineNodeOf(line - CaretScreenPos.Row + 1);
    UpdateScrollBars();
    RedrawRows(0, 0);
    return true;
}

bool TEditorModel::ReopenWithEncoding(os2::TextEncoding encoding)
{
    if (Untitled || FileName.isEmpty())
        return false;
    if (Modified && AskReopenChanged(FileName, encoding) != anYes)
        return false;
    return ReloadFromFile(encoding);
}

bool TEditorModel::OfferReload()
{
    if (Modified || Untitled)
        return false;
    // A state already asked about is not compared by its bytes again (a large file would be
    // read whole each time the window came back).
    if (m_reloadOffered.known && os2::StampOfPath(FileName) == m_reloadOffered)
        return false;
    os2::FileStamp now;
    if (!FileChangedOnDisk(&now) || !now.exists || now == m_reloadOffered)
        return false;
    // Asked once about each state of the file: coming back again does not ask again.
    m_reloadOffered = now;
    return AskReload(FileName) == anYes && ReloadFromFile();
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

void TEditorModel::DescribeForRecovery(os2::RecoveryCopy* copy) const
{
    copy->document = FileName;
    copy->untitled = Untitled;
    copy->encoding = Encoding;
    copy->marked = ReadMarked;
    copy->lineEnd = LineEndChars(LineEnd);
    if (!Untitled) {
        copy->fileStamp = DiskStamp;
        copy->filePrint = DiskPrint;
        copy->linesAsRead = LinesAsReadNotes();
    }
}

void TEditorModel::RestoreCopy(const os2::RecoveryCopy& copy)
{
    const TLineEnd lineEnd = copy.lineEnd == "\n" ? TLineEnd::Lf : copy.lineEnd == "\r" ? TLineEnd::Cr : TLineEnd::CrLf;
    // As the file's lines, each with the bytes a save would have written of it; a copy without
    // them (or from an older run) as a text typed in.
    const bool asRead = !copy.untitled && !copy.linesAsRead.isEmpty()
        && RestoreLinesAsRead(copy.document, copy.text, copy.linesAsRead, copy.encoding, lineEnd);
    if (!asRead) {
        TNodePos end;
        const QString text = QString::fromUtf8(copy.text);
        InsertBuffer(text, false, end);
        // The last line keeps its blanks too, as the copy has them (an insertion trims it).
        const QStringView lastLine = QStringView(text).sliced(text.lastIndexOf(u'\n') + 1);
        QStringView trimmed = lastLine;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        if (trimmed.size() < lastLine.size() && LineTextOf(LastLine()) == trimmed)
            SetLineText(LastLine(), lastLine, false);
    }
    UndoList.Clear();
    RedoList.Clear();
    // Named as before and changed: the file stays as it is until the user saves.
    SetFileName(copy.document);
    Untitled = copy.untitled;
    Encoding = ReadEncoding = copy.encoding;
    ReadMarked = copy.marked;
    LineEnd = lineEnd;
    DiskStamp = copy.untitled ? os2::FileStamp() : os2::StampTheCopyKnew(copy);
    DiskPrint = copy.untitled ? os2::ContentPrint() : copy.filePrint;
    SetModified(true);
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
