// Recovery copies: their file's format, the private folder they lie in, atomic writes that a
// full disk leaves as they were, and the claim of the copies an ended process left.
#include "platform/os/RecoveryCopies.h"
#include "platform/os/HostNames.h"
#include "platform/os/RegularFile.h"
#include "platform/testing/LeftRecoveryCopies.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::EndedProcessCopyName;
using qor::testing::FailIfStuck;
using qor::testing::FatStick;
using qor::testing::HostFileStatus;
using qor::testing::TempDrive;

namespace {

const QString folder = QStringLiteral("C:\\qor\\QORConf\\Recovery");

// Hidden and system entries are included, sorted by name, so a leftover temporary or ~ file would
// show in the comparisons.
QStringList entries(const TempDrive& drive)
{
    return QDir(drive.host(QStringLiteral("qor/QORConf/Recovery")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class RecoveryCopies : public ::testing::Test {
protected:
    RecoveryCopies() { drive.mkdir(QStringLiteral("qor/QORConf")); }
    QString host(const QString& name) const { return drive.host(QStringLiteral("qor/QORConf/Recovery/") + name); }
    TempDrive drive;
};

} // namespace

TEST(RecoveryCopyFormat, ACopyComesBackAsItWasWritten)
{
    RecoveryCopy named;
    // A name whose bytes are no UTF-8, with a line end in it: exactly those bytes.
    named.document = HostNameFromBytes(QByteArray("C:\\texts\\caf\xe9\nnotes%20.txt"));
    named.encoding = TextEncoding::Ibm866;
    named.lineEnd = "\n";
    named.fileSize = 12;
    named.fileTime = 1700000000123;
    named.text = QStringLiteral("первая строка\nsecond line\n\nlast").toUtf8();
    RecoveryCopy untitled;
    untitled.document = QStringLiteral("Untitled.txt");
    untitled.untitled = true;
    untitled.encoding = TextEncoding::Utf8Bom;
    untitled.lineEnd = "\r";
    RecoveryCopy unmarked = named;
    unmarked.encoding = TextEncoding::Utf16BeBom;
    unmarked.marked = false;
    for (const RecoveryCopy& copy : {named, untitled, unmarked, RecoveryCopy()}) {
        RecoveryCopy read;
        bool incomplete = true;
        ASSERT_TRUE(DecodeRecoveryCopy(EncodeRecoveryCopy(copy), &read, &incomplete));
        EXPECT_FALSE(incomplete);
        EXPECT_EQ(HostNameToBytes(read.document), HostNameToBytes(copy.document));
        EXPECT_EQ(read.untitled, copy.untitled);
        EXPECT_EQ(read.encoding, copy.encoding);
        EXPECT_EQ(read.marked, copy.marked);
        EXPECT_EQ(read.lineEnd, copy.lineEnd);
        EXPECT_EQ(read.fileSize, copy.fileSize);
        EXPECT_EQ(read.fileTime, copy.fileTime);
        EXPECT_EQ(read.text, copy.text);
    }
}

TEST(RecoveryCopyFormat, ACopyCutShortGivesTheTextThereIsAndSaysSo)
{
    RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\a.txt");
    copy.text = QStringLiteral("abc жёлтый").toUtf8();
    const QByteArray whole = EncodeRecoveryCopy(copy);
    // The text sits at the end of the encoded form, so textStart is its first byte.
    const qsizetype textStart = whole.size() - copy.text.size();
    struct Case {
        qsizetype cut;
        QByteArray text;
    } cases[] = {
        {textStart + 4, "abc "},
        {textStart + 5, "abc "}, // half of "ж"
        {textStart + 6, QStringLiteral("abc ж").toUtf8()},
        {textStart, ""},
        {textStart - 3, ""},     // inside the header
    };
    for (const Case& c : cases) {
        RecoveryCopy read;
        // incomplete starts false so each case proves that decoding sets it.
        bool incomplete = false;
        ASSERT_TRUE(DecodeRecoveryCopy(whole.left(c.cut), &read, &incomplete)) << c.cut;
        EXPECT_TRUE(incomplete) << c.cut;
        EXPECT_EQ(read.text, c.text) << c.cut;
    }
    RecoveryCopy read;
    bool incomplete = false;
    // Input that only resembles the format is rejected, and so is empty input.
    EXPECT_FALSE(DecodeRecoveryCopy("document C:\\a.txt\ntext 3\nabc", &read, &incomplete));
    EXPECT_FALSE(DecodeRecoveryCopy(QByteArray(), &read, &incomplete));
}

TEST_F(RecoveryCopies, AreWrittenWholeIntoAFolderOnlyTheUserMayUse)
{
    const QString name = NewRecoveryCopyName(QStringLiteral("editor"));
    ASSERT_EQ(WriteRecoveryCopy(folder, name, "first"), NO_ERROR);
    // The second, longer write replaces the whole file rather than overlaying the first.
    ASSERT_EQ(WriteRecoveryCopy(folder, name, "second, longer"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), QByteArray("second, longer"));
    EXPECT_EQ(HostFileStatus(host(name)).st_mode & 07777, 0600u);
    const struct stat st = HostFileStatus(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Exactly one entry remains, so the write left no temporary file behind.
    EXPECT_EQ(entries(drive), QStringList{name});

    EXPECT_EQ(DeleteRecoveryCopy(folder, name), NO_ERROR);
    // Deleting a copy that is already gone still returns NO_ERROR.
    EXPECT_EQ(DeleteRecoveryCopy(folder, name), NO_ERROR);
    EXPECT_TRUE(entries(drive).isEmpty());
    EXPECT_EQ(WriteRecoveryCopy(folder, QStringLiteral("../escape"), "x"), ERROR_INVALID_NAME);
    EXPECT_EQ(WriteRecoveryCopy(folder, QStringLiteral("~") + name, "x"), ERROR_INVALID_NAME);
}

TEST_F(RecoveryCopies, AFolderOthersMayUseOrALinkInItsPlaceIsRefused)
{
    const QString name = NewRecoveryCopyName(QStringLiteral("editor"));
    const QByteArray recovery = QFile::encodeName(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    drive.mkdir(QStringLiteral("qor/QORConf/Recovery"));
    // With mode 0755, others may read the folder, so both writing and claiming are refused.
    chmod(recovery.constData(), 0755);
    EXPECT_EQ(WriteRecoveryCopy(folder, name, "text"), ERROR_ACCESS_DENIED);
    QVector<LeftRecoveryCopy> left;
    EXPECT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), WholeFile, &left), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(entries(drive).isEmpty());

    rmdir(recovery.constData());
    drive.mkdir(QStringLiteral("elsewhere"));
    ASSERT_EQ(symlink(QFile::encodeName(drive.host(QStringLiteral("elsewhere"))).constData(), recovery.constData()), 0);
    EXPECT_EQ(WriteRecoveryCopy(folder, name, "text"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(QDir(drive.host(QStringLiteral("elsewhere"))).isEmpty());
}

// A full disk: a small file system of its own (mounting one needs root; skipped without).
TEST_F(RecoveryCopies, AFullDiskLeavesTheLastCopyAsItWas)
{
    drive.mkdir(QStringLiteral("qor/QORConf/Recovery"));
    const QByteArray recovery = QFile::encodeName(drive.host(QStringLiteral("qor/QORConf/Recovery")));
    // A 16k tmpfs mounted over Recovery stands in for a full disk. Mounting needs root.
    if (geteuid() != 0 || mount("tmpfs", recovery.constData(), "tmpfs", 0, "size=16k,mode=0700") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    const QString name = NewRecoveryCopyName(QStringLiteral("editor"));
    EXPECT_EQ(WriteRecoveryCopy(folder, name, "what was typed first"), NO_ERROR);
    EXPECT_EQ(WriteRecoveryCopy(folder, name, QByteArray(64 * 1024, 'x')), ERROR_DISK_FULL);
    EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), QByteArray("what was typed first"));
    EXPECT_EQ(entries(drive), QStringList{name});
    umount(recovery.constData());
}

TEST_F(RecoveryCopies, TheCopiesOfEndedProcessesAreClaimedOnceAndRead)
{
    const QString mine = NewRecoveryCopyName(QStringLiteral("editor"));
    ASSERT_EQ(WriteRecoveryCopy(folder, mine, "still edited here"), NO_ERROR);
    // A copy left by another program, galvim, must not be claimed by editor.
    ASSERT_EQ(WriteRecoveryCopy(folder, EndedProcessCopyName(QStringLiteral("galvim"), 1), "the address book's"), NO_ERROR);
    // Copy names are dot-separated parts. Replacing the second part gives a name from a boot
    // before this one.
    QStringList parts = EndedProcessCopyName(QStringLiteral("editor"), 9).split(u'.');
    parts[1] = QStringLiteral("0000beef"); // a boot before this one
    const QString older = parts.join(u'.');
    const QString newer = EndedProcessCopyName(QStringLiteral("editor"), 2);
    ASSERT_EQ(WriteRecoveryCopy(folder, newer, "newer"), NO_ERROR);
    ASSERT_EQ(WriteRecoveryCopy(folder, older, "older"), NO_ERROR);
    const struct timespec times[2] = {{1000000, 0}, {1000000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(host(older)).constData(), times, 0);
    // A ~-prefixed half copy and a plain file sit beside the copies. Neither is returned.
    drive.write(QStringLiteral("qor/QORConf/Recovery/~") + EndedProcessCopyName(QStringLiteral("editor"), 3), "half a cop");
    drive.write(QStringLiteral("qor/QORConf/Recovery/notes.txt"), "not a copy");

    QVector<LeftRecoveryCopy> left;
    ASSERT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), WholeFile, &left), NO_ERROR);
    // Only the two editor copies of ended processes are claimed. This process's own copy, mine, is
    // not.
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].data, QByteArray("older"));
    EXPECT_EQ(left[1].data, QByteArray("newer"));
    for (const LeftRecoveryCopy& copy : left) {
        EXPECT_EQ(copy.state, LeftRecoveryCopy::State::Claimed);
        // Each claimed copy is renamed to a name whose owner is the running process, and its file
        // stays on disk with the data read.
        EXPECT_TRUE(RecoveryCopyOwnerRuns(copy.name)) << copy.name.toStdString();
        EXPECT_EQ(copy.path, folder + u'\\' + copy.name);
        EXPECT_EQ(drive.read(QStringLiteral("qor/QORConf/Recovery/") + copy.name), copy.data);
    }
    EXPECT_EQ(left[0].written.toSecsSinceEpoch(), 1000000);
    // The ~ half copy is absent from the expected listing, so the claim removes it, while galvim's
    // copy and notes.txt remain.
    QStringList expected = {mine, EndedProcessCopyName(QStringLiteral("galvim"), 1), left[0].name, left[1].name,
                            QStringLiteral("notes.txt")};
    expected.sort();
    EXPECT_EQ(entries(drive), expected);

