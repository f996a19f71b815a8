/*
 * Runs a test program's GoogleTest cases under two filters and reports each case on a descriptor
 * when a runner asks for it. RunCases intersects --gtest_filter with QOR_TEST_FILTER over the
 * cases GoogleTest would run and writes the exact list back as the filter when narrowed. It sends
 * "selected" lines, then attaches CaseReporter for "start" and outcome lines, and maps the result
 * to an exit status. ListCasesWhenAsked, called in both mains before the application object, exits
 * once GoogleTest has printed the list.
 */
#include "platform/testing/TestRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace qor::testing {

namespace {

// GoogleTest's pattern: '*' stands for any run of characters, '?' for one.
bool PatternMatches(std::string_view pattern, std::string_view name)
{
    // Backtracks to the last '*': starAt marks it and resumeAt the name position it has absorbed
    // up to. For "a*c" against "abc", 'a' matches, then '*' sets starAt=1 and resumeAt=1. 'c'
    // fails against 'b', so the star takes 'b' (n=2, p=2) and 'c' then matches.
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
        // The last piece has no ':' after it, so npos as the length takes the rest. An empty
        // piece, as in "A:", matches only an empty name.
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
    // Applied to suite and case names separately. The second pattern catches a disabled name
    // behind a slash, as in "P/DISABLED_X".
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
    // GoogleTest's trace section is dropped along with trailing newlines and spaces. Inner
    // newlines become "; " and tabs become spaces, keeping the record's tab-separated fields
    // intact, so "a\nb\n" becomes "a; b".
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

// Each case's start and end, one line each, to the runner.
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
        // A record is outcome, name and reason separated by tabs, such as "skipped\tS.C\tno
        // display". Only a skip carries a reason, taken from its first skip message.
        const char* outcome = result.Skipped() ? "skipped" : result.Failed() ? "failed" : "passed";
        WriteAll(m_fd, std::string(outcome) + '\t' + FullName(info) + '\t' + why + '\n');
    }

private:
    int m_fd;
};

std::string Join(const std::vector<std::string>& names, char separator)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : std::string(1, separator)) + name;
    return joined;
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
    // An empty positive part stands for "*", so "-B.D" selects all but B.D, and "A.*-A.X" selects
    // A's cases except A.X.
    return AnyPatternMatches(positive.empty() ? "*" : positive, name) && !AnyPatternMatches(all.substr(dash + 1), name);
}

void ListCasesWhenAsked()
{
    if (!GTEST_FLAG_GET(list_tests))
        return;
    // With list_tests set, RUN_ALL_TESTS only prints the list. The flush is needed because _Exit
    // skips stdio flushing, atexit handlers and static destructors.
    const int listed = RUN_ALL_TESTS();
    std::fflush(stdout);
    std::_Exit(listed);
}

int RunCases()
{
    // A death test's own process (GoogleTest starts the program again for it) runs it alone.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty())
        return RUN_ALL_TESTS();

    // Taken out of the environment, so that no program a case starts sees them.
    const std::string narrowed = TakeEnvironment("QOR_TEST_FILTER");
    const std::string reportTo = TakeEnvironment("QOR_TEST_REPORT_FD");
    const int report = reportTo.empty() ? -1 : std::atoi(reportTo.c_str());
    if (report >= 0)
        ::fcntl(report, F_SETFD, FD_CLOEXEC);

    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> selected;
    bool narrowedSelectsAny = false;
    for (const std::string& name : RunnableCases()) {
        // An empty QOR_TEST_FILTER wants every case. narrowedSelectsAny ignores the gtest filter,
        // so the checks below can tell the kinds of empty selection apart.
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
    // Both filters select cases but none in common, as when QOR_TEST_FILTER names a case of
    // another suite. The 77 shows the run as skipped instead of failed.
    if (selected.empty()) {
        std::printf("qor-test: QOR_TEST_FILTER=%s selects none of the cases of %s\n", narrowed.c_str(), filter.c_str());
        return 77;
    }
    // The filter becomes the exact intersection, such as "S.A:S.C". Without narrowing, the
    // original filter already selects it.
    if (!narrowed.empty())
        GTEST_FLAG_SET(filter, Join(selected, ':'));
    if (report >= 0) {
        std::string cases;
        for (const std::string& name : selected)
            cases += "selected\t" + name + '\n';
        // Every selected name is sent before any case starts, so the runner knows what remains if
        // the program dies. GoogleTest owns the appended listener.
        WriteAll(report, cases);
        ::testing::UnitTest::GetInstance()->listeners().Append(new CaseReporter(report));
    }

    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    // A passing run with skips but no successes becomes 77. Any success or failure keeps the usual
    // status.
    if (status == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return 77;
    return status;
}

} // namespace qor::testing
