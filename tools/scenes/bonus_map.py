#!/usr/bin/env python3
"""Writes the Bonus ride's map, "Map_082(Bonus)": a car stranded on a desert highway, seen from a helicopter.

    python3 tools/scenes/bonus_map.py

assets/scenes/Map_082(Bonus).json holds:
  the ground (highway, verges, sand) as the zombies' walkable surface, with wrecks and rocks about;
  "Normality_Car" (the intact car) and "Broken_Car" (its wreck, hidden until the car is lost);
  "HELICOPTER_POINT": the helicopter's route, an arc round the car high up, and "LookAt_OJ" on the car,
                      which the player faces and the zombies attack;
  "ZOMBIE_NORMAL_POINT" and "ZOMBIE_PATH_POINT": spawn points all round, out of the car's sight;
  "BROKEN_ARROW": the closing air strike, a ring of blasts round the car;
  "CUTSCENE_TO_BONUS": the opening (the helicopter flies in, a typed line) and the closing (six blasts
                       round the car, the helicopter pulls away), each a camera, a helicopter and a
                       timeline player, and the cut-scenes' canvas with the skip button;
  the player's rig, the two canvases and the combat HUD.
assets/Timeline/Bonus_Opening.json and Bonus_Closing.json: the two cut-scenes' timelines.
Object names are the ones bonus/ and combat/ look up. After a change, bake the walkable mesh
(build/release/navmesh_bake) and commit assets/Navigation with it.
"""
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from support_strikes import explosion, mesh  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
OUT = ROOT / "assets" / "scenes" / "Map_082(Bonus).json"
TIMELINES = ROOT / "assets" / "Timeline"
OPENING_TEXT = 3158    # the typed line as the helicopter arrives
CAR = [0, 1.0, 0]      # where the cut-scene cameras look

SAND = [0.76, 0.64, 0.45]
ROAD = [0.22, 0.22, 0.24]
LINE = [0.9, 0.82, 0.3]
ROUTE_RADIUS = 17.0    # [m] from the car, on the ground plane
ROUTE_HEIGHT = 13.0    # [m] above the road
ROUTE_POINTS = 7       # an arc of 150 degrees, walked back and forth
SPAWN_RADIUS = 42.0    # [m] zombies come out of the desert all round
PATH_RADIUS = 22.0     # [m] where the path zombies turn in towards the car


def box(name, pos, scale, color, rot=None):
    o = {"name": name, "position": [round(v, 3) for v in pos], "scale": scale, "components": [mesh("box", color)]}
    if rot:
        o["rotation"] = rot
    return o


def node(name, pos=None, rot=None, children=None, components=None, active=None):
    o = {"name": name}
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        o["rotation"] = [round(v, 3) for v in rot]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if active is not None:
        o["active"] = active
    return o


def car(name, body, wrecked):
    """A four-door car pointing along the road; the wreck is charred, lower and tilted, and smokes."""
    dark = [0.12, 0.11, 0.1]
    glass = [0.08, 0.09, 0.1] if wrecked else [0.35, 0.5, 0.6]
    parts = [
        box(name + "_Body", [0, 0.75, 0], [2.0, 0.8, 4.4], body),
        box(name + "_Cabin", [0, 1.45, -0.3], [1.8, 0.65, 2.3], body),
        box(name + "_Windscreen", [0, 1.45, 0.87], [1.7, 0.55, 0.06], glass),
        box(name + "_Rear_Window", [0, 1.45, -1.47], [1.7, 0.55, 0.06], glass),
        box(name + "_Roof_Rack", [0, 1.82, -0.3], [1.6, 0.08, 1.9], dark),
    ]
    for k, (x, z) in enumerate([(-1.0, 1.4), (1.0, 1.4), (-1.0, -1.4), (1.0, -1.4)]):
        parts.append({"name": f"{name}_Wheel_{k}", "position": [x, 0.38, z], "rotation": [0, 0, 90],
                      "scale": [0.76, 0.3, 0.76], "components": [mesh("cylinder", dark)]})
    if not wrecked:
        parts += [box(name + "_Light_L", [-0.65, 0.85, 2.21], [0.4, 0.18, 0.04], [1.0, 0.95, 0.7]),
                  box(name + "_Light_R", [0.65, 0.85, 2.21], [0.4, 0.18, 0.04], [1.0, 0.95, 0.7]),
                  box(name + "_Stripe", [0, 1.16, 0], [2.02, 0.12, 4.42], [0.95, 0.95, 0.92])]
    else:
        parts += [{"name": name + "_Fire", "position": [0, 1.6, 0.9], "scale": [1.2, 1.0, 1.2],
                   "components": [mesh("sphere", [1.0, 0.45, 0.1, 0.75], True)]},
                  {"name": name + "_Smoke", "position": [0, 2.2, 0],
                   "components": [{"type": "Effect_Burst", "Count": 12, "Mesh": "sphere",
                                   "Color": [0.12, 0.11, 0.1, 0.7], "Emissive": False, "Size": 1.4, "Speed": 1.6,
                                   "Spread": 25, "Gravity": -1.2, "Life": 2.5}]}]
    o = node(name, [0, 0.0 if not wrecked else -0.15, 0], [0, 12, 4 if wrecked else 0], parts, active=not wrecked)
    return o


