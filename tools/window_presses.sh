#!/usr/bin/env bash
# Presses in a window at an uncapped frame rate: each run plays stage 1 and,
# ten times over, fires a few shots, presses R and expects a full magazine,
# then presses Escape, expects the pause panel and presses Escape again (the
# next reload only works once the stage is back in play). A lost or doubled
# press fails the run's script. Prints how many runs passed.
#
#   tools/window_presses.sh [RUNS] [FRAME_RATE] [SIZE]
#
# RUNS defaults to 10, FRAME_RATE to 0 (uncapped, no vsync), SIZE to the
# game's own window size. A small window (320x240) draws far more frames than
# the 60 steps a second, a large one on a slow renderer fewer: run both, since
# a press must be seen once either way. Needs a display
# (DISPLAY=:N, an Xvfb of your own: another window opening on the same display
# takes the focus, and a lost focus rightly pauses the stage) and the release
# build (./play once).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
rate=${2:-0}
size=${3:-}
binary=${HOLDOUT_BINARY:-$root/build/release/holdout}
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: start an Xvfb and export DISPLAY" >&2; exit 2; }
[ -x "$binary" ] || { echo "no game binary at $binary: run ./play --headless --seconds 1 first" >&2; exit 2; }
work=$(mktemp -d /tmp/holdout_presses.XXXXXX)
trap 'rm -rf "$work"' EXIT

script=$work/presses.txt
{
  echo "wait 0.1"
  echo "tap Skip_Button"  # past the stage's fly-in
  echo "wait 4"           # the ready count-down
  for i in $(seq 1 10); do
    echo "# press $i"
    echo "press Shot_Button"
    echo "wait 0.3"
    echo "release Shot_Button"
    echo "wait 0.2"
    echo "key r"
    echo "wait 2.5"
    echo "expect text Weapon_Bullet_Text 30/30"
    echo "key escape"
    echo "wait 0.3"
    echo "expect text Resume_Button_Text Resume"
    echo "key escape"
    echo "wait 0.3"
  done
} > "$script"

passed=0
for run in $(seq 1 "$runs"); do
  data=$work/data_$run
  summary=$(LANG=en_US.UTF-8 "$binary" --summary --frame-rate "$rate" ${size:+--size "$size"} --seed "$run" --no-tutorial \
    --stage scenario:1:EASY --script "$script" --seconds 41 --data-dir "$data" 2>"$work/err_$run" | tail -1)
  resumed=$(grep -c "options stored" "$data/holdout.log" 2>/dev/null)
  frames=$(echo "$summary" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p')
  if grep -q '"state":"GAME_PLAY"' <<<"$summary" && ! grep -q '"error"' <<<"$summary" && [ "$resumed" = 10 ]; then
    passed=$((passed + 1))
    echo "run $run: 10 reloads, 10 pauses resumed, $frames frames in 41 s ($((frames / 41)) a second)"
  else
    # A window opened on the same display takes the focus, which pauses the stage.
    focus=$(grep -c "focus lost" "$data/holdout.log" 2>/dev/null)
    echo "run $run: FAILED ($resumed pauses resumed, focus lost $focus times) $(grep -m1 'holdout:' "$work/err_$run")"
  fi
done
echo "$passed of $runs runs passed"
[ "$passed" = "$runs" ]
