#!/usr/bin/env python3
"""Writes the in-stage options panel, in the interface theme.

    python3 tools/ui_theme/make_gameplay_option.py

assets/2_GamePlay_Prefab/GAMEPLAY_OPTION_UI_Panel.json: the pause panel of a stage (sound effects and
music volumes, aiming sensitivity, render quality, blood colour, frame rate, vibration, resume and the
way to the lobby). Object names are the ones combat/gameplay_option_ui_script.cpp looks up.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_panels import (GOLD, MUTED, TEXT, UI, button, close_button, label, node, rect, text, write, window,
                         image, dim)  # noqa: E402

WIN_W, WIN_H = 940, 670  # fits a 4:3 screen (960 interface units wide)
LABEL_W = 290
CONTROL_X = 340          # left edge of the controls inside the window
CONTROL_W = WIN_W - CONTROL_X - 40
ROW_H = 54
FIRST_ROW = 92
QUALITY_HEIGHTS = [360, 540, 720, 810, 1080]   # Screen_Resolution 1..5
BLOOD_KEYS = [825, 826, 827]                    # OFF, GREEN, RED
FPS_LABELS = ["30", "60"]


def row(name, k, key, control):
    y = FIRST_ROW + k * (ROW_H + 6)
    return node(name, [rect((0, 0), (0, y), (WIN_W, ROW_H), pivot=(0, 0))], [
        label(name + "_Label", key, anchor=(0, 0.5), pos=(40, 0), size=(LABEL_W, ROW_H), font=28, color=MUTED,
              align="middle_left", pivot=(0, 0.5)),
        control])


def slider(name):
    return node(name, [rect((0, 0.5), (CONTROL_X, 0), (CONTROL_W, 34), pivot=(0, 0.5)),
                       image(UI + "Panel_Dark", 12), {"type": "Slider", "min": 0, "max": 1, "value": 0.5}], [
        node("Fill", [rect(stretch=True), image(UI + "White", raycast=False, color=[1.0, 0.78, 0.3, 0.9])])])


def choices(prefix, first, labels):
    """One button per choice, side by side, each with its selection mark."""
    n = len(labels)
    gap = 12
    w = (CONTROL_W - gap * (n - 1)) // n
    kids = []
    for i, (value, key) in enumerate(labels):
        name = f"{prefix}{first + i}_Button"
        kids.append(node(name, [rect((0, 0.5), (i * (w + gap), 0), (w, 52), pivot=(0, 0.5)),
                                image(UI + "Button_Gray", 18), {"type": "Button"}, {"type": "Button_Script"}], [
            node("Select_Img", [rect(stretch=True), image(UI + "Button_Orange", 18, raycast=False)], active=False),
            node(name + "_Text", [rect(stretch=True)] + text(value, 26, TEXT, key=key))]))
    return node(prefix + "Group", [rect((0, 0.5), (CONTROL_X, 0), (CONTROL_W, 52), pivot=(0, 0.5))], kids)


def vibration():
    return node("Vibration_Button", [rect((0, 0.5), (CONTROL_X, 0), (150, 52), pivot=(0, 0.5)),
                                     image(UI + "Button_Gray", 18), {"type": "Button"}, {"type": "Button_Script"},
                                     {"type": "Toggle"}], [
        # "Off" on the grey button; the green "On" plate covers it while vibration is on.
        node("Vibration_Off_Text", [rect(stretch=True)] + text("Off", 24, TEXT, key=3461)),
        node("On_Img", [rect(stretch=True), image(UI + "Button_Green", 18, raycast=False)], [
            node("Vibration_On_Text", [rect(stretch=True)] + text("On", 24, TEXT, key=3460))], active=False)])


def gameplay_option():
    rows = [
        row("Sound_SE_Row", 0, 803, slider("Sound_SE_Slider")),
        row("Sound_BG_Row", 1, 804, slider("Sound_BG_Slider")),
        row("Sensitivity_Row", 2, 805, slider("Sensitivity_Slider")),
        row("Quality_Row", 3, 806, choices("Quality_", 1, [(str(h), None) for h in QUALITY_HEIGHTS])),
        row("Blood_Row", 4, 807, choices("Blood_", 0, [("", k) for k in BLOOD_KEYS])),
        row("FPS_Row", 5, 808, choices("FPS_", 0, [(v, None) for v in FPS_LABELS])),
        row("Vibration_Row", 6, 809, vibration()),
    ]
    buttons = [
        button("Resume_Button", 840, "Green", anchor=(0.5, 1), pos=(-170, -62), size=(300, 84)),
        button("MainMenu_Button", 784, "Gray", anchor=(0.5, 1), pos=(170, -62), size=(300, 84)),
        close_button(),
    ]
    win = window((WIN_W, WIN_H), rows + buttons, title_key=839)
    panel = node("GAMEPLAY_OPTION_UI_Panel", [rect(stretch=True), {"type": "GAMEPLAY_OPTION_UI_Script"}],
                 [dim(0.55), win])
    write("2_GamePlay_Prefab/GAMEPLAY_OPTION_UI_Panel", panel)


if __name__ == "__main__":
    gameplay_option()
