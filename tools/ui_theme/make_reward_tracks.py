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


# --- Missions -----------------------------------------------------------------------------------------------

BLUE_GREY = [0.54, 0.64, 0.68, 1.0]  # #8aa2ad, the target beside a count


def mission_row(name, k, per_column, button_prefix, w=540, h=72, gap=6):
    x = (k // per_column) * (w + 20)
    y = (k % per_column) * (h + gap)
    return node(name, [tl(x, y, w, h), image(UI + "Panel_Dark", 24, raycast=False), {"type": "MISSION_LIST_Script"}], [
        label("Info_Text", 901, anchor=(0, 0), pos=(14, 6), size=(310, 30), font=22, align="middle_left", pivot=(0, 0)),
        node("Gauge_Back", [tl(14, 44, 200, 16), image(UI + "Gauge_Back", 8, raycast=False)], [
            node("Gauge_Img", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                               image(UI + "Gauge_Fill_Green", 8, raycast=False, fill_method="horizontal", fill_amount=0)])]),
        label("Count_Text", value="0", anchor=(0, 0), pos=(220, 38), size=(56, 28), font=20, align="middle_right", pivot=(0, 0)),
        label("Count_Max_Text", value="/1", anchor=(0, 0), pos=(278, 38), size=(56, 28), font=20, color=BLUE_GREY,
              align="middle_left", pivot=(0, 0)),
        icon("Reward_Img", UI + "Icon_Coin", 336, 12, 46),
        label("Reward_Text", value="x 0", anchor=(0, 0), pos=(386, 20), size=(64, 32), font=20, color=GOLD, align="middle_left",
              pivot=(0, 0)),
        node("Uncompleted_OJ", [tl(452, 10, 78, 52)], [
            btn(button_prefix + str(k), rect(stretch=True), "Blue", 1804, font=24, transform_name=button_prefix + str(k))]),
        node("Completed_OJ", [tl(444, 10, 92, 52)], [label("Completed_Text", 1805, stretch=True, font=20, color=GREEN)],
             active=False)])


def mission_panel():
    rows = table_rows("Mission_Data")
    repeat = [r for r in rows if r[1] == "REPEAT"]
    daily = [r for r in rows if r[1] == "DAILY"]

    def tab(name, key, x, selected):
        return btn(name, tl(x, 84, 300, 64), "Gray", children=[
            node(name.replace("Tap_Button", "Select_Img"), [rect(stretch=True), image(UI + "Button_Orange", 22, raycast=False)],
                 active=selected),
            label(name + "_Text", key, stretch=True, font=28)])

    def view(name, items, per_column, button_prefix, active):
        return node(name, [tl(40, 164, 1100, 470)],
                    [mission_row(f"Mission_List ({k})", k, per_column, button_prefix) for k in range(len(items))], active=active)

    win = node("Window", [rect((0.5, 0.5), (0, 0), (1180, 660)), image(UI + "Panel", 30)], [
        title_bar(795, 560),
        tab("Repeat_Tap_Button", 800, 40, True), tab("Daily_Tap_Button", 799, 356, False),
        view("Repeat_Scroll_View", repeat, max(1, (len(repeat) + 1) // 2), "Repeat_List_Button_", True),
        view("Daily_Scroll_View", daily, max(1, (len(daily) + 1) // 2), "Daily_List_Button_", False),
        mp.close_button("Cancle_Button")])
    mp.write("1_MainMenu_Prefab/MISSION_UI_Panel", mp.popup("MISSION_UI_Panel", "MISSION_UI_Script", win))


def mission_reward_panel():
    win = node("Window", [rect((0.5, 0.5), (0, 0), (760, 520)), image(UI + "Panel", 30)], [
        title_bar(836, 480),
        node("Repeat_Text_OJ", [rect((0.5, 0), (0, 100), (640, 56))], [label("Repeat_Text", 837, stretch=True, font=38, color=GOLD)]),
        node("Daily_Text_OJ", [rect((0.5, 0), (0, 100), (640, 56))], [label("Daily_Text", 1814, stretch=True, font=38, color=GOLD)],
             active=False),
        node("Chapter_Text_OJ", [rect((0.5, 0), (0, 100), (640, 56))], [label("Chapter_Text", 1815, stretch=True, font=38, color=GOLD)],
             active=False),
        label("Info_Text", 901, anchor=(0.5, 0), pos=(0, 160), size=(680, 50), font=28),
        node("Goods_Reward_UI_OJ", [rect((0.5, 0), (0, 300), (300, 130)), image(UI + "Panel_Dark", 30, raycast=False)], [
            node("Goods_Img", [rect((0.5, 0), (0, 40), (80, 80)), image(UI + "Icon_Coin", raycast=False)]),
            label("Goods_Value_Text", value="x 0", anchor=(0.5, 1), pos=(0, -18), size=(280, 40), font=32, color=GOLD)]),
        node("Weapon_Reward_UI_OJ", [rect((0.5, 0), (0, 300), (420, 150)), image(UI + "Panel_Dark", 30, raycast=False)], [
            node("Weapon_Img", [rect((0.5, 0), (0, 56), (300, 100)), image("8_UI_Img_Prefab/Weapon_UI/Weapon_1001", raycast=False)]),
            label("Weapon_Name_Text", value="", anchor=(0.5, 1), pos=(0, -18), size=(400, 36), font=28, color=GOLD)], active=False),
        btn("OK_Button", rect((0.5, 1), (0, -62), (260, 84)), "Green", 779, font=32)])
    mp.write("1_MainMenu_Prefab/MISSION_REWARD_UI_Panel", mp.popup("MISSION_REWARD_UI_Panel", "MISSION_REWARD_UI_Script", win))


if __name__ == "__main__":
    ad_free_panel()
    mission_panel()
    mission_reward_panel()
