#!/usr/bin/env python3
"""Writes the templates of the screens at the end of a stage, in the interface theme.

    python3 tools/ui_theme/make_result_panels.py

assets/2_GamePlay_Prefab/SCENARIO_RESULT_UI_Panel.json: the clear screen (stage, difficulty, the
basic coins, one row per star with its condition and coins, the total, the experience, the exits,
the skip button and the rewarded ad that triples the coins).
assets/2_GamePlay_Prefab/GAMEOVER_UI_Panel.json: the game-over screen.
Object names are the ones combat/result_ui_script.cpp looks up.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_panels import (GOLD, MUTED, TEXT, UI, button, dim, image, label, node, rect, title_drop, write)  # noqa: E402

RED = [1.0, 0.36, 0.32, 1.0]
ROW_W = 820


def coin_value(name, x, y, w=230, font=34, color=None, icon="Icon_Coin"):
    """A coin icon and a right-aligned number, its right edge at x."""
    return node(name + "_Group", [rect((0, 0), (x, y), (w, 56), pivot=(1, 0.5))], [
        node(name + "_Icon", [rect((0, 0.5), (0, 0), (46, 46), pivot=(0, 0.5)), image(UI + icon, raycast=False)]),
        label(name, value="0", anchor=(1, 0.5), pos=(0, 0), size=(w - 56, 56), font=font, color=color or TEXT,
              align="middle_right", pivot=(1, 0.5))])


def row(name, y, children, plate=True, h=58):
    comps = [rect((0.5, 0), (0, y), (ROW_W, h), pivot=(0.5, 0.5))]
    if plate:
        comps.append(image(UI + "Panel_Dark", 30, raycast=False))
    return node(name, comps, children)


def star_row(k, y):
    return row(f"Star_Row_{k}", y, [
        node(f"Star_Slot_{k}", [rect((0, 0.5), (44, 0), (54, 54)), image(UI + "Star_Empty", raycast=False)], [
            node(f"Star_Effect_OJ_{k}", [rect((0.5, 0.5), (0, 0), (92, 92)),
                                         image(UI + "Star", raycast=False, color=[1.0, 0.85, 0.3, 0.35])], active=False),
            node(f"Star_Img_OJ_{k}", [rect(stretch=True), image(UI + "Star", raycast=False)], active=False)]),
        label(f"Star_Info_Text_{k}", 642 + k if k < 2 else 608, anchor=(0, 0.5), pos=(86, 0), size=(500, 54), font=25,
              color=MUTED, align="middle_left", pivot=(0, 0.5)),
        coin_value(f"Star_Coin_Value_Text_{k}", ROW_W - 24, 29, w=200, font=30)])


def scenario_result():
    win_w, win_h = 900, 660
    header = [
        node("Title", [rect((0.5, 0), (0, title_drop(win_h, 76)), (win_w * 0.6, 76)), image(UI + "Panel_Title", 24)],
             [label("Title_Text", 802, stretch=True, font=40, color=GOLD)]),
        label("Stage_Text", 36, anchor=(0.5, 0), pos=(-130, 80), size=(440, 50), font=32, align="middle_right"),
        node("Difficulty_BG", [rect((0.5, 0), (200, 80), (180, 46)), image(UI + "White", raycast=False,
                                                                             color=[0, 0, 0, 0.2])],
             [label("Difficulty_Text", 680, stretch=True, font=28)]),
    ]
    rows = [
        row("Basic_Row", 142, [
            label("Basic_Label", 1000, anchor=(0, 0.5), pos=(28, 0), size=(420, 54), font=30, align="middle_left",
                  pivot=(0, 0.5)),
            coin_value("Basic_Value_Text", ROW_W - 24, 29)]),
        star_row(0, 206), star_row(1, 268), star_row(2, 330),
        row("Total_Row", 404, [
            label("Total_Label", 1001, anchor=(0, 0.5), pos=(28, 0), size=(300, 60), font=34, color=GOLD,
                  align="middle_left", pivot=(0, 0.5)),
            node("Total_OJ", [rect(stretch=True)], [coin_value("Total_Value_Text", ROW_W - 24, 33, w=300, font=40,
                                                                color=GOLD)], active=False),
            node("Total_Bonus_OJ", [rect(stretch=True)], [
                node("Bonus_Badge", [rect((0, 0.5), (ROW_W - 370, 0), (92, 50)), image(UI + "Button_Orange", 16,
                                                                                       raycast=False)],
                     [label("Bonus_Badge_Text", value="x3", stretch=True, font=32)]),
                coin_value("Total_Bonus_Text", ROW_W - 24, 33, w=300, font=40, color=GOLD)], active=False)],
            h=66),
        row("Exp_Row", 470, [
            label("Exp_Label", 1002, anchor=(0, 0.5), pos=(28, 0), size=(420, 54), font=30, align="middle_left",
                  pivot=(0, 0.5)),
            label("Exp_Value_Text", value="0", anchor=(0, 0.5), pos=(ROW_W - 24, 0), size=(300, 54), font=34,
                  color=[0.55, 0.85, 1.0, 1.0], align="middle_right", pivot=(1, 0.5))]),
    ]
    buttons = [
        button("Retry_Button", 783, "Blue", anchor=(0.5, 1), pos=(-290, -66), size=(250, 84)),
        button("MainMenu_Button", 784, "Gray", anchor=(0.5, 1), pos=(0, -66), size=(250, 84)),
        button("AD_Button", 1003, "Orange", anchor=(0.5, 1), pos=(290, -66), size=(250, 84), font=28),
        button("Skip_Button", 790, "Green", anchor=(0.5, 1), pos=(0, -66), size=(250, 84)),
    ]
    for b in buttons:
        b["active"] = False
    win = node("Window", [rect((0.5, 0.5), (0, 0), (win_w, win_h)), image(UI + "Panel", 30)], header + rows + buttons)
    panel = node("SCENARIO_RESULT_UI_Panel", [rect(stretch=True), {"type": "GAMERESULT_UI_Script", "Count_Up_Time": 0.2}],
                 [dim(0.55), win])
    write("2_GamePlay_Prefab/SCENARIO_RESULT_UI_Panel", panel)


def game_over():
    win_w, win_h = 760, 420
    win = node("Window", [rect((0.5, 0.5), (0, 0), (win_w, win_h)), image(UI + "Panel", 30)], [
        node("Result_Band", [rect((0.5, 0), (0, 110), (win_w - 60, 120)), image(UI + "Panel_Dark", 30, raycast=False)], [
            label("ResultText", 81, stretch=True, font=64, color=RED)]),
        label("Stage_Text", 36, anchor=(0.5, 0), pos=(0, 210), size=(600, 50), font=30, color=MUTED),
        button("Retry_Button", 783, "Blue", anchor=(0.5, 1), pos=(-150, -70), size=(260, 84)),
        button("MainMenu_Button", 784, "Gray", anchor=(0.5, 1), pos=(150, -70), size=(260, 84))])
    panel = node("GAMEOVER_UI_Panel", [rect(stretch=True), {"type": "GAMEOVER_UI_Script"}],
                 [node("Dim", [rect(stretch=True), image(color=[0.12, 0.0, 0.0, 0.6])]), win])
    write("2_GamePlay_Prefab/GAMEOVER_UI_Panel", panel)


if __name__ == "__main__":
    scenario_result()
    game_over()
