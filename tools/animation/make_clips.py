#!/usr/bin/env python3
"""Writes the animation controllers of the zombies, the first-person guns and the Defense car.

    python3 tools/animation/make_clips.py [--out assets/Animation]

Clips are described here as curves, not keyframes: looping clips as waves per
bone channel, one-shot clips as a few poses in time that the generator eases
between. Change a curve or a pose and run the tool again; it samples keys at
FPS and writes one JSON file per controller (format: see engine/animation.h).
Then run build/release/anim_bake, which writes the read form the game loads
(Zombie.anim beside Zombie.json), and commit both.

Angles are degrees on top of each bone's rest pose: pitch x (+ leans a spine
forward, swings a hanging limb backwards), yaw y, roll z (+ lifts a right arm
outwards, - a left one). Positions are metres for a man-sized figure; the
animator scales them with the figure's size.
"""

import argparse
import json
import math
import os

FPS = 20  # keys per second the curves are sampled at

# ----------------------------------------------------------------------------
# Curves


def wave(amp, phase=0.0, offset=0.0, harmonic=1):
    """amp * sin(2 pi (harmonic u + phase)) + offset, u the loop fraction."""
    return lambda u: offset + amp * math.sin(2.0 * math.pi * (harmonic * u + phase))


def bump(amp, phase=0.0, offset=0.0):
    """Only the positive half of a wave: knees that bend on the forward swing."""
    return lambda u: offset + amp * max(0.0, math.sin(2.0 * math.pi * (u + phase)))


def const(v):
    return lambda u: v


def add(*curves):
    return lambda u: sum(c(u) for c in curves)


CHANNELS = {"x": ("rotation", 0), "y": ("rotation", 1), "z": ("rotation", 2),
            "px": ("position", 0), "py": ("position", 1), "pz": ("position", 2)}


def r(v, digits=3):
    v = round(v, digits)
    return 0.0 if v == 0 else v


def cycle(length, channels, events=None):
    """A looping clip: channels is {bone: {"x": curve, "py": curve, ...}}."""
    n = max(4, int(round(length * FPS)))
    tracks = {}
    for bone, chans in channels.items():
        track = {}
        for kind in ("rotation", "position"):
            names = [c for c in chans if CHANNELS[c][0] == kind]
            if not names:
                continue
            keys = []
            for i in range(n + 1):
                u = i / n
                v = [0.0, 0.0, 0.0]
                for c in names:
                    v[CHANNELS[c][1]] = chans[c](u % 1.0)
                keys.append([r(u * length, 4)] + [r(x) for x in v])
            track[kind] = keys
        tracks[bone] = track
    return {"length": r(length, 4), "loop": True, "tracks": tracks, "events": events or []}


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def poses(length, timeline, events=None, loop=False, ease=smooth):
    """A one-shot clip through poses: timeline is [(time, {bone: {"x": v, ...}})].

    A channel not named in a pose keeps its value from the pose before (0 at
    the start); between poses values are eased."""
    channels = {}
    for _, pose in timeline:
        for bone, chans in pose.items():
            for c in chans:
                channels.setdefault(bone, set()).add(c)
    # Full value table per pose, carrying values forward.
    table = []
    current = {(b, c): 0.0 for b, cs in channels.items() for c in cs}
    for t, pose in timeline:
        for bone, chans in pose.items():
            for c, v in chans.items():
                current[(bone, c)] = v
        table.append((t, dict(current)))
    if table[0][0] > 0:
        table.insert(0, (0.0, {k: 0.0 for k in current}))
    if table[-1][0] < length:
        table.append((length, dict(table[-1][1])))

    def value(key, t):
        for i in range(len(table) - 1):
            t0, p0 = table[i]
            t1, p1 = table[i + 1]
            if t <= t1 or i == len(table) - 2:
                f = 0.0 if t1 <= t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                return p0[key] + (p1[key] - p0[key]) * ease(f)
        return table[-1][1][key]

    n = max(2, int(math.ceil(length * FPS)))
    times = sorted(set([r(i * length / n, 4) for i in range(n + 1)] + [r(t, 4) for t, _ in table]))
    tracks = {}
    for bone, chans in channels.items():
        track = {}
        for kind in ("rotation", "position"):
            names = [c for c in chans if CHANNELS[c][0] == kind]
            if not names:
                continue
            keys = []
            for t in times:
                v = [0.0, 0.0, 0.0]
                for c in names:
                    v[CHANNELS[c][1]] = value((bone, c), t)
                keys.append([t] + [r(x) for x in v])
            track[kind] = keys
        tracks[bone] = track
    return {"length": r(length, 4), "loop": loop, "tracks": tracks, "events": events or []}


def mirror(pose):
    """The same pose on the other side: _L and _R swap, yaw and roll flip."""
    out = {}
    for bone, chans in pose.items():
        if bone.endswith("_L"):
            other = bone[:-2] + "_R"
        elif bone.endswith("_R"):
            other = bone[:-2] + "_L"
        else:
            other = bone
        out[other] = {c: (-v if c in ("y", "z", "px") else v) for c, v in chans.items()}
    return out


def mirror_timeline(timeline):
    return [(t, mirror(p)) for t, p in timeline]


def ev(time, name, value=""):
    e = {"time": r(time, 4), "name": name}
    if value:
        e["value"] = value
    return e


# ----------------------------------------------------------------------------
# Zombie clips


def gait(length, stride, knee, arm_swing, lean=0.0, bob=0.03, arms_fwd=0.0, sway=0.0, limp=0.0, head_roll=0.0,
         elbow=15.0):
    """A walking or running cycle. stride: hip swing in degrees; limp > 0 drags
    the left leg (its stride and knee shrink, the body dips on it)."""
    l_stride = stride * (1.0 - limp)
    return cycle(length, {
        "UpperLeg_L": {"x": wave(-l_stride, 0.0)},
        "UpperLeg_R": {"x": wave(-stride, 0.5)},
        "LowerLeg_L": {"x": bump(knee * (1.0 - 0.6 * limp), 0.25, 4.0)},
        "LowerLeg_R": {"x": bump(knee, 0.75, 4.0)},
        "Foot_L": {"x": wave(-8.0, 0.1)},
        "Foot_R": {"x": wave(-8.0, 0.6)},
        "Hips": {"py": add(const(-bob), wave(bob, 0.25, 0.0, 2), wave(-limp * 0.05, 0.25)),
                 "y": wave(6.0 + sway * 0.3, 0.0), "z": wave(sway * 0.5 + limp * 6.0, 0.0)},
        "Spine": {"x": const(lean * 0.5), "z": wave(-sway, 0.0)},
        "Chest": {"x": add(const(lean * 0.5), wave(2.0, 0.0, 0.0, 2)), "y": wave(-8.0, 0.0)},
        "Head": {"x": const(-lean * 0.6), "z": wave(head_roll, 0.1)},
        "UpperArm_L": {"x": wave(arm_swing, 0.0, -arms_fwd)},
        "UpperArm_R": {"x": wave(arm_swing, 0.5, -arms_fwd)},
        "LowerArm_L": {"x": wave(-elbow * 0.3, 0.0, -elbow)},
        "LowerArm_R": {"x": wave(-elbow * 0.3, 0.5, -elbow)},
    }, events=[ev(0.25 * length, "Step", "L"), ev(0.75 * length, "Step", "R")])


def idle(length=2.6, breathe=3.0, sway=5.0):
    return cycle(length, {
        "Spine": {"x": wave(breathe * 0.5, 0.0)},
        "Chest": {"x": wave(breathe, 0.1), "z": wave(2.0, 0.3)},
        "Neck": {"z": wave(sway, 0.2)},
        "Head": {"x": wave(4.0, 0.6), "z": wave(sway, 0.4)},
        "UpperArm_L": {"x": wave(4.0, 0.0), "z": wave(-2.0, 0.2)},
        "UpperArm_R": {"x": wave(4.0, 0.45), "z": wave(2.0, 0.7)},
        "LowerArm_L": {"x": wave(5.0, 0.1, -10.0)},
        "LowerArm_R": {"x": wave(5.0, 0.55, -10.0)},
        "Hips": {"py": wave(0.01, 0.0, -0.01)},
    })


