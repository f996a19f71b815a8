// The user's private temporary folder: where every program finds it, its mode and owner,
// and exclusive creation of files in it.
#include "platform/os/PrivateTempFiles.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::ScopedEnv;
using qor::testing::HostFileStatus;
using qor::testing::TempDrive;

namespace {

// A drive with a runtime folder (C:\run) named by XDG_RUNTIME_DIR.
class PrivateTempFiles : public ::testing::Test {
protected:
    // The fixture builds drive before runtime because members are built in declaration order;
    // runtime's initializer calls drive.host, and this constructor body makes C:\run only after
    // both exist, so each test starts with XDG_RUNTIME_DIR naming an existing absolute folder.
    PrivateTempFiles() { drive.mkdir(QStringLiteral("run")); }
    TempDrive drive;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", QFile::encodeName(drive.host(QStringLiteral("run")))};
};

} // namespace

TEST_F(PrivateTempFiles, EveryProgramFindsTheSameFolderMadePrivate)
{
    // TMPDIR is pointed into the drive so that the fallback folder is made there, as
    // C:\tmp\qor-<euid>, and not in the machine's real temporary folder.
    drive.mkdir(QStringLiteral("tmp"));
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(drive.host(QStringLiteral("tmp"))));
    // The fallback name carries the effective user id, so an euid of 1000 gives tmp/qor-1000 and
    // two users never share one folder.
    const QString own = QStringLiteral("tmp/qor-") + QString::number(geteuid());
    // With or without a trailing slash, the runtime folder gives run/qor. An unset, missing or
    // relative value falls back to the TMPDIR folder.
    struct Case { QByteArray runtime; QString folder; } cases[] = {
        {QFile::encodeName(drive.host(QStringLiteral("run"))), QStringLiteral("run/qor")},
        {QFile::encodeName(drive.host(QStringLiteral("run/"))), QStringLiteral("run/qor")},
        {QByteArray(), own},                                           // unset: in TEMP
        {QFile::encodeName(drive.host(QStringLiteral("gone"))), own},  // not there
        {"relative/run", own},
    };
    // Each case after the first meets the folder an earlier case made, so the query must accept an
    // existing folder that is already correct as well as make a new one.
    for (const Case& c : cases) {
        // This overrides the fixture's value for one pass of the loop only.
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        QString os2Path, hostPath;
        ASSERT_EQ(QueryPrivateTempFolder(&os2Path, &hostPath), NO_ERROR) << c.runtime.constData();
        EXPECT_EQ(hostPath, drive.host(c.folder));
        // The OS/2 path maps the host-relative folder onto drive C with backslashes, so run/qor
        // gives C:\run\qor.
        EXPECT_EQ(os2Path, QStringLiteral("C:\\") + QString(c.folder).replace(u'/', u'\\'));
        const struct stat st = HostFileStatus(hostPath);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The 07777 mask keeps the setuid, setgid and sticky bits as well as the permission bits,
        // so the folder must be exactly 0700 and not merely contain it.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    }
}

