#pragma once
// The copier's windows as its job sees them. They lie in a module of their own
// (WindowsModuleName, beside the copier), which the copier loads only when a job lasts or has
// something to tell: a job that makes no window never loads Qt's window libraries (nor the
// platform's, libqor_platform.so), and starts as a program of Qt Core does.
//
// The module is a part of the copier: it takes the job's and the texts' functions from the
// program that loads it, which exports them to it (WindowsExports.list), so that the process
// has one of each.

#include "file-manager/sorvak/CopierJob.h"
#include "platform/os/HeldSessionEnd.h"

#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace sorvak {

// How the progress window ended: stopped by the user, or by the session's end.
struct TProgressEnd {
    bool stopped = false;
    bool sessionEnding = false;
};

struct TWindows {
    // Makes the application (once), with the system's font and the language files' message
    // box. `argc` and `argv` outlive it.
    void (*SetUp)(int& argc, char** argv);
    // Whether a window is seen: there is a screen.
    bool (*Seen)();
    // The report, titled with the job's title, until it is closed; the session's end, let
    // through to it meanwhile, closes it.
    void (*ShowReport)(const QString& title, const QStringList& lines, os2::HoldSessionEnd& held);
    // The progress window over `job`, shown once `showAfterMs` have passed, until the job is
    // done or stopped; the session's end, let through to it meanwhile, stops the job as the
    // window's close does, and is held again before it returns.
    TProgressEnd (*ShowProgress)(const QString& title, TCopier* copier, std::unique_ptr<QThread> job, int showAfterMs,
                                 os2::HoldSessionEnd& held);
    // Ends the application SetUp made.
    void (*TearDown)();
};

// The module's file, and its one function, which gives its windows.
inline constexpr char WindowsModuleName[] = "sorvak-windows.so";
inline constexpr char WindowsEntryName[] = "QorCopierWindows";
using TWindowsEntry = const TWindows* (*)();

} // namespace sorvak
