/*
 * Runs DriveRemoval against StandInDisks, which the test fills with file systems and drives
 * through add and whose `calls` lists, in order, the method calls it received. Each case checks
 * both the outcome reported through Finished and the exact calls made. Remove builds a Drive from
 * a mount point's bytes, starts the removal and runs events until Finished arrives, checking that
 * it came once and only after the event loop ran. The cases cover unmounting alone, ejecting
 * against powering off, each refusal the service may answer, an unknown mount point, a bus with no
 * service, and bus addresses that must never be asked.
 */
#include "platform/bus/DriveRemoval.h"

#include "platform/os/HostNames.h"
#include "platform/testing/StandInDisks.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/testing/Waiting.h"

#include <gtest/gtest.h>

using namespace os2;
using qor::testing::StandInDisks;

namespace {

// Object paths of the two file systems and of the drives holding them; the expected calls name
// these paths.
const QString kStickFs = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdb1");
const QString kStick = QStringLiteral("/org/freedesktop/UDisks2/drives/Stick");
const QString kOtherFs = QStringLiteral("/org/freedesktop/UDisks2/block_devices/sdc1");
const QString kOther = QStringLiteral("/org/freedesktop/UDisks2/drives/Other");
// Appended to every expected call: each call must carry the option that lets the service ask the
// user to authorise.
const QString kAsked = QStringLiteral(" auth.no_user_interaction=false");

// Finished's arguments as received. If the signal never comes, finished stays false and outcome
// keeps the default Failed, so a missing answer cannot pass as Done.
struct Removed {
    bool finished = false;
    DriveRemoval::Outcome outcome = DriveRemoval::Outcome::Failed;
    QString message;
};

// Removes the drive mounted at the host path's bytes and waits for the answer.
Removed Remove(const QByteArray& mountPoint, bool eject)
{
    Drive drive;
    drive.letter = u'D';
    // The removal finds the file system whose mount point equals this root, built from the same
    // bytes the disks were added with.
    drive.root = HostNameFromBytes(mountPoint);
    drive.added = true;
    Removed removed;
    // Parent of the removal. Being on the stack, it deletes the removal on return unless the
    // removal has already deleted itself after Finished.
    QObject owner;
    DriveRemoval* removal = DriveRemoval::Start(drive, eject, &owner);
    // Connecting after Start is enough because Finished comes only from the event loop, never
    // inside Start; the check below holds that.
    QObject::connect(removal, &DriveRemoval::Finished, [&](DriveRemoval::Outcome outcome, const QString& message) {
        EXPECT_FALSE(removed.finished) << "finished twice";
        removed = {true, outcome, message};
    });
    EXPECT_FALSE(removed.finished) << "finished before the event loop ran";
    // RunEventsUntil returns false when Finished did not arrive within its wait.
    EXPECT_TRUE(qor::testing::RunEventsUntil([&] { return removed.finished; }));
    return removed;
}

// Two sticks: one that can only be powered off, one that can be ejected.
void AddSticks(StandInDisks& disks)
{
    // The first stick is marked as not ejectable and is expected to be powered off; the second is
    // ejectable and is expected to be ejected.
    disks.add({kStickFs, "/media/ann/k\xff y", kStick, false, true});
    disks.add({kOtherFs, "/media/ann/OTHER", kOther, true, true});
}

} // namespace

// The file system mounted at the drive's root is unmounted, then its drive ejected where it
// can be, else powered off; each asked so that the user may be asked to authorise.
TEST(DriveRemoval, UnmountsThenEjectsTheDriveOfTheMountPoint)
{
    // The calls each case expects, in order: with eject false only Unmount; with eject true,
    // Unmount then PowerOff for the first stick, and Unmount then Eject for the other.
    const struct {
        const char* mountPoint;
        bool eject;
        QStringList calls;
    } cases[] = {
        {"/media/ann/k\xff y", false, {QStringLiteral("Unmount ") + kStickFs + kAsked}},
        {"/media/ann/k\xff y", true, {QStringLiteral("Unmount ") + kStickFs + kAsked, QStringLiteral("PowerOff ") + kStick + kAsked}},
        {"/media/ann/OTHER", true, {QStringLiteral("Unmount ") + kOtherFs + kAsked, QStringLiteral("Eject ") + kOther + kAsked}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mountPoint + std::string(c.eject ? " eject" : " unmount"));
        // A fresh service for each case, so calls holds only this case's removal; the test is
        // skipped where the service cannot run.
        StandInDisks disks;
        if (!disks.unavailable().isEmpty())
            GTEST_SKIP() << disks.unavailable().toStdString();
        AddSticks(disks);
        const Removed removed = Remove(c.mountPoint, c.eject);
        EXPECT_EQ(removed.outcome, DriveRemoval::Outcome::Done) << removed.message.toStdString();
        EXPECT_EQ(disks.calls, c.calls);
    }
}

