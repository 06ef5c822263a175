#!/usr/bin/env python3
"""Writes the first-run tutorial panel in the interface theme.

    python3 tools/ui_theme/make_tutorial.py

assets/8_UI_Img_Prefab/Tutorial_UI_Panel.json: one object per step ("Tutorial_0" .. "Tutorial_18"), each a
card at the foot of the screen with a small picture of the screen the step explains (its buttons drawn as
plates, the one to press lit and marked with a pointer), the step's text, and "Next_Button". Steps 5 and 14
show the equipped weapon, steps 6, 7, 15, 16 and 18 the price the next press pays (filled in by the game).
"""
import make_panels as mp
from make_panels import GOLD, MUTED, UI, button, image, label, node, rect, write

K_STEP0 = 3400  # step texts 3400..3418
K_NEXT, K_HEADING = 3419, 3420

PIC_W, PIC_H = 320, 180  # the picture of the screen, 16:9

# The screens the steps explain, as plates in a 16:9 frame (x, y, w, h as fractions of the frame) and the
# plate each step points at. Names are for the reader; the pictures carry no text.
SCREENS = {
    "lobby": {"Top_Bar": (0.0, 0.0, 1.0, 0.1), "Missions": (0.015, 0.14, 0.14, 0.08),
              "Attendance": (0.015, 0.26, 0.14, 0.08), "Stage_Pass": (0.015, 0.37, 0.14, 0.08),
              "Ads": (0.015, 0.48, 0.14, 0.1), "Title": (0.26, 0.16, 0.28, 0.1), "Scenario": (0.67, 0.14, 0.32, 0.24),
              "Defense": (0.67, 0.41, 0.32, 0.2), "Bonus": (0.67, 0.64, 0.32, 0.2), "Shop": (0.015, 0.87, 0.18, 0.12),
              "Goods": (0.2, 0.87, 0.15, 0.12), "More": (0.8, 0.92, 0.08, 0.07), "Quit": (0.9, 0.92, 0.08, 0.07)},
    "stages": {"Top_Bar": (0.0, 0.0, 1.0, 0.1), "Slot_1": (0.015, 0.24, 0.32, 0.2), "Slot_2": (0.015, 0.46, 0.32, 0.2),
               "Grenades": (0.015, 0.69, 0.16, 0.07), "Hearts": (0.015, 0.8, 0.3, 0.07),
               "Chapters": (0.35, 0.13, 0.64, 0.08), "Stage_List": (0.35, 0.24, 0.64, 0.33),
               "Chapter_Reward": (0.8, 0.62, 0.17, 0.08), "Start": (0.82, 0.82, 0.16, 0.14)},
    "stage": {"Hearts": (0.02, 0.05, 0.16, 0.05), "Wave": (0.38, 0.03, 0.24, 0.12), "Coins": (0.73, 0.03, 0.17, 0.06),
              "Pause": (0.93, 0.02, 0.06, 0.1), "Look": (0.3, 0.2, 0.4, 0.4), "Strike": (0.03, 0.58, 0.08, 0.14),
              "Kit": (0.03, 0.76, 0.08, 0.14), "Swap": (0.85, 0.47, 0.1, 0.13), "Ammo": (0.65, 0.57, 0.16, 0.08),
              "Reload": (0.72, 0.79, 0.09, 0.15), "Fire": (0.83, 0.7, 0.14, 0.22)},
    "shop": {"Top_Bar": (0.0, 0.0, 1.0, 0.1), "Close": (0.012, 0.02, 0.09, 0.07), "Info": (0.013, 0.215, 0.26, 0.54),
             "Preview": (0.285, 0.215, 0.475, 0.54), "Upgrade": (0.774, 0.214, 0.213, 0.093),
             "Gold_Upgrade": (0.774, 0.336, 0.213, 0.093), "Equip": (0.774, 0.48, 0.213, 0.093),
             "List": (0.01, 0.78, 0.98, 0.19)},
    "defense": {"Top_Bar": (0.0, 0.0, 1.0, 0.1), "Chapters": (0.03, 0.14, 0.94, 0.12),
                "Stage_List": (0.03, 0.3, 0.6, 0.46), "Slot_1": (0.03, 0.8, 0.2, 0.16), "Car": (0.25, 0.8, 0.2, 0.16),
                "Start": (0.7, 0.8, 0.27, 0.16), "Hearts": (0.67, 0.3, 0.3, 0.2)},
    "car": {"Top_Bar": (0.0, 0.0, 1.0, 0.1), "Car_View": (0.03, 0.14, 0.55, 0.62), "Weapons": (0.62, 0.14, 0.35, 0.5),
            "Upgrade": (0.62, 0.7, 0.35, 0.2)},
}

# Step: (screen, the plate pointed at, what else the card shows: "weapon", "defense_weapon", "price", "dprice").
STEPS = [
    ("lobby", "Scenario", None), ("stages", "Start", None), ("stage", "Look", None), ("stage", "Fire", None),
    ("stage", "Reload", None), ("stages", "Slot_1", "weapon"), ("shop", "Upgrade", "price"), ("shop", "Close", "price"),
    ("stages", "Start", None), ("stage", "Strike", None), ("lobby", "Bonus", None), ("lobby", "Bonus", None),
    ("lobby", "Defense", None), ("defense", "Start", None), ("defense", "Slot_1", "defense_weapon"),
    ("shop", "Upgrade", "dprice"), ("shop", "Close", "dprice"), ("defense", "Car", None), ("car", "Upgrade", "dprice"),
]
PRICE_LABEL = {6: "Tuto6_text", 7: "Tuto7_text", 15: "Tuto15_text", 16: "Tuto16_text", 18: "Tuto18_text"}

