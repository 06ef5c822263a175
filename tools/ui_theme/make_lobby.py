#!/usr/bin/env python3
"""Writes the lobby scene and the lobby's reward popups in the interface theme.

    python3 tools/ui_theme/make_lobby.py

Writes assets/scenes/1_MainMenu_Scene.json (a dusk street with figures behind the menu, the
player's two weapons on a crate, the currency bar, the mode cards and the side buttons) and the
templates assets/1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel, GOODS_Received_UI_Panel,
CHAPTER_REWARD_UI_Panel and COMING_SOON_Toast. The look (windows, buttons, text sizes) comes from
make_panels.py; sprites from make_sprites.py.

Canvas units: 1280 x 720 at the reference height, +y down; wider screens only gain width, so the
left column hugs the left edge, the mode cards the right edge, and the middle stays free for the
street and the weapons.
"""
import sys
import pathlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_panels import (UI, PICS, TEXT, MUTED, GOLD, rect, node, image, text, label, one_line, button, close_button,  # noqa: E402
                         popup, window, write)

BLUE = [0.22, 0.65, 0.98, 1.0]
DARK = [0.03, 0.04, 0.06, 0.74]


def badge(name, key=1107):
    """The red "NEW" pill on a button's upper right corner."""
    return node(name, [rect((1, 0), (12, -12), (74, 32), pivot=(1, 0)), image(UI + "Button_Red", 14, raycast=False)],
                [label(name + "_Text", key, stretch=True, font=20)], active=False)


def lock_cover(name, text_name, size):
    """A dark cover with a padlock and the unlock condition over a locked mode card."""
    return node(name, [rect(stretch=True), image(color=[0.03, 0.03, 0.04, 0.9], raycast=False)], [
        node(name + "_Icon", [rect((0, 0), (22, 66), (50, 50), pivot=(0, 0)), image(UI + "Lock", raycast=False)]),
        label(text_name, value="", anchor=(0, 0), pos=(84, 64), size=(size[0] - 110, 56), font=24, color=MUTED,
              align="middle_left", pivot=(0, 0))], active=False)


def side_button(name, key, colour, y, extra=None, text_name=None, font=24):
    # Inside the button's rims: two lines ("Tägliche Anmeldung") shrink there instead of touching the frame and the badge.
    inside = rect((0, 0), (0, 2), (-20, -16), anchor_max=(1, 1))
    kids = [node(text_name or (name + "_Text"), [inside] + text("", font, TEXT, key=key))] + (extra or [])
    return node(name, [rect((0, 0), (16, y), (188, 70), pivot=(0, 0)), image(UI + "Button_" + colour, 22),
                       {"type": "Button"}, {"type": "Button_Script"}], kids)


def currency_button(name, icon, text_name, x, w=190, active=None):
    return node(name, [rect((1, 0), (x, 42), (w, 58), pivot=(1, 0.5)), image(UI + "Panel_Dark", 30),
                       {"type": "Button"}, {"type": "Button_Script"}], [
        node(name + "_Icon", [rect((0, 0.5), (5, 0), (50, 50), pivot=(0, 0.5)), image(UI + icon, raycast=False)]),
        label(text_name, value="0", anchor=(0, 0.5), pos=(60, 0), size=(w - 74, 50), font=28, align="middle_right",
              pivot=(0, 0.5))], active=active)