    // Claimed, they are this process's: a second look finds none.
    ASSERT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), WholeFile, &left), NO_ERROR);
    EXPECT_TRUE(left.isEmpty());
}

// What is no copy that can be read is told and left where it is: nothing waits on a FIFO.
TEST_F(RecoveryCopies, WhatCannotBeReadIsToldAndLeftAsItIs)
{
    // The folders above Recovery are opened up so that the unprivileged user can create Recovery
    // and write copies in it.
    chmod(QFile::encodeName(drive.root()).constData(), 0755);
    chmod(QFile::encodeName(drive.host(QStringLiteral("qor"))).constData(), 0777);
    chmod(QFile::encodeName(drive.host(QStringLiteral("qor/QORConf"))).constData(), 0777);
    const QString fifo = EndedProcessCopyName(QStringLiteral("editor"), 1);
    const QString unreadable = EndedProcessCopyName(QStringLiteral("editor"), 2);
    const QString large = EndedProcessCopyName(QStringLiteral("editor"), 3);
    const QString folderInstead = EndedProcessCopyName(QStringLiteral("editor"), 4);
    const QString link = EndedProcessCopyName(QStringLiteral("editor"), 5);
    const FailIfStuck guard(20);
    // Root would read a 0200 file anyway, so the test drops to an unprivileged user for the
    // unreadable case to be real.
    const AsUnprivilegedUser user;
    ASSERT_EQ(WriteRecoveryCopy(folder, unreadable, "secret"), NO_ERROR);
    ASSERT_EQ(WriteRecoveryCopy(folder, large, QByteArray(1000, 'x')), NO_ERROR);
    chmod(QFile::encodeName(host(unreadable)).constData(), 0200);
    ASSERT_EQ(mkfifo(QFile::encodeName(host(fifo)).constData(), 0600), 0);
    ASSERT_EQ(mkdir(QFile::encodeName(host(folderInstead)).constData(), 0700), 0);
    // A link to a regular copy still counts as no regular file.
    ASSERT_EQ(symlink(QFile::encodeName(host(large)).constData(), QFile::encodeName(host(link)).constData()), 0);
    const QStringList before = entries(drive);

    QVector<LeftRecoveryCopy> left;
    ASSERT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), 999, &left), NO_ERROR);
    ASSERT_EQ(left.size(), 5);
    QMap<QString, LeftRecoveryCopy::State> states;
    for (const LeftRecoveryCopy& copy : left) {
        states[copy.name] = copy.state;
        // No case yields data, and each sets an error code in rc.
        EXPECT_TRUE(copy.data.isEmpty());
        EXPECT_NE(copy.rc, NO_ERROR);
    }
    EXPECT_EQ(states[fifo], LeftRecoveryCopy::State::NoRegularFile);
    EXPECT_EQ(states[folderInstead], LeftRecoveryCopy::State::NoRegularFile);
    EXPECT_EQ(states[link], LeftRecoveryCopy::State::NoRegularFile);
    EXPECT_EQ(states[unreadable], LeftRecoveryCopy::State::Unreadable);
    EXPECT_EQ(states[large], LeftRecoveryCopy::State::TooLarge);
    // The listing is unchanged, so nothing was renamed, removed or created.
    EXPECT_EQ(entries(drive), before);
}