PLATE = [0.42, 0.46, 0.52, 1.0]
LIT = [1.0, 0.74, 0.25, 1.0]
SCREEN_BG = [0.09, 0.1, 0.12, 1.0]


def picture(step, screen, target):
    kids = []
    for name, (x, y, w, h) in SCREENS[screen].items():
        lit = name == target
        kids.append(node(f"Plate_{name}", [rect((0, 0), (x * PIC_W + 2, y * PIC_H + 2), (w * PIC_W - 4, h * PIC_H - 4),
                                                pivot=(0, 0)),
                                           image(UI + "White", raycast=False, color=LIT if lit else PLATE)]))
    x, y, w, h = SCREENS[screen][target]
    # The pointer: a gold frame round the plate to press.
    kids.append(node("Pointer", [rect((0, 0), (x * PIC_W - 5, y * PIC_H - 5), (w * PIC_W + 10, h * PIC_H + 10), pivot=(0, 0)),
                                 image(UI + "Panel_Title", 10, raycast=False, color=[1.0, 0.9, 0.45, 1.0])]))
    return node("Picture", [rect((0, 0), (28, 62), (PIC_W, PIC_H), pivot=(0, 0)),
                            image(UI + "Panel_Dark", 10, raycast=False, color=SCREEN_BG)], kids)


def weapon_card(prefix):
    return [
        node(prefix + "_Weapon_Img", [rect((0, 0), (384, 60), (170, 80), pivot=(0, 0)), image(raycast=False)]),
        node(prefix + "_Weapon_Rank", [rect((0, 0), (562, 62), (44, 44), pivot=(0, 0)), image(raycast=False)]),
        label(prefix + "_Weapon_Text", value="", anchor=(0, 0), pos=(614, 70), size=(200, 40), font=24, align="middle_left",
              pivot=(0, 0)),
        node(prefix + "_Weapon_Level_OJ", [rect((0, 0), (562, 112), (250, 20), pivot=(0, 0))],
             [node(f"Level_{n}", [rect((0, 0), (n * 25, 0), (20, 16), pivot=(0, 0)),
                                  image(UI + "Gauge_Fill", 4, raycast=False, color=[1.0, 0.83, 0.3, 1.0])], active=False)
              for n in range(10)]),
    ]


def price_row(name, icon):
    return [node("Price_Icon", [rect((0, 0), (384, 204), (36, 36), pivot=(0, 0)), image(UI + icon, raycast=False)]),
            label(name, value="", anchor=(0, 0), pos=(428, 204), size=(220, 36), font=28, color=GOLD, align="middle_left",
                  pivot=(0, 0))]


def step_node(step):
    screen, target, extra = STEPS[step]
    W, H = 860, 300
    text_top = 60
    kids = [label("Heading", K_HEADING, anchor=(0, 0), pos=(28, 18), size=(400, 34), font=22, color=MUTED,
                  align="middle_left", pivot=(0, 0)),
            label("Step_Count", value=f"{step + 1} / 19", anchor=(1, 0), pos=(-28, 18), size=(120, 34), font=22,
                  color=MUTED, align="middle_right", pivot=(1, 0)),
            picture(step, screen, target)]
    if extra in ("weapon", "defense_weapon"):
        kids += weapon_card("Tuto5" if extra == "weapon" else "Tuto14")
        text_top = 140
    text_h = 160 if text_top == 60 else 90
    if extra in ("price", "dprice"):
        text_h = 130
        kids += price_row(PRICE_LABEL[step], "Icon_Coin" if extra == "price" else "Icon_Coin2")
    kids.append(label(f"Tutorial_{step}_Text", K_STEP0 + step, anchor=(0, 0), pos=(384, text_top), size=(W - 384 - 28, text_h),
                      font=26, align="middle_left", pivot=(0, 0)))
    kids.append(button("Next_Button", K_NEXT, "Green", anchor=(1, 1), pos=(-128, -46), size=(200, 64), font=28))
    # In a stage the controls are along the foot of the screen: the card sits under the wave counter.
    where = rect((0.5, 0), (0, 122), (W, H), pivot=(0.5, 0)) if screen == "stage" else rect((0.5, 1), (0, -20), (W, H), pivot=(0.5, 1))
    card = node("Card", [where, image(UI + "Panel", 30)], kids)
    # A light veil: the screen the step explains stays readable under it, and taps go to the card only.
    veil = node("Veil", [rect(stretch=True), image(color=[0.02, 0.03, 0.05, 0.38])])
    return node(f"Tutorial_{step}", [rect(stretch=True)], [veil, card], active=False)


def tutorial_panel():
    return node("Tutorial_UI_Panel", [rect(stretch=True), {"type": "TUTORIAL_Script"}],
                [step_node(s) for s in range(len(STEPS))])


def main():
    assert len(STEPS) == 19
    write("8_UI_Img_Prefab/Tutorial_UI_Panel", tutorial_panel())


if __name__ == "__main__":
    main()
