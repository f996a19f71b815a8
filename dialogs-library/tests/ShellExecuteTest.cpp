// Program starts and power requests through the export table, with the starts recorded.
#include "dialogs-library/tests/ServicesTestSupport.h"

#include "dialogs-library/ShellExecute.h"

#include <QFile>
#include <cstring>

#include <QDir>

using namespace servicestest;
using qordlgs::MakeShort;

namespace {

class ShellExecute : public ServicesTest {
protected:
    // Wraps the three strings and calls the SHELLEXECUTES export by ordinal, returning its code.
    uint32_t Run(const QString& program, const QString& folder, const QString& params)
    {
        const QorShortString p = MakeShort(program), w = MakeShort(folder), a = MakeShort(params);
        return Export<qordlgs::FnSHELLEXECUTES>(qordlgs::ordSHELLEXECUTES)(&p, &w, &a);
    }
};

} // namespace

TEST_F(ShellExecute, QuotesTheParametersAndMakesTheFolderCurrent)
{
    drive.mkdir(QStringLiteral("docs"));
    // The folder has a trailing backslash, and the parameter contains a space, so it is expected
    // back quoted.
    Run(QStringLiteral("e.exe"), QStringLiteral("c:\\docs\\"), QStringLiteral("my file.txt"));
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 1);
    const os2::STARTDATA& d = starts[0].data;
    EXPECT_EQ(d.PgmName, QStringLiteral("e.exe"));
    EXPECT_EQ(d.PgmTitle, QStringLiteral("e.exe"));
    EXPECT_EQ(d.PgmInputs, QStringLiteral("\"my file.txt\""));
    EXPECT_EQ(d.Length, 60);
    EXPECT_EQ(d.FgBg, os2::SSF_FGBG_FORE);
    EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_VISIBLE);
    EXPECT_EQ(d.Related, os2::SSF_RELATED_INDEPENDENT);
    EXPECT_EQ(d.SessionType, os2::SSF_TYPE_DEFAULT);
    EXPECT_EQ(d.InitXSize, 200);
    EXPECT_EQ(d.InitYSize, 140);
    // The comparison is case-insensitive; the trailing backslash given at the call is expected to
    // be gone.
    EXPECT_EQ(LibraryCurrentFolder().toLower(), QStringLiteral("c:\\docs"));
    // The program starts in that folder.
    EXPECT_EQ(QDir(starts[0].workingFolder), QDir(drive.host(QStringLiteral("docs"))));
}

TEST_F(ShellExecute, ParametersAndFoldersAsTheCallersPassThem)
{
    drive.mkdir(QStringLiteral("apps"));
    // 253 characters plus two quotes make 255, which fits. For 254 characters the cases expect
    // only the opening quote, which again gives 255.
    const QString long254(254, u'p');
    const QString long253(253, u'p');
    struct Case {
        const char* what;
        uint16_t ordinal;
        bool noQuote;
        QString folder;
        QString params;
        QString inputs;
        QString current; // the library's current folder afterwards, lower case
    } cases[] = {
        {"empty stays empty", qordlgs::ordSHELLEXECUTES, false, "", "", "", "c:\\"},
        {"unquoted", qordlgs::ordSHELLEXECUTE, true, "", "/c \"x y\"", "/c \"x y\"", "c:\\"},
        {"quoted", qordlgs::ordSHELLEXECUTE, false, "", "a b", "\"a b\"", "c:\\"},
        {"253 fit with both quotes", qordlgs::ordSHELLEXECUTES, false, "", long253, "\"" + long253 + "\"", "c:\\"},
        {"254 lose the closing quote", qordlgs::ordSHELLEXECUTES, false, "", long254, "\"" + long254, "c:\\"},
        {"drive root kept", qordlgs::ordSHELLEXECUTES, false, "c:\\", "", "", "c:\\"},
        {"trailing backslash removed", qordlgs::ordSHELLEXECUTES, false, "c:\\apps\\", "", "", "c:\\apps"},
        {"missing folder leaves the current one", qordlgs::ordSHELLEXECUTES, false, "c:\\nowhere\\", "", "", "c:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(drive.host(QStringLiteral("sessions.log")));
        SetCurrentFolder(QStringLiteral("C:\\"));
        const QorShortString p = MakeShort(QStringLiteral("tool.exe")), w = MakeShort(c.folder),
                             a = MakeShort(c.params);
        // The ordinal picks the signature: SHELLEXECUTE takes a fourth noQuote argument and
        // SHELLEXECUTES does not.
        if (c.ordinal == qordlgs::ordSHELLEXECUTES)
            Export<qordlgs::FnSHELLEXECUTES>(c.ordinal)(&p, &w, &a);
        else
            Export<qordlgs::FnSHELLEXECUTE>(c.ordinal)(&p, &w, &a, c.noQuote);
        const auto starts = Starts();
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].data.PgmInputs, c.inputs);
        EXPECT_EQ(LibraryCurrentFolder().toLower(), c.current);
    }
}

