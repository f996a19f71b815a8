// Loading and saving the editor's text, the backup copy, the overwrite question and the
// close query.
#include "editor/tests/EditorFilesTestSupport.h"
#include "platform/testing/OtherWriter.h"
#include "platform/testing/TempDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace editor;
using editor::testing::AskingModel;
using qor::testing::AsUnprivilegedUser;
using qor::testing::TempDrive;

namespace {

QByteArray XBytes(int n, char c = 'x')
{
    return QByteArray(n, c);
}

mode_t ModeOf(const QString& hostPath)
{
    struct stat st {};
    stat(QFile::encodeName(hostPath).constData(), &st);
    return st.st_mode & 07777;
}

void SetMode(const QString& hostPath, mode_t mode)
{
    chmod(QFile::encodeName(hostPath).constData(), mode);
}

// Backups on, the file read and its first line changed.
void ChangeWithBackups(AskingModel& m, const QString& path, QStringView line)
{
    m.EditOptions |= eoBackup;
    ASSERT_TRUE(m.LoadFromFile(path));
    m.SetLineText(m.FirstLine(), line);
}

} // namespace

TEST(Files, LoadAndSaveRoundTripsAreByteExact)
{
    TempDrive drive;
    // What the window shows otherwise than the file is noted, but the text is the file: it is
    // not modified, and saved it gives the file's bytes back.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        uint32_t changes = 0;
        int tabSize = 8;
    } cases[] = {
        {"two lines", "a\r\nb", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b", ""}},
        {"CR", "a\rb", {"a", "b"}},
        {"every kind of line end", "a\rb\n\rc", {"a", "b", "c"}, lcLineEndsUnified},
        {"LF CR LF", "\n\r\n", {"", "", ""}, lcLineEndsUnified},
        {"a final line end", "a\r\n", {"a", ""}},
        {"tabs", "ab\tc\r\n\tx", {"ab      c", "        x"}, lcTabsExpanded},
        {"tab size 4", "ab\tc", {"ab  c"}, lcTabsExpanded, 4},
        {"300 characters", XBytes(300), {QString(XBytes(255)), QString(XBytes(45))}, lcLongLinesSplit},
        {"control characters", QByteArray("a\x1A" "b\0c", 5), {"a b c"}, lcControlsReplaced},
        {"trailing blanks", "x  \r\ny", {"x  ", "y"}},
        {"blanks at the end", "x\ny  ", {"x", "y"}, lcBlanksDropped},
        {"empty", "", {""}},
        {"IBM866", "\x8F\xE0\xA8\xA2\xA5\xE2", {u"Привет"_qs}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xD0\xB6\r\n", {u"ж"_qs, ""}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString in = QStringLiteral("T/%1.TXT").arg(n);
        const QString out = QStringLiteral("T/OUT%1.TXT").arg(n);
        const QString name = QStringLiteral("C:\\T\\%1.TXT").arg(n);
        ++n;
        drive.write(in, c.bytes);
        // Nothing is locked: another writer may hold the file open meanwhile.
        QFile writer(drive.host(in));
        ASSERT_TRUE(writer.open(QIODevice::ReadWrite));

        AskingModel m;
        m.SetTabSize(c.tabSize);
        ASSERT_TRUE(m.LoadFromFile(name)) << c.name;
        EXPECT_EQ(m.Text(), c.lines) << c.name;
        EXPECT_EQ(m.FileName, name);
        EXPECT_FALSE(m.Untitled);
        EXPECT_EQ(m.LoadChanges, c.changes) << c.name;
        EXPECT_FALSE(m.Modified) << c.name;
        EXPECT_TRUE(m.UndoList.IsEmpty());
        EXPECT_EQ(m.waitDepth, 0);
        EXPECT_EQ(m.statuses, (std::vector<QString>{"Loading..." + name, ""}));

        const QString outName = QStringLiteral("C:\\") + QString(out).replace(u'/', u'\\');
        ASSERT_TRUE(m.SaveToFile(outName)) << c.name;
        EXPECT_EQ(drive.read(out), c.bytes) << c.name;
        EXPECT_EQ(m.FileName, outName);
        EXPECT_FALSE(m.Modified);
        EXPECT_EQ(m.LoadChanges, 0u);
        EXPECT_TRUE(m.errors.empty());
    }
}

TEST(Files, EditedLinesKeepTheLineEndOfTheirFile)
{
    TempDrive drive;
    // One line inserted after the first, then saved: the new line ends as the file's first one,
    // the others as they did.
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray saved;
    } cases[] = {
        {"LF", "#!/bin/sh\necho hi\n", "#!/bin/sh\nnew\necho hi\n"},
        {"CR LF", "one\r\ntwo\r\n", "one\r\nnew\r\ntwo\r\n"},
        {"CR", "one\rtwo", "one\rnew\rtwo"},
        {"mixed: the first one wins", "one\ntwo\r\nthree\r", "one\nnew\ntwo\r\nthree\r"},
        {"no line end: CR LF", "one", "one\r\nnew"},
    };
    for (const Case& c : cases) {
        drive.write("T/IN.TXT", c.bytes);
        AskingModel m;
        ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\T\\IN.TXT"))) << c.name;
        m.InsertLine(2, u"new");
        ASSERT_TRUE(m.Save()) << c.name;
        EXPECT_EQ(drive.read("T/IN.TXT"), c.saved) << c.name;
    }
    // A new text writes LF, as texts on this system end their lines.
    AskingModel fresh({"a", "b"});
    ASSERT_TRUE(fresh.SaveToFile(QStringLiteral("C:\\T\\NEW.TXT")));
    EXPECT_EQ(drive.read("T/NEW.TXT"), QByteArray("a\nb"));
}

