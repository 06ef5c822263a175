#!/bin/sh
# The balance measure: the built-in player over the first chapter (stages 1-7)
# of every difficulty, each stage from a fresh save entered as --stage enters
# it, printed as a Markdown table (result, stars, game seconds, hit points and
# the boss's hit points left).
#
#   tools/autoplay_balance.sh BUILD_DIR [SEED [WEAPON_1 WEAPON_2 [LEVEL]]]
#
# With two weapon numbers the save first gets both bought at LEVEL (default 1)
# and in the two slots, as a player further on would have them. Build the
# benchmarks in BUILD_DIR first (target stage_bench; a Release build is fastest).
set -eu
build="${1:?usage: $0 BUILD_DIR [SEED [WEAPON_1 WEAPON_2 [LEVEL]]]}"
shift
exec "$build/stage_bench" --balance "$@"
