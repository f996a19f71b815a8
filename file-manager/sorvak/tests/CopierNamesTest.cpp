// What a job puts where, on a file system whose names differ by case and by any byte, while
// other programs and users work in the same folders: every file arrives under its own
// name, and nothing outside the job is replaced or written through.
#include "file-manager/sorvak/CopierJob.h"
#include "file-manager/sorvak/CopierWindow.h"
#include "file-manager/sorvak/tests/CopierTesting.h"

#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvak;
using namespace sorvak::testing;
using qor::testing::TempDrive;

namespace {

QByteArray HostOf(const QString& path)
{
    return os2::HostNameToBytes(path);
}

// Each pair names two entries on Linux: only case tells them apart (also for bytes that are
// not UTF-8, and for letters beyond ASCII), or the Kelvin sign, whose case folds to "k".
const std::pair<QByteArray, QByteArray> Twins[] = {
    {"xt_MARK.h", "xt_mark.h"},
    {"bad\xff", "BAD\xff"},
    {"\xc3\xa9", "\xc3\x89"},
    {"k", "\xe2\x84\xaa"},
};

// Case twins in a folder of the case (and two folders "Sub" and "sub") and as two entries of
// the case of their own, copied and moved with overwrite on and off, into a destination
// where the folder is made or already there, on this drive or another file system: every
// file arrives with its own bytes, nothing is reported, and a move leaves no source.
void ExpectEveryTwinArrives(bool otherDrive)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move}) {
        for (const bool overwrite : {false, true}) {
            for (const bool folderThere : {false, true}) {
                SCOPED_TRACE(int(op) * 100 + overwrite * 10 + folderThere);
                TempDrive drive;
                std::optional<SecondDrive> second;
                if (otherDrive) {
                    second.emplace(drive);
                    if (!second->SkipReason().empty())
                        GTEST_SKIP() << second->SkipReason();
                }
                drive.mkdir(QStringLiteral("S"));
                for (const auto& [one, other] : Twins) {
                    drive.writeRaw("S/" + one, "one " + one);
                    drive.writeRaw("S/" + other, "other " + other);
                }
                drive.write(QStringLiteral("S/Sub/x"), "Sub");
                drive.write(QStringLiteral("S/sub/x"), "sub");
                drive.write(QStringLiteral("T/A.txt"), "A");
                drive.write(QStringLiteral("T/a.txt"), "a");
                const QByteArray source = HostOf(drive.host(QStringLiteral("S")));
                const QMap<QByteArray, QByteArray> tree = Tree(source);
                const QString dest = otherDrive ? second->host(QStringLiteral("Dest")) : drive.host(QStringLiteral("Dest"));
                QDir().mkpath(dest + (folderThere ? QStringLiteral("/S") : QString()));

                const brenvik::TJobList list =
                    ListOf(otherDrive ? QStringLiteral("D:\\Dest\\") : QStringLiteral("C:\\Dest\\"),
                           {QStringLiteral("C:\\S"), QStringLiteral("C:\\T\\A.txt"), QStringLiteral("C:\\T\\a.txt")});
                EXPECT_EQ(list.Entries.size(), 3);
                EXPECT_EQ(RunAll(op, overwrite, list), std::vector<Failed>{});

                EXPECT_EQ(Tree(HostOf(dest + QStringLiteral("/S"))), tree);
                EXPECT_EQ(Tree(HostOf(dest)).value("A.txt"), "A");
                EXPECT_EQ(Tree(HostOf(dest)).value("a.txt"), "a");
                EXPECT_EQ(drive.exists(QStringLiteral("S")), op == TOperation::Copy);
                EXPECT_EQ(Tree(HostOf(drive.host(QStringLiteral("T")))).size(), op == TOperation::Copy ? 2 : 0);
                if (op == TOperation::Copy) {
                    EXPECT_EQ(Tree(source), tree);
                }
            }
        }
    }
}

