#!/usr/bin/env python3
"""Writes the Scenario stage selection, the heart refill popup and their preview scene.

    python3 tools/ui_theme/make_stage_select.py

Writes assets/1_MainMenu_Prefab/SCENARIO_UI_Panel.json, HPCharge_UI_Panel.json and
assets/scenes/Stage_Select_Preview.json in the theme of make_panels.py (same backdrop, windows,
buttons and text sizes). The stage selection is laid out for a 1280 x 720 canvas; wider screens
(phones held sideways) widen the stage area, the chapter strip and the stage information, while
the weapon column keeps its size on the left.
"""
import make_panels as mp
from make_panels import GOLD, MUTED, TEXT, UI, button, image, label, node, rect, text

GAME = "8_UI_Img_Prefab/Game_UI/"
WEAPON = "8_UI_Img_Prefab/Weapon_UI/"
RED_TEXT = [1.0, 0.32, 0.32, 1.0]
DARK = [0.04, 0.05, 0.07, 0.94]


def loc(name, key, args=None, **kw):
    """A label with its text key and the arguments the template already knows."""
    n = label(name, key, **kw)
    if args is not None:
        for c in n["components"]:
            if c["type"] == "Localizer":
                c["StringArgs"] = args
    return n


def tl(x, y, w, h):
    """A rectangle placed by its top-left corner inside its parent."""
    return rect((0, 0), (x, y), (w, h), pivot=(0, 0))


def hstretch(x, y, h, right=0):
    """Full parent width from x to `right` short of the right edge, at y, h tall."""
    return {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0, 0], "position": [x, y],
            "size": [-(x + right), h]}


def btn(name, comps_rect, sprite, children, border=22, transform_name=None):
    bs = {"type": "Button_Script"}
    if transform_name:
        bs["Transform_Name"] = transform_name
    return node(name, [comps_rect, image(UI + sprite, border), {"type": "Button"}, bs], children)


def hearts(prefix, x0, step, size, sprite, half=False):
    kids = []
    for k in range(4):
        # A heart of one point: the left half of a whole heart over its empty outline.
        extra = {"fill_method": "horizontal", "fill_amount": 0.5} if half else {}
        kids.append(node(f"{prefix}_{k}", [rect((0, 0.5), (x0 + k * step, 0), (size, size), pivot=(0, 0.5)),
                                           image(UI + sprite, raycast=False, **extra)]))
    return kids


def heart_bars(x0, step, size):
    """The empty hearts, the yellow bar (half hearts) under the red bar (whole hearts)."""
    slider = {"type": "Slider", "min_value": 0, "max_value": 4, "value": 4, "interactable": False}
    return [
        node("Healthbar_Back", [rect(stretch=True)], hearts("Heart_Back", x0, step, size, "Heart_Empty")),
        node("Healthbar_Yellow", [rect(stretch=True), slider], hearts("Heart_Half", x0, step, size, "Heart", half=True)),
        node("Healthbar_Red", [rect(stretch=True), dict(slider)], hearts("Heart_Full", x0, step, size, "Heart")),
    ]


# --- the stage selection ------------------------------------------------------------------------------

