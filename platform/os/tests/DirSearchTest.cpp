/*
 * Checks the directory search: wildcard matching, first/next listings filtered by attribute masks
 * and sorted without regard to case, result codes, relative patterns, links, names with
 * backslashes, entry kinds and reading entries, large folders, and searches of named entries. Each
 * test builds a tree in a TempDrive and reaches it through C: paths. The `list` helper runs a
 * DirSearch from first through next until any result other than NO_ERROR, so a listing ends on the
 * first failure. Reading an entry depends on the folder that `first` or `firstOf` opened, so
 * `readEntry` and `readEntries` are only valid between a successful start and `close`.
 */
#include "platform/os/DirSearch.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace os2;
using qor::testing::TempDrive;

namespace {

// Only the result of `first` goes to rcOut, so a caller can tell an empty match
// (ERROR_NO_MORE_FILES) from a missing folder; the ERROR_NO_MORE_FILES that ends every successful
// listing is not reported.
QStringList list(const QString& pattern, ULONG mask, APIRET* rcOut = nullptr)
{
    QStringList names;
    DirSearch s;
    APIRET rc = s.first(pattern, mask);
    if (rcOut)
        *rcOut = rc;
    while (rc == NO_ERROR) {
        names << s.entry().name;
        rc = s.next();
    }
    return names;
}

} // namespace