// The job list as the file manager writes it for the folder S holding a.bin, then
// readme.txt, in that order, or for the two files of S as entries of their own.
brenvik::TJobList AThenReadme(bool folder)
{
    brenvik::TJobList list;
    EXPECT_TRUE(brenvik::ParseJobList(folder ? QByteArray("3\r\nC:\\Dest\\\r\nb C:\\S\r\nf a.bin\r\nf readme.txt\r\n")
                                             : QByteArray("2\r\nC:\\Dest\\\r\nf C:\\S\\a.bin\r\nf C:\\S\\readme.txt\r\n"),
                                      &list));
    return list;
}

} // namespace

TEST(CopierNames, CaseTwinsEachArrive)
{
    ExpectEveryTwinArrives(false);
}

TEST(CopierNames, CaseTwinsEachArriveOnAnotherFileSystem)
{
    ExpectEveryTwinArrives(true);
}

// A list's folder whose name is gone while a folder of that name in another case is there
// (renamed since, or a twin): a file named in it is not found, whatever the operation, and
// the file of the other folder stays as it was.
TEST(CopierNames, AListedFolderIsNeverAnotherSpelling)
{
    for (const TOperation op : {TOperation::Copy, TOperation::Move, TOperation::Delete}) {
        SCOPED_TRACE(int(op));
        TempDrive drive;
        drive.write(QStringLiteral("DATA/Sub/x.txt"), "other");
        drive.mkdir(QStringLiteral("Dest"));
        const brenvik::TJobList list =
            ListOf(op == TOperation::Delete ? QString() : QStringLiteral("C:\\Dest\\"),
                   {QStringLiteral("C:\\Data\\Sub\\x.txt"), QStringLiteral("C:\\DATA\\sub\\x.txt")});
        EXPECT_EQ(RunAll(op, true, list), (std::vector<Failed>{{QStringLiteral("C:\\Data\\Sub\\x.txt"), TFailure::NotFound},
                                                               {QStringLiteral("C:\\DATA\\sub\\x.txt"), TFailure::NotFound}}));
        EXPECT_EQ(drive.read(QStringLiteral("DATA/Sub/x.txt")), "other");
        EXPECT_FALSE(drive.exists(QStringLiteral("Dest/x.txt")));
    }
}

