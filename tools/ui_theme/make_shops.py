#!/usr/bin/env python3
"""Writes the weapon shop, the goods shop, their popups and the weapon preview rig.

    python3 tools/ui_theme/make_shops.py

Writes under assets/1_MainMenu_Prefab: WEAPON_SHOP_UI_Panel, WEAPON_SLOT_UI_Panel, Upgrade_UI_Panel,
WEAPON_RECEIVED_UI_Panel, GOODS_SHOP_UI_Panel, GOODS_EMPTY_UI_Panel and WEAPON_OJ_VIEW (one turning
model per weapon, far below the scenes so only a panel's preview rectangle shows it). The look comes
from make_panels.py and make_stage_select.py (windows, buttons, the currency bar, text sizes).

Canvas units: 1280 x 720 at the reference height, +y down. The weapon shop's figures hug the left
edge, its buttons the right edge; the preview and the weapon strip take the width in between, so a
wider phone only widens the preview and shows more of the strip.
"""
import copy

import make_panels as mp
import make_stage_select as ss
from make_panels import GOLD, MUTED, TEXT, UI, image, label, node, rect, text
from make_stage_select import GAME, WEAPON, btn, hstretch, loc, tl

DARK = [0.04, 0.05, 0.07, 1.0]  # opaque: the lobby does not show through a full-screen shop
YELLOW = [1.0, 0.83, 0.3, 1.0]
GREEN_TEXT = [0.48, 0.9, 0.63, 1.0]
LEVEL_DOTS = 10
LIST_ITEMS = 16
ITEM_W, ITEM_H, ITEM_GAP = 156, 150, 8

# Weapon id -> (gun figure, tint of the body, length factor): every weapon its own silhouette and colour.
MODELS = {
    1000: ("rifle", [0.32, 0.34, 0.3], 1.0), 1001: ("rifle", [0.2, 0.21, 0.22], 1.05),
    1002: ("rifle", [0.45, 0.3, 0.18], 1.08), 1003: ("rifle", [0.62, 0.52, 0.36], 1.12),
    1004: ("rifle", [0.18, 0.2, 0.19], 1.1), 1005: ("rifle", [0.36, 0.38, 0.26], 1.16),
    1006: ("rifle", [0.16, 0.3, 0.44], 1.2), 2001: ("hmg", [0.3, 0.31, 0.26], 1.0),
    2002: ("machine_gun", [0.24, 0.24, 0.26], 1.0), 2003: ("machine_gun", [0.5, 0.38, 0.12], 1.08),
    3000: ("shotgun", [0.4, 0.26, 0.16], 1.0), 3001: ("shotgun", [0.16, 0.17, 0.18], 1.04),
    3002: ("shotgun", [0.3, 0.33, 0.22], 1.0), 3003: ("shotgun", [0.5, 0.14, 0.12], 1.1),
    11: ("rifle", [0.3, 0.33, 0.36], 1.0), 12: ("rifle", [0.36, 0.3, 0.2], 1.06),
    13: ("rifle", [0.22, 0.26, 0.2], 1.22), 14: ("hmg", [0.38, 0.34, 0.24], 1.0),
    15: ("machine_gun", [0.28, 0.3, 0.34], 1.0), 16: ("rifle", [0.14, 0.34, 0.5], 1.18),
}


def deco(name, r, sprite=None, color=None, border=0, active=None, **extra):
    """An image that never catches a touch (so the button under it does)."""
    return node(name, [r, image(sprite, border, color=color, raycast=False, **extra)], active=active)


def dots(name, r, count, w=14, step=18):
    return node(name, [r], [deco(f"Level_Dot_{k}", rect((0, 0.5), (k * step, 0), (w, 8), pivot=(0, 0.5)), UI + "White",
                                 color=[0.3, 0.32, 0.36, 1]) for k in range(count)])


def top_bar(title_key):
    bar = ss.top_bar()
    for c in bar["children"]:
        if c["name"] == "Title_Text":
            for comp in c["components"]:
                if comp["type"] == "Localizer":
                    comp["StringKey"] = title_key
    return bar


def overlay(name, win, active=False):
    """A modal layer inside a panel: dims what is behind and holds its own window."""
    return node(name, [rect(stretch=True)], [mp.dim(0.7), win], active=active)