// Matching ignores case, also in Cyrillic; "*.*" matches a name with no dot, "abc.*" matches "abc"
// but not "abcd", and "?" needs exactly one character.
TEST(Wildcards, Table)
{
    struct Case { const char* pattern; const char* name; bool match; } cases[] = {
        {"*", "abc", true},
        {"*.*", "abc", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"a?c", "ABC", true},
        {"a?c", "ac", false},
        {"abc.*", "abc", true},
        {"abc.*", "abcd", false},
        {"*.BMP", "x.bmp", true},
        {"pro*", "Programs", true},
        {"pro*", "xpro", false},
        {"*a*b*", "xxaYYbzz", true},
        {"привет*", "ПРИВЕТ.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
            << c.pattern << " ~ " << c.name;
}

// The expected lists are cases of the mask rules: dot-names come only with FILE_HIDDEN, folders
// only with FILE_DIRECTORY, which also brings "." and "..", and plain files always come. Names are
// ordered without regard to case, after "." and "..".
TEST(DirSearch, AttributeMasksAndOrder)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("d/Sub"));
    drive.mkdir(QStringLiteral("d/.hiddendir"));
    drive.write(QStringLiteral("d/b.txt"), "bb");
    drive.write(QStringLiteral("d/A.txt"), "a");
    drive.write(QStringLiteral("d/.secret"), "s");
    drive.write(QStringLiteral("d/c"), "");
    // c is read-only, yet it is still listed under FILE_NORMAL, so the read-only attribute does
    // not have to be asked for.
    QFile::setPermissions(drive.host(QStringLiteral("d/c")), QFile::ReadOwner);

    struct Case { ULONG mask; QStringList names; } cases[] = {
        {FILE_NORMAL, {"A.txt", "b.txt", "c"}},
        {FILE_READONLY | FILE_ARCHIVED, {"A.txt", "b.txt", "c"}},
        {FILE_HIDDEN, {".secret", "A.txt", "b.txt", "c"}},
        {FILE_DIRECTORY, {".", "..", "A.txt", "b.txt", "c", "Sub"}},
        {FILE_ANY_PRESENT, {".", "..", ".hiddendir", ".secret", "A.txt", "b.txt", "c", "Sub"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list(QStringLiteral("C:\\d\\*"), c.mask), c.names) << c.mask;

    // "." and ".." are no entries of a drive root.
    EXPECT_FALSE(list(QStringLiteral("C:\\*.*"), FILE_DIRECTORY).contains(QStringLiteral(".")));
}

// "C:\F.BIN" finds the file under its real spelling "f.bin". A plain file reports FILE_ARCHIVED,
// and a read-only one reports FILE_ARCHIVED | FILE_READONLY.
TEST(DirSearch, EntriesCarryAttributesSizesAndDates)
{
    TempDrive drive;
    drive.write(QStringLiteral("f.bin"), QByteArray(1000, 'x'));
    drive.write(QStringLiteral("ro"), "r");
    QFile::setPermissions(drive.host(QStringLiteral("ro")), QFile::ReadOwner | QFile::ReadOther);
    drive.mkdir(QStringLiteral("dir"));

    DirSearch s;
    ASSERT_EQ(s.first(QStringLiteral("C:\\F.BIN"), FILE_NORMAL), NO_ERROR);
    EXPECT_EQ(s.entry().name, QStringLiteral("f.bin"));
    EXPECT_EQ(s.entry().size, 1000);
    EXPECT_EQ(s.entry().attributes, FILE_ARCHIVED);
    EXPECT_TRUE(s.entry().lastWrite().isValid());
    EXPECT_GT(s.entry().lastWriteTime, 1600000000);
    // A pattern without wildcards yields one entry, after which next reports ERROR_NO_MORE_FILES.
    EXPECT_EQ(s.next(), ERROR_NO_MORE_FILES);

    ASSERT_EQ(s.first(QStringLiteral("C:\\ro"), FILE_NORMAL), NO_ERROR);
    EXPECT_EQ(s.entry().attributes, FILE_ARCHIVED | FILE_READONLY);
    ASSERT_EQ(s.first(QStringLiteral("C:\\dir"), FILE_DIRECTORY), NO_ERROR);
    EXPECT_EQ(s.entry().attributes, FILE_DIRECTORY);
    // A folder is excluded by FILE_NORMAL, so an exact-name search reports ERROR_FILE_NOT_FOUND,
    // not the ERROR_NO_MORE_FILES that a wildcard with no match gives.
    EXPECT_EQ(s.first(QStringLiteral("C:\\dir"), FILE_NORMAL), ERROR_FILE_NOT_FOUND);
}

// A missing folder, or a file used as a folder, gives ERROR_PATH_NOT_FOUND. A wildcard with no
// match gives ERROR_NO_MORE_FILES, a missing exact name gives ERROR_FILE_NOT_FOUND, and an unknown
// drive gives ERROR_INVALID_DRIVE.
TEST(DirSearch, ResultCodes)
{
    TempDrive drive;
    drive.write(QStringLiteral("x.txt"), "");
    APIRET rc = 0;
    list(QStringLiteral("C:\\nodir\\*.*"), FILE_NORMAL, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    list(QStringLiteral("C:\\*.zip"), FILE_NORMAL, &rc);
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    list(QStringLiteral("C:\\absent.txt"), FILE_NORMAL, &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    list(QStringLiteral("Q:\\*"), FILE_NORMAL, &rc);
    EXPECT_EQ(rc, ERROR_INVALID_DRIVE);
    list(QStringLiteral("C:\\x.txt\\*"), FILE_NORMAL, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);

    // A handle that was never created is refused, and a second DosFindClose of the same handle
    // fails, so the first close frees it.
    HDIR h = HDIR_CREATE;
    FileFindBuf buf;
    EXPECT_EQ(DosFindNext(12345, &buf), ERROR_INVALID_HANDLE);
    ASSERT_EQ(DosFindFirst(QStringLiteral("C:\\*"), &h, FILE_NORMAL, &buf), NO_ERROR);
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    EXPECT_EQ(DosFindClose(h), ERROR_INVALID_HANDLE);
}

TEST(DirSearch, RelativePatternsAndPresence)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("Programs"));
    drive.mkdir(QStringLiteral("Projects"));
    drive.write(QStringLiteral(".hidden"), "");
    // Both "c:pro*" and "pro*" resolve against the current folder, which is set here.
    ASSERT_EQ(DosSetCurrentDir(QStringLiteral("C:\\")), NO_ERROR);
    EXPECT_EQ(list(QStringLiteral("c:pro*"), FILE_DIRECTORY), (QStringList{"Programs", "Projects"}));
    EXPECT_EQ(list(QStringLiteral("pro*"), FILE_DIRECTORY), (QStringList{"Programs", "Projects"}));
    // IsPresent ignores case and sees hidden names, but expands no wildcard; IsExistingFolder
    // accepts only folders.
    EXPECT_TRUE(IsPresent(QStringLiteral("C:\\.HIDDEN")));
    EXPECT_TRUE(IsPresent(QStringLiteral("C:\\programs")));
    EXPECT_FALSE(IsPresent(QStringLiteral("C:\\nothing")));
    EXPECT_FALSE(IsPresent(QStringLiteral("C:\\prog*")));
    EXPECT_TRUE(IsExistingFolder(QStringLiteral("C:\\PROGRAMS")));
    EXPECT_FALSE(IsExistingFolder(QStringLiteral("C:\\.hidden")));
    EXPECT_FALSE(IsExistingFolder(QStringLiteral("C:\\pro*")));
}

// The "up" link points at its parent, and it is reported with isSymLink and its target's
// FILE_DIRECTORY attribute rather than being descended into. A dangling link is still listed.
TEST(DirSearch, SymbolicLinksAreReportedNotFollowedIntoLoops)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("loop"));
    ASSERT_EQ(symlink("..", QFile::encodeName(drive.host(QStringLiteral("loop/up"))).constData()), 0);
    ASSERT_EQ(symlink("nowhere", QFile::encodeName(drive.host(QStringLiteral("loop/dangling"))).constData()), 0);
    DirSearch s;
    ASSERT_EQ(s.first(QStringLiteral("C:\\loop\\up"), FILE_DIRECTORY), NO_ERROR);
    EXPECT_TRUE(s.entry().isSymLink);
    EXPECT_EQ(s.entry().attributes, FILE_DIRECTORY);
    EXPECT_EQ(list(QStringLiteral("C:\\loop\\*"), FILE_DIRECTORY),
              (QStringList{".", "..", "dangling", "up"}));
}