TEST(Files, LoadingMissingUnreadableAndRefusedFiles)
{
    TempDrive drive;
    {
        // A missing file names the window, which is then titled and unchanged.
        AskingModel m;
        EXPECT_FALSE(m.LoadFromFile(QStringLiteral("c:\\t\\New.txt")));
        EXPECT_EQ(m.FileName, QStringLiteral("C:\\t\\New.txt"));
        EXPECT_FALSE(m.Untitled);
        EXPECT_FALSE(m.Modified);
        EXPECT_EQ(m.Text(), QStringList{""});
        EXPECT_TRUE(m.errors.empty());
        // A relative name is taken in the current folder.
        AskingModel relative;
        relative.LoadFromFile(QStringLiteral("rel.txt"));
        EXPECT_EQ(relative.FileName, QStringLiteral("C:\\rel.txt"));
    }
    {
        AskingModel m({"keep"});
        drive.write("T/A.TXT", "text");
        m.SetReadOnly(true);
        m.FileName = QStringLiteral("C:\\OLD.TXT");
        EXPECT_FALSE(m.LoadFromFile(QStringLiteral("C:\\T\\A.TXT")));
        EXPECT_EQ(m.FileName, QStringLiteral("C:\\OLD.TXT"));
        EXPECT_EQ(m.Text(), QStringList{"keep"});
    }
    {
        // A file that exists but cannot be read is reported, and the window stays untitled:
        // saving asks for a name instead of overwriting the file with nothing.
        drive.write("T/SECRET.TXT", "secret");
        SetMode(drive.host("T/SECRET.TXT"), 0);
        {
            AsUnprivilegedUser user;
            AskingModel m;
            EXPECT_FALSE(m.LoadFromFile(QStringLiteral("C:\\T\\SECRET.TXT")));
            EXPECT_EQ(m.errors, std::vector<QString>{"Error reading: C:\\T\\SECRET.TXT"});
            EXPECT_TRUE(m.Untitled);
            EXPECT_FALSE(m.Save());
            ASSERT_EQ(m.dialogs.size(), 1u);
            EXPECT_EQ(m.dialogs[0].FileName, QStringLiteral("C:\\T\\SECRET.TXT"));
            m.dialogAnswer = QStringLiteral("C:\\T\\SECRET.TXT");
            m.answers = {anNo};
            EXPECT_FALSE(m.Save());
        }
        SetMode(drive.host("T/SECRET.TXT"), 0644);
        EXPECT_EQ(drive.read("T/SECRET.TXT"), QByteArray("secret"));
    }
}

TEST(Files, BackupNamesAndCopies)
{
    struct Case {
        const char* name;
        uint32_t options;
        const char* backup;
    } cases[] = {
        {"C:\\X\\A.TXT", 0x01, "C:\\X\\A.BAK"},
        {"C:\\X\\A.TXT", 0x03, "C:\\X\\A.TXT.BAK"},
        {"C:\\X\\README", 0x01, "C:\\X\\README.BAK"},
        {"C:\\X.D\\README", 0x01, "C:\\X.D\\README.BAK"},
        {"C:\\X\\A.B.C", 0x01, "C:\\X\\A.B.BAK"},
        {"C:\\X\\.profile", 0x01, "C:\\X\\.profile.BAK"},
    };
    for (const Case& c : cases) {
        AskingModel m;
        m.EditOptions = c.options;
        EXPECT_EQ(m.BackupName(c.name), QString(c.backup)) << c.name;
    }

    TempDrive drive;
    drive.write("X/A.TXT", "old");
    drive.write("X/A.BAK", "older");
    // A file made private since its last backup: the backup that replaces the older one is
    // as private as the file.
    SetMode(drive.host("X/A.TXT"), 0600);
    SetMode(drive.host("X/A.BAK"), 0644);
    AskingModel m;
    ASSERT_NO_FATAL_FAILURE(ChangeWithBackups(m, QStringLiteral("C:\\X\\A.TXT"), u"new"));
    ASSERT_TRUE(m.SaveToFile(m.FileName));
    EXPECT_EQ(drive.read("X/A.TXT"), QByteArray("new"));
    EXPECT_EQ(drive.read("X/A.BAK"), QByteArray("old"));
    EXPECT_EQ(ModeOf(drive.host("X/A.BAK")), 0600u);

    m.EditOptions |= eoBackupAppendsExtension;
    ASSERT_TRUE(m.SaveToFile(m.FileName));
    EXPECT_EQ(drive.read("X/A.TXT.BAK"), QByteArray("new"));

    // Without the option no backup is made; a file named like its own backup is saved, not
    // deleted to make room for its backup.
    drive.write("Y/B.BAK", "b");
    AskingModel own;
    own.EditOptions |= eoBackup;
    ASSERT_TRUE(own.LoadFromFile(QStringLiteral("C:\\Y\\B.BAK")));
    own.SetLineText(own.FirstLine(), u"b2");
    ASSERT_TRUE(own.SaveToFile(own.FileName));
    EXPECT_EQ(drive.read("Y/B.BAK"), QByteArray("b2"));
    AskingModel none;
    ASSERT_TRUE(none.SaveToFile(QStringLiteral("C:\\Y\\C.TXT")));
    EXPECT_FALSE(drive.exists("Y/C.BAK"));
}

