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
    step, w, h = 142, 130, 170
    x0 = (860 - len(rows) * step + (step - w)) // 2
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
    win = node("Window", [rect((0.5, 0.5), (0, 0), (940, 560)), image(UI + "Panel", 30)], [
        title_bar(1103, 560),
        node("AD_Content", [rect((0.5, 0), (0, 110), (840, 50))], [
            node("AD_Icon_OJ", [rect((0, 0.5), (0, 0), (130, 40), pivot=(0, 0.5)), image(UI + "Button_Blue", 14, raycast=False)],
                 [label("AD_Icon_Text", 1050, stretch=True, font=20)]),
            label("AD_ContentText", 365, anchor=(0, 0.5), pos=(150, 0), size=(690, 50), font=28, align="middle_left",
                  pivot=(0, 0.5))]),
        node("Reward_List_Transform", [tl(40, 170, 860, 200)], items),
        label("Track_Info_Text", 1803, anchor=(0.5, 0), pos=(0, 392), size=(840, 40), font=22, color=MUTED),
        btn("AD_View_Button", rect((0.5, 1), (0, -62), (320, 90)), "Green", 792, font=32),
        btn("Remain_Button", rect((0.5, 1), (0, -62), (320, 90)), "Gray", children=[
            label("Remain_Caption", 1205, anchor=(0.5, 0), pos=(0, 24), size=(300, 30), font=22, color=MUTED),
            label("Remain_Time_Text", value="00:00:00", anchor=(0.5, 0), pos=(0, 60), size=(300, 40), font=32)]),
        mp.close_button()])
    win["children"][-2]["active"] = False  # the countdown shows only while a cool-down runs
    mp.write("1_MainMenu_Prefab/AD_FREE_UI_Panel", mp.popup("AD_FREE_UI_Panel", "AD_FREE_UI_Script", win))


# --- Missions -----------------------------------------------------------------------------------------------

BLUE_GREY = [0.54, 0.64, 0.68, 1.0]  # #8aa2ad, the target beside a count


def mission_row(name, k, per_column, button_prefix, w=434, h=72, gap=6):
    x = (k // per_column) * (w + 16)
    y = (k % per_column) * (h + gap)
    return node(name, [tl(x, y, w, h), image(UI + "Panel_Dark", 24, raycast=False), {"type": "MISSION_LIST_Script"}], [
        label("Info_Text", 901, anchor=(0, 0), pos=(12, 4), size=(246, 34), font=18, align="middle_left", pivot=(0, 0)),
        node("Gauge_Back", [tl(12, 46, 150, 14), image(UI + "Gauge_Back", 7, raycast=False)], [
            node("Gauge_Img", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                               image(UI + "Gauge_Fill_Green", 7, raycast=False, fill_method="horizontal", fill_amount=0)])]),
        label("Count_Text", value="0", anchor=(0, 0), pos=(164, 40), size=(44, 26), font=18, align="middle_right", pivot=(0, 0)),
        label("Count_Max_Text", value="/1", anchor=(0, 0), pos=(208, 40), size=(52, 26), font=18, color=BLUE_GREY,
              align="middle_left", pivot=(0, 0)),
        icon("Reward_Img", UI + "Icon_Coin", 262, 16, 38),
        label("Reward_Text", value="x 0", anchor=(0, 0), pos=(302, 20), size=(72, 32), font=18, color=GOLD, align="middle_left",
              pivot=(0, 0)),
        node("Uncompleted_OJ", [tl(374, 12, 52, 48)], [
            btn(button_prefix + str(k), rect(stretch=True), "Blue", 1804, font=20, transform_name=button_prefix + str(k))]),
        node("Completed_OJ", [tl(366, 12, 66, 48)], [label("Completed_Text", 1805, stretch=True, font=16, color=GREEN)],
             active=False)])


