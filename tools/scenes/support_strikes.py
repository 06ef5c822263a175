#!/usr/bin/env python3
"""Puts the support strikes and area hazards into the play maps and the player's rig.

    python3 tools/scenes/support_strikes.py

Each Scenario map gets (replacing what an earlier run wrote):
  "BROKEN_ARROW"   the air strike: a chain of explosions sweeping the zombies' ground from the far end
                   towards the post, and "Strike_Zone", the trigger that marks the zombies it can hit;
  "BARREL_SET"     two explosive barrels beside the zombies' routes, each with its blast zone
                   (the stage arms at most one of them);
  "Shake_Scenery"  triggers beside parked cars, fences, barriers and signs that make them wobble when a
                   zombie brushes past.
The player's rig ("2_GamePlay_Prefab/PLAYER") gets "Particle_Effect", the recover kit's green glow.
The ground a strike covers is taken from the maps' own zombie point sets.
"""
import json
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
SCENES = ROOT / "assets" / "scenes"
MAPS = ["Map_001", "Map_002", "Map_003", "Map_004", "Map_005", "Map_006", "Map_007", "Map_008", "Map_009", "Map_010",
        "Map_011"]
OURS = {"BROKEN_ARROW", "BARREL_SET", "Shake_Scenery"}
EXPLOSIONS = 10
SHAKE_WORDS = ("Car", "Fence", "Barrier", "Sign", "Truck_Cab", "Crates")


def mesh(kind, color, emissive=False):
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if emissive:
        c["emissive"] = True
    return c


def burst(count, kind, color, size, speed, spread, gravity, life, emissive=True):
    return {"type": "Effect_Burst", "Count": count, "Mesh": kind, "Color": color, "Emissive": emissive, "Size": size,
            "Speed": speed, "Spread": spread, "Gravity": gravity, "Life": life}


def explosion(name, pos):
    """One blast of the strike: a fireball that swells, a hot core, sparks and smoke; hides itself."""
    return {"name": name, "position": pos, "active": False,
            "components": [{"type": "Effect_Hide", "Life": 1.1, "Grow_From": 0.25}],
            "children": [
                {"name": "Fireball", "position": [0, 1.2, 0], "scale": [3.6, 3.0, 3.6],
                 "components": [mesh("sphere", [1.0, 0.5, 0.1, 0.8], True)]},
                {"name": "Core", "position": [0, 1.0, 0], "scale": [1.8, 1.6, 1.8],
                 "components": [mesh("sphere", [1.0, 0.9, 0.5, 0.9], True)]},
                {"name": "Sparks", "position": [0, 0.6, 0],
                 "components": [burst(16, "box", [1.0, 0.75, 0.3, 1.0], 0.18, 9.0, 70, 9.8, 0.9)]},
                {"name": "Smoke", "position": [0, 1.5, 0],
                 "components": [burst(10, "sphere", [0.22, 0.2, 0.19, 0.75], 1.1, 2.2, 40, -1.5, 1.1, False)]},
                {"name": "Scorch", "position": [0, 0.02, 0], "scale": [3.2, 0.02, 3.2],
                 "components": [mesh("cylinder", [0.08, 0.07, 0.06, 0.85])]}]}


def zombie_ground(scene):
    xs, zs = [], []
    for o in scene["objects"]:
        if (o.get("name") or "").startswith("ZOMBIE_"):
            for c in o.get("children", []):
                if "position" in c:
                    xs.append(c["position"][0])
                    zs.append(c["position"][2])
    return min(xs), max(xs), min(zs), max(zs)


def broken_arrow(ground, rng):
    x0, x1, z0, z1 = ground
    # From the far end towards the post, zig-zagging across the street.
    blasts = []
    for k in range(EXPLOSIONS):
        t = k / (EXPLOSIONS - 1)
        z = z1 - 4 - t * (z1 - z0 - 6)
        side = -1 if k % 2 else 1
        x = side * rng.uniform(0.2, 0.8) * max(abs(x0), abs(x1)) * 0.7
        blasts.append(explosion(f"Explosion_{k}", [round(x, 2), 0, round(z, 2)]))
    zone = {"name": "Strike_Zone", "position": [round((x0 + x1) / 2, 2), 1.5, round((z0 + z1) / 2, 2)],
            "components": [{"type": "Collider", "shape": "box", "is_trigger": True,
                            "size": [round(x1 - x0 + 6, 2), 5, round(z1 - z0 + 6, 2)]},
                           {"type": "Grenade_Area_Script"}]}
    return {"name": "BROKEN_ARROW",
            "components": [{"type": "BROKEN_ARROW_Script", "Explosion_Speed": 0.1,
                            "Effect_OJ": [b["name"] for b in blasts]}],
            "children": blasts + [zone]}


