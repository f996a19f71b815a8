// The shutdown dialog's choices, carried out through the session starter and the
// system-actions service.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/ShutdownDialog.h"
#include "platform/testing/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace servicestest;
using namespace qordlgs;

namespace {

// Each value is a way of choosing, not just an outcome: EnterRightAway keeps the default Turn off
// and presses Return, while Esc and Cancel both leave.
enum class Choice { EnterRightAway, LogOut, Restart, Suspend, Cancel, Esc };

class ShutdownDialog : public ServicesTest {
protected:
    // Runs the dialog and makes the choice; `box` receives an error box's texts.
    void Run(Choice choice, QString* box = nullptr)
    {
        // Listing ShutdownForm keeps a box step from taking it and lets the script fail the test
        // if the form outlives its steps.
        ModalScript script({QStringLiteral("ShutdownForm")});
        script.on(QStringLiteral("ShutdownForm"), [choice](QWidget*) {
            // The form is reached through the library's global pointer rather than the widget the
            // script passes.
            TShutdownForm* f = qordlgs::ShutdownForm;
            // Every run is expected to open with Turn off checked.
            EXPECT_TRUE(f->rbShutdown->isChecked());
            switch (choice) {
            case Choice::EnterRightAway:
                QTest::keyClick(f->rbShutdown, Qt::Key_Return);
                break;
            case Choice::LogOut:
                // By keys alone: up from the default choice, then Return.
                f->rbShutdown->setFocus();
                // Up from Turn off is expected to check Log out, so Log out precedes it in the
                // arrow-key order.
                QTest::keyClick(f->rbShutdown, Qt::Key_Up);
                EXPECT_TRUE(f->rbLogout->isChecked());
                QTest::keyClick(f->rbLogout, Qt::Key_Return);
                break;
            case Choice::Restart:
                // Clicks land at a fixed point inside the radio button, then OK confirms.
                QTest::mouseClick(f->rbRestart, Qt::LeftButton, {}, QPoint(5, 10));
                QTest::mouseClick(f->bOK, Qt::LeftButton);
                break;
            case Choice::Suspend:
                QTest::mouseClick(f->rbSuspend, Qt::LeftButton, {}, QPoint(5, 10));
                // Suspend is confirmed with Return rather than OK, covering the keyboard path for
                // a clicked choice.
                QTest::keyClick(f->rbSuspend, Qt::Key_Return);
                break;
            case Choice::Cancel:
                QTest::mouseClick(f->bCancel, Qt::LeftButton);
                break;
            case Choice::Esc:
                QTest::keyClick(f->rbShutdown, Qt::Key_Escape);
                break;
            }
        });
        if (box)
            script.box(box);
        // Every choice, cancel included, is expected to return 0 and leave the global form pointer
        // null.
        EXPECT_EQ(Export<FnQORSHUTDOWNDLG>(ordQORSHUTDOWNDLG)(), 0);
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(qordlgs::ShutdownForm, nullptr);
    }
};

} // namespace

