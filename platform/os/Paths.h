#pragma once
// OS/2-form paths ("C:\QOR\QORConf\general.cfg") and their host counterparts.
//
// Everything above the platform layer speaks OS/2 paths; these routines are the only
// place where they turn into host paths. Names are found without regard to case, as the
// suite's file systems did. Each process keeps an emulated current drive and a current
// folder per drive; the real working folder is never changed.

#include "platform/os/Os2Types.h"

#include <QString>

namespace os2 {

// The full OS/2 form of a path: drive, a root "\", components separated by single "\",
// "." and ".." applied, no trailing "\" except at a drive root ("C:\"). Relative paths are
// taken against the emulated current folders; "/" counts as a separator. Returns "" for a
// path without a usable drive letter.
QString FullPath(const QString& path);

// The host path of an OS/2 path. Each existing component is matched without regard to
// case (the exact name first, otherwise the lowest matching name in byte order); missing
// components are kept as written. Returns "" when the drive is not mapped.
QString ToHostPath(const QString& path);

// The host path ToHostPath gives a path whose every name the host spells as written: the
// spelling it tries first. "" for a path not in the full form (a drive letter, ":\", names
// without ".", "..", "/" or an empty one) or on no drive. Nothing is looked up: a caller that
// finds an entry at this path knows that ToHostPath gives it too.
QString SpeltHostPath(const QString& path);

// The OS/2 path of a host path (the drive with the longest matching root), "" when no
// drive holds it or a component contains "\".
QString FromHostPath(const QString& hostPath);

// A path names its drive when its second character is ":" ("C:\Pics\sea.bmp", "c:x.exe").
bool IsAbsolutePath(const QString& path);

// The part of a path up to and including its last "\" or ":" ("" when it has neither),
// and the part after it: the name.
QString FolderPartOf(const QString& path);
QString NamePartOf(const QString& path);

// The drive number (1 for A) of a full path's drive, 0 when it has none.
ULONG DriveNumber(const QString& fullPath);

// Emulated current drive and folders.
APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* logicalDriveMap);
APIRET DosSetDefaultDisk(ULONG driveNumber);
// The current folder of a drive (0: the current drive), without the drive and the leading
// "\": "" at the root, "QOR\QORConf" below it.
APIRET DosQueryCurrentDir(ULONG driveNumber, QString* folder);
// Sets the current folder of the path's drive (the current drive for a path without one);
// the current drive itself does not change.
APIRET DosSetCurrentDir(const QString& path);
// What a starter does before a start: a path that names its drive ("X:...") makes that
// drive current, then the path becomes the current folder; a path without one ("tools",
// "\apps") is taken on the current drive; "" changes nothing. The folder change's result.
APIRET ChangeToDirectory(const QString& path);
// The full current folder of the current drive, "C:\QOR" or "C:\".
QString CurrentFolder();

// The suite's home folder: QOR_HOME; "c:\qor" when unset or empty. A host path in QOR_HOME
// is turned into its OS/2 form. Never with a trailing "\", so that "\QORConf\" and other
// folders below it join on: a drive's root is "C:". A change of QOR_HOME or of the drive
// table shows at the next call.
QString QorHome();
// The folder of the running program, OS/2 form, ending with "\".
QString ProgramFolder();
// The folder for temporary files, OS/2 form, without a trailing "\".
QString TempFolder();

// The same on the host, decoded as names are (HostNames.h): the running program's file,
// the host's own working folder of this process, and the folder for temporary files
// (TMPDIR when it is a full path, else /tmp), without a trailing "/".
QString HostProgramFile();
QString HostWorkingFolder();
QString HostTempFolder();

} // namespace os2
