/*
 * Tests PowerTool's command-line handling in this process: option lookup, parsing into flags and a
 * schedule or an error number, message file paths, language codes, and rebuilding the argument
 * text. Each case builds a fresh Tool, whose argv holds only a null pointer. The command line
 * therefore reaches the tool as one text through InitPaths, so the cases read as a user types
 * them. FixedSystem pins the clock at 07:00 on 24 December 1998, which decides which schedules
 * count as already gone.
 */
#include "power-tool/PowerTool.h"

#include <gtest/gtest.h>

using namespace nuvap;

namespace {

// A machine whose clock says 1998-12-24 07:00.
class FixedSystem : public PowerSystem {
public:
    // No driver can be opened and shutdown succeeds; every other answer is a fixed value, so
    // parsing never depends on the host machine.
    os2::APIRET OpenDriver(const QString&, std::unique_ptr<ApmDriver>*) override { return os2::ERROR_FILE_NOT_FOUND; }
    os2::APIRET Shutdown(os2::ULONG) override { return os2::NO_ERROR; }
    void QueryVersion(os2::ULONG* major, os2::ULONG* minor) override { *major = 20, *minor = 45; }
    os2::APIRET QueryCountry(os2::ULONG* country) override { *country = 1; return os2::NO_ERROR; }
    os2::APIRET GetDateTime(os2::DATETIME* dt) override
    {
        *dt = {7, 0, 0, 0, 24, 12, 1998, 0, 4};
        return os2::NO_ERROR;
    }
};

struct Tool {
    explicit Tool(const char* arguments)
    {
        tool.InitPaths(QStringLiteral("C:\\QOR\\Utils\\Nuvap\\nuvap"), arguments);
    }
    FixedSystem system;
    // Declared after system and before tool, so both exist when tool is built in member order;
    // argc 1 with a null argv[0] gives the tool no arguments from the list.
    char* argv[1] = {nullptr};
    PowerTool tool{1, argv, system};
};

// The error number ParseOptions raises, 0 when it accepts the command line.
int parse(PowerTool& tool)
{
    // Any other exception passes through and fails the test.
    try {
        tool.ParseOptions();
    } catch (const ErrorNumber& e) {
        return e.number;
    }
    return 0;
}

} // namespace

TEST(NuvapOptions, FindOptionMatchesWholeWordsWithoutCase)
{
    const struct {
        const char* arguments;
        const char* name;
        bool wantsValue;
        OptionValue::Kind kind;
        const char* value;
    } cases[] = {
        {"/standby", "Standby", false, OptionValue::Found, ""},
        {"-STANDBY", "Standby", false, OptionValue::Found, ""},
        {"/Poweroff-", "Poweroff", false, OptionValue::None, ""},
        {"/Poweroff-", "Poweroff-", false, OptionValue::Found, ""},
        {"Standby", "Standby", false, OptionValue::None, ""},
        {"/Standbyx", "Standby", false, OptionValue::None, ""},
        {"/?", "?", false, OptionValue::Found, ""},
        {"", "Standby", false, OptionValue::None, ""},
        {"  /Device   Disk  /Ready", "Device", true, OptionValue::Value, "Disk"},
        {"/Device", "Device", true, OptionValue::NoValue, ""},
        {"/Device    ", "Device", true, OptionValue::NoValue, ""},
        {"/Device \"Disk\" /Ready", "Device", true, OptionValue::Value, "Disk"},
        {"/Device \"Disk Drive", "Device", true, OptionValue::Value, "Disk Drive"},
        {"/Language /Verbose", "Language", true, OptionValue::Value, "/Verbose"},
        {"/Device a /Device b", "Device", true, OptionValue::Value, "a"},
    };
    // The expectations include these: a trailing "-" belongs to the option name, and a word
    // without "/" or "-" is no option. A quoted value may lack its closing quote, and a value is
    // taken even when it looks like another option. Of repeated options only the first is seen.
    for (const auto& c : cases) {
        Tool t(c.arguments);
        const OptionValue v = t.tool.FindOption(c.name, c.wantsValue);
        EXPECT_EQ(v.kind, c.kind) << c.arguments << " " << c.name;
        EXPECT_EQ(v.value, QByteArray(c.value)) << c.arguments << " " << c.name;
    }
}

