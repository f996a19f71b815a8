#pragma once
// The file manager's association table: which program opens a file and which picture its
// entries show, by the end of the file's name. Kept in `Associations.cfg` in the `QORConf`
// folder of the program folder:
//   line 1 and line 2   comments, skipped whatever they hold
//   then four lines an entry: the extension text (".txt", lower case), the program (a path
//   or a bare name; "TYPE" for none), the icon file's name, an empty line.
// The first six entries have fixed roles (TFixedAssociation); the listing shows their
// pictures for folders, shortcuts and files of no known type.
// The file manager's names, kept below the programs: the panel opens its documents by the
// same table and the same rule (AssociatedStart) as the file manager opens a data file.

#include "platform/os/Os2Types.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace brenvik {

// The table holds at most this many entries; the rest of a longer file is not read.
inline constexpr int MaxAssociations = 100;

struct TAssocEntry {
    QString Extension;
    QString Program;
    QString Icon;
    bool operator==(const TAssocEntry&) const = default;
};
using TAssocTable = QVector<TAssocEntry>;

// The entries whose pictures stand for kinds of items, counted from 0.
enum TFixedAssociation : int {
    assocFolder = 0,  // folders, and shortcuts of type FOLDER
    assocHardDisk,    // shortcuts of type HDD
    assocDiskette,    // FDD
    assocCdRom,       // CD-ROM
    assocUnknown,     // files of no known type
    assocProgram,     // shortcuts of type APP or QOR
};

// The name of the file, and the icon a new entry gets.
QString AssociationsFileName(); // "Associations.cfg"
QString NewAssociationIcon();   // "unknown.ico"

// Reads the table from the file's bytes (UTF-8, or the old code page). After the two
// comment lines each group of four lines makes an entry; the end of the file is looked for
// only before a group, so a group cut short still makes one, its missing lines repeating
// the last line read (an extra empty line at the end makes an entry of three empty texts).
// Lines end at CR LF, a lone CR or a lone LF and are cut to 255 characters.
TAssocTable ReadAssociations(const QByteArray& data);
// The same from a file (OS/2 path), read as a regular file only; false when there is none.
bool ReadAssociationsFile(const QString& os2Path, TAssocTable* table);

// The file's lines: the two comment lines, then each entry's four lines.
QStringList AssociationsFileLines(const TAssocTable& table);
// Replaces the file whole (atomically); the result code of the write.
os2::APIRET WriteAssociationsFile(const QString& os2Path, const TAssocTable& table);

// Finds a name's entry as the listing does: the first entry, in table order, whose
// extension text ends the name and occurs in it nowhere earlier (so a.txt.txt is no .txt
// file, and an empty text matches no name). Texts of the form "." and one extension are
// looked up by the name's last extension; any other text (".tar.gz", "makefile") is tried
// in table order; a text with "/" or "\" is left out (no listed name holds either). Built
// once per table, so that a listing looks up each name once.
class TAssocIndex {
public:
    TAssocIndex() = default;
    explicit TAssocIndex(const TAssocTable& table);

    // The entry's index (from 0), or -1. The name is compared as given: the listing passes
    // it in lower case.
    int Find(const QString& name) const;

private:
    static bool EndsOnlyAtEnd(const QString& name, const QString& text);

    QHash<QString, int> m_byExtension; // ".txt" -> its first entry
    struct Other {
        int index;
        QString text;
    };
    QVector<Other> m_others;
};

// What opening a data file (an OS/2 path) by its name's entry starts: the entry's program
// with the file as its one argument; a ".cmd" program (in any case) runs in the command
// processor, "cmd.exe" with "/c", the program and the file. Nothing when the name has no
// entry.
struct TAssociatedStart {
    QString Program;
    QStringList Arguments; // each reaches the program whole
};
std::optional<TAssociatedStart> AssociatedStart(const TAssocTable& table, const TAssocIndex& index, const QString& path);
// The same for a program named for the file (an entry's, or one the user chose).
TAssociatedStart StartWith(const QString& program, const QString& path);

// What opening a data file (an OS/2 path) starts when no entry names a program for it, by
// what its first bytes hold (read as a regular file only, never waiting): a program the
// user may run (a script beginning with "#!", or an ELF binary; a permission alone makes
// none) is started itself; else the user's default application for the file's MIME type
// (by its name and content), as the rest of the desktop opens it; else a text (nothing but
// printable characters, blanks and line ends; an empty file too) opens in the suite's
// editor of the program folder (which ends with "\"); anything else starts nothing, and
// the opener says so (NoProgramText). A file that cannot be read as a regular file (a FIFO,
// a device, one the user may not read) starts nothing either.
struct TUnassociatedStart {
    enum Kind { Itself, Application, Editor, NoProgram, Unreadable };
    Kind Start = Unreadable;
    bool Script = false; // Itself: a text beginning with "#!", which the editor can open too
    QString Program; // Itself: the file; Application: its desktop id; Editor: the editor
    QString Name;    // Application: the name it shows
    QStringList Arguments; // Application and Editor: the file
};
TUnassociatedStart UnassociatedStart(const QString& path, const QString& programFolder);
// The suite's editor of the program folder (which ends with "\"), which opens texts.
QString SuiteEditor(const QString& programFolder);

// Whether bytes from the start of a file are a text by the rule above.
bool LooksLikeText(const QByteArray& head);

// What the opener tells when nothing opens a file, under the file's name: that no program is
// set for its kind (its extension) and where to set one, the file manager's Open with >
// Choose program.
QString NoProgramText(const QString& path);

} // namespace brenvik