def price_button(holder, name, key, colour, icon, price_name, y, extra=None):
    """A holder at the right edge with the button, its caption and an icon with the price."""
    b = btn(name, rect(stretch=True), "Button_" + colour, [
        loc(name + "_Caption", key, anchor=(0, 0.5), pos=(16, 0), size=(146, 60), font=26, align="middle_left", pivot=(0, 0.5)),
        deco(name + "_Icon", rect((1, 0.5), (-130, 0), (38, 38), pivot=(1, 0.5)), UI + icon),
        label(price_name, value="0", anchor=(1, 0.5), pos=(-12, 0), size=(116, 50), font=28, align="middle_right",
              pivot=(1, 0.5))] + (extra or []))
    return node(holder, [rect((1, 0), (-16, y), (340, 78), pivot=(1, 0))], [b], active=False)


def list_item(k, item_name=None, button=True):
    """One weapon of the strip (also the cards of the slot popup)."""
    kids = [
        deco("Select_Img_OJ", rect(stretch=True), UI + "Panel_Title", color=YELLOW, border=24, active=False),
        deco("Item_Back", {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
                           "size": [-10, -10]}, UI + "Panel_Dark", border=30),
        deco("Weapon_Img", rect((0.5, 0), (0, 30), (136, 68), pivot=(0.5, 0)), WEAPON + "Weapon_1000"),
        deco("Weapon_Grade", rect((0, 0), (10, 8), (40, 28), pivot=(0, 0)), GAME + "Grade_C"),
        label("Weapon_Name_Text", value="", anchor=(0.5, 1), pos=(0, -30), size=(144, 30), font=20, pivot=(0.5, 1)),
        dots("Level_OJ", rect((0.5, 1), (-89, -14), (178, 10), pivot=(0, 0.5)), LEVEL_DOTS, w=12, step=14),
        node("Slot_1_Equip_OJ", [rect((1, 0), (-8, 8), (34, 28), pivot=(1, 0)), image(UI + "Button_Green", 10, raycast=False)],
             [label("Slot_1_Equip_Text", value="1", stretch=True, font=20)], active=False),
        node("Slot_2_Equip_OJ", [rect((1, 0), (-8, 8), (34, 28), pivot=(1, 0)), image(UI + "Button_Blue", 10, raycast=False)],
             [label("Slot_2_Equip_Text", value="2", stretch=True, font=20)], active=False),
        node("Lock_Img_OJ", [rect(stretch=True), image(color=[0.02, 0.02, 0.03, 0.55], raycast=False)],
             [deco("Lock_Icon", rect((0.5, 0), (0, 40), (40, 40), pivot=(0.5, 0)), UI + "Lock")], active=False),
        node("Unlock_Img_OJ", [rect((0.5, 0), (0, 8), (90, 24), pivot=(0.5, 0)), image(UI + "Button_Orange", 10, raycast=False)],
             [label("Unlock_Img_Text", 786, stretch=True, font=16)], active=False),
        node("New_Mark", [rect((1, 0), (-6, 40), (60, 26), pivot=(1, 0)), image(UI + "Button_Red", 12, raycast=False)],
             [label("New_Mark_Text", 1107, stretch=True, font=16)], active=False),
    ]
    name = item_name or f"List_Item ({k})"
    comps = [tl(k * (ITEM_W + ITEM_GAP), 0, ITEM_W, ITEM_H), {"type": "WEAPON_SHOP_LIST_Script"}]
    if button:
        comps += [image(UI + "White", color=[0, 0, 0, 0.01]), {"type": "Button"}, {"type": "Button_Script"}]
    return node(name, comps, kids)


