#!/usr/bin/env python3
"""Writes the Defense panels of the lobby and of the clear, in the interface theme.

    python3 tools/ui_theme/make_defense_panels.py

assets/1_MainMenu_Prefab/DEFENSE_UI_Panel.json: the Defense lobby (difficulty, the hand weapon, the car
weapons, items, Defense hearts, five chapters of five stages, the selected stage's rewards and stars).
assets/1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel.json: the Defense charge panel (the heart refill popup
paid in second coins).
assets/1_MainMenu_Prefab/DEFENSE_CAR_UPGRADE_UI_Panel.json and DEFENSE_CARHP_INFO_UI_Panel.json: the car's
weapons with their figures and upgrades, and the car-hearts panel.
assets/2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel.json and assets/1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel.json:
the clear screen in second coins and its ad-reward popup.
assets/scenes/Defense_Panels_Preview.json: the panels one after another, for looking at them (--scene).
The lobby and the clear screen are built from the Scenario stage selection's and clear screen's pieces
(make_stage_select.py, make_result_panels.py), so both modes look alike. Object names are the ones the
scripts in defense/ look up.
"""
import copy
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_panels as mp  # noqa: E402
import make_result_panels as mr  # noqa: E402
import make_stage_select as ss  # noqa: E402
from make_panels import GOLD, MUTED, TEXT, UI, button, image, label, node, rect  # noqa: E402
from make_stage_select import GAME, WEAPON, btn, heart_bars, loc, tl  # noqa: E402

STAGES = 5
COIN2 = "Icon_Coin2"
BLUE_BG = [15 / 255, 57 / 255, 135 / 255, 1.0]


def captured(fn):
    """What a generator function of another file writes, as a tree, without writing it."""
    out = {}
    real = mp.write
    mp.write = lambda path, data: out.setdefault("tree", data)
    for mod in (ss, mr):
        mod.__dict__.get("write") and setattr(mod, "write", mp.write)
    try:
        fn()
    finally:
        mp.write = real
        for mod in (ss, mr):
            if "write" in mod.__dict__:
                setattr(mod, "write", real)
    return out["tree"]


def walk(n):
    yield n
    for c in n.get("children", []):
        yield from walk(c)


def find(tree, name):
    for n in walk(tree):
        if n["name"] == name:
            return n
    raise KeyError(name)


def sprite_swap(tree, old, new):
    for n in walk(tree):
        for c in n["components"]:
            if c.get("type") == "Image" and c.get("sprite") == UI + old:
                c["sprite"] = UI + new


def script_swap(tree, old, new):
    for n in walk(tree):
        for c in n["components"]:
            if c.get("type") == old:
                c["type"] = new


def set_key(n, key, args=None):
    for c in n["components"]:
        if c.get("type") == "Localizer":
            c["StringKey"] = key
            if args is not None:
                c["StringArgs"] = args
            else:
                c.pop("StringArgs", None)


# --- the Defense lobby --------------------------------------------------------------------------------------

def hand_weapon_card(y):
    card = ss.weapon_card(1, y, "Weapon_11")
    caption = find(card, "Slot_1_Caption")
    set_key(caption, 3057)
    caption["components"][0]["size"] = [250, 26]  # one line in every language
    caption["components"][1]["font_size"] = 18
    # A long name stays on one line, clear of the upgrade badge above it.
    name = find(card, "Slot_1_Weapon_Name_Text")
    name["components"][0]["position"] = [-14, 44]
    name["components"][0]["size"] = [190, 40]
    name["components"][1]["font_size"] = 22
    dots = find(card, "Slot_1_Level_OJ")
    dots["children"] = dots["children"][:4]  # four level pips
    # The level line is the pips' to show; the card keeps the name.
    card["children"] = [c for c in card["children"] if c["name"] != "Slot_1_Level_Text"]
    return card


