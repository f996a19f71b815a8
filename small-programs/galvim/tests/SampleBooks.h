#pragma once
// Address book files the tests start from, as the program writes them.

#include <QByteArray>

namespace galvim_testing {

inline const QByteArray twoRecords = "2\r\nAnn\r\n    ann@example.org\r\n    123\r\n    friend\r\n"
                                     "Bob\r\n    bob@example.org\r\n    456\r\n    \r\n";

} // namespace galvim_testing