def top_bar():
    def currency(name, icon, value_name, x, w=200):
        return btn(name, rect((1, 0.5), (x, 0), (w, 58), pivot=(1, 0.5)), "Panel_Dark", [
            node(name + "_Icon", [rect((0, 0.5), (6, 0), (48, 48), pivot=(0, 0.5)), image(UI + icon, raycast=False)]),
            label(value_name, value="0", anchor=(0, 0.5), pos=(60, 0), size=(w - 72, 50), font=28, align="middle_right",
                  pivot=(0, 0.5))], border=30)

    # The item counters sit left of the coins, from the right edge, so no
    # window shape slides them under the coin counter.
    def item(name, icon, value_name, x):
        return btn(name, rect((1, 0.5), (x, 0), (130, 58), pivot=(1, 0.5)), "Panel_Dark", [
            node(name + "_Icon", [rect((0, 0.5), (6, 0), (46, 46), pivot=(0, 0.5)), image(UI + icon, raycast=False)]),
            label(value_name, value="0", anchor=(0, 0.5), pos=(58, 0), size=(62, 50), font=26, align="middle_right",
                  pivot=(0, 0.5))], border=30)

    back = btn("Top_Exit_Button", rect((0, 0.5), (16, 0), (150, 60), pivot=(0, 0.5)), "Button_Gray", [
        label("Top_Exit_Text", value="<", anchor=(0, 0.5), pos=(14, 0), size=(30, 50), font=30, pivot=(0, 0.5)),
        label("Top_Exit_Label", 791, anchor=(0, 0.5), pos=(46, 0), size=(96, 50), font=28, pivot=(0, 0.5))])
    return node("Top_UI", [hstretch(0, 0, 80), image(color=[0.02, 0.03, 0.05, 0.9]), {"type": "TOP_UI_Script"}], [
        back,
        label("Title_Text", 760, anchor=(0, 0.5), pos=(184, 0), size=(150, 60), font=38, color=GOLD, align="middle_left",
              pivot=(0, 0.5)),
        item("Grenade_UI", "Icon_Grenade", "Item1_Value_Text", -806),
        item("Recovery_UI", "Icon_Recovery", "Item2_Value_Text", -666),
        currency("Coin2_UI", "Icon_Coin2", "Coin2_Value_Text", -16),
        currency("Gold_UI", "Icon_Gold", "Gold_Value_Text", -226),
        currency("Coin_UI", "Icon_Coin", "Coin_Value_Text", -436, 220)])


def difficulty_switch():
    arrow = lambda name, glyph, anchor, x, pivot: btn(name, rect(anchor, (x, 0), (64, 52), pivot=pivot), "Button_Blue", [
        label(name + "_Text", value=glyph, stretch=True, font=34)])
    return node("Difficulty_OJ", [tl(0, 0, 410, 64), image(UI + "Panel_Dark", 30)], [
        arrow("Btn_left", "<", (0, 0.5), 6, (0, 0.5)),
        node("Difficulty_BG", [rect((0.5, 0.5), (0, 0), (262, 52)), image(UI + "White", color=[0, 0, 0, 0.2])], [
            label("Difficulty_Caption", 1213, anchor=(0.5, 0), pos=(0, 4), size=(250, 18), font=16, color=MUTED, pivot=(0.5, 0)),
            label("Difficulty_Text", 680, anchor=(0.5, 1), pos=(0, -2), size=(250, 34), font=30, pivot=(0.5, 1))]),
        arrow("Btn_right", ">", (1, 0.5), -6, (1, 0.5))])


def weapon_card(slot, y, weapon):
    p = f"Slot_{slot}_"
    dots = node(p + "Level_OJ", [rect((1, 1), (-14, -14), (164, 22), pivot=(1, 1))],
                [node(f"{p}Level_Dot_{k}", [rect((0, 0.5), (k * 34, 0), (28, 14), pivot=(0, 0.5)),
                                             image(UI + "Gauge_Fill", 6, raycast=False)]) for k in range(5)])
    return btn(p + "Button", tl(0, y, 410, 150), "Panel", [
        loc(p + "Caption", 1212, [slot], anchor=(0, 0), pos=(16, 10), size=(150, 26), font=20, color=MUTED,
            align="middle_left", pivot=(0, 0)),
        node(p + "Weapon_Img", [rect((0, 0.5), (10, 12), (216, 108), pivot=(0, 0.5)), image(WEAPON + weapon, raycast=False)]),
        node(p + "Weapon_Rank_Img", [rect((0, 1), (14, -10), (52, 36), pivot=(0, 1)), image(GAME + "Grade_C", raycast=False)]),
        label(p + "Weapon_Name_Text", value="", anchor=(1, 0), pos=(-14, 34), size=(170, 40), font=28, align="middle_right",
              pivot=(1, 0)),
        loc(p + "Level_Text", 30, [1], anchor=(1, 0), pos=(-14, 76), size=(170, 30), font=24, color=GOLD, align="middle_right",
            pivot=(1, 0)),
        dots,
        node(p + "Weapon_Upgrade_OJ", [rect((1, 0), (-12, 10), (58, 28), pivot=(1, 0)), image(UI + "Button_Green", 12,
                                                                                                 raycast=False)], [
            label(p + "Upgrade_Text", value="UP", stretch=True, font=18)])], border=30)