def car_weapon_card(y):
    icons = [node(f"Car_Weapon_Icon_{k}", [rect((0, 0.5), (12 + k * 128, 6), (122, 62), pivot=(0, 0.5)),
                                           image(WEAPON + w, raycast=False)]) for k, w in enumerate(["Weapon_21", "Weapon_22",
                                                                                                     "Weapon_23"])]
    lock = node("Slot_2_Lock_OJ", [rect(stretch=True), image(UI + "Panel_Dark", 30, raycast=False, color=[1, 1, 1, 0.92])], [
        node("Slot_2_Lock_Icon", [rect((0, 0.5), (24, 0), (44, 44), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)]),
        loc("Slot_2_Lock_Text", 715, anchor=(0, 0.5), pos=(80, 0), size=(316, 80), font=22, color=MUTED, align="middle_left",
            pivot=(0, 0.5))])
    return btn("Slot_2_Button", tl(0, y, 410, 150), "Panel", [
        loc("Slot_2_Caption", 3056, anchor=(0, 0), pos=(16, 10), size=(250, 26), font=20, color=MUTED, align="middle_left",
            pivot=(0, 0)),
        loc("Slot_2_Title", 869, anchor=(1, 0), pos=(-14, 8), size=(200, 30), font=24, color=GOLD, align="middle_right",
            pivot=(1, 0)),
        node("Car_Weapon_Icons", [rect((0, 1), (0, -20), (410, 100), pivot=(0, 1))], icons),
        node("Slot_2_Weapon_Upgrade_OJ", [rect((1, 0), (-12, 10), (58, 28), pivot=(1, 0)), image(UI + "Button_Green", 12,
                                                                                               raycast=False)], [
            label("Slot_2_Upgrade_Text", value="UP", stretch=True, font=18)], active=False),
        lock], border=30)


def hp_display(y):
    box = ss.hp_display(y)
    refill = find(box, "HP_Refill_OJ")
    # One line: the wait and, in red, the point it brings.
    refill["children"] = [c for c in refill["children"] if c["name"] != "HP_Refill_Plus_Text"]
    count = find(refill, "HP_Refill_Count_Text")
    count["components"][0] = rect((1, 1), (0, 0), (176, 32), pivot=(1, 1))
    count["components"][1]["text"] = "03:20 <color=#ff5151>+ HP 1</color>"
    count["components"][1]["font_size"] = 22
    return box


def stage_item(k):
    item = ss.stage_item(k)
    item["components"][0] = rect(((k + 0.5) / STAGES, 0), (0, 18 + (k % 2) * 66), (108, 148), pivot=(0.5, 0))
    name = find(item, "Stage_Name_Text")
    name["components"][1]["color"] = TEXT
    name["components"][1]["font_size"] = 30
    return item


def info_panel():
    info = ss.info_panel()
    sprite_swap(info, "Icon_Coin", COIN2)
    for k, key in enumerate([642, 643, 725]):
        n = find(info, f"Mission_Text_{k}")
        for c in n["components"]:
            if c.get("type") == "Localizer":
                c["StringKey"] = key
                c.pop("StringArgs", None)
    bg = find(info, "Stage_BG")
    bg["components"][1]["color"] = BLUE_BG
    return info


def defense_lobby():
    lists = [node(f"Chapter_{c}_List", [rect(stretch=True)], [stage_item(k) for k in range(STAGES)], active=(c == 1))
             for c in range(1, 6)]
    stage_area = node("StageArea_OJ", [ss.hstretch(0, 76, 250), image(UI + "Panel_Dark", 30, raycast=False)], lists)
    block = node("Chapter_Block_OJ", [ss.hstretch(0, 76, 250), image(UI + "Panel_Dark", 30)], [
        node("Chapter_Block_Lock", [rect((0.5, 0.5), (0, -40), (72, 72)), image(UI + "Lock", raycast=False)]),
        loc("Chapter_Block_Text", 1201, anchor=(0.5, 0.5), pos=(0, 40), size=(640, 80), font=28)], active=False)
    strip = node("Scroll_Rect", [ss.hstretch(0, 0, 64), {"type": "ScrollRect", "horizontal": True, "vertical": False}], [
        node("Chapter_Content", [rect(stretch=True)], [ss.chapter_tab(k) for k in range(5)])])
    left = node("Left_Column", [tl(16, 92, 410, 612)],
                [ss.difficulty_switch(), hand_weapon_card(76), car_weapon_card(236)] + ss.items_row(398) +
                [hp_display(474), ss.bonus_button(550)])
    right = node("Right_Area", [ss.hstretch(442, 92, 612, 16)], [strip, stage_area, block, info_panel()])
    top = ss.top_bar()
    set_key(find(top, "Title_Text"), 761)
    panel = node("DEFENSE_UI_Panel", [rect(stretch=True), {"type": "DEFENSE_UI_Script"}], [
        node("Backdrop", [rect(stretch=True), image(color=[0.03, 0.06, 0.12, 0.95])]),
        node("Backdrop_Vignette", [rect(stretch=True), image(UI + "Vignette", raycast=False, color=[1, 1, 1, 0.6])]),
        top, left, right])
    mp.write("1_MainMenu_Prefab/DEFENSE_UI_Panel", panel)


