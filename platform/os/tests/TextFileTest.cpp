#include "platform/os/TextFile.h"
#include "platform/os/FileStamp.h"
#include "platform/testing/FatStick.h"
#include "platform/testing/HostFileStatus.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/SavesKeepFiles.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TmpfsMount.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace os2;
using qor::testing::AsUnprivilegedUser;
using qor::testing::HostFileStatus;
using qor::testing::ReplaceByRename;
using qor::testing::RewriteKeepingTimes;
using qor::testing::TempDrive;

namespace {

QStringList readAll(const QByteArray& data, TextLineReader::Options options)
{
    TextLineReader r(options);
    r.setData(data);
    QStringList lines;
    QString line;
    while (r.readLine(&line))
        lines << line;
    return lines;
}

using LE = TextLineReader::LineEnd;
using LL = TextLineReader::LongLine;

} // namespace

TEST(TextLineReader, LineEndsTable)
{
    struct Case { QByteArray data; LE end; QStringList lines; } cases[] = {
        {"a\r\nb\r\n", LE::CrLfIsOne, {"a", "b"}},
        {"a\rb\nc", LE::CrLfIsOne, {"a", "b", "c"}},
        {"a\r\nb", LE::EachCrAndLf, {"a", "", "b"}},
        {"a\n\nb\n", LE::CrLfIsOne, {"a", "", "b"}},
        {"no final end", LE::CrLfIsOne, {"no final end"}},
        {"", LE::CrLfIsOne, {}},
        {"\n", LE::CrLfIsOne, {""}},
        {"\xd0\x9f\xd1\x80\xd0\xb8\r\n", LE::CrLfIsOne, {QString::fromUtf8("При")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.data, {c.end, LL::Cut, 255}), c.lines) << c.data.toStdString();
}

// Lines of every length, from any place, with bytes near the line ends' own in them (0, a
// tab, character 26, 27, 31) and bytes above 127, end exactly at their line end.
TEST(TextLineReader, LinesOfEveryLengthEndAtTheirEnd)
{
    const QByteArray fill("a\t\x1A\x1B\xD0\x1F\xFF\0\x80x", 10);
    for (int length = 0; length < 40; ++length) {
        QByteArray line;
        for (int i = 0; i < length; ++i)
            line += fill[i % fill.size()];
        for (const QByteArray& end : {QByteArray("\r"), QByteArray("\n"), QByteArray("\r\n"), QByteArray()}) {
            const QByteArray data = "pre" + line + end + (end.isEmpty() ? "" : "next");
            qsizetype next = 0;
            EXPECT_EQ(TextLineReader::LineAt(data.constData(), data.size(), 3, {}, &next), 3 + length) << length;
            EXPECT_EQ(next, 3 + length + end.size()) << length;
        }
        TextLineReader::Options withCtrlZ;
        withCtrlZ.ctrlZEndsLine = true;
        const QByteArray data = line + "\r\n";
        qsizetype next = 0;
        const qsizetype ctrlZ = line.indexOf('\x1A');
        const qsizetype end = TextLineReader::LineAt(data.constData(), data.size(), 0, withCtrlZ, &next);
        EXPECT_EQ(end, ctrlZ < 0 ? length : ctrlZ) << length;
    }
}

TEST(TextLineReader, CharacterTwentySixEndsALineOnlyWhenAsked)
{
    TextLineReader::Options withCtrlZ;
    withCtrlZ.ctrlZEndsLine = true;
    const QByteArray data("a\x1A" "b\r\x1A\n" "c\x1A");
    // A CR or LF next to it is a line end of its own; only CR LF counts once.
    EXPECT_EQ(readAll(data, withCtrlZ), (QStringList{"a", "b", "", "", "c"}));
    EXPECT_EQ(readAll(data, {}), (QStringList{"a\x1A" "b", "\x1A", "c\x1A"}));
}

TEST(TextLineReader, WholeFileDecidesBetweenUtf8AndIbm866)
{
    TextLineReader::Options legacy;
    legacy.encoding = TextLineReader::Encoding::Utf8OrIbm866;
    struct Case { QByteArray data; QStringList lines; } cases[] = {
        {"\xEF\xBB\xBF" "cat\r\n\xD0\xBA\xD0\xBE\xD1\x82\r\n", {"cat", QString::fromUtf8("кот")}},
        {"cat\r\n\x8A\xAE\xE2\r\n", {"cat", QString::fromUtf8("Кот")}},
        // One byte that is no UTF-8 makes the whole file IBM866, the lines before it too.
        {"\xD0\xBA\r\n\xFF", {QString::fromUtf8("╨║"), QString::fromUtf8("\u00A0")}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.data, legacy), c.lines) << c.data.toStdString();
}

TEST(TextLineReader, LongLinesCutOrContinue)
{
    const QByteArray longLine = QByteArray(300, 'x') + "\r\nnext\r\n";
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Cut, 255}),
              (QStringList{QString(255, u'x'), "next"}));
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Continue, 255}),
              (QStringList{QString(255, u'x'), QString(45, u'x'), "next"}));
    EXPECT_EQ(readAll(longLine, {LE::CrLfIsOne, LL::Keep, 255}), (QStringList{QString(300, u'x'), "next"}));

    // 255 characters, not bytes: 300 two-byte letters keep 255 letters.
    QByteArray cyrillic;
    for (int i = 0; i < 300; ++i)
        cyrillic += "\xd0\xaf";
    const QStringList lines = readAll(cyrillic, {LE::CrLfIsOne, LL::Cut, 255});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QString(255, QChar(0x42F)));
}

