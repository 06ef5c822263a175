#!/usr/bin/env python3
"""Writes the camera cut-scenes: the opening story and the stage fly-ins.

    python3 tools/scenes/cutscenes.py

Writes (replacing what an earlier run wrote):
  assets/Timeline/Cutscene_Begin.json     the opening story: the outbreak told in camera moves over the start
                                          screen's street, a horde walking in, a wreck bursting into flames,
                                          a screamer, and six typed lines
  assets/Timeline/Flyin_<map>.json        a fly-in for every Scenario map: from high over the zombies' end of
                                          the map down to the player's eyes, with one typed line
  assets/Timeline/Flyin_Defense_Mode.json the fly-in of Defense stage 1 (a chase shot along the convoy's road)
and puts into the scenes:
  0_First_Scene   "Intro_Timeline", the story's timeline player with its camera, horde and props (the story's
                  letterbox, counter, line and skip button are the "Intro" panel of tools/ui_theme/make_panels.py,
                  which must run first);
  every map       "GamePlay_Setting", the controller, the player's rig and the HUD gathered under one object
                  that the fly-in shows when it ends, "Flyin_Timeline" with the fly-in camera, and the fly-in
                  panel "CUTSCENE_TO_GAMEPLAY" on the overlay canvas.
Timeline format: engine/timeline.h.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = ROOT / "assets"
SCENES = ASSETS / "scenes"
sys.path.insert(0, str(ROOT / "tools" / "ui_theme"))
from make_panels import TEXT, button, image, node, rect, text  # noqa: E402

MAPS = ["Map_001", "Map_002", "Map_003", "Map_004", "Map_005", "Map_006", "Map_007", "Map_008", "Map_009", "Map_010",
        "Map_011"]
FLYIN_LINES = {"Map_001": 3103, "Map_002": 3104, "Map_003": 3105, "Map_004": 3106, "Map_005": 3107,
               "Map_006": 3500, "Map_007": 3501, "Map_008": 3502, "Map_009": 3503, "Map_010": 3504, "Map_011": 3505}
DEFENSE_LINE = 3108
PLAY_SETTING = "GamePlay_Setting"
PLAY_OBJECTS = ("GAMEPLAY_Script", "2_GamePlay_Prefab/PLAYER", "2_GamePlay_Prefab/GAMEPLAY_UI_Panel")
PLAYER_EYE = [0, 1.6, 0]  # the rig's camera: Player_Char_OJ at 1.6 m, looking down +Z
PLAYER_FOV = 45
TYPING = "Sound_Text_typing_effect"


def r3(v):
    return [round(x, 3) for x in v]


def pose(t, position, look_at=None, rotation=None, fov=None, ease="in_out_quad"):
    k = {"time": round(t, 3), "position": r3(position)}
    if look_at is not None:
        k["look_at"] = r3(look_at)
    else:
        k["rotation"] = r3(rotation or [0, 0, 0])
    if fov is not None:
        k["fov"] = fov
    if ease:
        k["ease"] = ease
    return k


def write_json(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ROOT))


# --- The opening story ------------------------------------------------------------------------------

STORY_SKY = [0.16, 0.12, 0.2]
# (time, key): each line types over 1.6 s into the story's text field.
STORY_LINES = [(0.6, 865), (3.3, 3100), (6.0, 866), (8.7, 3102), (11.4, 867), (15.6, 868)]
STORY_DURATION = 19.5
# The horde: (kind, state, start, end, delay, speed per 60-fps frame)
HORDE = [("walker", "WALK_1", (-2.5, 62), (-1.8, 12), 0.0, 0.024), ("runner", "WALK_201", (2.0, 70), (1.5, 11), 0.5, 0.034),
         ("walker", "WALK_3", (4.5, 58), (3.6, 13), 0.2, 0.022), ("crawler", "WALK_2", (-4.8, 54), (-3.5, 12), 0.0, 0.016),
         ("walker", "WALK_1", (0.4, 74), (0.2, 14), 1.0, 0.028), ("bloater", "WALK_4", (-1.0, 66), (-0.8, 15), 0.6, 0.018),
         ("walker", "WALK_5", (5.8, 68), (4.8, 16), 1.4, 0.026), ("runner", "WALK_202", (-5.6, 76), (-4.2, 14), 2.0, 0.03)]


def story_timeline():
    camera = [
        # The city from above at dusk: the outbreak spreads.
        pose(0.0, [34, 36, 86], look_at=[0, 0, 36], fov=50),
        pose(5.5, [16, 24, 56], look_at=[0, 0, 28], fov=50),
        # Down in the street: the horde comes, a wreck bursts into flames.
        pose(5.5, [-3.6, 1.3, 22], look_at=[0.5, 1.4, 60], fov=55),
        pose(10.5, [-2.6, 1.0, 15], look_at=[0.5, 1.2, 52]),
        # The barricade, the last light on the street.
        pose(10.5, [5.5, 2.6, 15.5], look_at=[-1, 0.8, 5], fov=50),
        pose(15.0, [3.2, 2.0, 12.5], look_at=[-1, 1.0, 4]),
        # Back behind the barricade to the start screen's view.
        pose(15.0, [0, 7.5, -14], look_at=[0, 1, 30], fov=55),
        pose(19.0, [0, 1.7, -2], rotation=[4, 0, 0], fov=55, ease=None),
    ]
    sounds = [{"time": 0.3, "name": "Sound_Zombie_Idle_1"}, {"time": 8.0, "name": "Sound_Explosion"},
              {"time": 11.0, "name": "Sound_Scream"}, {"time": 13.0, "name": "Sound_Zombie_Idle_2"}]
    sounds += [{"time": t, "name": TYPING} for t, _ in STORY_LINES]
    sounds.sort(key=lambda k: k["time"])
    return {"duration": STORY_DURATION, "tracks": [
        {"type": "camera", "target": "Intro_Camera", "keys": camera},
        {"type": "active", "target": "Story_Fire", "keys": [{"time": 0, "active": False}, {"time": 8.0, "active": True}]},
        {"type": "clip", "target": "Story_Screamer", "keys": [{"time": 0, "state": "IDLE"}, {"time": 11.0, "state": "SCREAM"}]},
        {"type": "sound", "keys": sounds},
        {"type": "text", "target": "Story_Text", "keys": [{"time": t, "key": k, "duration": 1.6} for t, k in STORY_LINES]},
    ]}


def figure(name, kind, controller, state, position, yaw, extra=None):
    comps = [{"type": "Figure", "kind": kind},
             {"type": "Animator", "controller": controller, "parameters": {"Ani_Speed": 1}, "default_state": state}]
    return {"name": name, "position": r3(position), "rotation": [0, yaw, 0], "components": comps + (extra or [])}


def story_root():
    kids = [{"name": "Intro_Camera", "position": [34, 36, 86],
             "components": [{"type": "Camera", "fov": 50, "near": 0.1, "far": 220, "clear_color": STORY_SKY,
                             "fog": True, "fog_color": STORY_SKY, "fog_start": 16, "fog_end": 90}]}]
    for i, (kind, state, start, end, delay, speed) in enumerate(HORDE):
        a = {"name": f"Story_Point_{i}", "position": r3([end[0], 0, end[1]])}
        kids.append(a)
        kids.append(figure(f"Story_Zombie_{i}", kind, "Animation/Zombie", state, [start[0], 0, start[1]], 180,
                           [{"type": "CUTSCENE_OJ_MOVE_Script", "Start_Delay_Time": delay, "Move_Speed": speed,
                             "Rotation_Speed": 4, "Move_Point_OJ": [a["name"]]}]))
    kids.append(figure("Story_Screamer", "screamer", "Animation/Zombie_Screamer", "IDLE", [-3.2, 0, 34], 200))
    fire = {"name": "Story_Fire", "position": [6.2, 0, 30], "active": False, "children": [
        {"name": "Wreck", "position": [0, 0.6, 0], "rotation": [0, 28, 8], "scale": [2.0, 1.1, 4.2],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.16, 0.14, 0.13]}]}]}
    for j, (x, y, z, s, c) in enumerate([(0, 1.6, 0, 1.5, [1.0, 0.55, 0.15]), (0.5, 2.4, -0.8, 1.0, [1.0, 0.75, 0.3]),
                                         (-0.4, 2.1, 1.0, 1.1, [0.95, 0.35, 0.1]), (0.2, 3.2, 0.3, 0.7, [1.0, 0.85, 0.45])]):
        fire["children"].append({"name": f"Flame_{j}", "position": [x, y, z], "scale": [s, s * 1.3, s],
                                 "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": c, "emissive": True}]})
    kids.append(fire)
    return {"name": "Intro_Timeline", "active": False,
            "components": [{"type": "TimelinePlayer", "timeline": "Timeline/Cutscene_Begin"}], "children": kids}


def first_scene():
    path = SCENES / "0_First_Scene.json"
    scene = json.loads(path.read_text(encoding="utf-8"))
    scene["objects"] = [o for o in scene["objects"] if o.get("name") != "Intro_Timeline"] + [story_root()]
    write_json(path, scene)
    write_json(ASSETS / "Timeline" / "Cutscene_Begin.json", story_timeline())


# --- Stage fly-ins ----------------------------------------------------------------------------------

def zombie_end(scene):
    """How far down the street the map's zombie points reach [m]."""
    far = 40.0

    def walk(objs):
        nonlocal far
        for o in objs:
            if str(o.get("name", "")).startswith("ZOMBIE_"):
                for c in o.get("children", []):
                    p = c.get("position")
                    if p:
                        far = max(far, float(p[2]))
            walk(o.get("children", []))
    walk(scene["objects"])
    return far


