#include "platform/testing/TestRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qor::testing {

namespace {

// GoogleTest's pattern: '*' stands for any run of characters, '?' for one.
bool PatternMatches(std::string_view pattern, std::string_view name)
{
    size_t p = 0, n = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool AnyPatternMatches(std::string_view patterns, std::string_view name)
{
    for (size_t start = 0;;) {
        const size_t end = patterns.find(':', start);
        if (PatternMatches(patterns.substr(start, end == std::string_view::npos ? end : end - start), name))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

std::string FullName(const ::testing::TestInfo& info)
{
    return std::string(info.test_suite_name()) + '.' + info.name();
}

// The cases of the program GoogleTest would run with no filter, in its order.
std::vector<std::string> RunnableCases()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const char* const disabled = "DISABLED_*:*/DISABLED_*";
    std::vector<std::string> cases;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int c = 0; c < suite.total_test_count(); ++c) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(c);
            if (GTEST_FLAG_GET(also_run_disabled_tests)
                || (!FilterSelects(disabled, info.test_suite_name()) && !FilterSelects(disabled, info.name())))
                cases.push_back(FullName(info));
        }
    }
    return cases;
}

// A text on one line of a record: its lines joined, without GoogleTest's trace of scopes.
std::string OneLine(std::string text)
{
    if (const size_t trace = text.find("\nGoogle Test trace:"); trace != std::string::npos)
        text.erase(trace);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    std::string line;
    for (const char c : text) {
        if (c == '\n')
            line += "; ";
        else
            line += c == '\t' || c == '\r' ? ' ' : c;
    }
    return line;
}

void WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

// In the child: each case's start and end, one line each, to the parent.
class CaseReporter : public ::testing::EmptyTestEventListener {
public:
    explicit CaseReporter(int fd) : m_fd(fd) {}

    void OnTestStart(const ::testing::TestInfo& info) override { WriteAll(m_fd, "start\t" + FullName(info) + '\n'); }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const ::testing::TestResult& result = *info.result();
        std::string why;
        if (result.Skipped()) {
            for (int i = 0; i < result.total_part_count(); ++i) {
                if (result.GetTestPartResult(i).skipped()) {
                    why = OneLine(result.GetTestPartResult(i).message());
                    break;
                }
            }
        }
        const char* outcome = result.Skipped() ? "skipped" : result.Failed() ? "failed" : "passed";
        WriteAll(m_fd, std::string(outcome) + '\t' + FullName(info) + '\t' + why + '\n');
    }

private:
    int m_fd;
};

struct CaseResult {
    std::string outcome; // passed, failed, skipped or crashed
    std::string name;
    std::string why;
};

// What one child did: the cases it ended, the one it was in when it ended, how it ended.
struct ChildRun {
    std::vector<CaseResult> ended;
    std::string running;
    int status = 0;
};

std::string Join(const std::vector<std::string>& names, char separator)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : std::string(1, separator)) + name;
    return joined;
}

void TakeRecord(const std::string& line, ChildRun& run)
{
    const size_t tab = line.find('\t');
    if (tab == std::string::npos)
        return;
    const std::string kind = line.substr(0, tab);
    std::string rest = line.substr(tab + 1);
    if (kind == "start") {
        run.running = rest;
        return;
    }
    const size_t nameEnd = rest.find('\t');
    run.ended.push_back({kind, rest.substr(0, nameEnd), nameEnd == std::string::npos ? "" : rest.substr(nameEnd + 1)});
    run.running.clear();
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

// Reads the child's records until it has ended. Its end is seen through a descriptor of the
// process, so that a grandchild that still holds the pipe does not keep the parent waiting;
// without one (an old kernel), the pipe's end says it.
ChildRun FollowChild(pid_t child, int records)
{
    ChildRun run;
    std::string pending;
    const int process = int(::syscall(SYS_pidfd_open, child, 0));
    if (process >= 0) {
        ::fcntl(records, F_SETFL, ::fcntl(records, F_GETFL) | O_NONBLOCK);
        pollfd waits[2] = {{records, POLLIN, 0}, {process, POLLIN, 0}};
        for (bool ended = false; !ended;) {
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            ended = waits[1].revents & POLLIN;
            if (waits[0].fd >= 0 && !ReadAvailable(records, pending))
                waits[0].fd = -1;
        }
        ::close(process);
    } else {
        while (ReadAvailable(records, pending)) {
        }
    }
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

// In the child: the cases the filter selects, each reported to the parent.
int RunInChild(const std::function<int()>& run, const std::string& filter, int records)
{
    // A child whose runner is gone (CTest's time limit) ends too.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    GTEST_FLAG_SET(filter, filter);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseReporter(records));
    return run();
}

std::string TakeEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    std::string taken = value ? value : "";
    ::unsetenv(name);
    return taken;
}

} // namespace