// A home on a FAT stick through FUSE refuses a rename that never replaces, and links: the
// claim then renames each copy once its new name is found free, so that it is taken once.
TEST_F(RecoveryCopies, WhereARenameThatNeverReplacesIsRefusedEachCopyIsClaimedOnce)
{
    // The FAT stick is placed at the Recovery folder. unavailable() gives the reason when it
    // cannot be set up.
    const FatStick stick(host(QString()));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    const QString first = EndedProcessCopyName(QStringLiteral("editor"), 1);
    const QString second = EndedProcessCopyName(QStringLiteral("editor"), 2);
    ASSERT_EQ(WriteRecoveryCopy(folder, first, "first"), NO_ERROR);
    ASSERT_EQ(WriteRecoveryCopy(folder, second, "second"), NO_ERROR);

    QVector<LeftRecoveryCopy> left;
    ASSERT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), WholeFile, &left), NO_ERROR);
    ASSERT_EQ(left.size(), 2);
    QStringList claimed;
    for (const LeftRecoveryCopy& copy : left) {
        EXPECT_EQ(copy.state, LeftRecoveryCopy::State::Claimed);
        EXPECT_TRUE(RecoveryCopyOwnerRuns(copy.name)) << copy.name.toStdString();
        // One link means the claim's rename left no second name pointing at the copy.
        EXPECT_EQ(HostFileStatus(host(copy.name)).st_nlink, 1u) << "the old name stayed";
        claimed << copy.name;
    }
    EXPECT_EQ(QStringList({QString::fromLatin1(left[0].data), QString::fromLatin1(left[1].data)}),
              QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    claimed.sort();
    // Only the claimed names remain in the folder.
    EXPECT_EQ(entries(drive), claimed);
    ASSERT_EQ(ClaimLeftRecoveryCopies(folder, QStringLiteral("editor"), WholeFile, &left), NO_ERROR);
    EXPECT_TRUE(left.isEmpty());
}

