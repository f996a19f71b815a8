#pragma once

// What every test main does around GoogleTest's run, after InitGoogleTest.
namespace qor::testing {

// The build lists every test program's cases for CTest: the list needs no application
// object (nor a display), and a run that tests nothing needs no leak check at its end.
// Lists and ends the process when the listing was asked for; else returns.
void ListCasesWhenAsked();

// Runs the cases the filter selects: the one CTest gives (a suite), or the one in
// QOR_TEST_FILTER when that is set, so that one case of a suite can run through CTest
// (QOR_TEST_FILTER=SUITE.CASE ctest -R '^SUITE\.'). A run in which every case was skipped
// (no display server, not root) ends with 77, which CTest shows as a skipped test rather
// than a passed one.
int RunCases();

} // namespace qor::testing