// With backups on, a text saved under a name no file has yet asks nothing about a backup:
// there is nothing to copy, and no backup is made. Saved again, the file has one.
TEST(Files, ANewFileSavedWithBackupsOnHasNoBackupToAskAbout)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("X"));
    AskingModel m;
    m.EditOptions |= eoBackup;
    m.SetLineText(m.FirstLine(), u"new");
    ASSERT_TRUE(m.SaveToFile(QStringLiteral("C:\\X\\NEW.TXT")));
    EXPECT_EQ(m.Asked(), QStringList());
    const QByteArray first = drive.read("X/NEW.TXT");
    EXPECT_TRUE(first.startsWith("new")) << first.constData();
    EXPECT_FALSE(drive.exists("X/NEW.BAK"));
    m.SetLineText(m.FirstLine(), u"newer");
    ASSERT_TRUE(m.SaveToFile(m.FileName));
    EXPECT_EQ(m.Asked(), QStringList());
    EXPECT_EQ(drive.read("X/NEW.BAK"), first);
}

// A backup that cannot be made (its name is a folder; an older backup the user may not
// replace) is told before anything is written: the text is saved without it only when the
// user says so, and the backup's name is left as it was either way.
TEST(Files, AFailedBackupIsToldBeforeTheSave)
{
    const struct {
        const char* what;
        bool backupIsFolder;
    } obstacles[] = {{"the backup's name is a folder", true}, {"a read-only older backup", false}};
    for (const auto& o : obstacles) {
        for (const int answer : {int(anYes), int(anCancel)}) {
            SCOPED_TRACE(std::string(o.what) + (answer == anYes ? ", saved anyway" : ", not saved"));
            TempDrive drive;
            drive.write("X/A.TXT", "old");
            if (o.backupIsFolder) {
                drive.write("X/A.BAK/inside", "kept");
            } else {
                drive.write("X/A.BAK", "older");
                SetMode(drive.host("X/A.BAK"), 0444);
            }
            SetMode(drive.host("X/A.TXT"), 0666);
            SetMode(drive.host("X"), 0777);
            {
                AsUnprivilegedUser user;
                AskingModel m;
                ASSERT_NO_FATAL_FAILURE(ChangeWithBackups(m, QStringLiteral("C:\\X\\A.TXT"), u"new"));
                m.answers = {answer};
                EXPECT_EQ(m.SaveToFile(m.FileName), answer == anYes);
                EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("no backup C:\\X\\A.BAK (5) of C:\\X\\A.TXT")});
                EXPECT_EQ(m.Modified, answer != anYes);
                EXPECT_TRUE(m.errors.empty());
            }
            EXPECT_EQ(drive.read("X/A.TXT"), QByteArray(answer == anYes ? "new" : "old"));
            if (o.backupIsFolder)
                EXPECT_EQ(drive.read("X/A.BAK/inside"), QByteArray("kept"));
            else
                EXPECT_EQ(drive.read("X/A.BAK"), QByteArray("older"));
        }
    }
}

TEST(Files, AFailedSaveLeavesTheOriginalIntact)
{
    TempDrive drive;
    drive.write("RO/A.TXT", "original\r\ntext");
    SetMode(drive.host("RO"), 0555);
    AsUnprivilegedUser user;
    AskingModel m;
    ASSERT_NO_FATAL_FAILURE(ChangeWithBackups(m, QStringLiteral("C:\\RO\\A.TXT"), u"changed"));
    ASSERT_TRUE(m.Modified);

    // Its backup cannot be made there either: told first, then the save fails all the same.
    m.answers = {anYes};
    EXPECT_FALSE(m.SaveToFile(m.FileName));
    EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("no backup C:\\RO\\A.BAK (5) of C:\\RO\\A.TXT")});
    EXPECT_EQ(m.errors, std::vector<QString>{"Error writing: C:\\RO\\A.TXT"});
    EXPECT_EQ(drive.read("RO/A.TXT"), QByteArray("original\r\ntext"));
    EXPECT_EQ(QDir(drive.host("RO")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"A.TXT"});
    EXPECT_TRUE(m.Modified);
    EXPECT_FALSE(m.Untitled);
    EXPECT_EQ(m.waitDepth, 0);
    EXPECT_GT(m.waitCalls, 0);

    // An unmapped drive fails the same way.
    EXPECT_FALSE(m.SaveToFile(QStringLiteral("Q:\\NOWHERE.TXT")));
    EXPECT_EQ(m.errors.back(), QStringLiteral("Error writing: Q:\\NOWHERE.TXT"));
    EXPECT_EQ(m.FileName, QStringLiteral("C:\\RO\\A.TXT"));
}

