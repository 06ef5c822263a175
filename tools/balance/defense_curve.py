#!/usr/bin/env python3
"""Plays every Defense stage with the kit the balance model says a player holds there.

    python3 tools/balance/defense_curve.py [--bench build/release/stage_bench] [--seeds 1 2 3]
                                           [--kit model|previous|top] [--stages 1-25] [--jobs 6] [--out FILE]

The kits come from generate_tables.defense_model_kits (balance.py's defense_model):
  model     the kit held on arriving at the stage;
  previous  the kit held on arriving at stage 1 of the difficulty before (EASY: the
            fresh save's), i.e. without the upgrades the difficulty before pays for;
  top       every car weapon at its top level with the best hand weapon at its top.
Each run is `stage_bench --defense-kit SEED DIFFICULTY STAGE TURRET FLAMES HAND LEVEL`.
Prints every run's row, then the chapter table: clears / runs per difficulty and
chapter, the runs that cleared with player hit points or car points lost, and the
mean player hit points left in the clears. Standard library only.
"""

import argparse
import collections
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_tables as G  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def kit_for(kits, mode, d, s):
    if mode == "model":
        return kits[(d, s)]
    if mode == "previous":
        if d == 0:
            return {"turret": 0, "flames": 0, "hand": 11, "hand_level": 1}
        return kits[(d - 1, 1)]
    best = max(G.B["defense_weapons"], key=lambda w: w[3])[0]
    top = G.B["car_weapon_levels"]
    return {"turret": top, "flames": top, "hand": best, "hand_level": G.B["defense_weapon_levels"]}


def run(bench, seed, d, s, kit, env=None):
    args = [bench, "--defense-kit", str(seed), G.DIFFS[d], str(s), str(kit["turret"]), str(kit["flames"]),
            str(kit["hand"]), str(kit["hand_level"])]
    out = subprocess.run(args, capture_output=True, text=True, cwd=ROOT, env=env).stdout
    rows = [line for line in out.splitlines() if line.startswith("| %s | %d |" % (G.DIFFS[d], s))]
    return seed, rows[0] if rows else "| %s | %d | (no run) | failed | | | | | | | |" % (G.DIFFS[d], s)


def parse(row):
    p = [x.strip() for x in row.strip().strip("|").split("|")]
    def pair(text):
        a, _, b = text.partition("/")
        return int(a or 0), int(b or 0)
    return {"difficulty": p[0], "stage": int(p[1]), "kit": p[2], "result": p[3],
            "car": pair(p[7]) if len(p) > 7 and p[7] else (0, 0),
            "hearts": pair(p[10]) if len(p) > 10 and p[10] else (0, 0)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", default=os.path.join(ROOT, "build", "release", "stage_bench"))
    ap.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    ap.add_argument("--kit", choices=["model", "previous", "top"], default="model")
    ap.add_argument("--difficulties", nargs="+", default=G.DIFFS)
    ap.add_argument("--stages", default="1-25", help="a range of stages, e.g. 1-5")
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--out", help="also write the report to this file")
    ap.add_argument("--assets", help="play with this asset folder (HOLDOUT_ASSETS) instead of the build's")
    a = ap.parse_args()
    first, _, last = a.stages.partition("-")
    stages = range(int(first), int(last or first) + 1)
    kits = G.defense_model_kits()
    env = dict(os.environ, HOLDOUT_ASSETS=os.path.abspath(a.assets)) if a.assets else None
    jobs = [(seed, G.DIFFS.index(diff), s) for diff in a.difficulties for s in stages for seed in a.seeds]
    with ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(lambda j: (j, run(a.bench, j[0], j[1], j[2], kit_for(kits, a.kit, j[1], j[2]), env)),
                                jobs))
    lines = ["| seed | difficulty | stage | car | result | game s | time left | distance left / goal | "
             "car points left / max | kills | turret shots | hearts left |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    table = collections.defaultdict(lambda: [0, 0, 0, 0.0])  # clears, runs, clears with a loss, hearts left
    for (seed, d, s), (_seed, row) in results:
        lines.append("| %d %s" % (seed, row))
        r = parse(row)
        cell = table[(d, (s - 1) // G.DEF_CHAPTER + 1)]
        cell[1] += 1
        if r["result"] == "clear":
            cell[0] += 1
            cell[3] += r["hearts"][0]
            if r["hearts"][0] < r["hearts"][1] or r["car"][0] < r["car"][1]:
                cell[2] += 1
    lines += ["", "kit: %s; seeds %s" % (a.kit, " ".join(map(str, a.seeds))), "",
              "| difficulty | chapter | clears / runs | clears with hearts or car points lost | mean hearts left in clears |",
              "|---|---|---|---|---|"]
    for (d, c), (clears, runs, hurt, hearts) in sorted(table.items()):
        lines.append("| %s | %d | %d/%d | %d | %s |" % (G.DIFFS[d], c, clears, runs, hurt,
                                                        "%.1f" % (hearts / clears) if clears else "-"))
    text = "\n".join(lines)
    print(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