def flyin_timeline(far, side, line):
    """From high over the zombies' end of the map down the street to the player's eyes."""
    camera = [
        pose(0.0, [10 * side, 20, far + 16], look_at=[0, 0, far * 0.55], fov=55),
        pose(2.6, [-8 * side, 9, far * 0.55], look_at=[0, 0.5, 10]),
        pose(4.8, [1.5 * side, 4.2, -7], look_at=[0, 1.4, 26]),
        pose(6.3, PLAYER_EYE, rotation=[0, 0, 0], fov=PLAYER_FOV, ease=None),
    ]
    return {"duration": 6.8, "tracks": [
        {"type": "camera", "target": "Flyin_Camera", "keys": camera},
        {"type": "sound", "keys": [{"time": 0.2, "name": "Sound_Zombie_Idle_2"}, {"time": 0.8, "name": TYPING}]},
        {"type": "text", "target": "Flyin_Text", "keys": [{"time": 0.8, "key": line, "duration": 1.8}]},
    ]}


def defense_timeline():
    """A chase shot: alongside the convoy's road, then up behind the car to the gunner's seat."""
    camera = [
        pose(0.0, [-14, 5, 40], look_at=[0, 1, 10], fov=55),
        pose(2.8, [9, 3.5, 18], look_at=[0, 1.5, 0]),
        pose(5.2, [0, 5.5, -12], look_at=[0, 2, 12]),
        pose(6.3, [0, 2.6, -1.5], rotation=[4, 0, 0], fov=PLAYER_FOV, ease=None),
    ]
    return {"duration": 6.8, "tracks": [
        {"type": "camera", "target": "Flyin_Camera", "keys": camera},
        {"type": "sound", "keys": [{"time": 0.2, "name": "Sound_Zombie_Idle_1"}, {"time": 0.8, "name": TYPING}]},
        {"type": "text", "target": "Flyin_Text", "keys": [{"time": 0.8, "key": DEFENSE_LINE, "duration": 1.8}]},
    ]}