TEST(Files, AReadOnlyFileIsNotReplaced)
{
    TempDrive drive; // a folder everyone may write: the file's own mark must hold
    drive.write("RO.TXT", "read only");
    SetMode(drive.host("RO.TXT"), 0444);
    AsUnprivilegedUser user;
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\RO.TXT")));
    m.SetLineText(m.FirstLine(), u"changed");
    EXPECT_FALSE(m.SaveToFile(m.FileName));
    EXPECT_EQ(m.errors, std::vector<QString>{"Error writing: C:\\RO.TXT"});
    EXPECT_EQ(drive.read("RO.TXT"), QByteArray("read only"));
    EXPECT_EQ(ModeOf(drive.host("RO.TXT")), mode_t(0444));
    EXPECT_TRUE(m.Modified);
}

TEST(Files, SavingFollowsLinksAndKeepsPermissions)
{
    TempDrive drive;
    drive.write("L/real.txt", "one");
    SetMode(drive.host("L/real.txt"), 0640);
    ASSERT_TRUE(QFile::link(drive.host("L/real.txt"), drive.host("L/link.txt")));
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(QStringLiteral("C:\\L\\link.txt")));
    m.SetLineText(m.FirstLine(), u"two");
    ASSERT_TRUE(m.Save());
    EXPECT_TRUE(QFileInfo(drive.host("L/link.txt")).isSymLink());
    EXPECT_EQ(drive.read("L/real.txt"), QByteArray("two"));
    EXPECT_EQ(ModeOf(drive.host("L/real.txt")), mode_t(0640));
}

TEST(Files, PathsLongerThan255CharactersStayWhole)
{
    TempDrive drive;
    const QString a(150, u'a'), b(150, u'b');
    drive.write(a + "/" + b + "/F.TXT", "long");
    const QString name = "C:\\" + a + "\\" + b + "\\F.TXT";
    ASSERT_GT(name.size(), 300);
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(name));
    EXPECT_EQ(m.FileName, name);
    m.SetLineText(m.FirstLine(), u"longer");
    ASSERT_TRUE(m.Save());
    EXPECT_EQ(drive.read(a + "/" + b + "/F.TXT"), QByteArray("longer"));
    EXPECT_EQ(QDir(drive.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{a});
}

// A file that is not UTF-8 is read, and written back, in its code page: a Latin-1 text in
// Latin-1. A line edited, every other byte stays; a character the code page lacks is asked
// about, with the code page, line and column, and is never the reason for another encoding
// unasked.
TEST(Files, AFileKeepsItsOwnEncoding)
{
    TempDrive drive;
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray edited; // line 2 replaced by "plain"
        os2::TextEncoding encoding;
    } files[] = {
        {"LATIN1", "caf\xE9 cr\xE8me\r\nline two\r\nna\xEFve \xFC\xDF\xA9!\r\n",
         "caf\xE9 cr\xE8me\r\nplain\r\nna\xEFve \xFC\xDF\xA9!\r\n", os2::TextEncoding::Iso8859_1},
        {"IBM866", "\x8F\xE0\xA8\xA2\xA5\xE2 \xC9\xCD\xBB\nline two\n\xE1\xAB\xAE\xA2\xAE \xF0!\n",
         "\x8F\xE0\xA8\xA2\xA5\xE2 \xC9\xCD\xBB\nplain\n\xE1\xAB\xAE\xA2\xAE \xF0!\n", os2::TextEncoding::Ibm866},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString path = QStringLiteral("F/%1.TXT").arg(QLatin1String(f.name));
        const QString name = QStringLiteral("C:\\F\\%1.TXT").arg(QLatin1String(f.name));
        drive.write(path, f.bytes);
        AskingModel m;
        ASSERT_TRUE(m.LoadFromFile(name));
        EXPECT_EQ(m.Encoding, f.encoding);
        m.ReplaceLine(2, u"plain");
        ASSERT_TRUE(m.Save());
        EXPECT_EQ(drive.read(path), f.edited);
        EXPECT_TRUE(m.questions.empty());

        // A euro sign in line 3, column 2: Back writes nothing and shows where it is.
        m.ReplaceLine(3, u"x€y");
        m.GotoPos({1, 1});
        m.answers = {anCancel};
        EXPECT_FALSE(m.Save());
        EXPECT_EQ(m.Asked(), QStringList{os2::EncodingName(f.encoding) + QStringLiteral(" lacks U+20ac at 3:2: ") + name});
        EXPECT_EQ(drive.read(path), f.edited);
        EXPECT_TRUE(m.Modified);
        EXPECT_EQ(m.CaretPos, (TTextPos{3, 2}));
        EXPECT_EQ(m.Encoding, f.encoding);

        // Saved in UTF-8 when the user says so, and from then on.
        m.answers = {anYes};
        ASSERT_TRUE(m.Save());
        EXPECT_EQ(m.Encoding, os2::TextEncoding::Utf8);
        const QString lineEnd = f.bytes.contains('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
        EXPECT_EQ(drive.read(path), m.Text().join(lineEnd).toUtf8());
        EXPECT_FALSE(m.Modified);
    }
}

