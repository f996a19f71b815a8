#pragma once

#include <functional>

// What every test main does around GoogleTest's run, after InitGoogleTest.
namespace qor::testing {

// The build lists every test program's cases for CTest: the list needs no application
// object (nor a display), and a run that tests nothing needs no leak check at its end.
// Lists and ends the process when the listing was asked for; else returns.
void ListCasesWhenAsked();

// Runs the cases the filter selects: the one CTest gives (a suite), narrowed to those of
// QOR_TEST_FILTER when that is set, so that one case of a suite can run through CTest
// (QOR_TEST_FILTER=SUITE.CASE ctest -R '^SUITE\.'). A filter that selects no case of the
// program fails, naming it.
//
// The cases run in a child process that `run` sets up (the application object, then
// RUN_ALL_TESTS()) and whose result it returns; the child returns from this call with it.
// The parent follows the child's cases: when one ends the program (a signal, a sanitizer's
// report, an exit in its middle), it is named and failed, and the cases after it run in a
// new child, so that one crash hides no other fault. At its end the parent names every
// case skipped, with its reason, and counts the cases: "N passed, N failed, N skipped". It
// writes them to the file QOR_TEST_RESULTS names, for the summary of ./qor test. A run in
// which every case was skipped (no display server, not root) ends with 77, which CTest
// shows as a skipped test rather than a passed one.
int RunCases(const std::function<int()>& run);

// Whether a GoogleTest filter ("A.*:B.C-B.D") selects a case by its full name.
bool FilterSelects(const char* filter, const char* name);

} // namespace qor::testing