// A host name containing a backslash cannot be written as one path component, so the listing omits
// it.
TEST(DirSearch, NamesWithBackslashesAreLeftOut)
{
    TempDrive drive;
    drive.write(QStringLiteral("ok"), "");
    drive.write(QStringLiteral("bad\\name"), "");
    EXPECT_EQ(list(QStringLiteral("C:\\*"), FILE_NORMAL), QStringList{"ok"});

    // ... and counted, for a program that must handle a folder whole.
    drive.mkdir(QStringLiteral("sub/a\\b"));
    drive.write(QStringLiteral("sub/c"), "");
    // Starting at 99 shows that the call writes the count. At the root only "bad\name" counts, and
    // in sub only the folder "a\b" counts.
    ULONG count = 99;
    EXPECT_EQ(CountUnnamedEntries(QStringLiteral("C:\\"), &count), NO_ERROR);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(CountUnnamedEntries(QStringLiteral("C:\\sub\\"), &count), NO_ERROR);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(CountUnnamedEntries(QStringLiteral("C:\\sub\\c"), &count), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(CountUnnamedEntries(QStringLiteral("C:\\gone"), &count), ERROR_PATH_NOT_FOUND);
    // A missing folder gives ERROR_PATH_NOT_FOUND with the count left at 0.
    EXPECT_EQ(count, 0u);
}

// kind describes the entry itself and targetKind what a link reaches. readEntry returns bytes only
// for a regular file, whether reached directly or through a link; every other entry gives
// ERROR_ACCESS_DENIED and an empty head.
TEST(DirSearch, EntriesCarryTheirKindAndReadOnlyRegularFiles)
{
    TempDrive drive;
    drive.write(QStringLiteral("d/file"), "[SHORTCUT]\r\nmore");
    ASSERT_EQ(symlink("file", QFile::encodeName(drive.host(QStringLiteral("d/to-file"))).constData()), 0);
    ASSERT_EQ(symlink("gone", QFile::encodeName(drive.host(QStringLiteral("d/dangling"))).constData()), 0);
    drive.plantSpecialFiles(QStringLiteral("d"));

    // With a limit of 10, "file" yields "[SHORTCUT]", which is exactly its first 10 bytes, with
    // the "\r\nmore" cut off.
    struct Case { const char* name; FileKind kind; FileKind target; APIRET rc; QByteArray head; } cases[] = {
        {"dangling", FileKind::Link, FileKind::Other, ERROR_ACCESS_DENIED, ""},
        {"fifo", FileKind::Other, FileKind::Other, ERROR_ACCESS_DENIED, ""},
        {"file", FileKind::Regular, FileKind::Regular, NO_ERROR, "[SHORTCUT]"},
        {"folder", FileKind::Folder, FileKind::Folder, ERROR_ACCESS_DENIED, ""},
        {"to-fifo", FileKind::Link, FileKind::Other, ERROR_ACCESS_DENIED, ""},
        {"to-file", FileKind::Link, FileKind::Regular, NO_ERROR, "[SHORTCUT]"},
        {"to-folder", FileKind::Link, FileKind::Folder, ERROR_ACCESS_DENIED, ""},
        {"to-zero", FileKind::Link, FileKind::Other, ERROR_ACCESS_DENIED, ""},
    };
    // This is set before any entry is read, because the FIFO and the links to special files must
    // be refused without blocking.
    qor::testing::FailIfStuck guard;
    DirSearch s;
    ASSERT_EQ(s.first(QStringLiteral("C:\\d\\*"), FILE_ANY_PRESENT), NO_ERROR);
    std::vector<FileFindBuf> entries;
    for (APIRET rc = NO_ERROR; rc == NO_ERROR; rc = s.next())
        entries.push_back(s.entry());
    // The cases are in listing order, so entries[i + 2] pairs with cases[i] once "." and ".." are
    // skipped.
    ASSERT_EQ(entries.size(), std::size(cases) + 2); // and "." and ".."
    // Read relative to the folder the search opened: renamed meanwhile, it is still read.
    ASSERT_TRUE(QFile::rename(drive.host(QStringLiteral("d")), drive.host(QStringLiteral("moved"))));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const FileFindBuf& e = entries[i + 2];
        ASSERT_EQ(e.name, QString::fromUtf8(c.name));
        EXPECT_EQ(e.kind, c.kind) << c.name;
        EXPECT_EQ(e.targetKind, c.target) << c.name;
        // head starts non-empty to show that a refused read clears it.
        QByteArray head("stale");
        EXPECT_EQ(s.readEntry(e, 10, &head), c.rc) << c.name;
        EXPECT_EQ(head, c.head) << c.name;
    }
    QByteArray head;
    EXPECT_EQ(s.readEntry(entries[0], 10, &head), ERROR_ACCESS_DENIED); // "."

    // Many at once: each entry as when read alone.
    std::vector<QByteArray> heads;
    std::vector<APIRET> results;
    // The batch call returns one overall result plus a head and a result for every entry, each
    // equal to what readEntry gives alone; "." again gets ERROR_ACCESS_DENIED.
    ASSERT_EQ(s.readEntries(entries, 10, &heads, &results), NO_ERROR);
    ASSERT_EQ(heads.size(), entries.size());
    EXPECT_EQ(results[0], ERROR_ACCESS_DENIED);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(results[i + 2], cases[i].rc) << cases[i].name;
        EXPECT_EQ(heads[i + 2], cases[i].head) << cases[i].name;
    }

    // A search for one name opens its folder too.
    ASSERT_EQ(s.first(QStringLiteral("C:\\moved\\TO-FILE"), FILE_NORMAL), NO_ERROR);
    // This overload reads the current entry. "TO-FILE" found "to-file", and a 4-byte limit gives
    // "[SHO".
    EXPECT_EQ(s.readEntry(4, &head), NO_ERROR);
    EXPECT_EQ(head, QByteArray("[SHO"));
    ASSERT_EQ(s.first(QStringLiteral("C:\\moved\\fifo"), FILE_NORMAL), NO_ERROR);
    EXPECT_EQ(s.entry().kind, FileKind::Other);
    EXPECT_EQ(s.readEntry(4, &head), ERROR_ACCESS_DENIED);
    // After close, both read calls give ERROR_INVALID_HANDLE. readEntries still sizes heads to the
    // entries, leaving each head empty and each result ERROR_INVALID_HANDLE.
    s.close();
    EXPECT_EQ(s.readEntry(entries[4], 4, &head), ERROR_INVALID_HANDLE);
    EXPECT_EQ(s.readEntries(entries, 4, &heads, &results), ERROR_INVALID_HANDLE);
    EXPECT_EQ(heads, std::vector<QByteArray>(entries.size()));
    EXPECT_EQ(results, std::vector<APIRET>(entries.size(), ERROR_INVALID_HANDLE));
}

