#pragma once
// The files a save meets that hold more than their text, for every writer that replaces a
// file: each saved as the user who would meet it, and afterwards compared with what a peer
// editor keeps (owner, group, mode, ACL and every extended attribute, names of one file).

#include "platform/os/Os2Types.h"

#include <QString>

#include <functional>

namespace qor::testing {

// A writer under test: writes a new text (any but the old one) into the file that `os2Path`
// names on the test's drive C: (`hostPath` on the host), and returns its result.
using SaveUnderTest = std::function<os2::APIRET(const QString& os2Path, const QString& hostPath)>;

// Runs the table for `save` on a fresh drive C:. Each row is a file as a user meets it:
// - with an ACL (a named user, the owning group narrower than the mask) and an attribute,
//   saved by its owner, root or another user;
// - another user's file in a shared group folder (set-group-ID), saved by a member: it stays
//   theirs, the same file;
// - a writable file in a folder the saver may not write: saved, the same file;
// - a file with two names: both show the new text, one file still;
// - a link to a file with an ACL: the link stays a link, the file keeps its ACL;
// - a file without an ACL in a folder whose default ACL would give a new file one: it gets
//   none.
// Nothing else is left in the file's folder. Returns why the table cannot run here (it needs
// root, and a file system with extended attributes and ACLs), empty when it ran.
QString ExpectSavesKeepWhatFilesHad(const SaveUnderTest& save);

} // namespace qor::testing
