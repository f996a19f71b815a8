#include "platform/pm/DragData.h"

#include "platform/os/DragItems.h"
#include "platform/os/HostNames.h"
#include "platform/testing/TempDrive.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

namespace pm {
// Readable records in assertion messages.
void PrintTo(const TDragData& d, std::ostream* os)
{
    *os << "{kind " << d.Kind << ", \"" << d.Type.toStdString() << "\", ops " << d.SupportedOps << "/" << d.DefaultOp
        << ", window " << d.SourceWindow << ", process " << d.SourceProcess << ", " << d.Items.size() << " items";
    if (!d.Items.isEmpty())
        *os << ", first \"" << d.Items[0].ContainerName.toStdString() << "\" \"" << d.Items[0].SourceName.toStdString()
            << "\"";
    *os << "}";
}
} // namespace pm

using namespace pm;

namespace {

TDragData Stamped(TDragData data, uint64_t window, int64_t process)
{
    data.SourceWindow = window;
    data.SourceProcess = process;
    return data;
}

TDragData EditorLikeDrag()
{
    TDragData d;
    d.Kind = 2;
    d.Type = QStringLiteral("DRT_TEXT");
    d.Items = {TDragItem{QStringLiteral("C:\\TEMP\\"), QStringLiteral("d573.tmp"), QString()}};
    d.SupportedOps = (1u << doCopy) | (1u << doMove);
    d.DefaultOp = doMove;
    return d;
}

TDragData LargestDrag()
{
    TDragData d;
    d.Kind = 0xFFFFFFFF;
    d.Type = QString(MaxDragText / 2, QChar(0x044F)); // "я", two bytes each: exactly the limit
    for (int i = 0; i < MaxDragItems; ++i)
        d.Items.append(TDragItem{QStringLiteral("D:\\Папка %1\\").arg(i), QStringLiteral("файл.txt"), QStringLiteral("t")});
    d.SupportedOps = 0xFFFFFFFF;
    d.DefaultOp = doLink;
    return Stamped(d, ~uint64_t(0), -1);
}

} // namespace

// Every record decodes to itself, and encodes again to the same bytes; through a Qt
// drag's MIME data too.
TEST(DragData, RoundTripsByteForByte)
{
    const TDragData cases[] = {
        TDragData{},
        Stamped(FileOrFolderDrag(), 0x3A00007, 4242),
        Stamped(EditorLikeDrag(), 1, 1),
        LargestDrag(),
    };
    for (const TDragData& data : cases) {
        const QByteArray bytes = EncodeDragData(data);
        ASSERT_FALSE(bytes.isEmpty()) << data.Type.toStdString();
        TDragData decoded;
        ASSERT_TRUE(DecodeDragData(bytes, &decoded)) << data.Type.toStdString();
        EXPECT_EQ(decoded, data);
        EXPECT_EQ(EncodeDragData(decoded), bytes);

        QMimeData mime;
        mime.setData(DragMimeType(), bytes);
        TDragData fromMime;
        ASSERT_TRUE(DragDataOf(&mime, &fromMime));
        EXPECT_EQ(fromMime, data);
    }
    QMimeData foreign;
    foreign.setText(QStringLiteral("C:\\DATA\\report.txt"));
    TDragData none;
    EXPECT_FALSE(DragDataOf(&foreign, &none));
    EXPECT_FALSE(DragDataOf(nullptr, &none));
}

// The file manager's drag as other programs of the suite receive it: the layout is what
// programs of different builds share, so it must not drift.
TEST(DragData, FileOrFolderDragLayout)
{
    const QByteArray expected = QByteArray::fromHex("01000000"          // version
                                                    "04000000"          // kind: the type is text
                                                    "02000000"          // copy only
                                                    "00000000"          // the platform's default
                                                    "0807060504030201"  // sending window
                                                    "2211000000000000"  // sending process
                                                    "1600")
                                + "File or Folder to Copy" + QByteArray::fromHex("01000000" "0000" "1200")
                                + "DragDrop_ItemsInfo" + QByteArray::fromHex("0000");
    EXPECT_EQ(EncodeDragData(Stamped(FileOrFolderDrag(), 0x0102030405060708, 0x1122)).toHex(), expected.toHex());
}