// What the service answers becomes an outcome the user is told of; a refused unmount
// ejects nothing, a file system unmounted meanwhile is ejected all the same.
TEST(DriveRemoval, RefusalsAndAbsences)
{
    // The busy text is also sent under the generic Failed name; the expected Busy outcome shows
    // that the removal reads the message, not the name alone.
    const QString busy = QStringLiteral("Error unmounting /dev/sdb1: target is busy");
    const QString errors = QStringLiteral("org.freedesktop.UDisks2.Error.");
    // calls counts the method calls received. 1 means Unmount was refused and nothing was ejected,
    // 2 means the eject followed a NotMounted answer, and 0 means nothing was called.
    const struct {
        const char* name;
        bool serve;
        const char* mountPoint;
        QString error; // what Unmount answers, "" for success
        QString said;
        DriveRemoval::Outcome outcome;
        QString message;
        int calls;
    } cases[] = {
        {"busy", true, "/media/ann/OTHER", errors + QStringLiteral("DeviceBusy"), busy, DriveRemoval::Outcome::Busy,
         busy, 1},
        {"busy, told as a failure", true, "/media/ann/OTHER", errors + QStringLiteral("Failed"), busy,
         DriveRemoval::Outcome::Busy, busy, 1},
        {"another failure", true, "/media/ann/OTHER", errors + QStringLiteral("Failed"), QStringLiteral("I/O error"),
         DriveRemoval::Outcome::Failed, QStringLiteral("I/O error"), 1},
        {"not authorised", true, "/media/ann/OTHER", errors + QStringLiteral("NotAuthorizedCanObtain"),
         QStringLiteral("Not authorized to perform operation"), DriveRemoval::Outcome::NotAuthorised,
         QStringLiteral("Not authorized to perform operation"), 1},
        {"authorisation dismissed", true, "/media/ann/OTHER", errors + QStringLiteral("NotAuthorizedDismissed"),
         QStringLiteral("Dismissed"), DriveRemoval::Outcome::Cancelled, QString(), 1},
        {"unmounted meanwhile", true, "/media/ann/OTHER", errors + QStringLiteral("NotMounted"),
         QStringLiteral("not mounted"), DriveRemoval::Outcome::Done, QString(), 2},
        {"unknown mount point", true, "/media/ann/GONE", QString(), QString(), DriveRemoval::Outcome::NotFound,
         QString(), 0},
        {"no service on the bus", false, "/media/ann/OTHER", QString(), QString(), DriveRemoval::Outcome::NoService,
         QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With serve false no disk service answers on the bus, which gives the NoService case.
        StandInDisks disks(c.serve);
        if (!disks.unavailable().isEmpty())
            GTEST_SKIP() << disks.unavailable().toStdString();
        AddSticks(disks);
        // Only Unmount is made to fail. Cases without an error let it succeed, so their outcome
        // comes from the lookup or from the bus.
        if (!c.error.isEmpty())
            disks.failWith(QStringLiteral("Unmount"), c.error, c.said);
        const Removed removed = Remove(c.mountPoint, true);
        EXPECT_EQ(removed.outcome, c.outcome);
        EXPECT_EQ(removed.message, c.message);
        EXPECT_EQ(disks.calls.size(), c.calls) << disks.calls.join(u'\n').toStdString();
    }
}

// Under test the machine's own bus is never asked, nor a bus that is not there.
TEST(DriveRemoval, NoServiceWithoutATestBus)
{
    // The usual addresses of the machine's own system bus, an address with nothing behind it, and
    // no address at all. Each must end in NoService.
    for (const char* address : {"unix:path=/run/dbus/system_bus_socket", "unix:path=/var/run/dbus/system_bus_socket",
                                "unix:path=/nonexistent/bus", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(address ? address : "unset");
        // Sets the bus address for this iteration; a null address is passed as an empty value.
        qor::testing::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", address ? QByteArray(address) : QByteArray());
        EXPECT_EQ(Remove("/media/ann/OTHER", true).outcome, DriveRemoval::Outcome::NoService);
    }
}