// Another program or editor window that wrote the file (or deleted it) after this window read
// it: a save asks first. Cancel writes nothing, No saves under another name asked for, Yes
// writes over it, and the next save asks no more. A file that was missing when read and is
// there now counts as written meanwhile too.
TEST(Files, ASaveNeverWritesOverAFileChangedOnDiskUnasked)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\D\\A.TXT");
    const QString host = drive.host(QStringLiteral("D/A.TXT"));
    const QString mine = QStringLiteral("C:\\D\\MINE.TXT");
    const struct {
        const char* how;
        std::function<void()> change; // after this window read the file
        bool deleted;
        bool missingAtFirst = false;
    } changes[] = {
        {"saved by another window",
         [&] {
             AskingModel other;
             ASSERT_TRUE(other.LoadFromFile(name));
             other.ReplaceLine(1, u"other");
             ASSERT_TRUE(other.Save());
         },
         false},
        {"rewritten in place, same size, one nanosecond later",
         [&] {
             struct stat st {};
             ASSERT_EQ(stat(QFile::encodeName(host).constData(), &st), 0);
             QFile file(host);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_EQ(file.write("OTHER"), 5);
             ASSERT_TRUE(file.flush());
             timespec times[2] = {st.st_atim, st.st_mtim};
             times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
             ASSERT_EQ(futimens(file.handle(), times), 0);
         },
         false},
        {"rewritten in place, same size, its times put back",
         [&] { ASSERT_TRUE(qor::testing::RewriteKeepingTimes(host, "FIRST")); }, false},
        {"deleted", [&] { ASSERT_TRUE(QFile::remove(host)); }, true},
        {"made where there was none", [&] { drive.write(QStringLiteral("D/A.TXT"), "made"); }, false, true},
    };
    for (const auto& c : changes) {
        for (const int answer : {anCancel, anNo, anYes}) {
            SCOPED_TRACE(std::string(c.how) + ", answer " + std::to_string(answer));
            QFile::remove(host);
            QFile::remove(drive.host(QStringLiteral("D/MINE.TXT")));
            if (!c.missingAtFirst)
                drive.write(QStringLiteral("D/A.TXT"), "first");
            AskingModel m;
            EXPECT_EQ(m.LoadFromFile(name), !c.missingAtFirst);
            m.ReplaceLine(1, u"mine");
            ASSERT_NO_FATAL_FAILURE(c.change());
            const bool there = QFile::exists(host);
            const QByteArray theirs = there ? drive.read(QStringLiteral("D/A.TXT")) : QByteArray();

            m.answers = {answer};
            m.dialogAnswer = mine;
            EXPECT_EQ(m.Save(), answer != anCancel);
            EXPECT_EQ(m.Asked(), QStringList{(c.deleted ? QStringLiteral("deleted: ") : QStringLiteral("changed: ")) + name});
            if (answer == anYes) {
                EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), QByteArray("mine"));
                m.ReplaceLine(1, u"again");
                m.questions.clear();
                EXPECT_TRUE(m.Save());
                EXPECT_TRUE(m.questions.empty());
                EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), QByteArray("again"));
                continue;
            }
            // Theirs stays as they left it.
            EXPECT_EQ(QFile::exists(host), there);
            if (there) {
                EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), theirs);
            }
            if (answer == anCancel) {
                EXPECT_TRUE(m.Modified);
                EXPECT_TRUE(m.dialogs.empty());
            } else {
                ASSERT_EQ(m.dialogs.size(), 1u);
                EXPECT_EQ(m.dialogs[0].FileName, name);
                EXPECT_EQ(m.FileName, mine);
                EXPECT_EQ(drive.read(QStringLiteral("D/MINE.TXT")), QByteArray("mine"));
            }
        }
    }
}

namespace {

// Another program writes the file while the save asks about the encoding, or at the moment
// the new text is about to take the file's place; each once.
class InterruptedModel : public AskingModel {
public:
    int AskEncodingLoss(const QString& name, os2::TextEncoding encoding, int line, int column,
                        char32_t character) override
    {
        if (whileEncodingAsked)
            std::exchange(whileEncodingAsked, nullptr)();
        return AskingModel::AskEncodingLoss(name, encoding, line, column, character);
    }
    void LastMomentOfSave() override
    {
        if (atLastMoment)
            std::exchange(atLastMoment, nullptr)();
    }

    std::function<void()> whileEncodingAsked;
    std::function<void()> atLastMoment;
};

} // namespace

// A file written by another program while the save is under way (while the user answers the
// question about the encoding, or at the very moment the text takes its place) is asked about
// as one written before: Cancel leaves theirs as they wrote it, Yes writes over it.
TEST(Files, AFileWrittenWhileASaveIsUnderWayIsAskedAbout)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\E\\A.TXT");
    const QString host = drive.host(QStringLiteral("E/A.TXT"));
    const struct {
        const char* when;
        bool whileEncodingAsked;
        const char16_t* line;
        QByteArray mine;
        QStringList asked;
    } cases[] = {
        {"while the encoding is asked about", true, u"\u20ac", "\xe2\x82\xac",
         {QStringLiteral("IBM866 lacks U+20ac at 1:1: ") + name, QStringLiteral("changed: ") + name}},
        {"at the last moment", false, u"mine", "mine", {QStringLiteral("changed: ") + name}},
    };
    for (const auto& c : cases) {
        for (const int answer : {anCancel, anYes}) {
            SCOPED_TRACE(std::string(c.when) + ", answer " + std::to_string(answer));
            // A Russian text in IBM866.
            drive.write(QStringLiteral("E/A.TXT"), os2::EncodeText(u"Один, два, три, четыре, пять: вышел зайчик погулять."_qs,
                                                               os2::TextEncoding::Ibm866));
            InterruptedModel m;
            ASSERT_TRUE(m.LoadFromFile(name));
            m.ReplaceLine(1, QString::fromUtf16(c.line));
            const auto theirs = [&] { ASSERT_TRUE(qor::testing::ReplaceByRename(host, "theirs")); };
            (c.whileEncodingAsked ? m.whileEncodingAsked : m.atLastMoment) = theirs;
            m.answers = c.whileEncodingAsked ? std::deque<int>{anYes, answer} : std::deque<int>{answer};

            EXPECT_EQ(m.Save(), answer == anYes);
            EXPECT_EQ(m.Asked(), c.asked);
            EXPECT_EQ(drive.read(QStringLiteral("E/A.TXT")), answer == anYes ? c.mine : QByteArray("theirs"));
            EXPECT_EQ(m.Modified, answer != anYes);
            EXPECT_EQ(QDir(drive.host(QStringLiteral("E"))).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("A.TXT")});
        }
    }
}

