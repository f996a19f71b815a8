/*
 * Tests the shared-memory block that carries a dragged path, both inside this process and across
 * processes started from the qor_os_probe program. Holder starts the probe, reads the status code
 * it prints on its first line, and keeps the block alive in that process until release() or die().
 * The block is created and read through the drag-items calls, and opened or freed directly through
 * the Dos* calls. The tests cover the byte layout, reference counting, corrupt data, blocks left
 * behind by killed processes, and names held by another user.
 */
#include "platform/os/DragItems.h"
#include "platform/os/SharedMemory.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <optional>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;

namespace {

QString blockName()
{
    // This is the full name for the raw Dos* calls, while ReadDragItemsBlock in these tests takes
    // only DragItemsBlockName().
    return SharedMemPrefix() + DragItemsBlockName();
}

// The probe program holding a block in another process until told to let go.
class Holder {
public:
    // `otherUser`: the probe runs as another local user (the tests run as root), not the one of
    // AsUnprivilegedUser, keeping this user's real user id so that it takes exactly the names
    // this user would.
    explicit Holder(const QStringList& arguments, bool otherUser = false)
    {
        if (otherUser) {
            // The modifier runs in the child before the probe starts, so only the probe changes
            // identity. Exiting with 99 stops a probe that failed to switch from running as root.
            m_process.setChildProcessModifier([] {
                if (setegid(65533) != 0 || seteuid(65533) != 0)
                    _exit(99);
            });
        }
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"), arguments);
        // If no line arrives within ten seconds, m_result keeps 9999, so result() never matches
        // NO_ERROR.
        if (m_process.waitForReadyRead(10000))
            m_result = m_process.readLine().trimmed().toUInt();
    }
    ~Holder()
    {
        // A probe still running here was never released or killed, and killing it keeps one test
        // from leaving its block to the next.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    APIRET result() const { return m_result; }
    bool release()
    {
        // Closing the probe's stdin is the signal to let go. Success needs both an exit within ten
        // seconds and exit code 0, and the probe's stderr goes into the failure message.
        m_process.closeWriteChannel();
        const bool ended = m_process.waitForFinished(10000) && m_process.exitCode() == 0;
        if (!ended)
            ADD_FAILURE() << m_process.readAllStandardError().toStdString();
        return ended;
    }
    void die()
    {
        // Unlike release(), the block is never given back, so the block is left behind by a dead
        // process.
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    APIRET m_result = 9999;
};

} // namespace

TEST(SharedMemory, DragBlockLayoutAndLife)
{
    // Size is 4 bytes of header, 1 length byte, then one byte per character: "C:\A" gives 4+1+4=9,
    // "C:\" plus 252 x's gives 4+1+255=260, and the empty path gives 5.
    struct Case { QString path; ULONG size; } cases[] = {
        {QStringLiteral("C:\\A"), 9},
        {QStringLiteral("C:\\") + QString(252, u'x'), 260},
        {QString(), 5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateDragItemsBlock(c.path), NO_ERROR);
        void* base = nullptr;
        ASSERT_EQ(DosGetNamedSharedMem(&base, blockName(), PAG_READ), NO_ERROR);
        EXPECT_EQ(SharedMemSize(base), c.size);
        unsigned char head[5];
        ASSERT_EQ(ReadSharedMem(base, 0, head, 5), NO_ERROR);
        // The header holds 01 00 00 00 and then the path length, so the length must fit one byte.
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(head), 5),
                  QByteArray("\x01\x00\x00\x00", 4) + char(c.path.size()));
        QString path;
        EXPECT_EQ(ReadDragItemsPath(base, &path), NO_ERROR);
        EXPECT_EQ(path, c.path);
        // Reading two bytes from the last byte runs one past the end, which is rejected rather
        // than truncated.
        EXPECT_EQ(ReadSharedMem(base, c.size - 1, head, 2), ERROR_INVALID_DATA);
        // The sender's end of a drag: open once more, give back twice, and once for the look above.
        void* again = nullptr;
        ASSERT_EQ(DosGetNamedSharedMem(&again, blockName(), PAG_READ), NO_ERROR);
        // A second open of the same name maps to the same address in this process.
        EXPECT_EQ(again, base);
        EXPECT_EQ(DosFreeMem(again), NO_ERROR);
        EXPECT_EQ(DosFreeMem(again), NO_ERROR);
        EXPECT_EQ(DosFreeMem(base), NO_ERROR);
        // Three references were taken (create and two opens), so a fourth free finds nothing and
        // the name no longer resolves.
        EXPECT_EQ(DosFreeMem(base), ERROR_INVALID_ADDRESS);
        EXPECT_EQ(DosGetNamedSharedMem(&base, blockName(), PAG_READ), ERROR_FILE_NOT_FOUND);
    }
    // A 256-character path is one more than the length byte can hold.
    EXPECT_EQ(CreateDragItemsBlock(QString(256, u'x')), ERROR_FILENAME_EXCED_RANGE);
    ASSERT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\B")), NO_ERROR);
    // A second create while the block exists fails instead of replacing the path.
    EXPECT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\C")), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReleaseDragItemsBlock(), NO_ERROR);

