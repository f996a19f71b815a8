// Entries whose names are not UTF-8, beside the names their old decoding gave them: every
// operation acts on the entry it names, byte for byte.
#include "platform/os/DirSearch.h"
#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QSet>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace os2;
using qor::testing::TempDrive;

namespace {

// The two names differ as bytes, but decoding RawName as UTF-8 with replacement would give
// LookAlike's text, so a lossy name mapping would merge the two files.
const QByteArray RawName("bad\xff");           // not UTF-8
const QByteArray LookAlike("bad\xef\xbf\xbd"); // U+FFFD, what the raw name used to read as

QString path(const char* folder, const QByteArray& name)
{
    return QString::fromLatin1(folder) + HostNameFromBytes(name);
}

} // namespace

TEST(RawNames, ListedApartAndActedOnAlone)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("S"));
    drive.mkdir(QStringLiteral("D"));
    // writeRaw makes entries from exact bytes. The one-byte contents "A" and "B" tell which entry
    // an operation reached.
    drive.writeRaw("S/" + RawName, "A");
    drive.writeRaw("S/" + LookAlike, "B");
    const QMap<QByteArray, QByteArray> source{{RawName, "A"}, {LookAlike, "B"}};

    // Listed as two names, shown as two texts.
    QSet<QString> listed, shown;
    DirSearch search;
    // Listing goes on while each call returns NO_ERROR. The first other code ends the listing.
    for (APIRET rc = search.first(QStringLiteral("C:\\S\\*"), FILE_ANY_PRESENT); rc == NO_ERROR; rc = search.next()) {
        if (IsDotEntry(search.entry().name))
            continue;
        listed.insert(search.entry().name);
        shown.insert(ShownName(search.entry().name));
        EXPECT_EQ(search.entry().size, 1);
    }
    EXPECT_EQ(listed, (QSet<QString>{HostNameFromBytes(RawName), HostNameFromBytes(LookAlike)}));
    EXPECT_EQ(shown, (QSet<QString>{QStringLiteral("bad\\xFF"), QStringLiteral("bad\uFFFD")}));

    // For each name, the loop copies, renames, deletes, and moves it across folders and back.
    // filesIn maps exact bytes to contents, so reaching the other entry would show up as a wrong
    // key or value.
    for (const QByteArray& name : {RawName, LookAlike}) {
        SCOPED_TRACE(name.toHex().constData());
        const QByteArray contents = source.value(name);
        EXPECT_TRUE(IsPresent(path("C:\\S\\", name)));
        FileStatus status;
        EXPECT_EQ(DosQueryPathInfo(path("C:\\S\\", name), &status), NO_ERROR);

        EXPECT_EQ(DosCopy(path("C:\\S\\", name), path("C:\\D\\", name), 0), NO_ERROR);
        EXPECT_EQ(drive.filesIn("D"), (QMap<QByteArray, QByteArray>{{name, contents}}));

        // The suffix "2" is appended to the raw bytes, so the new name is still not UTF-8 for
        // RawName.
        EXPECT_EQ(DosMove(path("C:\\D\\", name), path("C:\\D\\", name + "2")), NO_ERROR);
        EXPECT_EQ(drive.filesIn("D"), (QMap<QByteArray, QByteArray>{{name + "2", contents}}));

        EXPECT_EQ(DosDelete(path("C:\\D\\", name + "2")), NO_ERROR);
        EXPECT_TRUE(drive.filesIn("D").isEmpty());

        EXPECT_EQ(DosMove(path("C:\\S\\", name), path("C:\\D\\", name)), NO_ERROR);
        EXPECT_EQ(drive.filesIn("D"), (QMap<QByteArray, QByteArray>{{name, contents}}));
        QMap<QByteArray, QByteArray> rest = source;
        rest.remove(name);
        // Moving one entry out must leave only the other behind in S.
        EXPECT_EQ(drive.filesIn("S"), rest);
        EXPECT_EQ(DosMove(path("C:\\D\\", name), path("C:\\S\\", name)), NO_ERROR);
        // The move back restores S for the next name.
        EXPECT_EQ(drive.filesIn("S"), source);
    }

    // A folder of such a name is entered by its bytes too.
    ASSERT_EQ(DosCreateDir(path("C:\\D\\", RawName)), NO_ERROR);
    // The raw folder name is followed by a backslash and a second name, so each path component
    // keeps its own bytes.
    EXPECT_EQ(DosCopy(path("C:\\S\\", LookAlike), path("C:\\D\\", RawName + "\\" + LookAlike), 0), NO_ERROR);
    EXPECT_EQ(drive.filesIn("D/" + RawName), (QMap<QByteArray, QByteArray>{{LookAlike, "B"}}));
    // The host path is built from bytes on both sides, so the folder's stray byte must survive the
    // mapping exactly.
    EXPECT_EQ(ToHostPath(path("C:\\D\\", RawName)), HostNameFromBytes(HostNameToBytes(drive.root()) + "/D/" + RawName));
}

// A typed name is found without regard to case however the folder changed, and a name that
// is gone is never given.
TEST(RawNames, TypedNamesFollowEveryChange)
{
    TempDrive drive;
    drive.mkdir(QStringLiteral("D"));
    // Returns the last component of the host path that ToHostPath chooses, which is the spelling
    // actually used on disk.
    const auto hostName = [&](const char* os2Path) {
        const QString host = ToHostPath(QString::fromLatin1(os2Path));
        return host.mid(host.lastIndexOf(u'/') + 1);
    };
    // When no entry matches, the name is kept as typed.
    EXPECT_EQ(hostName("C:\\D\\readme.TXT"), QStringLiteral("readme.TXT"));
    drive.write(QStringLiteral("D/ReadMe.txt"), "r"); // by another program
    // A file made outside these calls is still matched without regard to case, and its own
    // spelling is given.
    EXPECT_EQ(hostName("C:\\D\\readme.TXT"), QStringLiteral("ReadMe.txt"));
    ASSERT_EQ(CreateNewFile(QStringLiteral("C:\\D\\Notes"), "n"), NO_ERROR);
    EXPECT_EQ(hostName("C:\\D\\NOTES"), QStringLiteral("Notes"));
    ASSERT_EQ(DosMove(QStringLiteral("C:\\D\\notes"), QStringLiteral("C:\\D\\Later")), NO_ERROR);
    // After the rename, Notes is gone, so NOTES is left as typed instead of resolving to a stale
    // spelling.
    EXPECT_EQ(hostName("C:\\D\\NOTES"), QStringLiteral("NOTES"));
    EXPECT_EQ(hostName("C:\\D\\later"), QStringLiteral("Later"));
    ASSERT_EQ(unlink(HostNameToBytes(drive.host(QStringLiteral("D/Later"))).constData()), 0);
    // The file is removed behind these calls' back, yet later no longer resolves to Later.
    EXPECT_EQ(hostName("C:\\D\\later"), QStringLiteral("later"));
    ASSERT_EQ(DosCreateDir(QStringLiteral("C:\\D\\Sub")), NO_ERROR);
    // SUB resolves to the existing Sub, while the new Copy.txt is created as typed.
    ASSERT_EQ(DosCopy(QStringLiteral("C:\\D\\readme.txt"), QStringLiteral("C:\\D\\SUB\\Copy.txt"), 0), NO_ERROR);
    EXPECT_EQ(drive.read(QStringLiteral("D/Sub/Copy.txt")), "r");
    EXPECT_EQ(hostName("C:\\D\\sub\\COPY.TXT"), QStringLiteral("Copy.txt"));
}
