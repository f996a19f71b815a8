#pragma once
// The names an entry takes beside another of its name: the one rule of the copies a paste
// keeps beside what is there and of the names a restore from the Trash offers.

#include <QString>

#include <cstdint>

namespace os2 {

// For the number n from 2 on: "doc (2).txt" for "doc.txt" (the number before the last ".",
// unless the name begins with it: ".profile (2)"); n of 1 or less gives the name itself.
// The part before the number is cut, at a character's end, so that the name's bytes stay
// within the host's 255 (an extension too long to leave room is cut as part of the name).
QString NumberedName(const QString& name, int64_t n);

} // namespace os2