    void* base = nullptr;
    // A name without SharedMemPrefix() is rejected, and so is a zero size.
    EXPECT_EQ(DosAllocSharedMem(&base, QStringLiteral("DragDrop_ItemsInfo"), 8, PAG_COMMIT), ERROR_INVALID_NAME);
    EXPECT_EQ(DosAllocSharedMem(&base, blockName(), 0, PAG_COMMIT), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosGetNamedSharedMem(&base, QStringLiteral("\\sharemem\\dragdrop_itemsinfo"), PAG_READ), ERROR_FILE_NOT_FOUND);
}

TEST(SharedMemory, BetweenTwoProcesses)
{
    Holder sender({QStringLiteral("drag-create"), QStringLiteral("C:\\DATA\\report.txt")});
    ASSERT_EQ(sender.result(), NO_ERROR);
    QString path;
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), NO_ERROR);
    EXPECT_EQ(path, QStringLiteral("C:\\DATA\\report.txt"));
    // While another process holds the block, this process cannot create it.
    EXPECT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\other")), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(sender.release());
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), ERROR_FILE_NOT_FOUND);

    // And the other way round: a block of this process read by another.
    ASSERT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\Пути\\файл.txt")), NO_ERROR);
    QProcess reader;
    reader.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"), {QStringLiteral("drag-read")});
    ASSERT_TRUE(reader.waitForFinished(10000));
    // The probe prints its status and then the path. The non-Latin path checks that characters
    // survive the block and UTF-8 output.
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QStringLiteral("0 C:\\Пути\\файл.txt"));
    EXPECT_EQ(ReleaseDragItemsBlock(), NO_ERROR);
}

TEST(SharedMemory, LyingLengthByteIsAnError)
{
    // Count 1, a length byte of 200, and one character: six bytes in all.
    Holder liar({QStringLiteral("raw-create"), blockName(), QStringLiteral("01000000c841")});
    ASSERT_EQ(liar.result(), NO_ERROR);
    QString path = QStringLiteral("untouched");
    // On bad data the output string is left as it was.
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), ERROR_INVALID_DATA);
    EXPECT_EQ(path, QStringLiteral("untouched"));
    ASSERT_TRUE(liar.release());

    // Too short even for the length byte.
    Holder stub({QStringLiteral("raw-create"), blockName(), QStringLiteral("0100")});
    ASSERT_EQ(stub.result(), NO_ERROR);
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), ERROR_INVALID_DATA);
    ASSERT_TRUE(stub.release());
}

TEST(SharedMemory, StaleBlockOfDeadProcessDoesNotBlock)
{
    Holder sender({QStringLiteral("drag-create"), QStringLiteral("C:\\old")});
    ASSERT_EQ(sender.result(), NO_ERROR);
    // Killing the probe skips its release, so the block is left behind by a dead process.
    sender.die();
    QString path;
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), ERROR_FILE_NOT_FOUND);

    Holder again({QStringLiteral("drag-create"), QStringLiteral("C:\\old")});
    ASSERT_EQ(again.result(), NO_ERROR);
    again.die();
    // A block left by a dead process does not keep this process from creating the name anew.
    EXPECT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\new")), NO_ERROR);
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), NO_ERROR);
    EXPECT_EQ(path, QStringLiteral("C:\\new"));
    EXPECT_EQ(ReleaseDragItemsBlock(), NO_ERROR);
}

namespace {

QStringList warnings;

// Only warnings are kept, so the test can count the refusal messages.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

} // namespace

TEST(SharedMemory, ABlockNameTakenByAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user needs root to start";
    for (const bool asRoot : {true, false}) {
        SCOPED_TRACE(asRoot ? "as root, who may open it" : "as an ordinary user, who may not");
        // The probe runs under a different user id, so the existing block belongs to someone else.
        Holder intruder({QStringLiteral("drag-create"), QStringLiteral("C:\\not\\yours.txt")}, /*otherUser=*/true);
        ASSERT_EQ(intruder.result(), NO_ERROR);

        warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(keepWarning);
        QString path = QStringLiteral("untouched");
        APIRET read, create;
        {
            // Only the ordinary-user case drops privileges, and the scope ends before the handler
            // is restored.
            std::optional<AsUnprivilegedUser> user;
            if (!asRoot)
                user.emplace();
            read = ReadDragItemsBlock(DragItemsBlockName(), &path);
            create = CreateDragItemsBlock(QStringLiteral("C:\\mine.txt"));
        }
        // The old handler is restored before any assertion can leave the test early.
        qInstallMessageHandler(old);

        EXPECT_EQ(read, ERROR_ACCESS_DENIED);
        EXPECT_EQ(path, QStringLiteral("untouched"));
        EXPECT_EQ(create, ERROR_ACCESS_DENIED);
        // Two warnings are expected, one for the refused read and one for the refused create.
        ASSERT_EQ(warnings.size(), 2);
        for (const QString& warning : warnings) {
            EXPECT_TRUE(warning.contains(QStringLiteral("refused"))) << warning.toStdString();
        }
        ASSERT_TRUE(intruder.release());
    }

    // Once the other user's object is gone the name is this user's again.
    QString path;
    ASSERT_EQ(CreateDragItemsBlock(QStringLiteral("C:\\mine.txt")), NO_ERROR);
    EXPECT_EQ(ReadDragItemsBlock(DragItemsBlockName(), &path), NO_ERROR);
    EXPECT_EQ(path, QStringLiteral("C:\\mine.txt"));
    EXPECT_EQ(ReleaseDragItemsBlock(), NO_ERROR);
}