def top_bar():
    level_badge = node("Level_Badge", [rect((0, 0.5), (6, 0), (64, 64), pivot=(0, 0.5)), image(UI + "Panel_Title", 18, raycast=False)], [
        label("Lv_Label", value="Lv", anchor=(0.5, 0), pos=(0, 14), size=(60, 24), font=20, color=[0.1, 0.2, 0.4, 1]),
        label("Player_Level_Text", value="1", anchor=(0.5, 0), pos=(0, 42), size=(60, 34), font=30)])
    exp = node("Exp_Back", [rect((0, 0), (80, 10), (236, 24), pivot=(0, 0)), image(UI + "Gauge_Back", 12, raycast=False)], [
        node("Player_Exp_Bar", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                image(UI + "Gauge_Fill_Green", 12, raycast=False, fill_method="horizontal", fill_amount=0)]),
        label("Player_Exp_Text", value="0.00 %", stretch=True, font=18)])
    hearts = node("HP_Group", [rect((0, 0), (80, 40), (236, 30), pivot=(0, 0))], [
        node("HP_Icon", [rect((0, 0.5), (0, 0), (30, 30), pivot=(0, 0.5)), image(UI + "Heart", raycast=False)]),
        label("Player_HP_Text", value="8 / 8", anchor=(0, 0.5), pos=(38, 0), size=(190, 30), font=24, align="middle_left",
              pivot=(0, 0.5))])
    player = node("Player_Block", [rect((0, 0), (12, 6), (330, 74), pivot=(0, 0)), image(UI + "Panel_Dark", 30, raycast=False)],
                  [level_badge, exp, hearts])
    option = node("Top_Option_Button", [rect((1, 0), (-12, 42), (132, 58), pivot=(1, 0.5)), image(UI + "Button_Gray", 22),
                                        {"type": "Button"}, {"type": "Button_Script"}],
                  [label("Top_Option_Button_Text", 798, stretch=True, font=24)])
    back = node("Top_Exit_Button", [rect((0, 0), (12, 8), (70, 70), pivot=(0, 0)), image(UI + "Close_Button"),
                                    {"type": "Button"}, {"type": "Button_Script"}], active=False)
    return node("TOP_UI", [rect((0, 0), (0, 0), (0, 86), pivot=(0.5, 0), anchor_max=(1, 0)), image(color=DARK, raycast=False),
                           {"type": "TOP_UI_Script"}], [
        player,
        currency_button("Coin_UI", "Icon_Coin", "Coin_Value_Text", -556),
        currency_button("Coin2_UI", "Icon_Coin2", "Coin2_Value_Text", -354),
        currency_button("Gold_UI", "Icon_Gold", "Gold_Value_Text", -152),
        currency_button("Grenade_UI", "Icon_Grenade", "Item1_Value_Text", -758, 130, active=False),
        currency_button("Recovery_UI", "Icon_Recovery", "Item2_Value_Text", -900, 130, active=False),
        option, back])


def mode_card(name, title_key, colour, picture, y, h, children):
    w = 410
    pic_w = h * 0.95
    # The title is drawn last so a lock cover never dims it.
    kids = [node(name + "_Picture", [rect((1, 0.5), (-10, 0), (pic_w, h - 20), pivot=(1, 0.5)), image(PICS + picture, raycast=False)])
            ] + children + [
        label(name + "_Title", title_key, anchor=(0, 0), pos=(22, 10), size=(w - pic_w - 40, 50), font=38, align="middle_left",
              pivot=(0, 0))]
    return node(name, [rect((1, 0), (-14, y), (w, h), pivot=(1, 0)), image(UI + "Button_" + colour, 22),
                       {"type": "Button"}, {"type": "Button_Script"}], kids)


