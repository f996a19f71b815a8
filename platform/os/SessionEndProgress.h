#pragma once
// A program that is still at work when its session ends (a recovery copy being written, a
// large save) tells the session's end so, and is given the time while it goes on telling; one
// that says nothing is killed at its limit. The end of the session marked QOR_SESSION_ID=ID
// listens on a datagram socket file in the user's runtime folder ($XDG_RUNTIME_DIR), named
// by SessionEndProgressAddress; each message is one "at work" from its sender, whom the end
// knows by the credentials the kernel attaches (its process id and user), never by what the
// message says. The runtime folder must be a folder of the user's own that no one else may
// enter, so that no other user can take the name first or send to it. Where XDG_RUNTIME_DIR is
// unset, the socket is in the user's private temporary folder instead ("qor-<user number>" in
// TMPDIR or /tmp, PrivateTempFiles.h), under the same rule, in a temporary folder where no one
// else can rename it away. Without such a folder (or with a runtime folder set but unfit),
// nothing is told and every program has its limit alone.

#include <QByteArray>

#include <sys/socket.h>
#include <sys/un.h>

namespace os2 {

// The socket's address for the session marked `mark`, in the user's runtime folder (or, where
// it is unset, the private temporary folder, made now if need be); its length, 0 when there
// is no fit folder (not a folder, a link, another user's, open to others) or its path is too
// long for a socket's.
socklen_t SessionEndProgressAddress(const QByteArray& mark, sockaddr_un* address);

// Tells the end of this program's session that the program is at work: at most a few times a
// second however often it is called, nothing outside a session or while no end listens.
// Never blocks; safe from any thread.
void TellSessionEndOfProgress();

} // namespace os2
