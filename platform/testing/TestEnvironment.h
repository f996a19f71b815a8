#pragma once

#include <QString>

#include <ostream>

// Readable QStrings in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace qor::testing {

// Marks the process as a test (QOR_TEST=1, system actions recorded, never real),
// defaults the Qt platform to offscreen and gives Qt a private runtime folder in the
// temporary folder, removed when the process ends.
void prepareTestEnvironment(bool gui);

// The source tree's root, from QOR_SOURCE_DIR (set by CTest).
QString sourceDir();

// A file below the calling test folder's data/ folder.
QString dataFile(const char* testFolder, const QString& name);

} // namespace qor::testing

// In a test: QOR_DATA("x.cfg") is the fixture file tests/data/x.cfg of this folder.
#define QOR_DATA(name) ::qor::testing::dataFile(QOR_TEST_FOLDER, QStringLiteral(name))