TEST(TextLineReader, LimitNeverSplitsACharacter)
{
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // two UTF-16 units
    const QString text = QString(254, u'a') + emoji + emoji;
    EXPECT_EQ(LimitChars(text, 255), QString(254, u'a') + emoji);
    EXPECT_EQ(LimitChars(QStringLiteral("short"), 255), QStringLiteral("short"));
}

TEST(TextLineReader, OpensRegularFilesOnly)
{
    TempDrive drive;
    drive.write(QStringLiteral("d/a.cfg"), "one\r\ntwo\r\n");
    QStringList refused{QStringLiteral("Z:\\dev\\zero")};
    for (const QString& name : drive.plantSpecialFiles(QStringLiteral("d")))
        refused << QStringLiteral("C:\\d\\") + name;
    qor::testing::FailIfStuck guard;
    QStringList lines;
    EXPECT_TRUE(TextLineReader::readAll(QStringLiteral("C:\\d\\A.CFG"), &lines, {}));
    EXPECT_EQ(lines, (QStringList{"one", "two"}));
    for (const QString& path : refused) {
        TextLineReader reader;
        EXPECT_FALSE(reader.open(path)) << path.toStdString();
        EXPECT_TRUE(reader.failed());
    }
}

TEST(TextFiles, WriteLinesWithCrLf)
{
    TempDrive drive;
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\out.txt"), {"a", "", QString::fromUtf8("ж")}), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("out.txt")), QByteArray("a\r\n\r\n\xd0\xb6\r\n"));
    ASSERT_EQ(WriteTextLines(QStringLiteral("C:\\empty.txt"), {}), NO_ERROR);
    EXPECT_TRUE(drive.exists(QStringLiteral("empty.txt")));
    EXPECT_EQ(drive.read(QStringLiteral("empty.txt")), QByteArray());
    EXPECT_EQ(WriteTextLines(QStringLiteral("C:\\missing\\out.txt"), {"a"}), ERROR_FILE_NOT_FOUND);
}

