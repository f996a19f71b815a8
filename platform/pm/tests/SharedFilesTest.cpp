// Files exchanged with other programs: the bytes of both forms, what a peer's records give,
// and the clipboard within this process.
#include "platform/pm/SharedFiles.h"

#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace pm;
using qor::testing::TempDrive;

namespace {

QString Host(const QByteArray& bytes)
{
    return os2::HostNameFromBytes(bytes);
}

} // namespace

// Every name comes back as its bytes through either form; the URLs hold the bytes
// percent-encoded, "/" kept.
TEST(SharedFiles, NamesTravelAsTheirBytes)
{
    const struct {
        QByteArray path;
        QByteArray url;
    } cases[] = {
        {"/home/u/plain.txt", "file:///home/u/plain.txt"},
        {"/home/u/two words.txt", "file:///home/u/two%20words.txt"},
        {"/home/u/100%.txt", "file:///home/u/100%25.txt"},
        {"/home/u/#1;a?b", "file:///home/u/%231%3Ba%3Fb"},
        {"/home/u/\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82", "file:///home/u/%D0%9E%D1%82%D1%87%D1%91%D1%82"},
        {"/home/u/bad\xff\xfe.txt", "file:///home/u/bad%FF%FE.txt"},
        {"/home/u/ends in blank ", "file:///home/u/ends%20in%20blank%20"},
    };
    for (const auto& c : cases) {
        const QString path = Host(c.path);
        const QStringList paths{path, Host("/tmp/second")};
        EXPECT_EQ(UriListBytes(paths), c.url + "\r\nfile:///tmp/second\r\n") << c.path.constData();
        EXPECT_EQ(CopiedFilesBytes(paths, false), "copy\n" + c.url + "\nfile:///tmp/second") << c.path.constData();
        EXPECT_EQ(CopiedFilesBytes(paths, true), "cut\n" + c.url + "\nfile:///tmp/second") << c.path.constData();

        const THostFiles fromList = HostFilesOfUriList(UriListBytes(paths));
        ASSERT_EQ(fromList.HostPaths.size(), 2) << c.path.constData();
        EXPECT_EQ(os2::HostNameToBytes(fromList.HostPaths[0]), c.path);
        EXPECT_FALSE(fromList.Cut);
        for (const bool cut : {false, true}) {
            THostFiles copied;
            ASSERT_TRUE(HostFilesOfCopiedFiles(CopiedFilesBytes(paths, cut), &copied)) << c.path.constData();
            EXPECT_EQ(copied.Cut, cut);
            EXPECT_EQ(copied.HostPaths, paths);
        }
    }
}

// Records as peers write them: "copy" or "cut" first, LF or CR LF, a trailing line end or
// NUL; other URLs passed over, a file URL of another machine reported, "localhost" taken.
TEST(SharedFiles, PeersCopiedFiles)
{
    const struct {
        QByteArray bytes;
        bool valid;
        bool cut;
        QStringList paths;
        QStringList foreign;
    } cases[] = {
        {"copy\nfile:///home/u/a%20b.txt\nfile:///home/u/c", true, false,
         {"/home/u/a b.txt", "/home/u/c"}, {}},
        {"cut\nfile:///home/u/a.txt", true, true, {"/home/u/a.txt"}, {}},
        {"cut\r\nfile:///home/u/a.txt\r\n", true, true, {"/home/u/a.txt"}, {}},
        {QByteArray("copy\nfile:///x\n\0", 16), true, false, {"/x"}, {}},
        {"copy\nhttps://example.org/a\nfile://localhost/srv/b\nfile://far/srv/c\nfile:/d", true, false,
         {"/srv/b", "/d"}, {"file://far/srv/c"}},
        {"copy", true, false, {}, {}},
        {"move\nfile:///home/u/a.txt", false, false, {}, {}},
        {"file:///home/u/a.txt", false, false, {}, {}},
        {"", false, false, {}, {}},
    };
    for (const auto& c : cases) {
        THostFiles files;
        files.HostPaths = {QStringLiteral("untouched")};
        ASSERT_EQ(HostFilesOfCopiedFiles(c.bytes, &files), c.valid) << c.bytes.constData();
        if (!c.valid) {
            EXPECT_EQ(files.HostPaths, QStringList{QStringLiteral("untouched")});
            continue;
        }
        EXPECT_EQ(files.Cut, c.cut) << c.bytes.constData();
        EXPECT_EQ(files.HostPaths, c.paths) << c.bytes.constData();
        EXPECT_EQ(files.Foreign, c.foreign) << c.bytes.constData();
    }
}