TEST_F(ShellExecute, SessionKindsAndTheReturnCode)
{
    Executable(QStringLiteral("bin/prog"));
    const QorShortString p = MakeShort(QStringLiteral("c:\\bin\\prog.exe")), w = MakeShort(QString()),
                         a = MakeShort(QStringLiteral("-x"));
    auto start = Export<qordlgs::Fn_SHELLEXECUTE>(qordlgs::ord_SHELLEXECUTE);
    // The program is named c:\bin\prog.exe while the file written is bin/prog. The three integer
    // arguments of 1 give a background, invisible, child start.
    EXPECT_EQ(start(&p, &w, &a, true, 1, 1, 1), os2::NO_ERROR);
    const QorShortString missing = MakeShort(QStringLiteral("c:\\bin\\none.exe"));
    // none.exe has no file, so ERROR_FILE_NOT_FOUND is expected, yet it still counts as the second
    // recorded start.
    EXPECT_EQ(start(&missing, &w, &a, true, 0, 0, 0), os2::ERROR_FILE_NOT_FOUND);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].data.FgBg, os2::SSF_FGBG_BACK);
    EXPECT_EQ(starts[0].data.PgmControl, os2::SSF_CONTROL_INVISIBLE);
    EXPECT_EQ(starts[0].data.Related, os2::SSF_RELATED_CHILD);
    // The parameters also reach the started process as its argument list.
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("-x")});
}

TEST_F(ShellExecute, HomeFolder)
{
    struct Case {
        const char* home; // nullptr: unset
        QString expected;
    } cases[] = {
        {nullptr, "c:\\qor"},
        {"", "c:\\qor"},
        {"D:\\Suite\\", "D:\\Suite\\"},
        {"C:\\qor", "C:\\qor"},
    };
    auto folder = Export<qordlgs::FnQORFOLDER>(qordlgs::ordQORFOLDER);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        if (c.home)
            qputenv("QOR_HOME", c.home);
        else
            qunsetenv("QOR_HOME");
        QorShortString result;
        // Filling the result with 'x' shows the export writes a whole string rather than relying
        // on zeroed memory.
        std::memset(&result, 'x', sizeof result);
        // The export returns the caller's own buffer.
        EXPECT_EQ(folder(&result), &result);
        EXPECT_EQ(qordlgs::FromShort(&result), c.expected);
    }
}