# --- the Defense charge panel -------------------------------------------------------------------------------

def defense_charge():
    tree = captured(ss.hp_charge_popup)
    tree["name"] = "DEFENSE_HPCharge_UI_Panel"
    script_swap(tree, "HP_RECOVER_UI_Script", "DEFENSE_HP_RECOVER_UI_Script")
    sprite_swap(tree, "Icon_Coin", COIN2)
    set_key(find(tree, "Info_Text"), 3060)
    mp.write("1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel", tree)


# --- the car's weapons --------------------------------------------------------------------------------------

def stat_row(name, key, y, args=None, with_next=True):
    kids = [
        loc(name + "_Label", key, args, anchor=(0, 0.5), pos=(20, 0), size=(170, 44), font=24, color=MUTED, align="middle_left",
            pivot=(0, 0.5)),
        node(name + "_Gauge_Back", [rect((0, 0.5), (196, 0), (300, 22), pivot=(0, 0.5)), image(UI + "Gauge_Back", 8,
                                                                                              raycast=False)]),
    ]
    if with_next:
        kids.append(node("Next_" + name + "_Gauge_Img", [rect((0, 0.5), (196, 0), (300, 22), pivot=(0, 0.5)),
                                                        image(UI + "Gauge_Fill_Green", 8, raycast=False, fill_method="horizontal",
                                                              fill_amount=0)], active=False))
    kids += [
        node(name + "_Gauge_Img", [rect((0, 0.5), (196, 0), (300, 22), pivot=(0, 0.5)),
                                   image(UI + "Gauge_Fill", 8, raycast=False, fill_method="horizontal", fill_amount=0)]),
        label(name + "_Value_Text", value="0", anchor=(0, 0.5), pos=(508, 0), size=(96, 44), font=26, align="middle_left",
              pivot=(0, 0.5)),
    ]
    if with_next:
        nxt = label("Next_" + name + "_Value_Text", value="+0", anchor=(0, 0.5), pos=(604, 0), size=(110, 44), font=24,
                    color=[0.5, 0.95, 0.45, 1.0], align="middle_left", pivot=(0, 0.5))
        nxt["active"] = False
        kids.append(nxt)
    return node(name + "_Row", [ss.hstretch(16, y, 50, 16), image(UI + "Panel_Dark", 24, raycast=False)], kids)


def car_list_item(i, weapon, name):
    return node(f"Weapon_{i}", [tl(0, (i - 1) * 150, 330, 140), image(UI + "Panel", 30), {"type": "Button"},
                                {"type": "Button_Script"}], [
        node("Select_Img_OJ", [rect(stretch=True), image(UI + "Panel_Title", 24, raycast=False, color=[1, 0.85, 0.5, 0.5])],
             active=(i == 1)),
        node("Weapon_Img", [rect((0, 0.5), (10, 8), (180, 90), pivot=(0, 0.5)), image(WEAPON + weapon, raycast=False)]),
        label("Weapon_Name_Text", value=name, anchor=(0, 0), pos=(14, 8), size=(300, 30), font=22, align="middle_left",
              pivot=(0, 0)),
        loc("Level_Text", 30, [1], anchor=(1, 0.5), pos=(-14, 10), size=(120, 36), font=26, color=GOLD, align="middle_right",
            pivot=(1, 0.5)),
        node("Unlock_Img_OJ", [rect((1, 0.5), (-14, 10), (40, 40), pivot=(1, 0.5)), image(UI + "Star", raycast=False)],
             active=False),
        node("Lock_Img_OJ", [rect(stretch=True), image(UI + "Panel_Dark", 30, raycast=False, color=[1, 1, 1, 0.9])], [
            node("Lock_Icon", [rect((0, 0.5), (16, 0), (40, 40), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)])],
             active=False),
        loc("Unlock_Text", 715, anchor=(0, 0.5), pos=(64, 0), size=(256, 90), font=20, color=MUTED, align="middle_left",
            pivot=(0, 0.5)),
        node("New_Mark", [rect((1, 1), (-6, -6), (56, 26), pivot=(1, 1)), image(UI + "Button_Red", 10, raycast=False)], [
            label("New_Mark_Text", value="NEW", stretch=True, font=16)], active=False)])


