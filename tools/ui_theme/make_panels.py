#!/usr/bin/env python3
"""Writes the start scene and the common popup templates in the interface theme.

    python3 tools/ui_theme/make_panels.py

One place decides the look: the dimmed backdrop behind a modal popup, the rounded window with
its border, the coloured buttons with their click sound, the text sizes. Writes
assets/scenes/0_First_Scene.json and the templates under
assets/0_FirstScene_Prefab, assets/1_MainMenu_Prefab, assets/8_UI_Img_Prefab and
assets/90_Common_Prefab. Sprites come from tools/ui_theme/make_sprites.py.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = ROOT / "assets"
UI = "8_UI_Img_Prefab/UI/"
PICS = "100_Image/UI/"

TEXT = [1.0, 0.96, 0.9, 1.0]
MUTED = [0.78, 0.82, 0.88, 1.0]
GOLD = [1.0, 0.83, 0.42, 1.0]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None, stretch=False):
    r = {"type": "Rect", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor), "pivot": list(pivot),
         "position": list(pos), "size": list(size)}
    if stretch:
        r = {"type": "Rect", "stretch": True}
    return r


def node(name, comps, children=None, active=None):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def image(sprite=None, border=0, color=None, raycast=True, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if border:
        c["border"] = border
    if color:
        c["color"] = color
    if not raycast:
        c["raycast"] = False
    c.update(extra)
    return c


def text(value="", size=30, color=None, align="middle_center", key=None):
    comps = [{"type": "Text", "text": value, "font_size": size, "color": color or TEXT, "align": align}]
    if key is not None:
        comps.append({"type": "Localizer", "FileName": "TEXT", "StringKey": key})
    return comps


def label(name, key=None, value="", anchor=(0.5, 0.5), pos=(0, 0), size=(500, 60), font=30, color=None,
          align="middle_center", stretch=False, anchor_max=None, pivot=(0.5, 0.5)):
    return node(name, [rect(anchor, pos, size, anchor_max=anchor_max, stretch=stretch, pivot=pivot)] +
                text(value, font, color, align, key))


def one_line(n):
    """A label kept on one line: a long word shrinks to fit instead of wrapping onto the box's edge."""
    for c in n["components"]:
        if c["type"] == "Text":
            c["wrap"] = False
    return n


def button(name, key, colour="Green", anchor=(0.5, 0.5), pos=(0, 0), size=(240, 84), font=32):
    return node(name, [rect(anchor, pos, size), image(UI + "Button_" + colour, 22), {"type": "Button"},
                       {"type": "Button_Script"}],
                [node(name + "_Text", [rect(stretch=True)] + text("", font, TEXT, key=key))])


def close_button(name="Exit_Button"):
    return node(name, [rect((1, 0), (-14, 14), (72, 72), pivot=(0.5, 0.5)), image(UI + "Close_Button"),
                       {"type": "Button"}, {"type": "Button_Script"}])


def dim(alpha=0.62):
    return node("Dim", [rect(stretch=True), image(color=[0.02, 0.03, 0.05, alpha])])


REFERENCE_H = 720  # the canvas height every window is laid out in


def title_drop(window_h, title_h):
    """How far a title ribbon centred on a window's top edge moves down so it stays on a 720-high screen."""
    return max(0, title_h / 2 + 4 - (REFERENCE_H - window_h) / 2)


def window(size, children, title_key=None, sprite="Panel"):
    kids = []
    if title_key is not None:
        kids.append(node("Title", [rect((0.5, 0), (0, title_drop(size[1], 70)), (size[0] * 0.62, 70)),
                                   image(UI + "Panel_Title", 24)],
                         [label("Title_Text", title_key, stretch=True, font=36)]))
    kids += children
    return node("Window", [rect((0.5, 0.5), (0, 0), size), image(UI + sprite, 30)], kids)


