#!/usr/bin/env python3
"""Writes the Defense battle: the "Defense_Mode" scene, the car's missile and the chasers' templates.

    python3 tools/scenes/defense_scene.py

assets/scenes/Defense_Mode.json
  "Defense_Map_OJ"        one child per road look the Defense_Data rows name (Defense_Map_01..04), each
                          with DEFENSE_MAP_Script and "GROUND_ANI", the tiles that scroll back under the car
                          (they repeat every TILE metres, so the wrap is seamless);
  "DEFENSE_CAR"           the armoured car (nose towards -Z, the player on its rear deck looking back along +Z
                          at the chasers): "Car_Body" that the drive and bomb clips ("Animation/Defense_Car") move, the two flame
                          throwers "Flame_Thrower_L"/"_R" (damage volume "Size_OJ", fire "Flame_Fire") and the
                          roof turret "TURRET" with its muzzle "Bullet_Start_Pos";
  "ZOMBIE_DEFENSE_POINT"  the chasers' starts (runners, leapers, droppers, exploders, chargers) and End_OJ:
                          0..21 at the car's sides and tail, 22.. on the deck around the player;
  the player's rig on the deck, the combat HUD, light and canvases.
assets/2_GamePlay_Prefab/Turret_Bullet_OJ.json   the missile.
assets/2_GamePlay_Prefab/GAMEPLAY_UI_Panel.json   the HUD's "Defense_UI_OJ" group (hidden; the Defense stage
                                                  shows it): goal bar, time, car bar, flame button, turret flash.
assets/4_Zombie_Prefab/Zombie_101..107.json       one figure per Defense kind (see Figure_Presets.json).
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = ROOT / "assets"

TILE = 40.0        # [m] the road repeats every so far
ROAD_FROM = -80.0  # [m] the road's first tile (ahead of the car)
ROAD_TILES = 6     # covers -80..160 with one tile to spare for the wrap
DECK = 1.4         # [m] top of the car's deck
PLAYER_Z = -1.0    # [m] where the player stands on the deck, just behind the cab

# Each road look: ground colour, road colour, verge props.
MAPS = {
    "Defense_Map_01": {"title": "Desert highway", "ground": [0.78, 0.66, 0.45], "road": [0.26, 0.26, 0.27],
                       "line": [0.95, 0.85, 0.3], "prop": "cactus"},
    "Defense_Map_02": {"title": "Forest road", "ground": [0.27, 0.42, 0.22], "road": [0.3, 0.3, 0.3],
                       "line": [0.95, 0.95, 0.95], "prop": "pine"},
    "Defense_Map_03": {"title": "City ring road", "ground": [0.4, 0.4, 0.42], "road": [0.2, 0.2, 0.22],
                       "line": [0.95, 0.95, 0.9], "prop": "block"},
    "Defense_Map_04": {"title": "Frozen pass", "ground": [0.86, 0.89, 0.92], "road": [0.34, 0.35, 0.38],
                       "line": [0.9, 0.55, 0.2], "prop": "rock"},
}


def mesh(kind, color, emissive=False):
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if emissive:
        c["emissive"] = True
    return c


def box(name, pos, scale, color, rot=None, emissive=False, kind="box"):
    o = {"name": name, "position": pos, "scale": scale, "components": [mesh(kind, color, emissive)]}
    if rot:
        o["rotation"] = rot
    return o


def props(kind, z0, tile_index):
    """Verge dressing of one tile; the same every tile so the scroll repeats."""
    out = []
    for side in (-1, 1):
        for k, dz in enumerate((6.0, 22.0, 33.0)):
            x = side * (9.5 + 3.0 * ((k + (side > 0)) % 2))
            z = z0 + dz
            n = "%s_%d_%d_%d" % (kind, tile_index, side > 0, k)
            if kind == "cactus":
                out.append(box(n, [x, 1.3, z], [0.5, 2.6, 0.5], [0.3, 0.5, 0.25], kind="cylinder"))
                out.append(box(n + "_Arm", [x + 0.5, 1.6, z], [0.8, 0.35, 0.35], [0.3, 0.5, 0.25]))
            elif kind == "pine":
                out.append(box(n + "_Trunk", [x, 1.0, z], [0.4, 2.0, 0.4], [0.35, 0.24, 0.15], kind="cylinder"))
                out.append(box(n, [x, 3.4, z], [2.6, 3.2, 2.6], [0.13, 0.33, 0.16], kind="sphere"))
            elif kind == "block":
                h = 6.0 + 4.0 * ((k + tile_index) % 3)
                out.append(box(n, [side * 16.0, h / 2, z], [8.0, h, 9.0], [0.45, 0.43, 0.48]))
                out.append(box(n + "_Win", [side * 11.95, h * 0.6, z], [0.1, h * 0.5, 6.0], [0.9, 0.8, 0.45],
                               emissive=True))
            else:
                out.append(box(n, [x, 0.7, z], [2.4, 1.4, 2.0], [0.5, 0.5, 0.52], kind="sphere"))
                out.append(box(n + "_Snow", [x, 1.3, z], [1.8, 0.4, 1.6], [0.97, 0.98, 1.0], kind="sphere"))
    return out


def road_map(name, look):
    tiles = []
    for i in range(ROAD_TILES):
        z0 = ROAD_FROM + i * TILE
        zc = z0 + TILE / 2
        t = "Tile_%d" % i
        tiles.append(box(t + "_Ground", [0, -0.06, zc], [80.0, 0.1, TILE], look["ground"]))
        tiles.append(box(t + "_Road", [0, -0.02, zc], [12.0, 0.06, TILE], look["road"]))
        for side in (-1, 1):
            tiles.append(box("%s_Edge_%d" % (t, side > 0), [side * 5.6, 0.02, zc], [0.2, 0.03, TILE],
                             [0.9, 0.9, 0.88]))
        for d in range(4):
            tiles.append(box("%s_Dash_%d" % (t, d), [0, 0.02, z0 + 5 + d * 10], [0.25, 0.03, 4.0], look["line"]))
        tiles += props(look["prop"], z0, i)
    return {"name": name, "components": [{"type": "DEFENSE_MAP_Script", "Ani_Move_Name": "GROUND_ANI",
                                          "Tile_Length": TILE, "Metres_Per_Speed": 20.0}],
            "children": [{"name": "GROUND_ANI", "children": tiles}]}


def flame_thrower(name, x):
    fire = []
    for k in range(5):
        z = 1.0 + k * 1.6
        s = 0.5 + 0.45 * k
        fire.append(box("Fire_%d" % k, [0, 0, z], [s, s, 1.8], [1.0, 0.45 - 0.06 * k, 0.08], emissive=True,
                        kind="sphere"))
    return {"name": name, "position": [x, DECK + 0.35, 3.3], "active": False,
            "components": [{"type": "FLAME_THROWER_Script"},
                           {"type": "Animator", "controller": "Animation/Defense_Flame"}],
            "children": [
                {"name": "Size_OJ", "children": [box("Volume", [0, 0, 0.5], [1, 1, 1], [1, 0.5, 0, 0.2])]},
                {"name": "Flame_Fire", "active": False, "children": fire},
            ]}


def car():
    olive, dark, steel = [0.33, 0.37, 0.22], [0.12, 0.12, 0.12], [0.45, 0.47, 0.5]
    body = [
        box("Hull", [0, 0.95, 0], [2.7, 0.9, 7.2], olive),
        box("Deck", [0, DECK - 0.02, 1.0], [2.6, 0.06, 4.6], [0.28, 0.3, 0.2]),
        box("Cab", [0, 1.95, -2.4], [2.5, 1.2, 2.2], olive),
        box("Windshield", [0, 2.1, -3.52], [2.1, 0.6, 0.05], [0.25, 0.35, 0.45]),
        box("Rail_L", [-1.3, DECK + 0.45, 1.0], [0.08, 0.9, 4.6], steel),
        box("Rail_R", [1.3, DECK + 0.45, 1.0], [0.08, 0.9, 4.6], steel),
        box("Tail_Plate", [0, DECK + 0.25, 3.55], [2.6, 0.5, 0.1], steel),
        box("Bumper", [0, 0.55, -3.75], [2.8, 0.35, 0.3], dark),
        box("Light_L", [-0.9, 1.2, -3.62], [0.4, 0.2, 0.05], [1.0, 0.95, 0.7], emissive=True),
        box("Light_R", [0.9, 1.2, -3.62], [0.4, 0.2, 0.05], [1.0, 0.95, 0.7], emissive=True),
    ]
    for i, z in enumerate((-2.4, 0.0, 2.4)):
        for side in (-1, 1):
            body.append(box("Wheel_%d_%d" % (i, side > 0), [side * 1.4, 0.5, z], [1.0, 0.35, 1.0], dark,
                            rot=[0, 0, 90], kind="cylinder"))
    for side, x in (("L", -0.95), ("R", 0.95)):
        body.append(box("Nozzle_" + side, [x, DECK + 0.35, 3.25], [0.3, 0.3, 0.7], steel, rot=[90, 0, 0],
                        kind="cylinder"))
        body.append(box("Tank_" + side, [x, DECK + 0.3, 2.4], [0.5, 0.6, 0.5], [0.6, 0.15, 0.1], kind="cylinder"))
    turret = {"name": "TURRET", "position": [1.0, DECK + 0.55, -0.9],
              "components": [{"type": "TURRET_Script"}],
              "children": [
                  box("Turret_Base", [0, -0.2, 0], [0.7, 0.25, 0.7], dark, kind="cylinder"),
                  box("Turret_Head", [0, 0.1, 0], [0.55, 0.4, 0.8], steel),
                  box("Turret_Pod_L", [-0.2, 0.12, 0.45], [0.14, 0.14, 0.5], dark, rot=[90, 0, 0], kind="cylinder"),
                  box("Turret_Pod_R", [0.2, 0.12, 0.45], [0.14, 0.14, 0.5], dark, rot=[90, 0, 0], kind="cylinder"),
                  {"name": "Bullet_Start_Pos", "position": [0, 0.12, 0.8]},
              ]}
    # the drive clip stands still until the run starts and plays it at the car's speed
    return {"name": "DEFENSE_CAR", "components": [{"type": "DEFENSE_CAR_Script"},
                                                  {"type": "Animator", "controller": "Animation/Defense_Car",
                                                   "parameters": {"Ani_Speed": 0.0}}],
            "children": [{"name": "Car_Body", "children": body}, turret,
                         flame_thrower("Flame_Thrower_L", -0.95), flame_thrower("Flame_Thrower_R", 0.95)]}


def points():
    kids, lists = [], {k: [] for k in ("RunNew_Start_OJ", "RunJump_Start_OJ", "Fall_Start_OJ",
                                       "Explosion_Start_OJ", "Rush_Start_OJ", "End_OJ")}

    def add(lst, name, pos, yaw=180):
        kids.append({"name": name, "position": pos, "rotation": [0, yaw, 0]})
        lists[lst].append(name)

    # Runners: twelve near starts for the early stages, six more from the far verges after.
    for i in range(18):
        row, col = divmod(i, 6)
        add("RunNew_Start_OJ", "RN_%d" % i, [-7.5 + col * 3.0, 0, 62 + row * 9 + (col % 2) * 2])
    for i in range(3):
        add("RunJump_Start_OJ", "RJ_%d" % i, [-5 + i * 5, 0, 64])
        add("Fall_Start_OJ", "FL_%d" % i, [-0.7 + i * 0.7, 16, 2.0 + 0.5 * i])
        add("Explosion_Start_OJ", "EX_%d" % i, [-6 + i * 6, 0, 70])
        add("Rush_Start_OJ", "RS_%d" % i, [-4 + i * 4, 0, 78])
    # End points 0..21 beside the car's rear half (8 a side, 6 on the tail),
    # where the player on the deck sees them, then the deck.
    n = 0
    for side in (-1, 1):
        for k in range(8):
            add("End_OJ", "E_%d" % n, [side * 1.45, DECK, 0.2 + k * 0.43])
            n += 1
    for k in range(6):
        add("End_OJ", "E_%d" % n, [-1.1 + k * 0.44, DECK, 3.45])
        n += 1
    for zi, z in enumerate((1.2, 2.0, 2.8)):
        for x in (-0.8, 0.0, 0.8):
            add("End_OJ", "E_%d" % n, [x, DECK, z])
            n += 1
    comp = {"type": "ZOMBIE_DEFENSE_POINT_Script"}
    comp.update(lists)
    return {"name": "ZOMBIE_DEFENSE_POINT", "components": [comp], "children": kids}


def scene():
    objects = [
        {"name": "GAMEPLAY_Script", "components": [{"type": "GAMEPLAY_Script"}]},
        {"template": "2_GamePlay_Prefab/PLAYER", "position": [0, DECK, PLAYER_Z], "rotation": [0, 0, 0]},
        {"name": "Sun", "rotation": [45, 35, 0],
         "components": [{"type": "Light", "color": [1.0, 0.96, 0.9], "intensity": 1.0, "ambient": [0.38, 0.38, 0.4]}]},
        {"name": "Canvas_Camera_Type", "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
                                                       {"type": "Canvas", "mode": "camera", "reference": [1280, 720]}]},
        {"name": "Canvas_Overlay_Type", "components": [
            {"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
            {"type": "Canvas", "mode": "overlay", "sort_order": 10, "reference": [1280, 720]}]},
        {"name": "Defense_Map_OJ", "children": [road_map(n, look) for n, look in MAPS.items()]},
        car(),
        points(),
        {"template": "2_GamePlay_Prefab/GAMEPLAY_UI_Panel"},
    ]
    return {"settings": {"title": "Defense: the armoured car on the road",
                         "camera": {"far": 200, "clear_color": [0.62, 0.7, 0.78], "fog": True,
                                    "fog_color": [0.62, 0.7, 0.78], "fog_start": 30, "fog_end": 110}},
            "objects": objects}


def missile():
    return {"name": "Turret_Bullet_OJ", "components": [{"type": "TURRET_BULLET_Script"}],
            "children": [box("Missile_Body", [0, 0, 0], [0.16, 0.16, 0.7], [0.8, 0.8, 0.78], rot=[90, 0, 0],
                             kind="cylinder"),
                         box("Missile_Tip", [0, 0, 0.4], [0.16, 0.16, 0.2], [0.8, 0.2, 0.1], kind="sphere"),
                         box("Missile_Flame", [0, 0, -0.5], [0.2, 0.2, 0.5], [1.0, 0.6, 0.15], emissive=True,
                             kind="sphere")]}


# The Defense kinds: figure kind of Figure_Presets.json, controller, collider height.
ZOMBIES = {
    101: ("chaser", 1.55), 102: ("sprinter", 1.6), 103: ("leaper", 1.6), 104: ("dropper", 1.5),
    105: ("exploder", 1.5), 106: ("charger", 1.9), 107: ("hulk", 2.1),
}


def zombie(index, kind, height):
    base = json.loads((ASSETS / "4_Zombie_Prefab" / "Zombie_1.json").read_text())
    base["name"] = "Zombie_%d" % index
    root = base["children"][0]
    for c in root["components"]:
        if c["type"] == "Collider":
            c["height"] = height
            c["center"] = [0, height / 2, 0]
    for child in root["children"]:
        if child["name"] == "Figure":
            child["components"] = [{"type": "Figure", "kind": kind}]
    return base


def rect(anchor, pos, size, pivot=None):
    r = {"type": "Rect", "anchor": anchor, "position": pos, "size": size}
    if pivot:
        r["pivot"] = pivot
    return r


def image(color, sprite=None, fill=None, raycast=False):
    c = {"type": "Image", "raycast": raycast, "color": color}
    if sprite:
        c["sprite"] = sprite
    if fill:
        c["fill_method"] = fill
        c["fill_amount"] = 0
    return c


def text(value, size, color, align="middle_center"):
    return {"type": "Text", "text": value, "font_size": size, "color": color, "align": align, "wrap": False}


BAR_WIDTH = 300  # [px] the goal and car bars


def bar(name, pos, color, icon):
    return {"name": name + "_Back", "components": [rect([0.5, 0], pos, [BAR_WIDTH, 22], [0.5, 0]), image([0, 0, 0, 0.55])],
            "children": [
                {"name": name + "_Gauge_Img", "components": [{"type": "Rect", "stretch": True},
                                                             image(color, fill="horizontal")]},
                {"name": name + "_Icon", "components": [rect([0, 0.5], [-22, 0], [32, 32]),
                                                        image([1, 1, 1, 1], sprite=icon)]},
            ]}


def hud_group():
    """The status plate at the top: the goal and car bars with their figures beside them and the
    time in a column of its own at the right, clear of the head-shot banner below the plate; the
    turret's flash at the plate's left."""
    return {"name": "Defense_UI_OJ", "active": False, "components": [
        rect([0.5, 0], [0, 16], [560, 100], [0.5, 0]), image([0, 0, 0, 0.35]), {"type": "DEFENSE_HUD_Script"}],
        "children": [
            bar("Distance", [-92, 12], [0.35, 0.8, 1.0, 1], "8_UI_Img_Prefab/Game_UI/icon_bullet_turret"),
            {"name": "Distance_Text", "components": [rect([0.5, 0], [115, 6], [110, 34], [0.5, 0]),
                                                     text("0", 24, [0.75, 0.9, 1, 1])]},
            bar("Car_HP", [-92, 56], [0.95, 0.3, 0.25, 1], "8_UI_Img_Prefab/UI/Icon_Recovery"),
            {"name": "Car_HP_Text", "components": [rect([0.5, 0], [115, 50], [110, 34], [0.5, 0]),
                                                   text("0 / 0", 20, [1, 0.8, 0.75, 1])]},
            {"name": "Time_Text", "components": [rect([0.5, 0], [228, 26], [96, 48], [0.5, 0]),
                                                 text("0:00", 34, [1, 1, 1, 1])]},
            {"name": "Turret_Effect_OJ", "active": False, "components": [
                rect([0, 0.5], [-36, 0], [56, 56]), image([1, 0.75, 0.3, 1], sprite="8_UI_Img_Prefab/Game_UI/icon_bullet_turret")]},
        ]}


def flame_button():
    """Beside the reload button; shown only when a flame thrower is fitted."""
    return {"name": "Flame_Thrower_Button", "active": False, "components": [
        rect([1, 1], [-450, -95], [110, 110]), image([1, 1, 1, 1], sprite="8_UI_Img_Prefab/UI/Button_Orange", raycast=True),
        {"type": "Button"}],
        "children": [
            {"name": "Icon", "components": [rect([0.5, 0.5], [0, -4], [64, 64]),
                                            image([1, 1, 1, 1], sprite="8_UI_Img_Prefab/Game_UI/icon_bullet_flame")]},
            # The cool-down shade takes the button's own picture, so it keeps the button's round corners.
            {"name": "Flame_Gauge_Img", "components": [{"type": "Rect", "stretch": True},
                                                       image([0, 0, 0, 0.55], sprite="8_UI_Img_Prefab/UI/Button_Orange",
                                                             fill="vertical")]},
        ]}


def hud():
    path = ASSETS / "2_GamePlay_Prefab" / "GAMEPLAY_UI_Panel.json"
    panel = json.loads(path.read_text(encoding="utf-8"))
    kids = [c for c in panel["children"] if c.get("name") not in ("Defense_UI_OJ", "Flame_Thrower_Button")]
    at = next((i for i, c in enumerate(kids) if c.get("name") == "Zombie_Count_OJ"), len(kids))
    buttons = next((i for i, c in enumerate(kids) if c.get("name") == "Recovery_Button"), len(kids) - 1)
    kids = kids[:buttons + 1] + [flame_button()] + kids[buttons + 1:]
    panel["children"] = kids[:at + 1] + [hud_group()] + kids[at + 1:]
    path.write_text(json.dumps(panel, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    write(ASSETS / "scenes" / "Defense_Mode.json", scene())
    write(ASSETS / "2_GamePlay_Prefab" / "Turret_Bullet_OJ.json", missile())
    hud()
    for index, (kind, height) in ZOMBIES.items():
        write(ASSETS / "4_Zombie_Prefab" / ("Zombie_%d.json" % index), zombie(index, kind, height))


if __name__ == "__main__":
    main()