// The user comes back to a window whose text holds no change while its file was written
// meanwhile: it offers once per state of the file to read it again; Yes reads it, the caret
// stays on its line, and the next save asks nothing. A changed text or a deleted file is
// never offered.
TEST(Files, ComingBackToAnUnchangedTextOffersToReadItsFileAgain)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\R\\A.TXT");
    drive.write(QStringLiteral("R/A.TXT"), "one\ntwo\nthree\n");
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(name));
    m.PlaceCaret(3, 3, 2, 2);
    EXPECT_FALSE(m.OfferReload());
    EXPECT_TRUE(m.questions.empty());

    const auto writeOther = [&](const QString& text) {
        AskingModel other;
        ASSERT_TRUE(other.LoadFromFile(name));
        other.ReplaceLine(1, text);
        ASSERT_TRUE(other.Save());
    };
    writeOther(QStringLiteral("ONE"));
    m.answers = {anNo, anNo};
    EXPECT_FALSE(m.OfferReload());
    EXPECT_FALSE(m.OfferReload());
    EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("reload: ") + name});
    EXPECT_EQ(m.Text(), (QStringList{"one", "two", "three", ""}));

    writeOther(QStringLiteral("uno"));
    m.answers = {anYes};
    EXPECT_TRUE(m.OfferReload());
    EXPECT_EQ(m.Text(), (QStringList{"uno", "two", "three", ""}));
    EXPECT_FALSE(m.Modified);
    EXPECT_TRUE(m.UndoList.IsEmpty());
    EXPECT_EQ(m.CaretPos, (TTextPos{3, 2}));
    EXPECT_TRUE(m.ViewConsistent());
    m.ReplaceLine(2, u"dos");
    m.questions.clear();
    ASSERT_TRUE(m.Save());
    EXPECT_TRUE(m.questions.empty());
    EXPECT_EQ(drive.read(QStringLiteral("R/A.TXT")), QByteArray("uno\ndos\nthree\n"));

    // A text with a change of its own: the save will ask instead.
    m.ReplaceLine(3, u"tres");
    writeOther(QStringLiteral("eins"));
    EXPECT_FALSE(m.OfferReload());
    EXPECT_TRUE(m.questions.empty());
    // Nothing to read.
    m.SetModified(false);
    ASSERT_TRUE(QFile::remove(drive.host(QStringLiteral("R/A.TXT"))));
    EXPECT_FALSE(m.OfferReload());
    EXPECT_TRUE(m.questions.empty());
}

TEST(Files, SavingAnUntitledWindowAsksForANameAndBeforeOverwriting)
{
    TempDrive drive;
    drive.write("X/E.TXT", "old");
    struct Case {
        int answer;
        bool result;
        QByteArray file;
    } cases[] = {
        {anCancel, false, "old"},
        {anNo, false, "old"}, // keeping the old file is no successful save
        {anYes, true, "new"},
    };
    for (const Case& c : cases) {
        AskingModel m({"new"});
        m.Modified = true;
        m.FileMask = QStringLiteral("*.TXT");
        m.dialogAnswer = QStringLiteral("C:\\X\\E.TXT");
        m.answers = {c.answer};
        EXPECT_EQ(m.Save(), c.result) << c.answer;
        ASSERT_EQ(m.dialogs.size(), 1u);
        EXPECT_EQ(m.dialogs[0].Caption, QStringLiteral("Save file as"));
        EXPECT_EQ(m.dialogs[0].DefaultExt, QStringLiteral("TXT"));
        ASSERT_EQ(m.questions.size(), 1u);
        EXPECT_EQ(m.questions[0].text, QStringLiteral("File C:\\X\\E.TXT exists, overwrite?"));
        EXPECT_EQ(m.questions[0].kind, mkWarning);
        EXPECT_EQ(m.questions[0].buttons, 11u);
        EXPECT_EQ(drive.read("X/E.TXT"), c.file);
        EXPECT_EQ(m.Untitled, !c.result);
        EXPECT_EQ(m.Modified, !c.result);
    }

    AskingModel cancelled;
    EXPECT_FALSE(cancelled.Save());
    EXPECT_TRUE(cancelled.questions.empty());

    AskingModel fresh({"x"});
    EXPECT_TRUE(fresh.SaveAs(QStringLiteral("x\\NEW.TXT"))); // the folder X, found without regard to case
    EXPECT_TRUE(fresh.questions.empty());
    EXPECT_EQ(fresh.FileName, QStringLiteral("C:\\x\\NEW.TXT"));
    EXPECT_EQ(drive.read("X/NEW.TXT"), QByteArray("x"));

    for (auto [mask, ext] : {std::pair{"*.*", ""}, {"*", ""}, {"*.pas", "pas"}, {"*.tar.gz", "tar.gz"}}) {
        AskingModel m;
        m.FileMask = mask;
        EXPECT_EQ(m.DefaultSaveExtension(), QString(ext)) << mask;
    }
}

