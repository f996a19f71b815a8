#include "platform/os/Spawn.h"

#include "platform/os/FileOps.h"
#include "platform/os/HostNames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace os2 {

namespace {

// Reports from the forked processes: one record each, written atomically.
struct Report {
    char what; // 'P' pid of the program, 'F' fork failed, 'D' chdir failed, 'E' exec failed
    int value;
};

void report(int fd, char what, int value)
{
    const Report r{what, value};
    while (write(fd, &r, sizeof r) < 0 && errno == EINTR) {
    }
}

// After fork only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void execute(int fd, const char* folder, const char* program, char* const* argv, char* const* envp)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &dfl, nullptr);
    if (chdir(folder) != 0) {
        report(fd, 'D', errno);
        _exit(127);
    }
    execve(program, argv, envp);
    report(fd, 'E', errno);
    _exit(127);
}

APIRET execResult(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD: return ERROR_BAD_EXE_FORMAT;
    case E2BIG: return ERROR_INVALID_PARAMETER;
    default: return ResultFromErrno(error);
    }
}

} // namespace

APIRET SpawnProgram(const QString& program, const QStringList& arguments, const QString& folder,
                    const QStringList& environment, bool independent, pid_t* pid)
{
    // Paths go out as the bytes they were read as, whatever argument or variable holds them.
    const std::string programBytes = HostNameToBytes(program).toStdString();
    const std::string folderBytes = HostNameToBytes(folder).toStdString();
    std::vector<std::string> argStore{programBytes};
    for (const QString& a : arguments)
        argStore.push_back(HostNameToBytes(a).toStdString());
    std::vector<std::string> envStore;
    for (const QString& e : environment)
        envStore.push_back(HostNameToBytes(e).toStdString());
    std::vector<char*> argv, envp;
    for (std::string& s : argStore)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : envStore)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return ResultFromErrno(errno);
    const pid_t first = fork();
    if (first < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        return ResultFromErrno(e);
    }
    if (first == 0) {
        close(fds[0]);
        if (independent) {
            // The program becomes a grandchild that init adopts: the starter never has to
            // collect it and it survives the starter.
            const pid_t second = fork();
            if (second < 0) {
                report(fds[1], 'F', errno);
                _exit(127);
            }
            if (second > 0) {
                report(fds[1], 'P', int(second));
                _exit(0);
            }
            setsid();
        }
        execute(fds[1], folderBytes.c_str(), programBytes.c_str(), argv.data(), envp.data());
    }
    close(fds[1]);
    pid_t started = independent ? 0 : first;
    int failure = 0;
    char stage = 0;
    Report r;
    for (;;) {
        const ssize_t n = read(fds[0], &r, sizeof r);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != ssize_t(sizeof r))
            break; // end: exec closed the pipe, or every writer ended
        if (r.what == 'P')
            started = pid_t(r.value);
        else {
            stage = r.what;
            failure = r.value;
        }
    }
    close(fds[0]);
    if (independent || stage) {
        int status = 0;
        while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (stage == 'D')
        return ERROR_PATH_NOT_FOUND;
    if (stage == 'E')
        return execResult(failure);
    if (stage == 'F' || started == 0)
        return ResultFromErrno(failure ? failure : EAGAIN);
    if (pid)
        *pid = started;
    return NO_ERROR;
}

} // namespace os2
