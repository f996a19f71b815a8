// Nuvap on simulated machines: standard output byte for byte, exit codes, and the request
// packets, shutdowns and sleeps the machine saw. The built program is started where the
// start itself decides (what a user sees of it, its message files found beside its real
// path, the backend its environment chooses); the other tests run its tool in this process.
#include "power-tool/tests/NuvapRunner.h"

#include <gtest/gtest.h>

namespace {

// A message of the terse file: its identifier, its number and its arguments.
QByteArray M(int n, const QByteArray& args = QByteArray())
{
    // For example, M(11, "110") gives "NUV0011I: 11 110\r\n".
    return "NUV" + QByteArray::number(n).rightJustified(4, '0') + "I: " + QByteArray::number(n)
           + (args.isEmpty() ? QByteArray() : " " + args) + "\r\n";
}

// Printed by each countdown; the log shows each countdown as ten one-second sleeps.
const QByteArray Countdown = "          ..........\r\n\r\n";
// Every scenario begins with this line, which sets the machine's clock to 07:00 on 24 December
// 1998.
const QByteArray Clock = "clock=1998-12-24 07:00:00\n";

// Output when the English file cannot supply message n: a leading blank line, the file's path, and
// three blank lines after.
QByteArray fatalNote(int n, const QString& path)
{
    return "\r\nNUV0002E: Can't load message " + QByteArray::number(n) + " from " + path.toUtf8()
           + ".\r\n"
             "          As this messagefile is part of the shipped code, this is a fatal flaw\r\n"
             "          so please inform the author!\r\n\r\n\r\n";
}

// Output when the chosen language file is found but lacks message n or has no signature; the
// English text of the message follows it.
QByteArray invalidNote(int n, const QString& path)
{
    return "NUV0002E: Can't load message " + QByteArray::number(n) + " from " + path.toUtf8()
           + ".\r\n"
             "          The messagefile could be found,  but its contents seem to be invalid.\r\n"
             "          If that file was shipped with Nuvap/2, please inform the author, other-\r\n"
             "          wise a 3rd party has done the translation and needs to correct it."
             "\r\n          In English the message would be:\r\n\r\n";
}

// One run: the arguments, scenario lines after the clock, the expected standard output and the
// expected exit code.
struct Flow {
    const char* name;
    QStringList arguments;
    QByteArray scenario;
    QByteArray out;
    int exitCode;
};

// Each flow gets a fresh runner with terse messages, so no file or scenario carries over; a wrong
// exit code also prints the driver log.
void runFlows(const std::vector<Flow>& flows)
{
    for (const Flow& f : flows) {
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        const NuvapResult r = nuvap.run(f.arguments, Clock + f.scenario);
        EXPECT_EQ(r.out, f.out) << f.name;
        EXPECT_EQ(r.exitCode, f.exitCode) << f.name << "\n" << r.log.toStdString();
    }
}

} // namespace

TEST(NuvapProgram, NoArgumentsWritesTheUsage)
{
    NuvapRunner nuvap;
    nuvap.putShippedMessages();
    // With no arguments the usage is written and the exit code is 5, the number of its last
    // message.
    const NuvapResult r = nuvap.start({});
    EXPECT_EQ(r.out, QByteArray("Nuvap/2 1.0 - Advanced Power Management control for QOR\r\n"
                                "NUV0004I: Usage: nuvap action [/Device name] [/Schedule [yyyy:mm:dd:]hh:mm] [/Force]\r\n"
                                "                [/Verbose] [/Language code]\r\n"
                                "          where action is one of /Ready, /Standby, /Suspend, /Poweroff,\r\n"
                                "          /Poweroff-, /Poweroff+ or /Poweron.\r\n"
                                "NUV0005I: Type nuvap /? for a description of every option.\r\n"));
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(r.log.isEmpty()) << "the driver is not even opened";
}

