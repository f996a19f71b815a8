#pragma once
// Program starting and power requests: the session starter behind every start the library
// makes (_SHELLEXECUTE) with its two short forms, the power request through Nuvap, and the
// home folder.

#include "dialogs-library/QorShortString.h"

#include "platform/os/Os2Types.h"

#include <QString>

#include <cstdint>

extern "C" {

// Ordinal 52.
uint32_t _SHELLEXECUTE(const QorShortString* PgmName, const QorShortString* WorkDir, const QorShortString* Params,
                       bool NoQuote, uint16_t FgBg, uint16_t PgmControl, uint16_t Related);
// Ordinal 51: foreground, visible, independent.
uint32_t SHELLEXECUTE(const QorShortString* PgmName, const QorShortString* WorkDir, const QorShortString* Params,
                      bool NoQuote);
// Ordinal 50: as 51 with the parameters quoted.
uint32_t SHELLEXECUTES(const QorShortString* PgmName, const QorShortString* WorkDir, const QorShortString* Params);
// Ordinal 53: Mode "turnoff", "standby" or "suspend".
void NUVAPSHUTDOWN(const QorShortString* Mode);
// Ordinal 54: the home folder, written into the caller's buffer.
QorShortString* QORFOLDER(QorShortString* result);

} // extern "C"

namespace qordlgs {

using Fn_SHELLEXECUTE = uint32_t (*)(const QorShortString*, const QorShortString*, const QorShortString*, bool,
                                     uint16_t, uint16_t, uint16_t);
using FnSHELLEXECUTE = uint32_t (*)(const QorShortString*, const QorShortString*, const QorShortString*, bool);
using FnSHELLEXECUTES = uint32_t (*)(const QorShortString*, const QorShortString*, const QorShortString*);
using FnNUVAPSHUTDOWN = void (*)(const QorShortString*);
using FnQORFOLDER = QorShortString* (*)(QorShortString*);

// The library's own callers use these.
//
// Starts PgmName as a session. Params are put in double quotes unless NoQuote or empty,
// and the whole cut to a short string. A WorkDir ("c:\apps\", "c:\" or "") becomes the
// current drive and folder of this process and the folder the program starts in.
// *processId receives the started program's id for a child session (Related 1).
os2::APIRET ShellExecuteSession(const QString& PgmName, const QString& WorkDir, const QString& Params, bool NoQuote,
                                uint16_t FgBg, uint16_t PgmControl, uint16_t Related,
                                os2::ULONG* processId = nullptr);

// The text of the error box the library shows for a program that did not start.
QString StartErrorText(const QString& program, os2::APIRET rc);

// The power tool's option for a mode, "" for a mode that asks for nothing.
QString NuvapOption(const QString& mode);
// The power tool: home + "\Utils\Nuvap\nuvap.exe".
QString NuvapPath();
// Asks the power tool for the mode's action (only "turnoff" falls back to "shutdown.exe"
// when the tool is missing), then shows the progress window for 20 seconds; a start that
// fails is shown in an error box instead. In a session, "turnoff" is handed to the session,
// which asks its programs first and then runs the tool, its countdowns shown.
void NuvapShutdown(const QString& mode);

// QOR_HOME, or "c:\qor".
QString QorFolder();

} // namespace qordlgs