// A folder of thousands of entries has their states asked for several at once, and lists
// as a small one does: every entry once, by name without regard to case, with its own state.
TEST(DirSearch, LargeFoldersListAsSmallOnes)
{
    // A little more than the entries from which their states are asked several at once (2,048).
    constexpr int count = 2200;
    TempDrive drive;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        // Prefixes alternate in case: i = 3 gives "Afile0003.txt" of 3 bytes, and i = 4 gives
        // "afile0004.txt" of 4 bytes. Sorting without regard to case therefore orders the names by
        // number.
        const QString name =
            QStringLiteral("%1file%2.txt").arg(QLatin1Char(i % 2 ? 'A' : 'a')).arg(i, 4, 10, QLatin1Char('0'));
        drive.write(QStringLiteral("big/") + name, QByteArray(i % 7, 'x'));
        expected << name;
    }
    drive.mkdir(QStringLiteral("big/zfolder"));
    drive.write(QStringLiteral("big/.hidden"), "h");
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    DirSearch s;
    QStringList names;
    int sizesRight = 0;
    for (APIRET rc = s.first(QStringLiteral("C:\\big\\*.txt"), FILE_NORMAL); rc == NO_ERROR; rc = s.next()) {
        names << s.entry().name;
        // mid(5, 4) takes the digits: "Afile0003.txt" gives "0003", that is 3, and 3 % 7 = 3
        // bytes.
        sizesRight += s.entry().size == s.entry().name.mid(5, 4).toInt() % 7;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(sizesRight, count);
    // Here count + 2 + 2 is the files plus "." and "..", zfolder and .hidden, none of which
    // FILE_NORMAL admits.
    EXPECT_EQ(list(QStringLiteral("C:\\big\\*"), FILE_ANY_PRESENT).size(), count + 2 + 2);
    EXPECT_EQ(list(QStringLiteral("C:\\big\\*"), FILE_NORMAL).size(), count);
}