TEST(NuvapProgram, HelpWithAndWithoutMessageFiles)
{
    {
        NuvapRunner nuvap;
        nuvap.putShippedMessages();
        // Help ends with message 7, the action given with it is not carried out, and the exit code
        // is 6.
        const NuvapResult r = nuvap.run({QStringLiteral("/?"), QStringLiteral("/Standby")});
        EXPECT_TRUE(r.out.startsWith("Nuvap/2 1.0 - Advanced Power Management control for QOR\r\n"
                                     "NUV0006I: Nuvap sets the power state"));
        EXPECT_TRUE(r.out.contains("\r\n          /Poweron    programs the resume timer"));
        EXPECT_TRUE(r.out.endsWith("Options may begin with / or -, in any case.\r\nNUV0007I: Nothing was changed.\r\n"));
        EXPECT_EQ(r.exitCode, 6);
        EXPECT_TRUE(r.log.isEmpty());
    }
    {
        NuvapRunner nuvap;
        // With no message files, each of messages 3, 6 and 7 gives the fatal note naming the
        // English file beside the program.
        const NuvapResult r = nuvap.start({QStringLiteral("-?")});
        const QString file = nuvap.os2Folder() + QStringLiteral("nuvapUs.msg");
        EXPECT_EQ(file, QStringLiteral("C:\\qor\\Utils\\Nuvap\\nuvapUs.msg"));
        EXPECT_EQ(r.out, fatalNote(3, file) + fatalNote(6, file) + fatalNote(7, file));
        EXPECT_EQ(r.exitCode, 6);
    }
}

TEST(NuvapProgram, OptionErrorsEndWithTheirNumber)
{
    const QStringList poweron{QStringLiteral("/Poweron")};
    const auto schedule = [](const char* value) {
        return QStringList{QStringLiteral("/Suspend"), QStringLiteral("/Schedule"), QString::fromLatin1(value)};
    };
    // Each option error prints the banner, its error message and message 7, and exits with the
    // error message's number; "no action" reports message 7 twice. A schedule a minute before the
    // 07:00 clock counts as out of range, like month 13 or 31 February.
    runFlows({
        {"two actions", {QStringLiteral("/Standby"), QStringLiteral("/suspend")}, "", M(3) + M(9) + M(7), 9},
        {"no action", {QStringLiteral("/Schedule"), QStringLiteral("22:00")}, "", M(3) + M(7) + M(7), 7},
        {"verbose schedule", {QStringLiteral("/Verbose"), QStringLiteral("/Schedule"), QStringLiteral("22:00")}, "",
         M(3) + M(51) + M(7), 51},
        {"poweron alone", poweron, "", M(3) + M(52) + M(7), 52},
        {"device missing", {QStringLiteral("/Ready"), QStringLiteral("/Device")}, "", M(3) + M(10) + M(7), 10},
        {"device unknown", {QStringLiteral("/Ready"), QStringLiteral("/Device"), QStringLiteral("Floppy")}, "",
         M(3) + M(10) + M(7), 10},
        {"schedule no value", {QStringLiteral("/Suspend"), QStringLiteral("/Schedule")}, "", M(3) + M(47) + M(7), 47},
        {"after year", schedule("2000"), "", M(3) + M(45) + M(7), 45},
        {"after month", schedule("2000:12"), "", M(3) + M(46) + M(7), 46},
        {"after day", schedule("2000:12:24"), "", M(3) + M(47) + M(7), 47},
        {"hour only", schedule("10"), "", M(3) + M(48) + M(7), 48},
        {"seconds", schedule("10:00:00"), "", M(3) + M(49) + M(7), 49},
        {"month 13", schedule("1998:13:01:10:00"), "", M(3) + M(50) + M(7), 50},
        {"31 February", schedule("1999:02:31:10:00"), "", M(3) + M(50) + M(7), 50},
        {"a minute ago", schedule("1998:12:24:06:59"), "", M(3) + M(50) + M(7), 50},
    });
}