TEST_F(PrivateTempFiles, FilesAreCreatedExclusivelyWithMode0600)
{
    PrivateTempFile job;
    // A name without XXXXXX is used as written. The file lands in run/qor, which is made on demand
    // because the fixture made only run.
    ASSERT_EQ(CreatePrivateTempFile(QStringLiteral("~bksorvak.txt"), &job), NO_ERROR);
    EXPECT_EQ(job.hostPath, drive.host(QStringLiteral("run/qor/~bksorvak.txt")));
    EXPECT_EQ(job.os2Path, QStringLiteral("C:\\run\\qor\\~bksorvak.txt"));
    // On success job.file is already open for writing, and write returns the byte count, 4 for
    // "list".
    EXPECT_EQ(job.file.write("list"), 4);
    job.file.close();
    EXPECT_EQ(drive.read(QStringLiteral("run/qor/~bksorvak.txt")), QByteArray("list"));
    EXPECT_EQ(HostFileStatus(job.hostPath).st_mode & 07777, 0600u);

    // Never an existing file, nor a link planted in a new file's place.
    PrivateTempFile again;
    EXPECT_EQ(CreatePrivateTempFile(QStringLiteral("~bksorvak.txt"), &again), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(again.file.isOpen());
    EXPECT_EQ(drive.read(QStringLiteral("run/qor/~bksorvak.txt")), QByteArray("list"));
    ASSERT_EQ(symlink(QFile::encodeName(drive.host(QStringLiteral("victim"))).constData(),
                      QFile::encodeName(drive.host(QStringLiteral("run/qor/planted"))).constData()), 0);
    PrivateTempFile planted;
    EXPECT_EQ(CreatePrivateTempFile(QStringLiteral("planted"), &planted), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(drive.exists(QStringLiteral("victim")));

    // "XXXXXX" makes each name unique.
    PrivateTempFile first, second;
    // Six X's are replaced so that two calls give two different names. The text around them, such
    // as ".tmp", is kept.
    ASSERT_EQ(CreatePrivateTempFile(QStringLiteral("dXXXXXX.tmp"), &first), NO_ERROR);
    ASSERT_EQ(CreatePrivateTempFile(QStringLiteral("dXXXXXX.tmp"), &second), NO_ERROR);
    EXPECT_NE(first.hostPath, second.hostPath);
    EXPECT_TRUE(first.hostPath.endsWith(QLatin1String(".tmp")));
    EXPECT_FALSE(first.hostPath.contains(QLatin1String("XXXXXX")));

    // Empty names, dot entries and names with either kind of slash are refused before anything is
    // made, so no name can reach outside the folder.
    for (const char* name : {"", ".", "..", "a/b", "..\\x"}) {
        PrivateTempFile bad;
        EXPECT_EQ(CreatePrivateTempFile(QString::fromUtf8(name), &bad), ERROR_INVALID_NAME) << name;
    }
}

TEST_F(PrivateTempFiles, AFolderSomeoneElseMadeOrOpenedIsRefused)
{
    drive.mkdir(QStringLiteral("mine"));
    // mine is 0700 and owned by the user, so it would pass the mode and owner checks on its own.
    // The link case is therefore refused only because run/qor is a link.
    chmod(QFile::encodeName(drive.host(QStringLiteral("mine"))).constData(), 0700);
    const QString place = drive.host(QStringLiteral("run/qor"));
    const QByteArray at = QFile::encodeName(place);
    // Each plant puts something at run/qor that both the query and file creation must refuse.
    struct Case { const char* what; std::function<bool()> plant; } cases[] = {
        {"open to everyone", [&] { return mkdir(at.constData(), 0700) == 0 && chmod(at.constData(), 0777) == 0; }},
        {"readable by others", [&] { return mkdir(at.constData(), 0700) == 0 && chmod(at.constData(), 0755) == 0; }},
        {"a link to a private folder", [&] { return symlink(QFile::encodeName(drive.host(QStringLiteral("mine"))).constData(), at.constData()) == 0; }},
        {"a file", [&] { return QFile(place).open(QIODevice::WriteOnly); }},
    };
    for (const Case& c : cases) {
        // The previous case may have left a folder, a file or a link, so both removals are tried
        // before planting.
        QDir(place).removeRecursively();
        QFile::remove(place);
        ASSERT_TRUE(c.plant()) << c.what;
        QString os2Path;
        EXPECT_EQ(QueryPrivateTempFolder(&os2Path), ERROR_ACCESS_DENIED) << c.what;
        EXPECT_EQ(os2Path, QStringLiteral("C:\\run\\qor")) << c.what;
        PrivateTempFile file;
        EXPECT_EQ(CreatePrivateTempFile(QStringLiteral("x"), &file), ERROR_ACCESS_DENIED) << c.what;
        EXPECT_FALSE(QFile::exists(place + QStringLiteral("/x"))) << c.what;
        // Nothing may be created through the link inside mine, as well as nothing at run/qor/x.
        EXPECT_FALSE(drive.exists(QStringLiteral("mine/x"))) << c.what;
    }
    QFile::remove(place);
}

TEST_F(PrivateTempFiles, AnotherUserFindsTheFolderNotHisAndRefusesIt)
{
    // Acting as a different user needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to act as another user";
    QString hostPath;
    // Root makes the folder first, so the folder is root's when the unprivileged user then asks
    // for it.
    ASSERT_EQ(QueryPrivateTempFolder(nullptr, &hostPath), NO_ERROR);
    AsUnprivilegedUser user;
    PrivateTempFile file;
    EXPECT_EQ(CreatePrivateTempFile(QStringLiteral("x"), &file), ERROR_ACCESS_DENIED);
    // The refused call still fills hostPath with the folder plus the name, so a caller can report
    // the place it refused.
    EXPECT_EQ(file.hostPath, hostPath + QStringLiteral("/x"));
}

// A program takes a file named to it by renaming it, so that a second taker finds nothing;
// what is not the user's own file of mode 0600 is left where it is.
TEST_F(PrivateTempFiles, AFileIsClaimedOnceAndOnlyWhenItIsOurs)
{
    PrivateTempFile job;
    ASSERT_EQ(CreatePrivateTempFile(QStringLiteral("jobXXXXXX"), &job), NO_ERROR);
    job.file.write("1\r\n\r\nf C:\\a\r\n");
    job.file.close();
    // The claim takes a bare file name within the folder, not a path.
    const QString name = QFileInfo(job.hostPath).fileName();

    QString claimed;
    QByteArray data;
    ASSERT_EQ(ClaimPrivateTempFile(name, &claimed, &data), NO_ERROR);
    EXPECT_EQ(data, QByteArray("1\r\n\r\nf C:\\a\r\n"));
    EXPECT_NE(claimed, name);
    EXPECT_FALSE(QFile::exists(job.hostPath));
    EXPECT_TRUE(drive.exists(QStringLiteral("run/qor/") + claimed));
    QString again;
    EXPECT_EQ(ClaimPrivateTempFile(name, &again, &data), ERROR_FILE_NOT_FOUND);
    // A failed claim also clears data, so stale contents from the last call never survive.
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(DeletePrivateTempFile(claimed), NO_ERROR);
    EXPECT_FALSE(drive.exists(QStringLiteral("run/qor/") + claimed));
    // Deleting a name that is already gone reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(DeletePrivateTempFile(claimed), ERROR_FILE_NOT_FOUND);

    const QString folder = drive.host(QStringLiteral("run/qor/"));
    // The file elsewhere is outside the folder, and its contents look like a job line. A claim
    // that followed the link would hand them back.
    drive.write(QStringLiteral("elsewhere"), "f C:\\victim");
    // The entries a claim must refuse: a link out of the folder, the user's file with mode 0644
    // instead of 0600, and a folder.
    struct Case { const char* name; std::function<bool()> plant; } cases[] = {
        {"link", [&] { return symlink(QFile::encodeName(drive.host(QStringLiteral("elsewhere"))).constData(),
                                      QFile::encodeName(folder + QStringLiteral("link")).constData()) == 0; }},
        {"open", [&] { drive.write(QStringLiteral("run/qor/open"), "x");
                       return chmod(QFile::encodeName(folder + QStringLiteral("open")).constData(), 0644) == 0; }},
        {"folder", [&] { return QDir().mkdir(folder + QStringLiteral("folder")); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.plant()) << c.name;
        EXPECT_EQ(ClaimPrivateTempFile(QLatin1String(c.name), &claimed, &data), ERROR_ACCESS_DENIED) << c.name;
        EXPECT_TRUE(data.isEmpty()) << c.name;
        // A refused entry is left in place; QFileInfo::exists also sees the link itself.
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1String(c.name))) << c.name;
    }
    for (const char* bad : {"", "..", "a/b", "..\\x"})
        EXPECT_EQ(ClaimPrivateTempFile(QLatin1String(bad), &claimed, &data), ERROR_INVALID_NAME) << bad;
    EXPECT_EQ(DeletePrivateTempFile(QStringLiteral("../elsewhere")), ERROR_INVALID_NAME);
    EXPECT_TRUE(drive.exists(QStringLiteral("elsewhere")));
}