// Names in any script list in one order without regard to case: their case-folded texts,
// UTF-16 unit by unit (a character beyond U+FFFF, written in two units, before U+FF21), the
// names themselves between those that fold alike; bytes that are no UTF-8 among them.
TEST(DirSearch, OrderWithoutCaseInEveryScript)
{
    TempDrive drive;
    const QStringList names = {
        QStringLiteral("b"), QStringLiteral("B1"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ab"),
        QString::fromUtf8("\xC3\x84rger"),      // Ärger
        QString::fromUtf8("\xC3\xA4pfel"),      // äpfel
        QString::fromUtf8("\xD0\x96uk"),        // Жuk
        QString::fromUtf8("\xD0\xB6"),          // ж
        QString::fromUtf8("\xF0\x9F\x98\x80x"), // U+1F600
        QString::fromUtf8("\xEF\xBC\xA1"),      // U+FF21, FULLWIDTH A
        QStringLiteral("_"), QStringLiteral("Z"), QStringLiteral("[")};
    for (const QString& name : names)
        drive.write(QStringLiteral("o/") + name, "x");
    drive.writeRaw("o/raw\xff", "x");
    QStringList expected = names;
    // The undecodable name is added as the search spells it, since its text depends on how the
    // search decodes it.
    expected << list(QStringLiteral("C:\\o\\raw*"), FILE_NORMAL);
    ASSERT_EQ(expected.size(), names.size() + 1);
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const QString fa = a.toCaseFolded();
        const QString fb = b.toCaseFolded();
        // Ties in folded text fall back to raw UTF-16: "A" and "a" fold alike, and "A" (0x41)
        // sorts first. U+1F600 begins with a surrogate below 0xFF21, so it sorts before the
        // fullwidth A.
        return fa != fb ? fa < fb : a < b;
    });
    EXPECT_EQ(list(QStringLiteral("C:\\o\\*"), FILE_NORMAL), expected);
    // A name put among listed ones goes where the search lists it.
    QStringList sorted = expected;
    std::reverse(sorted.begin(), sorted.end());
    // Sorting the reversed list with SearchOrderLess must reproduce the listing, so a caller can
    // place a new name where the search would list it.
    std::sort(sorted.begin(), sorted.end(), SearchOrderLess);
    EXPECT_EQ(sorted, expected);
}

