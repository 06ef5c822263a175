#!/usr/bin/env python3
"""Writes the options panel and the platform-service popups in the interface theme.

    python3 tools/ui_theme/make_service_panels.py

The options panel (two pages, the language sub-panel and the backup and restore sub-panels), the gift
popup, the review popup and the local leaderboard screen, under assets/1_MainMenu_Prefab, with the
look of tools/ui_theme/make_panels.py.
"""
import make_panels as mp
from make_panels import GOLD, MUTED, UI, button, close_button, image, label, node, popup, rect, window, write

LANGUAGE_NAMES = ["English", "한국어", "日本語", "简体中文", "繁體中文", "Português", "Español", "Bahasa Indonesia",
                  "Français", "Deutsch", "Italiano", "Русский", "ไทย", "Türkçe", "Tiếng Việt"]

# Text keys of this panel's own texts (assets/Localize.json).
K_GIFT_TITLE, K_GIFT_INFO, K_REVIEW_TITLE, K_REVIEW_INFO, K_REVIEW_RATE, K_REVIEW_LATER = 1500, 1501, 1502, 1503, 1504, 1505
K_BOARD_SCENARIO, K_BOARD_BONUS, K_BOARD_LEVEL = 1506, 1507, 1508
K_PAGE_MORE, K_PAGE_BACK, K_FULL_SCREEN, K_MOUSE, K_INVERT, K_PAD, K_CONTROLS = 1509, 1510, 1511, 1512, 1513, 1514, 1515
K_CONSENT, K_USER_ID, K_LANGUAGE_NOTE, K_CONTROLS_LIST = 1516, 1517, 1518, 1519
K_OK, K_YES, K_NO, K_TITLE_OPTIONS, K_RANKINGS = 779, 781, 782, 798, 1101


def mark(name, active=False):
    """The selection frame over a choice button."""
    return node(name, [rect(stretch=True), image(UI + "Panel_Title", 18, raycast=False, color=[1.0, 0.85, 0.3, 0.9])],
                active=active)


def choice(name, key=None, value="", x=0, y=0, w=110, mark_name=None):
    kids = [mark(mark_name)] if mark_name else []
    kids.append(label(name + "_Text", key, value=value, stretch=True, font=24))
    return node(name, [rect((0, 0), (x, y), (w, 52), pivot=(0, 0.5)), image(UI + "Button_Gray", 18), {"type": "Button"},
                       {"type": "Button_Script"}], kids)


def row_label(key, y, x=36, w=204):
    return label(f"Row_{key}_Text", key, anchor=(0, 0), pos=(x, y), size=(w, 52), font=26, align="middle_left", pivot=(0, 0.5))


def slider(name, x, y, w=300, value=0.5):
    return node(name, [rect((0, 0), (x, y), (w, 36), pivot=(0, 0.5)), image(UI + "Gauge_Back", 12),
                       {"type": "Slider", "min": 0, "max": 1, "value": value}], [
        node(name + "_Fill", [rect(stretch=True), image(UI + "Gauge_Fill", 12, raycast=False, fill_method="horizontal",
                                                       fill_amount=value)])])


def toggle(name, on_name, x, y):
    return node(name, [rect((0, 0), (x, y), (110, 52), pivot=(0, 0.5)), image(UI + "Button_Gray", 18), {"type": "Button"},
                       {"type": "Button_Script"}, {"type": "Toggle"}], [
        # The ON plate is drawn over the OFF label, which it hides.
        label(name + "_Off_Text", value="OFF", stretch=True, font=24, color=MUTED),
        node(on_name, [rect(stretch=True), image(UI + "Button_Green", 18, raycast=False)], [
            label(on_name + "_Text", value="ON", stretch=True, font=24)], active=False)])


def link_button(name, key, x, y, colour="Blue", w=250):
    b = button(name, key, colour, anchor=(0, 0), pos=(x + w / 2, y), size=(w, 56), font=24)
    b["children"][0]["components"][1]["font_size"] = 22
    return b


def sub_panel(name, key, buttons):
    """A confirmation or notice over the options window."""
    return node(name, [rect(stretch=True)], [
        node(name + "_Dim", [rect(stretch=True), image(color=[0.02, 0.03, 0.05, 0.55])]),
        node(name + "_Window", [rect((0.5, 0.5), (0, 0), (640, 330)), image(UI + "Panel", 30)],
             [label(name + "_Text", key, anchor=(0.5, 0), pos=(0, 110), size=(580, 150), font=26)] + buttons)], active=False)