TEST(TextFiles, AtomicReplaceKeepsModeAndFollowsLinks)
{
    TempDrive drive;
    drive.write(QStringLiteral("target"), "old");
    QFile::setPermissions(drive.host(QStringLiteral("target")), QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(symlink("target", QFile::encodeName(drive.host(QStringLiteral("link"))).constData()), 0);

    ASSERT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("link")), "new"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("target")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(drive.host(QStringLiteral("link"))).isSymLink());
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(drive.host(QStringLiteral("target"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("secret")), "pw", 0640), NO_ERROR);
    ASSERT_EQ(stat(QFile::encodeName(drive.host(QStringLiteral("secret"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextFiles, FailedReplaceKeepsTheOldFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("ro/settings.cfg"), "keep=1\r\n");
    QFile::setPermissions(drive.host(QStringLiteral("ro")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        AsUnprivilegedUser user;
        EXPECT_NE(WriteTextLines(QStringLiteral("C:\\ro\\settings.cfg"), {"lost=1"}), NO_ERROR);
    }
    EXPECT_EQ(drive.read(QStringLiteral("ro/settings.cfg")), QByteArray("keep=1\r\n"));
    EXPECT_EQ(QDir(drive.host(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

namespace {

// Every name in a folder, hidden ones too.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Makes writes beyond `bytes` fail in this process while it lives (a disk that fills midway).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    struct rlimit m_old {};
    sighandler_t m_oldHandler;
};

constexpr uid_t kOtherUser = 65534;

} // namespace

TEST(AtomicReplace, RefusesWhatTheUserMayNotWrite)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a read-only file", [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("old");
             f.close();
             chmod(QFile::encodeName(p).constData(), 0444);
         }},
        {"a folder", [](const QString& p) { QDir().mkdir(p); }},
        {"a pipe", [](const QString& p) { mkfifo(QFile::encodeName(p).constData(), 0666); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive; // a folder everyone may write: only the target's own permission counts
        const QString target = drive.host(QStringLiteral("target"));
        c.make(target);
        const struct stat before = HostFileStatus(target);
        {
            AsUnprivilegedUser user;
            EXPECT_EQ(ReplaceFileAtomically(target, "new"), ERROR_ACCESS_DENIED);
        }
        const struct stat after = HostFileStatus(target);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(drive.read(QStringLiteral("target")), QByteArray("old"));
        }
        EXPECT_EQ(namesIn(drive.root()), QStringList{QStringLiteral("target")});
    }
}

TEST(AtomicReplace, KeepsOwnerGroupAndModeWhereTheProcessMay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    struct Case {
        const char* what;
        bool asOtherUser;
        uid_t owner;
        mode_t mode;
        uid_t ownerAfter;
        mode_t modeAfter;
    } cases[] = {
        {"root keeps another user's file theirs", false, kOtherUser, 0640, kOtherUser, 0640},
        {"root keeps a set-user file as it was", false, kOtherUser, 04750, kOtherUser, 04750},
        // A saver who may not give the file away rewrites it in place: it stays root's, and
        // loses the set-user bit as every write by another user takes it.
        {"another user's save of root's open file", true, 0, 04666, 0, 0666},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        const QString target = drive.host(QStringLiteral("target"));
        drive.write(QStringLiteral("target"), "old");
        ASSERT_EQ(chown(QFile::encodeName(target).constData(), c.owner, c.owner), 0);
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), c.mode), 0);
        if (c.asOtherUser) {
            AsUnprivilegedUser user;
            ASSERT_EQ(ReplaceFileAtomically(target, "new"), NO_ERROR);
        } else {
            ASSERT_EQ(ReplaceFileAtomically(target, "new"), NO_ERROR);
        }
        const struct stat st = HostFileStatus(target);
        EXPECT_EQ(drive.read(QStringLiteral("target")), QByteArray("new"));
        EXPECT_EQ(st.st_uid, c.ownerAfter);
        EXPECT_EQ(st.st_gid, c.ownerAfter);
        EXPECT_EQ(st.st_mode & 07777, c.modeAfter);
    }
}

TEST(AtomicReplace, HardLinkedFileIsRewrittenInPlace)
{
    TempDrive drive;
    const QString first = drive.host(QStringLiteral("first.txt"));
    const QString second = drive.host(QStringLiteral("second.txt"));
    drive.write(QStringLiteral("first.txt"), "the old text, longer than the new");
    chmod(QFile::encodeName(first).constData(), 0640);
    ASSERT_EQ(link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    const struct stat before = HostFileStatus(first);

    ASSERT_EQ(ReplaceFileAtomically(first, "new text"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("first.txt")), QByteArray("new text"));
    EXPECT_EQ(drive.read(QStringLiteral("second.txt")), QByteArray("new text"));
    const struct stat after = HostFileStatus(second);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(drive.root()), (QStringList{"first.txt", "second.txt"}));

    // A rewrite that fails midway is reported, and the old text is put back from the copy
    // made before, which then goes.
    const QByteArray longer(64 * 1024, 'n');
    {
        FileSizeLimit limit(32 * 1024);
        EXPECT_EQ(ReplaceFileAtomically(second, longer), ERROR_WRITE_FAULT);
    }
    EXPECT_EQ(drive.read(QStringLiteral("first.txt")), QByteArray("new text"));
    EXPECT_EQ(HostFileStatus(first).st_ino, before.st_ino);
    EXPECT_EQ(namesIn(drive.root()), (QStringList{"first.txt", "second.txt"}));
}

// The state a replace left the file in, as the file itself tells it, is the state its name
// shows afterwards, whether the file was replaced by a new one, rewritten in place (hard
// links) or made; a failed replace tells none. A name with nothing behind it is known to be
// free; one in a folder that may not be searched is not known.
TEST(AtomicReplace, TellsTheStateItLeftTheFileIn)
{
    TempDrive drive;
    drive.write(QStringLiteral("plain.txt"), "old");
    drive.write(QStringLiteral("linked.txt"), "old");
    ASSERT_EQ(link(QFile::encodeName(drive.host(QStringLiteral("linked.txt"))).constData(),
                   QFile::encodeName(drive.host(QStringLiteral("other-name.txt"))).constData()),
              0);
    for (const char* name : {"plain.txt", "linked.txt", "new.txt"}) {
        SCOPED_TRACE(name);
        const QString host = drive.host(QLatin1String(name));
        const FileStamp before = StampOfHostPath(host);
        EXPECT_TRUE(before.known);
        FileStamp written;
        ASSERT_EQ(ReplaceFileAtomically(host, "the new text", -1, &written), NO_ERROR);
        EXPECT_TRUE(written.known && written.exists);
        EXPECT_EQ(written.size, 12);
        EXPECT_EQ(written, StampOfHostPath(host));
        EXPECT_NE(written, before);
    }
    FileStamp failed;
    drive.mkdir(QStringLiteral("folder"));
    EXPECT_NE(ReplaceFileAtomically(drive.host(QStringLiteral("folder")), "x", -1, &failed), NO_ERROR);
    EXPECT_FALSE(failed.known);

    const FileStamp missing = StampOfHostPath(drive.host(QStringLiteral("missing.txt")));
    EXPECT_TRUE(missing.known);
    EXPECT_FALSE(missing.exists);
    drive.write(QStringLiteral("closed/inside.txt"), "x");
    chmod(QFile::encodeName(drive.host(QStringLiteral("closed"))).constData(), 0);
    {
        AsUnprivilegedUser user;
        EXPECT_FALSE(StampOfHostPath(drive.host(QStringLiteral("closed/inside.txt"))).known);
    }
    chmod(QFile::encodeName(drive.host(QStringLiteral("closed"))).constData(), 0755);
}

// A replace told the state its writer read goes ahead only while the file is in that state, up
// to the moment the new text takes its place. Whatever another program did before the call or
// at that last moment (a file moved into its place, a removal, a rewrite, a file made where
// there was none) stays as that program left it, is told as a sharing violation, and nothing
// is left beside it: for a plain file and for one of several names (rewritten in place).
TEST(AtomicReplace, NeverWritesOverAFileChangedSinceItWasRead)
{
    const QByteArray read = "the text as read";
    const struct {
        const char* how;
        bool existsAtFirst;
        std::function<bool(const QString&)> change;
    } changes[] = {
        {"moved into its place", true, [](const QString& host) { return ReplaceByRename(host, "theirs"); }},
        {"removed", true, [](const QString& host) { return QFile::remove(host); }},
        {"rewritten in place, another size", true,
         [](const QString& host) {
             QFile file(host);
             return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write("+theirs") == 7;
         }},
        {"rewritten in place, same size, its times put back", true,
         [&](const QString& host) { return RewriteKeepingTimes(host, QByteArray(read).replace("text", "TEXT")); }},
        {"made where there was none", false, [](const QString& host) { return ReplaceByRename(host, "theirs"); }},
        {"swapped for a link to another file", true,
         [](const QString& host) {
             const QString target = host + QStringLiteral(".theirs");
             const QString link = host + QStringLiteral(".link");
             QFile file(target);
             return file.open(QIODevice::WriteOnly) && file.write("theirs") == 6 && (file.close(), true)
                    && symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0
                    && rename(QFile::encodeName(link).constData(), QFile::encodeName(host).constData()) == 0;
         }},
    };
    enum When { BeforeTheCall, AtTheLastMoment };
    TempDrive drive;
    int n = 0;
    for (const auto& c : changes) {
        for (const bool linked : {false, true}) {
            for (const When when : {BeforeTheCall, AtTheLastMoment}) {
                if (linked && !c.existsAtFirst)
                    continue;
                SCOPED_TRACE(std::string(c.how) + (linked ? ", several names" : ", one name")
                             + (when == BeforeTheCall ? ", before the call" : ", at the last moment"));
                const QString folder = QStringLiteral("case%1").arg(++n);
                drive.mkdir(folder);
                const QString host = drive.host(folder + QStringLiteral("/file.txt"));
                if (c.existsAtFirst)
                    drive.write(folder + QStringLiteral("/file.txt"), read);
                if (linked) {
                    ASSERT_EQ(link(QFile::encodeName(host).constData(),
                                   QFile::encodeName(drive.host(folder + QStringLiteral("/other name.txt"))).constData()),
                              0);
                }
                ExpectedFile expected{StampOfHostPath(host), {}};
                ASSERT_TRUE(expected.stamp.known);
                QByteArray theirs;
                QStringList names;
                bool changed = false;
                const auto change = [&] {
                    changed = true;
                    ASSERT_TRUE(c.change(host));
                    theirs = QFile::exists(host) ? drive.read(folder + QStringLiteral("/file.txt")) : QByteArray();
                    // Theirs; the save's own files are there only while it runs.
                    names = namesIn(drive.host(folder));
                    names.removeIf([](const QString& name) { return name.contains(QStringLiteral(".qor-")); });
                };
                if (when == BeforeTheCall)
                    change();
                else
                    expected.lastMoment = change;
                FileStamp written;
                EXPECT_EQ(ReplaceFileAtomically(host, "my text", -1, &written, expected), ERROR_SHARING_VIOLATION);
                EXPECT_FALSE(written.known);
                ASSERT_TRUE(changed);
                EXPECT_EQ(QFile::exists(host) ? drive.read(folder + QStringLiteral("/file.txt")) : QByteArray(), theirs);
                EXPECT_EQ(namesIn(drive.host(folder)), names);
            }
        }
    }

    // Unchanged, it is replaced, and the state it tells is the one the next replace finds.
    const QString host = drive.host(QStringLiteral("kept.txt"));
    FileStamp written = StampOfHostPath(host);
    for (const QByteArray text : {"made", "replaced"}) {
        ASSERT_EQ(ReplaceFileAtomically(host, text, -1, &written, {written, {}}), NO_ERROR);
        EXPECT_EQ(drive.read(QStringLiteral("kept.txt")), text);
    }
    EXPECT_EQ(namesIn(drive.root()).filter(QStringLiteral("kept")), QStringList{QStringLiteral("kept.txt")});
}

TEST(AtomicReplace, SaveThatFailsMidwayLeavesNoTemporaryFile)
{
    TempDrive drive;
    drive.write(QStringLiteral("kept.txt"), "old");
    const QByteArray big(256 * 1024, 'x');
    {
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("kept.txt")), big), ERROR_WRITE_FAULT);
        EXPECT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("new.txt")), big), ERROR_WRITE_FAULT);
    }
    EXPECT_EQ(drive.read(QStringLiteral("kept.txt")), QByteArray("old"));
    EXPECT_EQ(namesIn(drive.root()), QStringList{QStringLiteral("kept.txt")});
}