bool FilterSelects(const char* filter, const char* name)
{
    const std::string_view all(filter);
    const size_t dash = all.find('-');
    if (dash == std::string_view::npos)
        return AnyPatternMatches(all, name);
    const std::string_view positive = all.substr(0, dash);
    return AnyPatternMatches(positive.empty() ? "*" : positive, name) && !AnyPatternMatches(all.substr(dash + 1), name);
}

void ListCasesWhenAsked()
{
    if (!GTEST_FLAG_GET(list_tests))
        return;
    const int listed = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::_Exit(listed);
}

int RunCases(const std::function<int()>& run)
{
    // A death test's own process (GoogleTest starts the program again for it) runs it alone.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        return run();

    // Taken out of the environment, so that no program a case starts sees them.
    const std::string narrowed = TakeEnvironment("QOR_TEST_FILTER");
    const std::string resultsFile = TakeEnvironment("QOR_TEST_RESULTS");
    const std::string filter = GTEST_FLAG_GET(filter);
    const std::vector<std::string> cases = RunnableCases();
    std::vector<std::string> selected;
    bool narrowedSelectsAny = false;
    for (const std::string& name : cases) {
        const bool wanted = narrowed.empty() || FilterSelects(narrowed.c_str(), name.c_str());
        narrowedSelectsAny = narrowedSelectsAny || wanted;
        if (wanted && FilterSelects(filter.c_str(), name.c_str()))
            selected.push_back(name);
    }
    if (!narrowed.empty() && !narrowedSelectsAny) {
        std::fprintf(stderr, "qor-test: QOR_TEST_FILTER=%s selects no case of this program\n", narrowed.c_str());
        return 1;
    }
    if (selected.empty() && narrowed.empty()) {
        std::fprintf(stderr, "qor-test: the filter %s selects no case of this program\n", filter.c_str());
        return 1;
    }
    if (selected.empty()) {
        std::printf("qor-test: QOR_TEST_FILTER=%s selects none of the cases of %s\n", narrowed.c_str(), filter.c_str());
        return 77;
    }

    std::vector<CaseResult> results;
    std::vector<std::string> troubles; // failures outside any case
    std::set<std::string> done;
    std::vector<std::string> remaining = selected;
    for (bool first = true; !remaining.empty(); first = false) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            std::perror("qor-test: pipe");
            return 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("qor-test: fork");
            return 1;
        }
        if (child == 0) {
            ::close(pipe[0]);
            return RunInChild(run, first && narrowed.empty() ? filter : Join(remaining, ':'), pipe[1]);
        }
        ::close(pipe[1]);
        ChildRun ran = FollowChild(child, pipe[0]);
        ::close(pipe[0]);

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
        } else if (WIFSIGNALED(ran.status) || (ran.status != 0 && !failedCase)) {
            troubles.push_back("the program ended outside its cases: " + HowItEnded(ran.status));
        }
        std::vector<std::string> left;
        for (const std::string& name : selected) {
            if (!done.count(name))
                left.push_back(name);
        }
        if (!abnormal)
            break;
        if (!ran.running.empty()) {
            std::printf("qor-test: %s ended the program: %s%s\n", ran.running.c_str(), HowItEnded(ran.status).c_str(),
                        left.empty() ? "" : "; the cases after it run in a new process");
        } else if (ran.ended.empty() && !left.empty()) {
            // Nothing ran: starting again would end the same way.
            troubles.push_back(std::to_string(left.size()) + " cases never ran");
            break;
        }
        remaining = std::move(left);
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

    if (!resultsFile.empty()) {
        if (const size_t slash = resultsFile.rfind('/'); slash != std::string::npos && slash > 0)
            ::mkdir(resultsFile.substr(0, slash).c_str(), 0777);
        if (FILE* file = std::fopen(resultsFile.c_str(), "w")) {
            for (const CaseResult& result : results)
                std::fprintf(file, "%s\t%s\t%s\n", result.outcome.c_str(), result.name.c_str(), result.why.c_str());
            for (const std::string& trouble : troubles)
                std::fprintf(file, "trouble\t\t%s\n", trouble.c_str());
            std::fclose(file);
        }
    }
    if (failed > 0 || !troubles.empty())
        return 1;
    return skipped > 0 && passed == 0 ? 77 : 0;
}

} // namespace qor::testing
