#pragma once
// What a hidden child session of the suite said on its error output, for its starter to
// show (the picture converter's refusal): the starter makes a new empty file in the user's
// private temporary folder and names it in the child's environment (QOR_ERROR_OUTPUT); the
// child, one of the suite's programs, sends its error output there as it starts; the
// starter reads the file once the session has ended, and deletes it with this object.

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

// Called by a program as it starts: when its starter named a file of the private folder
// (a regular file of the user, never a link), its error output goes there from now on.
void TakeErrorOutputFromStarter();

} // namespace os2