TEST(AtomicReplace, NextSaveRemovesWhatADeadSaveLeft)
{
    TempDrive drive;
    drive.write(QStringLiteral("notes.txt"), "old");
    drive.write(QStringLiteral(".notes.txt.qor-save-dead01"), "half a text"); // its save died
    drive.write(QStringLiteral(".notes.txt.qor-save-alive1"), "being written");
    drive.write(QStringLiteral(".other.txt.qor-save-dead02"), "another file's");
    drive.write(QStringLiteral("notes.txt.qor-old-keep01"), "an old text kept after a failure");
    // A save in progress holds its file locked.
    QFile alive(drive.host(QStringLiteral(".notes.txt.qor-save-alive1")));
    ASSERT_TRUE(alive.open(QIODevice::ReadOnly));
    ASSERT_EQ(flock(alive.handle(), LOCK_EX), 0);

    ASSERT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("notes.txt")), "new"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("notes.txt")), QByteArray("new"));
    EXPECT_EQ(namesIn(drive.root()), (QStringList{".notes.txt.qor-save-alive1", ".other.txt.qor-save-dead02",
                                                  "notes.txt", "notes.txt.qor-old-keep01"}));
}

TEST(AtomicReplace, KilledSavesLeaveTheOldOrTheNewFileAndNothingElse)
{
    TempDrive drive;
    const QString target = drive.host(QStringLiteral("saved.txt"));
    drive.write(QStringLiteral("saved.txt"), QByteArray(1 << 20, 'a'));
    for (int kill = 0; kill < 8; ++kill) {
        QProcess saver;
        saver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"),
                    {QStringLiteral("save-loop"), target});
        ASSERT_TRUE(saver.waitForReadyRead(10000));
        QThread::msleep(kill * 7);
        saver.kill();
        saver.waitForFinished();
        const QByteArray text = drive.read(QStringLiteral("saved.txt"));
        EXPECT_TRUE(text == QByteArray(1 << 20, 'a') || text == QByteArray(1 << 20, 'b')) << text.size();
        // The file has no name until it is moved into place; only a kill between its naming
        // and the move, a few instructions, could leave one, and that name is recognisable.
        for (const QString& name : namesIn(drive.root())) {
            EXPECT_TRUE(name == u"saved.txt" || name.startsWith(QStringLiteral(".saved.txt.qor-save-")))
                << name.toStdString();
        }
    }
    ASSERT_EQ(ReplaceFileAtomically(target, "done"), NO_ERROR);
    EXPECT_EQ(namesIn(drive.root()), QStringList{QStringLiteral("saved.txt")});
}

