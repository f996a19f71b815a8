#pragma once
// A program that is still at work when its session ends (a recovery copy being written, a
// large save) tells the session's end so, and is given the time while it goes on telling; one
// that says nothing is killed at its limit. The end of the session marked QOR_SESSION_ID=ID
// listens on a datagram socket of the abstract namespace named by SessionEndProgressAddress;
// each message is one "at work" from its sender, whom the end knows by the credentials the
// kernel attaches (its process id and user), never by what the message says.

#include <QByteArray>

#include <sys/socket.h>
#include <sys/un.h>

namespace os2 {

// The socket's address for the session marked `mark`, in the abstract namespace; its length,
// 0 when the mark is too long for one.
socklen_t SessionEndProgressAddress(const QByteArray& mark, sockaddr_un* address);

// Tells the end of this program's session that the program is at work: at most a few times a
// second however often it is called, nothing outside a session or while no end listens.
// Never blocks; safe from any thread.
void TellSessionEndOfProgress();

} // namespace os2