TEST(Files, CloseQuery)
{
    TempDrive drive;
    drive.mkdir("X");
    struct Case {
        const char* name;
        bool modified, untitled;
        const char* fileName;
        int answer;
        const char* dialogAnswer;
        bool mayClose;
        const char* question; // nullptr: nothing is asked
    } cases[] = {
        {"unchanged", false, true, "", anCancel, "", true, nullptr},
        {"new text, No", true, true, "", anNo, "", true, "File was changed, save?"},
        {"named, Cancel", true, false, "C:\\X\\A.TXT", anCancel, "", false, "File C:\\X\\A.TXT was changed, save?"},
        {"named, Yes", true, false, "C:\\X\\A.TXT", anYes, "", true, "File C:\\X\\A.TXT was changed, save?"},
        {"untitled with a name", true, true, "C:\\X\\B.TXT", anNo, "", true, "File C:\\X\\B.TXT was changed, save?"},
        {"Yes, dialog cancelled", true, true, "", anYes, "", false, "File was changed, save?"},
        {"Yes, saved as", true, true, "", anYes, "C:\\X\\C.TXT", true, "File was changed, save?"},
        {"Yes, saving fails", true, false, "C:\\NO\\SUCH\\D.TXT", anYes, "", false,
         "File C:\\NO\\SUCH\\D.TXT was changed, save?"},
    };
    for (const Case& c : cases) {
        AskingModel m({"text"});
        m.Modified = c.modified;
        m.Untitled = c.untitled;
        m.FileName = c.fileName;
        m.answers = {c.answer};
        m.dialogAnswer = c.dialogAnswer;
        EXPECT_EQ(m.CloseQuery(), c.mayClose) << c.name;
        if (!c.question) {
            EXPECT_TRUE(m.questions.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(m.questions.empty()) << c.name;
        EXPECT_EQ(m.questions[0].text, QString(c.question)) << c.name;
        EXPECT_EQ(m.questions[0].kind, mkInformation);
        EXPECT_EQ(m.questions[0].buttons, AnswerYesNoCancel);
    }
    EXPECT_EQ(drive.read("X/A.TXT"), QByteArray("text"));
    EXPECT_EQ(drive.read("X/C.TXT"), QByteArray("text"));
}

namespace {

// Repeats a change of a file's metadata until its change time has moved on from what it was
// (the clock behind it ticks coarsely); false when the change fails.
bool UntilTheChangeTimeMoves(const QString& hostPath, const std::function<bool()>& change)
{
    struct stat before {};
    if (stat(QFile::encodeName(hostPath).constData(), &before) != 0)
        return false;
    struct stat now {};
    do {
        if (!change() || stat(QFile::encodeName(hostPath).constData(), &now) != 0)
            return false;
    } while (now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    return true;
}

struct MetadataChange {
    const char* how;
    std::function<bool(const QString& hostPath)> change;
    bool contentsChanged; // the file holds other bytes of the same size, its times put back
};

const MetadataChange MetadataChanges[] = {
    {"made executable",
     [](const QString& host) {
         return UntilTheChangeTimeMoves(host, [&] { return chmod(QFile::encodeName(host).constData(), 0755) == 0; });
     },
     false},
    {"given a second name",
     [](const QString& host) {
         const QByteArray second = QFile::encodeName(host + QStringLiteral(".link"));
         return UntilTheChangeTimeMoves(host, [&] {
             unlink(second.constData());
             return link(QFile::encodeName(host).constData(), second.constData()) == 0;
         });
     },
     false},
    {"given an extended attribute",
     [](const QString& host) {
         // A value the file does not hold yet: a save keeps the attribute, and setting the
         // value it holds again need not touch the change time.
         char value = 'a';
         return UntilTheChangeTimeMoves(host, [&] {
             char held[1] = {};
             if (getxattr(QFile::encodeName(host).constData(), "user.tag", held, 1) == 1 && held[0] == value)
                 value = char(value == 'z' ? 'a' : value + 1);
             return setxattr(QFile::encodeName(host).constData(), "user.tag", &value, 1, 0) == 0;
         });
     },
     false},
    {"rewritten in place, same size, its times put back",
     [](const QString& host) {
         QFile file(host);
         return file.open(QIODevice::ReadOnly) && qor::testing::RewriteKeepingTimes(host, file.readAll().toUpper());
     },
     true},
};

ino_t InodeOf(const QString& hostPath)
{
    struct stat st {};
    stat(QFile::encodeName(hostPath).constData(), &st);
    return st.st_ino;
}

} // namespace

// A chmod, a new link or an attribute moves a file's change time and nothing else: the window
// compares the file's bytes with those it read or wrote before it asks anything, and asks only
// when they differ. An untouched text is then still its file's (nothing is written), a changed
// one is saved without a question, and the window does not offer to read the file again.
TEST(Files, AFileWhoseChangeTimeAloneMovedIsComparedBeforeAnythingIsAsked)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\D\\A.TXT");
    const QString host = drive.host(QStringLiteral("D/A.TXT"));
    for (const MetadataChange& c : MetadataChanges) {
        SCOPED_TRACE(c.how);
        QFile::remove(host);
        QFile::remove(host + QStringLiteral(".link"));
        drive.write(QStringLiteral("D/A.TXT"), "first\n");
        AskingModel m;
        ASSERT_TRUE(m.LoadFromFile(name));
        if (!c.change(host)) {
            if (errno == ENOTSUP || errno == EOPNOTSUPP)
                continue; // no user attributes on this file system
            FAIL() << "the change failed: " << strerror(errno);
        }
        const ino_t inode = InodeOf(host);
        const QByteArray there = drive.read(QStringLiteral("D/A.TXT"));
        m.answers = {anNo, anCancel};
        EXPECT_EQ(m.OfferReload(), false);
        EXPECT_EQ(m.Asked(), c.contentsChanged ? QStringList{QStringLiteral("reload: ") + name} : QStringList{});
        m.questions.clear();
        m.answers.clear();
        if (!c.contentsChanged) {
            // Untouched: still its file's, not written.
            EXPECT_TRUE(m.Save());
            EXPECT_EQ(InodeOf(host), inode);
        }
        m.ReplaceLine(1, u"mine");
        m.answers = {anCancel};
        EXPECT_EQ(m.Save(), !c.contentsChanged);
        if (c.contentsChanged) {
            EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("changed: ") + name});
            EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), there);
            continue;
        }
        EXPECT_TRUE(m.questions.empty()) << m.Asked().join(u'|').toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), QByteArray("mine\n"));
        // Once more on the file just written.
        ASSERT_TRUE(c.change(host));
        m.ReplaceLine(1, u"again");
        EXPECT_TRUE(m.Save());
        EXPECT_TRUE(m.questions.empty()) << m.Asked().join(u'|').toStdString();
        EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), QByteArray("again\n"));
    }
}

