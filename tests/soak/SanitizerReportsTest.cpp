// The soak's reading of a sanitizer log: a symbolizer that could not be used is no finding,
// a report beside such warnings still is.
#include "tests/soak/SanitizerReports.h"

#include <gtest/gtest.h>

using qor::testing::HoldsASanitizerFinding;

TEST(SanitizerReports, OnlyTheSymbolizersOwnFailureIsNoFinding)
{
    // The same warning may repeat, and the final newline leaves an empty last line that the reader
    // skips.
    const QString failedSymbolizer = QStringLiteral("==26025==WARNING: Can't read from symbolizer at fd 3\n"
                                                    "==26025==WARNING: Can't read from symbolizer at fd 3\n"
                                                    "==26025==WARNING: Failed to use and restart external symbolizer!\n");
    // Lines are matched whole. A symbolizer warning with text after it, another runtime warning,
    // or a log with no line at all each counts as a finding.
    const struct {
        const char* what;
        QString log;
        bool finding;
    } cases[] = {
        {"warnings alone", failedSymbolizer, false},
        {"a start that failed", QStringLiteral("==26180==WARNING: external symbolizer didn't start up correctly!\n"), false},
        {"a leak after the warnings", failedSymbolizer + QStringLiteral("\n=================================================================\n"
                                                                         "==26025==ERROR: LeakSanitizer: detected memory leaks\n"),
         true},
        {"undefined behaviour", QStringLiteral("Edit.cpp:12:5: runtime error: signed integer overflow\n"), true},
        {"another warning of the runtime",
         QStringLiteral("==26025==WARNING: AddressSanitizer failed to allocate 0x1000 bytes\n"), true},
        {"a warning line with more after it",
         QStringLiteral("==26025==WARNING: Can't read from symbolizer at fd 3 and more\n"), true},
        {"a log read empty", QString(), true},
    };
    // The name of each case is streamed after its expectation, so a failure says which log it was.
    for (const auto& c : cases)
        EXPECT_EQ(HoldsASanitizerFinding(c.log), c.finding) << c.what;
}
