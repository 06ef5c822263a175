#!/usr/bin/env python3
"""Writes assets/Localize_keys.md, the index of the game's text keys, from assets/Localize.json.

Run it after adding or changing a key:  python3 tools/localize_index.py
The localisation tests read the index and check that every key listed in it has a text in every language.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
STORE = ROOT / "assets" / "Localize.json"
INDEX = ROOT / "assets" / "Localize_keys.md"
ADDED_FROM = 760


def main() -> None:
    store = json.loads(STORE.read_text(encoding="utf-8"))
    lines = [
        "# Text keys",
        "",
        "Generated from assets/Localize.json by tools/localize_index.py; edit the store, then run the tool.",
        "Code asks for these as `Localize::Format(\"TEXT\", key)`. `{0}`, `{1}` are the arguments the caller passes.",
        f"Keys below {ADDED_FROM} are the ones the game's screens name; keys from {ADDED_FROM} on are texts the screens",
        "will need that no screen names a key for yet (mode, weapon and currency names, buttons, options, popups,",
        "mission descriptions, chapter captions, tutorial steps, the opening cut-scene). Positions without a key hold \"\".",
        "",
    ]
    for sheet, keys in store["sheets"].items():
        ordered = sorted((int(k), v) for k, v in keys.items() if not k.startswith("_"))
        lines += [f"## Sheet \"{sheet}\" ({len(ordered)} keys, {ordered[-1][0] + 1 if ordered else 0} positions)", "",
                  "| Key | Meaning | English |", "|---|---|---|"]
        for key, entry in ordered:
            meaning = entry.get("_meaning", "").replace("|", "\\|")
            english = entry.get("English", "").replace("|", "\\|")
            lines.append(f"| {key} | {meaning} | {english} |")
        lines.append("")
    INDEX.write_text("\n".join(lines), encoding="utf-8")
    print(f"wrote {INDEX.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