// A uri-list with comments, CR LF line ends, blank lines, a last line without its end and
// other URLs.
TEST(SharedFiles, UriListOfAPeer)
{
    const THostFiles files = HostFilesOfUriList("# dragged from a peer\r\nfile:///home/u/one%23.txt\r\n\r\n"
                                                "mailto:u@example.org\r\n#file:///not/this\r\n"
                                                "FILE:///home/u/two\r\nfile:///home/u/last");
    EXPECT_FALSE(files.Cut);
    EXPECT_EQ(files.HostPaths, (QStringList{"/home/u/one#.txt", "/home/u/two", "/home/u/last"}));
    EXPECT_TRUE(files.Foreign.isEmpty());
}

// The suite's paths go out as host paths and come back as the same paths; a file no
// drive can name is refused by its host path, and a path of no drive is not offered.
TEST(SharedFiles, SuitePathsThroughMimeData)
{
    TempDrive drive;
    drive.write(QStringLiteral("Work/two words.txt"), "1");
    drive.writeRaw("Work/bad\xff", "2");
    const QStringList paths{QStringLiteral("C:\\Work\\two words.txt"), QStringLiteral("C:\\Work\\bad") + Host("\xff")};

    QMimeData mime;
    ASSERT_TRUE(SetSharedFiles(&mime, paths, true));
    const QByteArray root = os2::HostNameToBytes(drive.root()).toPercentEncoding("/");
    EXPECT_EQ(mime.data(UriListMimeType()),
              "file://" + root + "/Work/two%20words.txt\r\nfile://" + root + "/Work/bad%FF\r\n");
    EXPECT_TRUE(mime.data(CopiedFilesMimeType()).startsWith("cut\nfile://" + root + "/Work/two%20words.txt\n"));
    EXPECT_EQ(mime.text().split(u'\n').value(0), drive.root() + QStringLiteral("/Work/two words.txt"));

    TSharedFiles files;
    ASSERT_TRUE(SharedFilesOf(&mime, &files));
    EXPECT_TRUE(files.Cut);
    EXPECT_EQ(files.Paths, paths);
    EXPECT_TRUE(files.Refused.isEmpty());

    // A uri-list alone is a copy; a file no drive can name ("\\" in a name) and a file of
    // another machine are refused.
    QMimeData fromPeer;
    fromPeer.setData(UriListMimeType(), "file://" + root + "/Work/two%20words.txt\r\nfile:///tmp/a%5Cb\r\n"
                                        "file://far/srv/x\r\n");
    ASSERT_TRUE(SharedFilesOf(&fromPeer, &files));
    EXPECT_FALSE(files.Cut);
    EXPECT_EQ(files.Paths, QStringList{paths[0]});
    EXPECT_EQ(files.Refused, (QStringList{QStringLiteral("/tmp/a\\b"), QStringLiteral("file://far/srv/x")}));

    QMimeData text;
    text.setText(QStringLiteral("/home/u/a.txt"));
    EXPECT_FALSE(SharedFilesOf(&text, &files));
    EXPECT_FALSE(SharedFilesOf(nullptr, &files));
    QMimeData none;
    EXPECT_FALSE(SetSharedFiles(&none, {QStringLiteral("Q:\\no drive")}, false));
    EXPECT_TRUE(none.formats().isEmpty());
}

// What is put on the clipboard is read back from it; cleared, it holds no files.
TEST(SharedFiles, Clipboard)
{
    TempDrive drive;
    drive.write(QStringLiteral("a.txt"), "1");
    ASSERT_TRUE(PutFilesOnClipboard({QStringLiteral("C:\\a.txt")}, false));
    TSharedFiles files;
    ASSERT_TRUE(FilesOnClipboard(&files));
    EXPECT_FALSE(files.Cut);
    EXPECT_EQ(files.Paths, QStringList{QStringLiteral("C:\\a.txt")});
    ClearClipboard();
    EXPECT_FALSE(FilesOnClipboard(&files));
}
