#!/usr/bin/env bash
# The test runner CTest starts every test program through (TestRunner.cpp), and ./qor
# test's account of it, on a probe program (TestRunProbe.cpp) in a CTest folder of its own:
# a selection that holds no test or no case fails and names it; a case that ends its program
# is named, and the cases after it run and count; every skipped case is named at the end with
# its reason, under one line of counts.
#
#   test-run-test.sh SOURCE_DIR RUNNER PROBE CASE_LIST
set -uo pipefail
src=$1 runner=$2 probe=$3 list=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The probe's crashes end it before it takes its runtime folder away: it goes with $tmp.
export TMPDIR=$tmp
unset QOR_TEST_FILTER QOR_TEST_RESULTS
fail() { echo "FAIL: $*" >&2; exit 1; }
has() { grep -qF -- "$2" <<<"$1" || fail "no \"$2\" in:
$1"; }

cat >"$tmp/CTestTestfile.cmake" <<EOF
include([==[$src/cmake/AddTestGroups.cmake]==])
qor_add_test_groups(RUNNER [==[$runner]==] PROGRAM [==[$probe]==] LIST [==[$list]==] WORKING_DIRECTORY [==[$tmp]==]
                    RESULTS [==[$tmp/Testing/Temporary/CaseResults]==] ENVIRONMENT QOR_PROBE_CRASH=segv)
EOF
run_qor_test() { QOR_TEST_BUILD=$tmp QOR_JOBS=2 "$src/qor" test "$@" 2>&1; }

# A selection that holds no test fails.
out=$(run_qor_test -R NoSuchSuite) && fail "./qor test -R NoSuchSuite passed: $out"
has "$out" "No tests were found"

# The whole probe, its suites one test: the crash in the second case is named with it, the
# third case's fault and the fourth's pass still count, the skipped cases are named with their
# reasons at the end.
out=$(run_qor_test) && fail "./qor test passed over a crash: $out"
grep -qE '^[0-9/]+ Test +#[0-9]+: qor_test_run_probe\.\* \.+' <<<"$out" || fail "the probe's suites are not one test: $out"
has "$out" "Crashing.SecondEndsTheProgram ended the program: signal "
has "$out" "[       OK ] Crashing.FourthPasses"
has "$out" "the fault after the crash"
has "$out" "--- Crashing.SecondEndsTheProgram ended the program ---"
tail=$(sed -n '/^Skipped cases:$/,$p' <<<"$out")
has "$tail" "  Skipping.IsSkipped: the probe's reason to skip"
has "$tail" "  AllSkipped.One: nothing to run here"
has "$tail" "  Crashing.SecondEndsTheProgram: it ended the program: signal "
[ "$(tail -n 1 <<<"$out")" = "qor: 7 cases run: 3 passed, 2 failed, 2 skipped" ] ||
  fail "the last line is no count of the cases: $(tail -n 3 <<<"$out")"

# A selection that holds no test, after that failed run, names none of its failures.
out=$(run_qor_test -R NoSuchSuite) && fail "./qor test -R NoSuchSuite passed: $out"
grep -qF "=== the end of what" <<<"$out" && fail "a selection of no test named an earlier run's failure: $out"
[ "$(tail -n 1 <<<"$out")" = "qor: 0 cases run: 0 passed, 0 failed, 0 skipped" ] ||
  fail "a selection of no test counted cases: $(tail -n 3 <<<"$out")"

# A case inside the program's test, selected by its name, runs alone; a suite selected by its
# name is a test of its own, skipped when every case of it skipped.
out=$(cd "$tmp" && ctest -R 'Crashing\.FourthPasses$' 2>&1) || fail "a case selected by name failed: $out"
has "$out" "1/1 Test #"
has "$out" "Crashing.FourthPasses ....."
out=$(cd "$tmp" && ctest -R '^(Skipping|AllSkipped)' 2>&1) || fail "the skipping suites failed: $out"
has "$out" "2/2 Test #"
grep -qE '^[0-9/]+ Test +#[0-9]+: Skipping\.\* \.+ +Passed' <<<"$out" || fail "Skipping.* is no test of its own: $out"
grep -qE '^[0-9/]+ Test +#[0-9]+: AllSkipped\.One \.+\*\*\*Skipped' <<<"$out" || fail "AllSkipped.One not skipped: $out"

# An exclusion by name leaves out the suites it names, and runs the others.
out=$(cd "$tmp" && ctest -E '^Crashing' 2>&1) || fail "the suites after an exclusion failed: $out"
has "$out" "2/2 Test #"
grep -qF "Crashing" <<<"$out" && fail "an excluded suite ran: $out"

# Two programs with suites of one name: no two tests share a name, the second program's is
# named for it.
mkdir "$tmp/twin"
ln -s "$probe" "$tmp/twin/qor_twin_probe"
cat >"$tmp/twin/CTestTestfile.cmake" <<EOF
include([==[$src/cmake/AddTestGroups.cmake]==])
foreach(program IN ITEMS [==[$probe]==] [==[$tmp/twin/qor_twin_probe]==])
  qor_add_test_groups(RUNNER [==[$runner]==] PROGRAM \${program} LIST [==[$list]==] WORKING_DIRECTORY [==[$tmp]==])
endforeach()
EOF
out=$(cd "$tmp/twin" && ctest -N -E '^Crashing' 2>&1) || fail "the twins' tests could not be listed: $out"
has "$out" "Skipping.*"
has "$out" "Skipping.*@qor_twin_probe"
[ -z "$(grep -oE 'Test +#[0-9]+: .*' <<<"$out" | cut -d' ' -f3- | sort | uniq -d)" ] || fail "two tests of one name: $out"

# A cost pattern that names a suite's test runs its cases together as a test of its own,
# outside the program's test; a selection that names one of its cases gets that case.
mkdir "$tmp/costed"
cat >"$tmp/costed/CTestTestfile.cmake" <<EOF
include([==[$src/cmake/AddTestGroups.cmake]==])
qor_add_test_groups(RUNNER [==[$runner]==] PROGRAM [==[$probe]==] LIST [==[$list]==] WORKING_DIRECTORY [==[$tmp]==]
                    COSTS [==[^Skipping\\.\\*\$]==] 9)
EOF
out=$(cd "$tmp/costed" && ctest -N -V 2>&1) || fail "the costed suite's tests could not be listed: $out"
grep -qE 'Test +#[0-9]+: Skipping\.\*$' <<<"$out" || fail "Skipping.* is no test of its own: $out"
grep -qE 'Test +#[0-9]+: qor_test_run_probe\.\*$' <<<"$out" || fail "the other suites are no program's test: $out"
filters=$(grep -oE -- '--gtest_filter=[^" ]*' <<<"$out")
[ "$(wc -l <<<"$filters")" -eq 2 ] || fail "not two tests, the suite's and the program's: $out"
grep -v -- '--gtest_filter=Skipping\.\*$' <<<"$filters" | grep -q 'Skipping' &&
  fail "the program's test runs the costed suite too: $filters"
out=$(cd "$tmp/costed" && ctest -R 'Skipping\.IsSkipped$' 2>&1)
has "$out" "1/1 Test #"
has "$out" "Skipping.IsSkipped ..."

# A case set apart (the soak, run by a step of its own) is no test of the run and runs in no
# other test of its program; a selection that names it gets it as a test of its own.
mkdir "$tmp/apart"
cat >"$tmp/apart/CTestTestfile.cmake" <<EOF
include([==[$src/cmake/AddTestGroups.cmake]==])
qor_add_test_groups(RUNNER [==[$runner]==] PROGRAM [==[$probe]==] LIST [==[$list]==] WORKING_DIRECTORY [==[$tmp]==]
                    APART [==[^Skipping\\.Runs\$]==])
EOF
out=$(cd "$tmp/apart" && ctest -N -V 2>&1) || fail "the tests beside a case apart could not be listed: $out"
grep -qE 'Test +#[0-9]+: qor_test_run_probe\.\*$' <<<"$out" || fail "no program's test beside the case apart: $out"
grep -qE 'Test +#[0-9]+: Skipping\.' <<<"$out" && fail "the case apart, or its suite, is a test of the run: $out"
filter=$(grep -oE -- '--gtest_filter=[^" ]*' <<<"$out")
filter=${filter#--gtest_filter=}
grep -qE 'Skipping\.(Runs|\*)' <<<"${filter%%-*}" && fail "the program's test runs the case apart: $filter"
out=$(cd "$tmp/apart" && ctest -R '^Skipping\.Runs$' 2>&1) || fail "the case apart, selected by name, failed: $out"
has "$out" "1/1 Test #"
has "$out" "Skipping.Runs ..."

# A filter that selects no case fails and names it, through CTest and for the program alone.
out=$(cd "$tmp" && QOR_TEST_FILTER=Crashing.Typo ctest --output-on-failure -R '^Crashing' 2>&1) &&
  fail "a QOR_TEST_FILTER of no case passed: $out"
has "$out" "QOR_TEST_FILTER=Crashing.Typo selects no case of this program"
out=$("$runner" "$probe" --gtest_filter='Typo.*' 2>&1) && fail "a filter of no case passed: $out"
has "$out" "the filter Typo.* selects no case of this program"

# However a case ends its program, the cases after it run: a signal other than the abort after
# a sanitizer's report above, an exit in its middle.
for how in kill exit; do
  out=$(QOR_PROBE_CRASH=$how "$runner" "$probe" --gtest_filter='Crashing.*' 2>&1) && fail "$how: a crash passed: $out"
  has "$out" "Crashing.SecondEndsTheProgram crashed: it ended the program"
  has "$out" "[       OK ] Crashing.FourthPasses"
  has "$out" "qor-test: 4 cases run: 2 passed, 2 failed, 0 skipped"
done
echo "1 passed, 0 failed"
