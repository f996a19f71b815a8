// Reading a file into the text at the caret, and writing the marked block into a file.
#include "editor/core/EditorModel.h"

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
    const os2::APIRET rc = host.isEmpty() ? os2::APIRET(os2::ERROR_INVALID_DRIVE)
                                          : os2::ReplaceFileAtomically(host, bytes);
    if (rc != os2::NO_ERROR)
        ShowError(QStringLiteral("Error writing: ") + name);
}

} // namespace editor
