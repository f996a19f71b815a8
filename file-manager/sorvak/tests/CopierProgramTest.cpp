// The copier as the file manager starts it: its command line, the private job list it
// claims and deletes, its report and its exit status, offscreen.
#include "file-manager/JobList.h"

#include "platform/os/HostNames.h"
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

using qor::testing::TempDrive;

namespace {

struct Outcome {
    int exitCode = -1;
    QString errors;
};

// Writes the list as a new private file (as the file manager does) and runs the copier.
Outcome RunCopier(const QStringList& arguments, const QByteArray& list, QString* listName = nullptr,
                  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    os2::PrivateTempFile file;
    EXPECT_EQ(os2::CreatePrivateTempFile(QStringLiteral("sorvak-XXXXXX.lst"), &file), os2::NO_ERROR);
    file.file.write(list);
    file.file.setPermissions(permissions);
    file.file.close();
    const QString name = file.hostPath.mid(file.hostPath.lastIndexOf(u'/') + 1);
    if (listName)
        *listName = name;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(brenvik::JobListVariable), name);
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"), arguments);
    EXPECT_TRUE(copier.waitForFinished(30000));
    return {copier.exitStatus() == QProcess::NormalExit ? copier.exitCode() : -1,
            QString::fromLocal8Bit(copier.readAllStandardError())};
}

QStringList PrivateFiles()
{
    QString host;
    os2::QueryPrivateTempFolder(nullptr, &host);
    return QDir(host).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Exit status 0 when all was done, 1 when anything was not (and the report names it), 2
// when there was no job to do; a list taken is deleted whatever became of the job.
TEST(CopierProgram, ExitStatusReportAndTheListClaimed)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "new");
    drive.write(QStringLiteral("Dest/a.txt"), "old");
    const QByteArray copyA = "1\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n";
    const struct {
        QStringList arguments;
        QByteArray list;
        int exitCode;
        QByteArray target;
        QString reported;
    } cases[] = {
        {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying"), QStringLiteral("files")}, copyA, 1,
         "old", QStringLiteral("C:\\Dest\\a.txt")},
        {{QStringLiteral("0"), QStringLiteral("yes"), QStringLiteral("Copying")}, copyA, 1, "old",
         QStringLiteral("C:\\Dest\\a.txt")},
        {{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Copying")}, copyA, 0, "new", QString()},
        {{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Deleting")}, "1\r\n\r\nf C:\\gone.txt\r\n", 1,
         "new", QStringLiteral("C:\\gone.txt")},
        {{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("Copying")}, "2\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n", 2,
         "new", QStringLiteral("1")},
        {{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("Copying")}, copyA, 2, "new", QStringLiteral("7 1")},
        {{QStringLiteral("0")}, copyA, 2, "new", QString()},
    };
    const QStringList before = PrivateFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome outcome = RunCopier(c.arguments, c.list);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors.toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("Dest/a.txt")), c.target);
        EXPECT_EQ(drive.read(QStringLiteral("S/a.txt")), "new");
        EXPECT_TRUE(outcome.errors.contains(c.reported)) << outcome.errors.toStdString();
        EXPECT_EQ(outcome.errors.contains(QStringLiteral("sorvak: ")), c.exitCode != 0) << outcome.errors.toStdString();
        EXPECT_EQ(PrivateFiles(), before);
    }
}

// Names that are not UTF-8, beside the name their old decoding gave them: a job list as
// the file manager writes it names each entry byte for byte, and the copier acts on that
// entry only.
TEST(CopierProgram, NamesThatAreNotUtf8)
{
    const QByteArray raw("bad\xff"), lookAlike("bad\xef\xbf\xbd");
    const QMap<QByteArray, QByteArray> both{{raw, "A"}, {lookAlike, "B"}};
    const auto prepare = [&](const TempDrive& drive) {
        drive.mkdir(QStringLiteral("S"));
        drive.mkdir(QStringLiteral("D"));
        for (auto it = both.cbegin(); it != both.cend(); ++it)
            drive.writeRaw("S/" + it.key(), it.value());
    };
    const auto run = [](const QString& op, const QString& entry) {
        const brenvik::TJobLines lines = brenvik::GatherJobLines({entry});
        EXPECT_TRUE(lines.Complete());
        const QString destination = op == brenvik::JobDelete ? QString() : QStringLiteral("C:\\D\\");
        const Outcome outcome = RunCopier({op, QStringLiteral("0"), QStringLiteral("Job")},
                                          brenvik::JobListBytes(destination, lines.Lines));
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    };
    for (const QByteArray& name : {raw, lookAlike}) {
        SCOPED_TRACE(name.toHex().constData());
        QMap<QByteArray, QByteArray> rest = both;
        rest.remove(name);
        const QMap<QByteArray, QByteArray> alone{{name, both.value(name)}};
        const struct {
            QString op;
            QMap<QByteArray, QByteArray> source, target;
        } cases[] = {
            {brenvik::JobCopy, both, alone},
            {brenvik::JobMove, rest, alone},
            {brenvik::JobDelete, rest, {}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.op.toStdString());
            TempDrive drive;
            prepare(drive);
            run(c.op, QStringLiteral("C:\\S\\") + os2::HostNameFromBytes(name));
            EXPECT_EQ(drive.filesIn("S"), c.source);
            EXPECT_EQ(drive.filesIn("D"), c.target);
        }
    }
    // A folder's content goes by relative names, byte for byte too.
    TempDrive drive;
    prepare(drive);
    run(brenvik::JobCopy, QStringLiteral("C:\\S"));
    EXPECT_EQ(drive.filesIn("D/S"), both);
    EXPECT_EQ(drive.filesIn("S"), both);
}

// Only the user's own private file of mode 0600 is taken: a list someone could have
// written to, or none at all, is no job; it is left where it is.
TEST(CopierProgram, AListItMayNotTrust)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.mkdir(QStringLiteral("Dest"));
    QString name;
    const Outcome outcome = RunCopier({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying")},
                                      "1\r\nC:\\Dest\\\r\nf C:\\S\\a.txt\r\n", &name,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.errors.contains(name)) << outcome.errors.toStdString();
    EXPECT_FALSE(drive.exists(QStringLiteral("Dest/a.txt")));
    EXPECT_TRUE(PrivateFiles().contains(name));
    os2::DeletePrivateTempFile(name);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QLatin1String(brenvik::JobListVariable), QStringLiteral("sorvak-none.lst"));
    QProcess copier;
    copier.setProcessEnvironment(env);
    copier.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../sorvak"),
                 {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Copying")});
    ASSERT_TRUE(copier.waitForFinished(30000));
    EXPECT_EQ(copier.exitCode(), 2);
}
