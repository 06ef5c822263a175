#!/usr/bin/env python3
"""Checks that the generated content under assets/ is what its generators write.

    python3 tools/checks/generated_sync.py          # every generator but the sprite sheet
    python3 tools/checks/generated_sync.py --all    # the sprite sheet too (about a minute)

Copies tools/ and assets/ into a scratch folder, runs every generator there
and compares what they wrote with the committed files. Exit 1 (and the list
of files) when a generator's output was edited by hand or not regenerated.
Standard library only.
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Each generator, run from the scratch root; all write into assets/.
GENERATORS = [
    ["tools/balance/generate_tables.py"],
    ["tools/localize_index.py"],
    ["tools/ui_theme/make_panels.py"],
    ["tools/ui_theme/make_lobby.py"],
    ["tools/ui_theme/make_stage_select.py"],
    ["tools/ui_theme/make_result_panels.py"],
    ["tools/ui_theme/make_gameplay_option.py"],
    ["tools/ui_theme/make_reward_tracks.py"],
    ["tools/ui_theme/make_shops.py"],
    ["tools/ui_theme/make_defense_panels.py"],
    ["tools/scenes/scenario_maps.py"],  # before support_strikes and cutscenes, which add to its maps
    ["tools/scenes/support_strikes.py"],
    ["tools/scenes/hud_template.py"],
    ["tools/ui_theme/make_tutorial.py"],
    ["tools/scenes/defense_scene.py"],
    ["tools/ui_theme/make_bonus_panels.py"],
    ["tools/scenes/bonus_map.py"],
    ["tools/scenes/cutscenes.py"],  # after make_panels and support_strikes, whose scenes it adds to
]


def differing(a, b, rel=""):
    """Files under b that are new or differ from a (paths relative to the roots)."""
    out = []
    cmp = filecmp.dircmp(a, b)
    out += [os.path.join(rel, n) for n in cmp.right_only]
    for n in cmp.common_files:
        if not filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False):
            out.append(os.path.join(rel, n))
    for d in cmp.common_dirs:
        out += differing(os.path.join(a, d), os.path.join(b, d), os.path.join(rel, d))
    return out


# The sprite sheet takes about a minute to draw: ./test leaves it to --all.
SLOW_GENERATORS = [["tools/ui_theme/make_sprites.py"]]


def main():
    generators = GENERATORS + (SLOW_GENERATORS if "--all" in sys.argv[1:] else [])
    failed = []
    with tempfile.TemporaryDirectory(prefix="holdout_sync_") as scratch:
        for part in ("tools", "assets"):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(scratch, part))
        for gen in generators:
            if not os.path.exists(os.path.join(ROOT, gen[0])):
                continue
            run = subprocess.run([sys.executable] + gen, cwd=scratch, capture_output=True, text=True)
            if run.returncode != 0:
                failed.append("%s failed:\n%s" % (gen[0], run.stderr.strip()))
        stale = differing(os.path.join(ROOT, "assets"), os.path.join(scratch, "assets"))
    for f in sorted(stale):
        failed.append("assets/%s differs from what its generator writes" % f)
    if failed:
        print("\n".join(failed))
        print("regenerate with the tool named in the file's folder (see README.md) and commit both")
        return 1
    print("generated content is in sync (%d generators)" % len(generators))
    return 0


if __name__ == "__main__":
    sys.exit(main())