// Damaged or foreign bytes are refused whole and leave the record as it was.
TEST(DragData, DecoderRefusesAnythingButAnEncoding)
{
    const QByteArray good = EncodeDragData(Stamped(EditorLikeDrag(), 7, 8));
    ASSERT_FALSE(good.isEmpty());
    const qsizetype typeLength = 32;                 // after six numbers
    const qsizetype count = typeLength + 2 + 8;      // after "DRT_TEXT"
    const qsizetype firstText = count + 4;
    auto patched = [&](qsizetype at, const QByteArray& bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"a byte more", good + '\0'},
        {"another version", patched(0, QByteArray::fromHex("02000000"))},
        {"unknown default operation", patched(12, QByteArray::fromHex("04000000"))},
        {"text longer than the limit", patched(typeLength, QByteArray::fromHex("0104"))},
        {"text running past the end", patched(firstText, QByteArray::fromHex("ff00"))},
        {"more items than the limit", patched(count, QByteArray::fromHex("00010000"))},
        {"more items than there are", patched(count, QByteArray::fromHex("02000000"))},
        {"not UTF-8", patched(typeLength + 2, QByteArray::fromHex("ff"))},
    };
    const TDragData before = Stamped(FileOrFolderDrag(), 1, 2);
    for (const auto& c : cases) {
        TDragData d = before;
        EXPECT_FALSE(DecodeDragData(c.bytes, &d)) << c.what;
        EXPECT_EQ(d, before) << c.what;
    }
    for (qsizetype n = 0; n < good.size(); ++n) {
        TDragData d;
        EXPECT_FALSE(DecodeDragData(good.left(n), &d)) << "cut to " << n << " bytes";
    }
}

// What cannot travel unchanged is refused, never cut or altered.
TEST(DragData, EncoderRefusesWhatCannotTravelUnchanged)
{
    TDragData longText = EditorLikeDrag();
    longText.Type = QString(MaxDragText + 1, u'x');
    TDragData loneSurrogate = EditorLikeDrag();
    loneSurrogate.Items[0].SourceName = QString(QChar(0xD800));
    TDragData tooMany = EditorLikeDrag();
    tooMany.Items = QList<TDragItem>(MaxDragItems + 1);
    for (const TDragData& d : {longText, loneSurrogate, tooMany})
        EXPECT_TRUE(EncodeDragData(d).isEmpty());
}

TEST(DragData, FileOrFolderTestIsExact)
{
    const struct {
        uint32_t kind;
        const char* type;
        bool accepted;
    } cases[] = {
        {4, "File or Folder to Copy", true},
        {4, "file or folder to copy", false},
        {4, "File or Folder to Copy ", false},
        {3, "File or Folder to Copy", false},
        {0, "", false},
    };
    for (const auto& c : cases) {
        TDragData d = FileOrFolderDrag();
        d.Kind = c.kind;
        d.Type = QString::fromLatin1(c.type);
        EXPECT_EQ(IsFileOrFolderDrag(d), c.accepted) << c.kind << " " << c.type;
    }
}