def mission_panel():
    rows = table_rows("Mission_Data")
    repeat = [r for r in rows if r[1] == "REPEAT"]
    daily = [r for r in rows if r[1] == "DAILY"]

    def tab(name, key, x, selected):
        return btn(name, tl(x, 84, 280, 64), "Gray", children=[
            node(name.replace("Tap_Button", "Select_Img"), [rect(stretch=True), image(UI + "Button_Orange", 22, raycast=False)],
                 active=selected),
            label(name + "_Text", key, stretch=True, font=26)])

    def view(name, items, per_column, button_prefix, active):
        return node(name, [tl(28, 164, 884, 470)],
                    [mission_row(f"Mission_List ({k})", k, per_column, button_prefix) for k in range(len(items))], active=active)

    win = node("Window", [rect((0.5, 0.5), (0, 0), (940, 660)), image(UI + "Panel", 30)], [
        title_bar(795, 520),
        tab("Repeat_Tap_Button", 800, 28, True), tab("Daily_Tap_Button", 799, 324, False),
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


# --- Daily attendance ---------------------------------------------------------------------------------------

WEAPON = "8_UI_Img_Prefab/Weapon_UI/"


def reward_sprite(kind, name):
    """Rewards of type 1000 and up (weapons) show from the weapon sheet, the rest from the lobby's."""
    number = kind.rsplit("_", 1)[-1]
    value = int(number) if number.isdigit() else 0
    if "UNLOCK" in kind:
        value += 10000 if value >= 1000 else 100
    return (WEAPON if value >= 1000 else UI) + name


def attendance_panel():
    rows = table_rows("Attendance_Data")
    w, h, step_x, step_y = 116, 196, 124, 208
    per_row = 7
    x0 = (880 - per_row * step_x + (step_x - w)) // 2
    items = []
    for k, r in enumerate(rows):
        x, y = x0 + (k % per_row) * step_x, (k // per_row) * step_y
        last = k == len(rows) - 1
        items.append(node(f"Reward_List_Button ({k})", [tl(x, y, w, h), image(UI + ("Panel_Title" if last else "Panel_Dark"), 24),
                                                        {"type": "Button"}, {"type": "Button_Script", "Button_Down_Ani_Use": False},
                                                        {"type": "ATTENDANCE_LIST_Script"}], [
            label("Day_Text", 801, anchor=(0.5, 0), pos=(0, 22), size=(w, 30), font=22, color=MUTED),
            icon("Reward_Icon_Img", reward_sprite(r[1], r[2]), (w - 64) // 2, 50, 64),
            label("Reward_Value_Text", value="x " + r[3], anchor=(0.5, 0), pos=(0, 140), size=(w, 32), font=20, color=GOLD),
            mark("Possible_Img_OJ", 789, 10, h - 24, w - 20, 34, "Green"),
            node("Complete_Img_OJ", [rect(stretch=True), image(color=[0.0, 0.0, 0.0, 0.58], raycast=False)], [
                label("Complete_Text", 1802, stretch=True, font=24, color=GREEN)], active=False)]))
    choice_side = lambda name, caption, x: node(name + "_Side", [rect((0.5, 0), (x, 205), (250, 190)),
                                                                image(UI + "Panel_Dark", 30, raycast=False)], [
        label(name + "_Caption", caption, anchor=(0.5, 0), pos=(0, 22), size=(240, 34), font=24, color=MUTED),
        icon(name + "_Img", UI + "Icon_Coin", 85, 52, 80),
        label(name + "_Value_Text", value="x 0", anchor=(0.5, 0), pos=(0, 158), size=(240, 34), font=28, color=GOLD)])
    choice = node("AD_Attendance_UI_Panel_OJ", [rect(stretch=True)], [
        node("Choice_Dim", [rect(stretch=True), image(color=[0.02, 0.03, 0.05, 0.7])]),
        node("Choice_Window", [rect((0.5, 0.5), (0, 0), (700, 470)), image(UI + "Panel", 30)], [
            title_bar(836, 420),
            choice_side("Basic_Reward", 1806, -150),
            label("Plus_Text", value="+", anchor=(0.5, 0), pos=(0, 205), size=(40, 60), font=48, color=GOLD),
            choice_side("AD_Reward", 1807, 150),
            btn("AD_No_Button", rect((0.5, 1), (-150, -62), (270, 84)), "Gray", 1808, font=28),
            btn("AD_Yes_Button", rect((0.5, 1), (150, -62), (270, 84)), "Green", 1809, font=28),
            mp.close_button("AD_Exit_Button")])], active=False)
    win = node("Window", [rect((0.5, 0.5), (0, 0), (940, 640)), image(UI + "Panel", 30)], [
        title_bar(796, 520),
        label("Info_Text", 1810, anchor=(0.5, 0), pos=(0, 100), size=(860, 56), font=20, color=MUTED),
        node("Reward_List", [tl(30, 150, 880, 420)], items),
        mp.close_button()])
    panel = mp.popup("ATTENDANCE_UI_Panel", "ATTENDANCE_UI_Script", win)
    panel["children"].append(choice)
    mp.write("1_MainMenu_Prefab/ATTENDANCE_UI_Panel", panel)


# --- Stage pass ---------------------------------------------------------------------------------------------

RED_DOT = [1.0, 0.3, 0.25, 1.0]


def dot(name, x=-6, y=6, active=False):
    """The small red dot on a tab's corner where a claimable reward waits."""
    return node(name, [rect((1, 0), (x, y), (18, 18)), image(UI + "White", color=RED_DOT, raycast=False)], active=active)


def pass_row(k, h=54, gap=5):
    y = k * (h + gap)
    return node(f"Stage_Pass_List ({k})", [tl(0, y, 690, h), image(UI + "Panel_Dark", 24, raycast=False),
                                           {"type": "STAGE_PASS_LIST_Script"}], [
        label("Stage_Text", value=f"1 - {k + 1}", anchor=(0, 0.5), pos=(20, 0), size=(120, 44), font=28, align="middle_left",
              pivot=(0, 0.5), color=[0.81, 0.81, 0.81, 1.0]),
        icon("Reward_Img", UI + "Icon_Coin", 180, (h - 46) // 2, 46),
        label("Reward_Quantity", value="X0", anchor=(0, 0.5), pos=(236, 0), size=(180, 44), font=26, color=GOLD,
              align="middle_left", pivot=(0, 0.5)),
        node("Possible_UI", [tl(460, 6, 220, h - 12)], [
            btn(f"Button_Ads_{k}", rect(stretch=True), "Green", children=[
                node("AD_Icon", [rect((0, 0.5), (10, 0), (64, 32), pivot=(0, 0.5)), image(UI + "Button_Blue", 12, raycast=False)],
                     [label("AD_Icon_Text", 1050, stretch=True, font=18)]),
                label("Claim_Text", 789, anchor=(1, 0.5), pos=(-14, 0), size=(130, 40), font=26, align="middle_right", pivot=(1, 0.5))])],
             active=False),
        node("Clear_UI", [tl(460, 6, 220, h - 12)], [label("Clear_Text", 1802, stretch=True, font=26, color=GREEN)], active=False)])


def pass_chapter_tab(k, x, w=130):
    # One line clear of the lock at the tab's left: "チャプター 5" shrinks instead of dropping its number to a second line.
    def tab_label(name, colour):
        n = mp.one_line(label(name, 703, anchor=(0, 0), anchor_max=(1, 1), pos=(10, 0), size=(-36, 0), font=24, color=colour))
        for c in n["components"]:
            if c["type"] == "Localizer":
                c["StringArgs"] = [k + 1]  # the chapter's number, known here
        return n
    return node(f"Chapter {k + 1}", [tl(x, 0, w, 52), image(UI + "Panel_Dark", 24), {"type": "Button"}, {"type": "Button_Script"},
                                     {"type": "CHAPTER_LIST_Script"}], [
        tab_label("Chapter_Text_0", MUTED),
        node("Unlock_OJ_0", [rect((0, 0.5), (6, 0), (20, 20), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)], active=False),
        node("Select_OJ", [rect(stretch=True), image(UI + "Panel_Title", 24, raycast=False)], [
            tab_label("Chapter_Text_1", GOLD),
            node("Unlock_OJ_1", [rect((0, 0.5), (6, 0), (20, 20), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)], active=False)],
             active=k == 0),
        node("Chapter_Data_OJ", [rect((0.5, 1), (0, 2), (60, 6), pivot=(0.5, 0)), image(UI + "White", color=GOLD, raycast=False)],
             active=k == 0)])


def difficulty_column(prefix, active):
    kids = []
    for d in range(4):
        kids.append(btn(f"Difficulty_{d}", tl(0, d * 70, 180, 60), "Gray", children=[
            node(f"{prefix}Difficulty_Select_OJ_{d}", [rect(stretch=True), image(UI + "Button_Orange", 22, raycast=False)],
                 active=d == 0),
            label(f"{prefix}Difficulty_Text_{d}", 680 + d, stretch=True, font=26, color=[0.55, 0.55, 0.56, 1.0]),
            dot(f"{prefix}DifficultyDot_{d}")]))
    return node(f"Difficulty_Root_{0 if not prefix else 1}", [tl(0, 0, 180, 290)], kids, active=active)


def stage_pass_panel():
    mode_tab = lambda name, key, x, k: btn(name, tl(x, 84, 220, 60), "Gray", children=[
        node(f"Mode_Selected_Img_{k}", [rect(stretch=True), image(UI + "Button_Orange", 22, raycast=False)], active=k == 0),
        label(name + "_Text", key, stretch=True, font=28), dot(f"ModeDot_{k}")])
    chapters = lambda k, active: node(f"Chapter_Root_{k}", [tl(226, 160, 690, 52)],
                                      [pass_chapter_tab(c, c * 140) for c in range(5)] +
                                      [dot(f"ChapterDot_{k * 5 + c}", x=-(4 - c) * 140 - 6) for c in range(5)], active=active)
    passes = lambda k, rows, active: node(f"Pass_Root_{k}", [tl(226, 222, 690, 420)], [pass_row(i) for i in range(rows)],
                                          active=active)
    moves = [node("Move_button_0", [tl(24, 540, 180, 70)], [btn("Button_Scenario", rect(stretch=True), "Blue", 1811, font=22)]),
             node("Move_button_1", [tl(24, 540, 180, 70)], [btn("Button_Defense", rect(stretch=True), "Blue", 1812, font=22)],
                  active=False)]
    win = node("Window", [rect((0.5, 0.5), (0, 18), (940, 664)), image(UI + "Panel", 30)], [
        title_bar(797, 520),
        mode_tab("Scenario_Tap_Button", 760, 226, 0), mode_tab("Defense_Tap_Button", 761, 458, 1),
        label("Info_Text", 1813, anchor=(0, 0), pos=(690, 80), size=(230, 70), font=16, color=MUTED, align="middle_left", pivot=(0, 0)),
        node("Difficulty_Area", [tl(24, 226, 180, 290)], [difficulty_column("", True), difficulty_column("D_", False)]),
        chapters(0, True), chapters(1, False), passes(0, 7, True), passes(1, 5, False)] + moves + [mp.close_button()])
    mp.write("1_MainMenu_Prefab/STAGE_PASS_UI_Panel", mp.popup("STAGE_PASS_UI_Panel", "STAGE_PASS_UI_Script", win))


if __name__ == "__main__":
    stage_pass_panel()
    attendance_panel()
    ad_free_panel()
    mission_panel()
    mission_reward_panel()