// A file that another program puts where the job's next file goes while the job runs is
// never replaced: between two files of the job with overwrite off, or between the job's look
// and its write whatever the flag says (in a folder the job made, or one that was there;
// a small file, one large enough to be named by a rename; copied, moved by a rename,
// moved between drives; a second name of the file before it, which the job links to that
// file's copy). It is reported as existing, and a move keeps its source.
TEST(CopierNames, AFileThatAppearsIsNeverReplaced)
{
    enum When { BetweenFiles, AfterTheLook };
    enum How { Copy, MoveByRename, MoveBetweenDrives, CopyASecondName, MoveASecondNameBetweenDrives };
    for (const When when : {BetweenFiles, AfterTheLook}) {
        for (const How how : {Copy, MoveByRename, MoveBetweenDrives, CopyASecondName, MoveASecondNameBetweenDrives}) {
            const bool copy = how == Copy || how == CopyASecondName;
            const bool secondName = how == CopyASecondName || how == MoveASecondNameBetweenDrives;
            for (const bool folder : {false, true}) {
                for (const int size : {10, 100 << 10}) {
                    for (const bool overwrite : {false, true}) {
                        if (when == BetweenFiles && overwrite)
                            continue; // what is there when the job looks, overwrite replaces
                        if (how == MoveByRename && folder)
                            continue; // a folder moved by a rename goes whole: no second file
                        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(when).arg(how).arg(folder).arg(size).arg(overwrite).toStdString());
                        TempDrive drive;
                        drive.write(QStringLiteral("S/a.bin"), QByteArray(size, 'a'));
                        if (secondName) {
                            ASSERT_EQ(link(HostOf(drive.host(QStringLiteral("S/a.bin"))).constData(),
                                           HostOf(drive.host(QStringLiteral("S/readme.txt"))).constData()),
                                      0);
                        } else {
                            drive.write(QStringLiteral("S/readme.txt"), QByteArray(size, 'r'));
                        }
                        drive.mkdir(QStringLiteral("Dest"));
                        const QString there = folder ? QStringLiteral("Dest/S/readme.txt") : QStringLiteral("Dest/readme.txt");
                        bool planted = false;
                        const auto plant = [&] {
                            drive.write(there, "theirs");
                            planted = true;
                        };
                        TCopier copier(copy ? TOperation::Copy : TOperation::Move, overwrite, AThenReadme(folder));
                        if (how == MoveBetweenDrives || how == MoveASecondNameBetweenDrives)
                            BetweenDrives(copier);
                        if (when == AfterTheLook) {
                            const auto real = copier.Copy;
                            copier.Copy = [&, real](const os2::HeldFolder& from, const os2::HeldEntry& source,
                                                    const os2::HeldFolder& to, const os2::HeldEntry& target,
                                                    os2::ULONG options, const os2::CopyProgress* progress) {
                                if (source.name == u"readme.txt")
                                    plant();
                                return real(from, source, to, target, options, progress);
                            };
                            const auto rename = copier.Rename;
                            copier.Rename = [&, rename](const os2::HeldFolder& from, const QString& name,
                                                        const os2::HeldFolder& into, const QString& newName) {
                                if (name == u"readme.txt" && how == MoveByRename)
                                    plant();
                                return rename(from, name, into, newName);
                            };
                            const auto link = copier.Link;
                            copier.Link = [&, link](const os2::HeldFolder& folder, const QString& from, uint64_t device,
                                                    uint64_t inode, const os2::HeldFolder& to, const os2::HeldEntry& target,
                                                    os2::ULONG options) {
                                if (target.name == u"readme.txt")
                                    plant();
                                return link(folder, from, device, inode, to, target, options);
                            };
                        }
                        while (copier.Step()) {
                            if (when == BetweenFiles && !planted && copier.Current().endsWith(QStringLiteral("a.bin")))
                                plant();
                        }
                        ASSERT_TRUE(planted);
                        std::vector<Failed> expected{{QStringLiteral("C:\\") + QString(there).replace(u'/', u'\\'), TFailure::Exists}};
                        if (!copy && folder)
                            expected.push_back({QStringLiteral("C:\\S"), TFailure::NotEmptied});
                        EXPECT_EQ(FailuresOf(copier), expected);
                        EXPECT_EQ(drive.read(there), "theirs");
                        EXPECT_EQ(drive.read(QString(there).replace(QStringLiteral("readme.txt"), QStringLiteral("a.bin"))),
                                  QByteArray(size, 'a'));
                        EXPECT_EQ(drive.read(QStringLiteral("S/readme.txt")), QByteArray(size, secondName ? 'a' : 'r'));
                        // Nothing of the copy is left beside it.
                        EXPECT_EQ(Tree(HostOf(drive.host(QStringLiteral("Dest")))).size(), folder ? 3 : 2);
                    }
                }
            }
        }
    }
}