namespace {

// The bytes this process has read so far, by any means.
qint64 BytesReadByThisProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

} // namespace

// The user said No to reading again a file rewritten with its size and times kept: coming back
// to the window does not read the whole file once more to learn what it already asked about
// (on a large file each time the window gets the focus).
TEST(Files, AFileOfferedToBeReadAgainIsNotComparedAgain)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\A.TXT");
    const QString host = drive.host(QStringLiteral("A.TXT"));
    const QByteArray line(99, 'x');
    drive.write(QStringLiteral("A.TXT"), (line + '\n').repeated(20000));
    AskingModel m;
    ASSERT_TRUE(m.LoadFromFile(name));
    const MetadataChange& rewrite = MetadataChanges[std::size(MetadataChanges) - 1];
    ASSERT_TRUE(rewrite.contentsChanged);
    ASSERT_TRUE(rewrite.change(host));
    m.answers = {anNo};
    EXPECT_FALSE(m.OfferReload());
    EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("reload: ") + name});
    const qint64 before = BytesReadByThisProcess();
    ASSERT_GE(before, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m.OfferReload());
    EXPECT_LT(BytesReadByThisProcess() - before, 2'000'000);
    EXPECT_EQ(m.Asked(), QStringList{QStringLiteral("reload: ") + name});
}

// A text restored from its recovery copy asks before its save only when its file has changed
// since the run that kept the copy read it: not for a change of its change time alone, even
// though that run has ended.
TEST(Files, ARestoredTextAsksBeforeItsSaveOnlyWhenItsFileChangedSinceTheCopy)
{
    TempDrive drive;
    const QString name = QStringLiteral("C:\\D\\A.TXT");
    const QString host = drive.host(QStringLiteral("D/A.TXT"));
    std::vector<MetadataChange> changes(std::begin(MetadataChanges), std::end(MetadataChanges));
    changes.push_back({"untouched", [](const QString&) { return true; }, false});
    changes.push_back({"replaced by another program",
                       [](const QString& host) { return qor::testing::ReplaceByRename(host, "theirs\n"); },
                       true});
    for (const MetadataChange& c : changes) {
        SCOPED_TRACE(c.how);
        QFile::remove(host);
        QFile::remove(host + QStringLiteral(".link"));
        drive.write(QStringLiteral("D/A.TXT"), "first\n\tsecond\n");
        os2::RecoveryCopy copy;
        {
            AskingModel m;
            ASSERT_TRUE(m.LoadFromFile(name));
            m.ReplaceLine(1, u"mine");
            copy = editor::testing::RecoveryCopyOf(m);
        }
        if (!c.change(host)) {
            if (errno == ENOTSUP || errno == EOPNOTSUPP)
                continue;
            FAIL() << "the change failed: " << strerror(errno);
        }
        const QByteArray there = drive.read(QStringLiteral("D/A.TXT"));
        AskingModel r;
        r.RestoreCopy(copy);
        r.answers = {anCancel};
        EXPECT_EQ(r.Save(), !c.contentsChanged);
        if (c.contentsChanged) {
            EXPECT_EQ(r.Asked(), QStringList{QStringLiteral("changed: ") + name});
            EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), there);
        } else {
            EXPECT_TRUE(r.questions.empty()) << r.Asked().join(u'|').toStdString();
            EXPECT_EQ(drive.read(QStringLiteral("D/A.TXT")), QByteArray("mine\n\tsecond\n")) << "the tab kept";
        }
    }
}