def stat_row(prefix, key, y, with_next):
    kids = [
        loc(prefix + "_Caption", key, anchor=(0, 0), pos=(0, 0), size=(200, 26), font=20, color=MUTED, align="middle_left",
            pivot=(0, 0)),
        deco(prefix + "_Gauge_Back", tl(0, 30, 300, 16), UI + "Gauge_Back", border=8),
    ]
    if with_next:
        kids.append(deco("Next_" + prefix + "_Gauge_Img", tl(2, 32, 296, 12), UI + "Gauge_Fill_Green", border=6,
                         fill_method="horizontal", fill_amount=0))
    kids += [
        deco(prefix + "_Gauge_Img", tl(2, 32, 296, 12), UI + "Gauge_Fill", border=6, fill_method="horizontal", fill_amount=0),
        label(prefix + "_Value_Text", value="0", anchor=(0, 0), pos=(300, 0), size=(90, 28), font=24, align="middle_right",
              pivot=(1, 0)),
    ]
    if with_next:
        kids.append(label("Next_" + prefix + "_Value_Text", value="+0", anchor=(0, 0), pos=(310, 20), size=(86, 34), font=24,
                          color=GREEN_TEXT, align="middle_left", pivot=(0, 0)))
    return node(prefix + "_Row", [tl(0, y, 400, 50)], kids)


def details():
    header = [
        deco("Weapon_Rank_Img", tl(0, 0, 56, 40), GAME + "Grade_C"),
        label("Weapon_Name_Text", value="", anchor=(0, 0), pos=(66, -4), size=(340, 48), font=36, align="middle_left", pivot=(0, 0)),
        label("Weapon_Type_Text", value="", anchor=(0, 0), pos=(0, 46), size=(200, 28), font=22, color=MUTED, align="middle_left",
              pivot=(0, 0)),
        loc("Weapon_Level_Text", 30, [1], anchor=(0, 0), pos=(200, 46), size=(200, 28), font=24, color=GOLD, align="middle_right",
            pivot=(0, 0)),
        dots("Weapon_Level_OJ", tl(0, 82, 400, 12), LEVEL_DOTS, w=34, step=40),
    ]
    rows = [stat_row("Power", 1400, 92, True), stat_row("Fire_Speed", 1401, 142, True), stat_row("Aim", 1402, 192, True),
            stat_row("Magazine", 1403, 242, False), stat_row("Reload", 1404, 292, False)]
    reload = btn("Button_Reload", tl(0, 344, 400, 44), "Panel_Dark", [
        loc("Reload_Caption", 1405, anchor=(0, 0.5), pos=(12, 0), size=(190, 40), font=18, color=MUTED, align="middle_left",
            pivot=(0, 0.5)),
        deco("Reload_Payment_img", rect((0, 0.5), (206, 0), (40, 40), pivot=(0, 0.5)), GAME + "Money_Pack_1"),
        label("Reload_Magazine_Value_Text", value="0", anchor=(0, 0.5), pos=(250, 0), size=(50, 40), font=22, align="middle_left",
              pivot=(0, 0.5)),
        deco("Reload_Coin_Icon", rect((0, 0.5), (300, 0), (28, 28), pivot=(0, 0.5)), UI + "Icon_Coin"),
        label("Magazine_Price_Text", value="0", anchor=(1, 0.5), pos=(-12, 0), size=(66, 40), font=22, align="middle_right",
              pivot=(1, 0.5))], border=30)
    return node("Weapon_Info_OJ", [tl(16, 150, 410, 396), image(UI + "Panel_Dark", 30, raycast=False)],
                [node("Weapon_Info_Inner", [tl(6, 4, 400, 390)], header + rows + [reload])])


def preview(name, r):
    """Where the rig's model is drawn: in front of the panel's backdrop, behind its texts."""
    return node(name, [r, image(UI + "Panel_Dark", 30, raycast=False, color=[0.55, 0.62, 0.75, 1.0]),
                       {"type": "UiModelView", "source": "WEAPON_OJ_VIEW", "pitch": 14, "radius": 0.5}])