// Another user who may write in the target folder swaps a link in for a target between the
// job's look and its write, to a file or a folder of someone else's, or swaps the target's
// folder itself for a link: nothing outside the job's folders changes, not the files' bytes,
// modes or owners. A target that was a file is replaced by the copy (the link itself goes);
// one that was missing is reported as existing, the link left as it is.
TEST(CopierNames, ALinkSwappedInIsNeverWrittenThrough)
{
    enum Swap { FileForLinkToFile, FileForLinkToFolder, NothingForLink, FolderForLink };
    for (const Swap swap : {FileForLinkToFile, FileForLinkToFolder, NothingForLink, FolderForLink}) {
        for (const bool betweenDrives : {false, true}) {
            for (const int size : {10, 100 << 10}) {
                SCOPED_TRACE(swap * 100 + betweenDrives * 10 + (size > 10));
                TempDrive drive;
                drive.write(QStringLiteral("Outside/secret.txt"), "secret");
                ASSERT_EQ(chmod(QFile::encodeName(drive.host(QStringLiteral("Outside/secret.txt"))).constData(), 0600), 0);
                drive.mkdir(QStringLiteral("Outside/dir"));
                drive.write(QStringLiteral("S/a.txt"), QByteArray(size, 'n'));
                drive.mkdir(QStringLiteral("Dest/S"));
                if (swap != NothingForLink)
                    drive.write(QStringLiteral("Dest/S/a.txt"), "old");
                const QByteArray outside = HostOf(drive.host(QStringLiteral("Outside")));
                const QMap<QByteArray, QByteArray> before = Tree(outside);
                const struct stat secret = StatOf(drive, QStringLiteral("Outside/secret.txt"));

                TCopier copier(betweenDrives ? TOperation::Move : TOperation::Copy, true,
                               ListOf(QStringLiteral("C:\\Dest\\"), {QStringLiteral("C:\\S")}));
                if (betweenDrives)
                    BetweenDrives(copier);
                const auto real = copier.Copy;
                copier.Copy = [&, real](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                                        const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress) {
                    const QByteArray at = QFile::encodeName(drive.host(QStringLiteral("Dest/S/a.txt")));
                    if (swap == FolderForLink) {
                        EXPECT_EQ(rename(QFile::encodeName(drive.host(QStringLiteral("Dest/S"))).constData(),
                                         QFile::encodeName(drive.host(QStringLiteral("Dest/Aside"))).constData()), 0);
                        EXPECT_EQ(symlink("../Outside/dir", QFile::encodeName(drive.host(QStringLiteral("Dest/S"))).constData()), 0);
                    } else {
                        if (swap != NothingForLink) {
                            EXPECT_EQ(unlink(at.constData()), 0);
                        }
                        EXPECT_EQ(symlink(swap == FileForLinkToFolder ? "../../Outside/dir" : "../../Outside/secret.txt",
                                          at.constData()), 0);
                    }
                    return real(from, source, to, target, options, progress);
                };
                const std::vector<Failed> failures = RunAll(copier);

                EXPECT_EQ(Tree(outside), before);
                const struct stat after = StatOf(drive, QStringLiteral("Outside/secret.txt"));
                EXPECT_EQ(after.st_mode, secret.st_mode);
                EXPECT_EQ(after.st_uid, secret.st_uid);
                EXPECT_EQ(after.st_ino, secret.st_ino);
                if (swap == NothingForLink) {
                    std::vector<Failed> expected{{QStringLiteral("C:\\Dest\\S\\a.txt"), TFailure::Exists}};
                    if (betweenDrives)
                        expected.push_back({QStringLiteral("C:\\S"), TFailure::NotEmptied}); // a.txt stays in it
                    EXPECT_EQ(failures, expected);
                    EXPECT_TRUE(S_ISLNK(StatOf(drive, QStringLiteral("Dest/S/a.txt")).st_mode));
                } else if (swap == FolderForLink) {
                    EXPECT_EQ(failures, std::vector<Failed>{});
                    EXPECT_EQ(drive.read(QStringLiteral("Dest/Aside/a.txt")), QByteArray(size, 'n'));
                } else {
                    EXPECT_EQ(failures, std::vector<Failed>{});
                    EXPECT_TRUE(S_ISREG(StatOf(drive, QStringLiteral("Dest/S/a.txt")).st_mode));
                    EXPECT_EQ(drive.read(QStringLiteral("Dest/S/a.txt")), QByteArray(size, 'n'));
                }
            }
        }
    }
}

// Two names of one folder that draw alike (a Latin and a Cyrillic "e"), both kept at the
// target: the report names each so that the two lines differ, the look-alike letter spelt.
// A Russian name without a twin is told in its own letters.
TEST(CopierNames, TheReportTellsNamesThatDrawAlikeApart)
{
    TempDrive drive;
    const QString latin = QStringLiteral("invoice.pdf");
    const QString cyrillic = QStringLiteral("invoic\u0435.pdf");
    const QString russian = QStringLiteral("\u0441\u0447\u0451\u0442.pdf");
    for (const QString& name : {latin, cyrillic, russian}) {
        drive.write(QStringLiteral("S/") + name, "new");
        drive.write(QStringLiteral("Dest/S/") + name, "old");
        drive.write(QStringLiteral("Dest/") + name, "old");
    }
    const QStringList entries = {QStringLiteral("C:\\S"), QStringLiteral("C:\\S\\") + latin,
                                 QStringLiteral("C:\\S\\") + cyrillic, QStringLiteral("C:\\S\\") + russian};
    TCopier copier(TOperation::Copy, false, ListOf(QStringLiteral("C:\\Dest\\"), entries));
    EXPECT_EQ(RunAll(copier).size(), 6u);
    QStringList report = ReportLines(copier, false);
    for (QString& line : report)
        line = line.left(line.indexOf(QStringLiteral(": ")));
    report.sort();
    EXPECT_EQ(report, (QStringList{QStringLiteral("C:\\Dest\\S\\invoic\\u0435.pdf"),
                                   QStringLiteral("C:\\Dest\\S\\invoice.pdf"),
                                   QStringLiteral("C:\\Dest\\S\\") + russian,
                                   QStringLiteral("C:\\Dest\\invoic\\u0435.pdf"),
                                   QStringLiteral("C:\\Dest\\invoice.pdf"),
                                   QStringLiteral("C:\\Dest\\") + russian}));
    EXPECT_EQ(drive.read(QStringLiteral("Dest/") + cyrillic), "old");
}