def car_upgrade():
    items = [car_list_item(1, "Weapon_21", "Left Flamer"), car_list_item(2, "Weapon_22", "Right Flamer"),
             car_list_item(3, "Weapon_23", "Missile Turret")]
    for it in items:
        find(it, "Unlock_Text")["active"] = False
    hearts = node("Car_Health_OJ", [rect((0, 0.5), (14, 0), (8 * 34, 34), pivot=(0, 0.5))],
                  [node(f"Car_Heart_{k}", [rect((0, 0.5), (k * 34, 0), (30, 30), pivot=(0, 0.5)), image(UI + "Heart", raycast=False)])
                   for k in range(8)])
    car_box = node("Car_Health_Box", [tl(0, 460, 330, 120), image(UI + "Panel_Dark", 30, raycast=False)], [
        loc("Car_Health_Text", 716, [4], anchor=(0, 1), pos=(14, -8), size=(250, 34), font=20, color=GOLD, align="middle_left",
            pivot=(0, 1)),
        node("Hearts_Row", [rect((0, 0), (0, 10), (330, 50), pivot=(0, 0))], [hearts]),
        btn("Button_Info", rect((1, 1), (-10, -8), (48, 40), pivot=(1, 1)), "Button_Blue", [
            label("Button_Info_Text", value="i", stretch=True, font=26)])])
    left = node("Car_List", [tl(16, 96, 330, 600)], items + [car_box])
    header = node("Weapon_Header", [ss.hstretch(16, 0, 110, 16), image(UI + "Panel", 30)], [
        node("Weapon_Type_Img", [rect((0, 0.5), (16, 0), (70, 70), pivot=(0, 0.5)), image(GAME + "icon_bullet_flame",
                                                                                          raycast=False)]),
        node("Weapon_Rank_Img", [rect((0, 0.5), (96, 0), (56, 40), pivot=(0, 0.5)), image(GAME + "Grade_B", raycast=False)]),
        label("Weapon_Name_Text", value="Left Flamer", anchor=(0, 0.5), pos=(164, 8), size=(380, 50), font=34, color=TEXT,
              align="middle_left", pivot=(0, 0.5)),
        loc("Weapon_Level_Text", 721, [1, 30], anchor=(1, 0.5), pos=(-20, 0), size=(200, 50), font=30, color=GOLD,
            align="middle_right", pivot=(1, 0.5)),
        node("Upgrade_Effect_OJ", [rect(stretch=True), image(UI + "White", raycast=False, color=[1.0, 0.85, 0.4, 0.25])],
             active=False)])
    rows = [stat_row("Power", 1400, 126), stat_row("Cooltime", 3050, 184), stat_row("Distance", 3051, 242),
            node("Angle_OJ", [rect(stretch=True)], [stat_row("Angle", 3052, 300)], active=False),
            stat_row("Range", 3053, 358),
            node("Duration_OJ", [ss.hstretch(16, 300, 50, 16), image(UI + "Panel_Dark", 24, raycast=False)], [
                loc("Duration_Label", 3054, [2], anchor=(0, 0.5), pos=(20, 0), size=(400, 44), font=24, color=MUTED,
                    align="middle_left", pivot=(0, 0.5))])]

    def price_button(name, obj, sprite, icon, text_name):
        return node(obj, [rect((0.5, 0), (0, 0), (260, 92), pivot=(0.5, 0))], [
            btn(name, rect(stretch=True), sprite, [
                loc(name + "_Label", 787, anchor=(0.5, 0), pos=(0, 8), size=(240, 36), font=28, pivot=(0.5, 0)),
                node(name + "_Icon", [rect((0.5, 1), (-62, -10), (32, 32), pivot=(0.5, 1)), image(UI + icon, raycast=False)]),
                label(text_name, value="0", anchor=(0.5, 1), pos=(16, -8), size=(120, 36), font=26, align="middle_left",
                      pivot=(0.5, 1))])])

    buy_dcoin = price_button("Upgrade_Button_Coin2", "Upgrade_Button_DCoin_OJ", "Button_Orange", COIN2, "Upgrade_DCoin_Text")
    buy_gold = price_button("Upgrade_Button_Gold", "Upgrade_Button_Gold_OJ", "Button_Blue", "Icon_Gold", "Upgrade_Gold_Text")
    buy_dcoin["components"][0] = rect((0.5, 0), (-150, 430), (260, 92), pivot=(0.5, 0))
    buy_gold["components"][0] = rect((0.5, 0), (150, 430), (260, 92), pivot=(0.5, 0))
    right = node("Weapon_Info", [ss.hstretch(362, 96, 600, 16), image(UI + "Panel_Dark", 30, raycast=False)],
                 [header] + rows + [buy_dcoin, buy_gold])
    top = ss.top_bar()
    set_key(find(top, "Title_Text"), 869)
    panel = node("DEFENSE_CAR_UPGRADE_UI_Panel", [rect(stretch=True), {"type": "DEFENSE_CAR_UPGRADE_UI_Script"}], [
        node("Backdrop", [rect(stretch=True), image(color=[0.03, 0.06, 0.12, 0.96])]),
        node("Backdrop_Vignette", [rect(stretch=True), image(UI + "Vignette", raycast=False, color=[1, 1, 1, 0.6])]),
        top, left, right])
    mp.write("1_MainMenu_Prefab/DEFENSE_CAR_UPGRADE_UI_Panel", panel)