def ground():
    kids = [box("Sand", [0, -0.05, 0], [200, 0.1, 200], SAND),
            box("Highway", [0, 0.01, 0], [9, 0.02, 200], ROAD, [0, 12, 0]),
            box("Verge_L", [0, 0.015, 0], [0.3, 0.02, 200], [0.85, 0.85, 0.8], [0, 12, 0]),
            ]
    # The centre line in dashes, along the road's heading of 12 degrees.
    h = math.radians(12)
    for k in range(-12, 13):
        d = k * 8.0
        kids.append(box(f"Dash_{k + 12}", [math.sin(h) * d, 0.025, math.cos(h) * d], [0.25, 0.02, 3.0], LINE,
                        [0, 12, 0]))
    kids[2]["position"] = [round(-4.4 * math.cos(h), 3), 0.015, round(4.4 * math.sin(h), 3)]
    kids.append(box("Verge_R", [4.4 * math.cos(h), 0.015, -4.4 * math.sin(h)], [0.3, 0.02, 200],
                    [0.85, 0.85, 0.8], [0, 12, 0]))
    return node("Ground", components=[{"type": "NavSurface", "walkable": True}], children=kids)


def props():
    kids = []
    # Wrecks left on the road, rocks and dry scrub in the sand: low, so the zombies walk round them.
    wrecks = [((-3.0, 24.0), 40, [0.45, 0.18, 0.12]), ((2.0, -26.0), -25, [0.25, 0.3, 0.38]),
              ((9.0, 38.0), 80, [0.5, 0.48, 0.42])]
    for k, ((x, z), yaw, colour) in enumerate(wrecks):
        kids.append(node(f"Wreck_{k}", [x, 0, z], [0, yaw, 0], [
            box(f"Wreck_{k}_Body", [0, 0.6, 0], [1.9, 0.7, 4.2], colour),
            box(f"Wreck_{k}_Cabin", [0, 1.2, -0.2], [1.7, 0.5, 2.0], [c * 0.7 for c in colour])]))
    rocks = [(-18, 9, 2.2), (21, -6, 1.6), (-11, -24, 2.8), (26, 20, 2.0), (-30, -8, 3.0), (14, 31, 1.4),
             (-24, 27, 2.4), (33, -27, 2.6), (-6, 34, 1.2), (8, -19, 1.1)]
    for k, (x, z, s) in enumerate(rocks):
        kids.append({"name": f"Rock_{k}", "position": [x, s * 0.3, z], "rotation": [0, k * 37 % 360, 0],
                     "scale": [s, s * 0.6, s * 0.8], "components": [mesh("sphere", [0.55, 0.45, 0.34])]})
    return node("Props", components=[{"type": "NavSurface", "walkable": True}], children=kids)