def keep_title_on_screen(win):
    """Moves a window's title ribbon down as far as title_drop says, whoever built the window."""
    wr = next((c for c in win.get("components", []) if c["type"] == "Rect"), None)
    for c in win.get("children", []):
        tr = next((k for k in c.get("components", []) if k["type"] == "Rect"), None)
        if c.get("name") == "Title" and wr and tr and "size" in wr and tr.get("anchor_min") == [0.5, 0]:
            tr["position"] = [tr["position"][0], title_drop(wr["size"][1], tr["size"][1])]


def popup(name, script, win, extra_comps=None):
    keep_title_on_screen(win)
    comps = [rect(stretch=True), {"type": script}] + (extra_comps or [])
    return node(name, comps, [dim(), win])


def write(path, data):
    p = ASSETS / (path + ".json")
    p.parent.mkdir(parents=True, exist_ok=True)
    p.write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", p.relative_to(ROOT))


def message_popup(name, script, key, buttons, title_key=None, size=(720, 400), extra=None, info_name="Info_Text"):
    kids = [label(info_name, key, anchor=(0.5, 0.42), size=(size[0] - 90, size[1] - 190), font=32)] + (extra or []) + buttons
    return popup(name, script, window(size, kids, title_key))


def backdrop(camera_pos, look_pitch, sky, night=False):
    """A street at the edge of town: ground, buildings, a barricade and a few figures."""
    objs = [
        {"name": "Main_Camera", "position": camera_pos, "rotation": [look_pitch, 0, 0],
         "components": [{"type": "Camera", "fov": 55, "near": 0.1, "far": 220, "clear_color": sky,
                         "fog": True, "fog_color": sky, "fog_start": 14, "fog_end": 70}]},
        {"name": "Sun", "rotation": [38, -35, 0],
         "components": [{"type": "Light", "color": [1.0, 0.78, 0.6], "intensity": 0.95, "ambient": [0.22, 0.22, 0.3]}]},
        {"name": "Ground", "scale": [160, 1, 160], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.2, 0.21, 0.22]}]},
        {"name": "Road", "position": [0, 0.01, 20], "scale": [7, 1, 120], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.13, 0.13, 0.14]}]},
    ]
    buildings = [(-11, 14, 6, 9, 0.42), (-10, 26, 7, 14, 0.36), (-12, 40, 8, 11, 0.4), (11, 12, 6, 7, 0.45),
                 (12, 24, 7, 16, 0.34), (11, 38, 6, 10, 0.4), (-3, 58, 12, 20, 0.3), (8, 55, 8, 13, 0.33)]
    for i, (x, z, w, h, c) in enumerate(buildings):
        objs.append({"name": f"Building_{i}", "position": [x, h / 2, z], "scale": [w, h, 6],
                     "components": [{"type": "MeshRenderer", "mesh": "box", "color": [c, c * 0.95, c * 0.9]}]})
    objs += [
        {"name": "Barricade_1", "position": [-1.8, 0.5, 6], "rotation": [0, 12, 0], "scale": [3, 1, 0.6],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.45, 0.33, 0.2]}]},
        {"name": "Barricade_2", "position": [2.2, 0.45, 6.5], "rotation": [0, -8, 0], "scale": [2.4, 0.9, 0.6],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.5, 0.36, 0.22]}]},
        {"name": "Barrel", "position": [4.2, 0.6, 7], "scale": [0.8, 1.2, 0.8],
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.65, 0.18, 0.12]}]},
        {"name": "Street_Lamp", "position": [-4, 3.6, 10], "scale": [0.5, 0.5, 0.5],
         "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [1.0, 0.85, 0.5], "emissive": True}]},
        {"name": "Lamp_Post", "position": [-4, 1.8, 10], "scale": [0.15, 3.6, 0.15],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.2, 0.2, 0.22]}]},
    ]
    for i, (x, z) in enumerate([(-2.5, 16), (1.5, 20), (3.2, 26), (-1, 30)]):
        objs.append({"name": f"Walker_{i}", "position": [x, 0.9, z], "scale": [0.6, 0.9, 0.6],
                     "components": [{"type": "MeshRenderer", "mesh": "capsule", "color": [0.32, 0.42, 0.3]}],
                     "children": [{"name": "Head", "position": [0, 1.2, 0], "scale": [0.7, 0.6, 0.7],
                                   "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [0.42, 0.52, 0.38]}]}]})
    return objs


def first_scene():
    gauge = node("Loading_Gauge_Group", [rect((0.5, 1), (0, -96), (720, 110))], [
        label("Loading_Caption", 763, anchor=(0.5, 0), pos=(0, 18), size=(720, 40), font=28, color=MUTED),
        node("Gauge_Back", [rect((0.5, 1), (0, -34), (720, 40)), image(UI + "Gauge_Back", 12, raycast=False)], [
            node("Gauge_Img", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                               image(UI + "Gauge_Fill", 12, raycast=False, fill_method="horizontal", fill_amount=0)]),
            label("Gauge_Text", value="0%", stretch=True, font=26)])])
    touch = node("Touch_Screen_Button", [rect(stretch=True), image(color=[0, 0, 0, 0]), {"type": "Button"},
                                         {"type": "Button_Script", "Button_Down_Ani_Use": False}], [
        node("Touch_Plate", [rect((0.5, 1), (0, -110), (640, 76)), image(UI + "Toast_Plate", 30, raycast=False)], [
            label("Touch_Text", 764, stretch=True, font=34, color=GOLD)])])
    # The opening story's letterbox, counter, typed line and skip button; its camera moves, props and
    # timeline are the root object "Intro_Timeline" that tools/scenes/cutscenes.py adds.
    intro = node("Intro", [rect(stretch=True), {"type": "CUTSCENE_TO_BEGIN_Script", "Playable_Director": "Intro_Timeline",
                                                "GamePlay_Setting_OJ": "Title_Group", "Camera_OJ": "Main_Camera",
                                                "Skip_Button_OJ": "Skip_Button"}], [
        node("Bar_Top", [rect((0, 0), (0, 0), (0, 90), pivot=(0.5, 0), anchor_max=(1, 0)), image(color=[0, 0, 0, 1])]),
        node("Bar_Bottom", [rect((0, 1), (0, 0), (0, 150), pivot=(0.5, 1), anchor_max=(1, 1)), image(color=[0, 0, 0, 1])]),
        label("Counter_Caption", 3101, anchor=(0, 0), pos=(40, 14), size=(560, 30), font=22, color=MUTED,
              align="middle_left", pivot=(0, 0)),
        node("Counter", [rect((0, 0), (40, 44), (560, 40), pivot=(0, 0)),
                         {"type": "Text", "text": "1", "font_size": 34, "color": [1, 0.4, 0.35, 1], "align": "middle_left"},
                         {"type": "INTRO_Script", "count": 7800000}]),
        node("Story_Text", [rect((0.5, 1), (0, -75), (1100, 110))] + text("", 34, TEXT) +
             [{"type": "CUTSCENE_TEXT_Script", "Text_Name": "TEXT"}]),
        button("Skip_Button", 790, "Gray", anchor=(1, 0), pos=(-130, 45), size=(200, 70), font=28)], active=False)
    canvas = node("Canvas_Camera_Type", [rect(stretch=True), {"type": "Canvas", "mode": "camera"}], [
        node("Vignette", [rect(stretch=True), image(UI + "Vignette", raycast=False, color=[1, 1, 1, 0.85])]),
        node("Title_Group", [rect(stretch=True)], [
            node("Title_Logo", [rect((0.5, 0.3), (0, 0), (760, 170)), image(PICS + "Title_Logo", raycast=False)]),
            label("Subtitle_Text", 868, anchor=(0.5, 0.3), pos=(0, 110), size=(900, 50), font=30, color=MUTED)]),
        label("Version_Text", value="Ver", anchor=(1, 1), pos=(-120, -24), size=(220, 36), font=22, color=MUTED,
              align="middle_right"),
        gauge, touch, intro])
    overlay = node("Canvas_Overlay_Type", [rect(stretch=True), {"type": "Canvas", "mode": "overlay"}])
    scene = {"settings": {"about": "the start screen: version check, consent, opening story, loading the lobby"},
             "objects": backdrop([0, 1.7, -2], 4, [0.32, 0.26, 0.34]) + [canvas, overlay,
                                                                          {"name": "FIRST_Script", "components": [{"type": "FIRST_Script"}]}]}
    write("scenes/0_First_Scene", scene)


def common_panels():
    write("90_Common_Prefab/LOADING_ROTATE_Panel", node("LOADING_ROTATE_Panel", [rect(stretch=True), {"type": "LOADING_Script"}], [
        dim(0.35), node("Loading_Img", [rect((0.5, 0.5), (0, 0), (110, 110)), image(UI + "Loading_Ring", raycast=False)]),
        label("Loading_Text", 763, anchor=(0.5, 0.5), pos=(0, 90), size=(400, 50), font=28, color=MUTED)]))

    move = node("SCENE_MOVE_UI_Panel", [rect(stretch=True), {"type": "SCENE_MOVE_Script", "Background_Sprites": [
        PICS + "Loading_Screamer", PICS + "Loading_Rush", PICS + "Loading_Boss", PICS + "Loading_Defense"]}], [
        node("Blocker", [rect(stretch=True), image(color=[0, 0, 0, 1])]),
        node("Background_Img", [rect(stretch=True), image(PICS + "Loading_Screamer", raycast=False)]),
        node("Caption_Band", [rect((0, 1), (0, 0), (0, 220), pivot=(0.5, 1), anchor_max=(1, 1)),
                              image(color=[0.02, 0.02, 0.03, 0.78], raycast=False)], [
            label("Title_Name_Text", 106, anchor=(0, 0), pos=(60, 22), size=(900, 56), font=42, color=GOLD, align="middle_left",
                  pivot=(0, 0)),
            label("Title_Info_Text", 107, anchor=(0, 0), pos=(60, 84), size=(1100, 70), font=30, align="upper_left",
                  pivot=(0, 0)),
            node("Loading_Gauge_Back", [rect((0, 1), (0, -34), (-120, 34), anchor_max=(1, 1)), image(UI + "Gauge_Back", 12, raycast=False)], [
                node("Loading_Gauge_Img", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                           image(UI + "Gauge_Fill", 12, raycast=False, fill_method="horizontal", fill_amount=0)]),
                label("Loading_Num_Text", value="0%", stretch=True, font=24)])])])
    write("90_Common_Prefab/SCENE_MOVE_UI_Panel", move)

    toast = node("ToastPopup", [rect((0.5, 0.78), (0, 0), (820, 96)), {"type": "TOAST_MESSAGE_Script"}], [
        node("Background_OJ", [rect(stretch=True), image(UI + "Toast_Plate", 30, raycast=False)]),
        label("Toast_Message", anchor=(0.5, 0.5), size=(760, 84), font=30)])
    write("8_UI_Img_Prefab/ToastPopup", toast)

    ok = lambda: button("OK_Button", 779, "Green", anchor=(0.5, 1), pos=(0, -70))
    write("1_MainMenu_Prefab/Ad_Failed_UI_Panel",
          message_popup("Ad_Failed_UI_Panel", "NETWORK_ERROR_UI_Script", 257, [ok(), close_button()]))
    hearts = node("Hearts", [rect((0.5, 0), (0, 70), (8 * 54, 50))],
                  [node(f"Heart_{i}", [rect((0, 0.5), (i * 54 + 27, 0), (48, 48)), image(UI + "Heart", raycast=False)]) for i in range(8)])
    write("1_MainMenu_Prefab/HPFull_UI_Panel",
          message_popup("HPFull_UI_Panel", "ONE_TAP_OFF_PANEL_Script", 874, [ok(), close_button("Cancle_Button")], extra=[hearts]))
    turret = node("Turret_Img", [rect((0.5, 0), (0, 150), (240, 120)), image("8_UI_Img_Prefab/Weapon_UI/Weapon_23", raycast=False)])
    write("1_MainMenu_Prefab/DEFENSE_CHAPTER_REWARD_UI_Panel",
          message_popup("DEFENSE_CHAPTER_REWARD_UI_Panel", "ONE_TAP_OFF_PANEL_Script", 875, [ok(), close_button("Cancle_Button")],
                        title_key=836, size=(720, 460), extra=[turret]))
    stars = node("Stars", [rect((0.5, 0), (0, 80), (220, 70))],
                 [node(f"Star_{i}", [rect((0, 0.5), (i * 75 + 35, 0), (66, 66)), image(UI + "Star", raycast=False)]) for i in range(3)])
    write("1_MainMenu_Prefab/MODE_OPEN_UI_Panel",
          message_popup("MODE_OPEN_UI_Panel", "ONE_TAP_OFF_PANEL_Script", 876, [ok(), close_button("Cancle_Button")], extra=[stars]))
    write("1_MainMenu_Prefab/GAME_EXIT_UI_Panel",
          message_popup("GAME_EXIT_UI_Panel", "GAME_EXIT_UI_Script", 828, [
              button("Yes_Button", 781, "Red", anchor=(0.5, 1), pos=(-140, -70)),
              button("No_Button", 782, "Gray", anchor=(0.5, 1), pos=(140, -70)), close_button()]))
    write("1_MainMenu_Prefab/More_Game_UI_Panel",
          message_popup("More_Game_UI_Panel", "MORE_GAME_UI_Script", 873, [ok(), close_button()]))
    reward = node("Reward_Group", [rect((0.5, 1), (0, -160), (300, 64)), image(UI + "Panel_Dark", 30, raycast=False)], [
        node("Reward_Icon", [rect((0, 0.5), (8, 0), (56, 56), pivot=(0, 0.5)), image(UI + "Icon_Gold", raycast=False)]),
        label("Reward_Text", value="100", anchor=(0, 0.5), pos=(80, 0), size=(200, 56), font=34, color=GOLD, align="middle_left",
              pivot=(0, 0.5))])
    update = popup("UPDATE_UI_Panel", "UPDATE_POPUP_UI_Script", window((760, 480), [
        label("Info_Text", 829, anchor=(0.5, 0), pos=(0, 140), size=(680, 120), font=32), reward,
        button("Yes_Button", 781, "Green", anchor=(0.5, 1), pos=(-140, -66)),
        button("No_Button", 782, "Gray", anchor=(0.5, 1), pos=(140, -66)), close_button()], title_key=610))
    write("1_MainMenu_Prefab/UPDATE_UI_Panel", update)

    def page(name, key, buttons, active):
        return node(name, [rect(stretch=True)], [label(name + "_Text", key, anchor=(0.5, 0), pos=(0, 170), size=(760, 200), font=30)] + buttons,
                    active=active)
    gdpr = popup("GDPR_UI_Panel", "GDPR_UI_Script", window((860, 540), [
        page("GDPR_Panel_0", 841, [
            button("Agree_Button", 842, "Green", anchor=(0.5, 1), pos=(-150, -150), size=(270, 84)),
            button("Disagree_Button", 843, "Gray", anchor=(0.5, 1), pos=(150, -150), size=(270, 84)),
            button("Learn_More_Button", 844, "Blue", anchor=(0.5, 1), pos=(0, -56), size=(300, 66), font=28)], True),
        page("GDPR_Panel_1", 870, [
            button("Read_Agree_Button", 842, "Green", anchor=(0.5, 1), pos=(-150, -150), size=(270, 84)),
            button("Back_Button", 791, "Gray", anchor=(0.5, 1), pos=(150, -150), size=(270, 84)),
            button("Privacy_Link_Button", 815, "Blue", anchor=(0.5, 1), pos=(0, -56), size=(300, 66), font=28)], False),
        page("GDPR_Panel_2", 845, [
            button("Yes_Button", 781, "Red", anchor=(0.5, 1), pos=(-150, -90), size=(270, 84)),
            button("No_Button", 782, "Gray", anchor=(0.5, 1), pos=(150, -90), size=(270, 84))], False)], title_key=815))
    write("0_FirstScene_Prefab/GDPR_UI_Panel", gdpr)


if __name__ == "__main__":
    first_scene()
    common_panels()
