/*
 * Produces the power tool's message output and its entry points. InitPaths must run before
 * ShowMessage: it records the argument text, derives the default message file from the program
 * path and queries the system version. ShowMessage loads a message from the selected file, falls
 * back to the default file with a note, rebuilds the "NUVnnnnK: " prefix, formats the arguments
 * and writes the result unbuffered to the output descriptor. NuvapMain creates the tool and runs
 * it through RunTool, which turns a thrown ErrorNumber into the exit code.
 */
#include "power-tool/PowerTool.h"

#include "power-tool/MessageFile.h"
#include "platform/os/Paths.h"

#include <QFileInfo>

#include <cerrno>
#include <new>
#include <unistd.h>

namespace nuvap {

namespace {

// Written when a message cannot be fetched: the message number and a path.
constexpr char InvalidFileNote[] =
    "NUV0002E: Can't load message %d from %s.\r\n"
    "          The messagefile could be found,  but its contents seem to be invalid.\r\n"
    "          If that file was shipped with Nuvap/2, please inform the author, other-\r\n"
    "          wise a 3rd party has done the translation and needs to correct it.";
// Written when even the default message file lacks the message; its %d and %s take the number and
// the path.
constexpr char FatalNote[] =
    "\r\nNUV0002E: Can't load message %d from %s.\r\n"
    "          As this messagefile is part of the shipped code, this is a fatal flaw\r\n"
    "          so please inform the author!\r\n";

// OutputBytes - 1 bounds every formatted line, and FetchBytes bounds the raw text taken from a
// file.
constexpr int OutputBytes = 4096;
constexpr int FetchBytes = 4085;

// Where the file name of an OS/2 path begins.
qsizetype nameStart(const QString& path)
{
    // Both slash kinds count: "C:\TOOLS\NUVAP.EXE" gives 9, "C:NUVAP.EXE" gives 2 (past the
    // drive), and "NUVAP.EXE" gives 0.
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? (path.size() > 1 && path.at(1) == QLatin1Char(':') ? 2 : 0) : slash + 1;
}

} // namespace

PowerTool::PowerTool(int argc, char** argv, PowerSystem& system, int output)
    : m_output(output), m_argc(argc), m_argv(argv), m_system(system)
{
    m_schedule = {0, 0, 0, 0, 0, 0, 0, 0, 0};
}

PowerTool::~PowerTool() = default; // the driver closes with its handle

QString PowerTool::DefaultMessageFileFor(const QString& programPath)
{
    const qsizetype name = nameStart(programPath);
    const qsizetype dot = programPath.lastIndexOf(QLatin1Char('.'));
    // A dot before the file name belongs to a folder and is ignored. "C:\TOOLS\NUVAP.EXE" becomes
    // "C:\TOOLS\NUVAPUs.msg".
    const qsizetype end = dot >= name ? dot : programPath.size();
    return programPath.left(end) + QStringLiteral("Us.msg");
}

QString PowerTool::LanguageFile(const QString& path, const QByteArray& code)
{
    const qsizetype name = nameStart(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The two characters before the dot are replaced by the code, so the name needs at least two.
    // "C:\TOOLS\NUVAPUs.msg" with "De" gives "C:\TOOLS\NUVAPDe.msg".
    if (dot < name + 2)
        return QString();
    return path.left(dot - 2) + QString::fromLatin1(code) + QStringLiteral(".msg");
}

bool PowerTool::IsLanguageCode(const QByteArray& code)
{
    if (code.isEmpty() || code.size() > 16)
        return false;
    for (char c : code) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                        || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

QByteArray PowerTool::ArgumentText(int argc, char** argv)
{
    QByteArray text;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (i > 1)
            text.append(' ');
        // Empty arguments and arguments with a blank are quoted: a, b c and an empty one give a "b
        // c" "".
        if (arg.isEmpty() || arg.contains(' '))
            text.append('"').append(arg).append('"');
        else
            text.append(arg);
    }
    return text;
}

void PowerTool::InitPaths()
{
    // The executable's name comes from the /proc/self/exe link and is joined to the program
    // folder.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    InitPaths(os2::ProgramFolder() + QFileInfo(exe).fileName(), ArgumentText(m_argc, m_argv));
}

void PowerTool::InitPaths(const QString& modulePath, const QByteArray& argumentText)
{
    m_argumentText = argumentText;
    m_argumentCopy = argumentText;
    m_defaultMessageFile = DefaultMessageFileFor(modulePath);
    // Any earlier choice of message file is reset to the default.
    m_selectedMessageFile = m_defaultMessageFile;
    m_system.QueryVersion(&m_systemVersion[0], &m_systemVersion[1]);
}

void PowerTool::write(const QByteArray& bytes)
{
    // Straight to the output, unbuffered, so that countdown dots appear one by one;
    // output errors are of no consequence.
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_output, p, size_t(left));
        // An interrupted write is retried; any other error or a zero-byte write ends the output.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

void PowerTool::ShowMessage(int number, int count, const MessageArg& a1, const MessageArg& a2)
{
    m_outputText.clear();
    QByteArray text;
    if (!LoadMessage(m_selectedMessageFile, number, &text, FetchBytes)) {
        // The invalid-file note appears only for a custom file and numbers above 2. When the
        // default file also lacks the message, the fatal note is all that is printed.
        if (number > 2 && (m_flags & CustomMessageFile))
            write(FormatMessage(InvalidFileNote, {int32_t(number), m_selectedMessageFile}, OutputBytes - 1));
        text.clear();
        if (!LoadMessage(m_defaultMessageFile, number, &text, FetchBytes)) {
            write(FormatMessage(FatalNote, {int32_t(number), m_defaultMessageFile}, OutputBytes - 1));
            write("\r\n\r\n");
            return;
        }
        if (number > 2)
            write("\r\n          In English the message would be:");
        write("\r\n\r\n");
    }
    text = DollarsToPercent(text);

    QByteArray line = "NUV" + QByteArray::number(number).rightJustified(4, '0');
    // For loaded text such as "E text", the last branch gives "NUV0042E: text". Kind X drops the
    // identifier and keeps only the text.
    if (text.startsWith("NUV")) {
        line += (text.size() > 9 ? text.at(9) : ' ');
        line += ": " + text.mid(11);
    } else if (text.startsWith('X')) {
        line = text.mid(2);
    } else {
        line += text.left(1) + ": " + text.mid(2);
    }

    // count chooses how many arguments are passed; 0 or less takes the line unformatted, cut to
    // the limit.
    if (count <= 0)
        m_outputText = CutUtf8(line, OutputBytes - 1);
    else if (count == 1)
        m_outputText = FormatMessage(line, {a1}, OutputBytes - 1);
    else
        m_outputText = FormatMessage(line, {a1, a2}, OutputBytes - 1);
    // The text ends at its first zero byte, as a "%c" of 0 leaves it.
    const qsizetype zero = m_outputText.indexOf('\0');
    if (zero >= 0)
        m_outputText.truncate(zero);
    write(m_outputText);
}

int NuvapMain(int argc, char** argv, PowerSystem& system)
{
    std::unique_ptr<PowerTool> tool;
    try {
        tool = std::make_unique<PowerTool>(argc, argv, system);
    } catch (const std::bad_alloc&) {
        // If the tool cannot be allocated, the program ends with 0.
        return 0;
    }
    tool->InitPaths();
    return RunTool(*tool);
}

int RunTool(PowerTool& tool)
{
    try {
        tool.Run();
    } catch (const ErrorNumber& error) {
        return error.number;
    }
    return tool.exitCode();
}

} // namespace nuvap