TEST(NuvapOptions, ParseOptionsSetsFlagsAndScheduleOrRaisesTheErrorNumber)
{
    using P = PowerTool;
    // Two actions give 9, and a device other than Disk or BIOS gives 10. Malformed schedules give
    // 45 to 49, while out-of-range or already-gone times give 50. No action gives 7, a schedule
    // with only /Verbose gives 51, and /Poweron without a schedule gives 52.
    const struct {
        const char* arguments;
        int error;
        uint32_t flags = 0;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    } cases[] = {
        {"/Standby", 0, P::Standby | P::All},
        {"-standby /device DISK", 0, P::Standby | P::Disk},
        {"/Poweroff-", 0, P::PoweroffMinus | P::All},
        {"/Device \"Disk\" /Ready", 0, P::Ready | P::Disk},
        {"/Verbose", 0, P::Verbose | P::All},
        {"/Suspend /Force /Device BIOS", 0, P::Suspend | P::BIOS | P::Force},
        {"/Suspend /Schedule 7:5", 0, P::Suspend | P::All | P::Schedule, 0, 0, 0, 7, 5},
        {"/Suspend /Schedule 1998:12:24:7:5", 0, P::Suspend | P::All | P::Schedule, 1998, 12, 24, 7, 5},
        {"/Suspend /Schedule 1998:12:24:07:00", 0, P::Suspend | P::All | P::Schedule, 1998, 12, 24, 7, 0},
        {"/Poweron /Schedule 2000:02:29:23:59", 0, P::Poweron | P::All | P::Schedule, 2000, 2, 29, 23, 59},
        {"/Poweron /Schedule \" 22:30\"", 0, P::Poweron | P::All | P::Schedule, 0, 0, 0, 22, 30},
        {"/Standby /Suspend", 9},
        {"/Poweroff /Poweroff-", 9},
        {"/Standby /Device", 10},
        {"/Standby /Device Floppy", 10},
        {"/Standby /Device \"Disk Drive\"", 10},
        {"/Suspend /Schedule 2000", 45},
        {"/Suspend /Schedule 2000:12", 46},
        {"/Suspend /Schedule 2000:12:24", 47},
        {"/Suspend /Schedule", 47},
        {"/Suspend /Schedule 10", 48},
        {"/Suspend /Schedule 1998:12:24:10", 48},
        {"/Suspend /Schedule 10:00:00", 49},
        {"/Suspend /Schedule 1998:13:01:10:00", 50},
        {"/Suspend /Schedule 24:00", 50},
        {"/Suspend /Schedule 10:60", 50},
        {"/Suspend /Schedule -1:00", 50},
        {"/Suspend /Schedule 2100:01:01:00:00", 50},
        {"/Suspend /Schedule 99999999999:01:01:00:00", 50},
        // A day the month lacks, and a time already gone, are never reached.
        {"/Suspend /Schedule 1999:02:31:10:00", 50},
        {"/Suspend /Schedule 1998:12:24:06:59", 50},
        {"/Poweron /Schedule 1990:01:01:07:00", 50},
        {"/Schedule 22:00", 7},
        {"", 7},
        {"/Force", 7},
        {"/Verbose /Schedule 22:00", 51},
        {"/Poweron", 52},
    };
    // Without /Device the flags gain P::All, and a time-only schedule leaves year, month and day
    // 0; 2000:02:29 passes as a leap day while 1999:02:31 does not.
    for (const auto& c : cases) {
        Tool t(c.arguments);
        EXPECT_EQ(parse(t.tool), c.error) << c.arguments;
        // Error cases leave flags and schedule unchecked.
        if (c.error)
            continue;
        EXPECT_EQ(t.tool.flags(), c.flags) << c.arguments;
        const os2::DATETIME& s = t.tool.schedule();
        EXPECT_EQ(s.year, c.year) << c.arguments;
        EXPECT_EQ(s.month, c.month) << c.arguments;
        EXPECT_EQ(s.day, c.day) << c.arguments;
        EXPECT_EQ(s.hours, c.hour) << c.arguments;
        EXPECT_EQ(s.minutes, c.minute) << c.arguments;
    }
}

TEST(NuvapOptions, MessageFilePathsFollowTheFileNameOnly)
{
    const struct {
        const char* program;
        const char* defaultFile;
    } cases[] = {
        {"C:\\QOR\\Utils\\Nuvap\\nuvap", "C:\\QOR\\Utils\\Nuvap\\nuvapUs.msg"},
        {"C:\\QOR\\Utils\\Nuvap\\nuvap.exe", "C:\\QOR\\Utils\\Nuvap\\nuvapUs.msg"},
        {"C:\\my.tools\\nuvap", "C:\\my.tools\\nuvapUs.msg"},
        {"C:\\my.tools\\nu.vap.exe", "C:\\my.tools\\nu.vapUs.msg"},
    };
    // Only a dot inside the file name counts: "C:\my.tools\nuvap" keeps its folder's dot, and
    // "nu.vap.exe" loses only ".exe" before "Us.msg" is added.
    for (const auto& c : cases)
        EXPECT_EQ(PowerTool::DefaultMessageFileFor(QString::fromLatin1(c.program)), QString::fromLatin1(c.defaultFile));

    // The "Us" before ".msg" is swapped for the code; a name not ending in "Us.msg", such as
    // "U.msg", gives an empty string.
    EXPECT_EQ(PowerTool::LanguageFile(QStringLiteral("C:\\a.b\\nuvapUs.msg"), "Ru"), QStringLiteral("C:\\a.b\\nuvapRu.msg"));
    EXPECT_EQ(PowerTool::LanguageFile(QStringLiteral("C:\\a.b\\nuvapUs.msg"), "en_GB"),
              QStringLiteral("C:\\a.b\\nuvapen_GB.msg"));
    EXPECT_EQ(PowerTool::LanguageFile(QStringLiteral("C:\\a.b\\U.msg"), "Ru"), QString());

    for (const char* good : {"Ru", "Us", "en_GB", "x-1", "A"})
        EXPECT_TRUE(PowerTool::IsLanguageCode(good)) << good;
    // Rejected codes include the empty one, any with a path separator, dot, blank or non-Latin
    // letter, and one of 17 characters.
    for (const char* bad : {"", "..\\..\\x", "../x", "Ru.msg", "R u", "/Verbose", "12345678901234567", "Ру"})
        EXPECT_FALSE(PowerTool::IsLanguageCode(bad)) << bad;
}

TEST(NuvapOptions, ArgumentTextIsRebuiltFromTheArgumentList)
{
    char a0[] = "nuvap", a1[] = "/Device", a2[] = "Disk Drive", a3[] = "", a4[] = "/Ready";
    char* argv[] = {a0, a1, a2, a3, a4};
    // An argument holding a blank, or an empty one, is quoted, and arguments are joined by single
    // spaces; argv[0] is left out, so a count of 1 gives an empty text.
    EXPECT_EQ(PowerTool::ArgumentText(5, argv), QByteArray("/Device \"Disk Drive\" \"\" /Ready"));
    EXPECT_EQ(PowerTool::ArgumentText(1, argv), QByteArray());
}
