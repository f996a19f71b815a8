// The runner CTest starts every test program through:
//   qor_test_runner PROGRAM ARGUMENTS...
//
// The program runs its cases in one process as usual, and tells the runner on a pipe which
// cases it runs and what became of each (TestRun.cpp). When a case ends the program (a
// signal, a sanitizer's report, an exit in its middle), the runner names it, fails it, and
// starts the program again with the cases after it, so that one crash hides no other fault.
// At the end it names every skipped case with its reason and counts the cases: "N passed, N
// failed, N skipped"; it writes what became of each case to the file QOR_TEST_RESULTS names,
// for the summary of ./qor test. Its exit status is the program's: 0, 1 for any failure, 77
// when every case was skipped.
//
// It is built without the sanitizers and links nothing of the suite: starting it costs
// next to nothing beside a sanitized test program.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct CaseResult {
    std::string outcome; // passed, failed, skipped or crashed
    std::string name;
    std::string why;
};

// What one run of the program did: the cases it was to run, those it ended, the one it was
// in when it ended, and how it ended.
struct ProgramRun {
    std::vector<std::string> selected;
    std::vector<CaseResult> ended;
    std::string running;
    int status = 0;
};

void TakeRecord(const std::string& line, ProgramRun& run)
{
    const size_t tab = line.find('\t');
    if (tab == std::string::npos)
        return;
    const std::string kind = line.substr(0, tab);
    const std::string rest = line.substr(tab + 1);
    if (kind == "selected") {
        run.selected.push_back(rest);
    } else if (kind == "start") {
        run.running = rest;
    } else {
        const size_t nameEnd = rest.find('\t');
        run.ended.push_back({kind, rest.substr(0, nameEnd), nameEnd == std::string::npos ? "" : rest.substr(nameEnd + 1)});
        run.running.clear();
    }
}

// Reads from `records` what is there now; false at its end (no writer is left).
bool ReadAvailable(int records, std::string& pending)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(records, buffer, sizeof buffer);
        if (n > 0)
            pending.append(buffer, size_t(n));
        else if (n == 0)
            return false;
        else if (errno != EINTR)
            return errno == EAGAIN;
    }
}