def items_row(y):
    def item(name, icon, count_name, x):
        return btn(name, tl(x, y, 200, 64), "Panel_Dark", [
            node(name + "_Icon", [rect((0, 0.5), (10, 0), (50, 50), pivot=(0, 0.5)), image(UI + icon, raycast=False)]),
            label(count_name, value="x 0", anchor=(0, 0.5), pos=(68, 0), size=(120, 50), font=28, align="middle_left",
                  pivot=(0, 0.5))], border=30)
    return [item("Grenade_UI", "Icon_Grenade", "Grenade_Count_Text", 0), item("Recovery_UI", "Icon_Recovery", "Recover_Count_Text", 210)]


def hp_display(y):
    refill = node("HP_Refill_OJ", [rect((1, 0.5), (-10, 0), (176, 56), pivot=(1, 0.5))], [
        loc("HP_Refill_Caption", 1210, anchor=(1, 0), pos=(0, 0), size=(176, 22), font=17, color=MUTED, align="middle_right",
            pivot=(1, 0)),
        label("HP_Refill_Count_Text", value="03:20", anchor=(1, 1), pos=(-70, 0), size=(100, 32), font=26, align="middle_right",
              pivot=(1, 1)),
        label("HP_Refill_Plus_Text", value="+ HP 1", anchor=(1, 1), pos=(0, 0), size=(66, 32), font=19, color=RED_TEXT,
              align="middle_right", pivot=(1, 1))])
    return btn("HP_UI", tl(0, y, 410, 64), "Panel_Dark", [
        node("Hearts", [rect((0, 0.5), (0, 0), (230, 56), pivot=(0, 0.5))], heart_bars(12, 52, 46)), refill], border=30)


def bonus_button(y):
    return node("Bonus_OJ", [tl(0, y, 410, 62)], [
        btn("Btn_Bonus", rect(stretch=True), "Button_Orange", [
            label("Bonus_Label", 762, anchor=(0, 0.5), pos=(20, 0), size=(220, 50), font=30, align="middle_left", pivot=(0, 0.5)),
            label("Bonus_Text", value="3 / 3", anchor=(1, 0.5), pos=(-20, 0), size=(120, 50), font=24, align="middle_right",
                  pivot=(1, 0.5))])])


