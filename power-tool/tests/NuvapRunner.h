#pragma once
// Runs nuvap as a user would: a copy of the program on a private drive C at
// C:\qor\Utils\Nuvap, with the message files a test chooses beside it, on the simulated
// machine of a scenario. Or its tool in this process, as the program's main runs it from
// that folder, for the tests of what it does rather than of the program's start.

#include "platform/testing/TempDrive.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct NuvapResult {
    QByteArray out; // standard output, byte for byte
    int exitCode = -1;
    QByteArray log; // the simulated machine's log
    QByteArray err; // of a started program
};

class NuvapRunner {
public:
    // `folder` below the drive's root holds the program.
    explicit NuvapRunner(const QString& folder = QStringLiteral("qor/Utils/Nuvap"));

    // A message file beside the program: the shipped ones, the terse test file, any text.
    void putShippedMessages();
    void putTerseMessages(); // as nuvapUs.msg: every message reads as its number and arguments
    void putMessages(const QString& name, const QByteArray& contents);

    // Starts the built program with the argument list on the simulated machine of
    // `scenario` (key=value lines).
    NuvapResult start(const QStringList& arguments, const QByteArray& scenario = QByteArray(),
                      const QProcessEnvironment& extra = QProcessEnvironment());
    // The same run of the tool in this process.
    NuvapResult run(const QStringList& arguments, const QByteArray& scenario = QByteArray());

    qor::testing::TempDrive& drive() { return m_drive; }
    QString folder() const { return m_drive.host(m_folder); }
    // The program's folder as the program sees it, "C:\qor\Utils\Nuvap\".
    QString os2Folder() const;

private:
    void putScenario(const QByteArray& scenario);

    qor::testing::TempDrive m_drive;
    QString m_folder;
};

// The built program: $NUVAP, else beside the test program as the build laid it out.
QString BuiltNuvap();