// Starts the program and reads its records until it has ended. Its end is seen through a
// descriptor of the process, so that a program it started and that still holds the pipe does
// not keep the runner waiting; without one (an old kernel), the pipe's end says it.
ProgramRun RunProgram(std::vector<std::string> arguments, bool keepNarrowing)
{
    ProgramRun run;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        std::perror("qor-test: pipe");
        run.status = 1 << 8;
        return run;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The program ends with its runner (CTest's time limit).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int report = ::dup(pipe[1]); // without FD_CLOEXEC: the program gets it
        ::setenv("QOR_TEST_REPORT_FD", std::to_string(report).c_str(), 1);
        if (!keepNarrowing)
            ::unsetenv("QOR_TEST_FILTER");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::fprintf(stderr, "qor-test: cannot start %s: %s\n", argv[0], std::strerror(errno));
        ::_exit(127);
    }
    ::close(pipe[1]);
    if (child < 0) {
        std::perror("qor-test: fork");
        ::close(pipe[0]);
        run.status = 1 << 8;
        return run;
    }
    std::string pending;
    const int process = int(::syscall(SYS_pidfd_open, child, 0));
    if (process >= 0) {
        ::fcntl(pipe[0], F_SETFL, ::fcntl(pipe[0], F_GETFL) | O_NONBLOCK);
        pollfd waits[2] = {{pipe[0], POLLIN, 0}, {process, POLLIN, 0}};
        for (bool ended = false; !ended;) {
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            ended = waits[1].revents & POLLIN;
            if (waits[0].fd >= 0 && !ReadAvailable(pipe[0], pending))
                waits[0].fd = -1;
        }
        ::close(process);
    } else {
        while (ReadAvailable(pipe[0], pending)) {
        }
    }
    ::close(pipe[0]);
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        TakeRecord(pending.substr(0, end), run);
    while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The arguments with the filter replaced by a list of cases.
std::vector<std::string> WithCases(std::vector<std::string> arguments, const std::vector<std::string>& cases)
{
    std::string filter = "--gtest_filter=";
    for (size_t i = 0; i < cases.size(); ++i)
        filter += (i ? ":" : "") + cases[i];
    std::erase_if(arguments, [](const std::string& a) { return a.rfind("--gtest_filter=", 0) == 0; });
    arguments.push_back(filter);
    return arguments;
}

void WriteResults(const std::string& file, const std::vector<CaseResult>& results, const std::vector<std::string>& troubles)
{
    if (const size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0)
        ::mkdir(file.substr(0, slash).c_str(), 0777);
    FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
        return;
    for (const CaseResult& result : results)
        std::fprintf(out, "%s\t%s\t%s\n", result.outcome.c_str(), result.name.c_str(), result.why.c_str());
    for (const std::string& trouble : troubles)
        std::fprintf(out, "trouble\t\t%s\n", trouble.c_str());
    std::fclose(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: qor_test_runner PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The programs a case starts have no use for it.
    const char* resultsNamed = std::getenv("QOR_TEST_RESULTS");
    const std::string resultsFile = resultsNamed ? resultsNamed : "";
    ::unsetenv("QOR_TEST_RESULTS");

    ProgramRun first = RunProgram(arguments, true);
    if (first.selected.empty() && first.running.empty() && first.ended.empty()) {
        // It ran no case: a filter of no case, a program that could not start. Its own
        // words and status say why.
        const int status = WIFEXITED(first.status) ? WEXITSTATUS(first.status) : 1;
        if (!resultsFile.empty() && status != 0 && status != 77)
            WriteResults(resultsFile, {}, {"the program ran no case: " + HowItEnded(first.status)});
        return status;
    }

    const std::vector<std::string> selected = first.selected;
    std::vector<CaseResult> results;
    std::vector<std::string> troubles; // failures outside any case
    std::set<std::string> done;
    for (ProgramRun ran = std::move(first);;) {
        bool failedCase = false;
        for (const CaseResult& result : ran.ended) {
            failedCase = failedCase || result.outcome == "failed";
            done.insert(result.name);
            results.push_back(result);
        }
        const bool abnormal = WIFSIGNALED(ran.status) || !ran.running.empty();
        if (!ran.running.empty()) {
            done.insert(ran.running);
            results.push_back({"crashed", ran.running, "it ended the program: " + HowItEnded(ran.status)});
        } else if (WIFSIGNALED(ran.status)
                   || (WEXITSTATUS(ran.status) != 0 && WEXITSTATUS(ran.status) != 77 && !failedCase)) {
            troubles.push_back("the program ended outside its cases: " + HowItEnded(ran.status));
        }
        std::vector<std::string> left;
        for (const std::string& name : selected) {
            if (!done.count(name))
                left.push_back(name);
        }
        if (!abnormal || left.empty())
            break;
        if (!ran.running.empty()) {
            std::printf("qor-test: %s ended the program: %s; the cases after it run in a new process\n",
                        ran.running.c_str(), HowItEnded(ran.status).c_str());
        } else if (ran.ended.empty()) {
            // Nothing ran: starting again would end the same way.
            troubles.push_back(std::to_string(left.size()) + " cases never ran");
            break;
        }
        ran = RunProgram(WithCases(arguments, left), false);
    }

    int passed = 0, failed = 0, skipped = 0;
    for (const CaseResult& result : results) {
        passed += result.outcome == "passed";
        skipped += result.outcome == "skipped";
        failed += result.outcome == "failed" || result.outcome == "crashed";
        if (result.outcome == "skipped" || result.outcome == "crashed")
            std::printf("qor-test: %s %s: %s\n", result.name.c_str(), result.outcome.c_str(),
                        result.why.empty() ? "no reason given" : result.why.c_str());
    }
    for (const std::string& trouble : troubles)
        std::printf("qor-test: %s\n", trouble.c_str());
    std::printf("qor-test: %zu cases run: %d passed, %d failed, %d skipped\n", results.size(), passed, failed, skipped);
    std::fflush(stdout);
    if (!resultsFile.empty())
        WriteResults(resultsFile, results, troubles);
    if (failed > 0 || !troubles.empty())
        return 1;
    return skipped > 0 && passed == 0 ? 77 : 0;
}