TEST(NuvapProgram, DriverFailuresAreReportedAndClosed)
{
    const QStringList standby{QStringLiteral("/Standby")};
    const QStringList poweroff{QStringLiteral("/Poweroff")};
    // Scenario keys set a driver call's return code (rc) or APM status; "info" is the 10-byte
    // power-information request and "info8" the 8-byte retry. A status from 0 to 17 is reported as
    // message 23 plus the status, so status 3 gives 26 and 7 gives 30, a larger one as message 41,
    // and message 22 carries the return code.
    runFlows({
        {"not opened", standby, "open.rc=110\n", M(3) + M(11, "110") + M(12) + M(12), 12},
        {"query refused", standby, "info.status=3\ninfo8.status=3\n",
         M(3) + M(43, "0") + M(22, "0") + M(26) + M(42) + M(44), 44},
        {"query failed", {QStringLiteral("/Verbose")}, "info.rc=31\ninfo8.rc=31\ninfo8.status=99\n",
         M(3) + M(43, "31") + M(22, "31") + M(41) + M(42) + M(44), 44},
        {"state refused", standby, "state.status=7\n",
         M(3) + M(59) + Countdown + M(65) + Countdown + M(66) + M(22, "0") + M(30) + M(42) + M(67), 67},
        {"old system", poweroff, "system.version=20.30\n", M(3) + M(57), 57},
        {"shutdown failed", {QStringLiteral("/Poweroff-")}, "shutdown.rc=5\n",
         M(3) + M(59) + Countdown + M(62) + Countdown + M(63) + M(22, "5") + M(23) + M(42) + M(64), 64},
        {"resume timer refused",
         {QStringLiteral("/Poweron"), QStringLiteral("/Schedule"), QStringLiteral("22:00")}, "resume.status=6\n",
         M(3) + M(59) + Countdown + M(69) + Countdown + M(70) + M(22, "0") + M(29) + M(42) + M(71), 71},
        {"no time to wait for",
         {QStringLiteral("/Suspend"), QStringLiteral("/Schedule"), QStringLiteral("22:30")}, "datetime.rc=1\n",
         M(3) + M(53) + M(55, "1") + M(58), 58},
        {"no time to resume at",
         {QStringLiteral("/Poweron"), QStringLiteral("/Schedule"), QStringLiteral("22:30")}, "datetime.rc=1\n",
         M(3) + M(59) + Countdown + M(55, "1") + M(58), 58},
    });
}

TEST(NuvapProgram, EnableFailureNamesEachDriverStatus)
{
    std::vector<Flow> flows;
    // Statuses 0 to 17 expect message 23 plus the status, and status 18 expects message 41.
    for (int status = 0; status <= 18; ++status) {
        // Status 0 fails only together with a return code.
        const QByteArray rc = status == 0 ? "87" : "0";
        flows.push_back({"enable", {QStringLiteral("/Standby")},
                         "enable.rc=" + rc + "\nenable.status=" + QByteArray::number(status) + "\n",
                         M(3) + M(59) + Countdown + M(60) + M(22, rc) + M(status <= 17 ? 23 + status : 41) + M(42)
                             + M(59),
                         59});
    }
    runFlows(flows);
}

TEST(NuvapProgram, StandbyEnablesThenSetsTheStateAfterCountdowns)
{
    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    // The log shows the driver opened, the 10-byte information request (category 0C, function 62),
    // a countdown, an event with subcode 3, another countdown, then the set-state packet with
    // subcode 6, device 0x0001 and state 1, and finally the close.
    const NuvapResult r = nuvap.start({QStringLiteral("/Standby")}, Clock);
    EXPECT_EQ(r.out, M(3) + M(59) + Countdown + M(65) + Countdown + M(68));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.log, QByteArray("open \\DEV\\APM$ rc 0\n"
                                "ioctl 0C 62 in 0A 00 00 00 00 00 00 00 00 00 out 0A 00 03 00 02 01 02 01 02 01 rc 0 status 0\n"
                                "sleep 1000 x10\n"
                                "ioctl 0C 40 in 03 00 00 00 00 00 00 00 out 03 00 00 00 00 00 00 00 rc 0 status 0\n"
                                "sleep 1000 x10\n"
                                "ioctl 0C 40 in 06 00 00 00 01 00 01 00 out 06 00 00 00 01 00 01 00 rc 0 status 0\n"
                                "close\n"));
}