def stage_item(k):
    boss = k == 6
    name_color = RED_TEXT if boss else TEXT
    stars = node("Star_Back_OJ", [rect((0.5, 0), (0, 112), (102, 32), pivot=(0.5, 0)), image(UI + "Panel_Dark", 14, raycast=False)],
                 [node(f"Star_Slot_{s}", [rect((0, 0.5), (6 + s * 32, 0), (28, 28), pivot=(0, 0.5)),
                                         image(UI + "Star_Empty", raycast=False)]) for s in range(3)] +
                 [node(f"Star_Img_OJ_{s}", [rect((0, 0.5), (6 + s * 32, 0), (28, 28), pivot=(0, 0.5)),
                                           image(UI + "Star", raycast=False)]) for s in range(3)])
    return node(f"Btn_Stage ({k})", [rect(((k + 0.5) / 7, 0), (0, 18 + (k % 2) * 66), (108, 148), pivot=(0.5, 0)),
                                      image(color=[0, 0, 0, 0]), {"type": "Button"}, {"type": "Button_Script"},
                                      {"type": "SCENARIO_LIST_Script"}], [
        node("Select_Img_OJ", [rect((0.5, 0), (0, -7), (122, 122), pivot=(0.5, 0)), image(UI + "White", color=[1.0, 0.83, 0.42, 0.55],
                                                                                        raycast=False)]),
        node("Backboard_Img_OJ", [rect((0.5, 0), (0, -2), (112, 112), pivot=(0.5, 0)), image(UI + "Panel_Dark", 20, raycast=False)]),
        node("Board_Img", [rect((0.5, 0), (0, 0), (108, 108), pivot=(0.5, 0)), image(GAME + "Board_Scenario_02", raycast=False)]),
        node("Line_OJ", [rect((0.5, 0), (0, 100), (92, 6), pivot=(0.5, 0)), image(UI + "White", color=[0.53, 0.53, 0.53, 0.7],
                                                                                 raycast=False)]),
        label("Stage_Name_Text", value=f"1 - {k + 1}", anchor=(0.5, 0), pos=(0, 30), size=(104, 46), font=30 if not boss else 28,
              color=name_color, pivot=(0.5, 0)),
        node("Lock_Img_OJ", [rect((0.5, 0), (0, 66), (34, 34), pivot=(0.5, 0)), image(UI + "Lock", raycast=False)]),
        stars])


def tab_label(name, k, color):
    """'Chapter n', clear of the lock mark at the tab's left."""
    n = loc(name, 703, [k + 1], font=24, color=color)
    # Clear of the tab's rounded right end as well: a long word shrinks short of the rim, not onto it.
    n["components"][0] = {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0, 0.5], "position": [30, 0],
                           "size": [-46, 0]}
    # One line: a long word ("チャプター 1") shrinks rather than dropping its number onto the tab's edge.
    return mp.one_line(n)


def chapter_tab(k):
    return node(f"Tap_Chapter ({k})", [{"type": "Rect", "anchor_min": [k / 5, 0], "anchor_max": [(k + 1) / 5, 1], "pivot": [0.5, 0.5],
                                        "position": [0, 0], "size": [-8, 0]},
                                       image(UI + "Panel_Dark", 30), {"type": "Button"}, {"type": "Button_Script"},
                                       {"type": "CHAPTER_LIST_Script"}], [
        tab_label("Chapter_Text_0", k, MUTED),
        node("Unlock_OJ_0", [rect((0, 0.5), (8, 0), (22, 22), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)]),
        node("Select_OJ", [rect(stretch=True), image(UI + "Panel_Title", 24, raycast=False)], [
            tab_label("Chapter_Text_1", k, GOLD),
            node("Unlock_OJ_1", [rect((0, 0.5), (8, 0), (22, 22), pivot=(0, 0.5)), image(UI + "Lock", raycast=False)])]),
        node("Chapter_Data_OJ", [rect((0.5, 1), (0, 2), (70, 6), pivot=(0.5, 0)), image(UI + "White", color=GOLD, raycast=False)])])


