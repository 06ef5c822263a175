#!/usr/bin/env python3
"""Writes the Bonus ride's interface templates, in the interface theme.

    python3 tools/ui_theme/make_bonus_panels.py

assets/2_GamePlay_Prefab/BONUS_RESULT_UI_Panel.json: the result of a ride (normal and heavy kills with their
coins, the accuracy, the car's bonus in coins and COIN2 or the car-lost stamp, the totals, the exits, the skip
button and the rewarded ad that triples the reward).
assets/1_MainMenu_Prefab/Bonus_Popup_Panel.json: the popup that asks before a ride, with the plays left today.
assets/6_Effect_Prefab/BONUS_COIN.json: the coin label that rises over a kill.
assets/2_GamePlay_Prefab/BONUS_UI_OJ.json: the ride's HUD group (the car's hit points and the time left).
Object names are the ones bonus/ looks up.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_panels import (GOLD, MUTED, TEXT, UI, button, dim, image, keep_title_on_screen, label, node, rect,  # noqa: E402
                         write)
from make_result_panels import RED, ROW_W, coin_value, row  # noqa: E402

GREEN = [0.45, 0.95, 0.5, 1.0]


def kill_row(name, y, key, per_kill_name):
    return row(name + "_Row", y, [
        label(name + "_Label", key, anchor=(0, 0.5), pos=(28, 0), size=(300, 54), font=30, align="middle_left",
              pivot=(0, 0.5)),
        coin_value(per_kill_name, 470, 29, w=150, font=28, color=MUTED),
        label(name, value="x0", anchor=(0, 0.5), pos=(ROW_W - 24, 0), size=(200, 54), font=34, align="middle_right",
              pivot=(1, 0.5))])


def bonus_result():
    win_w, win_h = 900, 680
    header = [node("Title", [rect((0.5, 0), (0, 0), (win_w * 0.6, 76)), image(UI + "Panel_Title", 24)],
                   [label("Title_Text", 3150, stretch=True, font=40, color=GOLD)])]
    effects = []
    rows = [
        kill_row("Kill_Normal_Count", 120, 3151, "Kill_Normal_Get_Coin"),
        kill_row("Kill_HeadShot_Count", 184, 3152, "Kill_HeadShot_Get_Coin"),
        row("Accuracy_Row", 248, [
            label("Accuracy_Label", 3153, anchor=(0, 0.5), pos=(28, 0), size=(420, 54), font=30, align="middle_left",
                  pivot=(0, 0.5)),
            label("Accuracy_Rate_Text", value="0.0%", anchor=(0, 0.5), pos=(ROW_W - 24, 0), size=(220, 54), font=34,
                  color=[0.55, 0.85, 1.0, 1.0], align="middle_right", pivot=(1, 0.5))]),
        row("Car_Row", 322, [
            label("Car_Label", 3154, anchor=(0, 0.5), pos=(28, 0), size=(300, 54), font=30, align="middle_left",
                  pivot=(0, 0.5)),
            coin_value("Car_Get_Coin_Text", 560, 33, w=200, font=30),
            coin_value("Car_Get_Coin2_Text", ROW_W - 24, 33, w=200, font=30, icon="Icon_Coin2"),
            node("Car_Fail_Img_OJ", [rect((0.5, 0.5), (120, 0), (420, 60)), image(UI + "Button_Red", 16,
                                                                               raycast=False)],
                 [label("Car_Fail_Text", 3155, stretch=True, font=34)], active=False)], h=66),
        row("Total_Row", 420, [
            label("Total_Label", 1001, anchor=(0, 0.5), pos=(28, 0), size=(240, 60), font=34, color=GOLD,
                  align="middle_left", pivot=(0, 0.5)),
            node("Total_OJ", [rect(stretch=True)], [
                coin_value("Total_Value_Text", 560, 36, w=280, font=40, color=GOLD),
                coin_value("Total_Coin2_Text", ROW_W - 24, 36, w=200, font=40, color=GREEN, icon="Icon_Coin2")],
                 active=False),
            node("Total_Bonus_OJ", [rect(stretch=True)], [
                node("Bonus_Badge", [rect((0, 0.5), (200, 0), (92, 50)), image(UI + "Button_Orange", 16,
                                                                              raycast=False)],
                     [label("Bonus_Badge_Text", value="x3", stretch=True, font=32)]),
                coin_value("Total_Bonus_Text", 560, 36, w=280, font=40, color=GOLD),
                coin_value("Total_Bonus2_Text", ROW_W - 24, 36, w=200, font=40, color=GREEN, icon="Icon_Coin2")],
                 active=False)], h=72),
    ]
    # A glow behind each row as its count-up runs: normal kills, heavy kills, accuracy.
    for k, y in enumerate((120, 184, 248)):
        effects.append(node(f"Star_Effect_OJ_{k}", [rect((0.5, 0), (0, y), (ROW_W + 24, 64)),
                                                   image(UI + "White", raycast=False, color=[1.0, 0.85, 0.3, 0.18])],
                            active=False))
    buttons = [
        button("MainMenu_Button", 784, "Gray", anchor=(0.5, 1), pos=(-150, -66), size=(270, 84)),
        button("AD_Button", 1003, "Orange", anchor=(0.5, 1), pos=(150, -66), size=(270, 84), font=28),
        button("Skip_Button", 790, "Green", anchor=(0.5, 1), pos=(0, -66), size=(250, 84)),
    ]
    for b in buttons:
        b["active"] = False
    win = node("Window", [rect((0.5, 0.5), (0, 0), (win_w, win_h)), image(UI + "Panel", 30)],
               header + effects + rows + buttons)
    keep_title_on_screen(win)
    panel = node("BONUS_RESULT_UI_Panel", [rect(stretch=True), {"type": "BONUS_RESULT_UI_Script"}], [dim(0.55), win])
    write("2_GamePlay_Prefab/BONUS_RESULT_UI_Panel", panel)


def bonus_popup():
    win_w, win_h = 720, 420
    win = node("Window", [rect((0.5, 0.5), (0, 0), (win_w, win_h)), image(UI + "Panel", 30)], [
        node("Title", [rect((0.5, 0), (0, 0), (win_w * 0.6, 76)), image(UI + "Panel_Title", 24)],
             [label("Title_Text", 762, stretch=True, font=40, color=GOLD)]),
        label("Info_Text", 3156, anchor=(0.5, 0), pos=(0, 150), size=(win_w - 80, 110), font=28, color=TEXT),
        label("Bonus_Text", value="0 / 3", anchor=(0.5, 0), pos=(0, 232), size=(300, 60), font=44, color=GOLD),
        button("CancelButton", 780, "Gray", anchor=(0.5, 1), pos=(-150, -66), size=(250, 84)),
        button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(150, -66), size=(250, 84))])
    panel = node("Bonus_Popup_Panel", [rect(stretch=True), {"type": "BONUS_POPUP_UI_Script"}], [dim(0.6), win])
    write("1_MainMenu_Prefab/Bonus_Popup_Panel", panel)


def bonus_coin():
    coin = node("BONUS_COIN", [rect((0, 0), (0, 0), (180, 56)),
                               {"type": "BONUS_COIN_Script", "Normal_Move_Speed": 100, "Normal_Alpha_Speed": 1.5,
                                "Normal_Destroy_Time": 1.5, "Normal_Color": [0, 1, 0, 1], "Head_Color": [1, 0, 0, 1]}], [
        node("Coin_Img", [rect((0, 0.5), (18, 0), (44, 44), pivot=(0, 0.5)), image(UI + "Icon_Coin", raycast=False)]),
        label("Coin_Value_Text", value="x0", anchor=(0, 0.5), pos=(66, 0), size=(110, 56), font=34, color=GREEN,
              align="middle_left", pivot=(0, 0.5))])
    write("6_Effect_Prefab/BONUS_COIN", coin)


def bonus_hud():
    bar_w = 360
    group = node("BONUS_UI_OJ", [rect((0.5, 0), (0, 16), (760, 110), pivot=(0.5, 0)), {"type": "BONUS_HUD_Script"}], [
        node("CAR_HP_UI_OJ", [rect((0, 0), (0, 0), (bar_w + 20, 70), pivot=(0, 0))], [
            label("Bonus_Car_HP_Text", value="CAR HP", anchor=(0, 0), pos=(10, 0), size=(200, 30), font=22,
                  color=TEXT, align="middle_left", pivot=(0, 0)),
            node("Bonus_Car_HP_Back", [rect((0, 0), (10, 34), (bar_w, 28), pivot=(0, 0)),
                                       image(UI + "Gauge_Back", 10, raycast=False)], [
                node("Bonus_Car_HP_Img", [rect(stretch=True),
                                          image(UI + "Gauge_Fill_Green", 10, raycast=False, fill_method="horizontal",
                                                fill_amount=1.0)])])]),
        node("Bonus_Time_Plate", [rect((1, 0), (0, 0), (300, 96), pivot=(1, 0)), image(UI + "Panel_Dark", 24,
                                                                                        raycast=False)], [
            label("Bonus_Time_Label", 3157, anchor=(0.5, 0), pos=(0, 6), size=(280, 28), font=20, color=MUTED,
                  pivot=(0.5, 0)),
            label("Bonus_Limit_Time_Text", value="00:40:00", anchor=(0.5, 0), pos=(0, 34), size=(280, 56), font=42,
                  color=TEXT, pivot=(0.5, 0))])])
    write("2_GamePlay_Prefab/BONUS_UI_OJ", group)


if __name__ == "__main__":
    bonus_result()
    bonus_popup()
    bonus_coin()
    bonus_hud()
