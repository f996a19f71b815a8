#pragma once
// The threads of Qt's pools in this process (the painting one among them), each with the
// times it was switched to or from: a thread made, or one that ran, between two looks.

#include <QByteArray>
#include <QString>

#include <map>

namespace qor::testing {

// Other threads of the process (D-Bus, the display's reader) are left out: they do not paint.
std::map<QString, QByteArray> PooledThreads();

// What happened to the pools' threads between two looks.
enum class PoolChange { None, ThreadMade, ThreadRan };
PoolChange PoolChangeBetween(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after);

} // namespace qor::testing
