// Reading a file into the text at the caret, and writing the marked block into a file.
#include "editor/core/EditorModel.h"

#include "platform/os/FileStamp.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/TextFile.h"

#include <algorithm>

#include <sys/stat.h>

namespace editor {

namespace {

// The name and extension of an OS/2 path, without its folder.
QString BareName(const QString& name)
{
    const qsizetype folderEnd = std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'), name.lastIndexOf(u':')});
    return name.mid(folderEnd + 1);
}

} // namespace

void TEditorModel::ReadBlock()
{
    TSaveDialog dialog{QStringLiteral("Read block from file"), FileMask, DefaultSaveExtension(), QStringLiteral("~Ok")};
    PrepareSaveDialog(dialog);
    if (!ExecuteOpenDialog(dialog))
        return;
    const QString name = dialog.FileName;
    const QString host = os2::ToHostPath(name);
    struct stat st;
    if (host.isEmpty() || stat(os2::HostNameToBytes(host).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowError(QStringLiteral("File ") + BareName(name) + QStringLiteral(" not found."));
        return;
    }
    // A file that is there but cannot be read is no silent success.
    if (!InsertFile(name) && !GetReadOnly())
        ShowError(QStringLiteral("Error reading: ") + name);
}

void TEditorModel::WriteBlock()
{
    TSaveDialog dialog{QStringLiteral("Write block to file"), FileMask, DefaultSaveExtension(), QStringLiteral("~Ok")};
    PrepareSaveDialog(dialog);
    if (!ExecuteSaveDialog(dialog))
        return;
    const QString name = dialog.FileName;
    QString buffer;
    int size = 0;
    if (!BlockBuffer(buffer, size))
        return;
    // In the text's code page when it holds every character, else in UTF-8; exactly the
    // block's characters, without a byte-order mark. The old file stays whole until the new
    // one is complete.
    bool lossless = true;
    QByteArray bytes = os2::EncodeText(buffer, Encoding, &lossless);
    if (!lossless)
        bytes = os2::EncodeText(buffer, os2::TextEncoding::Utf8);
    const QString host = os2::ToHostPath(name);
    if (host.isEmpty()) {
        ShowError(QStringLiteral("Error writing: ") + name);
        return;
    }
    // The file as the user agreed to replace it in the dialog: one written after that, up to
    // the moment the block takes its place, is asked about first.
    int answer = anYes;
    const os2::APIRET rc =
        WriteAskingAboutChanges(name, os2::StampOfHostPath(host), os2::ContentPrint(), &answer,
                                [&](const os2::FileStamp& state) {
                                    return os2::ReplaceFileAtomically(host, bytes, -1, nullptr,
                                                                      {state, [this] { LastMomentOfSave(); }});
                                });
    if (answer != anYes) {
        // "No": another name for the block.
        if (answer == anNo)
            WriteBlock();
        return;
    }
    if (rc != os2::NO_ERROR)
        ShowError(QStringLiteral("Error writing: ") + name);
}

} // namespace editor