def center():
    lock = node("Lock_OJ", [{"type": "Rect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "position": [0, -10],
                             "size": [-20, 60]}, image(color=[0.02, 0.02, 0.03, 0.8], raycast=False)], [
        deco("Lock_OJ_Icon", rect((0, 0.5), (14, 0), (40, 40), pivot=(0, 0.5)), UI + "Lock"),
        label("Lock_Objective_Text", value="", anchor=(0, 0.5), pos=(64, 0), size=(-80, 50), anchor_max=(1, 0.5), font=24,
              align="middle_left", pivot=(0, 0.5))], active=False)
    unlock = node("Unlock_OJ", [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0], "position": [0, 10],
                                 "size": [-20, 70]}, image(UI + "Panel", 30, raycast=False)], [
        label("Unlock_Text", 649, anchor=(0, 0.5), pos=(16, 0), size=(-170, 60), anchor_max=(1, 0.5), font=24, align="middle_left",
              pivot=(0, 0.5)),
        btn("Unlock_OK_Button", rect((1, 0.5), (-10, 0), (130, 56), pivot=(1, 0.5)), "Button_Green",
            [label("Unlock_OK_Text", 779, stretch=True, font=26)])], active=False)
    effect = node("Upgrade_Effect_OJ", [rect(stretch=True)], [
        deco("Upgrade_Effect_Glow", rect(stretch=True), UI + "Vignette", color=[1.0, 0.85, 0.3, 0.5]),
        label("Upgrade_Effect_Text", value="LEVEL UP!", anchor=(0.5, 0.5), pos=(0, -120), size=(400, 60), font=44, color=YELLOW)],
        active=False)
    area = {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0, 0], "position": [440, 150], "size": [-810, 390]}
    return node("Preview_Area", [area], [preview("Weapon_Preview", rect(stretch=True)), lock, unlock, effect])


def buttons():
    lock_cover = lambda n: deco(n, rect(stretch=True), UI + "White", color=[0.05, 0.05, 0.06, 0.45], active=False)
    unlock_glow = lambda n: deco(n, rect(stretch=True), UI + "White", color=[1.0, 1.0, 1.0, 0.08], active=False)
    y0, step = 150, 88
    return [
        price_button("Coin_Buy_Button_OJ", "Coin_Buy_Button", 786, "Orange", "Icon_Coin", "Coin_Buy_Price_Text", y0,
                     [lock_cover("Coin_Buy_Lock_OJ"), unlock_glow("Coin_Buy_Unlock_OJ")]),
        price_button("DCoin_Buy_Button_OJ", "Coin2_Buy_Button", 786, "Orange", "Icon_Coin2", "DCoin_Buy_Price_Text", y0,
                     [lock_cover("DCoin_Buy_Lock_OJ"), unlock_glow("DCoin_Buy_Unlock_OJ")]),
        price_button("Gold_Buy_Button_OJ", "Gold_Buy_Button", 786, "Blue", "Icon_Gold", "Gold_Buy_Price_Text", y0 + step),
        price_button("Upgrade_Button_OJ", "Upgrade_Button_Coin", 787, "Green", "Icon_Coin", "Upgrade_Price_Text", y0),
        price_button("Upgrade_Button_DCoin_OJ", "Upgrade_Button_Coin2", 787, "Green", "Icon_Coin2", "Upgrade_DCoin_Price_Text", y0),
        price_button("Upgrade_Button_Gold_OJ", "Upgrade_Button_Gold", 787, "Blue", "Icon_Gold", "Upgrade_Gold_Price_Text", y0 + step),
        node("Equip_Button_OJ", [rect((1, 0), (-16, y0 + 2 * step + 16), (340, 78), pivot=(1, 0))], [
            btn("Equip_Button", rect(stretch=True), "Button_Gray", [label("Equip_Button_Text", 788, stretch=True, font=32)])],
            active=False),
    ]


def mode_tabs():
    def tab(root, name, key, x):
        return node(root, [tl(x, 92, 200, 52)], [
            btn(name, rect(stretch=True), "Panel_Dark", [
                deco("Active_Mode", rect(stretch=True), UI + "Button_Green", border=22, active=False),
                label("Inactive_Text", key, stretch=True, font=28)], border=30)])
    return [tab("Mode_Root_Scenario", "Button_Scenario", 760, 16), tab("Mode_Root_Defense", "Button_Defense", 761, 226)]


def strip():
    content = node("Weapon_Content", [tl(0, 0, LIST_ITEMS * (ITEM_W + ITEM_GAP), ITEM_H)], [list_item(k) for k in range(LIST_ITEMS)])
    return node("Scroll_Rect", [hstretch(16, 554, ITEM_H + 4, 16), image(color=[0, 0, 0, 0.25]),
                                {"type": "ScrollRect", "horizontal": True, "vertical": False}], [content])