def mode_cards():
    text_w = 410 - 180 * 0.95 - 40
    scenario = mode_card("Scenario_Mode_Button", 760, "Orange", "Loading_Screamer", 100, 180, [
        label("Max_Stage_Caption", 1104, anchor=(0, 0), pos=(22, 66), size=(text_w + 20, 30), font=22, color=[1, 0.93, 0.8, 1],
              align="middle_left", pivot=(0, 0)),
        label("Max_Stage_Text", value="1 - 1", anchor=(0, 0), pos=(22, 96), size=(text_w, 44), font=38, align="middle_left",
              pivot=(0, 0)),
        node("Stage_Difficulty_OJ", [rect((0, 0), (22, 142), (120, 30), pivot=(0, 0)), image(UI + "Panel_Dark", 14, raycast=False)], [
            node("Difficulty_Text", [rect(stretch=True)] + text("", 20, GOLD, key=680))], active=False),
    ])
    defense = mode_card("Defense_Mode_Button", 761, "Blue", "Loading_Defense", 294, 146, [
        label("Defense_Stage_Caption", 1104, anchor=(0, 0), pos=(22, 62), size=(200, 28), font=20, color=[0.85, 0.93, 1, 1],
              align="middle_left", pivot=(0, 0)),
        label("Defense_Stage_Text", value="1 - 1", anchor=(0, 0), pos=(22, 90), size=(200, 40), font=34, align="middle_left",
              pivot=(0, 0)),
        lock_cover("Defense_Lock_OJ", "Defense_Lock_Text", (410, 146)), badge("New_Defense_OJ")])
    bonus = mode_card("Bonus_Mode_Button", 762, "Green", "Loading_Rush", 454, 146, [
        node("Bonus_Playable_OJ", [rect((0, 0), (22, 62), (220, 70), pivot=(0, 0))], [
            label("Bonus_Playable_Caption", 1108, anchor=(0, 0), pos=(0, 0), size=(220, 28), font=20, color=[0.88, 1, 0.88, 1],
                  align="middle_left", pivot=(0, 0)),
            label("Bonus_Playable_Count", value="3 / 3", anchor=(0, 0), pos=(0, 28), size=(220, 40), font=34, align="middle_left",
                  pivot=(0, 0))]),
        node("Bonus_Timer_OJ", [rect((0, 0), (22, 62), (220, 70), pivot=(0, 0))], [
            label("Bonus_Timer_Caption", 1109, anchor=(0, 0), pos=(0, 0), size=(220, 28), font=20, color=[0.88, 1, 0.88, 1],
                  align="middle_left", pivot=(0, 0)),
            label("Bonus_Timer_Text", value="00:00:00", anchor=(0, 0), pos=(0, 28), size=(220, 40), font=34, align="middle_left",
                  pivot=(0, 0))], active=False),
        node("Bonus_Confirm_OJ", [rect(stretch=True), image(color=[0.05, 0.2, 0.05, 0.55], raycast=False)], [
            label("Bonus_Confirm_Text", 1110, stretch=True, font=34, color=GOLD)], active=False),
        lock_cover("Bonus_Lock_OJ", "Bonus_Lock_Text", (410, 146)), badge("New_Bonus_OJ")])
    return [scenario, defense, bonus]


def side_column():
    # Three lines ("Werbung ansehen für Gratis-Belohnungen") stay inside the button's rims.
    ad_caption = node("AD_ContentText", [rect((0, 0), (10, 8), (-20, -16), anchor_max=(1, 1), pivot=(0, 0))] + text("", 18, TEXT, key=365))
    return [
        side_button("Mission_Button", 795, "Blue", 100),
        side_button("Attendance_Button", 796, "Blue", 180, [badge("New_Attendance_OJ")]),
        side_button("StagePass_Button", 797, "Blue", 260, [badge("New_Pass_OJ")]),
        node("AD_Free_Button", [rect((0, 0), (16, 340), (188, 84), pivot=(0, 0)), image(UI + "Button_Orange", 22),
                                {"type": "Button"}, {"type": "Button_Script"}], [ad_caption]),
    ]


def bottom_row():
    def small(name, key, x):
        return node(name, [rect((1, 1), (x, -14), (128, 54), pivot=(1, 1)), image(UI + "Button_Gray", 20),
                           {"type": "Button"}, {"type": "Button_Script"}], [label(name + "_Text", key, stretch=True, font=19)])
    shop_weapon = node("Shop_Weapon_Button", [rect((0, 1), (16, -14), (230, 84), pivot=(0, 1)), image(UI + "Button_Orange", 22),
                                              {"type": "Button"}, {"type": "Button_Script"}],
                       # One line inset from the button's rounded ends: a long name ("Cửa hàng vũ khí") shrinks inside them.
                       [node("Shop_Weapon_Button_Text", [rect((0, 0), (0, 0), (-28, -8), anchor_max=(1, 1))] +
                             text("", 30, TEXT, key=793))])
    one_line(shop_weapon["children"][0])
    shop_goods = node("Shop_Goods_Button", [rect((0, 1), (258, -14), (190, 84), pivot=(0, 1)), image(UI + "Button_Green", 22),
                                            {"type": "Button"}, {"type": "Button_Script"}],
                      [node("Shop_Goods_Icon", [rect((0, 0.5), (14, 0), (48, 48), pivot=(0, 0.5)), image(UI + "Icon_Gold", raycast=False)]),
                       one_line(label("Shop_Goods_Button_Text", 794, anchor=(0, 0.5), pos=(66, 0), size=(112, 60), font=30,
                                      pivot=(0, 0.5)))])
    return [shop_weapon, shop_goods,
            small("Google_Leaderboard_Button", 1101, -286), small("MoreGame_Button", 1102, -150), small("Game_Exit_Button", 1111, -14)]


