#pragma once
// What a hidden child session of the suite said, for its starter to show (the picture
// converter's refusal): the starter makes a new empty file in the user's private temporary
// folder and names it in the child's environment (QOR_ERROR_OUTPUT); the child, one of the
// suite's programs, opens it as it starts and writes its own words there; the starter reads
// the file once the session has ended, and deletes it with this object.

#include <QString>

namespace os2 {

inline constexpr char ErrorOutputVariable[] = "QOR_ERROR_OUTPUT";

class SessionErrorOutput {
public:
    // Makes the file; environment() is "" when none can be made, and the child then keeps
    // the starter's error output.
    SessionErrorOutput();
    ~SessionErrorOutput();
    SessionErrorOutput(const SessionErrorOutput&) = delete;
    SessionErrorOutput& operator=(const SessionErrorOutput&) = delete;

    // The entry for the start record's environment (STARTDATA::Environment).
    QString environment() const;
    // What the session wrote so far (its first 4 KiB at most), without blanks around it.
    QString text() const;

private:
    QString m_name;
};

// Called by a program as it starts: the file its starter named, when it is one of the
// private folder (a regular file of the user, never a link), open for appending the
// program's own words; -1 when none is named or it cannot be opened. The error output stays
// where it was, for what the libraries print there (a picture library's complaint about a
// damaged file is not the program's word to the user).
int OpenErrorOutputFromStarter();

} // namespace os2