def car_info():
    hearts = node("Car_Health_OJ", [rect((0.5, 0), (0, 140), (8 * 56, 52), pivot=(0.5, 0))],
                  [node(f"Car_Heart_{k}", [rect((0, 0.5), (k * 56, 0), (50, 50), pivot=(0, 0.5)), image(UI + "Heart", raycast=False)])
                   for k in range(8)])
    win = node("Window", [rect((0.5, 0.5), (0, 0), (640, 420)), image(UI + "Panel", 30)], [
        node("Title", [rect((0.5, 0), (0, 0), (420, 70)), image(UI + "Panel_Title", 24)],
             [label("Title_Text", 3462, stretch=True, font=34, color=GOLD)]),
        label("Car_Hp_Text", 716, anchor=(0.5, 0), pos=(0, 86), size=(560, 50), font=32),
        hearts,
        label("Info_Text", 3055, anchor=(0.5, 0), pos=(0, 250), size=(560, 90), font=22, color=MUTED),
        button("Exit_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -60), size=(220, 80)),
        mp.close_button("Exit_Button")])
    mp.write("1_MainMenu_Prefab/DEFENSE_CARHP_INFO_UI_Panel", mp.popup("DEFENSE_CARHP_INFO_UI_Panel", "DEFENSE_CAR_INFO_UI_Script",
                                                                       win))


# --- the clear screen and its ad popup -----------------------------------------------------------------------

def defense_result():
    tree = captured(mr.scenario_result)
    tree["name"] = "DEFENSE_RESULT_UI_Panel"
    script_swap(tree, "GAMERESULT_UI_Script", "DEFENSERESULT_UI_Script")
    sprite_swap(tree, "Icon_Coin", COIN2)
    title = find(tree, "Title_Text")
    set_key(title, 3058)
    title["components"][1]["font_size"] = 32  # the longer title fits its plate in every language
    set_key(find(tree, "AD_Button_Text"), 3059)
    for k, key in enumerate([642, 643, 725]):
        set_key(find(tree, f"Star_Info_Text_{k}"), key)
    mp.write("2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel", tree)


def defense_ads_result():
    win = node("Window", [rect((0.5, 0.5), (0, 0), (560, 380)), image(UI + "Panel", 30)], [
        node("Title", [rect((0.5, 0), (0, 0), (380, 70)), image(UI + "Panel_Title", 24)],
             [label("Title_Text", 836, stretch=True, font=34, color=GOLD)]),
        node("Reward_Icon_Img_OJ_0", [rect((0.5, 0), (-110, 168), (96, 96)), image(UI + COIN2, raycast=False)]),
        label("Get_Reward_Value_Text", value="x 0", anchor=(0.5, 0), pos=(64, 168), size=(240, 60), font=40, color=GOLD,
              align="middle_left"),
        button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -60), size=(220, 80))])
    mp.write("1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel", mp.popup("DEFENSE_ADS_RESULT_UI_Panel",
                                                                       "DEFENSE_ADS_RESULT_UI_Script", win))


def preview_scene():
    canvas = node("Canvas_Camera_Type", [rect(stretch=True), {"type": "Canvas", "mode": "camera"}])
    overlay = node("Canvas_Overlay_Type", [rect(stretch=True), {"type": "Canvas", "mode": "overlay"}])
    scene = {"settings": {"about": "the Defense panels one after another; closing one opens the next"},
             "objects": mp.backdrop([0.5, 2.4, -4], 8, [0.36, 0.4, 0.48]) + [
                 canvas, overlay, {"name": "Defense_Panels_Preview", "components": [{"type": "DEFENSE_PANELS_Preview_Script"}]}]}
    mp.write("scenes/Defense_Panels_Preview", scene)


if __name__ == "__main__":
    defense_lobby()
    defense_charge()
    car_upgrade()
    car_info()
    defense_result()
    defense_ads_result()
    preview_scene()
