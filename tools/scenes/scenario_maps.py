#!/usr/bin/env python3
"""Builds the Scenario maps of chapters 3-5 from a short description of each.

    python3 tools/scenes/scenario_maps.py

Writes assets/scenes/Map_006.json ... Map_011.json (replacing them whole):
  Map_006  hospital car park, overcast          (chapter 3)
  Map_007  highway jam at noon                  (chapter 3)
  Map_008  farm at harvest dusk                 (chapter 4)
  Map_009  subway platform after the last train (chapter 4)
  Map_010  city rooftop at sunset               (chapter 5)
  Map_011  military checkpoint at dusk          (chapter 5)

Every map has what a Scenario stage needs: the controller, the player's rig and the HUD, the two canvases,
a sun with its ambient light and the sky and fog of the camera, the walkable "Ground" and the blocking
"Props" (both NavSurfaces), and the zombies' point sets in the street layout all ordinary maps share
(spawn points, waypoints, the jump over an obstacle 13 m out, the climb over a 2.6 m wall 26 m out,
the screamers' vantage points and the chargers' runs). Each map places its own jump obstacle, climbing
walls and cover there and dresses the rest in its own look.
The builder refuses a map whose props stand on a point a zombie starts from or walks to.
Run after it (they add to these maps): tools/scenes/support_strikes.py (air strike, barrels, shaking
scenery), tools/scenes/cutscenes.py (the fly-in); then build/release/navmesh_bake and commit
assets/Navigation with the maps.
"""
import json
import math
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCENES = ROOT / "assets" / "scenes"

# --- The shared route layout ---------------------------------------------------------------------------
# (set object, component, [(field, [(marker, position, yaw)])]); the player stands at the origin looking
# down +Z, the zombies come from the far end.
F = 180  # facing the player


def pts(prefix, spots):
    return [(f"{prefix}_{i}", list(p), yaw) for i, (p, yaw) in enumerate(spots)]


POINT_SETS = [
    ("ZOMBIE_FIRST_POINT", "ZOMBIE_FIRST_POINT_Script", [
        ("First_Point_OJ", pts("FP", [((-5, 0, 22), 150), ((4, 0, 28), 210), ((-2, 0, 36), 180), ((6, 0, 40), 200),
                                      ((-7, 0, 44), 160)]))]),
    ("ZOMBIE_NORMAL_POINT", "ZOMBIE_NORMAL_POINT_Script", [
        ("Normal_Point_OJ", pts("NP", [((-6, 0, 62), F), ((-2, 0, 64), F), ((2, 0, 64), F), ((6, 0, 62), F),
                                       ((0, 0, 58), F)]))]),
    ("ZOMBIE_PATH_POINT", "ZOMBIE_PATH_POINT_Script", [
        ("Start_OJ", pts("PS", [((-11, 0, 46), F), ((11, 0, 48), F), ((-11, 0, 34), F)])),
        ("Path_OJ", pts("PP", [((-4, 0, 30), F), ((4, 0, 32), F), ((-3, 0, 20), F)]))]),
    ("ZOMBIE_JUMP_POINT", "ZOMBIE_JUMP_POINT_Script", [
        ("Start_OJ", pts("JS", [((-5, 0, 16.5), F), ((5, 0, 16.5), F)])),
        ("Jump_OJ", pts("JJ", [((-5, 1.9, 13), F), ((5, 1.9, 13), F)])),
        ("End_OJ", pts("JE", [((-5, 0, 9.8), F), ((5, 0, 9.8), F)]))]),
    ("ZOMBIE_CLIMB_POINT", "ZOMBIE_CLIMB_POINT_Script", [
        ("Start_OJ", pts("CS", [((6, 0, 27.0), F), ((-6, 0, 27.0), F)])),
        ("Climb_OJ", pts("CC", [((6, 2.6, 26), F), ((-6, 2.6, 26), F)]))]),
    ("ZOMBIE_SCREAMER_POINT", "ZOMBIE_SCREAMER_POINT_Script", [
        ("Start_OJ", pts("SS", [((9, 0, 58), F), ((-9, 0, 58), F)])),
        ("Center_OJ", pts("SC", [((8, 0, 42), F), ((-8, 0, 44), F)])),
        ("End_OJ", pts("SE", [((7, 0, 36), F), ((-7, 0, 38), F)]))]),
    ("ZOMBIE_RUSH_POINT", "ZOMBIE_RUSH_POINT_Script", [
        ("Start_OJ", pts("RS", [((0, 0, 68), F), ((3, 0, 66), F)])),
        ("Path_OJ", pts("RP", [((0, 0, 24), F), ((2, 0, 18), F)]))]),
]
# Markers that stand on an obstacle on purpose: the top of the jump and of the climbing wall.
ON_OBSTACLE = ("JJ_", "CC_")
JUMP_AT = [(-5, 13), (5, 13)]     # the jump obstacles' centres [m]; tops below the 1.9 m take-off
CLIMB_AT = [(-6.5, 26), (6.5, 26)]  # the climbing walls: 5 m wide, 2.6 m high, 0.5 m deep
COVER_Z = 3.4                     # the player's cover, 6 m wide, in front of the post
CLEARANCE = 0.6                   # [m] a prop keeps this far from every marker (agent radius and a step)
AGENT_HEIGHT = 1.8                # [m] props higher off the ground than this do not block
CHARGE_LANE = 4.0                 # [m] half width of the chargers' straight run, kept free of props


# --- Small builders -------------------------------------------------------------------------------------

def r(v):
    return [round(float(x), 3) for x in v]


def shade(c, k):
    return [round(min(1.0, x * k), 3) for x in c[:3]] + list(c[3:])


def mesh(kind, color, emissive=False):
    c = {"type": "MeshRenderer", "mesh": kind, "color": r(color)}
    if emissive:
        c["emissive"] = True
    return c


def part(name, pos, scale, color, kind="box", rot=None, emissive=False):
    o = {"name": name, "position": r(pos)}
    if rot:
        o["rotation"] = r(rot)
    o["scale"] = r(scale)
    o["components"] = [mesh(kind, color, emissive)]
    return o


def group(name, pos, children, yaw=0.0):
    o = {"name": name, "position": r(pos)}
    if yaw:
        o["rotation"] = [0, round(yaw, 2), 0]
    o["children"] = children
    return o


def car(name, pos, yaw, color, flipped=False):
    body, cabin, glass = [0, 0.55, 0], [0, 1.25, -0.3], [0, 1.27, 0.82]
    wheel_y = 0.35
    if flipped:  # on its roof, wheels up
        body, cabin, glass, wheel_y = [0, 1.0, 0], [0, 0.33, -0.3], [0, 0.33, 0.82], 1.45
    kids = [part(name + "_Body", body, [1.9, 0.8, 4.2], color),
            part(name + "_Cabin", cabin, [1.7, 0.65, 2.2], shade(color, 0.8)),
            part(name + "_Glass", glass, [1.6, 0.5, 0.05], [0.25, 0.32, 0.38])]
    for k, (x, z) in enumerate([(-0.95, 1.4), (0.95, 1.4), (-0.95, -1.4), (0.95, -1.4)]):
        kids.append(part(f"{name}_Wheel_{k}", [x, wheel_y, z], [0.7, 0.25, 0.7], [0.08, 0.08, 0.08], "cylinder",
                         [0, 0, 90]))
    return group(name, pos, kids, yaw)


def van(name, pos, yaw, color, stripe=None, beacon=False, length=5.4, height=2.5):
    kids = [part(name + "_Box", [0, height / 2 + 0.25, -0.4], [2.2, height, length - 1.2], color),
            part(name + "_Nose", [0, 0.85, length / 2 - 0.6], [2.1, 1.2, 1.2], shade(color, 0.92)),
            part(name + "_Glass", [0, 1.65, length / 2 - 0.98], [1.9, 0.55, 0.05], [0.22, 0.3, 0.36])]
    if stripe:
        kids.append(part(name + "_Stripe", [0, 1.2, -0.4], [2.24, 0.3, length - 1.25], stripe))
    if beacon:
        kids += [part(name + "_Beacon_R", [-0.5, height + 0.35, 0.4], [0.5, 0.2, 0.3], [1.0, 0.15, 0.1], emissive=True),
                 part(name + "_Beacon_B", [0.5, height + 0.35, 0.4], [0.5, 0.2, 0.3], [0.2, 0.4, 1.0], emissive=True)]
    for k, (x, z) in enumerate([(-1.05, length / 2 - 1.0), (1.05, length / 2 - 1.0), (-1.05, -length / 2 + 1.0),
                                (1.05, -length / 2 + 1.0)]):
        kids.append(part(f"{name}_Wheel_{k}", [x, 0.4, z], [0.8, 0.3, 0.8], [0.08, 0.08, 0.08], "cylinder", [0, 0, 90]))
    return group(name, pos, kids, yaw)


def lamp(name, pos, side, pole=(0.22, 0.22, 0.25), bulb=(1.0, 0.85, 0.5), height=4.5, lit=True):
    """A street light leaning over the zombies' ground; side +1 stands left of it and reaches right."""
    return group(name, pos, [
        part(name + "_Pole", [0, height / 2, 0], [0.15, height, 0.15], pole, "cylinder"),
        part(name + "_Arm", [0.5 * side, height - 0.05, 0], [1.1, 0.1, 0.12], pole),
        part(name + "_Bulb", [1.0 * side, height - 0.2, 0], [0.4, 0.3, 0.4], bulb if lit else [0.3, 0.3, 0.3], "sphere",
             emissive=lit)])