def star_row(k, y):
    """Star k's condition, its 100-coin reward and, once earned, its check."""
    mission = text("", 22, TEXT, "middle_left", [642, 643, 644][k])
    if k == 2:
        mission[1]["StringArgs"] = [10]  # the head-shot rate the third star asks for
    return node(f"Star_Row_{k}", [hstretch(16, y, 54, 262), image(UI + "Panel_Dark", 30, raycast=False)], [
        node(f"Star_Empty_{k}", [rect((0, 0.5), (10, 0), (36, 36), pivot=(0, 0.5)), image(UI + "Star_Empty", raycast=False)]),
        node(f"Mission_Star_OJ_{k}", [rect((0, 0.5), (10, 0), (36, 36), pivot=(0, 0.5)), image(UI + "Star", raycast=False)]),
        # One line that shrinks: a long condition ("Kopfschussquote von 10% oder mehr") would wrap onto the row's rim.
        mp.one_line({"name": f"Mission_Text_{k}", "components": [
            {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0, 0.5], "position": [56, 0], "size": [-180, 0]}]
         + mission}),
        node(f"Reward_OJ_{k}", [rect((1, 0.5), (-10, 0), (104, 38), pivot=(1, 0.5))], [
            node(f"Reward_Icon_{k}", [rect((0, 0.5), (0, 0), (34, 34), pivot=(0, 0.5)), image(UI + "Icon_Coin", raycast=False)]),
            label(f"Reward_Text_{k}", value="100", anchor=(0, 0.5), pos=(40, 0), size=(64, 36), font=24, color=GOLD,
                  align="middle_left", pivot=(0, 0.5))]),
        node(f"Mission_Reward_Check_OJ_{k}", [rect((1, 0.5), (-10, 0), (104, 38), pivot=(1, 0.5)),
                                              image(UI + "Button_Green", 14, raycast=False)], [
            node(f"Check_Icon_{k}", [rect((0, 0.5), (6, 0), (28, 28), pivot=(0, 0.5)), image(UI + "Icon_Coin", raycast=False)]),
            label(f"Check_Text_{k}", value="100", anchor=(0, 0.5), pos=(38, 0), size=(62, 36), font=22, align="middle_left",
                  pivot=(0, 0.5))])])


def info_panel():
    rewards = node("Clear_Reward_Group", [tl(268, 12, 300, 54)], [
        loc("Clear_Reward_Caption", 1202, anchor=(0, 0), pos=(0, 0), size=(300, 18), font=16, color=MUTED, align="middle_left",
            pivot=(0, 0)),
        node("Coin_Icon", [rect((0, 1), (0, 0), (32, 32), pivot=(0, 1)), image(UI + "Icon_Coin", raycast=False)]),
        label("Stage_Reward_Text", value="0", anchor=(0, 1), pos=(36, 0), size=(104, 34), font=26, color=GOLD,
              align="middle_left", pivot=(0, 1)),
        node("Exp_Tag", [rect((0, 1), (146, -2), (54, 28), pivot=(0, 1)), image(UI + "Button_Blue", 10, raycast=False)], [
            # Inside the tag's rounded ends: a long word ("経験値") shrinks there instead of covering them.
            mp.one_line(loc("Exp_Tag_Text", 1203, anchor=(0, 0), anchor_max=(1, 1), size=(-14, -4), font=16))]),
        label("Stage_Exp_Text", value="0", anchor=(0, 1), pos=(206, 0), size=(96, 34), font=26, color=[0.6, 0.82, 1.0, 1.0],
              align="middle_left", pivot=(0, 1))])
    star_rows = [star_row(k, 76 + k * 62) for k in range(3)]
    chapter_reward = node("Chapter_Reward_OJ", [rect((1, 0), (-16, 12), (230, 62), pivot=(1, 0))], [
        btn("ScenarioReward", rect(stretch=True), "Button_Orange", [
            node("Chapter_Reward_Icon", [rect((0, 0.5), (10, 0), (44, 44), pivot=(0, 0.5)), image(UI + "Icon_Gold", raycast=False)]),
            # Inside the button's top and bottom rims: two lines ("Phần thưởng chương") shrink to fit there.
            label("Chapter_Reward_Text", 838, anchor=(0, 0.5), pos=(58, 0), size=(160, 40), font=21, align="middle_left",
                  pivot=(0, 0.5))])])
    start = btn("Start_Button", rect((1, 1), (-16, -16), (230, 100), pivot=(1, 1)), "Button_Green", [
        label("Start_Button_Text", 785, stretch=True, font=42)])
    return node("Stage_Info_Panel", [hstretch(0, 338, 274), image(UI + "Panel", 30)], [
        node("Stage_BG", [tl(16, 12, 240, 54), image(UI + "White", color=[0.75, 0.03, 0.03, 1.0], raycast=False)], [
            label("Stage_Info_Text", 704, stretch=True, font=32)]),
        rewards] + star_rows + [chapter_reward, start])


