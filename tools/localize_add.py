#!/usr/bin/env python3
"""Adds texts to assets/Localize.json and regenerates the key index.

    python3 tools/localize_add.py NEW_TEXTS.json [--replace]

NEW_TEXTS.json holds {"<key>": {"_meaning": "...", "English": "...", ... all 15 languages}}; a word that is
the same as in English in some language says so with "_same_as_english": ["French", ...].
A key that is already in the store is refused unless it holds the same texts, or --replace is given.
The store is locked while it is rewritten, so several people can add texts at once.
"""
import fcntl
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
STORE = ROOT / "assets" / "Localize.json"
LANGUAGES = ["English", "Korean", "Japanese", "ChineseSimplified", "ChineseTraditional", "Portuguese", "Spanish",
             "Indonesian", "French", "German", "Italian", "Russian", "Thai", "Turkish", "Vietnamese"]


def main() -> int:
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    replace = "--replace" in sys.argv[1:]
    if len(args) != 1:
        print(__doc__)
        return 2
    new = json.loads(pathlib.Path(args[0]).read_text(encoding="utf-8"))
    problems = []
    for key, texts in new.items():
        if not key.isdigit():
            problems.append(f"key {key!r} is not a number")
            continue
        missing = [lang for lang in LANGUAGES if not texts.get(lang)]
        if missing:
            problems.append(f"key {key}: no text in {', '.join(missing)}")
        if not texts.get("_meaning"):
            problems.append(f"key {key}: no _meaning")
    if problems:
        print("\n".join(problems))
        return 1
    with open(ROOT / "assets" / ".Localize.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        store = json.loads(STORE.read_text(encoding="utf-8"))
        sheet = store["sheets"]["text"]
        for key, texts in new.items():
            if key in sheet and sheet[key] != texts and not replace:
                problems.append(f"key {key} is already '{sheet[key].get('English')}'")
        if problems:
            print("\n".join(problems))
            return 1
        for key, texts in new.items():
            notes = {k: v for k, v in texts.items() if k.startswith("_")}
            sheet[key] = {**notes, **{lang: texts[lang] for lang in LANGUAGES}}
        store["sheets"]["text"] = dict(sorted(sheet.items(), key=lambda kv: int(kv[0]) if kv[0].isdigit() else -1))
        tmp = STORE.with_suffix(".json.tmp")
        tmp.write_text(json.dumps(store, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
        tmp.replace(STORE)
        subprocess.run([sys.executable, str(ROOT / "tools" / "localize_index.py")], check=True)
    print(f"added {len(new)} text(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