// A file rewritten in place (it has two names) and killed at any moment of its rewrite
// holds the old text or the new one, whole; where it holds neither, the old text is whole in
// a copy beside it, the only other file there.
TEST(AtomicReplace, AKilledRewriteInPlaceLeavesTheOldTextWhole)
{
    TempDrive drive;
    const QString target = drive.host(QStringLiteral("saved.txt"));
    const QByteArray old(1 << 20, 'a');
    const QByteArray mine(1 << 20, 'b');
    drive.write(QStringLiteral("saved.txt"), old);
    ASSERT_EQ(link(QFile::encodeName(target).constData(), QFile::encodeName(drive.host(QStringLiteral("other"))).constData()),
              0);
    const auto copyBeside = [&] {
        return !namesIn(drive.root()).filter(QStringLiteral("saved.txt.qor-old-")).isEmpty();
    };
    const auto rewriteBegun = [&] {
        QFile file(target);
        char first = 0;
        return file.open(QIODevice::ReadOnly) && file.getChar(&first) && first == 'b';
    };
    // The moments of a save the kill comes at, each one that every save of the loop passes.
    const struct Moment {
        const char* name;
        std::function<bool()> seen;
    } moments[] = {
        {"as the saver starts", [] { return true; }},
        {"the old text copied beside", copyBeside},
        {"the new text written", rewriteBegun},
        {"a later save's copy beside", [&] { return rewriteBegun() && copyBeside(); }},
    };
    for (int kill = 0; kill < 8; ++kill) {
        const Moment& moment = moments[kill % std::size(moments)];
        SCOPED_TRACE(moment.name);
        // The old text again, in place, and nothing beside it.
        for (const QString& name : namesIn(drive.root()))
            if (name.contains(QStringLiteral(".qor-")))
                QFile::remove(drive.host(name));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(old), old.size());
        }
        QProcess saver;
        saver.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_os_probe"),
                    {QStringLiteral("save-loop"), target});
        ASSERT_TRUE(saver.waitForReadyRead(10000));
        // Looked for without a pause: the moment lasts as long as a 1 MiB write.
        const QDeadlineTimer limit(qor::testing::kWaitLimitMs);
        while (!moment.seen() && !limit.hasExpired())
            std::this_thread::yield();
        ASSERT_FALSE(limit.hasExpired()) << "the moment never came";
        saver.kill();
        saver.waitForFinished();
        const QByteArray text = drive.read(QStringLiteral("saved.txt"));
        EXPECT_EQ(drive.read(QStringLiteral("other")), text);
        QStringList copies = namesIn(drive.root());
        copies.removeAll(QStringLiteral("saved.txt"));
        copies.removeAll(QStringLiteral("other"));
        for (const QString& copy : copies) {
            EXPECT_TRUE(copy.startsWith(QStringLiteral("saved.txt.qor-old-")) || copy.startsWith(QStringLiteral(".saved.txt.qor-save-")))
                << copy.toStdString();
        }
        if (text != old && text != mine) {
            const QStringList kept = copies.filter(QStringLiteral("saved.txt.qor-old-"));
            ASSERT_EQ(kept.size(), 1) << copies.join(u' ').toStdString();
            EXPECT_TRUE(drive.read(kept.first()) == old) << "the copy beside is not the old text";
        }
    }
}

// A new file is written whole and takes its name only when complete; whatever already bears
// the name (a file, a folder, a link, one that leads nowhere) stays as it is, and nothing
// is left beside it.
TEST(TextFiles, CreateNeverReplaces)
{
    TempDrive drive;
    ASSERT_EQ(CreateFileAtomically(drive.host(QStringLiteral("new.bmp")), "picture"), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("new.bmp")), QByteArray("picture"));

    drive.write(QStringLiteral("file"), "old");
    drive.mkdir(QStringLiteral("folder"));
    ASSERT_EQ(symlink("file", QFile::encodeName(drive.host(QStringLiteral("link"))).constData()), 0);
    ASSERT_EQ(symlink("nowhere", QFile::encodeName(drive.host(QStringLiteral("dangling"))).constData()), 0);
    for (const char* name : {"new.bmp", "file", "folder", "link", "dangling"})
        EXPECT_EQ(CreateFileAtomically(drive.host(QLatin1String(name)), "new"), ERROR_ALREADY_EXISTS) << name;
    EXPECT_EQ(drive.read(QStringLiteral("file")), QByteArray("old"));
    EXPECT_EQ(drive.read(QStringLiteral("new.bmp")), QByteArray("picture"));
    EXPECT_FALSE(QFileInfo::exists(drive.host(QStringLiteral("nowhere"))));
    EXPECT_EQ(CreateFileAtomically(drive.host(QStringLiteral("missing/x.bmp")), "new"), ERROR_PATH_NOT_FOUND);
    const QStringList left = QDir(drive.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(QSet<QString>(left.begin(), left.end()),
              (QSet<QString>{"new.bmp", "file", "folder", "link", "dangling"}));
}

// A text in hand split as the files are: CR LF, LF and CR each end one line, a last line
// needs no end, and empty lines between ends are kept; with a limit, the first lines only.
TEST(SplitLines, EveryLineEndCountsOnce)
{
    const struct {
        const char* text;
        QStringList lines;
        qsizetype maxLines = -1;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\n\r\nb\n\n", {"a", "", "b", ""}},
        {"\r\r\n", {"", ""}},
        {"a\nb\nc", {"a", "b"}, 2},
        {"a\nb", {"a", "b"}, 2},
        {"a\n\n\n", {"a", ""}, 2},
        {"a\n", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text), c.maxLines), c.lines) << c.text << " " << c.maxLines;
}

