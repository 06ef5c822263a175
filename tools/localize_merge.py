#!/usr/bin/env python3
"""Merges two branches' changes to assets/Localize.json key by key (a git merge driver).

    git config merge.localize.driver "python3 tools/localize_merge.py %O %A %B"

with `assets/Localize.json merge=localize` in .gitattributes. Texts added or changed on either side are
kept; a key that both sides changed to different texts is a conflict: ours stays in the file, theirs is
printed, and the merge stops so that one of the two picks another key. The store is written the way
tools/localize_add.py writes it (keys in number order), so the result is what adding both sides' texts
one after the other gives.
"""
import json
import pathlib
import sys


def load(path: str) -> dict:
    text = pathlib.Path(path).read_text(encoding="utf-8")
    return json.loads(text) if text.strip() else {"sheets": {}}


def merge_sheet(base: dict, ours: dict, theirs: dict, name: str, conflicts: list) -> dict:
    merged = dict(ours)
    for key in set(base) | set(ours) | set(theirs):
        b, o, t = base.get(key), ours.get(key), theirs.get(key)
        if t == b or o == t:
            continue
        if o == b:  # only their side changed it
            if t is None:
                merged.pop(key, None)
            else:
                merged[key] = t
            continue
        conflicts.append(f"sheet {name} key {key}: ours {json.dumps(o, ensure_ascii=False)[:120]} / "
                         f"theirs {json.dumps(t, ensure_ascii=False)[:120]}")
    return dict(sorted(merged.items(), key=lambda kv: int(kv[0]) if kv[0].isdigit() else -1))


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    base, ours, theirs = (load(p) for p in sys.argv[1:])
    conflicts: list = []
    result = dict(ours)
    for field in set(base) | set(ours) | set(theirs):
        if field != "sheets" and theirs.get(field) != base.get(field) and ours.get(field) == base.get(field):
            result[field] = theirs.get(field)
    sheets = dict(ours.get("sheets", {}))
    names = set(base.get("sheets", {})) | set(sheets) | set(theirs.get("sheets", {}))
    for name in sorted(names):
        sheets[name] = merge_sheet(base.get("sheets", {}).get(name, {}), ours.get("sheets", {}).get(name, {}),
                                   theirs.get("sheets", {}).get(name, {}), name, conflicts)
    result["sheets"] = sheets
    pathlib.Path(sys.argv[2]).write_text(json.dumps(result, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    for line in conflicts:
        print(f"Localize.json conflict: {line}", file=sys.stderr)
    return 1 if conflicts else 0


if __name__ == "__main__":
    sys.exit(main())
