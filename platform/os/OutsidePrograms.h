#pragma once
// The outside programs that the suite starts by name, and what stands in for each here:
//   cmd.exe       /c "script" ["arg" ...]: the script run by /bin/sh with the arguments exactly
//                 as the starter split them (QuoteArguments writes them so); /k: the same in
//                 a terminal; alone: an interactive shell in a terminal
//   e.exe         the suite editor beside the program, else $VISUAL or $EDITOR in a terminal
//   view.exe      a help book (.inf, plain text) in the suite editor, as e.exe opens it;
//                 any other help file opened by the desktop's opener, xdg-open
//   shutdown.exe  the system action "poweroff"
//   setboot.exe   /B only: the system action "reboot"; any other argument is refused
//   command.com, win.com, winos2.com
//                 the program named by QOR_DOS_EMULATOR, else not available
// Names match without regard to case, with or without their extension.

#include "platform/os/Os2Types.h"

#include <QString>
#include <QStringList>

namespace os2 {

struct OutsideCommand {
    APIRET rc = NO_ERROR;
    QString program;        // host program to run; "" for an action or a failure
    QStringList arguments;
    QString action;         // a system action carried out in the starting process
    bool terminal = false;  // needs a terminal emulator around it
};

// True when `name` (a bare program name) is one of the outside programs; *command says what
// to run for the given arguments (or why nothing can be).
bool LookUpOutsideProgram(const QString& name, const QStringList& arguments, OutsideCommand* command);

// A program found in PATH (its host path), "" when none.
QString FindInPath(const QString& name);

// The terminal emulator, as an argument list ending before the program to run in it:
// $TERMINAL (split at blanks), else x-terminal-emulator, each followed by "-e". Empty when
// none is installed.
QStringList TerminalCommand();

// The host path of an OS/2 path argument ("C:\DOCS\a.txt"); other text is kept.
QString HostArgument(const QString& argument);

} // namespace os2