def helicopter_point():
    points = []
    for k in range(ROUTE_POINTS):
        a = math.radians(-75 + 150 * k / (ROUTE_POINTS - 1))  # 0 degrees: south of the car
        # A gentle rise and fall along the arc, as a pilot holds the car in the door gun's sight.
        y = ROUTE_HEIGHT + 1.5 * math.sin(math.pi * k / (ROUTE_POINTS - 1))
        points.append(node(f"Move_Point_{k}", [ROUTE_RADIUS * math.sin(a), y, -ROUTE_RADIUS * math.cos(a)]))
    look = node("LookAt_OJ", [0, 0.9, 0])
    return node("HELICOPTER_POINT", components=[{"type": "HELICOPTER_POINT_Script", "LookAt_OJ": "LookAt_OJ",
                                                 "Move_Point_OJ": [p["name"] for p in points]}],
                children=[look] + points)


def spawn_points():
    normal = []
    for k in range(10):
        a = 2 * math.pi * k / 10 + 0.2
        x, z = SPAWN_RADIUS * math.sin(a), SPAWN_RADIUS * math.cos(a)
        normal.append(node(f"NP_{k}", [x, 0, z], [0, math.degrees(math.atan2(-x, -z)), 0]))
    starts, paths = [], []
    for k in range(6):
        a = 2 * math.pi * k / 6 + 0.5
        x, z = (SPAWN_RADIUS + 4) * math.sin(a), (SPAWN_RADIUS + 4) * math.cos(a)
        # Path zombies come in at a slant: the waypoint sits a quarter turn along the ring.
        b = a + 0.6
        starts.append(node(f"PS_{k}", [x, 0, z], [0, math.degrees(math.atan2(-x, -z)), 0]))
        paths.append(node(f"PP_{k}", [PATH_RADIUS * math.sin(b), 0, PATH_RADIUS * math.cos(b)]))
    return [
        node("ZOMBIE_NORMAL_POINT", components=[{"type": "ZOMBIE_NORMAL_POINT_Script",
                                                 "Normal_Point_OJ": [p["name"] for p in normal]}], children=normal),
        node("ZOMBIE_PATH_POINT", components=[{"type": "ZOMBIE_PATH_POINT_Script",
                                               "Start_OJ": [p["name"] for p in starts],
                                               "Path_OJ": [p["name"] for p in paths]}], children=starts + paths),
    ]


def broken_arrow():
    blasts = []
    for k in range(10):
        a = 2 * math.pi * k / 10
        r = 7.0 + 5.0 * (k % 2)
        blasts.append(explosion(f"Explosion_{k}", [round(r * math.sin(a), 2), 0, round(r * math.cos(a), 2)]))
    return {"name": "BROKEN_ARROW",
            "components": [{"type": "BROKEN_ARROW_Script", "Explosion_Speed": 0.1,
                            "Effect_OJ": [b["name"] for b in blasts]}],
            "children": blasts}


def helicopter(name, active=True):
    """A small olive helicopter: cabin, tail boom, rotor and skids; +Z is its nose."""
    olive, dark = [0.3, 0.36, 0.22], [0.1, 0.1, 0.1]
    parts = [box(name + "_Cabin", [0, 0, 0], [1.6, 1.4, 3.0], olive),
             box(name + "_Glass", [0, 0.15, 1.45], [1.3, 0.8, 0.2], [0.3, 0.45, 0.55]),
             box(name + "_Tail", [0, 0.25, -3.0], [0.35, 0.35, 3.4], olive),
             box(name + "_Fin", [0, 0.8, -4.5], [0.1, 1.0, 0.6], olive),
             box(name + "_Rotor_A", [0, 0.95, 0], [0.2, 0.05, 7.5], dark),
             box(name + "_Rotor_B", [0, 0.95, 0], [7.5, 0.05, 0.2], dark),
             box(name + "_Skid_L", [-0.8, -0.95, 0], [0.1, 0.1, 2.8], dark),
             box(name + "_Skid_R", [0.8, -0.95, 0], [0.1, 0.1, 2.8], dark)]
    return node(name, children=parts, active=active)