TEST(NuvapProgram, ActionsSendTheirDeviceAndStateAndShutDownBeforePowerOff)
{
    // State packets are subcode 6, then device and state as little-endian words: /Suspend /device
    // disk gives device 0x02FF and state 2, /Ready /Device Serial gives 0x04FF and 0, and
    // /Poweroff+ /Device BIOS gives device 0 and state 3.
    const struct {
        QStringList arguments;
        QByteArray out;
        QByteArray shutdown; // "" for none
        QByteArray statePacket;
    } cases[] = {
        {{QStringLiteral("-suspend"), QStringLiteral("/device"), QStringLiteral("disk")},
         M(3) + M(59) + Countdown + M(65) + Countdown + M(68), "", "06 00 00 00 FF 02 02 00"},
        {{QStringLiteral("/Ready"), QStringLiteral("/Device"), QStringLiteral("Serial")},
         M(3) + M(59) + Countdown + M(65) + Countdown + M(68), "", "06 00 00 00 FF 04 00 00"},
        {{QStringLiteral("/Poweroff-")}, M(3) + M(59) + Countdown + M(62) + Countdown + M(65) + Countdown + M(68),
         "shutdown 1 rc 0", "06 00 00 00 01 00 03 00"},
        // A plain /Poweroff shuts down in order too, before the power goes.
        {{QStringLiteral("/Poweroff")}, M(3) + M(59) + Countdown + M(62) + Countdown + M(65) + Countdown + M(68),
         "shutdown 1 rc 0", "06 00 00 00 01 00 03 00"},
        {{QStringLiteral("/Poweroff+"), QStringLiteral("/Device"), QStringLiteral("BIOS")},
         M(3) + M(59) + Countdown + M(62) + Countdown + M(65) + Countdown + M(68), "shutdown 0 rc 0",
         "06 00 00 00 00 00 03 00"},
    };
    for (const auto& c : cases) {
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        const NuvapResult r = nuvap.run(c.arguments, Clock);
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.out, c.out) << name;
        EXPECT_EQ(r.exitCode, 0) << name;
        // The set-state request must appear; a shutdown, if expected, must come earlier in the
        // log.
        const qsizetype state = r.log.indexOf("ioctl 0C 40 in " + c.statePacket);
        EXPECT_GE(state, 0) << name << "\n" << r.log.toStdString();
        if (!c.shutdown.isEmpty()) {
            const qsizetype shutdown = r.log.indexOf(c.shutdown);
            EXPECT_GE(shutdown, 0) << name;
            EXPECT_LT(shutdown, state) << name;
        } else {
            EXPECT_FALSE(r.log.contains("shutdown")) << name;
        }
    }
}

