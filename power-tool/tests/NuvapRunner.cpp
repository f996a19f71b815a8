#include "power-tool/tests/NuvapRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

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
    // A copy, not a link: the program finds its message files beside its real path.
    const QString program = m_drive.host(folder + QStringLiteral("/nuvap"));
    EXPECT_TRUE(QFile::copy(BuiltNuvap(), program)) << BuiltNuvap().toStdString();
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
}

void NuvapRunner::putMessages(const QString& name, const QByteArray& contents)
{
    m_drive.write(m_folder + QLatin1Char('/') + name, contents);
}

void NuvapRunner::putShippedMessages()
{
    for (const char* name : {"nuvapUs.msg", "nuvapRu.msg"}) {
        QFile file(qor::testing::sourceDir() + QStringLiteral("/power-tool/") + QLatin1String(name));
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
    return QStringLiteral("C:\\") + QString(m_folder).replace(QLatin1Char('/'), QLatin1Char('\\'))
           + QLatin1Char('\\');
}

NuvapResult NuvapRunner::run(const QStringList& arguments, const QByteArray& scenario, const QProcessEnvironment& extra)
{
    m_drive.write(QStringLiteral("scenario.cfg"), scenario);
    QFile::remove(m_drive.host(QStringLiteral("apm.log")));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_APM"), QStringLiteral("sim:") + m_drive.host(QStringLiteral("scenario.cfg")));
    env.insert(QStringLiteral("QOR_APM_LOG"), m_drive.host(QStringLiteral("apm.log")));
    env.insert(QStringLiteral("QOR_SYSTEM_ACTIONS_LOG"), m_drive.host(QStringLiteral("actions.log")));
    env.insert(extra);

    QProcess process;
    process.setProcessEnvironment(env);
    process.start(m_drive.host(m_folder + QStringLiteral("/nuvap")), arguments);
    NuvapResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "nuvap did not finish: " << arguments.join(QLatin1Char(' ')).toStdString();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (m_drive.exists(QStringLiteral("apm.log")))
        result.log = m_drive.read(QStringLiteral("apm.log"));
    return result;
}