def scenario_panel():
    lists = [node(f"Chapter_{c}_List", [rect(stretch=True)], [stage_item(k) for k in range(7)], active=(c == 1))
             for c in range(1, 6)]
    stage_area = node("StageArea_OJ", [hstretch(0, 76, 250), image(UI + "Panel_Dark", 30, raycast=False)], lists)
    block = node("Chapter_Block_OJ", [hstretch(0, 76, 250), image(UI + "Panel_Dark", 30)], [
        node("Chapter_Block_Lock", [rect((0.5, 0.5), (0, -40), (72, 72)), image(UI + "Lock", raycast=False)]),
        loc("Chapter_Block_Text", 1201, anchor=(0.5, 0.5), pos=(0, 40), size=(640, 80), font=28)], active=False)
    strip = node("Scroll_Rect", [hstretch(0, 0, 64), {"type": "ScrollRect", "horizontal": True, "vertical": False}], [
        node("Chapter_Content", [rect(stretch=True)], [chapter_tab(k) for k in range(5)])])
    left = node("Left_Column", [tl(16, 92, 410, 612)],
                [difficulty_switch(), weapon_card(1, 76, "Weapon_1000"), weapon_card(2, 236, "Weapon_3000")] +
                items_row(398) + [hp_display(474), bonus_button(550)])
    right = node("Right_Area", [hstretch(442, 92, 612, 16)], [strip, stage_area, block, info_panel()])
    panel = node("SCENARIO_UI_Panel", [rect(stretch=True), {"type": "SCENARIO_UI_Script"}], [
        node("Backdrop", [rect(stretch=True), image(color=DARK)]),
        node("Backdrop_Vignette", [rect(stretch=True), image(UI + "Vignette", raycast=False, color=[1, 1, 1, 0.6])]),
        top_bar(), left, right])
    mp.write("1_MainMenu_Prefab/SCENARIO_UI_Panel", panel)


# --- the heart refill popup ---------------------------------------------------------------------------

