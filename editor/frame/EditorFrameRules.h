#pragma once
// The editor frame's rules that need no window: the command-line file name, the parts of a
// file name the frame looks at, the breaking of long lines on opening, the help files, and
// the keyword-file items of the syntax menu.

#include <QString>
#include <QStringList>

#include <vector>

namespace editor {

class TEditorModel;

// The file named on the command line: the parameters joined by one blank, then one leading
// and one trailing double quote removed; never cut. "" without parameters.
QString CommandLineFileName(const QStringList& parameters);

// Everything up to and including the last ":" or "\" ("" when there is none).
QString FolderPart(const QString& name);
// From the last "." on, letters A to Z made small ("" without a ".").
QString ExtensionOf(const QString& name);
// Whether long lines are broken when a file of this name is opened: not for ".sys", ".ini"
// and ".cfg".
bool WrapsOnOpening(const QString& name);

// The frame's title for its active window: its caption as shown and its file's name (both ""
// without a window). While that window is maximised on the screen the document area's form:
// the frame's caption, then the window's caption in brackets. Otherwise, the frame normal or
// minimised, the file's name without its folder first, so that the task list and the window
// list tell one frame from another by it: "a.txt - Editor/2". The caption alone without a
// window.
QString FrameTitle(const QString& caption, const QString& windowCaption, const QString& fileName,
                   bool maximizedShown);

// Breaks the lines longer than 80 characters after the first blank, ";", "," or ">" at or
// after column 71; the lower part is examined again. A line without such a character stays
// whole. The caret goes to line 1, column 1. The breaks are one undo step, and a text that
// was broken counts as modified: it differs from its file.
void WRAPGRATER80(TEditorModel& Editor);

// A help file and the outside program that shows it.
struct THelpCandidate {
    QString FileName; // full OS/2 path
    QString Viewer;
};
// The help files in the order they are tried, below the home folder.
std::vector<THelpCandidate> HelpCandidates(const QString& home);

// A keyword-file item of the syntax menu.
struct TSyntaxItem {
    QString FileName; // with its extension: the item's hint
    QString Caption;  // the name, "\t" and the key ("Ctrl+1" ...)
    int ShortcutChar; // the character held with Ctrl: 48 + the item's number
};
// One item for each file (not folder) matching "*.dll" in the folder, in the order the
// system lists them. `folder` is an OS/2 path ending in "\".
std::vector<TSyntaxItem> SyntaxItems(const QString& folder);

} // namespace editor
