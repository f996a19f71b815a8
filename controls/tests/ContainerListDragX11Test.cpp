// A drag between two programs through the X11 drag protocol: two probe programs under a
// private X server, the pointer moved from outside.
#include "platform/os/DragItems.h"
#include "platform/pm/DragData.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::RunningProbe;

// A file-or-folder drag from one program's list onto another's, Shift and Ctrl pressed
// before the drop: the receiver gets the drag data byte for byte, the keys at the drop and
// the path from the sender's block; the sender's end gives the block back. So also with a
// receiver that takes a second over each drag move, as on a busy machine: its answers
// hold the sender's moves back.
TEST(ContainerListDragX11, BetweenTwoProgramsThroughTheX11DragProtocol)
{
    PrivateXServer x; // no window manager: the windows stay where they are put
    if (!x.SkipReason().isEmpty())
        GTEST_SKIP() << x.SkipReason().toStdString();
    ASSERT_TRUE(x.Error().isEmpty()) << x.Error().toStdString();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        GTEST_SKIP() << "xdotool is not installed";

    const QString path = QStringLiteral("C:\\DATA\\отчёт.txt");
    const QString probe = QStringLiteral("qor_container_drag_probe");
    for (const char* moveMs : {"0", "1000"}) {
        SCOPED_TRACE(std::string("receiver's time over a drag move: ") + moveMs + " ms");
        RunningProbe receiver(x.Environment(), probe,
                              {QStringLiteral("receive"), QStringLiteral("20"), QStringLiteral("20"),
                               QString::fromLatin1(moveMs)});
        RunningProbe sender(x.Environment(), probe,
                            {QStringLiteral("send"), QStringLiteral("500"), QStringLiteral("20"), path});
        const QPoint to = receiver.Ready();
        const QPoint from = sender.Ready();
        ASSERT_NE(to, QPoint(-1, -1)) << receiver.Output();
        ASSERT_NE(from, QPoint(-1, -1)) << sender.Output();
        const QStringList source = sender.Line(QStringLiteral("SOURCE")).split(u' ');
        ASSERT_EQ(source.size(), 2) << sender.Output();

        // Press, move past the drag distance, over to the receiver, press the keys, release:
        // each step once the probes have seen the one before.
        ASSERT_TRUE(x.DragBetweenProbes(sender, receiver, from, to,
                                        {QStringLiteral("Shift_L"), QStringLiteral("Control_L")}))
            << sender.Output() << receiver.Output();

        pm::TDragData expected = pm::FileOrFolderDrag();
        expected.SourceWindow = source[0].toULongLong();
        expected.SourceProcess = source[1].toLongLong();
        const QString bytes = QString::fromLatin1(pm::EncodeDragData(expected).toHex());
        EXPECT_EQ(receiver.Line(QStringLiteral("RAW")), bytes) << receiver.Output();
        EXPECT_EQ(receiver.Line(QStringLiteral("DROP")), bytes) << receiver.Output();
        EXPECT_EQ(receiver.Line(QStringLiteral("KEYS")), QString::number(pm::ssShift | pm::ssCtrl)) << receiver.Output();
        EXPECT_EQ(receiver.Line(QStringLiteral("PATH")), QString::fromLatin1(path.toUtf8().toHex())) << receiver.Output();
        EXPECT_EQ(sender.Line(QStringLiteral("BLOCK")), QStringLiteral("released")) << sender.Output();
        EXPECT_TRUE(receiver.Finished()) << receiver.Output();
        EXPECT_TRUE(sender.Finished()) << sender.Output();
    }
}