// The path comes from the block the drag names, read as the drag enters, and stays with
// the drag object after the sender has given the block back (under X11 the sender's drag
// ends before the receiver handles the drop).
TEST(DragData, DraggedPathComesFromTheBlockAsTheDragEnters)
{
    const QString path = QStringLiteral("C:\\DATA\\отчёт.txt");
    ASSERT_EQ(os2::CreateDragItemsBlock(path), os2::NO_ERROR);
    QMimeData mime;
    mime.setData(DragMimeType(), EncodeDragData(FileOrFolderDrag()));
    const std::unique_ptr<TExternalDragObject> entered = TExternalDragObject::Entering(&mime);
    ASSERT_NE(entered, nullptr);
    const TExternalDragObject other(EditorLikeDrag());
    ASSERT_EQ(os2::ReleaseDragItemsBlock(), os2::NO_ERROR);

    QString read = QStringLiteral("unchanged");
    EXPECT_EQ(other.DraggedPath(&read), os2::ERROR_INVALID_DATA);
    EXPECT_EQ(read, QStringLiteral("unchanged"));
    EXPECT_EQ(entered->DraggedPath(&read), os2::NO_ERROR);
    EXPECT_EQ(read, path);
    EXPECT_EQ(TExternalDragObject(FileOrFolderDrag()).DraggedPath(&read), os2::ERROR_FILE_NOT_FOUND);

    QMimeData plain;
    plain.setText(path);
    EXPECT_EQ(TExternalDragObject::Entering(&plain), nullptr);
}

// A drag offers its files to other programs as well; another program's drag of files
// enters as their files, never as the suite's file-or-folder drag, and a drag of the
// suite that offers files stays the suite's drag.
TEST(DragData, DragsOfFilesBetweenPrograms)
{
    qor::testing::TempDrive drive;
    drive.write(QStringLiteral("DATA/a b.txt"), "1");
    const QString path = QStringLiteral("C:\\DATA\\a b.txt");
    const std::unique_ptr<QMimeData> offered = DragMimeData(FileOrFolderDrag(), {path});
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->data(DragMimeType()), EncodeDragData(FileOrFolderDrag()));
    EXPECT_EQ(offered->data(UriListMimeType()),
              "file://" + os2::HostNameToBytes(drive.root()).toPercentEncoding("/") + "/DATA/a%20b.txt\r\n");
    EXPECT_FALSE(DragMimeData(FileOrFolderDrag())->hasFormat(UriListMimeType()));

    const std::unique_ptr<TExternalDragObject> suite = TExternalDragObject::Entering(offered.get());
    ASSERT_NE(suite, nullptr);
    EXPECT_TRUE(IsFileOrFolderDrag(suite->DragData()));
    EXPECT_FALSE(suite->CarriesFiles());

    QMimeData peer;
    peer.setData(UriListMimeType(), offered->data(UriListMimeType()));
    const std::unique_ptr<TExternalDragObject> files = TExternalDragObject::Entering(&peer);
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->CarriesFiles());
    EXPECT_FALSE(IsFileOrFolderDrag(files->DragData()));
    EXPECT_EQ(files->Files().Paths, QStringList{path});
    QString read;
    EXPECT_EQ(files->DraggedPath(&read), os2::ERROR_INVALID_DATA);
}

// A drag is stamped with its window and process; a receiver tells its own window's drags
// from those of other windows and programs.
TEST(DragData, DragsKnowTheirWindow)
{
    QWidget sender;
    QWidget child(&sender);
    QWidget other;
    sender.show();
    other.show();
    TDragData data = FileOrFolderDrag();
    const TDragEnd end = ExecDrag(&child, data); // offscreen: over at once
    EXPECT_TRUE(end.Started);
    EXPECT_EQ(data.SourceProcess, QCoreApplication::applicationPid());
    EXPECT_NE(data.SourceWindow, 0u);

    const TExternalDragObject own(data);
    EXPECT_TRUE(own.StartedBy(&child));
    EXPECT_TRUE(own.StartedBy(&sender)); // a control is known by the window that holds it
    EXPECT_FALSE(own.StartedBy(&other));
    TDragData fromElsewhere = data;
    fromElsewhere.SourceProcess += 1;
    EXPECT_FALSE(TExternalDragObject(fromElsewhere).StartedBy(&child));

    TDragData broken = FileOrFolderDrag();
    broken.Type = QString(MaxDragText + 1, u'x');
    EXPECT_FALSE(ExecDrag(&child, broken).Started);
}