def swipe(side, length, hit, overhead=False):
    """A claw swipe with one arm (side "R" or "L"), landing at `hit` seconds."""
    wind = hit * 0.55
    if overhead:
        timeline = [
            (0.0, {}),
            (wind, {"UpperArm_R": {"x": -165, "z": 10}, "UpperArm_L": {"x": -165, "z": -10},
                    "LowerArm_R": {"x": -30}, "LowerArm_L": {"x": -30},
                    "Chest": {"x": -14}, "Spine": {"x": -6}, "Head": {"x": -12}, "Hips": {"py": 0.0}}),
            (hit, {"UpperArm_R": {"x": -35, "z": 0}, "UpperArm_L": {"x": -35, "z": 0},
                   "LowerArm_R": {"x": -5}, "LowerArm_L": {"x": -5},
                   "Chest": {"x": 28}, "Spine": {"x": 10}, "Head": {"x": 10}, "Hips": {"py": -0.08},
                   "LowerLeg_L": {"x": 20}, "LowerLeg_R": {"x": 20}, "UpperLeg_L": {"x": -12}, "UpperLeg_R": {"x": -12}}),
            (hit + 0.25, {"Chest": {"x": 22}}),
            (length, {"UpperArm_R": {"x": 0, "z": 0}, "UpperArm_L": {"x": 0, "z": 0},
                      "LowerArm_R": {"x": 0}, "LowerArm_L": {"x": 0}, "Chest": {"x": 0}, "Spine": {"x": 0},
                      "Head": {"x": 0}, "Hips": {"py": 0.0}, "LowerLeg_L": {"x": 0}, "LowerLeg_R": {"x": 0},
                      "UpperLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0}}),
        ]
    else:
        timeline = [
            (0.0, {}),
            (wind, {"UpperArm_R": {"x": -120, "z": 55}, "LowerArm_R": {"x": -50}, "Shoulder_R": {"z": 10},
                    "Chest": {"y": -30, "x": -6}, "Spine": {"y": -10}, "Head": {"y": 15}, "UpperArm_L": {"x": 10}}),
            (hit, {"UpperArm_R": {"x": -70, "z": -35}, "LowerArm_R": {"x": -15}, "Shoulder_R": {"z": 0},
                   "Chest": {"y": 32, "x": 16}, "Spine": {"y": 10, "x": 4}, "Head": {"y": -10}, "UpperArm_L": {"x": 20},
                   "UpperLeg_R": {"x": -18}, "LowerLeg_R": {"x": 15}}),
            (hit + 0.2, {"UpperArm_R": {"x": -40, "z": -50}, "Chest": {"y": 38}}),
            (length, {"UpperArm_R": {"x": 0, "z": 0}, "LowerArm_R": {"x": 0}, "Chest": {"y": 0, "x": 0},
                      "Spine": {"y": 0, "x": 0}, "Head": {"y": 0}, "UpperArm_L": {"x": 0}, "UpperLeg_R": {"x": 0},
                      "LowerLeg_R": {"x": 0}}),
        ]
        if side == "L":
            timeline = mirror_timeline(timeline)
    return poses(length, timeline, events=[ev(hit, "Hit")])


def lunge(length=1.1, hit=0.6):
    """A bite: the whole body throws itself forward, head first."""
    return poses(length, [
        (0.0, {}),
        (hit * 0.6, {"Chest": {"x": -12}, "Spine": {"x": -6}, "Head": {"x": -20}, "Hips": {"py": -0.06},
                     "LowerLeg_L": {"x": 25}, "LowerLeg_R": {"x": 25}, "UpperLeg_L": {"x": -15}, "UpperLeg_R": {"x": -15},
                     "UpperArm_L": {"x": -40, "z": -25}, "UpperArm_R": {"x": -40, "z": 25}}),
        (hit, {"Chest": {"x": 34}, "Spine": {"x": 16}, "Head": {"x": 18}, "Hips": {"py": -0.1, "pz": 0.15},
               "UpperLeg_R": {"x": -35}, "LowerLeg_R": {"x": 35}, "UpperLeg_L": {"x": 15},
               "UpperArm_L": {"x": -80, "z": -10}, "UpperArm_R": {"x": -80, "z": 10}}),
        (length, {"Chest": {"x": 0}, "Spine": {"x": 0}, "Head": {"x": 0}, "Hips": {"py": 0.0, "pz": 0.0},
                  "LowerLeg_L": {"x": 0}, "LowerLeg_R": {"x": 0}, "UpperLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0},
                  "UpperArm_L": {"x": 0, "z": 0}, "UpperArm_R": {"x": 0, "z": 0}}),
    ], events=[ev(hit, "Hit")])


def scream(length=2.2, hit=0.7, scale=1.0):
    s = scale
    hold = {"Chest": {"x": -24 * s}, "Spine": {"x": -10 * s}, "Neck": {"x": -15 * s}, "Head": {"x": -30 * s},
            "UpperArm_L": {"x": 20, "z": -55 * s}, "UpperArm_R": {"x": 20, "z": 55 * s},
            "LowerArm_L": {"x": -35}, "LowerArm_R": {"x": -35}, "Hips": {"py": -0.04}}
    shake = {"Chest": {"x": -20 * s}, "Head": {"x": -26 * s, "z": 6}}
    shake2 = {"Chest": {"x": -25 * s}, "Head": {"x": -31 * s, "z": -6}}
    return poses(length, [
        (0.0, {}),
        (0.3, {"Chest": {"x": 18}, "Spine": {"x": 8}, "Head": {"x": 15}, "UpperArm_L": {"x": -20, "z": -10},
               "UpperArm_R": {"x": -20, "z": 10}, "Hips": {"py": -0.06}}),
        (hit, hold), (hit + 0.25, shake), (hit + 0.5, shake2), (hit + 0.75, shake), (hit + 1.0, shake2),
        (length, {"Chest": {"x": 0}, "Spine": {"x": 0}, "Neck": {"x": 0}, "Head": {"x": 0, "z": 0},
                  "UpperArm_L": {"x": 0, "z": 0}, "UpperArm_R": {"x": 0, "z": 0}, "LowerArm_L": {"x": 0},
                  "LowerArm_R": {"x": 0}, "Hips": {"py": 0.0}}),
    ], events=[ev(hit, "Hit"), ev(hit, "Scream")])


def throw(length=1.4, release=0.7):
    return poses(length, [
        (0.0, {}),
        (release * 0.65, {"UpperArm_R": {"x": -170, "z": 25}, "LowerArm_R": {"x": -70}, "Chest": {"y": -35, "x": -10},
                          "Spine": {"y": -10}, "UpperArm_L": {"x": -60, "z": -20}, "UpperLeg_L": {"x": -20},
                          "LowerLeg_L": {"x": 10}}),
        (release, {"UpperArm_R": {"x": -60, "z": 5}, "LowerArm_R": {"x": -5}, "Chest": {"y": 25, "x": 20},
                   "Spine": {"y": 8, "x": 6}, "UpperArm_L": {"x": 10, "z": -10}, "UpperLeg_L": {"x": -30},
                   "LowerLeg_L": {"x": 20}, "UpperLeg_R": {"x": 10}}),
        (length, {"UpperArm_R": {"x": 0, "z": 0}, "LowerArm_R": {"x": 0}, "Chest": {"y": 0, "x": 0},
                  "Spine": {"y": 0, "x": 0}, "UpperArm_L": {"x": 0, "z": 0}, "UpperLeg_L": {"x": 0},
                  "LowerLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0}}),
    ], events=[ev(release, "Hit"), ev(release, "Throw")])


def jump_start(variant):
    arms = [{"x": -150, "z": 0}, {"x": -80, "z": 0}, {"x": 30, "z": 0}][variant]
    tuck = [50, 70, 30][variant]
    air = {"UpperLeg_L": {"x": -tuck}, "UpperLeg_R": {"x": -tuck * 0.6}, "LowerLeg_L": {"x": tuck * 1.3},
           "LowerLeg_R": {"x": tuck}, "UpperArm_L": {"x": arms["x"], "z": -20}, "UpperArm_R": {"x": arms["x"], "z": 20},
           "Chest": {"x": 10}, "Spine": {"x": 8}, "Hips": {"py": 0.0}, "Head": {"x": -10}}
    return poses(1.2, [
        (0.0, {}),
        (0.18, {"Hips": {"py": -0.25}, "UpperLeg_L": {"x": -55}, "UpperLeg_R": {"x": -55}, "LowerLeg_L": {"x": 95},
                "LowerLeg_R": {"x": 95}, "Foot_L": {"x": -35}, "Foot_R": {"x": -35}, "Chest": {"x": 30},
                "Spine": {"x": 15}, "UpperArm_L": {"x": 40, "z": -15}, "UpperArm_R": {"x": 40, "z": 15}}),
        (0.32, {"Hips": {"py": 0.05}, "UpperLeg_L": {"x": 10}, "UpperLeg_R": {"x": 15}, "LowerLeg_L": {"x": 5},
                "LowerLeg_R": {"x": 5}, "Foot_L": {"x": 30}, "Foot_R": {"x": 30}, "Chest": {"x": -5}, "Spine": {"x": 0},
                "UpperArm_L": {"x": arms["x"] * 0.8, "z": -10}, "UpperArm_R": {"x": arms["x"] * 0.8, "z": 10}}),
        (0.6, dict(air, Foot_L={"x": 10}, Foot_R={"x": 10})),
        (1.2, {"Chest": {"x": 14}}),
    ], events=[ev(0.3, "TakeOff")])


def jump_end():
    return poses(0.9, [
        (0.0, {"UpperLeg_L": {"x": -40}, "UpperLeg_R": {"x": -30}, "LowerLeg_L": {"x": 50}, "LowerLeg_R": {"x": 40},
               "UpperArm_L": {"x": -90, "z": -20}, "UpperArm_R": {"x": -90, "z": 20}, "Chest": {"x": 10}}),
        (0.12, {"Hips": {"py": -0.3}, "UpperLeg_L": {"x": -60}, "UpperLeg_R": {"x": -60}, "LowerLeg_L": {"x": 100},
                "LowerLeg_R": {"x": 100}, "Foot_L": {"x": -40}, "Foot_R": {"x": -40}, "Chest": {"x": 35},
                "Spine": {"x": 15}, "UpperArm_L": {"x": -30, "z": -35}, "UpperArm_R": {"x": -30, "z": 35}}),
        (0.9, {"Hips": {"py": 0.0}, "UpperLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0}, "LowerLeg_L": {"x": 0},
               "LowerLeg_R": {"x": 0}, "Foot_L": {"x": 0}, "Foot_R": {"x": 0}, "Chest": {"x": 0}, "Spine": {"x": 0},
               "UpperArm_L": {"x": 0, "z": 0}, "UpperArm_R": {"x": 0, "z": 0}}),
    ], events=[ev(0.0, "Land")])


def leap():
    """The defense runner's dive onto the car: long, arms reaching ahead."""
    return poses(1.4, [
        (0.0, {}),
        (0.15, {"Hips": {"py": -0.2}, "UpperLeg_L": {"x": -45}, "UpperLeg_R": {"x": -20}, "LowerLeg_L": {"x": 70},
                "LowerLeg_R": {"x": 60}, "Chest": {"x": 30}, "UpperArm_L": {"x": 50}, "UpperArm_R": {"x": 50}}),
        (0.4, {"Hips": {"py": 0.1, "x": 25}, "UpperLeg_L": {"x": 20}, "UpperLeg_R": {"x": 35}, "LowerLeg_L": {"x": 30},
               "LowerLeg_R": {"x": 60}, "Chest": {"x": 10}, "Head": {"x": -30},
               "UpperArm_L": {"x": -160, "z": -15}, "UpperArm_R": {"x": -160, "z": 15}}),
        (1.4, {"Hips": {"py": 0.0, "x": 15}}),
    ], events=[ev(0.3, "TakeOff")])


def climb(length=1.0):
    return cycle(length, {
        "UpperArm_L": {"x": wave(25.0, 0.0, -160.0), "z": const(-12.0)},
        "UpperArm_R": {"x": wave(25.0, 0.5, -160.0), "z": const(12.0)},
        "LowerArm_L": {"x": bump(-50.0, 0.5, -15.0)},
        "LowerArm_R": {"x": bump(-50.0, 0.0, -15.0)},
        "UpperLeg_L": {"x": wave(30.0, 0.5, -50.0)},
        "UpperLeg_R": {"x": wave(30.0, 0.0, -50.0)},
        "LowerLeg_L": {"x": wave(-30.0, 0.5, 70.0)},
        "LowerLeg_R": {"x": wave(-30.0, 0.0, 70.0)},
        "Chest": {"x": const(8.0), "z": wave(6.0, 0.0)},
        "Head": {"x": const(-25.0)},
        "Hips": {"py": wave(0.04, 0.0, 0.0, 2)},
    }, events=[ev(0.0, "Grab", "L"), ev(0.5 * length, "Grab", "R")])


def flinch(length=0.6, size=1.0):
    s = size
    return poses(length, [
        (0.0, {}),
        (0.08, {"Chest": {"x": -22 * s, "y": 12 * s}, "Spine": {"x": -8 * s}, "Head": {"x": -28 * s, "z": 10 * s},
                "UpperArm_L": {"x": -25, "z": -45 * s}, "UpperArm_R": {"x": -10, "z": 40 * s}, "Hips": {"pz": -0.05 * s}}),
        (length, {"Chest": {"x": 0, "y": 0}, "Spine": {"x": 0}, "Head": {"x": 0, "z": 0},
                  "UpperArm_L": {"x": 0, "z": 0}, "UpperArm_R": {"x": 0, "z": 0}, "Hips": {"pz": 0.0}}),
    ])


def stagger(length=1.8):
    return poses(length, [
        (0.0, {}),
        (0.15, {"Chest": {"x": -25, "y": 20}, "Head": {"x": -30}, "UpperArm_L": {"x": -30, "z": -50},
                "UpperArm_R": {"x": -20, "z": 50}}),
        (0.5, {"Chest": {"x": 30, "y": 5}, "Spine": {"x": 15}, "Head": {"x": 20}, "Hips": {"py": -0.2},
               "UpperLeg_L": {"x": -60}, "LowerLeg_L": {"x": 100}, "UpperLeg_R": {"x": 25}, "LowerLeg_R": {"x": 60},
               "UpperArm_L": {"x": -20, "z": -20}, "UpperArm_R": {"x": -60, "z": 15}}),
        (1.2, {"Chest": {"x": 20}, "Head": {"x": 5}}),
        (length, {"Chest": {"x": 0, "y": 0}, "Spine": {"x": 0}, "Head": {"x": 0}, "Hips": {"py": 0.0},
                  "UpperLeg_L": {"x": 0}, "LowerLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0}, "LowerLeg_R": {"x": 0},
                  "UpperArm_L": {"x": 0, "z": 0}, "UpperArm_R": {"x": 0, "z": 0}}),
    ])


def roar(length=2.0, size=1.0, beat=False):
    s = size
    peak = {"Chest": {"x": -28 * s}, "Spine": {"x": -12 * s}, "Head": {"x": -35 * s}, "Neck": {"x": -10 * s},
            "UpperArm_L": {"x": -30, "z": -70 * s}, "UpperArm_R": {"x": -30, "z": 70 * s},
            "LowerArm_L": {"x": -60}, "LowerArm_R": {"x": -60}, "Hips": {"py": -0.08},
            "UpperLeg_L": {"x": -10, "z": -8}, "UpperLeg_R": {"x": -10, "z": 8}, "LowerLeg_L": {"x": 18},
            "LowerLeg_R": {"x": 18}}
    timeline = [
        (0.0, {}),
        (0.35, {"Chest": {"x": 25}, "Spine": {"x": 10}, "Head": {"x": 20}, "UpperArm_L": {"x": 20, "z": -20},
                "UpperArm_R": {"x": 20, "z": 20}, "Hips": {"py": -0.1}}),
        (0.7, peak),
    ]
    if beat:
        for i in range(3):
            t = 0.9 + i * 0.3
            timeline.append((t, {"UpperArm_L": {"x": -70, "z": -20}, "UpperArm_R": {"x": -70, "z": 20},
                                 "LowerArm_L": {"x": -110}, "LowerArm_R": {"x": -110}}))
            timeline.append((t + 0.15, {"UpperArm_L": {"x": -40, "z": -45}, "UpperArm_R": {"x": -40, "z": 45},
                                        "LowerArm_L": {"x": -80}, "LowerArm_R": {"x": -80}}))
    else:
        timeline.append((length * 0.75, dict(peak, Head={"x": -32 * s, "z": 8})))
    timeline.append((length, {k: {c: 0.0 for c in v} for k, v in peak.items()}))
    return poses(length, timeline, events=[ev(0.7, "Roar")])


def back_step(length=0.8):
    return poses(length, [
        (0.0, {}),
        (0.25, {"UpperLeg_R": {"x": 30}, "LowerLeg_R": {"x": 40}, "UpperLeg_L": {"x": -10}, "Chest": {"x": -10},
                "Hips": {"pz": -0.1, "py": -0.03}}),
        (0.5, {"UpperLeg_R": {"x": 15}, "LowerLeg_R": {"x": 10}, "UpperLeg_L": {"x": 25}, "LowerLeg_L": {"x": 35}}),
        (length, {"UpperLeg_R": {"x": 0}, "LowerLeg_R": {"x": 0}, "UpperLeg_L": {"x": 0}, "LowerLeg_L": {"x": 0},
                  "Chest": {"x": 0}, "Hips": {"pz": 0.0, "py": 0.0}}),
    ])


def die_back(variant):
    """Falls on its back and stays there: the Hips turn -90 about X and drop
    to the ground; knees buckle on the way."""
    twist = [0, 35, -20][variant]
    kneel = variant == 2
    length = [1.3, 1.5, 1.9][variant]
    timeline = [(0.0, {})]
    if kneel:
        timeline.append((0.5, {"Hips": {"py": -0.45, "x": 0}, "UpperLeg_L": {"x": -80}, "UpperLeg_R": {"x": -80},
                               "LowerLeg_L": {"x": 150}, "LowerLeg_R": {"x": 150}, "Chest": {"x": 25},
                               "Head": {"x": 25}, "UpperArm_L": {"x": 10, "z": -10}, "UpperArm_R": {"x": 10, "z": 10}}))
        timeline.append((0.9, {"Chest": {"x": 10}}))
    else:
        timeline.append((0.25, {"Chest": {"x": -25, "y": twist * 0.5}, "Head": {"x": -35}, "Hips": {"py": -0.1},
                                "UpperArm_L": {"x": -60, "z": -40}, "UpperArm_R": {"x": -50, "z": 40},
                                "LowerLeg_L": {"x": 30}, "LowerLeg_R": {"x": 20}}))
    # Spine and head lift against the figure's own hunch, so the head rests on
    # the ground rather than in it.
    timeline.append((length - 0.15, {"Hips": {"py": -0.72, "x": -84, "y": twist}, "Spine": {"x": -8},
                                     "Chest": {"x": -8, "y": twist * 0.3}, "Head": {"x": 10, "z": 20},
                                     "UpperLeg_L": {"x": -10, "z": -10}, "UpperLeg_R": {"x": -20, "z": 12},
                                     "LowerLeg_L": {"x": 15}, "LowerLeg_R": {"x": 30},
                                     "UpperArm_L": {"x": -100, "z": -70}, "UpperArm_R": {"x": -120, "z": 60},
                                     "LowerArm_L": {"x": -20}, "LowerArm_R": {"x": -35}}))
    timeline.append((length, {"Hips": {"py": -0.74}, "Head": {"z": 24}}))
    return poses(length, timeline, events=[ev(length - 0.15, "Fall")], ease=lambda t: t * t * (3.0 - 2.0 * t))


def die_forward(variant):
    """The head-shot death: the legs give out and the body pitches forward
    onto its face, fast."""
    twist = [0, 25, -30, 10][variant]
    length = [0.7, 0.8, 0.75, 0.9][variant]
    return poses(length, [
        (0.0, {}),
        (0.08, {"Head": {"x": -40, "z": twist * 0.5}, "Chest": {"x": -10}, "UpperArm_L": {"x": -30, "z": -30},
                "UpperArm_R": {"x": -30, "z": 30}}),
        (length - 0.1, {"Hips": {"py": -0.72, "x": 84, "y": twist}, "Spine": {"x": -10}, "Chest": {"x": -10},
                        "Head": {"x": -30, "z": twist * 0.6}, "UpperLeg_L": {"x": 5}, "UpperLeg_R": {"x": -10},
                        "LowerLeg_L": {"x": 20}, "LowerLeg_R": {"x": 35},
                        "UpperArm_L": {"x": -20, "z": -25}, "UpperArm_R": {"x": 10, "z": 30},
                        "LowerArm_L": {"x": -10}, "LowerArm_R": {"x": -20}}),
        (length, {"Hips": {"py": -0.74}}),
    ], events=[ev(length - 0.1, "Fall")], ease=lambda t: t * t)


def boss_arm_attack(side, hit=5.0, length=6.6):
    """The first boss raises one arm for the whole warning, trembling, and
    slams it down at `hit`."""
    raised = {"UpperArm_R": {"x": -165, "z": 30}, "LowerArm_R": {"x": -45}, "Chest": {"x": -12, "y": -20},
              "Spine": {"x": -4}, "Head": {"x": -10}, "UpperArm_L": {"x": -20, "z": -25}}
    timeline = [(0.0, {}), (0.9, raised)]
    t = 1.2
    while t < hit - 0.4:
        timeline.append((t, {"UpperArm_R": {"x": -160, "z": 32}, "Chest": {"x": -10}}))
        timeline.append((t + 0.2, {"UpperArm_R": {"x": -168, "z": 28}, "Chest": {"x": -13}}))
        t += 0.4
    timeline.append((hit - 0.3, {"UpperArm_R": {"x": -178, "z": 20}, "LowerArm_R": {"x": -70}, "Chest": {"x": -20}}))
    timeline.append((hit, {"UpperArm_R": {"x": -40, "z": -10}, "LowerArm_R": {"x": -5}, "Chest": {"x": 35, "y": 20},
                           "Spine": {"x": 12}, "Head": {"x": 15}, "Hips": {"py": -0.15},
                           "LowerLeg_L": {"x": 30}, "LowerLeg_R": {"x": 30}, "UpperLeg_L": {"x": -20},
                           "UpperLeg_R": {"x": -20}}))
    timeline.append((hit + 0.5, {"Chest": {"x": 30}}))
    timeline.append((length, {"UpperArm_R": {"x": 0, "z": 0}, "LowerArm_R": {"x": 0}, "Chest": {"x": 0, "y": 0},
                              "Spine": {"x": 0}, "Head": {"x": 0}, "UpperArm_L": {"x": 0, "z": 0}, "Hips": {"py": 0.0},
                              "LowerLeg_L": {"x": 0}, "LowerLeg_R": {"x": 0}, "UpperLeg_L": {"x": 0},
                              "UpperLeg_R": {"x": 0}}))
    if side == "L":
        timeline = mirror_timeline(timeline)
    return poses(length, timeline, events=[ev(hit, "Hit")])


def stomp(length=1.5, hit=0.8):
    return poses(length, [
        (0.0, {}),
        (0.55, {"UpperLeg_R": {"x": -75}, "LowerLeg_R": {"x": 70}, "Foot_R": {"x": 10}, "Chest": {"x": -10, "z": -6},
                "Hips": {"z": -6}, "UpperArm_L": {"x": -40, "z": -40}, "UpperArm_R": {"x": -40, "z": 40}}),
        (hit, {"UpperLeg_R": {"x": -15}, "LowerLeg_R": {"x": 10}, "Foot_R": {"x": 0}, "Chest": {"x": 25, "z": 0},
               "Hips": {"z": 0, "py": -0.12}, "LowerLeg_L": {"x": 30}, "UpperLeg_L": {"x": -15},
               "UpperArm_L": {"x": -10, "z": -50}, "UpperArm_R": {"x": -10, "z": 50}}),
        (length, {"UpperLeg_R": {"x": 0}, "LowerLeg_R": {"x": 0}, "Chest": {"x": 0}, "Hips": {"py": 0.0},
                  "LowerLeg_L": {"x": 0}, "UpperLeg_L": {"x": 0}, "UpperArm_L": {"x": 0, "z": 0},
                  "UpperArm_R": {"x": 0, "z": 0}}),
    ], events=[ev(hit, "Hit"), ev(hit, "Stomp")])


def fly(length=0.9):
    """Wing beats of the flying boss: both arms flap together, legs trail."""
    return cycle(length, {
        "UpperArm_L": {"z": wave(45.0, 0.0, -70.0), "x": wave(10.0, 0.25, -20.0)},
        "UpperArm_R": {"z": wave(-45.0, 0.0, 70.0), "x": wave(10.0, 0.25, -20.0)},
        "LowerArm_L": {"z": wave(20.0, 0.1, -10.0)},
        "LowerArm_R": {"z": wave(-20.0, 0.1, 10.0)},
        "Hips": {"py": wave(-0.12, 0.0), "x": const(20.0)},
        "UpperLeg_L": {"x": wave(8.0, 0.2, 25.0)},
        "UpperLeg_R": {"x": wave(8.0, 0.7, 30.0)},
        "LowerLeg_L": {"x": const(40.0)},
        "LowerLeg_R": {"x": const(50.0)},
        "Head": {"x": const(-25.0)},
    }, events=[ev(0.5 * length, "Flap")])


# ----------------------------------------------------------------------------
# Bat clips: the small flyer on the man's bones. Its template carries the
# figure at head height above its feet on the ground, so every clip is flight:
# the body pitched forward along the way it flies, the arms spread as wings
# beating about their shoulders, the legs trailing, the head up to look ahead.

def bat_pose(pitch, spread, beat, legs=20.0):
    """The flight pose at one instant: beat -1 (wings down) .. 1 (wings up)."""
    return {"Hips": {"x": pitch}, "Head": {"x": -pitch * 0.8}, "Neck": {"x": -10.0},
            "UpperArm_L": {"z": -spread - 40.0 * beat, "x": -10.0}, "UpperArm_R": {"z": spread + 40.0 * beat, "x": -10.0},
            "LowerArm_L": {"z": -10.0 - 15.0 * beat}, "LowerArm_R": {"z": 10.0 + 15.0 * beat},
            "UpperLeg_L": {"x": legs}, "UpperLeg_R": {"x": legs + 8.0}, "LowerLeg_L": {"x": 35.0}, "LowerLeg_R": {"x": 45.0}}


def bat_fly(length=0.34, pitch=62.0, spread=80.0, bob=0.07):
    """Quick wing beats, the body rising on each downstroke."""
    return cycle(length, {
        "Hips": {"x": const(pitch), "py": wave(bob, 0.25)},
        "Head": {"x": const(-pitch * 0.8)}, "Neck": {"x": const(-10.0)},
        "UpperArm_L": {"z": wave(-40.0, 0.0, -spread), "x": const(-10.0)},
        "UpperArm_R": {"z": wave(40.0, 0.0, spread), "x": const(-10.0)},
        "LowerArm_L": {"z": wave(-15.0, 0.1, -10.0)}, "LowerArm_R": {"z": wave(15.0, 0.1, 10.0)},
        "UpperLeg_L": {"x": wave(6.0, 0.2, 20.0)}, "UpperLeg_R": {"x": wave(6.0, 0.7, 28.0)},
        "LowerLeg_L": {"x": const(35.0)}, "LowerLeg_R": {"x": const(45.0)},
    }, events=[ev(0.5 * length, "Flap")])


def bat_swoop(length=1.2, hit=0.65):
    """Rears up with the wings high, dives at the face and strikes, climbs back."""
    fly = bat_pose(62.0, 80.0, 0.0)
    rear = bat_pose(25.0, 80.0, 1.6)
    rear["Hips"]["py"] = 0.3
    dive = bat_pose(85.0, 35.0, -0.5)
    dive["Hips"]["py"] = -0.5
    dive["Hips"]["pz"] = 0.35
    dive["UpperArm_L"]["x"] = dive["UpperArm_R"]["x"] = 45.0
    fly["Hips"]["py"] = 0.0
    fly["Hips"]["pz"] = 0.0
    return poses(length, [(0.0, fly), (hit * 0.55, rear), (hit, dive), (length, fly)], events=[ev(hit, "Hit")])


def bat_flinch(length=0.5):
    """Knocked aside in the air: a tumble and a lurch down, then level again."""
    fly = bat_pose(62.0, 80.0, 0.0)
    hit = bat_pose(30.0, 110.0, 0.8)
    hit["Hips"]["z"] = 35.0
    hit["Hips"]["py"] = -0.2
    fly["Hips"]["z"] = 0.0
    fly["Hips"]["py"] = 0.0
    return poses(length, [(0.0, fly), (0.15, hit), (length, fly)])


def bat_controller():
    clips = {"bat_fly": bat_fly(), "bat_hover": bat_fly(0.5, 30.0, 85.0, 0.05), "bat_swoop": bat_swoop(),
             "bat_flinch": bat_flinch()}
    states = {"IDLE": ("bat_hover", 1.0), "RUSH_IDLE": ("bat_hover", 1.0), "WANDER": ("bat_hover", 0.8),
              "BEHIT": ("bat_flinch", 1.0), "DEFENSE_BEHIT": ("bat_flinch", 1.0), "JUMP_END": ("bat_hover", 1.0),
              "CLIMB_1": ("bat_fly", 1.0), "RUN": ("bat_fly", 1.2)}
    for n in (1, 2, 3, 10):
        states["ATTACK_%d" % n] = ("bat_swoop", 1.0)
    for n in list(range(1, 13)) + list(range(101, 106)) + list(range(201, 205)):
        states["WALK_%d" % n] = ("bat_fly", 1.0)
    for n in range(0, 3):
        states["JUMP_START_%d" % n] = ("bat_fly", 1.3)
    return {"base": "Animation/Zombie", "default_state": "IDLE", "clips": clips,
            "states": {k: {"clip": c, "speed": sp} for k, (c, sp) in sorted(states.items())}}


# ----------------------------------------------------------------------------
# Gunner clips: the dead soldier keeps its rifle. Its figure holds the rifle
# level at rest, so the walks and the idle leave both arms in that grip; the
# attack shoulders the rifle, fires once and lowers it.

ARMS = ("Shoulder_L", "Shoulder_R", "UpperArm_L", "UpperArm_R", "LowerArm_L", "LowerArm_R", "Hand_L", "Hand_R")


def keep_grip(clip):
    """The clip without its arm tracks: the arms stay in the rest grip."""
    clip["tracks"] = {b: t for b, t in clip["tracks"].items() if b not in ARMS}
    return clip


def aim_fire(length=1.5, fire=0.7):
    aim = {"UpperArm_R": {"x": -45.0}, "LowerArm_R": {"x": -30.0}, "Hand_R": {"x": 75.0},
           "UpperArm_L": {"x": -50.0, "z": 25.0}, "LowerArm_L": {"x": -50.0, "y": -20.0},
           "Chest": {"y": -12.0, "x": -4.0}, "Head": {"x": 8.0, "y": 10.0}, "UpperLeg_L": {"x": -12.0},
           "LowerLeg_L": {"x": 10.0}}
    kick = {"UpperArm_R": {"x": -55.0}, "Hand_R": {"x": 68.0}, "Chest": {"y": -12.0, "x": -10.0}, "Head": {"x": 2.0}}
    rest = {b: {c: 0.0 for c in ch} for b, ch in aim.items()}
    return poses(length, [(0.0, {}), (fire * 0.6, aim), (fire - 0.03, aim), (fire + 0.05, kick), (fire + 0.3, aim),
                          (length, rest)], events=[ev(fire, "Hit"), ev(fire, "Shot")])


def gunner_controller():
    clips = {"rifle_idle": keep_grip(idle(2.4, 2.0, 3.0)),
             "rifle_wander": keep_grip(gait(2.0, 16, 24, 0, lean=3, sway=2)),
             "rifle_march": keep_grip(gait(1.3, 22, 30, 0, lean=5, sway=2)),
             "rifle_limp": keep_grip(gait(1.5, 22, 32, 0, lean=8, limp=0.5, head_roll=6)),
             "aim_fire": aim_fire()}
    states = {"IDLE": ("rifle_idle", 1.0), "WANDER": ("rifle_wander", 1.0)}
    for n in (1, 2, 3, 10, 100):
        states["ATTACK_%d" % n] = ("aim_fire", 1.0)
    walks = ["rifle_march", "rifle_limp", "rifle_march"]
    for n in range(1, 13):
        states["WALK_%d" % n] = (walks[(n - 1) % 3], round(0.85 + 0.025 * n, 3))
    return {"base": "Animation/Zombie", "default_state": "IDLE", "clips": clips,
            "states": {k: {"clip": c, "speed": sp} for k, (c, sp) in sorted(states.items())}}


# ----------------------------------------------------------------------------
# Hound clips: the dog figure has the man's bone names on four legs (see
# engine/figure.cpp): UpperArm/LowerArm/Hand are its front legs, UpperLeg/
# LowerLeg/Foot its hind legs, the Spine bends its back (+ drops the chest),
# the Neck rises from the chest (+ lowers the head), the Jaw opens with +,
# the Tail lifts with + and wags with yaw. Hips positions are for a man-sized
# figure (the hound's hip height counts as 0.88).

HOUND_LEGS = ("UpperLeg_L", "UpperLeg_R", "UpperArm_L", "UpperArm_R")


def hound_gait(length, stride, lift, phases, bob=0.03, flex=0.0, head=4.0, wag=12.0, tail=0.0, events=None):
    """Four legs, each swinging about its hip or shoulder (- forward) with its
    lower segment folding (+) while it swings forward. phases: the loop
    fraction of hind L, hind R, front L, front R. flex > 0 curls and stretches
    the back once a loop (the gallop)."""
    hl, hr, fl, fr = phases
    ch = {}
    for bone, p in (("L", hl), ("R", hr)):
        ch["UpperLeg_" + bone] = {"x": wave(-stride, p)}
        ch["LowerLeg_" + bone] = {"x": bump(lift, p + 0.25)}
        ch["Foot_" + bone] = {"x": bump(-lift * 0.6, p + 0.25)}
    for bone, p in (("L", fl), ("R", fr)):
        ch["UpperArm_" + bone] = {"x": wave(-stride * 0.9, p)}
        ch["LowerArm_" + bone] = {"x": bump(lift * 1.3, p + 0.25)}
        ch["Hand_" + bone] = {"x": bump(-lift * 0.3, p + 0.25)}
    # The back arches and stretches while the chest stays level over the front legs.
    ch["Hips"] = {"py": wave(bob, 0.25, 0.0, 2)}
    ch["Spine"] = {"x": wave(flex, hl + 0.75)}
    ch["Chest"] = {"x": wave(-flex, hl + 0.75)}
    ch["Neck"] = {"x": wave(head, 0.1, 0.0, 2)}
    ch["Head"] = {"x": wave(-head * 0.7, 0.1, 0.0, 2)}
    ch["Tail"] = {"x": const(tail), "y": wave(wag, 0.0)}
    ch["Jaw"] = {"x": wave(4.0, 0.2, 10.0, 2)}
    return cycle(length, ch, events=events or [ev(0.0, "Step", "L"), ev(0.5 * length, "Step", "R")])


def hound_idle(length=2.4):
    """Stands and pants, looking about, the tail twitching."""
    return cycle(length, {
        "Spine": {"x": wave(1.5, 0.0)},
        "Chest": {"x": wave(2.0, 0.1)},
        "Neck": {"x": wave(6.0, 0.3, 4.0), "y": wave(18.0, 0.0)},
        "Head": {"x": wave(5.0, 0.6), "z": wave(6.0, 0.4)},
        "Jaw": {"x": wave(6.0, 0.0, 16.0, 6)},
        "Tail": {"y": wave(10.0, 0.0, 0.0, 2), "x": const(-8.0)},
        "Hips": {"py": wave(0.01, 0.0, -0.01, 3)},
    })


def hound_bite(length=1.1, hit=0.65):
    """Crouches, springs at the player with the jaws wide, snaps them shut at
    `hit` and shakes its head on the bite, then lands back where it stood."""
    crouch = {"Hips": {"py": -0.14, "pz": -0.08}, "Spine": {"x": 10}, "Chest": {"x": 6}, "Neck": {"x": 28},
              "Head": {"x": -18, "z": 0}, "Jaw": {"x": 12}, "Tail": {"x": -25},
              "UpperLeg_L": {"x": -22}, "UpperLeg_R": {"x": -22}, "LowerLeg_L": {"x": 28}, "LowerLeg_R": {"x": 28},
              "UpperArm_L": {"x": 18}, "UpperArm_R": {"x": 18}, "LowerArm_L": {"x": 10}, "LowerArm_R": {"x": 10}}
    spring = {"Hips": {"py": 0.12, "pz": 0.3}, "Spine": {"x": -14}, "Chest": {"x": -8}, "Neck": {"x": -6},
              "Head": {"x": 12}, "Jaw": {"x": 48}, "Tail": {"x": 10},
              "UpperLeg_L": {"x": 40}, "UpperLeg_R": {"x": 36}, "LowerLeg_L": {"x": -24}, "LowerLeg_R": {"x": -20},
              "UpperArm_L": {"x": -62}, "UpperArm_R": {"x": -58}, "LowerArm_L": {"x": 28}, "LowerArm_R": {"x": 30}}
    bite = {"Hips": {"py": 0.0, "pz": 0.4}, "Spine": {"x": 4}, "Chest": {"x": 4}, "Neck": {"x": 16}, "Head": {"x": 18},
            "Jaw": {"x": 0}, "UpperLeg_L": {"x": 10}, "UpperLeg_R": {"x": 10}, "LowerLeg_L": {"x": 0},
            "LowerLeg_R": {"x": 0}, "UpperArm_L": {"x": -30}, "UpperArm_R": {"x": -26}, "LowerArm_L": {"x": 0},
            "LowerArm_R": {"x": 0}}
    rest = {b: {"x": 0} for b in ("Spine", "Chest", "Neck", "Jaw", "Tail", "UpperLeg_L", "UpperLeg_R", "LowerLeg_L",
                                  "LowerLeg_R", "UpperArm_L", "UpperArm_R", "LowerArm_L", "LowerArm_R")}
    rest["Hips"] = {"py": 0.0, "pz": 0.0}
    rest["Head"] = {"x": 0, "z": 0}
    rest["Neck"] = {"x": 0, "y": 0}
    return poses(length, [
        (0.0, {}),
        (0.35, crouch),
        (hit - 0.1, spring),
        (hit, bite),
        (hit + 0.12, {"Head": {"x": 22, "z": 18}, "Neck": {"y": 12}, "Jaw": {"x": 6}}),
        (hit + 0.24, {"Head": {"x": 20, "z": -18}, "Neck": {"y": -12}}),
        (length, rest),
    ], events=[ev(hit, "Hit")])


def hound_flinch(length=0.6):
    """A shot jolts it back: head thrown up, a yelp, the tail tucked."""
    return poses(length, [
        (0.0, {}),
        (0.08, {"Hips": {"pz": -0.08, "py": -0.04}, "Spine": {"x": -8}, "Chest": {"x": -6, "y": 10},
                "Neck": {"x": -22}, "Head": {"x": -16, "z": 14}, "Jaw": {"x": 30}, "Tail": {"x": -30},
                "UpperArm_L": {"x": -18}, "UpperArm_R": {"x": 10}}),
        (length, {"Hips": {"pz": 0.0, "py": 0.0}, "Spine": {"x": 0}, "Chest": {"x": 0, "y": 0}, "Neck": {"x": 0},
                  "Head": {"x": 0, "z": 0}, "Jaw": {"x": 0}, "Tail": {"x": 0}, "UpperArm_L": {"x": 0},
                  "UpperArm_R": {"x": 0}}),
    ])


def hound_die(variant):
    """Stumbles and rolls onto its side, legs out, a last kick. The Hips turn
    about the back's axis (Z) and drop until the flank lies on the ground;
    variant 1 rolls onto the other side, 2 goes down slower."""
    roll = -88.0 if variant == 1 else 88.0
    slow = 1.4 if variant == 2 else 1.0
    kick = "_L" if variant == 1 else "_R"
    t = lambda v: v * slow
    return poses(t(1.4), [
        (0.0, {}),
        (t(0.25), {"Hips": {"py": -0.12, "z": roll * 0.2}, "Spine": {"x": 10}, "Neck": {"x": 30}, "Head": {"x": 10},
                   "Jaw": {"x": 30}, "UpperArm_L": {"x": -20}, "UpperArm_R": {"x": -20}, "LowerArm_L": {"x": 45},
                   "LowerArm_R": {"x": 45}, "UpperLeg_L": {"x": -10}, "UpperLeg_R": {"x": -10}}),
        (t(0.6), {"Hips": {"py": -0.7, "z": roll}, "Spine": {"x": 0}, "Neck": {"x": 20}, "Head": {"x": 15},
                  "Jaw": {"x": 22}, "Tail": {"x": -25}, "UpperArm_L": {"x": -25}, "UpperArm_R": {"x": -15},
                  "LowerArm_L": {"x": 5}, "LowerArm_R": {"x": 10}, "UpperLeg_L": {"x": -15}, "UpperLeg_R": {"x": -5},
                  "LowerLeg_L": {"x": -20}, "LowerLeg_R": {"x": -25}}),
        (t(0.78), {"UpperLeg" + kick: {"x": -40}, "UpperArm" + kick: {"x": -45}}),
        (t(0.95), {"UpperLeg" + kick: {"x": -8}, "UpperArm" + kick: {"x": -18}, "Head": {"x": 22}}),
        (t(1.4), {"Jaw": {"x": 28}}),
    ])


def hound_head_die(variant):
    """A head shot: the head snaps back, the legs give way at once and it drops
    on its belly, chin to the ground, then slumps over onto a side."""
    roll = 88.0 if variant % 2 == 0 else -88.0
    return poses(1.3, [
        (0.0, {}),
        (0.1, {"Neck": {"x": -35}, "Head": {"x": -25, "z": 20 if variant % 2 == 0 else -20}, "Jaw": {"x": 40},
               "Hips": {"py": -0.05}}),
        (0.45, {"Hips": {"py": -0.6, "z": 0}, "Spine": {"x": 4}, "Neck": {"x": 55}, "Head": {"x": 10, "z": 0},
                "Jaw": {"x": 20}, "Tail": {"x": -35},
                "UpperArm_L": {"x": -95}, "UpperArm_R": {"x": -92}, "LowerArm_L": {"x": 0}, "LowerArm_R": {"x": 4},
                "UpperLeg_L": {"x": -60}, "UpperLeg_R": {"x": -60}, "LowerLeg_L": {"x": 120}, "LowerLeg_R": {"x": 120},
                "Foot_L": {"x": -30}, "Foot_R": {"x": -30}}),
        (0.85, {"Hips": {"py": -0.7, "z": roll}, "Neck": {"x": 30}, "UpperArm_L": {"x": -25}, "UpperArm_R": {"x": -15},
                "LowerArm_L": {"x": 5}, "LowerArm_R": {"x": 10}, "UpperLeg_L": {"x": -15}, "UpperLeg_R": {"x": -5},
                "LowerLeg_L": {"x": -20}, "LowerLeg_R": {"x": -25}, "Foot_L": {"x": 0}, "Foot_R": {"x": 0}}),
        (1.3, {"Jaw": {"x": 26}}),
    ])


def hound_jump_start(variant):
    """Crouches and springs up and out, front legs reaching, hind legs
    stretched back; the variants jump higher or flatter."""
    reach, push = [(-70, 45), (-90, 55), (-50, 35)][variant]
    air = {"Hips": {"py": 0.05, "x": -8}, "Spine": {"x": -10}, "Neck": {"x": -10}, "Head": {"x": 15}, "Jaw": {"x": 25},
           "UpperArm_L": {"x": reach}, "UpperArm_R": {"x": reach + 6}, "LowerArm_L": {"x": 40}, "LowerArm_R": {"x": 36},
           "UpperLeg_L": {"x": push}, "UpperLeg_R": {"x": push - 6}, "LowerLeg_L": {"x": -20}, "LowerLeg_R": {"x": -16},
           "Tail": {"x": 15}}
    return poses(1.2, [
        (0.0, {}),
        (0.18, {"Hips": {"py": -0.2, "x": 0}, "Spine": {"x": 12}, "Neck": {"x": 20}, "Head": {"x": -10},
                "UpperArm_L": {"x": 25}, "UpperArm_R": {"x": 25}, "LowerArm_L": {"x": 20}, "LowerArm_R": {"x": 20},
                "UpperLeg_L": {"x": -30}, "UpperLeg_R": {"x": -30}, "LowerLeg_L": {"x": 35}, "LowerLeg_R": {"x": 35},
                "Tail": {"x": -20}}),
        (0.32, {"Hips": {"py": 0.08, "x": -15}, "Spine": {"x": -18}, "UpperLeg_L": {"x": push + 15},
                "UpperLeg_R": {"x": push + 10}, "LowerLeg_L": {"x": -30}, "LowerLeg_R": {"x": -28},
                "UpperArm_L": {"x": reach * 0.7}, "UpperArm_R": {"x": reach * 0.7}}),
        (0.6, air),
        (1.2, {"Spine": {"x": -4}}),
    ], events=[ev(0.3, "TakeOff")])


def hound_jump_end():
    """Lands front paws first, the chest dipping, then gathers itself."""
    return poses(0.9, [
        (0.0, {"UpperArm_L": {"x": -60}, "UpperArm_R": {"x": -55}, "LowerArm_L": {"x": 20}, "LowerArm_R": {"x": 20},
               "UpperLeg_L": {"x": 35}, "UpperLeg_R": {"x": 30}, "Spine": {"x": -8}, "Tail": {"x": 15}}),
        (0.12, {"Hips": {"py": -0.18}, "Spine": {"x": 14}, "Chest": {"x": 8}, "Neck": {"x": 25},
                "UpperArm_L": {"x": -10}, "UpperArm_R": {"x": -10}, "LowerArm_L": {"x": 30}, "LowerArm_R": {"x": 30},
                "UpperLeg_L": {"x": -30}, "UpperLeg_R": {"x": -30}, "LowerLeg_L": {"x": 40}, "LowerLeg_R": {"x": 40}}),
        (0.9, {"Hips": {"py": 0.0}, "Spine": {"x": 0}, "Chest": {"x": 0}, "Neck": {"x": 0}, "Tail": {"x": 0},
               "UpperArm_L": {"x": 0}, "UpperArm_R": {"x": 0}, "LowerArm_L": {"x": 0}, "LowerArm_R": {"x": 0},
               "UpperLeg_L": {"x": 0}, "UpperLeg_R": {"x": 0}, "LowerLeg_L": {"x": 0}, "LowerLeg_R": {"x": 0}}),
    ])


def hound_climb(length=0.8):
    """Scrabbles up a wall: reared up on its hind legs, front paws clawing in turn."""
    return cycle(length, {
        "Hips": {"x": const(-55.0), "py": wave(0.03, 0.0, 0.0, 2)},
        "Spine": {"x": const(-10.0)},
        "Neck": {"x": const(25.0)},
        "Head": {"x": const(20.0)},
        "UpperArm_L": {"x": wave(35.0, 0.0, -40.0)},
        "UpperArm_R": {"x": wave(35.0, 0.5, -40.0)},
        "LowerArm_L": {"x": bump(50.0, 0.25, 10.0)},
        "LowerArm_R": {"x": bump(50.0, 0.75, 10.0)},
        "UpperLeg_L": {"x": wave(20.0, 0.5, 40.0)},
        "UpperLeg_R": {"x": wave(20.0, 0.0, 40.0)},
        "LowerLeg_L": {"x": wave(-15.0, 0.5, -10.0)},
        "LowerLeg_R": {"x": wave(-15.0, 0.0, -10.0)},
        "Tail": {"x": const(-20.0), "y": wave(15.0, 0.0)},
    }, events=[ev(0.0, "Grab", "L"), ev(0.5 * length, "Grab", "R")])


def hound_controller():
    """The hound's own moves over the zombie controller: every state the
    zombie code plays on a dog has a four-legged clip."""
    trot = (0.0, 0.5, 0.5, 0.0)      # diagonal pairs together
    gallop = (0.0, 0.1, 0.5, 0.62)   # hind pair, then front pair
    clips = {
        "hound_idle": hound_idle(),
        "hound_wander": hound_gait(1.1, 18, 30, trot, bob=0.015, head=3.0, wag=8.0),
        "hound_trot": hound_gait(0.6, 26, 45, trot, bob=0.03, head=4.0, wag=10.0),
        "hound_gallop": hound_gait(0.42, 40, 60, gallop, bob=0.04, flex=8.0, head=8.0, wag=6.0, tail=-10.0),
        "hound_bite": hound_bite(),
        "hound_flinch": hound_flinch(),
        "hound_die": hound_die(0),
        "hound_die_other_side": hound_die(1),
        "hound_die_slow": hound_die(2),
        "hound_head_die": hound_head_die(0),
        "hound_head_die_other_side": hound_head_die(1),
        "hound_jump_start_0": hound_jump_start(0),
        "hound_jump_start_1": hound_jump_start(1),
        "hound_jump_start_2": hound_jump_start(2),
        "hound_jump_end": hound_jump_end(),
        "hound_climb": hound_climb(),
    }
    states = {
        "IDLE": ("hound_idle", 1.0), "RUSH_IDLE": ("hound_idle", 1.4), "WANDER": ("hound_wander", 1.0),
        "RUN": ("hound_gallop", 1.0), "CHARGE": ("hound_gallop", 1.1), "RUSH": ("hound_gallop", 1.1),
        "BEHIT": ("hound_flinch", 1.0), "DEFENSE_BEHIT": ("hound_flinch", 0.8), "BOSS_BEHIT": ("hound_flinch", 0.8),
        "JUMP_END": ("hound_jump_end", 1.0), "CLIMB_1": ("hound_climb", 1.0), "DEFENSE_CLIMB": ("hound_climb", 1.4),
        "DEFENSE_RUN_JUMP_START": ("hound_jump_start_1", 1.0),
    }
    for n in (1, 2, 3, 10):
        states["ATTACK_%d" % n] = ("hound_bite", 1.0)
    for n in range(1, 13):
        states["WALK_%d" % n] = ("hound_gallop", 1.0) if n == 1 else ("hound_trot", round(0.9 + 0.02 * n, 3))
    for n in range(101, 106):
        states["WALK_%d" % n] = ("hound_trot", round(1.1 + 0.05 * (n - 101), 3))
    for n in range(201, 205):
        states["WALK_%d" % n] = ("hound_gallop", round(0.92 + 0.05 * (n - 201), 3))
    for n in range(0, 3):
        states["JUMP_START_%d" % n] = ("hound_jump_start_%d" % n, 1.0)
    deaths = ["hound_die", "hound_die_other_side", "hound_die_slow"]
    for n in range(1, 7):
        states["DEATH_%d" % n] = (deaths[(n - 1) % 3], 1.0 if n <= 3 else 0.85)
    heads = ["hound_head_die", "hound_head_die_other_side"]
    for n in range(1, 5):
        states["HEAD_DEATH_%d" % n] = (heads[(n - 1) % 2], 1.0 if n <= 2 else 0.85)
    return {"base": "Animation/Zombie", "default_state": "IDLE", "clips": clips,
            "states": {k: {"clip": c, "speed": s} for k, (c, s) in sorted(states.items())}}


def zombie_controller():
    clips = {
        "idle": idle(),
        "idle_rush": idle(1.2, 10.0, 3.0),
        "wander": gait(2.2, 16, 25, 6, lean=4, arms_fwd=5, sway=4, head_roll=10),
        "walk_shamble": gait(1.4, 22, 32, 4, lean=6, arms_fwd=10, sway=3),
        "walk_limp": gait(1.6, 24, 35, 8, lean=10, arms_fwd=0, limp=0.6, head_roll=8),
        "walk_lurch": gait(1.2, 20, 28, 10, lean=4, arms_fwd=20, sway=9),
        "jog": gait(0.8, 34, 60, 25, lean=14, bob=0.05, arms_fwd=10, elbow=35),
        "run": gait(0.6, 46, 95, 45, lean=22, bob=0.06, elbow=70),
        "charge": gait(0.5, 52, 100, -30, lean=35, bob=0.07, arms_fwd=-25, elbow=30),
        "attack_right": swipe("R", 1.3, 0.65),
        "attack_left": swipe("L", 1.35, 0.7),
        "attack_smash": swipe("R", 1.5, 0.8, overhead=True),
        "attack_bite": lunge(1.1, 0.6),
        "throw_long": throw(3.6, 3.0),
        "scream": scream(),
        "throw": throw(),
        "jump_start_0": jump_start(0),
        "jump_start_1": jump_start(1),
        "jump_start_2": jump_start(2),
        "jump_end": jump_end(),
        "leap": leap(),
        "climb": climb(),
        "flinch": flinch(),
        "stagger": stagger(),
        "roar_short": roar(1.5, 0.8),
        "roar": roar(2.0, 1.0, beat=True),
        "back_step": back_step(),
        "die_back": die_back(0),
        "die_back_twist": die_back(1),
        "die_knees": die_back(2),
        "die_forward": die_forward(0),
        "die_forward_twist": die_forward(1),
        "die_forward_left": die_forward(2),
        "die_forward_slow": die_forward(3),
        "boss_attack_left": boss_arm_attack("L"),
        "boss_attack_right": boss_arm_attack("R"),
        "stomp": stomp(),
        "fly": fly(),
        "fly_attack": throw(2.8, 2.3),
    }
    walks = ["walk_shamble", "walk_limp", "walk_lurch"]
    states = {
        "IDLE": ("idle", 1.0), "RUSH_IDLE": ("idle_rush", 1.0), "WANDER": ("wander", 1.0), "RUSH": ("charge", 1.0),
        "JUMP_END": ("jump_end", 1.0), "CLIMB_1": ("climb", 1.0), "DEFENSE_RUN_JUMP_START": ("leap", 1.0),
        "DEFENSE_CLIMB": ("climb", 1.4), "ATTACK_1": ("attack_right", 1.0), "ATTACK_2": ("attack_left", 1.0),
        "ATTACK_3": ("attack_smash", 1.0), "ATTACK_10": ("attack_bite", 1.0), "ATTACK_100": ("throw_long", 1.0),
        "ATTACK_LEFT": ("boss_attack_left", 1.0), "ATTACK_RIGHT": ("boss_attack_right", 1.0), "FLY": ("fly", 1.0),
        "ATTACK": ("fly_attack", 1.0), "BEHIT": ("flinch", 1.0), "DEFENSE_BEHIT": ("flinch", 0.8),
        "BOSS_BEHIT": ("stagger", 1.0), "RUSH_HOWL": ("roar_short", 1.0), "BOSS_HOWL": ("roar", 1.0),
        "BACK_STEP": ("back_step", 1.0),
        # Named moves the game may play directly.
        "SCREAM": ("scream", 1.0), "THROW": ("throw", 1.0), "STOMP": ("stomp", 1.0), "CHARGE": ("charge", 1.0),
        "ROAR": ("roar", 1.0), "RUN": ("run", 1.0),
    }
    for n in range(1, 13):
        states["WALK_%d" % n] = (walks[(n - 1) % 3], round(0.85 + 0.025 * n, 3))
    for n in range(101, 106):
        states["WALK_%d" % n] = ("jog", round(0.9 + 0.06 * (n - 101), 3))
    for n in range(201, 205):
        states["WALK_%d" % n] = ("run", round(0.92 + 0.05 * (n - 201), 3))
    for n in range(0, 3):
        states["JUMP_START_%d" % n] = ("jump_start_%d" % n, 1.0)
    deaths = ["die_back", "die_back_twist", "die_knees"]
    for n in range(1, 7):
        states["DEATH_%d" % n] = (deaths[(n - 1) % 3], 1.0 if n <= 3 else 0.85)
    heads = ["die_forward", "die_forward_twist", "die_forward_left", "die_forward_slow"]
    for n in range(1, 5):
        states["HEAD_DEATH_%d" % n] = (heads[n - 1], 1.0)
    return {"default_state": "IDLE", "clips": clips,
            "states": {k: {"clip": c, "speed": s} for k, (c, s) in sorted(states.items())}}


def attack_override(clip):
    return {k: {"clip": clip, "speed": 1.0} for k in ("ATTACK_1", "ATTACK_2", "ATTACK_3", "ATTACK_10")}


# ----------------------------------------------------------------------------
# Gun clips: one controller per gun class, the fire clip's length setting the
# rate of fire (time between shots = length / speed).

FIRE_LENGTH = {"Rifle": 0.1, "Shotgun": 0.8, "HMG": 0.07, "Machine_Gun": 0.05}
KICK = {"Rifle": (0.035, 5.0), "Shotgun": (0.09, 14.0), "HMG": (0.045, 6.0), "Machine_Gun": (0.02, 1.5)}
SHOT_SOUND = {"Rifle": "Sound_Rifle_Shot", "Shotgun": "Sound_Shotgun_Shot", "HMG": "Sound_HMG_Shot",
              "Machine_Gun": "Sound_MachineGun_Shot"}


def gun_controller(cls):
    length = FIRE_LENGTH[cls]
    back, climb_deg = KICK[cls]
    peak = min(0.03, length * 0.3)
    fire_timeline = [
        (0.0, {}),
        (peak, {"Gun": {"pz": -back, "py": back * 0.2, "x": -climb_deg}}),
        (length, {"Gun": {"pz": 0.0, "py": 0.0, "x": 0.0}}),
    ]
    events = []
    if cls == "Shotgun":
        # Kick, settle, then rack the pump: back at 0.4 s, forward by 0.62 s.
        fire_timeline = [
            (0.0, {}),
            (0.04, {"Gun": {"pz": -back, "py": 0.02, "x": -climb_deg}}),
            (0.25, {"Gun": {"pz": -0.01, "py": 0.0, "x": -2.0}}),
            (0.32, {"Pump": {"pz": 0.0}, "Gun": {"z": 8.0, "x": 0.0}, "Hand_L": {"pz": 0.0}}),
            (0.45, {"Pump": {"pz": -0.12}, "Hand_L": {"pz": -0.12}, "Gun": {"z": 12.0}}),
            (0.62, {"Pump": {"pz": 0.0}, "Hand_L": {"pz": 0.0}, "Gun": {"z": 4.0, "pz": 0.0}}),
            (length, {"Gun": {"z": 0.0, "pz": 0.0, "py": 0.0, "x": 0.0}}),
        ]
        events.append(ev(0.42, "Sound", "Sound_Shotgun_Pump"))
    fire = poses(length, fire_timeline, events=events, ease=lambda t: t)
    idle = cycle(3.0, {"Gun": {"py": wave(0.006, 0.0), "x": wave(0.8, 0.25), "z": wave(0.6, 0.1)}})
    ready = poses(0.45, [(0.0, {"Gun": {"py": -0.3, "x": 35.0, "z": -20.0}}),
                         (0.45, {"Gun": {"py": 0.0, "x": 0.0, "z": 0.0}})], events=[ev(0.3, "Sound", "Sound_Reload")])
    hide = poses(0.35, [(0.0, {"Gun": {"py": 0.0, "x": 0.0, "z": 0.0}}),
                        (0.35, {"Gun": {"py": -0.35, "x": 40.0, "z": -20.0}})])
    run = cycle(0.6, {"Gun": {"px": wave(0.02, 0.0), "py": wave(0.015, 0.0, -0.02, 2), "z": wave(4.0, 0.0),
                              "y": const(-15.0)}})
    reload = poses(1.5, [
        (0.0, {}),
        (0.25, {"Gun": {"z": 25.0, "x": -10.0, "py": -0.03}}),
        (0.45, {"Magazine": {"py": -0.3}, "Hand_L": {"py": -0.12, "px": 0.04}}),
        (0.9, {"Magazine": {"py": -0.3}, "Hand_L": {"py": -0.2}}),
        (1.15, {"Magazine": {"py": 0.0}, "Hand_L": {"py": 0.0, "px": 0.0}, "Gun": {"z": 25.0}}),
        (1.5, {"Gun": {"z": 0.0, "x": 0.0, "py": 0.0}}),
    ], events=[ev(1.15, "Sound", "Sound_Reload")])
    clips = {"fire": fire, "idle": idle, "ready": ready, "hide": hide, "run": run, "reload": reload}
    states = {"Fire": "fire", "Idle": "idle", "Ready": "ready", "Hide": "hide", "In": "ready", "Run": "run",
              "Reload": "reload", "Switch": "hide"}
    # The shot sound is the shooting code's; the fire clip only marks the shot.
    clips["fire"]["events"].insert(0, ev(0.0, "Shot", SHOT_SOUND[cls]))
    return {"default_state": "Idle", "clips": clips,
            "states": {k: {"clip": v, "speed": 1.0, "speed_parameter": ""} for k, v in states.items()}}


# ----------------------------------------------------------------------------
# The Defense car: its drive and the jolt of a blast move the body ("Car_Body")
# over the wheels; each flame thrower's burst flickers its fire balls
# ("Fire_0" ... "Fire_4" under "Flame_Fire").

FLAME_BURST = 2.0  # [Units: s] the burst's length (flamethrower_duration_sec)
FIRE_BALLS = 5


def car_controller():
    # "vehicle_Ani": the body rides the road's bumps, rocking a little; the
    # game plays it at the car's speed (Ani_Speed 0 at a standstill, 1 flat out).
    drive = cycle(0.9, {"Car_Body": {"py": wave(0.035, 0.0, 0.0, 2), "x": wave(0.6, 0.1), "z": wave(0.8, 0.35)}})
    # "Vehicle_BombZombie": a blast at the side throws the body up and over,
    # it bounces on its springs and settles within the second.
    bomb = poses(1.0, [
        (0.0, {}),
        (0.08, {"Car_Body": {"py": 0.22, "px": 0.12, "z": -4.0, "x": 1.5}}),
        (0.22, {"Car_Body": {"py": -0.06, "px": -0.06, "z": 2.5, "x": -1.0}}),
        (0.4, {"Car_Body": {"py": 0.07, "px": 0.03, "z": -1.2, "x": 0.5}}),
        (0.62, {"Car_Body": {"py": -0.02, "px": -0.01, "z": 0.5, "x": 0.0}}),
        (1.0, {"Car_Body": {"py": 0.0, "px": 0.0, "z": 0.0, "x": 0.0}}),
    ])
    return {"default_state": "vehicle_Ani", "clips": {"drive": drive, "bomb": bomb},
            "states": {"vehicle_Ani": {"clip": "drive", "speed": 1.0, "speed_parameter": "Ani_Speed"},
                       "Vehicle_BombZombie": {"clip": "bomb", "speed": 1.0, "speed_parameter": ""}}}


def flame_shot(side):
    """One burst: the fire balls dance round the jet, the outer ones widest,
    swinging outwards on the car's own side (side -1 left, +1 right)."""
    n = int(round(FLAME_BURST * FPS))
    tracks = {}
    for k in range(FIRE_BALLS):
        spread = 0.04 + 0.05 * k
        keys = []
        for i in range(n + 1):
            t = FLAME_BURST * i / n
            a = 2.0 * math.pi * t * (7.0 + 1.3 * k)
            keys.append([r(t, 4), r(side * spread * (0.6 + 0.4 * math.sin(a))), r(spread * math.sin(a * 1.7 + k)),
                         r(0.12 * math.sin(a * 0.9 + 0.5 * k))])
        tracks["Fire_%d" % k] = {"position": keys}
    return {"length": FLAME_BURST, "loop": False, "tracks": tracks, "events": []}


def flame_controller():
    return {"default_state": "", "clips": {"shot_l": flame_shot(-1), "shot_r": flame_shot(1)},
            "states": {"Flame_L_Shot": {"clip": "shot_l", "speed": 1.0, "speed_parameter": ""},
                       "Flame_R_Shot": {"clip": "shot_r", "speed": 1.0, "speed_parameter": ""}}}


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, separators=(",", ":"), sort_keys=False)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "Animation"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write(os.path.join(args.out, "Zombie.json"), zombie_controller())
    # Kinds whose attack is something else than a swipe.
    write(os.path.join(args.out, "Zombie_Screamer.json"),
          {"base": "Animation/Zombie", "states": attack_override("scream")})
    write(os.path.join(args.out, "Zombie_Spitter.json"),
          {"base": "Animation/Zombie", "states": attack_override("throw")})
    write(os.path.join(args.out, "Zombie_Mutant.json"),
          {"base": "Animation/Zombie", "default_state": "FLY",
           "states": {"IDLE": {"clip": "fly", "speed": 0.8}, "WALK_1": {"clip": "fly", "speed": 1.0}}})
    write(os.path.join(args.out, "Zombie_Giant.json"),
          {"base": "Animation/Zombie",
           "states": {"WALK_1": {"clip": "walk_limp", "speed": 0.7}, "IDLE": {"clip": "idle_rush", "speed": 0.6}}})
    write(os.path.join(args.out, "Zombie_Hound.json"), hound_controller())
    write(os.path.join(args.out, "Zombie_Bat.json"), bat_controller())
    write(os.path.join(args.out, "Zombie_Gunner.json"), gunner_controller())
    for cls in FIRE_LENGTH:
        write(os.path.join(args.out, "Gun_%s.json" % cls), gun_controller(cls))
    write(os.path.join(args.out, "Defense_Car.json"), car_controller())
    write(os.path.join(args.out, "Defense_Flame.json"), flame_controller())


if __name__ == "__main__":
    main()