def weapon_plates():
    def plate(i, x):
        return node(f"Weapon_Slot_{i}_Plate", [rect((0.5, 0), (x, 578), (230, 46)), image(UI + "Toast_Plate", 22, raycast=False)], [
            label(f"Weapon_Slot_{i}_Name", value="", stretch=True, font=24)])
    return [plate(1, -250), plate(2, 30)]


def lobby_panel():
    logo = node("Lobby_Logo", [rect((0.5, 0), (-130, 150), (400, 90)), image(PICS + "Title_Logo", raycast=False)])
    return node("MAINMENU_UI_Panel", [rect(stretch=True), {"type": "MAINMENU_UI_Script"}],
                [logo] + weapon_plates() + side_column() + mode_cards() + bottom_row() + [top_bar()])


# --- The street ---------------------------------------------------------------------------------

def mesh(name, mesh_kind, pos, scale, colour, rot=None, emissive=False, children=None):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh_kind, "color": list(colour)}]}
    if emissive:
        o["components"][0]["emissive"] = True
    if rot:
        o["rotation"] = list(rot)
    if children:
        o["children"] = children
    return o


def street():
    sky = [0.46, 0.27, 0.29]
    objs = [
        {"name": "Main_Camera", "position": [0, 1.75, -3.2], "rotation": [5, 0, 0],
         "components": [{"type": "Camera", "fov": 55, "near": 0.1, "far": 220, "clear_color": sky,
                         "fog": True, "fog_color": sky, "fog_start": 12, "fog_end": 75}]},
        {"name": "Sun", "rotation": [16, -28, 0],
         "components": [{"type": "Light", "color": [1.0, 0.62, 0.42], "intensity": 0.9, "ambient": [0.2, 0.18, 0.26]}]},
        mesh("Ground", "plane", [0, 0, 20], [160, 1, 160], [0.19, 0.18, 0.19]),
        mesh("Road", "plane", [0, 0.01, 25], [8, 1, 120], [0.11, 0.11, 0.12]),
        mesh("Sidewalk_L", "box", [-5.5, 0.08, 25], [3, 0.16, 120], [0.3, 0.29, 0.29]),
        mesh("Sidewalk_R", "box", [5.5, 0.08, 25], [3, 0.16, 120], [0.3, 0.29, 0.29]),
    ]
    # Lane marks down the road.
    for i in range(10):
        objs.append(mesh(f"Lane_Mark_{i}", "box", [0, 0.02, 4 + i * 6], [0.18, 0.02, 2.4], [0.75, 0.68, 0.4]))
    # Buildings with a few lit windows.
    buildings = [(-11, 12, 7, 9, 0.38), (-10.5, 24, 7, 15, 0.31), (-12, 38, 8, 12, 0.35), (-11, 52, 8, 18, 0.28),
                 (11, 10, 7, 7, 0.4), (12, 22, 7, 17, 0.3), (11.5, 36, 7, 11, 0.36), (12, 50, 8, 14, 0.29),
                 (-2, 70, 14, 24, 0.25), (10, 68, 9, 16, 0.27)]
    for i, (x, z, w, h, c) in enumerate(buildings):
        windows = []
        face = 0.51 if x < 0 else -0.51  # the side facing the road, in the building's own units
        for row in range(1, int(h // 3)):
            for col in range(2):
                if (i * 7 + row * 3 + col) % 4 == 0:
                    windows.append(mesh(f"Window_{row}_{col}", "box", [face, (row * 3 - h / 2) / h, (col - 0.5) * 0.45],
                                        [0.02, 1.1 / h, 0.16], [1.0, 0.78, 0.42], emissive=True))
        objs.append(mesh(f"Building_{i}", "box", [x, h / 2, z], [w, h, 6], [c, c * 0.93, c * 0.9], children=windows))
    # Street lamps along both sides.
    for i, (x, z) in enumerate([(-4.3, 9), (4.3, 18), (-4.3, 30), (4.3, 44)]):
        objs.append(mesh(f"Lamp_Post_{i}", "box", [x, 2.0, z], [0.14, 4.0, 0.14], [0.16, 0.16, 0.18]))
        objs.append(mesh(f"Lamp_{i}", "sphere", [x * 0.88, 4.0, z], [0.45, 0.3, 0.45], [1.0, 0.86, 0.55], emissive=True))
    # The barricade the survivors hold, a wrecked car, a burning barrel.
    objs += [
        mesh("Barricade_1", "box", [-2.2, 0.55, 7.5], [3.2, 1.1, 0.5], [0.42, 0.3, 0.18], rot=[0, 10, 0]),
        mesh("Barricade_2", "box", [2.4, 0.45, 8.2], [2.6, 0.9, 0.5], [0.48, 0.34, 0.2], rot=[0, -14, 0]),
        mesh("Sandbags", "capsule", [0.3, 0.3, 7.0], [1.6, 0.3, 0.5], [0.5, 0.45, 0.34], rot=[0, 0, 90]),
        mesh("Car_Body", "box", [3.0, 0.6, 20], [2.0, 0.8, 4.2], [0.26, 0.32, 0.38], rot=[0, 24, 0], children=[
            mesh("Car_Cabin", "box", [0, 0.9, -0.05], [0.9, 0.8, 0.55], [0.2, 0.24, 0.28])]),
        mesh("Barrel", "cylinder", [-3.4, 0.55, 11], [0.8, 1.1, 0.8], [0.55, 0.16, 0.1]),
        mesh("Barrel_Fire", "sphere", [-3.4, 1.25, 11], [0.7, 0.5, 0.7], [1.0, 0.5, 0.15], emissive=True),
    ]
    # Figures shuffling up the road toward the barricade.
    figures = [("walker", -1.6, 16, 0.45), ("runner", 1.2, 22, 0.6), ("walker", 2.6, 13, 0.4), ("brute", -0.4, 30, 0.35),
               ("walker", -3.0, 26, 0.4), ("screamer", 0.9, 36, 0.4), ("crawler", -2.2, 20, 0.3)]
    for i, (kind, x, z, speed) in enumerate(figures):
        objs.append({"name": f"Street_Figure_{i}", "position": [x, 0, z], "rotation": [0, 180 + (i * 7 % 20 - 10), 0], "components": [
            {"type": "Figure", "kind": kind},
            {"type": "Animator", "controller": "Animation/Zombie", "parameters": {"Ani_Speed": 1}, "default_state": "WALK_1"},
            {"type": "LOBBY_WALKER_Script", "Speed": speed, "Start_Z": 40, "End_Z": 9.5}]})
    # The player's weapons on a crate in front of the camera.
    objs += [
        mesh("Weapon_Crate", "box", [-0.32, 0.55, -1.05], [1.7, 1.1, 0.55], [0.3, 0.22, 0.14], children=[
            mesh("Crate_Band_Top", "box", [0, 0.42, 0], [1.01, 0.06, 1.02], [0.18, 0.16, 0.15]),
            mesh("Crate_Band_Low", "box", [0, -0.3, 0], [1.01, 0.06, 1.02], [0.18, 0.16, 0.15])]),
        {"name": "Weapon_View_1", "position": [-1.02, 1.24, -1.2], "scale": [1.0, 1.0, 1.0],
         "components": [{"type": "LOBBY_WEAPON_VIEW_Script", "Slot": 0}]},
        {"name": "Weapon_View_2", "position": [-0.2, 1.24, -1.2], "scale": [1.0, 1.0, 1.0],
         "components": [{"type": "LOBBY_WEAPON_VIEW_Script", "Slot": 1}]},
    ]
    return objs


def main_menu_scene():
    canvas = node("Canvas_Camera_Type", [rect(stretch=True), {"type": "Canvas", "mode": "camera"}], [
        node("Vignette", [rect(stretch=True), image(UI + "Vignette", raycast=False, color=[1, 1, 1, 0.75])]), lobby_panel()])
    overlay = node("Canvas_Overlay_Type", [rect(stretch=True), {"type": "Canvas", "mode": "overlay", "sort_order": 10}])
    scene = {"settings": {"about": "the lobby: a dusk street behind the menu, the player's weapons, modes, shops and missions"},
             "objects": street() + [canvas, overlay, {"name": "MainMenu_Script", "components": [{"type": "MAINMENU_Script"}]}]}
    write("scenes/1_MainMenu_Scene", scene)


# --- Popups ---------------------------------------------------------------------------------------

def goods(prefix, icon, x=0):
    return node(prefix + "_OJ", [rect((0.5, 0), (x, 0), (150, 150)), image(UI + "Panel_Dark", 30, raycast=False)], [
        node(prefix + "_Icon", [rect((0.5, 0), (0, 58), (84, 84)), image(UI + icon, raycast=False)]),
        label(prefix + "_Amount", value="0", anchor=(0.5, 1), pos=(0, -26), size=(140, 40), font=30, color=GOLD)], active=False)


def goods_row(y):
    row = [goods("Coin", "Icon_Coin", -330), goods("Coin2", "Icon_Coin2", -165), goods("Gold", "Icon_Gold", 0),
           goods("Grenade", "Icon_Grenade", 165), goods("Recovery", "Icon_Recovery", 330)]
    return node("Goods_Row", [rect((0.5, 0), (0, y), (820, 150), pivot=(0.5, 0))], row)


def level_up_panel():
    ok = button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -64), size=(240, 80))
    levels = node("Level_Row", [rect((0.5, 0), (0, 140), (600, 90))], [
        node("Before_Plate", [rect((0.5, 0.5), (-170, 0), (200, 84)), image(UI + "Panel_Dark", 30, raycast=False)],
             [label("Before_Level_Text", 30, stretch=True, font=38, color=MUTED)]),
        label("Level_Arrow", value=">>", anchor=(0.5, 0.5), pos=(0, 0), size=(100, 84), font=44, color=GOLD),
        node("After_Plate", [rect((0.5, 0.5), (170, 0), (200, 84)), image(UI + "Panel_Title", 24, raycast=False)],
             [label("After_Level_Text", 30, stretch=True, font=42)])])
    reward = node("Reward_Group", [rect((0.5, 0), (-150, 232), (240, 66)), image(UI + "Panel_Dark", 30, raycast=False)], [
        node("Reward_Icon", [rect((0, 0.5), (8, 0), (54, 54), pivot=(0, 0.5)), image(UI + "Icon_Gold", raycast=False)]),
        label("Reward_Text", value="X 10", anchor=(0, 0.5), pos=(72, 0), size=(160, 56), font=34, color=GOLD, align="middle_left",
              pivot=(0, 0.5))])
    bonus = node("Bonus_OJ", [rect((0.5, 0), (140, 232), (300, 66))], [
        node("AD_Reward_Group", [rect((0, 0.5), (0, 0), (150, 66), pivot=(0, 0.5)), image(UI + "Panel_Dark", 30, raycast=False)], [
            node("AD_Reward_Icon", [rect((0, 0.5), (6, 0), (46, 46), pivot=(0, 0.5)), image(UI + "Icon_Gold", raycast=False)]),
            label("AD_Reward_Text", value="X 20", anchor=(0, 0.5), pos=(56, 0), size=(90, 56), font=28, color=GOLD,
                  align="middle_left", pivot=(0, 0.5))]),
        node("AD_Button", [rect((1, 0.5), (0, 0), (140, 66), pivot=(1, 0.5)), image(UI + "Button_Orange", 22),
                           {"type": "Button"}, {"type": "Button_Script"}], [label("AD_Button_Text", 792, stretch=True, font=24)])])
    inform = label("Inform_Text", 361, anchor=(0.5, 0), pos=(0, 326), size=(680, 50), font=26, color=MUTED)
    win = window((780, 520), [levels, reward, bonus, inform, ok], title_key=835)
    write("1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel", popup("PLAYER_LEVELUP_UI_Panel", "PLAYER_LEVE_UP_UI_Script", win))