def gold_confirm():
    win = node("Window", [rect((0.5, 0.5), (0, 0), (640, 340)), image(UI + "Panel", 30)], [
        loc("Progress_Caption", 1407, anchor=(0.5, 0), pos=(0, 50), size=(580, 60), font=30),
        deco("Progress_Icon", rect((0.5, 0), (-70, 130), (56, 56), pivot=(0.5, 0)), UI + "Icon_Gold"),
        label("Progress_Text", value="0", anchor=(0.5, 0), pos=(40, 130), size=(180, 56), font=38, color=GOLD, align="middle_left",
              pivot=(0.5, 0)),
        mp.button("Buy_Yes_Button", 781, "Green", anchor=(0.5, 1), pos=(-130, -60), size=(220, 80)),
        mp.button("Buy_No_Button", 782, "Gray", anchor=(0.5, 1), pos=(130, -60), size=(220, 80))])
    return overlay("Buy_Progress_OJ", win)


def complete_panel(extra=None, value_name=None):
    kids = [loc("Complete_Caption", 1408, anchor=(0.5, 0), pos=(0, 50), size=(560, 60), font=34, color=GOLD)] + (extra or [])
    if value_name:
        kids.append(label(value_name, value="0", anchor=(0.5, 0), pos=(40, 130), size=(260, 60), font=40, align="middle_left",
                          pivot=(0.5, 0)))
    kids.append(mp.button("Complete_Ok_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -60), size=(240, 80)))
    return overlay("Buy_Complete_Panel_OJ", node("Window", [rect((0.5, 0.5), (0, 0), (620, 340)), image(UI + "Panel", 30)], kids))


def weapon_shop():
    kids = [node("Backdrop", [rect(stretch=True), image(color=DARK)]),
            deco("Backdrop_Vignette", rect(stretch=True), UI + "Vignette", color=[1, 1, 1, 0.6]),
            top_bar(793)] + mode_tabs() + [details(), center()] + buttons() + [strip(), gold_confirm(), complete_panel()]
    mp.write("1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel",
             node("WEAPON_SHOP_UI_Panel", [rect(stretch=True), {"type": "WEAPON_SHOP_UI_Script"}], kids))


def weapon_received():
    kids = [preview("Received_Preview", rect((0.5, 0), (0, 84), (560, 230), pivot=(0.5, 0))),
            loc("Weapon_Info_Text", 657, [""], anchor=(0.5, 0), pos=(0, 326), size=(620, 50), font=30, color=GOLD),
            node("EquipButton_OJ", [rect((0.5, 1), (-130, -56), (230, 80))], [
                btn("Equip_Button", rect(stretch=True), "Button_Blue", [label("Equip_Text", 788, stretch=True, font=32)])],
                active=False),
            mp.button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -56), size=(230, 80))]
    win = mp.window((720, 520), kids, title_key=1409)
    mp.write("1_MainMenu_Prefab/WEAPON_RECEIVED_UI_Panel", mp.popup("WEAPON_RECEIVED_UI_Panel", "WEAPON_RECEIVE_Script", win))


def weapon_slot():
    def card(name, r, button):
        item = list_item(0, name, button=False)
        item["components"][0] = r
        return item

    def slot_button(s, x):
        return btn(f"Slot_{s}_Weapon_Button", rect((0.5, 0), (x, 290), (300, 200), pivot=(0.5, 0)), "Panel", [
            loc(f"Slot_{s}_Caption", 1212, [s], anchor=(0.5, 0), pos=(0, 8), size=(260, 30), font=24, color=GOLD, pivot=(0.5, 0)),
            card(f"Slot_{s}_Weapon", rect((0.5, 0), (0, 40), (ITEM_W, ITEM_H), pivot=(0.5, 0)), False)], border=30)

    kids = [card("Select_Weapon", rect((0.5, 0), (0, 84), (ITEM_W, ITEM_H), pivot=(0.5, 0)), False),
            loc("Slot_Question", 1406, anchor=(0.5, 0), pos=(0, 242), size=(760, 40), font=26, color=MUTED),
            slot_button(1, -170), slot_button(2, 170), mp.close_button()]
    win = mp.window((820, 540), kids, title_key=788)
    mp.write("1_MainMenu_Prefab/WEAPON_SLOT_UI_Panel", mp.popup("WEAPON_SLOT_UI_Panel", "WEAPON_SLOT_UI_Script", win))