TEST(NuvapProgram, VersionChecksComeBeforeAnyCountdown)
{
    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    // System version 20.30 stops /Poweroff with 57 before any sleep or set-state request, and
    // /Force lets it proceed.
    NuvapResult r = nuvap.run({QStringLiteral("/Poweroff")}, Clock + "system.version=20.30\n");
    EXPECT_EQ(r.exitCode, 57);
    EXPECT_FALSE(r.log.contains("sleep"));
    EXPECT_FALSE(r.log.contains("ioctl 0C 40"));

    r = nuvap.run({QStringLiteral("/Poweroff"), QStringLiteral("/Force")}, Clock + "system.version=20.30\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.log.contains("ioctl 0C 40 in 06 00 00 00 01 00 03 00"));

    const QStringList poweron{QStringLiteral("/Poweron"), QStringLiteral("/Schedule"), QStringLiteral("07:05")};
    // Driver interface 1.1 stops /Poweron with 56 unless /Force is given.
    r = nuvap.run(poweron, Clock + "driver.interface=1.1\n");
    EXPECT_EQ(r.out, M(3) + M(56));
    EXPECT_EQ(r.exitCode, 56);
    r = nuvap.run(poweron + QStringList{QStringLiteral("/Force")}, Clock + "driver.interface=1.1\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(NuvapProgram, AnOlderDriverIsAskedAgainWithTheShortPacket)
{
    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    // Status 8 on the 10-byte request makes the tool ask again with the 8-byte packet, whose
    // answer has no interface version.
    const QByteArray older = Clock + "info.status=8\ndriver.bios=1.1\ndriver.subsystem=1.0\n";
    NuvapResult r = nuvap.run({QStringLiteral("/Verbose")}, older);
    // Message 17 is missing because the short answer has no interface version, and 19 shows 255
    // 255 because this scenario sets no power status.
    EXPECT_EQ(r.out, M(3) + M(13) + M(14, "0003") + M(15, "1.1") + M(16, "1.0") + M(42) + M(18) + M(19, "255 255")
                         + M(20) + M(21));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.log.contains("ioctl 0C 62 in 0A 00 00 00 00 00 00 00 00 00 out 0A 00 00 00 00 00 00 00 00 00 rc 0 status 8\n"
                               "ioctl 0C 62 in 08 00 00 00 00 00 00 00 00 00 out 08 00 03 00 01 01 00 01 00 00 rc 0 status 0\n"))
        << r.log.toStdString();

    // No interface version: the resume timer needs /Force.
    const QStringList poweron{QStringLiteral("/Poweron"), QStringLiteral("/Schedule"), QStringLiteral("07:05")};
    r = nuvap.run(poweron, older);
    EXPECT_EQ(r.out, M(3) + M(56));
    EXPECT_EQ(r.exitCode, 56);
    r = nuvap.run(poweron + QStringList{QStringLiteral("/Force")}, older);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(NuvapProgram, VerboseReportOnlyReadsThePowerStatus)
{
    const struct {
        QByteArray scenario;
        QByteArray statusLines; // 19 and 20, only for a request that fully succeeded
    } cases[] = {
        {"powerstatus.ac=1\npowerstatus.battery=3\npowerstatus.flag=8\npowerstatus.charge=85\n",
         M(19, "85 3") + M(20)},
        {"powerstatus.status=5\n", ""},
        {"powerstatus.rc=1\n", ""},
        {"powerstatus.rc=1\npowerstatus.status=5\n", ""},
    };
    for (const auto& c : cases) {
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        const NuvapResult r = nuvap.run({QStringLiteral("/verbose")}, Clock + c.scenario);
        // Messages 19 and 20 appear only when the power-status request returns rc 0 and status 0;
        // any failure just leaves them out and the exit code stays 0.
        EXPECT_EQ(r.out, M(3) + M(13) + M(14, "0003") + M(15, "1.2") + M(16, "1.2") + M(17, "1.2") + M(18)
                             + c.statusLines + M(21))
            << c.scenario.toStdString();
        EXPECT_EQ(r.exitCode, 0);
        // The one APM BIOS request asks for the power status (0x530A, all devices); the
        // resume timer (0x5311) is never touched.
        EXPECT_TRUE(r.log.contains("ioctl 0C 45 in 1C 00 00 00 0A 53 00 00 01 00 00 00 "));
        // No resume-timer request (0x5311) and no sleep occur in a verbose report.
        EXPECT_FALSE(r.log.contains("11 53 00 00"));
        EXPECT_FALSE(r.log.contains("sleep"));
    }
}

TEST(NuvapProgram, PoweronProgramsTheResumeTimer)
{
    // Resume packets hold ecx 2 and BCD edx hour and minute, esi month and day, edi year; "07:00"
    // on 9 March 2001 gives 0x0700, 0x0309 and 0x2001.
    const struct {
        const char* schedule;
        QByteArray clock;
        QByteArray packet;
    } cases[] = {
        {"1998:12:24:07:05", Clock, "1C 00 00 00 11 53 00 00 00 00 00 00 02 00 00 00 05 07 00 00 24 12 00 00 98 19 00 00"},
        // A time alone is today's.
        {"07:00", "clock=2001-03-09 06:00:00\n",
         "1C 00 00 00 11 53 00 00 00 00 00 00 02 00 00 00 00 07 00 00 09 03 00 00 01 20 00 00"},
        {"2001:1:2:23:59", Clock, "1C 00 00 00 11 53 00 00 00 00 00 00 02 00 00 00 59 23 00 00 02 01 00 00 01 20 00 00"},
    };
    for (const auto& c : cases) {
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        const NuvapResult r = nuvap.run({QStringLiteral("/Poweron"), QStringLiteral("/Schedule"),
                                         QString::fromLatin1(c.schedule)},
                                        c.clock);
        // /Poweron prints its countdowns but never a set-state request or a final success message.
        EXPECT_EQ(r.out, M(3) + M(59) + Countdown + M(69) + Countdown) << c.schedule;
        EXPECT_EQ(r.exitCode, 0) << c.schedule;
        EXPECT_TRUE(r.log.contains("ioctl 0C 45 in " + c.packet + " out ")) << c.schedule << "\n" << r.log.toStdString();
        EXPECT_FALSE(r.log.contains("ioctl 0C 40 in 06")) << "no power state with /Poweron";
    }
}

TEST(NuvapProgram, ScheduleWaitsOnTheMachinesClock)
{
    // Waits are ten-second sleeps: 07:00 to 22:30 is 55800 s, 5580 sleeps; at 22:30:05 the time is
    // in the current minute, so there is no wait; 7:5 at 07:06 means tomorrow, 86340 s, 8634
    // sleeps; a full day is 8640.
    const struct {
        const char* schedule;
        QByteArray clock;
        QByteArray waits; // the log's line of ten-second sleeps, "" for none
    } cases[] = {
        {"22:30", Clock, "sleep 10000 x5580\n"},
        {"22:30", "clock=1998-12-24 22:30:05\n", ""},
        {"7:5", "clock=1998-12-24 07:06:00\n", "sleep 10000 x8634\n"}, // tomorrow
        {"1998:12:25:07:00", Clock, "sleep 10000 x8640\n"},
    };
    for (const auto& c : cases) {
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        const NuvapResult r = nuvap.run({QStringLiteral("/Suspend"), QStringLiteral("/Schedule"),
                                         QString::fromLatin1(c.schedule)},
                                        c.clock);
        // A scheduled action prints messages 53 and 54 before its countdowns.
        EXPECT_EQ(r.out, M(3) + M(53) + M(54) + M(59) + Countdown + M(65) + Countdown + M(68)) << c.schedule;
        EXPECT_EQ(r.exitCode, 0);
        if (c.waits.isEmpty())
            EXPECT_FALSE(r.log.contains("sleep 10000")) << c.schedule;
        else
            EXPECT_TRUE(r.log.contains(c.waits)) << c.schedule << "\n" << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("ioctl 0C 40 in 06 00 00 00 01 00 02 00"));
    }
}

TEST(NuvapProgram, MessageFileByCountryAndLanguage)
{
    {
        NuvapRunner nuvap;
        nuvap.putShippedMessages();
        // /Language Ru picks the Russian file; with no action the usage comes in Russian and the
        // exit code is 5.
        const NuvapResult r = nuvap.run({QStringLiteral("/Language"), QStringLiteral("Ru")}, Clock);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Nuvap/2 1.0 - управление питанием (APM) для QOR\r\n"
                                                    "NUV0004I: Вызов: nuvap действие")
                                         .toUtf8()));
        EXPECT_TRUE(r.out.endsWith(QStringLiteral("NUV0005I: Описание всех ключей выводит nuvap /?.\r\n").toUtf8()));
        EXPECT_EQ(r.exitCode, 5);
    }
    {
        NuvapRunner nuvap;
        nuvap.putShippedMessages();
        // Country 7 from the scenario picks the Russian file without any /Language option.
        const NuvapResult r = nuvap.run({QStringLiteral("/Standby")}, Clock + "country=7\n");
        EXPECT_TRUE(r.out.contains(QStringLiteral("NUV0068I: Состояние питания установлено.\r\n").toUtf8()));
        EXPECT_EQ(r.exitCode, 0);
    }
    {
        // A country whose file is missing falls back silently.
        NuvapRunner nuvap;
        nuvap.putTerseMessages();
        // Country 49 has no file here, so English is used with no note.
        const NuvapResult r = nuvap.run({QStringLiteral("/Schedule"), QStringLiteral("1:00")}, Clock + "country=49\n");
        EXPECT_EQ(r.out, M(3) + M(7) + M(7));
    }

    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    // A language file that does not exist: message 1, then English.
    const QString xy = nuvap.os2Folder() + QStringLiteral("nuvapXy.msg");
    NuvapResult r = nuvap.run({QStringLiteral("/Language"), QStringLiteral("Xy"), QStringLiteral("/Poweron")}, Clock);
    // A missing language file prints two blank lines and message 1 with its path, then continues
    // in English.
    EXPECT_EQ(r.out, "\r\n\r\n" + M(1, xy.toUtf8()) + M(3) + M(52) + M(7));
    EXPECT_EQ(r.exitCode, 52);

    // A language option without a usable code is refused before it becomes a path.
    for (const char* code : {"../../x", "Xy.msg", "/Verbose", "\"R u\""}) {
        // Codes with path characters, a dot, option form or a space are refused with message 5
        // before the driver is opened, and so is /Language with no code after it.
        r = nuvap.run({QStringLiteral("/Language"), QString::fromLatin1(code), QStringLiteral("/Standby")}, Clock);
        EXPECT_EQ(r.out, M(3) + M(5)) << code;
        EXPECT_EQ(r.exitCode, 5) << code;
        EXPECT_TRUE(r.log.isEmpty()) << code;
    }
    r = nuvap.run({QStringLiteral("/Standby"), QStringLiteral("/Language")}, Clock);
    EXPECT_EQ(r.out, M(3) + M(5));
    EXPECT_EQ(r.exitCode, 5);
}

