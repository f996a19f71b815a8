// The panel's starter: the request it fills, its parameters passed whole as one argument,
// the folder it makes current and the one retry from the program's own folder.
#include "panel/ProgramStarter.h"

#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/testing/TempDrive.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tolvane;
using qor::testing::TempDrive;

namespace {

// Each test gets a fresh temporary drive mapped as C:, with D: a folder beside it and Z: the host
// root, and a recorder registered for the fixture's lifetime, so every start StartProgram makes
// lands in recorder.starts for the test to inspect.
class PanelStarter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // C: the temporary drive, D: a folder beside it.
        qputenv("QOR_DRIVES", QStringLiteral("C=%1;D=%2;Z=/").arg(drive.root(), drive.host("d-drive")).toUtf8());
        for (const char* folder : {"apps", "progs", "tools", "d-drive/tools"})
            drive.mkdir(QLatin1String(folder));
        recorder.forceResult = true;
        backToRoot();
    }

    // StartProgram changes the current folder, so each case resets to drive 3 (C: in the 1 = A
    // numbering) and its root, giving every case the same starting point.
    static void backToRoot()
    {
        os2::DosSetDefaultDisk(3);
        os2::DosSetCurrentDir(QStringLiteral("C:\\"));
    }

    // The host folder a recorded start ran in, comparable with a folder of the drive.
    static QString folderOf(const os2::SessionStart& start) { return QFileInfo(start.workingFolder).canonicalFilePath(); }
    // Both sides are made canonical so that a folder reached through the drive mapping compares
    // equal to the host folder; an empty relative path gives the drive's root.
    QString host(const char* relative) const { return QFileInfo(drive.host(QLatin1String(relative))).canonicalFilePath(); }

    // Members are built in this order and destroyed in reverse, so the scoped registration ends
    // before the recorder it points to goes away.
    TempDrive drive;
    os2::RecordedSessions recorder;
    os2::ScopedSessionRecorder scoped{&recorder};
};

} // namespace

// Besides the fixed fields, the request keeps a null parameter string apart from an empty one: no
// parameters still gives PgmInputs an empty, non-null value.
TEST_F(PanelStarter, FillsAnIndependentForegroundRequestThatInheritsTheFolder)
{
    ASSERT_EQ(StartProgram(QStringLiteral("c:\\apps\\x.exe"), QStringLiteral("c:\\apps\\"), QString()), os2::NO_ERROR);
    ASSERT_EQ(recorder.starts.size(), 1);
    const os2::STARTDATA& d = recorder.starts.at(0).data;
    EXPECT_EQ(d.Length, 60);
    EXPECT_EQ(d.Related, os2::SSF_RELATED_INDEPENDENT);
    EXPECT_EQ(d.FgBg, os2::SSF_FGBG_FORE);
    EXPECT_EQ(d.PgmName, QStringLiteral("c:\\apps\\x.exe"));
    EXPECT_EQ(d.PgmTitle, d.PgmName);
    EXPECT_FALSE(d.PgmInputs.isNull());
    EXPECT_TRUE(d.PgmInputs.isEmpty());
    EXPECT_EQ(d.InheritOpt, os2::SSF_INHERTOPT_PARENT);
    EXPECT_EQ(d.SessionType, os2::SSF_TYPE_DEFAULT);
    EXPECT_EQ(d.PgmControl, os2::SSF_CONTROL_VISIBLE);
    EXPECT_EQ(d.InitXSize, 200);
    EXPECT_EQ(d.InitYSize, 140);
}

TEST_F(PanelStarter, ParametersArriveWholeAsOneArgument)
{
    // 253 characters plus the two added quotes make 255; the three cases cross that bound (255,
    // 256 and 257 characters after quoting), and none is shortened.
    const QString a253(253, u'a');
    struct Case {
        QString params;
        QString inputs;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("-a -b"), QStringLiteral("\"-a -b\"")},
        {QStringLiteral("C:\\My Apps\\"), QStringLiteral("\"C:\\My Apps\\\"")},
        // Quotes already there get a second pair.
        {QStringLiteral("\"x\""), QStringLiteral("\"\"x\"\"")},
        // 253, 254 and 255 characters: quoted, nothing cut.
        {a253, u'"' + a253 + u'"'},
        {a253 + u'b', u'"' + a253 + QStringLiteral("b\"")},
        {a253 + QStringLiteral("bc"), u'"' + a253 + QStringLiteral("bc\"")},
    };
    for (const Case& c : cases) {
        recorder.starts.clear();
        ASSERT_EQ(StartProgram(QStringLiteral("c:\\apps\\x.exe"), QStringLiteral("c:\\apps\\"), c.params), os2::NO_ERROR);
        ASSERT_EQ(recorder.starts.size(), 1) << c.params.size();
        const QString inputs = recorder.starts.at(0).data.PgmInputs;
        EXPECT_EQ(inputs, c.inputs) << c.params.size();
        // Splitting the request's inputs must give back the parameters exactly, as one argument,
        // or nothing at all when there were none; this is the round trip the quoting has to keep.
        const QStringList expected = c.params.isEmpty() ? QStringList() : QStringList{c.params};
        EXPECT_EQ(os2::SplitArguments(inputs), expected) << c.params.size();
    }
}

