/*
 * Sets up a private drive that holds a copy of the nuvap program and its message files, then runs
 * it on a simulated machine described by a scenario. start launches the built program as a child
 * process, while run drives a PowerTool in this process. Both first write the scenario to
 * scenario.cfg and remove the old apm.log. Both then collect the standard output, the exit code
 * and whatever log the simulated machine wrote. start copies the program into the folder only when
 * no copy is there yet.
 */
#include "power-tool/tests/NuvapRunner.h"

#include "power-tool/PowerTool.h"
#include "power-tool/SimulatedApm.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

// An empty or unset NUVAP falls through to the path beside the test executable; NUVAP_FROM_TESTS
// is a string literal joined to "/" at compile time.
QString BuiltNuvap()
{
    const QString set = qEnvironmentVariable("NUVAP");
    if (!set.isEmpty())
        return set;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" NUVAP_FROM_TESTS);
}

NuvapRunner::NuvapRunner(const QString& folder) : m_folder(folder)
{
    m_drive.mkdir(folder);
}

void NuvapRunner::putMessages(const QString& name, const QByteArray& contents)
{
    m_drive.write(m_folder + QLatin1Char('/') + name, contents);
}

void NuvapRunner::putShippedMessages()
{
    for (const char* name : {"nuvapUs.msg", "nuvapRu.msg"}) {
        QFile file(qor::testing::sourceDir() + QStringLiteral("/power-tool/") + QLatin1String(name));
        // A missing shipped file fails the test but still leaves an empty message file of that
        // name, so the run goes on.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        putMessages(QLatin1String(name), file.readAll());
    }
}

void NuvapRunner::putTerseMessages()
{
    QFile file(QOR_DATA("terse.msg"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    putMessages(QStringLiteral("nuvapUs.msg"), file.readAll());
}

QString NuvapRunner::os2Folder() const
{
    // With the default folder "qor/Utils/Nuvap" this gives "C:\qor\Utils\Nuvap\"; replace works in
    // place, so it runs on a copy and the const member stays unchanged.
    return QStringLiteral("C:\\") + QString(m_folder).replace(QLatin1Char('/'), QLatin1Char('\\'))
           + QLatin1Char('\\');
}

void NuvapRunner::putScenario(const QByteArray& scenario)
{
    m_drive.write(QStringLiteral("scenario.cfg"), scenario);
    // Removing the previous log means a log read after this run holds only this run's lines; when
    // no log exists, remove just returns false.
    QFile::remove(m_drive.host(QStringLiteral("apm.log")));
}

NuvapResult NuvapRunner::start(const QStringList& arguments, const QByteArray& scenario, const QProcessEnvironment& extra)
{
    // A copy, not a link: the program finds its message files beside its real path.
    const QString program = m_drive.host(m_folder + QStringLiteral("/nuvap"));
    // Copied only when absent, so later runs in the same folder reuse the copy; owner execute is
    // then added in case the copy lacks it.
    if (!QFile::exists(program)) {
        EXPECT_TRUE(QFile::copy(BuiltNuvap(), program)) << BuiltNuvap().toStdString();
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    }
    putScenario(scenario);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child finds the scenario and its log paths through the environment; extra is inserted
    // last, so its keys override these and the system's own.
    env.insert(QStringLiteral("QOR_APM"), QStringLiteral("sim:") + m_drive.host(QStringLiteral("scenario.cfg")));
    env.insert(QStringLiteral("QOR_APM_LOG"), m_drive.host(QStringLiteral("apm.log")));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), m_drive.host(QStringLiteral("actions.log")));
    env.insert(extra);

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    NuvapResult result;
    // After 60000 ms the process is killed and reaped, and the result keeps exitCode -1 and empty
    // output alongside the test failure.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "nuvap did not finish within 60 s: " << arguments.join(QLatin1Char(' ')).toStdString();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // A crashed process reports -1 instead of an exit code that means nothing.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // putScenario removed the old log, so a log exists only if the simulated machine wrote one
    // during this run.
    if (m_drive.exists(QStringLiteral("apm.log")))
        result.log = m_drive.read(QStringLiteral("apm.log"));
    return result;
}

NuvapResult NuvapRunner::run(const QStringList& arguments, const QByteArray& scenario)
{
    putScenario(scenario);
    // argv[0] is "nuvap", as a started program would get it; the QByteArrays in bytes own the
    // strings that argv points into, so bytes must not grow once argv is built.
    std::vector<QByteArray> bytes{QByteArrayLiteral("nuvap")};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = int(bytes.size());

    const QString outPath = m_drive.host(QStringLiteral("out.txt"));
    // The tool writes its standard output to this truncated file, and O_CLOEXEC keeps the
    // descriptor out of any child it starts.
    const int out = ::open(QFile::encodeName(outPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(out, 0) << outPath.toStdString();
    NuvapResult result;
    {
        nuvap::SimulatedPowerSystem system(m_drive.host(QStringLiteral("scenario.cfg")),
                                           m_drive.host(QStringLiteral("apm.log")));
        nuvap::PowerTool tool(argc, argv.data(), system, out);
        // The program path is given as the program sees it, e.g. "C:\qor\Utils\Nuvap\nuvap", and
        // the argument text is rebuilt from the same argv.
        tool.InitPaths(os2Folder() + QStringLiteral("nuvap"), nuvap::PowerTool::ArgumentText(argc, argv.data()));
        result.exitCode = nuvap::RunTool(tool);
    }
    ::close(out);
    result.out = m_drive.read(QStringLiteral("out.txt"));
    if (m_drive.exists(QStringLiteral("apm.log")))
        result.log = m_drive.read(QStringLiteral("apm.log"));
    return result;
}