def weapon_card(name, x):
    return node(name, [rect((0.5, 0), (x, 0), (240, 150)), image(UI + "Panel_Dark", 30, raycast=False)], [
        node(name.replace("_OJ", "") + "_Img", [rect((0.5, 0), (0, 56), (200, 90)), image("8_UI_Img_Prefab/Weapon_UI/Weapon_1000", raycast=False)]),
        node(name.replace("_OJ", "") + "_Grade", [rect((0, 0), (8, 8), (40, 40), pivot=(0, 0)), image("8_UI_Img_Prefab/Game_UI/Grade_C", raycast=False)]),
        label(name.replace("_OJ", "") + "_Name", value="", anchor=(0.5, 1), pos=(0, -22), size=(230, 36), font=24)], active=False)


def goods_received_panel():
    ok = button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -60), size=(240, 80))
    row = goods_row(120)
    row["children"] += [weapon_card("Weapon1_OJ", -130), weapon_card("Weapon2_OJ", 130)]
    ad = node("AD_OJ", [rect((0.5, 1), (0, -130), (300, 40))], [label("AD_OJ_Text", 792, stretch=True, font=22)], active=False)
    title = node("Title", [rect((0.5, 0), (0, 0), (520, 70)), image(UI + "Panel_Title", 24)],
                 [label("Title_Text", 836, stretch=True, font=36)])
    win = node("Window", [rect((0.5, 0.5), (0, 0), (860, 440)), image(UI + "Panel", 30)], [
        title, label("Received_Text", 1112, anchor=(0.5, 0), pos=(0, 90), size=(760, 40), font=26, color=MUTED), row, ad, ok])
    write("1_MainMenu_Prefab/GOODS_Received_UI_Panel", popup("GOODS_Received_UI_Panel", "PACKAGE_REWARD_UI_Script", win))


