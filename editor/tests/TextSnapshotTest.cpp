// A snapshot of the text (what a recovery copy is written from, on another thread) reads as
// the document's bytes in UTF-8 read when it was taken, whatever the window does after, also
// once the window is gone: lines read from a file and not changed since, lines changed, the
// caret line in its buffer with its blanks.
#include "editor/tests/EditorTestSupport.h"
#include "platform/os/Paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace editor;
using editor::testing::TestModel;

namespace {

QByteArray Written(const TTextSnapshot& snapshot)
{
    QByteArray bytes;
    EXPECT_TRUE(snapshot.Write([&](const char* data, qsizetype size) {
        bytes.append(data, size);
        return true;
    }));
    EXPECT_EQ(snapshot.Size(), bytes.size());
    return bytes;
}

} // namespace

TEST(TextSnapshot, ReadsAsTheTextStoodWhateverTheWindowDoesAfter)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("text.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines of each storage kind, short ones (whole in what a node may write over) and long.
    file.write(QStringLiteral("plain ASCII, a line long enough to lie mostly behind its head\n"
                              "ab\n"
                              "\n"
                              "Latin-1: caf\u00e9 \u00e0 la cr\u00e8me\n"
                              "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440 and ASCII\n"
                              "\u6f22\u5b57 and a smile \U0001F600 beyond the basic plane\n"
                              "last line")
                   .toUtf8());
    file.close();
    auto model = std::make_unique<TestModel>();
    TNodePos end;
    ASSERT_TRUE(model->InsertTextFile(os2::FromHostPath(file.fileName()), false, end));
    // A changed line, and the caret line in its buffer with blanks at its end.
    model->SetLineText(model->LineNodeOf(2), QStringLiteral("a changed line"));
    model->PlaceCaret(7, 1, 10, 10);
    model->InsertText(10, QStringLiteral("typed  "));
    const QByteArray expected = model->DocumentBytes(os2::TextEncoding::Utf8, nullptr, TLineEnd::Lf);
    ASSERT_TRUE(expected.endsWith("last linetyped  ")) << expected.toStdString();

    const std::shared_ptr<const TTextSnapshot> snapshot = model->TextSnapshot();
    EXPECT_EQ(snapshot->LineCount(), 7);
    EXPECT_EQ(Written(*snapshot), expected);

    // Every line changed, some deleted, the caret line stored: the snapshot is as it was.
    for (LineNode* node = model->FirstLine(); node; node = model->NextLine(node))
        model->SetLineText(node, QStringLiteral("x"));
    model->DeleteLine(model->LineNodeOf(3));
    model->Flush();
    EXPECT_EQ(Written(*snapshot), expected);
    model.reset();
    EXPECT_EQ(Written(*snapshot), expected);
}

TEST(TextSnapshot, OfAnEmptyTextIsEmpty)
{
    TestModel model;
    const auto snapshot = model.TextSnapshot();
    EXPECT_EQ(snapshot->LineCount(), 1);
    EXPECT_EQ(Written(*snapshot), QByteArray());
}

// Snapshots are filled again once nobody reads them, and their memory may be readied by
// another thread: a snapshot still read never changes, and every one shows its own moment.
TEST(TextSnapshot, OneStillReadIsNeverFilledAgain)
{
    TestModel model({QStringLiteral("one"), QStringLiteral("two")});
    std::thread([work = model.SnapshotPreparation()] { work(); }).join();
    auto first = model.TextSnapshot();
    model.SetLineText(model.LineNodeOf(1), QStringLiteral("ONE"));
    auto second = model.TextSnapshot();
    EXPECT_EQ(Written(*first), QByteArray("one\ntwo"));
    EXPECT_EQ(Written(*second), QByteArray("ONE\ntwo"));
    first.reset();
    model.InsertLineAfter(model.LastLine(), QStringLiteral("three"));
    const auto third = model.TextSnapshot();
    EXPECT_EQ(Written(*third), QByteArray("ONE\ntwo\nthree"));
    EXPECT_EQ(Written(*second), QByteArray("ONE\ntwo"));
}