namespace {

// Saves told what they read, in the folder `folder` of the drive: a new text under a name still
// free, a text read over the same file; a name taken or a file changed at the last moment
// stays theirs. Nothing is left beside them.
void ExpectSavesLookAtTheLastMoment(TempDrive& drive, const QString& folder)
{
    struct Case {
        const char* name;
        bool existsAtFirst;
        bool theirsAtLastMoment;
        APIRET result;
        QByteArray after;
    } cases[] = {
        {"new.txt", false, false, NO_ERROR, "mine"},
        {"read.txt", true, false, NO_ERROR, "mine"},
        {"taken.txt", false, true, ERROR_SHARING_VIOLATION, "theirs"},
        {"changed.txt", true, true, ERROR_SHARING_VIOLATION, "theirs"},
    };
    QStringList names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        names << QLatin1String(c.name);
        const QString relative = folder + u'/' + QLatin1String(c.name);
        const QString host = drive.host(relative);
        if (c.existsAtFirst)
            drive.write(relative, "read");
        ExpectedFile expected{StampOfHostPath(host), {}};
        ASSERT_TRUE(expected.stamp.known);
        if (c.theirsAtLastMoment)
            expected.lastMoment = [&] { drive.write(relative, "theirs"); };
        EXPECT_EQ(ReplaceFileAtomically(host, "mine", -1, nullptr, expected), c.result);
        EXPECT_EQ(drive.read(relative), c.after);
    }
    names.sort();
    EXPECT_EQ(namesIn(drive.host(folder)), names);
}

} // namespace

