// Sorvak, the file manager's copier: carries out the job list that the file manager hands
// it, in a progress window, and reports what it could not do.
//
//   sorvak OPERATION OVERWRITE TITLE...
//
// OPERATION "0" copies, "1" moves, "2" deletes; OVERWRITE "1" replaces existing files,
// anything else keeps them; the rest of the line is the window's title. The list is a file
// of the user's private temporary folder named by the environment variable QOR_JOB_LIST; the
// copier takes it for itself and deletes it as soon as its work has begun.
//
// Exit status: 0 when everything was done, 1 when anything was not, 2 when there was no job
// (a wrong command line, no list, a damaged list). Offscreen the report goes only to the
// standard error.
//
// The job needs no window library; the windows lie in a module the copier loads only when it
// shows one (CopierWindows.h), so that a job done within a moment starts, works and ends
// without Qt's window libraries.
#include "file-manager/sorvak/CopierJob.h"
#include "file-manager/sorvak/CopierWindows.h"

#include "file-manager/JobList.h"
#include "platform/os/DriveTable.h"
#include "platform/os/HeldSessionEnd.h"
#include "platform/os/HostNames.h"
#include "platform/os/Paths.h"
#include "platform/os/PrivateTempFiles.h"
#include "settings/Translate.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// How long a job runs before its window is made (at the soonest: one whose pace says it ends
// soon waits longer, sorvak::WindowDueMs), and before it shows. Tests that must not meet a
// window lengthen the first with QOR_COPIER_WINDOW_AFTER_MS (it never shortens).
constexpr int WindowMadeAfterMs = 100;
constexpr int WindowAfterMs = 250;

int WindowMadeAfter()
{
    return std::max(WindowMadeAfterMs, qEnvironmentVariableIntValue("QOR_COPIER_WINDOW_AFTER_MS"));
}

QString Tr(const char* key, const char* text)
{
    return qor::Translate(QLatin1String(key), QString::fromUtf8(text));
}

// The windows' module beside the program; null when it cannot be loaded, which is told on
// the standard error: the job then goes on and reports there alone.
const sorvak::TWindows* LoadWindows()
{
    const QString program = os2::HostProgramFile();
    const QByteArray path =
        os2::HostNameToBytes(program.left(program.lastIndexOf(u'/') + 1) + QLatin1String(sorvak::WindowsModuleName));
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<sorvak::TWindowsEntry>(dlsym(module, sorvak::WindowsEntryName)) : nullptr;
    if (!entry) {
        const char* why = dlerror();
        std::fprintf(stderr, "sorvak: %s %s\n",
                     os2::HostNameToBytes(Tr("sorvakNoWindows", "Окна не загружены:")).constData(), why ? why : "");
        return nullptr;
    }
    return entry();
}

// The report: on the standard error, and in its window unless there is no screen to see
// or the session is ending (or ended while held). The session's end closes the window as it
// closes any other.
void Report(const sorvak::TWindows* windows, const QString& title, const QStringList& lines, os2::HoldSessionEnd& held,
            bool sessionEnding = false)
{
    sessionEnding = held.Taken() || sessionEnding;
    for (const QString& line : lines)
        std::fprintf(stderr, "sorvak: %s\n", os2::HostNameToBytes(line).constData());
    if (lines.isEmpty() || sessionEnding || !windows || !windows->Seen())
        return;
    windows->ShowReport(title, lines, held);
}

// The process's end, once what it wrote to its standard streams is out.
[[noreturn]] void EndNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