TEST(NuvapProgram, MessagesMissingFromALanguageFileComeInEnglish)
{
    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    nuvap.putMessages(QStringLiteral("nuvapZz.msg"), "QORMSG NUV\nNUV0003I: drei\n");
    const QString zz = nuvap.os2Folder() + QStringLiteral("nuvapZz.msg");
    NuvapResult r = nuvap.run({QStringLiteral("/Language"), QStringLiteral("Zz"), QStringLiteral("/Poweron")}, Clock);
    // Message 3 comes from the Zz file; 52 and 7 are missing there, so each gets the invalid note
    // and then English.
    EXPECT_EQ(r.out, "NUV0003I: drei\r\n" + invalidNote(52, zz) + M(52) + invalidNote(7, zz) + M(7));
    EXPECT_EQ(r.exitCode, 52);

    // Not a message file at all.
    nuvap.putMessages(QStringLiteral("nuvapZz.msg"), "NUV0003I: drei\n");
    // Without the signature line even message 3 falls back with a note.
    r = nuvap.run({QStringLiteral("/Language"), QStringLiteral("Zz"), QStringLiteral("/Poweron")}, Clock);
    EXPECT_EQ(r.out, invalidNote(3, zz) + M(3) + invalidNote(52, zz) + M(52) + invalidNote(7, zz) + M(7));

    // A message that no file has.
    nuvap.putMessages(QStringLiteral("nuvapUs.msg"), "QORMSG NUV\nNUV0003X: banner\n");
    const QString us = nuvap.os2Folder() + QStringLiteral("nuvapUs.msg");
    r = nuvap.run({QStringLiteral("/Schedule"), QStringLiteral("1:00")}, Clock);
    // A message of kind X prints its text alone, without the identifier; message 7 is in no file,
    // so each of its two uses gives the fatal note.
    EXPECT_EQ(r.out, "banner\r\n" + fatalNote(7, us) + fatalNote(7, us));
    EXPECT_EQ(r.exitCode, 7);
}

