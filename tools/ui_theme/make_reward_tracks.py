#!/usr/bin/env python3
"""Writes the lobby's reward-track panels: missions, the mission reward popup, daily attendance, the
stage pass and the ad-free track.

    python3 tools/ui_theme/make_reward_tracks.py

Writes assets/1_MainMenu_Prefab/{MISSION_UI_Panel, MISSION_REWARD_UI_Panel, ATTENDANCE_UI_Panel,
STAGE_PASS_UI_Panel, AD_FREE_UI_Panel}.json in the theme of make_panels.py. Each list holds as many
rows as its table in assets/Data_CSV has, so a row added to a table shows without touching the code.
Laid out for a 1280 x 720 canvas; the windows keep their size on wider screens.
"""
import csv

import make_panels as mp
from make_panels import GOLD, MUTED, TEXT, UI, image, label, node, rect

GREEN = [0.55, 0.95, 0.55, 1.0]
DARK = [0.04, 0.05, 0.07, 0.94]


def table_rows(name):
    with open(mp.ASSETS / "Data_CSV" / (name + ".csv"), encoding="utf-8") as f:
        rows = [r for r in csv.reader(f)][1:]
    return [r for r in rows if r and r[0] and r[0] != "@"]


def btn(name, rct, colour, key=None, font=30, transform_name=None, children=None, value=""):
    bs = {"type": "Button_Script"}
    if transform_name:
        bs["Transform_Name"] = transform_name
    kids = children if children is not None else [label(name + "_Text", key, value=value, stretch=True, font=font)]
    return node(name, [rct, image(UI + "Button_" + colour, 22), {"type": "Button"}, bs], kids)


def tl(x, y, w, h):
    """A rectangle placed by its top-left corner inside its parent."""
    return rect((0, 0), (x, y), (w, h), pivot=(0, 0))


def icon(name, sprite, x, y, size, active=None):
    return node(name, [tl(x, y, size, size), image(sprite, raycast=False)], active=active)


def mark(name, key, x, y, w, h, colour, active=False):
    return node(name, [tl(x, y, w, h), image(UI + "Button_" + colour, 18, raycast=False)],
                [label(name + "_Text", key, stretch=True, font=20)], active=active)


def title_bar(key, width):
    return node("Title", [rect((0.5, 0), (0, 0), (width, 70)), image(UI + "Panel_Title", 24)],
                [label("Title_Text", key, stretch=True, font=36)])


# --- Ad-free track ------------------------------------------------------------------------------------------


def ad_free_panel():
    rows = table_rows("AD_Free_Data")
    step, w, h = 150, 136, 170
    x0 = (900 - len(rows) * step + (step - w)) // 2
    items = []
    for k, r in enumerate(rows):
        items.append(node(f"AD_Free_List ({k})", [tl(x0 + k * step, 0, w, h), image(UI + "Panel_Dark", 30, raycast=False),
                                                  {"type": "AD_FREE_LIST_Script"}], [
            label("Step_Text", value=str(k + 1), anchor=(0.5, 0), pos=(0, 20), size=(w, 30), font=22, color=MUTED),
            icon("Reward_Icon_Img", UI + r[2], (w - 64) // 2, 40, 64),
            label("Reward_Value_Text", value="x " + r[3], anchor=(0.5, 0), pos=(0, 126), size=(w, 34), font=26, color=GOLD),
            mark("Get_Now_Img_OJ", 1801, 14, h - 22, w - 28, 34, "Orange"),
            node("Complete_Img_OJ", [rect(stretch=True), image(color=[0.0, 0.0, 0.0, 0.55], raycast=False)], [
                label("Complete_Text", 1802, stretch=True, font=26, color=GREEN)], active=False)]))
    win = node("Window", [rect((0.5, 0.5), (0, 0), (980, 560)), image(UI + "Panel", 30)], [
        title_bar(1103, 560),
        node("AD_Content", [rect((0.5, 0), (0, 110), (860, 50))], [
            node("AD_Icon_OJ", [rect((0, 0.5), (0, 0), (90, 40), pivot=(0, 0.5)), image(UI + "Button_Blue", 14, raycast=False)],
                 [label("AD_Icon_Text", 1050, stretch=True, font=22)]),
            label("AD_ContentText", 365, anchor=(0, 0.5), pos=(110, 0), size=(750, 50), font=28, align="middle_left",
                  pivot=(0, 0.5))]),
        node("Reward_List_Transform", [tl(40, 170, 900, 200)], items),
        label("Track_Info_Text", 1803, anchor=(0.5, 0), pos=(0, 392), size=(860, 40), font=22, color=MUTED),
        btn("AD_View_Button", rect((0.5, 1), (0, -62), (320, 90)), "Green", 792, font=32),
        btn("Remain_Button", rect((0.5, 1), (0, -62), (320, 90)), "Gray", children=[
            label("Remain_Caption", 1205, anchor=(0.5, 0), pos=(0, 8), size=(300, 34), font=22, color=MUTED),
            label("Remain_Time_Text", value="00:00:00", anchor=(0.5, 1), pos=(0, -8), size=(300, 44), font=32)]),
        mp.close_button()])
    win["children"][-2]["active"] = False  # the countdown shows only while a cool-down runs
    mp.write("1_MainMenu_Prefab/AD_FREE_UI_Panel", mp.popup("AD_FREE_UI_Panel", "AD_FREE_UI_Script", win))


if __name__ == "__main__":
    ad_free_panel()
