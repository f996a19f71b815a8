#pragma once
// `sarnel.cfg`, the shell chooser's settings file beside its program: lines in fixed
// places, without keys. Line 1 is free text; lines 2 to 6 are the window caption, the
// greeting and the captions of the Choose, Shutdown and Hide buttons; then each shell takes
// three lines (caption, full program path, picture file relative to the program's folder)
// up to the end of the file. Each line is read up to 255 characters, the rest skipped;
// lines missing at the end read as empty.

#include <QString>
#include <QVector>

namespace sarnel {

struct TShellEntry {
    QString Caption;
    QString Program;
    QString Picture;
};

struct TSarnelFile {
    QString WindowCaption;
    QString Greeting;
    QString ChooseCaption;
    QString ShutdownCaption;
    QString HideCaption;
    QVector<TShellEntry> Shells;
};

// Reads the file an OS/2 path names; false when there is none to read (the caller then
// explains the file instead).
bool ReadSarnelFile(const QString& os2Path, TSarnelFile* file);

} // namespace sarnel