def barrel(name, pos):
    red = [0.78, 0.12, 0.08]
    return {"name": name, "position": pos, "children": [
        {"name": name + "_Body", "tag": "Barrel_OJ", "position": [0, 0.6, 0],
         "components": [{"type": "Collider", "shape": "box", "size": [0.8, 1.2, 0.8]}],
         "children": [
             {"name": name + "_Drum", "scale": [0.75, 1.2, 0.75], "components": [mesh("cylinder", red)]},
             {"name": name + "_Band_0", "position": [0, 0.3, 0], "scale": [0.78, 0.06, 0.78],
              "components": [mesh("cylinder", [0.95, 0.8, 0.15])]},
             {"name": name + "_Band_1", "position": [0, -0.3, 0], "scale": [0.78, 0.06, 0.78],
              "components": [mesh("cylinder", [0.95, 0.8, 0.15])]},
             {"name": name + "_Lid", "position": [0, 0.61, 0], "scale": [0.6, 0.02, 0.6],
              "components": [mesh("cylinder", [0.3, 0.3, 0.3])]}]},
        {"name": name + "_Zone", "position": [0, 1, 0],
         "components": [{"type": "Collider", "shape": "sphere", "radius": 5.5, "is_trigger": True},
                        {"type": "Barrel_Area_Script"}]}]}


def barrel_set(ground):
    x0, x1, z0, z1 = ground
    span = max(abs(x0), abs(x1))
    # On the street the zombies walk, in the open where the player sees them.
    spots = [[round(-span * 0.25, 2), 0, round(z0 + (z1 - z0) * 0.35, 2)],
             [round(span * 0.25, 2), 0, round(z0 + (z1 - z0) * 0.55, 2)]]
    barrels = [barrel(f"Barrel_{k}", p) for k, p in enumerate(spots)]
    return {"name": "BARREL_SET",
            "components": [{"type": "BARREL_SET_Script", "Barrels": [b["name"] for b in barrels]}],
            "children": barrels}


def shake_scenery(scene):
    props = [c for o in scene["objects"] if o.get("name") == "Props" for c in o.get("children", [])]
    kids = []
    for p in props:
        name = p.get("name", "")
        if "position" not in p or not any(w in name for w in SHAKE_WORDS) or name.endswith("_Roof"):
            continue
        kids.append({"name": name + "_Shake", "position": p["position"],
                     "components": [{"type": "Collider", "shape": "box", "is_trigger": True, "size": [3.2, 2.5, 4.6],
                                     "center": [0, 1.2, 0]},
                                    {"type": "OJ_SHAKE_Script", "Target": name, "Shake_Time": 0.7,
                                     "Shake_Angle": 3.5 if "Car" in name or "Truck" in name else 6.0}]})
    return {"name": "Shake_Scenery", "children": kids} if kids else None


def write(path, data):
    path.write_text(json.dumps(data, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print("wrote", path.relative_to(ROOT))


def maps():
    for m in MAPS:
        path = SCENES / (m + ".json")
        scene = json.loads(path.read_text(encoding="utf-8"))
        objects = [o for o in scene["objects"] if o.get("name") not in OURS]
        rng = random.Random(m)
        ground = zombie_ground(scene)
        ours = [broken_arrow(ground, rng), barrel_set(ground)]
        shake = shake_scenery(scene)
        if shake:
            ours.append(shake)
        # Before the HUD, which stays the last object.
        at = next((i for i, o in enumerate(objects) if o.get("template") == "2_GamePlay_Prefab/GAMEPLAY_UI_Panel"),
                  len(objects))
        scene["objects"] = objects[:at] + ours + objects[at:]
        write(path, scene)


def player():
    path = ROOT / "assets" / "2_GamePlay_Prefab" / "PLAYER.json"
    rig = json.loads(path.read_text(encoding="utf-8"))
    camera = rig["children"][0]["children"][0]
    assert camera["name"] == "Main_Camera"
    kids = [c for c in camera.get("children", []) if c.get("name") != "Particle_Effect"]
    kids.append({"name": "Particle_Effect", "position": [0, -0.45, 1.1], "rotation": [-20, 0, 0], "active": False,
                 "components": [burst(16, "box", [0.35, 1.0, 0.5, 0.95], 0.022, 0.9, 75, -0.6, 1.0)]})
    camera["children"] = kids
    write(path, rig)


if __name__ == "__main__":
    maps()
    player()