// A large text is written from where it lies, piece by piece; a write its owner takes back
// (stop) leaves the copy as it was.
TEST_F(RecoveryCopies, ACopyIsWrittenInPiecesAndAStoppedWriteChangesNothing)
{
    // Pieces hands over text in parts. Size is the total byte count, and Write feeds each part to
    // the callback, stopping as soon as it returns false.
    class Pieces : public RecoveryText {
    public:
        Pieces(QByteArrayList pieces, std::atomic<bool>* stopAfterFirst)
            : m_pieces(std::move(pieces)), m_stop(stopAfterFirst) {}
        qint64 Size() const override { return m_pieces.join().size(); }
        bool Write(const Piece& write) const override
        {
            for (const QByteArray& piece : m_pieces) {
                if (!write(piece.constData(), piece.size()))
                    return false;
                // The flag is raised after the first part, so the writer sees the stop partway
                // through the file.
                if (m_stop)
                    *m_stop = true;
            }
            return true;
        }

    private:
        QByteArrayList m_pieces;
        std::atomic<bool>* m_stop;
    };
    RecoveryCopy copy;
    copy.document = QStringLiteral("C:\\a.txt");
    const QString name = NewRecoveryCopyName(QStringLiteral("editor"));
    // "вто" and "рая" are 6 bytes each in UTF-8, split on letter boundaries. Together with the
    // first piece, Size gives 23.
    const Pieces whole({"first line\n", "вто", "рая"}, nullptr);
    // The header is encoded with the text's size before any text is written.
    ASSERT_EQ(WriteRecoveryCopy(folder, name, EncodeRecoveryCopyHeader(copy, whole.Size()), whole), NO_ERROR);
    RecoveryCopy read;
    bool incomplete = true;
    ASSERT_TRUE(DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), &read, &incomplete));
    EXPECT_FALSE(incomplete);
    EXPECT_EQ(read.text, QByteArray("first line\nвторая"));
    EXPECT_EQ(read.document, copy.document);

    std::atomic<bool> stop{false};
    const Pieces stopped({"other ", "text"}, &stop);
    EXPECT_EQ(WriteRecoveryCopy(folder, name, EncodeRecoveryCopyHeader(copy, stopped.Size()), stopped, &stop),
              ERROR_INTERRUPT);
    ASSERT_TRUE(DecodeRecoveryCopy(drive.read(QStringLiteral("qor/QORConf/Recovery/") + name), &read, &incomplete));
    EXPECT_EQ(read.text, QByteArray("first line\nвторая"));
    EXPECT_EQ(entries(drive), QStringList{name});
}
