/*
 * Reads sarnel.cfg by line position into a TSarnelFile: one free line, then five captions, then
 * three lines for each shell until the lines run out. It fails only when the text reader cannot
 * read the file.
 */
#include "small-programs/sarnel/SarnelFile.h"

#include "platform/os/TextFile.h"

namespace sarnel {

bool ReadSarnelFile(const QString& os2Path, TSarnelFile* file)
{
    QStringList lines;
    if (!os2::TextLineReader::readAll(os2Path, &lines, os2::TextLineReader::Options{}))
        return false;
    qsizetype next = 0;
    // Past the last line it gives "", so fields missing at the end read as empty.
    const auto readLine = [&] { return next < lines.size() ? lines[next++] : QString(); };

    // Skips the free first line.
    readLine();
    file->WindowCaption = readLine();
    file->Greeting = readLine();
    file->ChooseCaption = readLine();
    file->ShutdownCaption = readLine();
    file->HideCaption = readLine();
    file->Shells.clear();
    // A shell starts wherever lines remain, so one or two trailing lines still make an entry, with
    // its missing fields empty.
    while (next < lines.size()) {
        TShellEntry shell;
        shell.Caption = readLine();
        shell.Program = readLine();
        shell.Picture = readLine();
        file->Shells.append(shell);
    }
    return true;
}

} // namespace sarnel