TEST_F(ShellExecute, PowerRequests)
{
    struct Case {
        const char* mode;
        bool tool;
        QString program;  // "" when nothing is started
        QString inputs;
        bool progress;    // the 20-second progress window
        bool error;       // an error box instead
    } cases[] = {
        {"turnoff", true, "C:\\qor\\Utils\\Nuvap\\nuvap.exe", "/Poweroff-", true, false},
        {"standby", true, "C:\\qor\\Utils\\Nuvap\\nuvap.exe", "/Standby", true, false},
        {"suspend", true, "C:\\qor\\Utils\\Nuvap\\nuvap.exe", "/Suspend", true, false},
        {"Suspend", true, "", "", false, false},
        {"", true, "", "", false, false},
        {"reboot", true, "", "", false, false},
        {"turnoff", false, "shutdown.exe", "", true, false},
        // Sleep never ends in a power-off.
        {"standby", false, "", "", false, true},
        {"suspend", false, "", "", false, true},
        {"other", false, "", "", false, false},
    };
    auto request = Export<qordlgs::FnNUVAPSHUTDOWN>(qordlgs::ordNUVAPSHUTDOWN);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.tool ? " with the tool" : " without the tool"));
        QFile::remove(drive.host(QStringLiteral("sessions.log")));
        // The tool is removed before each case, so only c.tool decides whether it is present.
        QDir(drive.host(QStringLiteral("qor/Utils"))).removeRecursively();
        if (c.tool)
            InstallNuvap();
        // The clock is never reset, so only the difference belongs to this case: 20000 ms when the
        // progress window ran, otherwise 0.
        const qint64 slept = clock->sleptMilliseconds();
        QString box;
        {
            // The script is scoped to the block, so its timer stops before the next case.
            ModalScript script;
            if (c.error)
                script.box(&box);
            const QorShortString mode = MakeShort(QString::fromLatin1(c.mode));
            // The request blocks while its windows are open, and the script's timer acts on them
            // meanwhile.
            request(&mode);
            EXPECT_EQ(script.pending(), 0);
        }
        const auto starts = Starts();
        if (c.program.isEmpty()) {
            EXPECT_TRUE(starts.isEmpty());
        } else {
            ASSERT_EQ(starts.size(), 1);
            const os2::STARTDATA& d = starts[0].data;
            EXPECT_EQ(d.PgmName, c.program);
            EXPECT_EQ(d.PgmInputs, c.inputs);
            EXPECT_EQ(d.FgBg, os2::SSF_FGBG_BACK);
            EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_INVISIBLE);
            EXPECT_EQ(d.Related, os2::SSF_RELATED_INDEPENDENT);
            EXPECT_EQ(starts[0].rc, os2::NO_ERROR);
        }
        EXPECT_EQ(clock->sleptMilliseconds() - slept, c.progress ? 20000 : 0);
        if (c.error) {
            EXPECT_TRUE(box.contains(QStringLiteral("Error"))) << box.toStdString();
            EXPECT_TRUE(box.contains(QStringLiteral("nuvap.exe"))) << box.toStdString();
        }
    }
}

TEST_F(ShellExecute, AFailedPowerRequestIsShownAndNoProgressFollows)
{
    // The tool is there but cannot be run.
    drive.write(QStringLiteral("qor/Utils/Nuvap/nuvap"), "not a program");
    QString box;
    {
        ModalScript script;
        script.box(&box);
        const QorShortString mode = MakeShort(QStringLiteral("turnoff"));
        Export<qordlgs::FnNUVAPSHUTDOWN>(qordlgs::ordNUVAPSHUTDOWN)(&mode);
        EXPECT_EQ(script.pending(), 0);
    }
    EXPECT_TRUE(box.startsWith(QStringLiteral("Error|"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("Код ошибки: 5"))) << box.toStdString();
    // No earlier sleep happens in this test, so the absolute value is checked.
    EXPECT_EQ(clock->sleptMilliseconds(), 0);
}

TEST_F(ShellExecute, PowerOffWithoutTheToolReachesTheSystemActions)
{
    // With real sessions and no tool, turning off ends in the "poweroff" system action and still
    // waits 20000 ms.
    UseRealSessions();
    const QorShortString mode = MakeShort(QStringLiteral("turnoff"));
    Export<qordlgs::FnNUVAPSHUTDOWN>(qordlgs::ordNUVAPSHUTDOWN)(&mode);
    EXPECT_EQ(Actions(), QStringList{QStringLiteral("poweroff")});
    EXPECT_EQ(clock->sleptMilliseconds(), 20000);
}