def tree(name, pos, crown, height=3.0, trunk=(0.36, 0.25, 0.15), pine=False):
    if pine:
        return group(name, pos, [
            part(name + "_Trunk", [0, height * 0.2, 0], [0.3, height * 0.4, 0.3], trunk, "cylinder"),
            part(name + "_Low", [0, height * 0.55, 0], [2.4, height * 0.5, 2.4], crown, "sphere"),
            part(name + "_High", [0, height * 0.95, 0], [1.4, height * 0.45, 1.4], shade(crown, 1.1), "sphere")])
    return group(name, pos, [
        part(name + "_Trunk", [0, height / 2, 0], [0.35, height, 0.35], trunk, "cylinder"),
        part(name + "_Crown", [0, height + 0.4, 0], [2.6, 2.3, 2.6], crown, "sphere")])


def block(name, pos, size, color, face, rng, windows=None, lit=0.3, lit_color=(0.95, 0.85, 0.5),
          dark=(0.12, 0.13, 0.16), floor=3.0, ledge=True):
    """A building standing on the ground at pos (its foot's centre), windows on the side facing `face`
    (+1: towards +X, -1: towards -X, 0: towards the player at -Z)."""
    w, h, d = size
    kids = [part(name + "_Block", [0, h / 2, 0], [w, h, d], color)]
    if ledge:
        kids.append(part(name + "_Ledge", [0, h + 0.15, 0], [w + 0.3, 0.3, d + 0.3], shade(color, 0.7)))
    if windows:
        across = d if face else w
        cols = max(1, int(across // 3.2))
        rows = max(1, int((h - 1.0) // floor))
        for y in range(rows):
            for c in range(cols):
                t = (c + 0.5) / cols - 0.5
                on = rng.random() < lit
                col, em = (lit_color, True) if on else (dark, False)
                if face:
                    p, s = [face * (w / 2 + 0.03), 2.2 + y * floor, t * across], [0.06, 1.3, 1.1]
                else:
                    p, s = [t * across, 2.2 + y * floor, -d / 2 - 0.03], [1.1, 1.3, 0.06]
                kids.append(part(f"{name}_Win_{y}_{c}", p, s, col, emissive=em))
    return group(name, pos, kids)


def band_block(name, pos, size, color, face, bands, band_color, lit_color=None, band_h=0.9):
    """A large building with horizontal window bands instead of single windows (fewer objects)."""
    w, h, d = size
    kids = [part(name + "_Block", [0, h / 2, 0], [w, h, d], color)]
    for k, y in enumerate(bands):
        col, em = (lit_color, True) if lit_color and k % 2 else (band_color, False)
        if face:
            kids.append(part(f"{name}_Band_{k}", [face * (w / 2 + 0.03), y, 0], [0.06, band_h, d - 1.0], col,
                             emissive=em))
        else:
            kids.append(part(f"{name}_Band_{k}", [0, y, -d / 2 - 0.03], [w - 1.0, band_h, 0.06], col, emissive=em))
    return group(name, pos, kids)


def bag_wall(name, pos, width, rows, color, yaw=0.0, bag=(0.85, 0.4, 0.5)):
    """Sandbags laid in courses, each course shifted half a bag."""
    bw, bh, bd = bag
    kids = []
    for y in range(rows):
        n = int(width // (bw + 0.05)) - (y % 2)
        x0 = -(n - 1) * (bw + 0.05) / 2
        for i in range(n):
            c = color if (i + y) % 2 == 0 else shade(color, 0.95)
            kids.append(part(f"{name}_{y}_{i}", [x0 + i * (bw + 0.05), bh / 2 + 0.02 + y * bh, 0], [bw, bh, bd], c))
    return group(name, pos, kids, yaw)


def jersey(name, pos, yaw, color=(0.7, 0.7, 0.68), stripe=None, length=2.0):
    kids = [part(name + "_Base", [0, 0.25, 0], [length, 0.5, 0.7], color),
            part(name + "_Top", [0, 0.65, 0], [length, 0.35, 0.35], color)]
    if stripe:
        kids.append(part(name + "_Stripe", [0, 0.55, 0.36], [length, 0.15, 0.02], stripe))
    return group(name, pos, kids, yaw)


def climb_wall(name, x, z, color, trim=None, panel=None):
    kids = [part(name + "_Wall", [0, 1.3, 0], [5, 2.6, 0.5], color)]
    if trim:
        kids.append(part(name + "_Cap", [0, 2.65, 0], [5.2, 0.12, 0.6], trim))
    if panel:
        pcol, em = panel
        kids.append(part(name + "_Panel", [0, 1.6, 0.27], [1.6, 1.0, 0.04], pcol, emissive=em))
    return group(name, [x, 0, z], kids)


# --- Scene frame ----------------------------------------------------------------------------------------

def canvas(name, mode, sort=None):
    c = {"type": "Canvas", "mode": mode}
    if sort is not None:
        c["sort_order"] = sort
    c["reference"] = [1280, 720]
    return {"name": name, "components": [{"type": "Rect", "anchor_min": [0, 0], "anchor_max": [1, 1]}, c]}


def point_sets():
    out = []
    for obj, comp, fields in POINT_SETS:
        c = {"type": comp}
        kids = []
        for field, markers in fields:
            c[field] = [m[0] for m in markers]
            kids += [{"name": n, "position": p, "rotation": [0, yaw, 0]} for n, p, yaw in markers]
        out.append({"name": obj, "components": [c], "children": kids})
    return out


def scene(m):
    sky = m["sky"]
    settings = {"title": m["title"], "camera": {"far": 220, "clear_color": sky, "fog": True,
                                                "fog_color": m.get("fog", sky), "fog_start": m["fog_range"][0],
                                                "fog_end": m["fog_range"][1]}}
    sun_rot, sun_color, ambient = m["sun"]
    objects = [
        {"name": "GamePlay_Setting", "active": False, "children": [
            {"name": "GAMEPLAY_Script", "components": [{"type": "GAMEPLAY_Script"}]},
            {"template": "2_GamePlay_Prefab/PLAYER", "position": [0, 0, 0], "rotation": [0, 0, 0]},
            {"template": "2_GamePlay_Prefab/GAMEPLAY_UI_Panel"}]},
        {"name": "Sun", "rotation": sun_rot, "components": [{"type": "Light", "color": sun_color, "intensity": 1.0,
                                                               "ambient": ambient}]},
        canvas("Canvas_Camera_Type", "camera"),
        canvas("Canvas_Overlay_Type", "overlay", 10),
        {"name": "Ground", "components": [{"type": "NavSurface", "walkable": True}], "children": m["ground"]},
        {"name": "Props", "components": [{"type": "NavSurface", "walkable": False}], "children": m["props"]},
    ] + point_sets()
    return {"settings": settings, "objects": objects}


# --- The check: no prop on a zombie's marker --------------------------------------------------------------

def rotation(euler):
    """The rotation matrix of Euler angles in degrees, applied Z, then X, then Y (the engine's order)."""
    x, y, z = (math.radians(v) for v in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return matmul(ry, matmul(rx, rz))


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def footprints(node, origin=(0.0, 0.0, 0.0), turn=None, out=None):
    """World-space (x0, x1, z0, z1, y0) bounds of every mesh under node. Groups are not scaled, so a
    part's box is its scale turned by its own and its parents' rotations."""
    out = [] if out is None else out
    turn = turn or rotation([0, 0, 0])
    offset = apply(turn, node.get("position", [0, 0, 0]))
    at = [origin[i] + offset[i] for i in range(3)]
    here = matmul(turn, rotation(node.get("rotation", [0, 0, 0])))
    if any(c.get("type") == "MeshRenderer" for c in node.get("components", [])):
        s = node.get("scale", [1, 1, 1])
        half = [sum(abs(here[i][k]) * s[k] / 2 for k in range(3)) for i in range(3)]
        out.append((at[0] - half[0], at[0] + half[0], at[2] - half[2], at[2] + half[2], at[1] - half[1]))
    for c in node.get("children", []):
        footprints(c, at, here, out)
    return out


def check(name, m):
    boxes = []
    for p in m["props"]:
        boxes += [(b, p["name"]) for b in footprints(p)]
    markers = [(n, pos) for _, _, fields in POINT_SETS for _, ms in fields for n, pos, _ in ms
               if not n.startswith(ON_OBSTACLE)]
    markers.append(("player", [0, 0, 0]))
    problems = []
    for (x0, x1, z0, z1, y0), prop in boxes:
        if y0 > AGENT_HEIGHT:
            continue
        for n, (x, _, z) in markers:
            if x0 - CLEARANCE < x < x1 + CLEARANCE and z0 - CLEARANCE < z < z1 + CLEARANCE:
                problems.append(f"{name}: {prop} stands on {n}")
        # The chargers run straight down the middle from their start to the cover.
        if x1 > -CHARGE_LANE and x0 < CHARGE_LANE and z1 > 16 and z0 < 70 and not prop.startswith("Jump"):
            problems.append(f"{name}: {prop} blocks the chargers' lane")
    if problems:
        raise SystemExit("\n".join(sorted(set(problems))))


# --- The maps -------------------------------------------------------------------------------------------

def lines_along(prefix, x, z0, z1, step, length, width, color, y=0.01):
    return [part(f"{prefix}_{k}", [x, y, z], [width, 0.02, length], color)
            for k, z in enumerate(range(int(z0), int(z1), int(step)))]


def lines_across(prefix, z, x0, x1, step, length, width, color, y=0.01):
    out, k, x = [], 0, x0
    while x <= x1 + 1e-6:
        out.append(part(f"{prefix}_{k}", [x, y, z], [width, 0.02, length], color))
        k, x = k + 1, x + step
    return out


def hospital():
    rng = random.Random("Map_006")
    asphalt, white = [0.27, 0.28, 0.3], [0.9, 0.9, 0.88]
    ground = [part("Car_Park_Floor", [0, -0.05, 30], [46, 0.1, 124], asphalt),
              part("Walk_L", [-19.5, 0.05, 30], [4, 0.2, 124], [0.62, 0.62, 0.6]),
              part("Walk_R", [19.5, 0.05, 30], [4, 0.2, 124], [0.62, 0.62, 0.6]),
              part("Ambulance_Lane", [0, 0.01, 44], [7, 0.02, 52], [0.33, 0.3, 0.22])]
    for side in (-1, 1):
        ground += [part(f"Bay_{'L' if side < 0 else 'R'}_{k}", [side * 14.5, 0.01, z], [4.2, 0.02, 0.12], white)
                   for k, z in enumerate(range(4, 82, 3))]
    ground += lines_across("Zebra", 19.5, -3.0, 3.0, 1.2, 2.6, 0.5, white)
    ground += [part(f"Lane_Arrow_{k}", [0, 0.012, z], [0.5, 0.02, 2.4], [0.95, 0.8, 0.2]) for k, z in
               enumerate((30, 50, 66))]
    props = [
        # The emergency entrance behind the post.
        band_block("Hospital_Front", [0, 0, -12], [34, 14, 10], [0.9, 0.9, 0.87], 0, [3, 6.5, 10, 13],
                   [0.3, 0.5, 0.55], [0.8, 0.95, 1.0]),
        part("Entrance_Canopy", [0, 3.3, -4.5], [12, 0.3, 5], [0.85, 0.86, 0.88]),
        part("Entrance_Sign", [0, 3.9, -2.1], [8, 0.9, 0.2], [0.85, 0.1, 0.1], emissive=True),
        part("Cross_V", [0, 15.6, -7.2], [1.0, 3.0, 0.3], [0.9, 0.1, 0.1], emissive=True),
        part("Cross_H", [0, 15.6, -7.2], [3.0, 1.0, 0.3], [0.9, 0.1, 0.1], emissive=True),
        # The ward tower along the left and the parking deck on the right.
        band_block("Ward_Wing", [-29, 0, 34], [14, 22, 96], [0.86, 0.87, 0.84], 1, [3, 6.5, 10, 13.5, 17, 20.5],
                   [0.28, 0.46, 0.52], [0.85, 0.95, 0.9]),
        part("Ward_Sign", [-21.9, 18, 20], [0.2, 2.0, 8], [0.15, 0.35, 0.75], emissive=True),
    ]
    for lvl, y in enumerate((3.4, 6.8, 10.2)):
        props += [part(f"Deck_Slab_{lvl}", [27.5, y, 36], [14, 0.4, 90], [0.6, 0.6, 0.58]),
                  part(f"Deck_Edge_{lvl}", [20.6, y + 0.6, 36], [0.3, 0.9, 90], [0.66, 0.65, 0.6]),
                  part(f"Deck_Stripe_{lvl}", [20.4, y + 0.6, 36], [0.05, 0.2, 90], [0.95, 0.75, 0.15])]
    props += [part(f"Deck_Pillar_{k}", [21.0, 5.1, z], [0.6, 10.2, 0.6], [0.58, 0.58, 0.56]) for k, z in
              enumerate(range(-6, 82, 11))]
    props += [car(f"Deck_Car_{k}", [24 + (k % 2) * 3, 3.6 + 3.4 * (k % 3), 8 + k * 9], 90, c) for k, c in
              enumerate([[0.75, 0.2, 0.15], [0.2, 0.3, 0.5], [0.8, 0.8, 0.8], [0.15, 0.15, 0.17], [0.3, 0.5, 0.35],
                         [0.7, 0.6, 0.2], [0.5, 0.5, 0.55]])]
    # Cars in the bays on both sides, ambulances left at the far end.
    colors = [[0.7, 0.7, 0.72], [0.15, 0.2, 0.35], [0.55, 0.1, 0.1], [0.85, 0.85, 0.85], [0.2, 0.2, 0.22],
              [0.35, 0.45, 0.3]]
    k = 0
    for side in (-1, 1):
        for z in range(8, 78, 6):
            if rng.random() < 0.6:
                props.append(car(f"Car_Bay_{k}", [side * 14.6, 0, z + 1.5], 90 + rng.uniform(-6, 6),
                                 colors[rng.randrange(len(colors))]))
                k += 1
    props += [van("Ambulance_0", [-6.5, 0, 76], 200, [0.95, 0.95, 0.93], [0.85, 0.15, 0.12], True),
              van("Ambulance_1", [6.0, 0, 78], 160, [0.95, 0.95, 0.93], [0.85, 0.15, 0.12], True),
              van("Ambulance_2", [-8.6, 0, 52], 15, [0.95, 0.95, 0.93], [0.85, 0.15, 0.12], True),
              car("Car_Parked_0", [-8.6, 0, 33.2], 8, [0.6, 0.62, 0.66]),
              car("Car_Parked_1", [8.8, 0, 52], 172, [0.2, 0.3, 0.5])]
    # The jump: concrete planters with shrubs; the walls: ticket-machine screens; the cover: mattresses.
    for (x, z), side in zip(JUMP_AT, "LR"):
        props.append(group(f"Planter_Jump_{side}", [x, 0, z], [
            part(f"Planter_Jump_{side}_Box", [0, 0.45, 0], [3.8, 0.9, 2.0], [0.68, 0.66, 0.62]),
            part(f"Planter_Jump_{side}_Soil", [0, 0.91, 0], [3.5, 0.04, 1.7], [0.3, 0.22, 0.15]),
            part(f"Planter_Jump_{side}_Shrub_0", [-0.9, 1.1, 0], [1.5, 0.7, 1.3], [0.25, 0.45, 0.22], "sphere"),
            part(f"Planter_Jump_{side}_Shrub_1", [0.9, 1.1, 0], [1.4, 0.65, 1.2], [0.3, 0.5, 0.25], "sphere")]))
    for (x, z), side in zip(CLIMB_AT, "LR"):
        props.append(climb_wall(f"Wall_Climb_{side}", x, z, [0.78, 0.78, 0.76], [0.5, 0.5, 0.52],
                                ([0.15, 0.35, 0.8], True)))
    props.append(group("Cover_Front", [0, 0, COVER_Z], [
        part("Cover_Front_Mattress_0", [-1.55, 0.23, 0], [2.9, 0.45, 0.9], [0.36, 0.5, 0.6]),
        part("Cover_Front_Mattress_1", [1.55, 0.23, 0], [2.9, 0.45, 0.9], [0.78, 0.8, 0.82]),
        part("Cover_Front_Mattress_2", [-0.3, 0.63, 0.05], [2.6, 0.35, 0.85], [0.36, 0.5, 0.6]),
        part("Cover_Front_Box", [2.1, 0.65, 0], [0.8, 0.35, 0.6], [0.86, 0.86, 0.84]),
        part("Cover_Front_Cross", [2.1, 0.65, -0.31], [0.3, 0.22, 0.02], [0.85, 0.15, 0.12])]))
    props += [lamp(f"Lamp_{'L' if s < 0 else 'R'}_{k}", [s * 12.4, 0, z], -s, bulb=[0.85, 0.95, 1.0])
              for k, z in enumerate(range(6, 80, 14)) for s in (-1, 1)]
    props += [part("Barrier_Gate_Post", [-4.6, 0.6, 70], [0.4, 1.2, 0.4], [0.9, 0.8, 0.2]),
              part("Barrier_Gate_Arm", [-5.2, 3.4, 70], [0.12, 5.2, 0.12], [0.9, 0.2, 0.15]),
              part("Sign_Post", [11.8, 1.3, 40], [0.12, 2.6, 0.12], [0.4, 0.4, 0.42]),
              part("Sign_Board", [11.8, 2.6, 40], [0.08, 1.0, 1.4], [0.15, 0.35, 0.8])]
    return {"title": "Hospital car park, overcast", "sky": [0.7, 0.77, 0.8], "fog_range": [24, 100],
            "sun": ([45, -40, 0], [0.95, 0.97, 1.0], [0.4, 0.42, 0.44]), "ground": ground, "props": props}


def highway():
    rng = random.Random("Map_007")
    white, yellow = [0.92, 0.92, 0.88], [0.92, 0.78, 0.2]
    ground = [part("Dry_Verge", [0, -0.08, 40], [120, 0.1, 170], [0.62, 0.54, 0.36]),
              part("Highway", [0, -0.05, 40], [30, 0.1, 170], [0.34, 0.34, 0.35]),
              part("Shoulder_L", [-13.8, 0.0, 40], [2.4, 0.02, 170], [0.42, 0.41, 0.4]),
              part("Shoulder_R", [13.8, 0.0, 40], [2.4, 0.02, 170], [0.42, 0.41, 0.4]),
              part("Edge_L", [-12.5, 0.012, 40], [0.2, 0.02, 170], yellow),
              part("Edge_R", [12.5, 0.012, 40], [0.2, 0.02, 170], yellow)]
    for x in (-6.25, 0.0, 6.25):
        ground += lines_along(f"Dash_{x:+.0f}", x, -10, 120, 8, 3.5, 0.18, white)
    ground += [part(f"Skid_{k}", [x, 0.013, z], [0.35, 0.02, 9], [0.18, 0.18, 0.19], rot=[0, a, 0]) for k, (x, z, a) in
               enumerate([(-2.5, 40, 12), (-1.6, 40.5, 12), (5.5, 58, -20), (6.3, 58, -20)])]
    props = []
    colors = [[0.75, 0.15, 0.12], [0.18, 0.3, 0.6], [0.85, 0.85, 0.85], [0.2, 0.2, 0.2], [0.8, 0.65, 0.15],
              [0.3, 0.5, 0.35], [0.55, 0.55, 0.6], [0.45, 0.25, 0.12]]
    # The jam: cars nose to tail on the shoulders, in the lanes beyond the zombies' start and a few between.
    # Only the cars among the zombies are named "Car_..." (they wobble when brushed); the jam out of their
    # reach is "Jam_..." and carries no trigger.
    k = 0
    for side in (-1, 1):
        for z in range(-4, 100, 7):
            if rng.random() < 0.75:
                props.append(car(f"Jam_{k}", [side * 13.6 + rng.uniform(-0.3, 0.3), 0, z], rng.uniform(-12, 12),
                                 colors[rng.randrange(len(colors))]))
                k += 1
    for z in range(74, 114, 8):  # the fog hides what lies further
        for x in (-9.5, -3.2, 3.2, 9.5):
            if rng.random() < 0.6:
                props.append(car(f"Jam_{k}", [x + rng.uniform(-0.8, 0.8), 0, z + rng.uniform(-1.5, 1.5)],
                                 rng.uniform(-25, 25), colors[rng.randrange(len(colors))]))
                k += 1
    props += [car("Car_Parked_0", [-8.6, 0, 33.2], 14, [0.85, 0.85, 0.85]),
              car("Car_Parked_1", [8.8, 0, 52], -18, [0.18, 0.3, 0.6], flipped=True),
              car("Car_Wreck_2", [-8.6, 0, 52], 35, [0.8, 0.65, 0.15]),
              van("Bus_Stalled", [-7.5, 0, 70], 8, [0.92, 0.75, 0.15], [0.2, 0.2, 0.2], length=11, height=2.9)]
    # A truck jack-knifed across the far lanes.
    props.append(group("Truck_Cab", [6.5, 0, 73], [
        part("Truck_Cab_Body", [0, 1.7, 0], [2.5, 2.6, 2.6], [0.75, 0.12, 0.1]),
        part("Truck_Cab_Glass", [0, 2.3, -1.32], [2.2, 0.9, 0.05], [0.22, 0.3, 0.36]),
        part("Truck_Cab_Wheel_0", [-1.2, 0.5, 0], [1.0, 0.35, 1.0], [0.08, 0.08, 0.08], "cylinder", [0, 0, 90]),
        part("Truck_Cab_Wheel_1", [1.2, 0.5, 0], [1.0, 0.35, 1.0], [0.08, 0.08, 0.08], "cylinder", [0, 0, 90])], 200))
    props.append(part("Truck_Trailer", [11, 2.1, 82], [2.6, 3.2, 12], [0.88, 0.88, 0.86], rot=[0, 35, 0]))
    # The sign gantry over the lanes and the lights on the shoulders.
    props += [part("Gantry_Leg_L", [-16.5, 3.4, 44], [0.5, 6.8, 0.5], [0.55, 0.56, 0.58]),
              part("Gantry_Leg_R", [16.5, 3.4, 44], [0.5, 6.8, 0.5], [0.55, 0.56, 0.58]),
              part("Gantry_Beam", [0, 6.9, 44], [33.5, 0.5, 0.6], [0.55, 0.56, 0.58]),
              part("Gantry_Sign_L", [-6.5, 5.6, 43.6], [8, 2.2, 0.15], [0.08, 0.42, 0.22]),
              part("Gantry_Sign_L_Text", [-6.5, 5.9, 43.5], [5.5, 0.35, 0.05], white),
              part("Gantry_Sign_L_Arrow", [-6.5, 5.0, 43.5], [0.3, 0.9, 0.05], white),
              part("Gantry_Sign_R", [6.5, 5.6, 43.6], [8, 2.2, 0.15], [0.08, 0.42, 0.22]),
              part("Gantry_Sign_R_Text", [6.5, 5.9, 43.5], [5.5, 0.35, 0.05], white),
              part("Gantry_Sign_R_Exit", [9.0, 4.8, 43.5], [2.2, 0.5, 0.05], yellow)]
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        props += [part(f"Guard_Rail_{n}", [side * 15.4, 0.6, 40], [0.1, 0.3, 170], [0.75, 0.76, 0.78])]
        props += [part(f"Guard_Post_{n}_{k}", [side * 15.45, 0.35, z], [0.12, 0.7, 0.12], [0.5, 0.5, 0.52]) for k, z in
                  enumerate(range(-40, 125, 12))]
        props += [part(f"Sound_Wall_{n}", [side * 24, 2.5, 40], [0.4, 5, 170], [0.66, 0.6, 0.5])]
        props += [lamp(f"Lamp_{n}_{k}", [side * 15.8, 0, z], -side, bulb=[1.0, 0.95, 0.8], height=7.5, lit=False)
                  for k, z in enumerate(range(2, 110, 20))]
    # The jump: two cars run into each other; the walls: concrete noise-barrier panels; the cover: barriers.
    props += [car("Car_Jump_L", [-5, 0, 13], 68, [0.3, 0.5, 0.35], flipped=False),
              car("Car_Jump_R", [5, 0, 13], -75, [0.55, 0.55, 0.6], flipped=False)]
    for (x, z), side in zip(CLIMB_AT, "LR"):
        props.append(climb_wall(f"Wall_Climb_{side}", x, z, [0.62, 0.58, 0.5], [0.45, 0.43, 0.4],
                                ([0.08, 0.42, 0.22], False)))
    props += [jersey(f"Barrier_Front_{k}", [x, 0, COVER_Z], 0, [0.75, 0.74, 0.7], [0.9, 0.25, 0.15]) for k, x in
              enumerate((-2.05, 0.0, 2.05))]
    props += [part("Billboard", [22, 9, 60], [0.4, 5, 12], [0.2, 0.45, 0.7]),
              part("Billboard_Sun", [21.7, 9.5, 58], [0.1, 2.2, 2.2], [0.98, 0.8, 0.25], "sphere"),
              part("Billboard_Post", [22, 3.5, 60], [0.5, 7, 0.5], [0.4, 0.4, 0.42])]
    props += [part(f"Hill_{k}", [x, -6, z], [w, 22, 30], [0.64, 0.55, 0.4], "sphere") for k, (x, z, w) in
              enumerate([(-60, 160, 90), (20, 190, 120), (90, 150, 70)])]
    return {"title": "Highway jam at noon", "sky": [0.86, 0.8, 0.62], "fog_range": [30, 125],
            "sun": ([65, 30, 0], [1.0, 0.95, 0.82], [0.44, 0.41, 0.35]), "ground": ground, "props": props}


def farm():
    rng = random.Random("Map_008")
    wood, red = [0.45, 0.32, 0.2], [0.6, 0.14, 0.1]
    ground = [part("Pasture", [0, -0.05, 40], [130, 0.1, 180], [0.42, 0.5, 0.24]),
              part("Dirt_Track", [0, 0.0, 40], [9, 0.02, 180], [0.52, 0.4, 0.26]),
              part("Yard", [0, 0.005, -6], [26, 0.02, 14], [0.5, 0.42, 0.3])]
    ground += [part(f"Rut_{k}", [x, 0.012, 40], [0.5, 0.02, 180], [0.42, 0.32, 0.21]) for k, x in enumerate((-1.6, 1.6))]
    for side in (-1, 1):
        ground += [part(f"Crop_Row_{'L' if side < 0 else 'R'}_{k}", [side * (5.5 + k * 1.0), 0.01, 40],
                        [0.35, 0.02, 120], [0.36, 0.46, 0.18]) for k in range(6) if k != 3]
    props = [
        # The farmhouse behind the post.
        group("Farmhouse", [0, 0, -12], [
            part("Farmhouse_Walls", [0, 3, 0], [16, 6, 9], [0.92, 0.9, 0.82]),
            part("Farmhouse_Roof_L", [0, 7.2, -2.3], [16.6, 0.4, 5.8], [0.35, 0.16, 0.14], rot=[-35, 0, 0]),
            part("Farmhouse_Roof_R", [0, 7.2, 2.3], [16.6, 0.4, 5.8], [0.35, 0.16, 0.14], rot=[35, 0, 0]),
            part("Farmhouse_Porch", [0, 2.8, 5.5], [12, 0.2, 2.5], [0.86, 0.84, 0.76]),
            part("Farmhouse_Win_0", [-4, 2.2, 4.53], [1.4, 1.4, 0.06], [0.95, 0.8, 0.45], emissive=True),
            part("Farmhouse_Win_1", [4, 2.2, 4.53], [1.4, 1.4, 0.06], [0.95, 0.8, 0.45], emissive=True)]),
        # The red barn and the silo on the right, the windmill on the left.
        group("Barn", [22, 0, 44], [
            part("Barn_Walls", [0, 3.5, 0], [11, 7, 16], red),
            part("Barn_Roof_L", [-3.0, 8.3, 0], [6.8, 0.4, 16.6], [0.3, 0.28, 0.27], rot=[0, 0, 38]),
            part("Barn_Roof_R", [3.0, 8.3, 0], [6.8, 0.4, 16.6], [0.3, 0.28, 0.27], rot=[0, 0, -38]),
            part("Barn_Door", [-5.53, 2.5, 0], [0.06, 5, 5], [0.5, 0.1, 0.08]),
            part("Barn_Trim_0", [-5.58, 2.5, 0], [0.05, 6.9, 0.3], [0.92, 0.9, 0.85], rot=[45, 0, 0]),
            part("Barn_Trim_1", [-5.58, 2.5, 0], [0.05, 6.9, 0.3], [0.92, 0.9, 0.85], rot=[-45, 0, 0]),
            part("Barn_Loft", [-5.53, 6.2, 0], [0.06, 1.2, 1.6], [0.95, 0.8, 0.45], emissive=True)]),
        group("Silo", [24, 0, 62], [
            part("Silo_Body", [0, 7, 0], [4.4, 14, 4.4], [0.72, 0.74, 0.76], "cylinder"),
            part("Silo_Dome", [0, 14, 0], [4.4, 2.6, 4.4], [0.6, 0.62, 0.64], "sphere"),
            part("Silo_Band", [0, 4, 0], [4.5, 0.3, 4.5], [0.5, 0.5, 0.52], "cylinder")]),
        group("Windmill", [-20, 0, 54], [
            part("Windmill_Leg_0", [-1, 5, -1], [0.2, 10.2, 0.2], [0.55, 0.55, 0.58], rot=[6, 0, -6]),
            part("Windmill_Leg_1", [1, 5, -1], [0.2, 10.2, 0.2], [0.55, 0.55, 0.58], rot=[6, 0, 6]),
            part("Windmill_Leg_2", [-1, 5, 1], [0.2, 10.2, 0.2], [0.55, 0.55, 0.58], rot=[-6, 0, -6]),
            part("Windmill_Leg_3", [1, 5, 1], [0.2, 10.2, 0.2], [0.55, 0.55, 0.58], rot=[-6, 0, 6]),
            part("Windmill_Hub", [0, 10.4, -0.6], [0.6, 0.6, 0.6], [0.5, 0.5, 0.5], "sphere")] +
            [part(f"Windmill_Blade_{k}", [0, 10.4, -0.8], [0.5, 6.0, 0.06], [0.85, 0.85, 0.82], rot=[0, 0, a])
             for k, a in enumerate((0, 45, 90, 135))] +
            [part("Windmill_Tail", [0, 10.4, 1.2], [0.08, 1.2, 2.2], [0.7, 0.2, 0.15])]),
    ]
    # Rail fences along the track, broken where the zombies come through from the fields.
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        for k, z in enumerate(range(6, 84, 6)):
            if rng.random() < 0.2:
                continue
            props.append(group(f"Fence_{n}_{k}", [side * 12.6, 0, z + 3], [
                part(f"Fence_{n}_{k}_Post", [0, 0.6, -3], [0.16, 1.2, 0.16], wood),
                part(f"Fence_{n}_{k}_Rail_0", [0, 0.5, 0], [0.08, 0.12, 6], shade(wood, 1.15)),
                part(f"Fence_{n}_{k}_Rail_1", [0, 1.0, 0], [0.08, 0.12, 6], shade(wood, 1.15))]))
        # Wheat standing beyond the fences.
        props += [part(f"Wheat_{n}_{k}", [side * (19 + 5 * (k % 2)), 0.45, z], [7, 0.9, 9], [0.8, 0.68, 0.3])
                  for k, z in enumerate(range(-10, 110, 11)) if not (side > 0 and 30 < z < 70)]
    props += [tree(f"Tree_{k}", [x, 0, z], [0.32, 0.45, 0.18] if k % 2 else [0.45, 0.42, 0.16], 3.5)
              for k, (x, z) in enumerate([(-15, 8), (16, 14), (-16, 30), (-15, 72), (15, 80), (-22, 88), (6, 104),
                                          (-8, 110), (28, 96)])]
    # The tractor, a rusted pickup, the hay wagon and a scarecrow.
    props.append(group("Tractor", [-8.8, 0, 52], [
        part("Tractor_Body", [0, 1.1, 0.5], [1.4, 1.0, 2.8], [0.2, 0.5, 0.2]),
        part("Tractor_Cab", [0, 2.1, -0.5], [1.4, 1.2, 1.3], [0.2, 0.45, 0.2]),
        part("Tractor_Stack", [0.3, 2.2, 1.3], [0.12, 1.2, 0.12], [0.15, 0.15, 0.15], "cylinder"),
        part("Tractor_Wheel_0", [-0.95, 0.8, -0.6], [1.6, 0.45, 1.6], [0.1, 0.1, 0.1], "cylinder", [0, 0, 90]),
        part("Tractor_Wheel_1", [0.95, 0.8, -0.6], [1.6, 0.45, 1.6], [0.1, 0.1, 0.1], "cylinder", [0, 0, 90]),
        part("Tractor_Wheel_2", [-0.8, 0.45, 1.6], [0.9, 0.3, 0.9], [0.1, 0.1, 0.1], "cylinder", [0, 0, 90]),
        part("Tractor_Wheel_3", [0.8, 0.45, 1.6], [0.9, 0.3, 0.9], [0.1, 0.1, 0.1], "cylinder", [0, 0, 90])], 20))
    props += [car("Car_Parked_0", [-8.6, 0, 33.2], 10, [0.55, 0.3, 0.18]),
              car("Car_Parked_1", [8.8, 0, 52], 190, [0.35, 0.45, 0.55])]
    props.append(group("Hay_Wagon", [5, 0, 76], [
        part("Hay_Wagon_Bed", [0, 0.9, 0], [2.6, 0.2, 5], wood),
        part("Hay_Wagon_Load", [0, 1.7, 0], [2.4, 1.4, 4.6], [0.85, 0.72, 0.35])] +
        [part(f"Hay_Wagon_Wheel_{k}", [x, 0.45, z], [0.9, 0.2, 0.9], [0.3, 0.22, 0.14], "cylinder", [0, 0, 90])
         for k, (x, z) in enumerate([(-1.3, 1.6), (1.3, 1.6), (-1.3, -1.6), (1.3, -1.6)])], 15))
    props.append(group("Scarecrow", [10.5, 0, 20], [
        part("Scarecrow_Pole", [0, 1.1, 0], [0.1, 2.2, 0.1], wood),
        part("Scarecrow_Arms", [0, 1.7, 0], [1.6, 0.1, 0.1], wood),
        part("Scarecrow_Shirt", [0, 1.5, 0], [0.6, 0.7, 0.3], [0.6, 0.2, 0.15]),
        part("Scarecrow_Head", [0, 2.1, 0], [0.35, 0.35, 0.35], [0.9, 0.8, 0.45], "sphere"),
        part("Scarecrow_Hat", [0, 2.3, 0], [0.6, 0.1, 0.6], [0.4, 0.3, 0.15], "cylinder")]))
    props += [part(f"Pumpkin_{k}", [x, 0.22, z], [0.5, 0.4, 0.5], [0.95, 0.5, 0.1], "sphere") for k, (x, z) in
              enumerate([(11.2, 8), (11.6, 9), (-11.4, 24), (-11.8, 61), (11.5, 36)])]
    # The jump: round hay bales; the walls: plank walls; the cover: square bales.
    for (x, z), side in zip(JUMP_AT, "LR"):
        props.append(group(f"Hay_Jump_{side}", [x, 0, z], [
            part(f"Hay_Jump_{side}_Bale_0", [-0.85, 0.7, 0], [1.4, 1.6, 1.4], [0.85, 0.7, 0.32], "cylinder", [0, 0, 90]),
            part(f"Hay_Jump_{side}_Bale_1", [0.85, 0.7, 0], [1.4, 1.6, 1.4], [0.8, 0.66, 0.3], "cylinder",
                 [0, 0, 90])]))
    for (x, z), side in zip(CLIMB_AT, "LR"):
        wall = climb_wall(f"Wall_Climb_{side}", x, z, [0.5, 0.36, 0.22], [0.35, 0.25, 0.15])
        wall["children"] += [part(f"Wall_Climb_{side}_Plank_{k}", [0, 0.4 + k * 0.6, 0.26], [5.0, 0.06, 0.04],
                                  [0.32, 0.22, 0.13]) for k in range(4)]
        props.append(wall)
    props.append(group("Cover_Front", [0, 0, COVER_Z], [
        part(f"Cover_Front_Bale_{k}", [x, y, 0], [1.15, 0.42, 0.75], [0.86, 0.73, 0.36] if k % 2 else [0.8, 0.67, 0.3])
        for k, (x, y) in enumerate([(-2.4, 0.21), (-1.2, 0.21), (0, 0.21), (1.2, 0.21), (2.4, 0.21), (-1.8, 0.63),
                                    (-0.6, 0.63), (0.6, 0.63), (1.8, 0.63)])]))
    props += [group(f"Pole_{k}", [-14.5, 0, z], [
        part(f"Pole_{k}_Mast", [0, 3.5, 0], [0.22, 7, 0.22], [0.35, 0.26, 0.17], "cylinder"),
        part(f"Pole_{k}_Bar", [0, 6.6, 0], [0.12, 0.12, 1.8], [0.35, 0.26, 0.17]),
        part(f"Pole_{k}_Lantern", [0.35, 5.4, 0], [0.35, 0.35, 0.35], [1.0, 0.75, 0.4], "sphere", emissive=True)])
        for k, z in enumerate(range(0, 100, 18))]
    return {"title": "Farm at harvest dusk", "sky": [0.93, 0.66, 0.42], "fog": [0.86, 0.62, 0.44],
            "fog_range": [28, 115], "sun": ([16, 120, 0], [1.0, 0.72, 0.45], [0.38, 0.32, 0.27]),
            "ground": ground, "props": props}


def subway():
    tile, green = [0.78, 0.76, 0.64], [0.18, 0.4, 0.32]
    yellow = [0.95, 0.8, 0.15]
    ground = [part("Island_Platform", [0, -0.05, 38], [11, 0.1, 132], [0.5, 0.5, 0.48]),
              part("Track_Bed_L", [-9, -0.06, 38], [7, 0.1, 132], [0.16, 0.15, 0.14]),
              part("Track_Bed_R", [9, -0.06, 38], [7, 0.1, 132], [0.16, 0.15, 0.14]),
              part("Edge_L", [-5.2, 0.005, 38], [0.4, 0.02, 132], yellow),
              part("Edge_R", [5.2, 0.005, 38], [0.4, 0.02, 132], yellow),
              part("Concourse", [0, -0.05, -8], [27, 0.1, 12], [0.46, 0.44, 0.42])]
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        ground += [part(f"Rail_{n}_{k}", [side * x, 0.03, 38], [0.12, 0.06, 132], [0.5, 0.48, 0.46]) for k, x in
                   enumerate((7.7, 10.3))]
        ground += [part(f"Sleeper_{n}_{k}", [side * 9, -0.005, z], [3.6, 0.02, 0.35], [0.3, 0.24, 0.18])
                   for k, z in enumerate(range(-26, 104, 3))]
    ground += [part(f"Tile_Line_{k}", [0, 0.006, z], [10.6, 0.02, 0.06], [0.58, 0.58, 0.56]) for k, z in
               enumerate(range(6, 102, 4))]
    props = []
    # The tiled walls beyond the tracks with their name boards and posters, the ceiling's girders and lights.
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        props += [part(f"Wall_{n}", [side * 13.3, 4, 38], [0.6, 8, 132], tile),
                  part(f"Wall_Band_{n}", [side * 12.97, 1.3, 38], [0.06, 2.6, 132], green),
                  part(f"Wall_Trim_{n}", [side * 12.96, 2.7, 38], [0.06, 0.2, 132], [0.6, 0.2, 0.15])]
        for k, z in enumerate(range(4, 96, 12)):
            props += [part(f"Name_Board_{n}_{k}", [side * 12.92, 4.2, z], [0.06, 0.9, 4.2], [0.1, 0.16, 0.35]),
                      part(f"Name_Board_{n}_{k}_Text", [side * 12.88, 4.2, z], [0.04, 0.25, 3.0], [0.95, 0.95, 0.95],
                           emissive=True),
                      part(f"Poster_{n}_{k}", [side * 12.92, 4.6, z + 6], [0.06, 2.2, 3.0],
                           [[0.85, 0.3, 0.2], [0.2, 0.55, 0.8], [0.9, 0.75, 0.2], [0.55, 0.3, 0.65]][(k + side) % 4])]
    for k, z in enumerate(range(-6, 104, 8)):
        props.append(part(f"Girder_{k}", [0, 7.6, z], [26, 0.5, 0.6], [0.26, 0.28, 0.3]))
        for x in (-8.5, 0.0, 8.5):
            props.append(part(f"Tube_{k}_{x:+.0f}", [x, 6.9, z], [3.2, 0.12, 0.3], [0.85, 1.0, 0.92], emissive=True))
    # Pillars down the platform edges, benches between them, clocks and signs hanging from the girders.
    spots = [(-5.0, 32), (5.0, 48), (-5.0, 54), (5.0, 70), (-5.0, 70), (5.0, 84), (-5.0, 84)]
    for k, (x, z) in enumerate(spots):
        props += [part(f"Pillar_{k}", [x, 3.7, z], [0.7, 7.4, 0.7], [0.68, 0.66, 0.56]),
                  part(f"Pillar_{k}_Band", [x, 1.1, z], [0.74, 2.2, 0.74], green)]
    props += [part("Sign_Hang_0", [0, 5.6, 18], [4, 0.8, 0.15], [0.1, 0.16, 0.35]),
              part("Sign_Hang_0_Text", [0, 5.6, 17.9], [3.0, 0.25, 0.05], [0.95, 0.95, 0.95], emissive=True),
              part("Clock", [0, 5.6, 46], [1.0, 0.15, 1.0], [0.95, 0.95, 0.9], "cylinder", [90, 0, 0], emissive=True),
              part("Clock_Case", [0, 5.6, 46.08], [1.15, 0.1, 1.15], [0.15, 0.15, 0.15], "cylinder", [90, 0, 0])]
    # The last train, stopped half out of the tunnel on the right, and the tunnel mouths.
    for k in range(2):
        z = 78 + k * 17
        props += [part(f"Train_{k}_Body", [9, 1.9, z], [3.0, 3.4, 16.4], [0.72, 0.74, 0.76]),
                  part(f"Train_{k}_Stripe", [7.48, 1.6, z], [0.04, 0.5, 16.2], [0.85, 0.2, 0.15]),
                  part(f"Train_{k}_Windows", [7.47, 2.5, z], [0.04, 0.9, 14.5], [0.9, 0.95, 0.8], emissive=True),
                  part(f"Train_{k}_Roof", [9, 3.65, z], [2.8, 0.2, 16.2], [0.55, 0.57, 0.6])]
    props += [part("Train_0_Face", [9, 2.0, 69.75], [2.9, 3.0, 0.1], [0.6, 0.62, 0.64]),
              part("Train_0_Lamp_L", [8.2, 1.0, 69.68], [0.4, 0.25, 0.05], [1.0, 0.95, 0.75], emissive=True),
              part("Train_0_Lamp_R", [9.8, 1.0, 69.68], [0.4, 0.25, 0.05], [1.0, 0.95, 0.75], emissive=True),
              part("Tunnel_Wall", [0, 6.5, 104], [27, 5, 1.0], tile),
              part("Tunnel_Dark_L", [-9, 2, 104.6], [6.5, 4.2, 0.3], [0.02, 0.02, 0.02]),
              part("Tunnel_Dark_R", [9, 2, 104.6], [6.5, 4.2, 0.3], [0.02, 0.02, 0.02]),
              part("Tunnel_Pier", [0, 2, 104], [11, 4, 1.0], tile),
              part("Signal_Red", [-12.5, 3.0, 103.4], [0.3, 0.3, 0.1], [1.0, 0.1, 0.05], "sphere", emissive=True)]
    # Behind the post: the stairs up to the street and the exit sign.
    props += [part(f"Stair_{k}", [0, 0.15 + 0.3 * k, -8 - 0.6 * k], [8, 0.3 + 0.6 * k, 0.6], [0.55, 0.55, 0.52])
              for k in range(6)]
    props += [part("Exit_Sign", [0, 4.8, -6], [2.4, 0.7, 0.12], [0.1, 0.8, 0.35], emissive=True),
              part("Concourse_Wall", [0, 4, -13], [27, 8, 0.6], tile)]
    # The jump: ticket gates; the walls: tiled stair housings; the cover: benches and luggage.
    for (x, z), side in zip(JUMP_AT, "LR"):
        kids = [part(f"Barrier_Jump_{side}_Gate_{k}", [gx, 0.55, 0], [0.35, 1.1, 1.4], [0.6, 0.62, 0.66])
                for k, gx in enumerate((-1.5, -0.5, 0.5, 1.5))]
        kids += [part(f"Barrier_Jump_{side}_Light_{k}", [gx, 1.12, 0.5], [0.3, 0.04, 0.2], [0.2, 1.0, 0.4],
                      emissive=True) for k, gx in enumerate((-1.5, -0.5, 0.5, 1.5))]
        kids += [part(f"Barrier_Jump_{side}_Flap_{k}", [gx, 0.75, 0], [0.6, 0.5, 0.05], [0.7, 0.8, 0.85, 0.6])
                 for k, gx in enumerate((-1.0, 0.0, 1.0))]
        props.append(group(f"Barrier_Jump_{side}", [x, 0, z], kids))
    for (x, z), side in zip(CLIMB_AT, "LR"):
        wall = climb_wall(f"Wall_Climb_{side}", x, z, tile, [0.6, 0.2, 0.15])
        wall["children"].append(part(f"Wall_Climb_{side}_Band", [0, 0.7, 0.26], [5.0, 1.4, 0.04], green))
        props.append(wall)
    props.append(group("Cover_Front", [0, 0, COVER_Z], [
        part("Cover_Front_Bench_Seat", [-1.5, 0.45, 0], [2.8, 0.12, 0.6], [0.45, 0.3, 0.18]),
        part("Cover_Front_Bench_Back", [-1.5, 0.66, 0.28], [2.8, 0.35, 0.08], [0.45, 0.3, 0.18]),
        part("Cover_Front_Bench_Legs", [-1.5, 0.2, 0], [2.6, 0.4, 0.5], [0.2, 0.2, 0.22]),
        part("Cover_Front_Case_0", [1.0, 0.4, 0], [0.9, 0.8, 0.35], [0.6, 0.15, 0.15]),
        part("Cover_Front_Case_1", [2.1, 0.35, 0], [0.8, 0.7, 0.4], [0.2, 0.3, 0.55]),
        part("Cover_Front_Case_2", [1.5, 0.84, 0], [1.2, 0.25, 0.45], [0.25, 0.25, 0.27])]))
    props += [part(f"Bin_{k}", [x, 0.5, z], [0.6, 1.0, 0.6], [0.3, 0.32, 0.34], "cylinder") for k, (x, z) in
              enumerate([(-4.6, 60), (4.6, 24), (4.6, 56)])]
    return {"title": "Subway platform after the last train", "sky": [0.04, 0.05, 0.05], "fog": [0.05, 0.08, 0.07],
            "fog_range": [16, 80], "sun": ([80, 0, 0], [0.72, 0.92, 0.82], [0.26, 0.3, 0.28]),
            "ground": ground, "props": props}


def rooftop():
    rng = random.Random("Map_010")
    tar, brick = [0.34, 0.33, 0.36], [0.5, 0.26, 0.2]
    ground = [part("Roof", [0, -0.05, 37], [30, 0.1, 92], tar),
              part("Helipad", [0, 0.005, 77], [9, 0.02, 9], [0.22, 0.22, 0.26], "cylinder"),
              part("Helipad_Ring", [0, 0.004, 77], [10, 0.02, 10], [0.95, 0.8, 0.15], "cylinder"),
              part("Helipad_H_L", [-1.2, 0.01, 77], [0.5, 0.02, 4], [0.95, 0.95, 0.95]),
              part("Helipad_H_R", [1.2, 0.01, 77], [0.5, 0.02, 4], [0.95, 0.95, 0.95]),
              part("Helipad_H_Bar", [0, 0.01, 77], [2.4, 0.02, 0.5], [0.95, 0.95, 0.95])]
    ground += [part(f"Seam_{k}", [0, 0.006, z], [29.5, 0.02, 0.08], [0.28, 0.27, 0.3]) for k, z in
               enumerate(range(-6, 82, 5))]
    props = []
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        props += [part(f"Parapet_{n}", [side * 15.2, 0.55, 37], [0.5, 1.1, 92], [0.55, 0.5, 0.48]),
                  part(f"Parapet_{n}_Cap", [side * 15.2, 1.15, 37], [0.7, 0.12, 92], [0.65, 0.62, 0.6])]
        props += [part(f"Roof_Light_{n}_{k}", [side * 14.8, 1.35, z], [0.25, 0.25, 0.25], [1.0, 0.6, 0.3], "sphere",
                       emissive=True) for k, z in enumerate(range(4, 82, 12))]
    props += [part("Parapet_Far", [0, 0.55, 83.2], [30.9, 1.1, 0.5], [0.55, 0.5, 0.48]),
              part("Parapet_Back", [0, 0.55, -9.2], [30.9, 1.1, 0.5], [0.55, 0.5, 0.48])]
    # The city all around and below: towers with lit window bands, and a neon sign.
    towers = []
    for k in range(26):
        side = -1 if k % 2 == 0 else 1
        x = side * rng.uniform(22, 70)
        z = rng.uniform(-30, 190)
        w, d = rng.uniform(10, 18), rng.uniform(10, 18)
        top = rng.uniform(-25, 30) if abs(x) > 30 or z > 100 else rng.uniform(-25, -4)
        base = -40
        h = top - base
        col = [[0.3, 0.3, 0.38], [0.42, 0.38, 0.42], [0.25, 0.28, 0.34], [0.48, 0.44, 0.4]][k % 4]
        kids = [part(f"Tower_{k}_Block", [0, h / 2, 0], [w, h, d], col)]
        for b, y in enumerate(range(4, int(h) - 2, 5)):
            if rng.random() < 0.55:
                kids.append(part(f"Tower_{k}_Band_{b}", [-side * (w / 2 + 0.03), y, 0], [0.06, 1.0, d - 1.5],
                                 [1.0, 0.85, 0.55] if rng.random() < 0.7 else [0.6, 0.85, 1.0], emissive=True))
        towers.append(group(f"Tower_{k}", [x, base, z], kids))
    props += towers
    props += [part("Neon_Frame", [-21.5, 6, 40], [0.4, 5, 14], [0.15, 0.12, 0.18]),
              part("Neon_Pink", [-21.25, 7, 40], [0.1, 0.8, 12], [1.0, 0.3, 0.7], emissive=True),
              part("Neon_Cyan", [-21.25, 5, 40], [0.1, 0.8, 10], [0.3, 0.95, 1.0], emissive=True),
              part("Neon_Post", [-21.5, -10, 40], [0.6, 27, 0.6], [0.2, 0.2, 0.22])]
    # On the roof: the water tower, the stair house, an antenna, solar panels, vents.
    props.append(group("Water_Tower", [-11, 0, 73], [
        part("Water_Tower_Tank", [0, 5.8, 0], [4.2, 4.0, 4.2], [0.5, 0.36, 0.24], "cylinder"),
        part("Water_Tower_Cap", [0, 8.2, 0], [4.4, 1.2, 4.4], [0.3, 0.28, 0.3], "sphere")] +
        [part(f"Water_Tower_Leg_{k}", [x, 1.9, z], [0.25, 3.8, 0.25], [0.25, 0.25, 0.27]) for k, (x, z) in
         enumerate([(-1.5, -1.5), (1.5, -1.5), (-1.5, 1.5), (1.5, 1.5)])]))
    props.append(group("Stair_House", [10.5, 0, 74], [
        part("Stair_House_Box", [0, 1.6, 0], [4.2, 3.2, 4.2], brick),
        part("Stair_House_Door", [0, 1.1, -2.13], [1.0, 2.1, 0.06], [0.25, 0.3, 0.28]),
        part("Stair_House_Lamp", [0, 2.5, -2.2], [0.3, 0.2, 0.15], [1.0, 0.9, 0.6], emissive=True)]))
    props.append(group("Antenna", [12.8, 0, 30], [
        part("Antenna_Mast", [0, 6, 0], [0.25, 12, 0.25], [0.5, 0.5, 0.52], "cylinder"),
        part("Antenna_Light", [0, 12.1, 0], [0.4, 0.4, 0.4], [1.0, 0.1, 0.1], "sphere", emissive=True),
        part("Antenna_Dish", [0, 8, -0.3], [1.6, 0.2, 1.6], [0.85, 0.85, 0.85], "cylinder", [70, 0, 0]),
        part("Antenna_Base", [0, 0.3, 0], [1.2, 0.6, 1.2], [0.4, 0.4, 0.42])]))
    props += [part(f"Solar_{k}", [-12.7, 0.7, z], [2.6, 0.08, 3.6], [0.12, 0.16, 0.3], rot=[0, 0, 25]) for k, z in
              enumerate((8, 14, 20, 26, 56, 62))]
    props += [part(f"Solar_{k}_Stand", [-12.7, 0.3, z], [0.2, 0.6, 3.0], [0.45, 0.45, 0.48]) for k, z in
              enumerate((8, 14, 20, 26, 56, 62))]
    for k, (x, z, a) in enumerate([(-8.6, 52, 10), (8.8, 52, -5), (-8.6, 33.2, 0)]):
        props.append(group(f"Vent_Unit_{k}", [x, 0, z], [
            part(f"Vent_Unit_{k}_Box", [0, 0.8, 0], [2.0, 1.6, 3.6], [0.66, 0.68, 0.7]),
            part(f"Vent_Unit_{k}_Fan", [0, 1.62, 0.7], [1.3, 0.05, 1.3], [0.15, 0.15, 0.17], "cylinder"),
            part(f"Vent_Unit_{k}_Pipe", [0, 2.3, -1.1], [0.4, 1.4, 0.4], [0.55, 0.55, 0.58], "cylinder")], a))
    # The jump: air-conditioning units; the walls: brick lift-machine walls; the cover: crates and ducting.
    for (x, z), side in zip(JUMP_AT, "LR"):
        props.append(group(f"AC_Jump_{side}", [x, 0, z], [
            part(f"AC_Jump_{side}_Box", [0, 0.7, 0], [3.6, 1.4, 2.0], [0.72, 0.74, 0.76]),
            part(f"AC_Jump_{side}_Grille", [0, 0.7, -1.02], [3.2, 1.0, 0.04], [0.46, 0.48, 0.5]),
            part(f"AC_Jump_{side}_Fan_0", [-0.9, 1.42, 0], [1.2, 0.05, 1.2], [0.15, 0.15, 0.17], "cylinder"),
            part(f"AC_Jump_{side}_Fan_1", [0.9, 1.42, 0], [1.2, 0.05, 1.2], [0.15, 0.15, 0.17], "cylinder")]))
    for (x, z), side in zip(CLIMB_AT, "LR"):
        wall = climb_wall(f"Wall_Climb_{side}", x, z, brick, [0.6, 0.58, 0.56], ([1.0, 0.85, 0.3], True))
        wall["children"] += [part(f"Wall_Climb_{side}_Course_{k}", [0, 0.35 + k * 0.55, 0.26], [5.0, 0.04, 0.03],
                                  [0.4, 0.2, 0.16]) for k in range(4)]
        props.append(wall)
    props.append(group("Cover_Front", [0, 0, COVER_Z], [
        part("Cover_Front_Duct", [0.4, 0.4, 0.1], [5.2, 0.8, 0.8], [0.7, 0.72, 0.74]),
        part("Cover_Front_Duct_Band", [0.4, 0.4, -0.31], [5.2, 0.08, 0.02], [0.5, 0.52, 0.55]),
        part("Cover_Front_Crate", [-2.6, 0.35, 0], [0.9, 0.7, 0.8], [0.55, 0.4, 0.22])]))
    return {"title": "City rooftop at sunset", "sky": [0.5, 0.32, 0.52], "fog": [0.46, 0.3, 0.48],
            "fog_range": [30, 140], "sun": ([14, -150, 0], [1.0, 0.58, 0.55], [0.34, 0.28, 0.4]),
            "ground": ground, "props": props}


def checkpoint():
    rng = random.Random("Map_011")
    olive, tan, concrete = [0.33, 0.36, 0.22], [0.66, 0.58, 0.42], [0.62, 0.6, 0.55]
    ground = [part("Dirt", [0, -0.05, 40], [120, 0.1, 170], [0.46, 0.4, 0.3]),
              part("Road", [0, 0.0, 40], [10, 0.02, 170], [0.27, 0.27, 0.26]),
              part("Stop_Line", [0, 0.012, 48.8], [10, 0.02, 0.4], [0.9, 0.9, 0.86])]
    ground += [part(f"Track_{k}", [x, 0.006, 40], [0.8, 0.02, 170], [0.38, 0.33, 0.25]) for k, x in
               enumerate((-8, -6.6, 6.4, 7.8))]
    ground += [part(f"Patch_{k}", [rng.uniform(-10, 10), 0.008, rng.uniform(8, 70)], [rng.uniform(1.5, 3.5), 0.02,
                                                                                       rng.uniform(1.5, 3.5)],
                    [0.4, 0.36, 0.27]) for k in range(10)]
    props = []
    # Blast-wall bastions down both sides, with wire on top; watchtowers at the corners.
    for side in (-1, 1):
        n = "L" if side < 0 else "R"
        for k, z in enumerate(range(-6, 92, 5)):
            props += [group(f"Bastion_{n}_{k}", [side * 13.6, 0, z + 2.5], [
                part(f"Bastion_{n}_{k}_Fill", [0, 1.0, 0], [1.6, 2.0, 4.8], tan),
                part(f"Bastion_{n}_{k}_Seam", [-side * 0.82, 1.0, 0], [0.04, 2.0, 0.12], [0.4, 0.38, 0.3]),
                part(f"Bastion_{n}_{k}_Wire", [0, 2.25, 0], [0.5, 4.8, 0.5], [0.45, 0.45, 0.45], "cylinder",
                     [90, 0, 0])])]
        for k, z in enumerate((16, 60)):
            tw = f"Tower_{n}_{k}"
            props.append(group(tw, [side * 17, 0, z], [
                part(tw + "_Leg_0", [-1.2, 2.5, -1.2], [0.2, 5, 0.2], [0.4, 0.32, 0.22]),
                part(tw + "_Leg_1", [1.2, 2.5, -1.2], [0.2, 5, 0.2], [0.4, 0.32, 0.22]),
                part(tw + "_Leg_2", [-1.2, 2.5, 1.2], [0.2, 5, 0.2], [0.4, 0.32, 0.22]),
                part(tw + "_Leg_3", [1.2, 2.5, 1.2], [0.2, 5, 0.2], [0.4, 0.32, 0.22]),
                part(tw + "_Cabin", [0, 5.8, 0], [3.0, 1.6, 3.0], olive),
                part(tw + "_Roof", [0, 7.2, 0], [3.6, 0.2, 3.6], [0.3, 0.3, 0.22]),
                part(tw + "_Spot", [-side * 1.5, 6.8, 0], [0.4, 0.4, 0.4], [1.0, 0.95, 0.75], "sphere", emissive=True)]))
    # The boom gates stand open where the convoy left; the guard booth, an army truck and the tank.
    for k, x in enumerate((-5.6, 5.6)):
        props += [group(f"Boom_{k}", [x, 0, 48], [
            part(f"Boom_{k}_Post", [0, 0.6, 0], [0.5, 1.2, 0.5], [0.9, 0.9, 0.88]),
            part(f"Boom_{k}_Arm", [0, 3.4, 0], [0.15, 4.6, 0.15], [0.9, 0.15, 0.12]),
            part(f"Boom_{k}_Band_0", [0, 2.6, 0], [0.17, 0.5, 0.17], [0.95, 0.95, 0.95]),
            part(f"Boom_{k}_Band_1", [0, 4.2, 0], [0.17, 0.5, 0.17], [0.95, 0.95, 0.95])])]
    props.append(group("Guard_Booth", [-8.6, 0, 52], [
        part("Guard_Booth_Box", [0, 1.3, 0], [2.4, 2.6, 2.4], [0.85, 0.84, 0.78]),
        part("Guard_Booth_Window", [1.22, 1.6, 0], [0.05, 0.9, 1.8], [0.95, 0.85, 0.5], emissive=True),
        part("Guard_Booth_Roof", [0, 2.7, 0], [2.8, 0.2, 2.8], [0.3, 0.32, 0.26])]))
    props.append(group("Army_Truck", [8.9, 0, 52], [
        part("Army_Truck_Cab", [0, 1.5, -2.6], [2.3, 1.8, 1.8], olive),
        part("Army_Truck_Glass", [0, 1.9, -3.52], [2.0, 0.6, 0.05], [0.2, 0.25, 0.22]),
        part("Army_Truck_Bed", [0, 0.9, 1.0], [2.4, 0.3, 5.2], shade(olive, 0.8)),
        part("Army_Truck_Canvas", [0, 2.1, 1.0], [2.4, 2.1, 5.0], [0.4, 0.42, 0.28])] +
        [part(f"Army_Truck_Wheel_{k}", [x, 0.5, z], [1.0, 0.35, 1.0], [0.08, 0.08, 0.08], "cylinder", [0, 0, 90])
         for k, (x, z) in enumerate([(-1.1, -2.6), (1.1, -2.6), (-1.1, 2.4), (1.1, 2.4)])], 180))
    props.append(group("Tank", [-3.5, 0, 78], [
        part("Tank_Hull", [0, 1.0, 0], [3.6, 1.2, 7.0], olive),
        part("Tank_Track_L", [-1.9, 0.55, 0], [0.7, 1.1, 7.2], [0.18, 0.18, 0.16]),
        part("Tank_Track_R", [1.9, 0.55, 0], [0.7, 1.1, 7.2], [0.18, 0.18, 0.16]),
        part("Tank_Turret", [0, 2.1, 0.4], [2.6, 1.0, 3.2], shade(olive, 0.9)),
        part("Tank_Barrel", [0, 2.2, -3.2], [0.3, 4.4, 0.3], [0.22, 0.24, 0.16], "cylinder", [90, 0, 0])], 160))
    props.append(car("Car_Abandoned_0", [6, 0, 80], 30, [0.25, 0.3, 0.22]))
    props += [group(f"Tent_{k}", [side * 21, 0, z], [
        part(f"Tent_{k}_Roof", [0, 1.2, 0], [2.8, 2.8, 6], [0.36, 0.38, 0.24], rot=[0, 0, 45]),
        part(f"Tent_{k}_Door", [side * -0.6, 0.8, -3.01], [1.0, 1.5, 0.04], [0.2, 0.2, 0.15])])
        for k, (side, z) in enumerate([(-1, 30), (-1, 42), (1, 34), (1, 74)])]
    props += [part("Flag_Pole", [-17, 4.5, 4], [0.15, 9, 0.15], [0.7, 0.7, 0.72], "cylinder"),
              part("Flag", [-16.1, 8.3, 4], [1.8, 1.1, 0.04], [0.2, 0.35, 0.2])]
    props += [group(f"Flood_{k}", [side * 11.6, 0, z], [
        part(f"Flood_{k}_Mast", [0, 3.2, 0], [0.2, 6.4, 0.2], [0.3, 0.3, 0.3]),
        part(f"Flood_{k}_Lamp", [-side * 0.3, 6.4, 0], [1.0, 0.6, 0.3], [1.0, 0.95, 0.8], emissive=True)])
        for k, (side, z) in enumerate([(-1, 10), (1, 28), (-1, 58), (1, 70)])]
    # The jump: sandbag walls; the walls: concrete T-walls; the cover: sandbags and an ammunition crate.
    for (x, z), side in zip(JUMP_AT, "LR"):
        props.append(bag_wall(f"Sandbags_Jump_{side}", [x, 0, z], 3.8, 3, [0.5, 0.48, 0.32]))
    for (x, z), side in zip(CLIMB_AT, "LR"):
        wall = climb_wall(f"Wall_Climb_{side}", x, z, concrete, [0.5, 0.48, 0.44])
        wall["children"] += [part(f"Wall_Climb_{side}_Stencil", [0, 1.7, 0.26], [3.0, 0.3, 0.03], [0.85, 0.7, 0.15]),
                             part(f"Wall_Climb_{side}_Foot", [0, 0.15, 0], [5, 0.3, 0.7], concrete)]
        props.append(wall)
    cover = bag_wall("Sandbags_Front", [0, 0, COVER_Z], 6.2, 2, [0.45, 0.45, 0.3])
    cover["children"].append(part("Sandbags_Front_Ammo", [1.9, 0.2, -0.55], [0.9, 0.4, 0.45], [0.3, 0.34, 0.2]))
    props.append(cover)
    props += [part("Command_Post", [0, 2.2, -11], [14, 4.4, 7], [0.5, 0.46, 0.34]),
              part("Command_Post_Net", [0, 4.6, -9], [16, 0.3, 10], [0.32, 0.36, 0.2]),
              part("Command_Post_Light", [0, 3.0, -7.45], [4, 0.3, 0.1], [1.0, 0.9, 0.6], emissive=True)]
    return {"title": "Military checkpoint at dusk", "sky": [0.56, 0.5, 0.38], "fog": [0.52, 0.48, 0.36],
            "fog_range": [22, 100], "sun": ([20, 70, 0], [1.0, 0.78, 0.52], [0.34, 0.33, 0.27]),
            "ground": ground, "props": props}


MAPS = {"Map_006": hospital, "Map_007": highway, "Map_008": farm, "Map_009": subway, "Map_010": rooftop,
        "Map_011": checkpoint}


def main():
    for name, build in MAPS.items():
        m = build()
        check(name, m)
        path = SCENES / (name + ".json")
        path.write_text(json.dumps(scene(m), indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
        print("wrote", path.relative_to(ROOT))


if __name__ == "__main__":
    main()
