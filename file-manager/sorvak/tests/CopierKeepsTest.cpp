// What a copy keeps of its source on a Linux file system: permission bits (less the umask,
// never wider, never set-user or set-group bits), modification times of files and folders,
// and holes; and what it says of a folder it may not read.
#include "file-manager/sorvak/CopierJob.h"
#include "file-manager/sorvak/tests/CopierTesting.h"

#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvak;
using namespace sorvak::testing;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

void SetMode(const TempDrive& drive, const char* relative, mode_t mode)
{
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QString::fromLatin1(relative))).constData(), mode), 0) << relative;
}

void SetModified(const TempDrive& drive, const char* relative, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(drive.host(QString::fromLatin1(relative))).constData(), times, 0), 0)
        << relative;
}

constexpr off_t SparseBytes = 50 << 20;

} // namespace

// A 0700 folder stays 0700, a 0710 one 0710, a file of 0640 stays 0640; a folder open to all
// and a set-user-ID program lose what the umask takes and the set-user-ID bit. Every file
// and folder keeps its modification time, and a sparse file its holes: copied, or moved
// between drives.
TEST(CopierKeeps, ModesTimesAndHoles)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move);
        const mode_t mask = umask(022);
        TempDrive drive;
        drive.write(QStringLiteral("S/sub/notes.txt"), "notes");
        drive.write(QStringLiteral("S/open/tool"), "#!/bin/sh\n");
        drive.mkdir(QStringLiteral("Dest"));
        {
            QFile sparse(drive.host(QStringLiteral("S/sparse.bin")));
            ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
            ASSERT_TRUE(sparse.resize(SparseBytes));
            ASSERT_TRUE(sparse.seek(SparseBytes / 2));
            ASSERT_EQ(sparse.write(QByteArray(4096, 'd')), 4096);
        }
        SetMode(drive, "S/sub/notes.txt", 0640);
        SetMode(drive, "S/open/tool", 04755);
        SetModified(drive, "S/sub/notes.txt", 1000000000);
        SetModified(drive, "S/sparse.bin", 1000000100);
        SetModified(drive, "S/sub", 1000000200);
        SetModified(drive, "S/open", 1000000300);
        SetModified(drive, "S", 1000000400);
        SetMode(drive, "S/sub", 0710);
        SetMode(drive, "S/open", 0777);
        SetMode(drive, "S", 0700);

        TCopier copier(move ? TOperation::Move : TOperation::Copy, false,
                       ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
        copier.Rename = AsBetweenDrives;
        EXPECT_EQ(RunAll(copier), std::vector<Failed>{});
        umask(mask);

        const struct {
            const char* path;
            mode_t mode;
            time_t modified;
        } kept[] = {
            {"Dest/S", 0700, 1000000400},
            {"Dest/S/sub", 0710, 1000000200},
            {"Dest/S/sub/notes.txt", 0640, 1000000000},
            {"Dest/S/open", 0755, 1000000300},
            {"Dest/S/open/tool", 0755, 0},
            {"Dest/S/sparse.bin", 0644, 1000000100},
        };
        for (const auto& k : kept) {
            const struct stat st = StatOf(drive, QString::fromLatin1(k.path));
            EXPECT_EQ(st.st_mode & 07777, k.mode) << k.path;
            if (k.modified) {
                EXPECT_EQ(st.st_mtim.tv_sec, k.modified) << k.path;
                EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << k.path;
            }
        }
        const struct stat sparse = StatOf(drive, QStringLiteral("Dest/S/sparse.bin"));
        EXPECT_EQ(sparse.st_size, SparseBytes);
        EXPECT_LT(sparse.st_blocks * 512, 1 << 20) << "the holes were filled";
        QFile copy(drive.host(QStringLiteral("Dest/S/sparse.bin")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.seek(SparseBytes / 2 - 1));
        EXPECT_EQ(copy.read(4098), QByteArray(1, '\0') + QByteArray(4096, 'd') + QByteArray(1, '\0'));
        EXPECT_EQ(drive.exists(QStringLiteral("S")), !move);
    }
}

// A folder the user may not read is reported as such, as an entry of the case and inside
// one; the rest is done.
TEST(CopierKeeps, AFolderThatMayNotBeRead)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "a");
    drive.write(QStringLiteral("S/locked/inside.txt"), "inside");
    drive.write(QStringLiteral("Locked/inside.txt"), "inside");
    drive.mkdir(QStringLiteral("Dest"));
    SetMode(drive, "Dest", 0777);
    SetMode(drive, "S/locked", 0);
    SetMode(drive, "Locked", 0);
    AsUnprivilegedUser user;
    brenvik::TJobList list;
    ASSERT_TRUE(brenvik::ParseJobList(
        "5\r\nC:\\Dest\\\r\nb C:\\S\r\nf a.txt\r\nd locked\r\nf locked\\inside.txt\r\nb C:\\Locked\r\n", &list));
    EXPECT_EQ(RunAll(TOperation::Copy, false, list),
              (std::vector<Failed>{{QStringLiteral("C:\\S\\locked"), TFailure::NotReadable},
                                   {QStringLiteral("C:\\Locked"), TFailure::NotReadable}}));
    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), "a");
}