def ad_block(suffix, x, y, w=520):
    """The ad route to currency: the button while views are left, the count-down when not."""
    s = f"_{suffix}" if suffix else ""
    return node("AD_Block" + s, [rect((0.5, 0), (x, y), (w, 150), pivot=(0.5, 0)), image(UI + "Panel_Dark", 30, raycast=False)], [
        loc("AD_Caption" + s, 1411, anchor=(0.5, 0), pos=(0, 8), size=(w - 30, 34), font=22, color=MUTED, pivot=(0.5, 0)),
        node("AD_Button_OJ" + s, [rect((0.5, 0), (0, 46), (300, 64), pivot=(0.5, 0))], [
            btn("AD_Tap_Button" if suffix else "Btn_Ads", rect(stretch=True), "Button_Blue",
                [label("AD_Button_Text" + s, 792, stretch=True, font=28)])]),
        node("AD_Timer_OJ" + s, [rect((0.5, 0), (0, 46), (300, 64), pivot=(0.5, 0)), image(UI + "Button_Gray", 22, raycast=False)], [
            loc("AD_Timer_Caption" + s, 1413, anchor=(0, 0.5), pos=(14, 0), size=(120, 50), font=22, align="middle_left",
                pivot=(0, 0.5)),
            label("AD_Timer_Text" + s, value="00:00:00", anchor=(1, 0.5), pos=(-14, 0), size=(150, 50), font=26,
                  align="middle_right", pivot=(1, 0.5))], active=False),
        loc("AD_Info_Caption" + s, 1412, anchor=(0.5, 0), pos=(-40, 114), size=(240, 30), font=20, color=MUTED,
            align="middle_right", pivot=(0.5, 0)),
        label("AD_Info" + s, value="5 / 5", anchor=(0.5, 0), pos=(134, 114), size=(80, 30), font=22, align="middle_left",
              pivot=(0.5, 0))])


def shortage_popup():
    def view(name, key, icon):
        return node(name, [rect((0.5, 0), (0, 84), (700, 130), pivot=(0.5, 0))], [
            deco(name + "_Icon", rect((0, 0.5), (30, 0), (72, 72), pivot=(0, 0.5)), UI + icon),
            loc(name + "_Text", key, anchor=(0, 0), pos=(120, 0), size=(560, 60), font=32, align="middle_left", pivot=(0, 0)),
            loc(name + "_Hint", 1419, anchor=(0, 0), pos=(120, 60), size=(560, 64), font=20, color=MUTED, align="middle_left",
                pivot=(0, 0))], active=False)
    kids = [view("Coin_Scroll_View_OJ", 830, "Icon_Coin"), view("Coin2_Scroll_View_OJ", 832, "Icon_Coin2"),
            view("Gold_Scroll_View_OJ", 831, "Icon_Gold"), ad_block("", 0, 228),
            mp.button("CancelButton", 791, "Gray", anchor=(0.5, 1), pos=(0, -56), size=(240, 80)), mp.close_button("CancelButton"),
            complete_panel()]
    win = node("Window", [rect((0.5, 0.5), (0, 0), (780, 540)), image(UI + "Panel", 30)], kids)
    mp.write("1_MainMenu_Prefab/Upgrade_UI_Panel", mp.popup("Upgrade_UI_Panel", "UPGRADE_UI_Script", win))


def goods_entry(k, icon, x, y, w=250, h=230, caption_key=None):
    kids = [deco("Goods_Img", rect((0.5, 0), (0, 40), (96, 96), pivot=(0.5, 0)), UI + icon),
            label("Get_Value_Text", value="", anchor=(0.5, 0), pos=(0, 140), size=(w - 20, 36), font=24, pivot=(0.5, 0)),
            node("Price_Plate", [rect((0.5, 1), (0, -10), (w - 40, 44), pivot=(0.5, 1)), image(UI + "Button_Blue", 20, raycast=False)], [
                deco("Price_Icon", rect((0, 0.5), (12, 0), (32, 32), pivot=(0, 0.5)), UI + "Icon_Gold"),
                label("Price_Text", value="0", anchor=(1, 0.5), pos=(-14, 0), size=(w - 110, 40), font=26, align="middle_right",
                      pivot=(1, 0.5))]),
            node("Bonus_OJ", [rect((1, 0), (-8, 8), (70, 28), pivot=(1, 0)), image(UI + "Button_Red", 12, raycast=False)],
                 [label("Bonus_Text", value="", stretch=True, font=16)], active=False)]
    if caption_key is not None:
        kids.append(loc("Goods_Caption", caption_key, anchor=(0.5, 0), pos=(0, 6), size=(w - 20, 30), font=20, color=MUTED,
                        pivot=(0.5, 0)))
    entry = btn(f"List_Item ({k})", tl(x, y, w, h), "Panel_Dark", kids, border=30)
    entry["components"].append({"type": "GOODS_SHOP_LIST_Script"})
    return entry