TEST(NuvapProgram, MessageFileIsFoundBesideAProgramInAFolderWithADot)
{
    // The program sits in a folder whose name has a dot, and its message file must still be found
    // beside it.
    NuvapRunner nuvap(QStringLiteral("qor/Utils/Nu.vap"));
    nuvap.putTerseMessages();
    const NuvapResult r = nuvap.start({QStringLiteral("/Standby"), QStringLiteral("/Suspend")}, Clock);
    EXPECT_EQ(r.out, M(3) + M(9) + M(7));
}

TEST(NuvapProgram, LinuxBackendReportsFromSysfs)
{
    NuvapRunner nuvap;
    nuvap.putTerseMessages();
    nuvap.drive().write(QStringLiteral("sys/class/power_supply/AC/type"), "Mains\n");
    nuvap.drive().write(QStringLiteral("sys/class/power_supply/AC/online"), "1\n");
    nuvap.drive().write(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
    nuvap.drive().write(QStringLiteral("sys/class/power_supply/BAT0/capacity"), "64\n");
    nuvap.drive().write(QStringLiteral("sys/class/power_supply/BAT0/status"), "Charging\n");
    QProcessEnvironment env;
    // QOR_APM selects the Linux driver, QOR_SYSFS_ROOT points it at the drive's sys folder, and
    // QOR_SYSTEM_VERSION gives the system version.
    env.insert(QStringLiteral("QOR_APM"), QStringLiteral("linux"));
    env.insert(QStringLiteral("QOR_SYSFS_ROOT"), nuvap.drive().host(QStringLiteral("sys")));
    env.insert(QStringLiteral("QOR_SYSTEM_VERSION"), QStringLiteral("20.30"));
    NuvapResult r = nuvap.start({QStringLiteral("/Verbose")}, QByteArray(), env);
    // This driver reports flags 0002, and the charging battery at 64 percent gives "64 3".
    EXPECT_EQ(r.out, M(3) + M(13) + M(14, "0002") + M(15, "1.2") + M(16, "1.2") + M(17, "1.2") + M(18)
                         + M(19, "64 3") + M(20) + M(21));
    EXPECT_EQ(r.exitCode, 0);

    // The system version comes from the platform.
    r = nuvap.start({QStringLiteral("/Poweroff")}, QByteArray(), env);
    // The 20.30 version from the environment makes /Poweroff stop with 57.
    EXPECT_EQ(r.out, M(3) + M(57));
    EXPECT_EQ(r.exitCode, 57);
}