// Names that share a long beginning, differ only far beyond it, begin one another or
// differ only in case list in the same order as names that differ at once; also beside a
// name that shares little of it.
TEST(DirSearch, OrderBeyondASharedBeginning)
{
    TempDrive drive;
    const QString shared = QStringLiteral("photo_2024_holiday_");
    QStringList names;
    for (const char* tail : {"0001", "0001_a", "0001_A", "0001_b", "0001_aaaaaaaaaaaaZ", "0001_aaaaaaaaaaaay",
                             "0001_aaaaaaaaaaaa", "00010", "0002", "000", "0001_\xC3\x84", "0001_\xC3\xA4x"})
        names << shared + QString::fromUtf8(tail);
    // This name folds like shared + "0001_a" and "0001_A"; raw order puts the uppercase "PHOTO…"
    // first, then "…0001_A", then "…0001_a".
    names << shared.toUpper() + QStringLiteral("0001_a");
    for (const QString& folder : {QStringLiteral("s"), QStringLiteral("t")}) {
        // In folder t, "photo" is added; it is a short beginning of every other name and sorts
        // before them all.
        if (folder == u"t")
            names << shared.left(5);
        for (const QString& name : names)
            drive.write(folder + u'/' + name, "x");
        QStringList expected = names;
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            const QString fa = a.toCaseFolded();
            const QString fb = b.toCaseFolded();
            return fa != fb ? fa < fb : a < b;
        });
        EXPECT_EQ(list(QStringLiteral("C:\\") + folder + QStringLiteral("\\*"), FILE_NORMAL), expected) << folder.toStdString();
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), SearchOrderLess);
        EXPECT_EQ(sorted, expected) << folder.toStdString();
    }
}

// A search of named entries finds each by its exact bytes, never another spelling, and
// gives those there in the search's order, as the mask admits them.
TEST(DirSearch, NamedEntriesByTheirExactNames)
{
    TempDrive drive;
    for (const char* name : {"b.txt", "A.txt", "Case.txt", ".hidden", "sub/x"})
        drive.write(QStringLiteral("n/") + QLatin1String(name), "x");
    drive.writeRaw("n/raw\xff", "x");
    const QString raw = list(QStringLiteral("C:\\n\\raw*"), FILE_NORMAL).value(0);
    ASSERT_FALSE(raw.isEmpty());
    const auto named = [](const QStringList& names, ULONG mask) {
        QStringList found;
        DirSearch s;
        // firstOf searches only the given names inside the folder, and next continues through
        // those found.
        for (APIRET rc = s.firstOf(QStringLiteral("C:\\n\\"), names, mask); rc == NO_ERROR; rc = s.next())
            found << s.entry().name;
        return found;
    };
    // None of these are found under either mask: "case.txt" (the file is "Case.txt", and exact
    // bytes are required), "missing", ".", "..", the two names with separators, and "". Results
    // come in search order, not in the order asked.
    const QStringList asked{"b.txt", "case.txt", "missing", "sub", ".hidden", "A.txt", raw, ".", "..", "sub\\x", "sub/x", ""};
    EXPECT_EQ(named(asked, FILE_NORMAL), (QStringList{"A.txt", "b.txt", raw}));
    // With mask 0x37, .hidden and the folder sub are admitted as well.
    EXPECT_EQ(named(asked, 0x37), (QStringList{".hidden", "A.txt", "b.txt", raw, "sub"}));
    DirSearch none;
    // When no name is found the result is ERROR_NO_MORE_FILES, and a missing folder gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(none.firstOf(QStringLiteral("C:\\n\\"), {QStringLiteral("missing")}, 0x37), ERROR_NO_MORE_FILES);
    EXPECT_EQ(none.firstOf(QStringLiteral("C:\\gone\\"), {QStringLiteral("b.txt")}, 0x37), ERROR_PATH_NOT_FOUND);
}