def options_panel():
    W, H = 940, 600  # fits the narrowest (4:3) canvas, 960 wide
    x2 = 510  # the right column
    first = [
        row_label(803, 80), slider("Sound_SE_Slider", 248, 80, 240),
        row_label(804, 136), slider("Sound_BG_Slider", 248, 136, 240),
        row_label(805, 192), slider("Sensitivity_Slider", 248, 192, 240),
        row_label(806, 248)] + [
        choice(f"Quality_{n}_Button", value=str(n), x=248 + (n - 1) * 49, y=248, w=44, mark_name=f"Quality_Select_Img_{n - 1}")
        for n in range(1, 6)] + [
        row_label(807, 304)] + [
        choice(f"Blood_{n}_Button", key=825 + n, x=248 + n * 82, y=304, w=78, mark_name=f"Blood_Select_Img_{n}") for n in range(3)] + [
        row_label(808, 360),
        choice("FPS_0_Button", value="30", x=248, y=360, w=78, mark_name="FPS_Select_Img_0"),
        choice("FPS_1_Button", value="60", x=330, y=360, w=78, mark_name="FPS_Select_Img_1"),
        node("Vib_OJ_Root", [rect((0, 0), (0, 0), (600, 60), pivot=(0, 0))], [row_label(809, 416), toggle("Vibration_Toggle", "Vibration_ON_Img", 248, 416)]),
        row_label(810, 472), toggle("Push_Toggle", "Push_ON_Img", 248, 472),
        # The right column: language, cloud, links.
        row_label(811, 80, x=x2, w=150),
        link_button("Language_Change_Button", None, x2 + 160, 80, "Orange", 240),
        label("Language_Note_Text", K_LANGUAGE_NOTE, anchor=(0, 0), pos=(x2, 124), size=(400, 36), font=20, color=MUTED,
              align="middle_left", pivot=(0, 0.5)),
        link_button("Data_Save_Button", 812, x2, 176, "Green", 195),
        link_button("Data_Load_Button", 813, x2 + 205, 176, "Green", 195),
        label("Save_Data_Time_Text", value="----.--.--", anchor=(0, 0), pos=(x2, 222), size=(500, 36), font=22, color=MUTED,
              align="middle_left", pivot=(0, 0.5)),
        link_button("CustomerSupport_Button", 814, x2, 280, w=195),
        link_button("PrivacyPolicy_Button", 815, x2 + 205, 280, w=195),
        link_button("TermsofService_Button", 816, x2, 340, w=195),
        node("GDPR_Button", [rect((0, 0), (x2 + 205 + 97.5, 340), (195, 56)), image(UI + "Button_Blue", 22), {"type": "Button"},
                             {"type": "Button_Script"}], [label("GDPR_Button_Text", K_CONSENT, stretch=True, font=24)]),
        label("Version_Text", 765, anchor=(0, 0), pos=(x2, 404), size=(500, 36), font=22, color=MUTED, align="middle_left", pivot=(0, 0.5)),
        label("User_ID_Text", value="", anchor=(0, 0), pos=(x2, 440), size=(500, 36), font=22, color=MUTED, align="middle_left",
              pivot=(0, 0.5)),
        link_button("Page_2_Button", K_PAGE_MORE, x2 + 130, 530, "Orange", 270),
    ]
    page1 = node("Option_Page_1", [rect(stretch=True)], first)
    page2 = node("Option_Page_2", [rect(stretch=True)], [
        row_label(K_FULL_SCREEN, 80, w=250), toggle("Full_Screen_Toggle", "Full_Screen_ON_Img", 300, 80),
        row_label(K_MOUSE, 136, w=250), slider("Mouse_Sensitivity_Slider", 300, 136, 180),
        row_label(K_INVERT, 192, w=250), toggle("Invert_Y_Toggle", "Invert_Y_ON_Img", 300, 192),
        row_label(K_PAD, 248, w=250), slider("Pad_Sensitivity_Slider", 300, 248, 180),
        label("Controls_Title", K_CONTROLS, anchor=(0, 0), pos=(x2, 80), size=(400, 52), font=28, color=GOLD,
              align="middle_left", pivot=(0, 0.5)),
        label("Controls_Text", K_CONTROLS_LIST, anchor=(0, 0), pos=(x2, 120), size=(410, 380), font=18,
              align="upper_left", pivot=(0, 0)),
        link_button("Page_1_Button", K_PAGE_BACK, 40, 530, "Orange", 270),
    ], active=False)
    languages = node("Language_Panel", [rect(stretch=True)], [
        node("Language_Dim", [rect(stretch=True), image(color=[0.02, 0.03, 0.05, 0.55])]),
        node("Language_Window", [rect((0.5, 0.5), (0, 0), (900, 520)), image(UI + "Panel", 30)], [
            choice(f"Language_Button ({n})", value=name, x=40 + (n % 3) * 280, y=70 + (n // 3) * 80, w=260,
                   mark_name=f"Language_Check_Img_{n}") for n, name in enumerate(LANGUAGE_NAMES)] + [
            close_button("Language_Exit_Button")])], active=False)
    ok = lambda name: button(name, K_OK, "Green", anchor=(0.5, 1), pos=(0, -60))
    yes_no = lambda prefix: [button(prefix + "_OK_Button", K_YES, "Green", anchor=(0.5, 1), pos=(-140, -60)),
                             button(prefix + "_NO_Button", K_NO, "Gray", anchor=(0.5, 1), pos=(140, -60))]
    subs = [sub_panel("Data_Save_Panel", 817, yes_no("Data_Save")),
            sub_panel("Data_Save_Success_Panel", 818, [ok("Data_Save_Success_OK_Button")]),
            sub_panel("Data_Load_Panel", 819, yes_no("Data_Load")),
            sub_panel("Data_Load_Success_Panel", 820, [ok("Data_Load_Success_OK_Button")]),
            sub_panel("Data_Load_Empty_Panel", 821, [ok("Data_Load_Empty_OK_Button")])]
    win = window((W, H), [page1, page2, close_button()], K_TITLE_OPTIONS)
    panel = popup("MAINMENU_OPTION_UI_Panel", "MAINMENU_OPTION_UI_Script", win)
    panel["children"] += [languages] + subs
    write("1_MainMenu_Prefab/MAINMENU_OPTION_UI_Panel", panel)


def gift_popup():
    icons = ["Icon_Coin", "Icon_Gold", "Icon_Grenade"]
    rows = [node(f"Gift_Item_{i}", [rect((0.5, 0), (-170 + i * 170, 210), (150, 150)), image(UI + "Panel_Dark", 30, raycast=False)], [
        node(f"Gift_Item_Icon_{i}", [rect((0.5, 0), (0, 60), (80, 80)), image(UI + icons[i], raycast=False)]),
        label(f"Gift_Item_Value_Text_{i}", value="x 0", anchor=(0.5, 1), pos=(0, -28), size=(150, 40), font=28, color=GOLD)])
        for i in range(3)]
    win = window((760, 470), [label("Info_Text", K_GIFT_INFO, anchor=(0.5, 0), pos=(0, 100), size=(680, 60), font=28)] + rows + [
        button("OK_Button", K_OK, "Green", anchor=(0.5, 1), pos=(0, -60))], K_GIFT_TITLE)
    write("1_MainMenu_Prefab/FIREBASE_GIFT_UI_Panel", popup("FIREBASE_GIFT_UI_Panel", "FIREBASE_GIFT_UI_Script", win))


def review_popup():
    stars = node("Stars", [rect((0.5, 0), (0, 210), (380, 76))],
                 [node(f"Star_{i}", [rect((0, 0.5), (i * 76 + 38, 0), (70, 70)), image(UI + "Star", raycast=False)]) for i in range(5)])
    win = window((760, 470), [label("Info_Text", K_REVIEW_INFO, anchor=(0.5, 0), pos=(0, 120), size=(680, 100), font=28), stars,
                              button("Right_Button", K_REVIEW_RATE, "Green", anchor=(0.5, 1), pos=(140, -60)),
                              button("Left_Button", K_REVIEW_LATER, "Gray", anchor=(0.5, 1), pos=(-140, -60))], K_REVIEW_TITLE)
    panel = popup("GameReview_UI_Panel", "REVIEW_POPUP_UI_Script", win)
    write("1_MainMenu_Prefab/GameReview_UI_Panel", panel)


def leaderboard_panel():
    def row(i, key, value_name):
        y = 120 + i * 90
        return node(f"Board_Row_{i}", [rect((0.5, 0), (0, y), (640, 76)), image(UI + "Panel_Dark", 30, raycast=False)], [
            label(f"Board_Row_{i}_Text", key, anchor=(0, 0.5), pos=(24, 0), size=(380, 60), font=28, align="middle_left", pivot=(0, 0.5)),
            label(value_name, value="-", anchor=(1, 0.5), pos=(-24, 0), size=(220, 60), font=32, color=GOLD, align="middle_right",
                  pivot=(1, 0.5))])
    win = window((760, 520), [row(0, K_BOARD_SCENARIO, "Board_Scenario_Value_Text"), row(1, K_BOARD_BONUS, "Board_Bonus_Value_Text"),
                              row(2, K_BOARD_LEVEL, "Board_Level_Value_Text"),
                              label("Player_Id_Text", value="", anchor=(0.5, 1), pos=(0, -110), size=(640, 40), font=22, color=MUTED),
                              button("OK_Button", K_OK, "Green", anchor=(0.5, 1), pos=(0, -50)), close_button()], K_RANKINGS)
    write("1_MainMenu_Prefab/LEADERBOARD_UI_Panel", popup("LEADERBOARD_UI_Panel", "LEADERBOARD_UI_Script", win))


if __name__ == "__main__":
    options_panel()
    gift_popup()
    review_popup()
    leaderboard_panel()