def goods_shop():
    area_y = 214
    area = lambda name, kids, active=False: node(name, [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0, 0],
                                                          "position": [16, area_y], "size": [-32, -(area_y + 16)]}], kids,
                                                 active=active)

    def coin_view(name, icon):
        return area(name, [node("Coin_Row", [rect((0.5, 0), (0, 10), (960, 240), pivot=(0.5, 0))], [
            goods_entry(0, icon, 0, 0, w=300, h=240, caption_key=1410)])])

    items = []
    for j in range(8):
        icon = "Icon_Grenade" if j < 4 else "Icon_Recovery"
        items.append(goods_entry(j, icon, (j % 4) * 262, (j // 4) * 246, w=250, h=234))
    item_view = area("Item_Scroll_View_OJ", [node("Item_Grid", [rect((0.5, 0), (0, 0), (1038, 480), pivot=(0.5, 0))], items)])
    gold_view = area("Gold_Scroll_View_OJ", [
        deco("Gold_View_Icon", rect((0.5, 0), (0, 20), (110, 110), pivot=(0.5, 0)), UI + "Icon_Gold"),
        loc("Gold_View_Text", 1414, anchor=(0.5, 0), pos=(0, 140), size=(900, 70), font=28),
        ad_block("2", 0, 230, w=600)])
    pack = lambda name: area(name, [loc(name + "_Text", 1417, anchor=(0.5, 0), pos=(0, 120), size=(900, 80), font=30, color=MUTED)])

    def tab(name, key, icon, x):
        return btn(name, tl(x, 92, 200, 60), "Panel_Dark", [
            deco(name.replace("_Button", "_Select"), rect(stretch=True), UI + "Button_Green", border=22, active=False),
            deco(name + "_Icon", rect((0, 0.5), (10, 0), (40, 40), pivot=(0, 0.5)), UI + icon),
            loc(name + "_Text", key, anchor=(0, 0.5), pos=(56, 0), size=(138, 50), font=26, align="middle_left", pivot=(0, 0.5))],
            border=30)

    def mode_tab(root, prefix, select_prefix, text_prefix):
        def one(k, name, key, x):
            return btn(name, tl(x, 0, 180, 44), "Panel_Dark", [
                deco(f"{select_prefix}_{k}", rect(stretch=True), UI + "Button_Blue", border=22, active=False),
                label(f"{text_prefix}_{k}", key, stretch=True, font=24)], border=30)
        # A row of its own under the tabs, so a narrow (4:3) screen keeps the tabs clear.
        return node(root, [rect((1, 0), (-16, 162), (370, 44), pivot=(1, 0))], [
            one(1, prefix + "_Scenario", 760, 0), one(2, prefix + "_Defense", 761, 190)], active=False)

    confirm_imgs = [deco(n, rect((0.5, 0), (-90, 124), (72, 72), pivot=(0.5, 0)), UI + icon, active=False)
                    for n, icon in (("Coin_Img", "Icon_Coin"), ("Coin2_Img", "Icon_Coin2"), ("Grenade_Img", "Icon_Grenade"),
                                    ("Recovery_Img", "Icon_Recovery"))]
    confirm = overlay("Coin_Buy_Panel_OJ", node("Window", [rect((0.5, 0.5), (0, 0), (640, 380)), image(UI + "Panel", 30)], [
        loc("Coin_Buy_Caption", 786, anchor=(0.5, 0), pos=(0, 40), size=(560, 60), font=34, color=GOLD)] + confirm_imgs + [
        label("Coin_Buy_Get_Value_Text", value="0", anchor=(0.5, 0), pos=(40, 124), size=(260, 72), font=42, align="middle_left",
              pivot=(0.5, 0)),
        deco("Coin_Buy_Price_Icon", rect((0.5, 0), (-40, 212), (36, 36), pivot=(0.5, 0)), UI + "Icon_Gold"),
        label("Coin_Buy_Price_Text", value="0", anchor=(0.5, 0), pos=(50, 208), size=(140, 44), font=30, color=GOLD,
              align="middle_left", pivot=(0.5, 0)),
        mp.button("Coin_Buy_Yes_Button", 781, "Green", anchor=(0.5, 1), pos=(-130, -56), size=(220, 80)),
        mp.button("Coin_Buy_No_Button", 782, "Gray", anchor=(0.5, 1), pos=(130, -56), size=(220, 80))]))
    complete_imgs = [deco("Complete_" + n, rect((0.5, 0), (-90, 124), (72, 72), pivot=(0.5, 0)), UI + icon, active=False)
                     for n, icon in (("Coin_Img", "Icon_Coin"), ("Coin2_Img", "Icon_Coin2"), ("Grenade_Img", "Icon_Grenade"),
                                     ("Recovery_Img", "Icon_Recovery"))]
    kids = [node("Backdrop", [rect(stretch=True), image(color=DARK)]),
            deco("Backdrop_Vignette", rect(stretch=True), UI + "Vignette", color=[1, 1, 1, 0.6]),
            top_bar(794),
            tab("Package_Tap_Button", 1416, "Icon_Gem", 16), tab("Coin_Tap_Button", 773, "Icon_Coin", 226),
            tab("Gold_Tap_Button", 774, "Icon_Gold", 436), tab("Item_Tap_Button", 1415, "Icon_Grenade", 646),
            mode_tab("Coin_Mode_Tap_OJ", "Coin_Mode_Button", "Coin_Mode_Select", "Inactive_Text_Coin"),
            mode_tab("Package_Mode_Tap_OJ", "Package_Mode_Button", "Package_Mode_Select", "Inactive_Text_Package"),
            coin_view("Coin_Scroll_View_OJ", "Icon_Coin"), coin_view("Coin2_Scroll_View_OJ", "Icon_Coin2"),
            # One ad block beside the exchange of either coin view (the shop shows it with the coin tab).
            ad_block("1", 170, area_y + 50, w=600),
            gold_view, item_view, pack("Package_Scroll_View_OJ"), pack("Package2_Scroll_View_OJ"),
            confirm, complete_panel(complete_imgs, "Buy_Complete_Get_Value_Text")]
    panel = node("GOODS_SHOP_UI_Panel", [rect(stretch=True), {"type": "GOODS_SHOP_UI_Script"}], kids)
    mp.write("1_MainMenu_Prefab/GOODS_SHOP_UI_Panel", panel)


def goods_empty():
    kids = [label("Info_Text", 1418, anchor=(0.5, 0.42), size=(630, 160), font=30),
            mp.button("Yes_Button", 781, "Green", anchor=(0.5, 1), pos=(-130, -56), size=(220, 80)),
            mp.button("No_Button", 782, "Gray", anchor=(0.5, 1), pos=(130, -56), size=(220, 80)), mp.close_button()]
    win = mp.window((720, 400), kids, title_key=774)
    mp.write("1_MainMenu_Prefab/GOODS_EMPTY_UI_Panel", mp.popup("GOODS_EMPTY_UI_Panel", "GOODS_EMPTY_UI_Script", win))


def preview_rig():
    models = []
    for weapon, (kind, tint, length) in MODELS.items():
        models.append({"name": f"Weapon_{weapon}", "active": False, "scale": [1.0, 1.0, length],
                       # Turned side on, the grip at the holder's centre.
                       "rotation": [0, 90, 0], "position": [-0.15 * length, -0.02, 0],
                       "components": [{"type": "GunFigure", "kind": kind, "arms": False, "tint": tint}]})
    rig = {"name": "WEAPON_OJ_VIEW", "position": [0, -1000, 0], "components": [{"type": "WEAPON_OJ_VIEW_Script"}],
           "children": [{"name": "Model_Holder", "children": models}]}
    mp.write("1_MainMenu_Prefab/WEAPON_OJ_VIEW", rig)


if __name__ == "__main__":
    weapon_shop()
    weapon_received()
    weapon_slot()
    shortage_popup()
    goods_shop()
    goods_empty()
    preview_rig()