def cutscene_camera(name):
    return node(name, components=[{"type": "Camera", "fov": 50, "near": 0.1, "far": 260, "depth": 10,
                                   "clear_color": [0.74, 0.8, 0.86], "fog": True, "fog_color": [0.8, 0.76, 0.68],
                                   "fog_start": 40, "fog_end": 160}])


def cutscene_canvas():
    black = [0.0, 0.0, 0.0, 1.0]
    return {"name": "Cutscene_Canvas", "components": [
        {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
        {"type": "Canvas", "mode": "overlay", "sort_order": 30, "reference": [1280, 720]}], "children": [
        {"name": "Letterbox_Top", "components": [
            {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0], "position": [0, 0],
             "size": [0, 70]}, {"type": "Image", "color": black, "raycast": False}]},
        {"name": "Letterbox_Bottom", "components": [
            {"type": "Rect", "anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1], "position": [0, 0],
             "size": [0, 110]}, {"type": "Image", "color": black, "raycast": False}]},
        {"name": "Cutscene_Text", "components": [
            {"type": "Rect", "anchor_min": [0.5, 1], "anchor_max": [0.5, 1], "pivot": [0.5, 1], "position": [0, -24],
             "size": [1100, 70]},
            {"type": "Text", "text": "", "font_size": 30, "color": [1, 0.96, 0.9, 1], "align": "middle_center"}]},
        {"name": "Skip_Button", "components": [
            {"type": "Rect", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0], "position": [-24, 84],
             "size": [250, 64]},
            {"type": "Image", "sprite": "8_UI_Img_Prefab/UI/Button_Gray", "border": 18},
            {"type": "Button"}, {"type": "Button_Script"}], "children": [
            {"name": "Skip_Button_Text", "components": [
                {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                {"type": "Text", "text": "", "font_size": 26, "color": [1, 0.96, 0.9, 1], "align": "middle_center"},
                {"type": "Localizer", "FileName": "TEXT", "StringKey": 790}]}]}]}


def cutscenes():
    opening = node("Bonus_Opening", components=[{"type": "TimelinePlayer", "timeline": "Timeline/Bonus_Opening",
                                                 "play_on_enable": False}],
                   children=[cutscene_camera("Opening_Camera"), helicopter("Opening_Helicopter")], active=False)
    blasts = []
    for k in range(6):
        a = 2 * math.pi * k / 6 + 0.3
        b = explosion(f"Closing_Blast_{k}", [round(3.2 * math.sin(a), 2), 0, round(3.2 * math.cos(a), 2)])
        blasts.append(b)
    closing = node("Bonus_Closing", components=[{"type": "TimelinePlayer", "timeline": "Timeline/Bonus_Closing",
                                                 "play_on_enable": False}],
                   children=[cutscene_camera("Closing_Camera"), helicopter("Closing_Helicopter"),
                             car("Closing_Car", [0.16, 0.42, 0.72], False),
                             car("Closing_Wreck", [0.14, 0.12, 0.11], True)] + blasts, active=False)
    return node("CUTSCENE_TO_BONUS", components=[{"type": "CUTSCENE_TO_BONUS_Script", "Canvas_OJ": "Cutscene_Canvas",
                                                  "Skip_Button_OJ": "Skip_Button",
                                                  "EventSystem_OJ": "Cutscene_EventSystem",
                                                  "GamePlay_Setting_OJ": "GAMEPLAY_UI_Panel",
                                                  "Before_Playable_Director": "Bonus_Opening",
                                                  "After_Playable_Director": "Bonus_Closing"}],
                children=[cutscene_canvas(), node("Cutscene_EventSystem"), opening, closing])