// A quote inside text that has spaces cannot be wrapped as one argument, so the start is refused
// before anything happens and the current folder stays C:\.
TEST_F(PanelStarter, ParametersThatCannotBeOneArgumentStartNothing)
{
    EXPECT_EQ(StartProgram(QStringLiteral("c:\\apps\\x.exe"), QStringLiteral("c:\\apps\\"), QStringLiteral("a b\"c d")),
              os2::ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(recorder.starts.isEmpty());
    EXPECT_EQ(os2::CurrentFolder(), QStringLiteral("C:\\"));
}

TEST_F(PanelStarter, WorkingFolderBecomesCurrentBeforeTheStart)
{
    struct Case {
        const char* workDir;
        const char* current;  // the current folder afterwards
        const char* host;     // where the program starts
    } cases[] = {
        {"c:\\", "C:\\", ""},
        {"d:\\tools\\", "D:\\tools", "d-drive/tools"},
        {"c:\\apps", "C:\\apps", "apps"},      // only a trailing "\" is removed
        {"c:\\apps\\", "C:\\apps", "apps"},
        {"tools\\", "C:\\tools", "tools"},     // relative: the current drive stays
        {"\\progs\\", "C:\\progs", "progs"},
        {"", "C:\\", ""},                      // none: nothing changes
    };
    for (const Case& c : cases) {
        backToRoot();
        recorder.starts.clear();
        StartProgram(QStringLiteral("x.exe"), QLatin1String(c.workDir), QString());
        EXPECT_EQ(os2::CurrentFolder().toLower(), QString::fromLatin1(c.current).toLower()) << c.workDir;
        ASSERT_EQ(recorder.starts.size(), 1) << c.workDir;
        EXPECT_EQ(folderOf(recorder.starts.at(0)), host(c.host)) << c.workDir;
    }
}

// Only ERROR_FILE_NOT_FOUND brings a second start with the same request, from FolderOfProgram's
// folder; for example c:\progs\x.exe fails in c:\apps and is tried again in c:\progs. The forced
// answer is what StartProgram returns in every case.
TEST_F(PanelStarter, RetriesFromTheProgramsFolderOnFileNotFoundOnly)
{
    struct Case {
        os2::APIRET answer;
        const char* program;
        int starts;
        const char* secondFolder;
    } cases[] = {
        {os2::ERROR_FILE_NOT_FOUND, "c:\\progs\\x.exe", 2, "progs"},
        {os2::ERROR_FILE_NOT_FOUND, "c:\\x.exe", 2, ""},  // from c:\, which stays whole
        {os2::NO_ERROR, "c:\\progs\\x.exe", 1, nullptr},
        {os2::ERROR_PATH_NOT_FOUND, "c:\\progs\\x.exe", 1, nullptr},
        {os2::ERROR_ACCESS_DENIED, "c:\\progs\\x.exe", 1, nullptr},
    };
    for (const Case& c : cases) {
        backToRoot();
        recorder.starts.clear();
        recorder.forcedResult = c.answer;
        EXPECT_EQ(StartProgram(QLatin1String(c.program), QStringLiteral("c:\\apps\\"), QStringLiteral("-p")), c.answer);
        ASSERT_EQ(recorder.starts.size(), c.starts) << c.program << " " << c.answer;
        // The first attempt always runs in the given working folder, whatever follows.
        EXPECT_EQ(folderOf(recorder.starts.at(0)), host("apps"));
        if (c.secondFolder) {
            EXPECT_EQ(folderOf(recorder.starts.at(1)), host(c.secondFolder)) << c.program;
            EXPECT_EQ(recorder.starts.at(1).data.PgmInputs, QStringLiteral("\"-p\"")) << "the same request";
        }
    }
}

// The result keeps everything up to and including the last "\" or the drive's colon; a bare name
// has no folder and gives an empty string.
TEST(PanelStarterRules, FolderOfTheProgram)
{
    EXPECT_EQ(FolderOfProgram(QStringLiteral("c:\\progs\\x.exe")), QStringLiteral("c:\\progs\\"));
    EXPECT_EQ(FolderOfProgram(QStringLiteral("c:x.exe")), QStringLiteral("c:"));
    EXPECT_EQ(FolderOfProgram(QStringLiteral("x.exe")), QString());
}
