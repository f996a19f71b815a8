/*
 * Reports failed saves on standard error and makes them count in the exit status. LogFailedSave
 * formats a line through FailedSaveLine and ResultText, writes it, and sets a process-wide flag
 * that AnySaveFailed and ExitStatusAfterSaves later read. LogSavedBeside only writes its line and
 * leaves the flag alone.
 */
#include "settings/FailedSaves.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>

namespace qor {

namespace {

// Atomic, so that a save failing on any thread is seen when main reads the flag at exit; it is
// only ever set, never cleared.
std::atomic<bool> saveFailed{false};

} // namespace

QString ResultText(os2::APIRET rc)
{
    // Codes without a case here read "error"; both disk-full codes read the same.
    switch (rc) {
    case os2::NO_ERROR: return QStringLiteral("no error");
    case os2::ERROR_FILE_NOT_FOUND: return QStringLiteral("file not found");
    case os2::ERROR_PATH_NOT_FOUND: return QStringLiteral("folder not found");
    case os2::ERROR_TOO_MANY_OPEN_FILES: return QStringLiteral("too many open files");
    case os2::ERROR_ACCESS_DENIED: return QStringLiteral("access denied");
    case os2::ERROR_INVALID_DRIVE: return QStringLiteral("no such drive");
    case os2::ERROR_WRITE_FAULT: return QStringLiteral("write fault");
    case os2::ERROR_HANDLE_DISK_FULL:
    case os2::ERROR_DISK_FULL: return QStringLiteral("disk full");
    case os2::ERROR_INVALID_NAME: return QStringLiteral("invalid name");
    case os2::ERROR_FILENAME_EXCED_RANGE: return QStringLiteral("name too long");
    case os2::ERROR_NOT_ENOUGH_MEMORY: return QStringLiteral("not enough memory");
    case os2::ERROR_BUFFER_OVERFLOW: return QStringLiteral("too large");
    case os2::ERROR_NOT_SUPPORTED: return QStringLiteral("not supported by this drive");
    case os2::ERROR_DEV_NOT_EXIST: return QStringLiteral("the drive is gone");
    case os2::ERROR_SHARING_VIOLATION: return QStringLiteral("changed by another program");
    default: return QStringLiteral("error");
    }
}

QString FailedSaveLine(const QString& program, const QString& os2Path, os2::APIRET rc)
{
    // The three strings fill %1 to %3 in one pass; the code then fills %4 in a second call, as a
    // number.
    return QStringLiteral("%1: %2 was not saved: %3 (%4)").arg(program, os2Path, ResultText(rc)).arg(rc);
}

namespace {

QString programName()
{
    // Without an application object there is no application name, so the line names the program
    // "qor".
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QStringLiteral("qor");
}

void logLine(const QString& text)
{
    const QByteArray line = text.toUtf8() + '\n';
    // One write, so that lines of programs ending together do not mix in the log.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    // Flushed at once so that the line reaches the log even when the process ends right after, for
    // example through _exit.
    std::fflush(stderr);
}

} // namespace

void LogFailedSave(const QString& os2Path, os2::APIRET rc)
{
    saveFailed = true;
    logLine(FailedSaveLine(programName(), os2Path, rc));
}

void LogSavedBeside(const QString& os2Path, const QString& beside)
{
    logLine(QStringLiteral("%1: %2 was changed since it was read and is left as it is; %1's version was saved as %3")
                .arg(programName(), os2Path, beside));
}

bool AnySaveFailed()
{
    return saveFailed;
}

int ExitStatusAfterSaves(int status)
{
    // A failed save turns a clean exit 0 into 1. An exit that is already non-zero, say 3, stays 3,
    // so its own reason is kept.
    return status == 0 && saveFailed ? 1 : status;
}

} // namespace qor