def opening_timeline():
    seat = [0, ROUTE_HEIGHT, -ROUTE_RADIUS]
    return {"duration": 5.5, "tracks": [
        {"type": "pose", "target": "Opening_Camera", "keys": [
            {"time": 0, "position": [-26, 6, -48], "look_at": [-8, 16, -30], "fov": 50, "ease": "in_out_quad"},
            {"time": 3.0, "position": [-14, 15, -36], "look_at": CAR, "ease": "in_out_quad"},
            {"time": 5.5, "position": [seat[0], seat[1] + 1.6, seat[2] - 2], "look_at": CAR}]},
        {"type": "pose", "target": "Opening_Helicopter", "keys": [
            {"time": 0, "position": [-30, 24, -70], "look_at": [0, 16, -20], "ease": "out_quad"},
            {"time": 4.5, "position": [seat[0], seat[1] + 1.0, seat[2] - 0.5], "look_at": [0, seat[1] + 1.0, 0]},
            {"time": 5.5, "position": [seat[0], seat[1] + 1.0, seat[2] - 0.5], "look_at": [0, seat[1] + 1.0, 0]}]},
        {"type": "text", "target": "Cutscene_Text", "keys": [{"time": 0.3, "key": OPENING_TEXT, "duration": 2.4}]}]}


def closing_timeline():
    tracks = [
        {"type": "pose", "target": "Closing_Camera", "keys": [
            {"time": 0, "position": [9, 6, -12], "look_at": CAR, "fov": 50, "ease": "out_quad"},
            {"time": 3.5, "position": [22, 20, -34], "look_at": CAR}]},
        {"type": "pose", "target": "Closing_Helicopter", "keys": [
            {"time": 0, "position": [0, ROUTE_HEIGHT + 1, -ROUTE_RADIUS], "look_at": [0, ROUTE_HEIGHT + 2, -40],
             "ease": "in_quad"},
            {"time": 3.5, "position": [6, ROUTE_HEIGHT + 14, -60], "look_at": [8, ROUTE_HEIGHT + 16, -80]}]},
        {"type": "active", "target": "Closing_Car", "keys": [{"time": 0, "active": True}, {"time": 0.45, "active": False}]},
        {"type": "active", "target": "Closing_Wreck", "keys": [{"time": 0, "active": False}, {"time": 0.45, "active": True}]},
    ]
    for k in range(6):
        t = round(0.07 + 0.1 * k, 2)
        tracks.append({"type": "active", "target": f"Closing_Blast_{k}",
                       "keys": [{"time": 0, "active": False}, {"time": t, "active": True},
                                {"time": round(t + 1.0, 2), "active": False}]})
    return {"duration": 3.5, "tracks": tracks}


def scene():
    return {
        "settings": {"title": "Stranded car (Bonus)",
                     "camera": {"far": 260, "clear_color": [0.74, 0.8, 0.86], "fog": True,
                                "fog_color": [0.8, 0.76, 0.68], "fog_start": 40, "fog_end": 140}},
        "objects": [
            {"name": "GAMEPLAY_Script", "components": [{"type": "GAMEPLAY_Script"}]},
            {"template": "2_GamePlay_Prefab/PLAYER", "position": [0, ROUTE_HEIGHT, -ROUTE_RADIUS], "rotation": [0, 0, 0]},
            {"name": "Sun", "rotation": [50, 30, 0],
             "components": [{"type": "Light", "color": [1.0, 0.95, 0.85], "intensity": 1.05,
                             "ambient": [0.42, 0.4, 0.38]}]},
            {"name": "Canvas_Camera_Type", "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                                                          {"type": "Canvas", "mode": "camera", "reference": [1280, 720]}]},
            {"name": "Canvas_Overlay_Type",
             "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                            {"type": "Canvas", "mode": "overlay", "sort_order": 10, "reference": [1280, 720]}]},
            ground(),
            props(),
            car("Normality_Car", [0.16, 0.42, 0.72], False),
            car("Broken_Car", [0.14, 0.12, 0.11], True),
            helicopter_point(),
        ] + spawn_points() + [
            broken_arrow(),
            {"template": "2_GamePlay_Prefab/GAMEPLAY_UI_Panel"},
            cutscenes(),
        ],
    }


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ROOT))


def main():
    write(OUT, scene())
    write(TIMELINES / "Bonus_Opening.json", opening_timeline())
    write(TIMELINES / "Bonus_Closing.json", closing_timeline())


if __name__ == "__main__":
    main()
