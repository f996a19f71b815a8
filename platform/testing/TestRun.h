#pragma once

// What every test main does around GoogleTest's run, after InitGoogleTest.
namespace qor::testing {

// The build lists every test program's cases for CTest: the list needs no application
// object (nor a display), and a run that tests nothing needs no leak check at its end.
// Lists and ends the process when the listing was asked for; else returns.
void ListCasesWhenAsked();

// Runs the cases the filter selects: the one CTest gives (a suite), narrowed to those of
// QOR_TEST_FILTER when that is set, so that one case of a suite can run through CTest
// (QOR_TEST_FILTER=SUITE.CASE ctest -R '^SUITE\.'). A filter that selects no case of the
// program fails, naming it. A run in which every case was skipped (no display server, not
// root) ends with 77, which CTest shows as a skipped test rather than a passed one.
//
// Started by the test runner (TestRunner.cpp), the program tells it on the descriptor
// QOR_TEST_REPORT_FD names which cases it runs and what became of each, so that the runner
// can name a case that ended the program and run the cases after it in a new process.
int RunCases();

// Whether a GoogleTest filter ("A.*:B.C-B.D") selects a case by its full name.
bool FilterSelects(const char* filter, const char* name);

} // namespace qor::testing
