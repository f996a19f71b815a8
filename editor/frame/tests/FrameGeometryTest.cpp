// The frame's place and size under a real window manager, where a window has a frame around
// it: what is written to vx3.cfg at close gives the same window at the next start, start
// after start. (Offscreen there is no frame, and a window that creeps by the frame's size
// at every start passes.)
#include "platform/testing/TempDrive.h"
#include "platform/testing/PrivateXServer.h"

#include <QProcessEnvironment>
#include <QRect>
#include <gtest/gtest.h>

// Readable rectangles in assertion messages.
void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.left() << "," << r.top() << " " << r.width() << "x" << r.height();
}

namespace {

// Runs the probe once; the outer frame it reported under `what` ("start" or "placed").
QRect RunProbe(const qor::testing::PrivateXServer& session, const QProcessEnvironment& environment,
               const QStringList& arguments, const char* what)
{
    const qor::testing::PrivateXServer::ProbeRun run =
        session.RunProbe(environment, QStringLiteral("qor_editor_frame_probe"), arguments, 30000);
    EXPECT_TRUE(run.finished && run.exitCode == 0) << run.output.toStdString();
    for (const QString& line : run.output.split(u'\n')) {
        const QStringList f = line.split(u' ');
        if (f.size() == 5 && f[0] == QLatin1String(what))
            return QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    }
    ADD_FAILURE() << "no " << what << " line in: " << run.output.toStdString();
    return QRect();
}

// Lines 2 to 5 of vx3.cfg: top, left, outer width and height.
QRect Stored(const qor::testing::TempDrive& drive)
{
    const QList<QByteArray> lines = drive.read(QStringLiteral("prog/vx3.cfg")).split('\n');
    if (lines.size() < 5)
        return QRect();
    return QRect(lines[2].trimmed().toInt(), lines[1].trimmed().toInt(), lines[3].trimmed().toInt(),
                 lines[4].trimmed().toInt());
}

} // namespace

TEST(FrameGeometry, SettingsWrittenAtCloseGiveTheSameWindowAtTheNextStart)
{
    const qor::testing::PrivateXServer session(qor::testing::PrivateXServer::WindowManager::Jwm);
    QOR_SKIP_WITHOUT_X_SERVER(session);
    const qor::testing::TempDrive drive;
    drive.mkdir(QStringLiteral("prog"));
    QProcessEnvironment environment = session.Environment();
    environment.insert(QStringLiteral("QOR_DRIVES"), QStringLiteral("C=") + drive.root());
    environment.insert(QStringLiteral("QOR_HOME"), QStringLiteral("C:\\qor"));
    const QString folder = QStringLiteral("C:\\prog\\");

    // The user puts the frame somewhere and closes the editor.
    const QRect placed = RunProbe(session, environment, {folder, "place", "200", "150", "600", "420"}, "placed");
    ASSERT_TRUE(placed.isValid());
    EXPECT_EQ(Stored(drive), placed);
    // Start after start, the frame comes back where it was and writes the same again: the
    // first start reads what the placing wrote, the second what a plain start wrote.
    for (int start = 1; start <= 2; ++start) {
        EXPECT_EQ(RunProbe(session, environment, {folder}, "start"), placed) << "start " << start;
        EXPECT_EQ(Stored(drive), placed) << "start " << start;
    }
}
