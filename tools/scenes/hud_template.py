#!/usr/bin/env python3
"""Puts the combat HUD's fixed words into the localisation table, adds the first-shot hint and sets the
opening black cover under the banners.

    python3 tools/scenes/hud_template.py

Each fixed label of "2_GamePlay_Prefab/GAMEPLAY_UI_Panel" gets a Localizer with its text key, so the HUD
reads in the player's language (the counters the HUD writes itself are formatted from keys in code).
"Shoot_Hint_OJ" is the short hint that the waves wait for the first shot; the HUD shows it until then.
"Black_OJ", the black the stage opens on, sits just under the banners, so the ready banner and the
chapter line read while it fades.
Running it again leaves the template as it is.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
HUD = ROOT / "assets" / "2_GamePlay_Prefab" / "GAMEPLAY_UI_Panel.json"

# (parent object or None for any, label object) -> text key
KEYS = {
    ("Reload_Gauge_UI_OJ", "Reload_Label"): 2616,
    ("Shot_Button", "Shot_Button_Label"): 2613,
    ("Shot_Button", "Key_Hint"): 2620,
    ("Weapon_Change_Button", "Weapon_Change_Button_Label"): 2614,
    ("Option_Button", "Key_Hint"): 2621,
    ("Head_Shot_UI_OJ", "Head_Shot_Label"): 2617,
    ("Ready_UI_OJ", "Ready_Label"): 2615,
    ("Clear_UI_OJ", "Clear_Label"): 802,
    ("Screamer_UI_OJ", "Screamer_Label"): 2618,
    ("Boss_Atk_UI_OJ", "Boss_Atk_Label"): 2619,
}
SHOOT_HINT_KEY = 2622


def localise(node, parent=None):
    key = KEYS.get((parent, node.get("name")))
    if key is not None:
        comps = [c for c in node["components"] if c.get("type") != "Localizer"]
        comps.append({"type": "Localizer", "FileName": "TEXT", "StringKey": key})
        node["components"] = comps
    for child in node.get("children", []):
        localise(child, node.get("name"))


def shoot_hint():
    return {
        "name": "Shoot_Hint_OJ",
        "components": [
            {"type": "Rect", "anchor": [0.5, 0.5], "position": [0, 150], "size": [640, 48]},
            {"type": "Text", "text": "Shoot to start", "font_size": 34, "color": [1, 0.92, 0.55, 1],
             "align": "middle_center", "wrap": False},
            {"type": "Localizer", "FileName": "TEXT", "StringKey": SHOOT_HINT_KEY},
        ],
        "active": False,
    }


def main():
    hud = json.loads(HUD.read_text(encoding="utf-8"))
    localise(hud)
    black = next(c for c in hud["children"] if c.get("name") == "Black_OJ")
    children = [c for c in hud["children"] if c.get("name") not in ("Shoot_Hint_OJ", "Black_OJ")]
    # Over the buttons and the world, under the banners.
    at = next((i for i, c in enumerate(children) if c.get("name") == "Ready_UI_OJ"), len(children))
    hud["children"] = children[:at] + [shoot_hint(), black] + children[at:]
    HUD.write_text(json.dumps(hud, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", HUD.relative_to(ROOT))


if __name__ == "__main__":
    main()
