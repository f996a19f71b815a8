#pragma once

#include <QByteArray>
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

// True in the process a death test starts for its statement, which runs the test again up to
// it and ends without its destructors: what it makes belongs in its parent's runtime folder
// (XDG_RUNTIME_DIR, which it shares), which the parent takes away.
bool InDeathTestProcess();

// The source tree's root, from QOR_SOURCE_DIR (set by CTest).
QString sourceDir();

// A file below the calling test folder's data/ folder.
QString dataFile(const char* testFolder, const QString& name);

// Sets an environment variable (a null value unsets it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace qor::testing

// In a test: QOR_DATA("x.cfg") is the fixture file tests/data/x.cfg of this folder.
#define QOR_DATA(name) ::qor::testing::dataFile(QOR_TEST_FOLDER, QStringLiteral(name))
