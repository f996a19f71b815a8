// A drag between two programs through the X11 drag protocol: two probe programs under a
// private X server, the pointer moved from outside.
#include "platform/os/DragItems.h"
#include "platform/pm/DragData.h"
#include "platform/testing/PrivateXServer.h"
#include "platform/testing/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using qor::testing::PrivateXServer;
using qor::testing::StopProcess;

namespace {

// A probe program and the lines it printed so far.
class Probe {
public:
    Probe(const QProcessEnvironment& env, const QStringList& args)
    {
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/qor_container_drag_probe"), args);
    }
    ~Probe() { StopProcess(m_process); }

    // The rest of the first line that starts with `word` and a blank; waits for it.
    QString Line(const QString& word, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            for (const QString& line : m_output.split(u'\n'))
                if (line.startsWith(word + u' '))
                    return line.mid(word.size() + 1);
            if (deadline.hasExpired() || (m_process.state() == QProcess::NotRunning && !m_process.bytesAvailable()))
                return QString();
            m_process.waitForReadyRead(100);
        }
    }
    QPoint Ready()
    {
        const QStringList xy = Line(QStringLiteral("READY")).split(u' ');
        return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
    }
    std::string Output() { return (m_output + QString::fromUtf8(m_process.readAllStandardError())).toStdString(); }
    bool Finished(int ms) { return m_process.waitForFinished(ms) && m_process.exitCode() == 0; }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace

// A file-or-folder drag from one program's list onto another's, Shift and Ctrl pressed
// before the drop: the receiver gets the drag data byte for byte, the keys at the drop and
// the path from the sender's block; the sender's end gives the block back.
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
    Probe receiver(x.Environment(), {QStringLiteral("receive"), QStringLiteral("20"), QStringLiteral("20")});
    Probe sender(x.Environment(), {QStringLiteral("send"), QStringLiteral("500"), QStringLiteral("20"), path});
    const QPoint to = receiver.Ready();
    const QPoint from = sender.Ready();
    ASSERT_NE(to, QPoint(-1, -1)) << receiver.Output();
    ASSERT_NE(from, QPoint(-1, -1)) << sender.Output();
    const QStringList source = sender.Line(QStringLiteral("SOURCE")).split(u' ');
    ASSERT_EQ(source.size(), 2) << sender.Output();

    // Press, move past the drag distance, cross over in steps, press the keys, release.
    QStringList gesture{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                        QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 8; ++step) {
        const QPoint p = from + (to - from) * step / 8;
        gesture << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove")
                << QString::number(p.x()) << QString::number(p.y() + (step == 8 ? 0 : 3));
    }
    gesture << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("keydown") << QStringLiteral("Shift_L")
            << QStringLiteral("keydown") << QStringLiteral("Control_L") << QStringLiteral("sleep")
            << QStringLiteral("0.3") << QStringLiteral("mousemove") << QString::number(to.x() + 2)
            << QString::number(to.y() + 2) << QStringLiteral("sleep") << QStringLiteral("0.3")
            << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep") << QStringLiteral("0.3")
            << QStringLiteral("keyup") << QStringLiteral("Control_L") << QStringLiteral("keyup") << QStringLiteral("Shift_L");
    QProcess pointer;
    pointer.setProcessEnvironment(x.Environment());
    pointer.start(xdotool, gesture);
    ASSERT_TRUE(pointer.waitForFinished(20000)) << pointer.readAllStandardError().toStdString();

    pm::TDragData expected = pm::FileOrFolderDrag();
    expected.SourceWindow = source[0].toULongLong();
    expected.SourceProcess = source[1].toLongLong();
    const QString bytes = QString::fromLatin1(pm::EncodeDragData(expected).toHex());
    EXPECT_EQ(receiver.Line(QStringLiteral("RAW")), bytes) << receiver.Output();
    EXPECT_EQ(receiver.Line(QStringLiteral("DROP")), bytes) << receiver.Output();
    EXPECT_EQ(receiver.Line(QStringLiteral("KEYS")), QString::number(pm::ssShift | pm::ssCtrl)) << receiver.Output();
    EXPECT_EQ(receiver.Line(QStringLiteral("PATH")), QString::fromLatin1(path.toUtf8().toHex())) << receiver.Output();
    EXPECT_EQ(sender.Line(QStringLiteral("BLOCK")), QStringLiteral("released")) << sender.Output();
    EXPECT_TRUE(receiver.Finished(5000)) << receiver.Output();
    EXPECT_TRUE(sender.Finished(5000)) << sender.Output();
}