def flyin_panel():
    return node("CUTSCENE_TO_GAMEPLAY", [rect(stretch=True), {"type": "CUTSCENE_TO_GAMEPLAY_Script",
                                                              "Playable_Director": "Flyin_Timeline",
                                                              "GamePlay_Setting_OJ": PLAY_SETTING,
                                                              "Skip_Button_OJ": "Skip_Button"}], [
        node("Bar_Top", [rect((0, 0), (0, 0), (0, 70), pivot=(0.5, 0), anchor_max=(1, 0)), image(color=[0, 0, 0, 1])]),
        node("Bar_Bottom", [rect((0, 1), (0, 0), (0, 120), pivot=(0.5, 1), anchor_max=(1, 1)), image(color=[0, 0, 0, 1])]),
        node("Flyin_Text", [rect((0.5, 1), (-60, -60), (1000, 90))] + text("", 34, TEXT) +
             [{"type": "CUTSCENE_TEXT_Script", "Text_Name": "TEXT"}]),
        button("Skip_Button", 790, "Gray", anchor=(1, 0), pos=(-130, 35), size=(200, 60), font=28)])


def flyin_root(timeline, camera_settings):
    cam = {"type": "Camera", "fov": 55, "near": 0.1, "far": 220}
    cam.update({k: v for k, v in camera_settings.items() if k in ("far", "clear_color", "fog", "fog_color",
                                                                     "fog_start", "fog_end")})
    return {"name": "Flyin_Timeline", "components": [{"type": "TimelinePlayer", "timeline": timeline}],
            "children": [{"name": "Flyin_Camera", "position": [0, 20, 80], "components": [cam]}]}


def is_play_object(o):
    return o.get("name") in PLAY_OBJECTS or o.get("template") in PLAY_OBJECTS


def maps():
    for i, m in enumerate(MAPS):
        path = SCENES / (m + ".json")
        scene = json.loads(path.read_text(encoding="utf-8"))
        objects = []
        for o in scene["objects"]:
            if o.get("name") == PLAY_SETTING:
                objects += o.get("children", [])  # taken apart and gathered again below
            elif o.get("name") != "Flyin_Timeline":
                objects.append(o)
        at = next((k for k, o in enumerate(objects) if is_play_object(o)), 0)
        play = [o for o in objects if is_play_object(o)]
        rest = [o for o in objects if not is_play_object(o)]
        for o in rest:
            if o.get("name") == "Canvas_Overlay_Type":
                o["children"] = [c for c in o.get("children", []) if c.get("name") != "CUTSCENE_TO_GAMEPLAY"]
                o["children"].append(flyin_panel())
        group = {"name": PLAY_SETTING, "active": False, "children": play}
        timeline = "Timeline/Flyin_" + m
        scene["objects"] = rest[:at] + [group] + rest[at:] + [flyin_root(timeline, scene["settings"].get("camera", {}))]
        write_json(path, scene)
        side = 1 if i % 2 == 0 else -1
        write_json(ASSETS / "Timeline" / ("Flyin_" + m + ".json"), flyin_timeline(zombie_end(scene), side, FLYIN_LINES[m]))
    write_json(ASSETS / "Timeline" / "Flyin_Defense_Mode.json", defense_timeline())


if __name__ == "__main__":
    first_scene()
    maps()
