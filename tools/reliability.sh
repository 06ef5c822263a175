#!/bin/sh
# The long form of the reliability suite: the same tests ./test runs in a
# short form, with many more kills and fuzzed tables.
#
#   tools/reliability.sh [BUILD_DIR] [KILLS] [FUZZ_SEEDS]
#
# BUILD_DIR defaults to build/test (the sanitizer build ./test makes, so a
# sanitizer report fails the run), KILLS to 1000, FUZZ_SEEDS to 20000.
# Do not rebuild BUILD_DIR while it runs: the kill loop starts its game
# binary afresh for every run.
set -eu
build=${1:-build/test}
kills=${2:-1000}
seeds=${3:-20000}
if [ ! -x "$build/test_flow" ] || [ ! -x "$build/test_data" ]; then
  echo "reliability: no test binaries in $build; run ./test -R '^\$' first" >&2
  exit 2
fi
# The sanitizer settings ./test uses: a report fails the run.
root=$(cd "$(dirname "$0")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
HOLDOUT_RELIABILITY_KILLS=$kills "$build/test_flow" --gtest_filter='Reliability.*'
HOLDOUT_FUZZ_SEEDS=$seeds "$build/test_data" --gtest_filter='BadInput.*'
"$build/test_save" --gtest_filter='UserSaveTest.DamagedStores*:UserSaveTest.Undecodable*:UserSaveTest.Failing*:SaveDurabilityTest.*'
echo "reliability: $kills kills, $seeds fuzzed tables, done in $(( $(date +%s) - start )) s"