TEST_F(ShutdownDialog, WithoutThePowerToolTheChoicesReachTheSystemActions)
{
    // Real sessions make the choices reach the actions log.
    UseRealSessions();
    struct Case {
        const char* what;
        Choice choice;
        QStringList actions;
        qint64 slept;
        bool error;
    } cases[] = {
        {"turn off", Choice::EnterRightAway, {"poweroff"}, 20000, false},
        {"log out", Choice::LogOut, {"logout"}, 0, false},
        {"restart", Choice::Restart, {"reboot"}, 0, false},
        // Sleep cannot be had without the tool, and is never a power-off.
        {"suspend", Choice::Suspend, {}, 0, true},
        {"cancel", Choice::Cancel, {}, 0, false},
        {"esc", Choice::Esc, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed per case, so Actions lists only this case's actions.
        QFile::remove(drive.host(QStringLiteral("actions.log")));
        const qint64 slept = clock->sleptMilliseconds();
        QString box;
        Run(c.choice, c.error ? &box : nullptr);
        EXPECT_EQ(Actions(), c.actions);
        // Only turning off waits the 20000 ms of the progress window.
        EXPECT_EQ(clock->sleptMilliseconds() - slept, c.slept);
        if (c.error) {
            // Suspend without the tool shows an error box instead of taking any action.
            EXPECT_TRUE(box.startsWith(QStringLiteral("Error|"))) << box.toStdString();
        }
    }
}

TEST_F(ShutdownDialog, WithThePowerToolTurnOffAndSuspendStartIt)
{
    // With the tool installed, turn off and suspend start nuvap.exe (suspend as /Standby). Restart
    // still starts setboot.exe /B, recorded with the action "reboot".
    InstallNuvap();
    struct Case {
        const char* what;
        Choice choice;
        QString program;
        QString inputs;
        QString action;
    } cases[] = {
        {"turn off", Choice::EnterRightAway, "C:\\qor\\Utils\\Nuvap\\nuvap.exe", "/Poweroff-", ""},
        {"suspend asks for standby", Choice::Suspend, "C:\\qor\\Utils\\Nuvap\\nuvap.exe", "/Standby", ""},
        {"restart", Choice::Restart, "setboot.exe", "/B", "reboot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session log is removed per case so exactly one start is expected.
        QFile::remove(drive.host(QStringLiteral("sessions.log")));
        Run(c.choice);
        const auto starts = Starts();
        ASSERT_EQ(starts.size(), 1);
        const os2::STARTDATA& d = starts[0].data;
        EXPECT_EQ(d.PgmName, c.program);
        EXPECT_EQ(d.PgmInputs, c.inputs);
        // The start record's action stays empty for the tool's starts.
        EXPECT_EQ(starts[0].action, c.action);
        EXPECT_EQ(d.FgBg, os2::SSF_FGBG_BACK);
        EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_INVISIBLE);
        EXPECT_EQ(d.Related, os2::SSF_RELATED_INDEPENDENT);
    }
}

// Without a language file, the form's texts, border style and window-list property are checked as
// the library builds them.
TEST_F(ShutdownDialog, TextsWithoutALanguageFile)
{
    ModalScript script({QStringLiteral("ShutdownForm")});
    script.on(QStringLiteral("ShutdownForm"), [](QWidget*) {
        TShutdownForm* f = qordlgs::ShutdownForm;
        EXPECT_EQ(f->qor1->text(), QStringLiteral("К О Р"));
        EXPECT_EQ(f->version1->text(), QStringLiteral("версия x.xx"));
        EXPECT_EQ(f->gBox->title(), QStringLiteral("What do you want to do?"));
        EXPECT_EQ(f->rbLogout->text(), QStringLiteral("Log out"));
        EXPECT_EQ(f->rbShutdown->text(), QStringLiteral("Turn off"));
        EXPECT_EQ(f->rbRestart->text(), QStringLiteral("Reboot"));
        EXPECT_EQ(f->rbSuspend->text(), QStringLiteral("Suspend"));
        EXPECT_EQ(f->bOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(f->bCancel->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(f->BorderStyle(), pm::bsStealth);
        EXPECT_FALSE(f->property("qorWindowList").toBool());
        // Cancel closes the form so the export returns, and no start may follow.
        QTest::mouseClick(f->bCancel, Qt::LeftButton);
    });
    Export<FnQORSHUTDOWNDLG>(ordQORSHUTDOWNDLG)();
    EXPECT_TRUE(Starts().isEmpty());
}

// The choices are live: they are drawn as every enabled control is, never in the grey of a
// disabled one.
TEST_F(ShutdownDialog, TheChoicesAreDrawnAsTheLiveControlsTheyAre)
{
    ModalScript script({QStringLiteral("ShutdownForm")});
    script.on(QStringLiteral("ShutdownForm"), [](QWidget*) {
        TShutdownForm* f = qordlgs::ShutdownForm;
        // Each choice must be enabled and drawn in the OK button's text colour, not in its own
        // disabled colour or plain grey.
        for (QRadioButton* choice : {f->rbLogout, f->rbShutdown, f->rbRestart, f->rbSuspend}) {
            SCOPED_TRACE(choice->objectName().toStdString());
            EXPECT_TRUE(choice->isEnabled());
            const QPalette& p = choice->palette();
            const QColor text = p.color(QPalette::Active, QPalette::WindowText);
            EXPECT_EQ(text, f->bOK->palette().color(QPalette::Active, QPalette::ButtonText));
            EXPECT_NE(text, p.color(QPalette::Disabled, QPalette::WindowText));
            EXPECT_NE(text, QColor(0x80, 0x80, 0x80));
        }
        // Cancel ends the export, so nothing is started.
        QTest::mouseClick(f->bCancel, Qt::LeftButton);
    });
    Export<FnQORSHUTDOWNDLG>(ordQORSHUTDOWNDLG)();
    EXPECT_TRUE(Starts().isEmpty());
}

#ifdef NUVAP_FROM_TESTS
TEST_F(ShutdownDialog, ThePowerToolCarriesOutTheChoiceOnASimulatedMachine)
{
    // The built Nuvap, as installed, with its messages beside it.
    drive.mkdir(QStringLiteral("qor/Utils/Nuvap"));
    const QString tool = drive.host(QStringLiteral("qor/Utils/Nuvap/nuvap"));
    // NUVAP_FROM_TESTS names the built tool's file beside the test executable. It is copied in as
    // nuvap, with the message file next to it.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" NUVAP_FROM_TESTS), tool));
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QFile::copy(qor::testing::sourceDir() + QStringLiteral("/power-tool/nuvapUs.msg"),
                            drive.host(QStringLiteral("qor/Utils/Nuvap/nuvapUs.msg"))));
    drive.write(QStringLiteral("scenario.cfg"), "clock=1998-12-24 07:00:00\n");
    const QString log = drive.host(QStringLiteral("apm.log"));
    // QOR_APM points at the scenario file behind a "sim:" prefix, and QOR_APM_LOG names the log
    // this test reads.
    qputenv("QOR_APM", QFile::encodeName(QStringLiteral("sim:") + drive.host(QStringLiteral("scenario.cfg"))));
    qputenv("QOR_APM_LOG", QFile::encodeName(log));
    // Real sessions make the copied tool actually run.
    UseRealSessions();

    struct Case {
        const char* what;
        Choice choice;
        // The expected file-system shutdown line; when it is empty, no "shutdown" may appear at
        // all.
        QByteArray shutdown; // the file systems' shutdown, "" for none
        QByteArray state;    // the state packet sent to the driver
    } cases[] = {
        {"turn off", Choice::EnterRightAway, "shutdown 1 rc 0", "06 00 00 00 01 00 03 00"},
        {"suspend is standby", Choice::Suspend, "", "06 00 00 00 01 00 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is removed per case so the wait below sees only this run.
        QFile::remove(log);
        Run(c.choice);
        // The tool runs on its own; its simulated countdowns take no time.
        QByteArray written;
        // Polls until the log ends with "close\n" or kWaitLimitMs passes; written keeps the last
        // read for the failure message.
        const bool closed = QTest::qWaitFor(
            [&] {
                QFile f(log);
                written = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                return written.endsWith("close\n");
            },
            qor::testing::kWaitLimitMs);
        ASSERT_TRUE(closed) << written.toStdString();
        EXPECT_EQ(written.contains(c.shutdown.isEmpty() ? QByteArray("shutdown") : c.shutdown), !c.shutdown.isEmpty());
        // The state packet must appear after "in ".
        EXPECT_TRUE(written.contains("in " + c.state)) << written.toStdString();
    }
    // The simulation variables are cleared so later tests do not see them.
    qunsetenv("QOR_APM");
    qunsetenv("QOR_APM_LOG");
}
#endif
