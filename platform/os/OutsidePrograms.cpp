/*
 * Maps the suite's outside program names to host commands without starting anything.
 * LookUpOutsideProgram picks a builder by the lowercased name without ".exe" or ".com", and each
 * builder fills an OutsideCommand with a host program, its arguments and whether it needs a
 * terminal, or with a system action, or with only a result code. Programs are found in PATH or
 * through an environment variable's first word. OS/2 drive paths among the arguments become host
 * paths through HostArgument before they reach host programs. An empty program becomes
 * ERROR_FILE_NOT_FOUND in run, so a failed look-up needs no check of its own.
 */
#include "platform/os/OutsidePrograms.h"

#include "platform/os/CommandLine.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

namespace {

// Whether a host path names a regular file (or a link to one).
bool isFile(const QString& path)
{
    // stat follows links, so a link to a regular file counts and a dangling link does not.
    struct stat st;
    return stat(HostNameToBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Both must hold: a regular file, and executable for this process by access(X_OK); a folder with
// its x bit set is refused.
bool executableFile(const QString& path)
{
    return isFile(path) && access(HostNameToBytes(path).constData(), X_OK) == 0;
}

// Only these two suffixes are cut, four characters each, in any case: "CMD.EXE" gives "CMD", while
// "setup.bat" stays whole.
QString stripExtension(const QString& name)
{
    for (const char* ext : {".exe", ".com"}) {
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return name.left(name.size() - 4);
    }
    return name;
}

OutsideCommand failed(APIRET rc)
{
    OutsideCommand c;
    c.rc = rc;
    return c;
}

OutsideCommand run(const QString& program, const QStringList& arguments, bool terminal = false)
{
    if (program.isEmpty())
        return failed(ERROR_FILE_NOT_FOUND);
    OutsideCommand c;
    c.program = program;
    c.arguments = arguments;
    c.terminal = terminal;
    return c;
}

// A command from an environment variable: its first word found in PATH, the rest as arguments.
OutsideCommand fromVariable(const char* variable, const QStringList& arguments, bool terminal)
{
    // Split at blanks with no quoting: "emacs -nw" gives the program "emacs" and the argument
    // "-nw", and a program path that holds a blank cannot be named.
    QStringList words = qEnvironmentVariable(variable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return failed(ERROR_FILE_NOT_FOUND);
    const QString first = words.takeFirst();
    // A first word with a "/" is used as a path and must be executable; a bare word is looked up
    // in PATH.
    const QString program = first.contains(QLatin1Char('/')) ? (executableFile(first) ? first : QString())
                                                            : FindInPath(first);
    // The variable's own words come before the caller's arguments.
    return run(program, words + arguments, terminal);
}

QStringList hostArguments(const QStringList& arguments)
{
    QStringList out;
    for (const QString& a : arguments)
        out << HostArgument(a);
    return out;
}

QString scriptFile(const QString& name)
{
    return HostArgument(FullPath(name));
}

OutsideCommand commandProcessor(const QStringList& args)
{
    const QString shell = QStringLiteral("/bin/sh");
    if (args.isEmpty()) {
        const QString user = qEnvironmentVariable("SHELL");
        // With no arguments: an interactive shell, $SHELL when it names an executable file, else
        // /bin/sh, always in a terminal.
        return run(executableFile(user) ? user : shell, {}, true);
    }
    const QString option = args.first().toLower();
    QStringList rest = args;
    bool terminal = false;
    // /c runs without a terminal and /k in one; any other first argument is kept as the script
    // itself and runs without a terminal.
    if (option == u"/c" || option == u"/k") {
        rest.removeFirst();
        terminal = option == u"/k";
    }
    // The starter has split the parameters: the script and its arguments arrive exactly as
    // given, blanks and all ("/c "C:\My Apps\SETUP.CMD" "a  b""). Only a single argument
    // that names no file is read as a whole command line quoted once more, the older form
    // "/c "x.cmd "a.txt""".
    if (rest.size() == 1 && !isFile(scriptFile(rest.first())))
        rest = SplitArguments(rest.first());
    if (rest.isEmpty())
        return failed(ERROR_INVALID_PARAMETER);
    // The script is a file: /bin/sh runs it with its arguments and parses no command text.
    const QString script = scriptFile(rest.takeFirst());
    // Checked again because, after a split, the first word may name no file.
    if (!isFile(script))
        return failed(ERROR_FILE_NOT_FOUND);
    // Arguments shaped like OS/2 drive paths become host paths; any other text reaches the script
    // unchanged.
    return run(shell, QStringList{script} + hostArguments(rest), terminal);
}

OutsideCommand editor(const QStringList& args)
{
    const QString program = HostProgramFile();
    // The suite's own editor beside the running program is used only when a Qt application object
    // exists, and it gets the arguments unconverted.
    const QString own = program.left(program.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/editor");
    if (QCoreApplication::instance() && executableFile(own))
        return run(own, args);
    // VISUAL is tried before EDITOR; the outside editor gets host paths and a terminal.
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return fromVariable(variable, hostArguments(args), true);
    }
    return failed(ERROR_FILE_NOT_FOUND);
}

OutsideCommand viewer(const QStringList& args)
{
    if (args.isEmpty())
        return failed(ERROR_INVALID_PARAMETER);
    // Only the first argument is used, made full against the current drive and folder before the
    // file check.
    const QString name = FullPath(args.first());
    const QString file = HostArgument(name);
    if (!isFile(file))
        return failed(ERROR_FILE_NOT_FOUND);
    // The suite's help books are plain text: the suite's editor shows them.
    if (name.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
        return editor({name});
    // Without xdg-open in PATH, run gets an empty program and answers ERROR_FILE_NOT_FOUND.
    return run(FindInPath(QStringLiteral("xdg-open")), {file});
}

OutsideCommand action(const QString& name)
{
    OutsideCommand c;
    c.action = name;
    return c;
}

OutsideCommand dosProgram(const QStringList& args)
{
    if (qEnvironmentVariableIsEmpty("QOR_DOS_EMULATOR"))
        return failed(ERROR_NOT_SUPPORTED);
    // The arguments pass unconverted and without a terminal.
    return fromVariable("QOR_DOS_EMULATOR", args, false);
}

} // namespace

QString FindInPath(const QString& name)
{
    // A name holding "/" is a path, not something to search PATH for.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    // Empty PATH entries are skipped rather than read as the current folder; the first executable
    // match in PATH order wins.
    const QStringList folders = HostEnvironmentValue("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + name;
        if (executableFile(candidate))
            return candidate;
    }
    return QString();
}

QStringList TerminalCommand()
{
    QStringList words = qEnvironmentVariable("TERMINAL").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        words << QStringLiteral("x-terminal-emulator");
    const QString program = words.first().contains(QLatin1Char('/'))
        ? (executableFile(words.first()) ? words.first() : QString())
        : FindInPath(words.first());
    if (program.isEmpty())
        return {};
    words[0] = program;
    return words << QStringLiteral("-e");
}

QString HostArgument(const QString& argument)
{
    // Only text shaped like "X:..." is converted; when ToHostPath gives nothing (no such drive, or
    // a first character that is no drive letter), the argument stays as typed.
    if (argument.size() >= 2 && argument.at(1) == u':' && argument.at(0).isLetter()) {
        const QString host = ToHostPath(argument);
        if (!host.isEmpty())
            return host;
    }
    return argument;
}

bool LookUpOutsideProgram(const QString& name, const QStringList& arguments, OutsideCommand* command)
{
    // "CMD.EXE", "cmd" and "Cmd.com" all give the key "cmd".
    const QString key = stripExtension(name).toLower();
    if (key == u"cmd")
        *command = commandProcessor(arguments);
    else if (key == u"e")
        *command = editor(arguments);
    else if (key == u"view")
        *command = viewer(arguments);
    else if (key == u"shutdown")
        *command = action(QStringLiteral("poweroff"));
    else if (key == u"setboot")
        *command = arguments.size() == 1 && arguments.first().compare(u"/B", Qt::CaseInsensitive) == 0
            ? action(QStringLiteral("reboot"))
            : failed(ERROR_INVALID_PARAMETER);
    else if (key == u"command" || key == u"win" || key == u"winos2")
        *command = dosProgram(arguments);
    else
        return false;
    // A known name lands here with *command set; an unknown one returned false above and left
    // *command as it was.
    return true;
}

} // namespace os2