std::optional<sorvak::TOperation> OperationOf(const QString& code)
{
    if (code == brenvik::JobCopy)
        return sorvak::TOperation::Copy;
    if (code == brenvik::JobMove)
        return sorvak::TOperation::Move;
    if (code == brenvik::JobDelete)
        return sorvak::TOperation::Delete;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    // Until a window can close on it, the session's end waits: it must not end the copier
    // inside a file, nor leave the claimed list behind.
    os2::HoldSessionEnd held;
    // The job begins before the copier sets up its windows (a screen, its fonts), and a job
    // done within a moment sets them up only for a report.
    // The module is loaded once, when first asked for.
    const sorvak::TWindows* shown = nullptr;
    bool loaded = false;
    const auto windows = [&] {
        if (!loaded) {
            loaded = true;
            if ((shown = LoadWindows()))
                shown->SetUp(argc, argv);
        }
        return shown;
    };
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString title = args.mid(2).join(u' ');

    // The list named to the copier is taken before anything else, and deleted once the
    // copier has read it, whatever becomes of the job.
    const QString listName = qEnvironmentVariable(brenvik::JobListVariable);
    QString claimed;
    QByteArray bytes;
    const os2::APIRET rc = os2::ClaimPrivateTempFile(listName, &claimed, &bytes);
    const auto deleteList = [&claimed] {
        if (!claimed.isEmpty())
            os2::DeletePrivateTempFile(claimed);
    };

    const std::optional<sorvak::TOperation> op = OperationOf(args.value(0));
    if (!op || args.size() < 2) {
        deleteList();
        Report(windows(), QStringLiteral("Sorvak"),
               {Tr("sorvakBadCommand", "Неверная командная строка:") + u' ' + args.join(u' ')}, held);
        return 2;
    }
    if (rc != os2::NO_ERROR) {
        Report(windows(), title, {Tr("sorvakNoList", "Нет списка заданий:") + u' ' + listName + QStringLiteral(": ")
                       + sorvak::CodeText(rc, sorvak::FailureReasonTexts())},
               held);
        return 2;
    }
    brenvik::TJobList list;
    int badLine = 0;
    if (!brenvik::ParseJobList(bytes, &list, &badLine)) {
        deleteList();
        Report(windows(), title, {Tr("sorvakDamagedList", "Список заданий повреждён, строка") + u' ' + QString::number(badLine)},
               held);
        return 2;
    }

    // The folders the file manager had current are no business of the copier's, and a
    // current folder cannot be removed: every drive's current folder is its root.
    for (const os2::Drive& drive : os2::DriveTable::current().drives())
        os2::DosSetCurrentDir(drive.letter + QStringLiteral(":\\"));

    sorvak::TCopier copier(*op, args.at(1) == QLatin1String("1"), list);
    // The work begins at once on a thread of its own; the window is made only when the job
    // lasts (by its pace then, sorvak::WindowDueMs), and shows once it has lasted a while
    // longer. The session's end that comes before there is a window is seen at once.
    QElapsedTimer running;
    running.start();
    std::unique_ptr<QThread> job = sorvak::StartJob(&copier);
    // The list is read: it goes while the job runs, and a copier killed at its work leaves
    // none behind.
    deleteList();
    bool stopped = false;
    bool sessionEnding = held.WaitFor(job.get(), WindowMadeAfter());
    if (!sessionEnding && !job->isFinished()) {
        const int elapsed = int(running.elapsed());
        const int due = sorvak::WindowDueMs(elapsed, copier.PerMille());
        if (due > elapsed)
            sessionEnding = held.WaitFor(job.get(), due - elapsed);
    }
    if (!sessionEnding && !job->isFinished()) {
        if (windows()) {
            const sorvak::TProgressEnd end = shown->ShowProgress(title, &copier, std::move(job),
                                                                 std::max(0, WindowAfterMs - int(running.elapsed())), held);
            stopped = end.stopped;
            sessionEnding = end.sessionEnding;
        } else {
            // Without windows the job runs to its end, or to the session's.
            sessionEnding = held.WaitFor(job.get(), -1);
        }
    }
    if (job && sessionEnding) {
        // The session's end that comes while there is no window stops the job inside the file
        // in hand, as the window's close does; none is made for it.
        copier.RequestStop();
        job->wait();
        stopped = !copier.Finished();
    }
    sessionEnding = held.Taken() || sessionEnding;

    // The report's texts are read once a missing language file can be told in a window.
    if ((stopped || !copier.Failures().isEmpty()) && !sessionEnding)
        windows();
    const QStringList lines = sorvak::ReportLines(copier, stopped);
    Report(shown, title, lines, held, sessionEnding);
    const int status = lines.isEmpty() ? 0 : 1;
    // Without a window nothing is left to close or to tell: the job has closed what it wrote
    // and given every folder its times, the list is gone, the report written. The end skips
    // the destructors and the libraries' finalisers, a few milliseconds of every job.
    if (!shown)
        EndNow(status);
    shown->TearDown();
    return status;
}