def hp_charge_popup():
    size = (780, 560)
    title = lambda name, key, color, active=True: node(name, [rect((0.5, 0), (0, 0), (480, 70)), image(UI + "Panel_Title", 24,
                                                                                                     color=color)], [
        label(name + "_Text", key, stretch=True, font=36)], active=active)
    hp_bar = node("HPbar_OJ", [rect((0.5, 0), (0, 178), (300, 66)), image(UI + "Panel_Dark", 30, raycast=False)],
                  heart_bars(20, 68, 54))
    refill = node("HP_Refill_OJ", [rect((0.5, 0), (0, 218), (420, 34), pivot=(0.5, 0))], [
        loc("HP_Refill_Caption", 1210, anchor=(0, 0.5), pos=(0, 0), size=(190, 34), font=22, color=MUTED, align="middle_right",
            pivot=(0, 0.5)),
        label("HP_Refill_Count_Text", value="03:20", anchor=(0, 0.5), pos=(200, 0), size=(110, 34), font=26, align="middle_center",
              pivot=(0, 0.5)),
        label("HP_Refill_Plus_Text", value="+ HP 1", anchor=(0, 0.5), pos=(310, 0), size=(100, 34), font=22, color=RED_TEXT,
              align="middle_left", pivot=(0, 0.5))])
    ad_side = node("AD_Recover_Button_OJ", [rect((0.5, 0), (-180, 262), (320, 170), pivot=(0.5, 0))], [
        node("AD_Button_OJ", [rect((0.5, 0), (0, 0), (320, 92), pivot=(0.5, 0))], [
            btn("Btn_Ads", rect(stretch=True), "Button_Blue", [
                loc("AD_Button_Text", 1207, anchor=(0.5, 0), pos=(0, 10), size=(300, 40), font=30, pivot=(0.5, 0)),
                loc("AD_Button_Sub", 792, anchor=(0.5, 1), pos=(0, -8), size=(300, 30), font=20, color=[0.85, 0.92, 1.0, 1.0],
                    pivot=(0.5, 1))])]),
        # No refill left today: the same button, grey, answers with the toast.
        node("Count_Button_OJ", [rect((0.5, 0), (0, 0), (320, 92), pivot=(0.5, 0))], [
            btn("Btn_Ads", rect(stretch=True), "Button_Gray", [loc("Count_Button_Text", 1211, stretch=True, font=22)])],
             active=False),
        loc("AD_Info_Caption", 1204, anchor=(0.5, 0), pos=(-55, 98), size=(230, 30), font=20, color=MUTED, align="middle_right",
            pivot=(0.5, 0)),
        label("AD_Info", value="10 / 10", anchor=(0.5, 0), pos=(125, 98), size=(110, 30), font=22, align="middle_left",
              pivot=(0.5, 0)),
        loc("AD_Timer_Caption", 1205, anchor=(0.5, 0), pos=(-55, 130), size=(230, 30), font=20, color=MUTED, align="middle_right",
            pivot=(0.5, 0)),
        label("AD_Timer", value="00:00:00", anchor=(0.5, 0), pos=(125, 130), size=(110, 30), font=22, align="middle_left",
              pivot=(0.5, 0))])
    coin_side = node("Recover_Button_OJ", [rect((0.5, 0), (180, 262), (320, 170), pivot=(0.5, 0))], [
        btn("Btn_Coin", rect((0.5, 0), (0, 0), (320, 92), pivot=(0.5, 0)), "Button_Orange", [
            loc("Coin_Button_Text", 1206, [2], anchor=(0.5, 0), pos=(0, 10), size=(300, 40), font=30, pivot=(0.5, 0)),
            node("Coin_Price_Icon", [rect((0.5, 1), (-34, -8), (28, 28), pivot=(0.5, 1)), image(UI + "Icon_Coin", raycast=False)]),
            label("Coin_Price_Text", value="500", anchor=(0.5, 1), pos=(20, -8), size=(80, 30), font=22, color=[1, 0.95, 0.8, 1],
                  align="middle_left", pivot=(0.5, 1))])])
    buttons = [
        node("Start_Button_OJ", [rect((0.5, 1), (-140, -58), (250, 84))], [
            btn("Btn_Start", rect(stretch=True), "Button_Green", [label("Btn_Start_Text", 785, stretch=True, font=34)])]),
        btn("CancelButton", rect((0.5, 1), (140, -58), (250, 84)), "Button_Gray", [label("Cancel_Text", 780, stretch=True, font=32)]),
        mp.close_button("CancelButton")]
    kids = [title("Title_Red_OJ", 1208, [1.0, 0.55, 0.5, 1.0]), title("Title_Blue_OJ", 1209, [0.55, 0.75, 1.0, 1.0], active=False),
            label("Info_Text", 834, anchor=(0.5, 0), pos=(0, 110), size=(700, 64), font=22, color=MUTED),
            hp_bar, refill, ad_side, coin_side] + buttons
    win = node("Window", [rect((0.5, 0.5), (0, 0), size), image(UI + "Panel", 30)], kids)
    mp.write("1_MainMenu_Prefab/HPCharge_UI_Panel", mp.popup("HPCharge_UI_Panel", "HP_RECOVER_UI_Script", win))


def preview_scene():
    canvas = node("Canvas_Camera_Type", [rect(stretch=True), {"type": "Canvas", "mode": "camera"}])
    overlay = node("Canvas_Overlay_Type", [rect(stretch=True), {"type": "Canvas", "mode": "overlay"}])
    scene = {"settings": {"about": "the stage selection on its own, opened again whenever it is closed"},
             "objects": mp.backdrop([0.5, 2.4, -4], 8, [0.36, 0.4, 0.48]) + [
                 canvas, overlay, {"name": "Stage_Select_Preview", "components": [{"type": "SCENARIO_UI_Preview_Script"}]}]}
    mp.write("scenes/Stage_Select_Preview", scene)


if __name__ == "__main__":
    scenario_panel()
    hp_charge_popup()
    preview_scene()