// On a stick without links (FAT through FUSE) a save that was told what it read still works,
// and still never takes the place of a file made or changed at the last moment; so too where
// the stick is taken to offer every way (what was learnt of another file system that had its
// device and type before: one stick pulled, another of the same kind put in).
TEST(AtomicReplace, OnAStickWithoutLinksASaveStillNeverReplaces)
{
    struct Reset {
        ~Reset() { SetFolderWaysForTesting(std::nullopt); }
    } reset;
    TempDrive drive;
    const qor::testing::FatStick stick(drive.host(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    ExpectSavesLookAtTheLastMoment(drive, QStringLiteral("stick"));
    SetFolderWaysForTesting(FolderWays{true, true, true});
    drive.mkdir(QStringLiteral("stick/every way"));
    ExpectSavesLookAtTheLastMoment(drive, QStringLiteral("stick/every way"));
}

// A save keeps what the file had beyond its text, as a peer editor does, with and without
// the state its writer read (the exchange, or a plain rename).
TEST(AtomicReplace, KeepsWhatTheFileHad)
{
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told what was read" : "told nothing");
        const QString why = qor::testing::ExpectSavesKeepWhatFilesHad([told](const QString&, const QString& host) {
            const ExpectedFile expected{told ? StampOfHostPath(host) : FileStamp(), {}};
            return ReplaceFileAtomically(host, "the new text\r\n", -1, nullptr, expected);
        });
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
}

// Rewritten in place in a folder the saver may not write, a file whose rewrite fails midway
// gets its old text back, whether that was kept in the saver's private folder or, where the
// saver has none, in memory; nothing is left beside it.
TEST(AtomicReplace, AFailedRewriteInPlaceLeavesTheOldText)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the folder is given away, which only root can do";
    TempDrive drive;
    const QByteArray old = "the old text";
    drive.write(QStringLiteral("closed/file.txt"), old);
    const QByteArray closed = QFile::encodeName(drive.host(QStringLiteral("closed")));
    const QByteArray file = QFile::encodeName(drive.host(QStringLiteral("closed/file.txt")));
    ASSERT_EQ(chown(file.constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod(closed.constData(), 0755), 0);
    const struct stat before = HostFileStatus(drive.host(QStringLiteral("closed/file.txt")));
    drive.mkdir(QStringLiteral("runtime"));
    const QByteArray runtime = QFile::encodeName(drive.host(QStringLiteral("runtime")));
    ASSERT_EQ(chown(runtime.constData(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chmod(runtime.constData(), 0700), 0);
    for (const bool privateFolder : {true, false}) {
        SCOPED_TRACE(privateFolder ? "a private folder" : "none");
        const qor::testing::ScopedEnv env("XDG_RUNTIME_DIR", privateFolder ? runtime : QByteArray("/nonexistent"));
        const qor::testing::ScopedEnv temp("TMPDIR", privateFolder ? QByteArray() : closed);
        {
            FileSizeLimit limit(32 * 1024);
            AsUnprivilegedUser user;
            EXPECT_EQ(ReplaceFileAtomically(drive.host(QStringLiteral("closed/file.txt")), QByteArray(64 * 1024, 'n')),
                      ERROR_WRITE_FAULT);
        }
        EXPECT_EQ(drive.read(QStringLiteral("closed/file.txt")), old);
        EXPECT_EQ(HostFileStatus(drive.host(QStringLiteral("closed/file.txt"))).st_ino, before.st_ino);
        EXPECT_EQ(namesIn(drive.host(QStringLiteral("closed"))), QStringList{QStringLiteral("file.txt")});
        if (privateFolder) {
            EXPECT_EQ(namesIn(drive.host(QStringLiteral("runtime/qor"))), QStringList());
        }
    }
}

// The copy of the old text kept while a file is rewritten in place gives no one more than the
// file gave them: where the saver cannot give it the file's group, that group's rights do not
// pass to the saver's own group, which may not read the file itself.
TEST(AtomicReplace, TheCopyOfARewrittenFileGivesItsGroupNoMore)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the file is given to another user, which only root can do";
    TempDrive drive;
    drive.write(QStringLiteral("shared/file.txt"), "the old text");
    const QByteArray shared = QFile::encodeName(drive.host(QStringLiteral("shared")));
    const QByteArray file = QFile::encodeName(drive.host(QStringLiteral("shared/file.txt")));
    ASSERT_EQ(chmod(shared.constData(), 0777), 0);
    constexpr uid_t owner = 1000;
    ASSERT_EQ(chown(file.constData(), owner, owner), 0);
    // user::rw- user:SAVER:rw- group::r-- mask::rw- other::---: the saver may write it, the
    // file's group read it, no one else anything.
    QByteArray acl;
    const auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        acl += QByteArray(reinterpret_cast<const char*>(&tag), 2) + QByteArray(reinterpret_cast<const char*>(&perm), 2)
               + QByteArray(reinterpret_cast<const char*>(&id), 4);
    };
    const uint32_t version = 2;
    acl = QByteArray(reinterpret_cast<const char*>(&version), 4);
    entry(0x01, 6, ~0u);
    entry(0x02, 6, kOtherUser);
    entry(0x04, 4, ~0u);
    entry(0x10, 6, ~0u);
    entry(0x20, 0, ~0u);
    if (setxattr(file.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system";
    bool seen = false;
    struct stat copy {};
    const auto atTheLastMoment = [&] {
        for (const QString& name : namesIn(drive.host(QStringLiteral("shared")))) {
            if (name.startsWith(QStringLiteral("file.txt.qor-old-")))
                seen = stat(QFile::encodeName(drive.host(QStringLiteral("shared/") + name)).constData(), &copy) == 0;
        }
    };
    const QString host = drive.host(QStringLiteral("shared/file.txt"));
    {
        AsUnprivilegedUser user;
        EXPECT_EQ(ReplaceFileAtomically(host, "the new text", -1, nullptr, {StampOfHostPath(host), atTheLastMoment}),
                  NO_ERROR);
    }
    EXPECT_EQ(drive.read(QStringLiteral("shared/file.txt")), QByteArray("the new text"));
    ASSERT_TRUE(seen) << "no copy beside the file during its rewrite";
    if (copy.st_gid != owner) {
        EXPECT_EQ(copy.st_mode & 077, 0u) << "the copy's group " << copy.st_gid << " may use it";
    }
    EXPECT_EQ(namesIn(drive.host(QStringLiteral("shared"))), QStringList{QStringLiteral("file.txt")});
}

// A file rewritten in place is the file that was looked at: another file put under its name
// meanwhile (by anyone who may write the folder) is not written over, nor is its text lost.
// The swap is made while the save opens the file first, held there by the kernel.
TEST(AtomicReplace, ARewriteInPlaceWritesOnlyTheFileLookedAt)
{
    const int watch = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (watch < 0)
        GTEST_SKIP() << "opens cannot be held here (fanotify needs root)";
    const struct Closed {
        int fd;
        ~Closed() { close(fd); }
    } closed{watch};
    TempDrive drive;
    drive.write(QStringLiteral("file.txt"), "the old text");
    drive.write(QStringLiteral("mine.txt"), "another file of the saver's");
    const QByteArray file = QFile::encodeName(drive.host(QStringLiteral("file.txt")));
    const QByteArray mine = QFile::encodeName(drive.host(QStringLiteral("mine.txt")));
    ASSERT_EQ(link(file.constData(), QFile::encodeName(drive.host(QStringLiteral("other.txt"))).constData()), 0);
    const ino_t mineInode = HostFileStatus(drive.host(QStringLiteral("mine.txt"))).st_ino;
    ASSERT_EQ(fanotify_mark(watch, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.constData()), 0);
    std::thread swapper([&] {
        fanotify_event_metadata event;
        if (read(watch, &event, sizeof event) < ssize_t(sizeof event))
            return;
        renameat2(AT_FDCWD, mine.constData(), AT_FDCWD, file.constData(), RENAME_EXCHANGE);
        fanotify_mark(watch, FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
        const fanotify_response allow{event.fd, FAN_ALLOW};
        (void)write(watch, &allow, sizeof allow);
        close(event.fd);
    });
    qor::testing::FailIfStuck guard;
    const os2::APIRET rc = ReplaceFileAtomically(drive.host(QStringLiteral("file.txt")), "the new text");
    swapper.join();
    ASSERT_EQ(HostFileStatus(drive.host(QStringLiteral("file.txt"))).st_ino, mineInode) << "no swap was made";
    EXPECT_EQ(rc, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(drive.read(QStringLiteral("file.txt")), QByteArray("another file of the saver's"));
    EXPECT_EQ(drive.read(QStringLiteral("other.txt")), QByteArray("the old text"));
    EXPECT_EQ(namesIn(drive.root()), (QStringList{"file.txt", "mine.txt", "other.txt"}));
}

// On a full disk a file rewritten in place still has a whole copy of its old text on a disk
// while the rewrite runs, in the saver's private folder where none fits beside it: a save
// killed midway then loses nothing. Memory is the last resort, not the first after its folder.
TEST(AtomicReplace, OnAFullDiskTheOldTextOfARewriteIsKeptInThePrivateFolder)
{
    TempDrive drive;
    const QByteArray stick = QFile::encodeName(drive.host(QStringLiteral("stick")));
    const qor::testing::PrivateTmpfsMount mount(stick);
    if (!mount.unavailable().isEmpty())
        GTEST_SKIP() << "no tmpfs of the test's own: " << mount.unavailable().toStdString();
    drive.mkdir(QStringLiteral("runtime"));
    ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("runtime"))).constData(), 0700), 0);
    const qor::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(drive.host(QStringLiteral("runtime"))));
    const QByteArray old(300 * 1024, 'a');
    const QString target = drive.host(QStringLiteral("stick/saved.txt"));
    drive.write(QStringLiteral("stick/saved.txt"), old);
    ASSERT_EQ(link(QFile::encodeName(target).constData(), QFile::encodeName(drive.host(QStringLiteral("stick/other"))).constData()), 0);
    {
        QFile filler(drive.host(QStringLiteral("stick/filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    bool keptOnADisk = false;
    const auto atTheLastMoment = [&] {
        for (const QString& folder : {QStringLiteral("stick"), QStringLiteral("runtime/qor")}) {
            for (const QString& name : namesIn(drive.host(folder))) {
                if (name.startsWith(QStringLiteral("saved.txt.qor-old-")))
                    keptOnADisk = keptOnADisk || drive.read(folder + QLatin1Char('/') + name) == old;
            }
        }
    };
    const QByteArray mine(old.size(), 'b');
    EXPECT_EQ(ReplaceFileAtomically(target, mine, -1, nullptr, {StampOfHostPath(target), atTheLastMoment}), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("stick/other")), mine);
    EXPECT_TRUE(keptOnADisk) << "the old text was only in memory during the rewrite";
    EXPECT_EQ(namesIn(drive.host(QStringLiteral("stick"))), (QStringList{"filler", "other", "saved.txt"}));
    EXPECT_EQ(namesIn(drive.host(QStringLiteral("runtime/qor"))), QStringList());
}

// A rewrite in place that fails puts back the old text from the copy it made, not from what
// bears the copy's name by then: anyone who may write the folder can put another file there.
TEST(AtomicReplace, AFailedRewriteIsUndoneFromItsOwnCopy)
{
    TempDrive drive;
    const QByteArray old = "the old text";
    const QString target = drive.host(QStringLiteral("file.txt"));
    drive.write(QStringLiteral("file.txt"), old);
    ASSERT_EQ(link(QFile::encodeName(target).constData(), QFile::encodeName(drive.host(QStringLiteral("other"))).constData()), 0);
    bool planted = false;
    const auto atTheLastMoment = [&] {
        for (const QString& name : namesIn(drive.root())) {
            if (!name.startsWith(QStringLiteral("file.txt.qor-old-")))
                continue;
            drive.write(QStringLiteral("planted"), "someone else's text");
            planted = ::rename(QFile::encodeName(drive.host(QStringLiteral("planted"))).constData(),
                               QFile::encodeName(drive.host(name)).constData())
                      == 0;
        }
    };
    {
        FileSizeLimit limit(32 * 1024);
        EXPECT_EQ(ReplaceFileAtomically(target, QByteArray(64 * 1024, 'n'), -1, nullptr,
                                        {StampOfHostPath(target), atTheLastMoment}),
                  ERROR_WRITE_FAULT);
    }
    ASSERT_TRUE(planted) << "no copy beside the file during its rewrite";
    EXPECT_EQ(drive.read(QStringLiteral("file.txt")), old);
    EXPECT_EQ(drive.read(QStringLiteral("other")), old);
    // What was put there stays, under the name it was given.
    const QStringList copies = namesIn(drive.root()).filter(QStringLiteral("file.txt.qor-old-"));
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(drive.read(copies.first()), QByteArray("someone else's text"));
}

namespace {

// The bytes this process has handed to writes so far (/proc/self/io, "wchar").
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("wchar: "))
            return line.mid(7).toLongLong();
    }
    return -1;
}

} // namespace

// On a stick without links (FAT through FUSE) a new file is written once, at its name, never
// first beside it and then again; a name taken is still never replaced, and nothing is left
// beside it.
TEST(TextFiles, OnAStickWithoutLinksANewFileIsWrittenOnce)
{
    TempDrive drive;
    const qor::testing::FatStick stick(drive.host(QStringLiteral("stick")));
    if (!stick.unavailable().isEmpty())
        GTEST_SKIP() << stick.unavailable().toStdString();
    const QByteArray text(1 << 20, 'p');
    for (const char* name : {"first.bmp", "second.bmp"}) {
        SCOPED_TRACE(name);
        const qint64 before = BytesWritten();
        ASSERT_GE(before, 0);
        ASSERT_EQ(CreateFileAtomically(drive.host(QStringLiteral("stick/") + QLatin1String(name)), text), NO_ERROR);
        EXPECT_LT(BytesWritten() - before, text.size() + text.size() / 4);
        EXPECT_EQ(drive.read(QStringLiteral("stick/") + QLatin1String(name)), text);
    }
    EXPECT_EQ(CreateFileAtomically(drive.host(QStringLiteral("stick/first.bmp")), "new"), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(drive.read(QStringLiteral("stick/first.bmp")), text);
    EXPECT_EQ(namesIn(drive.host(QStringLiteral("stick"))), (QStringList{"first.bmp", "second.bmp"}));
}

// Whichever ways the folder's file system offers, a save told what it read looks at the file at
// the last moment.
TEST(AtomicReplace, EveryWayAFileSystemOffersLooksAtTheLastMoment)
{
    const struct {
        const char* what;
        FolderWays ways;
    } offered[] = {
        {"every way", {true, true, true}},
        {"no exchange, as over NFS", {true, true, false}},
        {"links, but no file without a name", {false, true, false}},
        {"neither links nor exchange, as a FAT stick", {false, false, false}},
    };
    struct Reset {
        ~Reset() { SetFolderWaysForTesting(std::nullopt); }
    } reset;
    TempDrive drive;
    int round = 0;
    for (const auto& o : offered) {
        SCOPED_TRACE(o.what);
        SetFolderWaysForTesting(o.ways);
        const QString folder = QStringLiteral("ways") + QString::number(round++);
        drive.mkdir(folder);
        ExpectSavesLookAtTheLastMoment(drive, folder);
    }
}
