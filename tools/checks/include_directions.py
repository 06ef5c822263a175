#!/usr/bin/env python3
"""Checks that includes between the source folders follow the table in CONVENTIONS.md.

    python3 tools/checks/include_directions.py

Reads the include table between the include-table markers of CONVENTIONS.md
and every #include "folder/..." of the source folders it names. Exit 1 (and
each offending line) when a folder includes one its row does not allow, or
when a game folder includes a third-party library only engine/ may use.
Standard library only.
"""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ENGINE_ONLY = ("SDL", "btBulletDynamicsCommon", "Bullet", "Recast", "Detour", "DetourCrowd", "epoxy", "sqlite3")


def read_table():
    text = open(os.path.join(ROOT, "CONVENTIONS.md"), encoding="utf-8").read()
    m = re.search(r"<!-- include-table.*?-->(.*?)<!-- end include-table -->", text, re.S)
    if not m:
        raise SystemExit("CONVENTIONS.md has no include table")
    table = {}
    for line in m.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or cells[0] in ("folder", "") or cells[0].startswith("-"):
            continue
        allowed = set() if cells[1].startswith("(") else {c.strip() for c in cells[1].split(",")}
        table[cells[0]] = allowed
    return table


def main():
    table = read_table()
    bad = []
    include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
    for folder, allowed in table.items():
        base = os.path.join(ROOT, folder)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                for n, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                    m = include.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    top = target.split("/")[0]
                    rel = os.path.relpath(path, ROOT)
                    if "/" in target and top in table and top != folder and top not in allowed:
                        bad.append("%s:%d: %s may not include %s" % (rel, n, folder, target))
                    if folder != "engine" and any(target.startswith(lib) for lib in ENGINE_ONLY):
                        bad.append("%s:%d: only engine/ includes %s" % (rel, n, target))
    if bad:
        print("\n".join(bad))
        return 1
    print("include directions follow CONVENTIONS.md (%d folders)" % len(table))
    return 0


if __name__ == "__main__":
    sys.exit(main())