// An entry that keeps both goes under the first free of "name (2)", "name (3)" ... where its
// name is taken: beside itself too (a copy pasted into its own folder), a folder with what
// it holds, a move as well; the number stands before the last "." and within the host's 255
// bytes; a name of another case or other bytes is not its own.
TEST(Copier, KeepingBothTakesTheNextFreeName)
{
    const QByteArray longStem(251, 'x');
    const QByteArray cutStem(247, 'x');
    const struct {
        const char* what;
        TOperation op;
        QByteArray entry;      // below S/
        QByteArray destination; // "S" or "D"
        QMap<QByteArray, QByteArray> before; // of the destination, besides the entry in S
        QMap<QByteArray, QByteArray> after;  // of the destination
    } cases[] = {
        {"beside itself", TOperation::Copy, "doc.txt", "S", {}, {{"doc.txt", "doc.txt"}, {"doc (2).txt", "doc.txt"}}},
        {"the next number", TOperation::Copy, "doc.txt", "S", {{"doc (2).txt", "two"}},
         {{"doc.txt", "doc.txt"}, {"doc (2).txt", "two"}, {"doc (3).txt", "doc.txt"}}},
        {"a hidden file", TOperation::Copy, ".profile", "S", {}, {{".profile", ".profile"}, {".profile (2)", ".profile"}}},
        {"no UTF-8", TOperation::Copy, "bad\xff.txt", "S", {},
         {{"bad\xff.txt", "bad\xff.txt"}, {"bad\xff (2).txt", "bad\xff.txt"}}},
        {"at the name limit", TOperation::Copy, longStem + ".txt", "S", {},
         {{longStem + ".txt", longStem + ".txt"}, {cutStem + " (2).txt", longStem + ".txt"}}},
        {"another case", TOperation::Copy, "doc.txt", "D", {{"Doc.txt", "other"}}, {{"Doc.txt", "other"}, {"doc.txt", "doc.txt"}}},
        {"onto a taken name", TOperation::Copy, "doc.txt", "D", {{"doc.txt", "old"}},
         {{"doc.txt", "old"}, {"doc (2).txt", "doc.txt"}}},
        {"a move onto a taken name", TOperation::Move, "doc.txt", "D", {{"doc.txt", "old"}},
         {{"doc.txt", "old"}, {"doc (2).txt", "doc.txt"}}},
        {"a folder beside itself", TOperation::Copy, "Pics", "S", {},
         {{"Pics", ""}, {"Pics/in.txt", "in"}, {"Pics (2)", ""}, {"Pics (2)/in.txt", "in"}}},
        {"a folder onto a taken name", TOperation::Move, "Pics", "D", {{"Pics/old.txt", "old"}},
         {{"Pics", ""}, {"Pics/old.txt", "old"}, {"Pics (2)", ""}, {"Pics (2)/in.txt", "in"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.mkdir(QStringLiteral("D"));
        drive.mkdir(QStringLiteral("S"));
        if (c.entry == "Pics")
            drive.write(QStringLiteral("S/Pics/in.txt"), "in");
        else
            drive.writeRaw("S/" + c.entry, c.entry);
        for (auto it = c.before.cbegin(); it != c.before.cend(); ++it) {
            if (const qsizetype slash = it.key().indexOf('/'); slash > 0)
                drive.mkdir(QLatin1String(c.destination + '/' + it.key().left(slash)));
            drive.writeRaw(c.destination + '/' + it.key(), it.value());
        }
        const QString entry = QStringLiteral("C:\\S\\") + os2::HostNameFromBytes(c.entry);
        const QString destination = QStringLiteral("C:\\") + QLatin1String(c.destination) + u'\\';
        EXPECT_EQ(RunAll(c.op, false, ListOf(destination, {entry}, {brenvik::TNameTaken::KeepBoth})), std::vector<Failed>{});
        QMap<QByteArray, QByteArray> after;
        const QMap<QByteArray, QByteArray> files = drive.filesIn(c.destination);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            after.insert(it.key(), it.value());
        for (const QByteArray& folder : {QByteArray("Pics"), QByteArray("Pics (2)")}) {
            if (after.contains(folder)) {
                const QMap<QByteArray, QByteArray> inside = drive.filesIn(c.destination + '/' + folder);
                for (auto it = inside.cbegin(); it != inside.cend(); ++it)
                    after.insert(folder + '/' + it.key(), it.value());
            }
        }
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(drive.filesIn("S").contains(c.entry), c.op == TOperation::Copy || c.destination == "S");
    }
}

// A name someone takes between the copier's look and its copy is never replaced: the entry
// goes under the next free name.
TEST(Copier, KeepingBothPassesANameTakenMeanwhile)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/doc.txt"), "mine");
    TCopier copier(TOperation::Copy, true, ListOf(QStringLiteral("C:\\S\\"), {QStringLiteral("C:\\S\\doc.txt")},
                                                  {brenvik::TNameTaken::KeepBoth}));
    int copies = 0;
    copier.Copy = [&](const os2::HeldFolder& from, const os2::HeldEntry& source, const os2::HeldFolder& to,
                      const os2::HeldEntry& target, os2::ULONG options, const os2::CopyProgress* progress) {
        if (copies++ == 0)
            drive.write(QStringLiteral("S/doc (2).txt"), "someone's");
        return from.CopyEntry(source, to, target, options, progress);
    };
    EXPECT_EQ(RunAll(copier), std::vector<Failed>{});
    EXPECT_EQ(drive.read(QStringLiteral("S/doc (2).txt")), "someone's");
    EXPECT_EQ(drive.read(QStringLiteral("S/doc (3).txt")), "mine");
    EXPECT_EQ(copies, 2);
}

// With the overwrite flag off, an entry told to replace replaces what has its names (a
// folder's files too), and the others keep what is there and say so.
TEST(Copier, ReplacesOnlyWhatItIsTold)
{
    TempDrive drive;
    drive.write(QStringLiteral("S/a.txt"), "new a");
    drive.write(QStringLiteral("S/b.txt"), "new b");
    drive.write(QStringLiteral("S/F/in.txt"), "new in");
    drive.write(QStringLiteral("D/a.txt"), "old a");
    drive.write(QStringLiteral("D/b.txt"), "old b");
    drive.write(QStringLiteral("D/F/in.txt"), "old in");
    drive.write(QStringLiteral("D/F/kept.txt"), "kept");
    const auto list = ListOf(QStringLiteral("C:\\D\\"),
                             {QStringLiteral("C:\\S\\a.txt"), QStringLiteral("C:\\S\\b.txt"), QStringLiteral("C:\\S\\F")},
                             {brenvik::TNameTaken::Replace, brenvik::TNameTaken::AsTheJobSays, brenvik::TNameTaken::Replace});
    EXPECT_EQ(RunAll(TOperation::Copy, false, list), (std::vector<Failed>{{QStringLiteral("C:\\D\\b.txt"), TFailure::Exists}}));
    EXPECT_EQ(drive.read(QStringLiteral("D/a.txt")), "new a");
    EXPECT_EQ(drive.read(QStringLiteral("D/b.txt")), "old b");
    EXPECT_EQ(drive.read(QStringLiteral("D/F/in.txt")), "new in");
    EXPECT_EQ(drive.read(QStringLiteral("D/F/kept.txt")), "kept");
}
