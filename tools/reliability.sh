#!/bin/sh
# The long form of the reliability suite: the same tests ./test runs in a
# short form, with many more kills and fuzzed tables.
#
#   tools/reliability.sh [BUILD_DIR] [KILLS] [FUZZ_SEEDS]
#
# BUILD_DIR defaults to build/test (the sanitizer build ./test makes, so a
# sanitizer report fails the run), KILLS to 1000, FUZZ_SEEDS to 20000.
set -eu
build=${1:-build/test}
kills=${2:-1000}
seeds=${3:-20000}
if [ ! -x "$build/test_flow" ] || [ ! -x "$build/test_data" ]; then
  echo "reliability: no test binaries in $build; run ./test -R '^\$' first" >&2
  exit 2
fi
start=$(date +%s)
HOLDOUT_RELIABILITY_KILLS=$kills "$build/test_flow" --gtest_filter='Reliability.*'
HOLDOUT_FUZZ_SEEDS=$seeds "$build/test_data" --gtest_filter='BadInput.*'
"$build/test_save" --gtest_filter='UserSaveTest.DamagedStores*:UserSaveTest.Undecodable*:UserSaveTest.Failing*:SaveDurabilityTest.*'
echo "reliability: $kills kills, $seeds fuzzed tables, done in $(( $(date +%s) - start )) s"