def chapter_reward_panel():
    ok = button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -60), size=(240, 80))
    row = goods_row(200)  # the tiles hang from the row's top edge: keep them clear of the caption
    row["children"].append(weapon_card("Weapon1_OJ", 0))
    win = window((900, 440), [label("Chapter_Info_Text", 1113, anchor=(0.5, 0), pos=(0, 80), size=(780, 30), font=24, color=MUTED),
                              row, ok, close_button()], title_key=838)
    write("1_MainMenu_Prefab/CHAPTER_REWARD_UI_Panel", popup("CHAPTER_REWARD_UI_Panel", "CHAPTER_REWARD_UI_PANEL_Script", win))


def coming_soon_toast():
    toast = node("COMING_SOON_Toast", [rect((0.5, 0.8), (0, 0), (860, 96)), {"type": "COMING_SOON_Script"}], [
        node("Coming_Soon_Plate", [rect(stretch=True), image(UI + "Toast_Plate", 30, raycast=False)]),
        label("Coming_Soon_Text", 1100, anchor=(0.5, 0.5), size=(800, 84), font=30)])
    write("1_MainMenu_Prefab/COMING_SOON_Toast", toast)


if __name__ == "__main__":
    main_menu_scene()
    level_up_panel()
    goods_received_panel()
    chapter_reward_panel()
    coming_soon_toast()
