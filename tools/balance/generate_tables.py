#!/usr/bin/env python3
"""Writes every tuning table under assets/Data_CSV/ from tools/balance/balance.py.

    python3 tools/balance/generate_tables.py            # write the CSV files and print the balance check
    python3 tools/balance/generate_tables.py --check    # only print the balance check

Standard library only. Each file is a header row naming every column, an "@"
row, the records and a closing "@" row, in the text rules the game's reader
uses (empty texts are written as the "№" sign, commas inside texts quoted).
The committed CSV files are this script's output; regenerate and commit both
together whenever balance.py changes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from balance import BALANCE as B  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Data_CSV")
DIFFS = ["EASY", "NORMAL", "HARD", "HELL"]
# The stage ladders, as the game's data/stage_layout.h has them (a test keeps
# the two the same): stages per difficulty, stages per chapter.
SCEN_STAGES, DEF_STAGES = 35, 25
SCEN_CHAPTER, DEF_CHAPTER = 7, 5
HP_VIRTUAL = [0, 60, 130, 200]          # ScenarioMode_difficulty_*_value
PELLETS = 5                              # ShotGun_Bullet_Count
ICON = {"GOLD": "Icon_Gold", "COIN": "Icon_Coin", "GRENADE": "Icon_Grenade", "RECOVERY": "Icon_Recovery",
        "COIN2": "Icon_Coin2"}


# --- writing ---------------------------------------------------------------------

def cell(v):
    if isinstance(v, bool):
        return "True" if v else "False"
    if isinstance(v, float):
        text = ("%.4f" % v).rstrip("0").rstrip(".")
        return text if text not in ("", "-0") else "0"
    if isinstance(v, int):
        return str(v)
    s = str(v)
    if s == "":
        return "\u2116"
    if '"' in s or "\n" in s or "\r" in s:
        raise ValueError("text cell cannot hold quotes or line breaks: %r" % s)
    return '"%s"' % s if "," in s else s


def write_table(name, columns, rows, tables):
    for r in rows:
        if len(r) != len(columns):
            raise ValueError("%s: row %r has %d cells, %d columns" % (name, r, len(r), len(columns)))
    lines = [",".join(columns), "@" + "," * (len(columns) - 1)]
    lines += [",".join(cell(v) for v in r) for r in rows]
    lines.append("@" + "," * (len(columns) - 1))
    tables[name] = "\r\n".join(lines) + "\r\n"


def pairs_columns(n):
    cols = ["Stage_Index", "Zombie_Group_Index"]
    for k in range(1, n + 1):
        cols += ["Make_Count_%d" % k, "Zomibe_Make_Point_%d" % k]
    return cols


ATTR_COLS = ["Index", "Zombie_Type", "Name", "HP", "Power", "Speed", "Move_Ani_Index", "Akt_Ani_Index",
             "Akt_Distance", "Atk_Delay", "Atk_Throw_Index"]
UPGRADE_COLS = ["Index", "Level", "Upgrade_Price", "Upgrade_Gold", "Power", "UI_Power", "Fire_Speed",
                "UI_Fire_Speed", "Magazine_MAX", "Reload_Time_MAX", "Critical_Percent", "Critical_Damage",
                "DefaultAim", "MaxAim", "UI_Aim", "RecoverAim", "Recoil"]
WEAPON_COLS = ["Index", "Weapon_Type", "Name", "UI_Img", "Coin_Price", "Gold_Price", "Bullet_Price", "Grade_Img"]
CHAPTER_COLS = ["Stage_Index", "Info_Text_Key", "Reward_Type", "Img_Name", "Get_Value", "Stage_Difficulty"]
PASS_COLS = ["Stage_Index", "Reward_Type", "Img_Name", "Get_Value", "Stage_Difficulty"]


# --- shared formulas ------------------------------------------------------------------

def scen_hp_factor(stage, d):
    """Hit-point multiplier the game applies to an ordinary Scenario zombie."""
    return 1 + 0.15 * (stage + HP_VIRTUAL[d] - 1)


def def_hp_factor(key):
    return 1 + 0.144 * (key - 1)


def scaled(zombie):
    """An attribute row with its base HP in table units."""
    row = list(zombie)
    row[3] = row[3] * B["hit_point_scale"]
    return row


def round_to(v, step):
    return int(step * round(float(v) / step))


def group_id(d, c, k):
    return 1000 + 100 * d + 10 * c + k


def tier_of(c, d):
    return min(5, c + d)


# The wanderers standing in the street when a stage starts: the kinds every
# chapter begins with.
WANDERERS = [(1, "NORMAL"), (2, "NORMAL"), (1, "NORMAL")]


def newcomers(tier):
    """Zombie indices of the tier's roster that no lower tier (nor the wanderers) has."""
    met = {z for z, _ in WANDERERS}
    for t in range(1, tier):
        met |= {z for z, _ in B["rosters"][t]}
    return sorted({z for z, _ in B["rosters"][tier]} - met)


def debut_stage(tier):
    """The stage of its chapter from which the tier's newcomers join the waves."""
    return B["newcomers_from_stage"].get(tier, 1)


def early_roster(tier):
    """The tier's roster before its newcomers' debut (the whole roster when they debut at once)."""
    roster = B["rosters"][tier]
    if debut_stage(tier) <= 1:
        return roster
    fresh = set(newcomers(tier))
    return [z for z in roster if z[0] not in fresh]


def late_wave_roster(tier):
    """Waves 4 and 5 press harder with the same tier: its roster with the
    newcomers once more. Never a later tier's kinds, which would spoil the next
    chapter's surprise."""
    fresh = set(newcomers(tier))
    return B["rosters"][tier] + [z for z in B["rosters"][tier] if z[0] in fresh]


def weapon_level_row(w, level, levels, growth, types, price_basis, share, basis_floor, up_growth):
    number, wtype, _name, tier = w[0], w[1], w[2], w[3]
    base, sps, mag, reload, aim0, aimmax, recover, recoil = types[wtype]
    power = max(1, round(base * tier * growth ** (level - 1) * B["hit_point_scale"]))
    pellets = PELLETS if wtype == "SHOTGUN" else 1
    fire_speed = round(1.0 + 0.025 * (level - 1), 3)
    mag_step = {"RIFLE": 2, "HMG": 5, "MACHINE_GUN": 10}.get(wtype, 0)
    magazine = mag + mag_step * (level - 1) + ((level - 1) // 2 if wtype == "SHOTGUN" else 0)
    reload_s = round(reload * (1 - 0.025 * (level - 1)), 2)
    default_aim = round(aim0 * (1 - 0.03 * (level - 1)) * max(0.7, 1 - 0.02 * (tier - 1)), 1)
    upgrade = 0
    if level < levels:
        upgrade = round_to(share * max(price_basis, basis_floor) * up_growth ** (level - 1), 10)
    gold = max(1, round(upgrade * B["gold_per_coin"])) if upgrade else 0
    return [number, level, upgrade, gold, power, max(1, round(power * pellets * B["ui_power_share"])), fire_speed,
            round(sps * fire_speed * 5, 2), magazine, reload_s,
            round(5 + 0.5 * (level - 1), 1), round(1.5 + 0.05 * (level - 1), 2),
            default_aim, float(aimmax), max(10, round(120 - default_aim)),
            round(recover * (1 + 0.03 * (level - 1)), 2), round(recoil * (1 - 0.03 * (level - 1)), 2)]


def weapon_dps(row, wtype, types, hit_share=1.0):
    """Sustained damage per second of an upgrade row, reloads and criticals included."""
    _b, sps, *_ = types[wtype]
    power, fire_speed, magazine, reload_s = row[4], row[6], row[8], row[9]
    crit, crit_dmg = row[10] / 100.0, row[11]
    pellets = PELLETS * hit_share if wtype == "SHOTGUN" else 1
    rate = sps * fire_speed
    duty = magazine / (magazine + rate * reload_s)
    return power * pellets * rate * duty * (1 + crit * (crit_dmg - 1))


def boss_seconds(boss_hits, row, wtype, types, head_share=0.5):
    """Seconds of sustained fire a boss takes: it counts hits (2 a head shot), not damage."""
    _b, sps, *_ = types[wtype]
    fire_speed, magazine, reload_s = row[6], row[8], row[9]
    pellets = PELLETS if wtype == "SHOTGUN" else 1
    rate = sps * fire_speed
    duty = magazine / (magazine + rate * reload_s)
    return boss_hits / (pellets * rate * duty * (1 + head_share))


# --- Scenario -----------------------------------------------------------------------------

def scenario_tables(t):
    stage_rows, wave_rows, scream_rows, rush_rows, boss_rows = [], [], [], [], []
    groups = []          # (group, zombie, make type)
    boss_attrs = []
    uses = {}            # stage key -> [(group, count, wanderers only)] and the zombies its rows name
    named = {}
    maps = B["scenario_maps"]
    for d in range(4):
        for s in range(1, SCEN_STAGES + 1):
            key = s + SCEN_STAGES * d
            c, i = (s - 1) // SCEN_CHAPTER + 1, (s - 1) % SCEN_CHAPTER + 1
            tier = tier_of(c, d)
            if i == SCEN_CHAPTER:
                stage_rows.append([key, B["scenario_boss_map"], False, 0])
                kind = B["boss_chapter_kind"][c - 1]
                name, factor, power, speed, delay = B["boss_kinds"][kind]
                boss_index = 50 + d * 5 + c
                hp = round_to(B["boss_base_hits"] * B["boss_growth"] ** (5 * d + c - 1) * factor, 10)
                boss_attrs.append([boss_index, kind, "%s %s %d" % (name, DIFFS[d], c), hp, power, speed, 1, 1,
                                   4.0 if kind == "BOSS_1" else 20.0, delay, 0 if kind == "BOSS_1" else 2002])
                shrink = (1 - B["boss_escort_shrink_per_chapter"] * (c - 1)) * (1 - B["boss_escort_shrink_per_difficulty"] * d)
                uses[key], named[key] = [(group_id(d, c, 5), 1 << 20, False)], set()
                boss_rows.append([key, boss_index, group_id(d, c, 5)] +
                                 [round(x * shrink, 2) for x in B["boss_escort_times"]])
                continue
            night = (i == B["night_stage_in_chapter"] and c >= 2) or (d >= 2 and i == 2)
            gas = min(99, B["gas_base"] + B["gas_per_stage"] * (i - 1) + 5 * d)
            stage_rows.append([key, maps[((c - 1) * 2 + (i - 1) // 3) % len(maps)], night, gas])

            waves = min(5, B["waves_base"] + (c - 1) // 2 + (1 if i >= 4 else 0) + (1 if d >= 2 else 0))
            first = B["first_zombies_base"] + (i - 1) // 2 + d
            row = [key, group_id(d, c, 0), first]
            total = 0
            for w in range(5):
                if w < waves:
                    count = (B["wave_count_base"] + B["wave_count_by_chapter"][c - 1] +
                             B["wave_count_per_stage"] * (i - 1) + B["wave_count_per_difficulty"] * d +
                             B["wave_count_growth"] * w)
                    interval = max(B["interval_min"], B["interval_by_chapter"][c - 1] -
                                   B["interval_per_difficulty"] * d - 0.03 * (i - 1) - 0.05 * w)
                    late_debut = debut_stage(tier) > 1 and i >= debut_stage(tier)
                    grp = group_id(d, c, 2 if w >= 3 else (3 if late_debut else 1))
                    row += [grp, count, round(interval, 2)]
                    total += count
                else:
                    row += [0, 0, 0.0]
            wave_rows.append(row)
            uses[key] = [(row[1], row[2], True)] + [(row[3 + 3 * w], row[4 + 3 * w], False) for w in range(5)]
            named[key] = set()

            # Screamers: taught on EASY 1-2 (early: the first-run tutorial stops the stage at the first
            # scream) and again on EASY 1-5, regular from their tier on.
            slots = 0
            if tier >= B["screamer_from_tier"]:
                slots = 1 if tier <= 3 else (2 if tier == 4 else 3)
                if i <= 2:
                    slots = min(slots, 1)
            elif d == 0 and c == 1 and i in (2, 5):
                slots = 1
            tutorial_screamer = d == 0 and c == 1 and i == 2 and slots == 1
            srow = [key]
            for j in range(3):
                if j < slots:
                    call = B["screamer_call_base"] + max(0, tier - 2) + d
                    at = B["tutorial_screamer_after_kills"] if tutorial_screamer else max(1, round(total * (j + 1) / (slots + 1)))
                    srow += [6, at, group_id(d, c, 4), call]
                else:
                    srow += [0, 0, 0, 0]
            scream_rows.append(srow)
            for j in range(3):
                if srow[1 + 4 * j]:
                    named[key].add(srow[1 + 4 * j])
                    uses[key].append((srow[3 + 4 * j], srow[4 + 4 * j], False))

            # Chargers: one on 1-6 to show the knock-back, regular from their tier on (so a
            # harder difficulty never meets them later than an easier one).
            rslots = 0
            if tier >= B["rusher_from_tier"]:
                rslots = 1 if tier <= 3 else (2 if tier == 4 else 3)
            elif c == 1 and i == 6:
                rslots = 1
            rrow = [key]
            for j in range(3):
                if j < rslots:
                    rrow += [9, max(1, round(total * (2 * j + 1) / (2 * rslots + 1)) + 1)]
                else:
                    rrow += [0, 0]
            rush_rows.append(rrow)
            named[key] |= {rrow[1 + 2 * j] for j in range(3) if rrow[1 + 2 * j]}

        for c in range(1, 6):
            tier = tier_of(c, d)
            for z in WANDERERS:
                groups.append((group_id(d, c, 0), z[0], z[1]))
            # 1 waves 1-3 (before a late debut of the newcomers), 2 waves 4-5,
            # 3 waves 1-3 from a late debut on, 4 the screamer's calls, 5 the boss's escort.
            mixes = [(1, early_roster(tier)), (2, late_wave_roster(tier))]
            if debut_stage(tier) > 1:
                mixes.append((3, B["rosters"][tier]))
            mixes += [(4, early_roster(tier)), (5, B["rosters"][tier])]
            for k, roster in mixes:
                for z in roster:
                    make = z[1]
                    if k == 5 and make in ("CLIMB", "JUMP"):
                        make = "NORMAL"  # the arena has no climbing walls or jump ledges
                    groups.append((group_id(d, c, k), z[0], make))

    # The Bonus ride (first row is never drawn) and the developer test group.
    for z in [(1, "NORMAL"), (1, "NORMAL"), (2, "NORMAL"), (3, "PATH"), (10, "NORMAL"), (1, "PATH"), (10, "PATH")]:
        groups.append((10000, z[0], z[1]))
    for z in [(1, "NORMAL"), (3, "NORMAL"), (8, "NORMAL"), (10, "NORMAL")]:
        groups.append((20000, z[0], z[1]))

    write_table("Scenario_Data", ["Stage_Index", "Scene_Name", "Night_Vision", "Gas_Probablity"], stage_rows, t)
    wcols = ["Stage_Index", "First_Make_Index", "First_Zombie_Count"]
    for w in range(1, 6):
        wcols += ["Wave_%d_Make_Index" % w, "Wave_%d_Count_Max" % w, "Make_Range_Time_%d" % w]
    write_table("Scenario_Wave_Data", wcols, wave_rows, t)
    scols = ["Stage_Index"]
    for j in range(1, 4):
        scols += ["Scramer_Index_%d" % j, "Make_Point_%d" % j, "Make_Index_%d" % j, "Make_Count_%d" % j]
    write_table("Scenario_Scramer_Data", scols, scream_rows, t)
    rcols = ["Stage_Index"]
    for j in range(1, 4):
        rcols += ["Rush_Index_%d" % j, "Make_Point_%d" % j]
    write_table("Scenario_Rush_Data", rcols, rush_rows, t)
    write_table("Scenario_Boss_Data", ["Stage_Index", "Zombie_Index", "Make_Index"] +
                ["Make_Time_%d" % k for k in range(1, 6)], boss_rows, t)
    write_table("Scenario_Zombie_Data", ["Zombie_Make_Index", "Zombi_Index", "Zombie_Make_Type"],
                [list(g) for g in groups], t)
    write_table("Zombie_Attribute", ATTR_COLS, [scaled(z) for z in B["zombies"]] + boss_attrs, t)
    scenario_tables.stage_kinds = {key: stage_kinds(groups, uses[key], named[key]) for key in uses}
    return boss_attrs


def stage_kinds(groups, uses, named):
    """The ordinary zombie kinds a stage can make: each group's rows from the
    first, as many as its count (the wanderers only from NORMAL rows)."""
    kinds = set(named)
    for group, count, wanderers in uses:
        rows = [z for g, z, make in groups if g == group and (not wanderers or make == "NORMAL")]
        kinds |= set(rows[:count])
    return kinds


def kinds_report():
    """Which kinds each chapter shows a player for the first time, per difficulty."""
    names = {z[0]: z[2] for z in B["zombies"]}
    lines = ["kinds met for the first time, by chapter"]
    for d in range(4):
        met, parts = set(), []
        for c in range(1, 6):
            kinds = set()
            for s in range(7 * c - 6, 7 * c + 1):
                kinds |= scenario_tables.stage_kinds[s + SCEN_STAGES * d]
            fresh = sorted(kinds - met)
            met |= kinds
            parts.append("%d: %s" % (c, ", ".join(names[z] for z in fresh) or "-"))
        lines.append("%-6s %s" % (DIFFS[d], " | ".join(parts)))
    return "\n".join(lines)


def chapter_tables(t):
    rows = []
    for d in range(4):
        for c in range(1, 6):
            unlock = B["chapter_unlocks"].get((DIFFS[d], c))
            if d == 3 and c == 5:
                n = B["hell_final_reward"]
                rows.append([7 * c, 930 + c, "WEAPON_%d" % n, "Weapon_%d" % n, n, DIFFS[d]])
            elif unlock:
                rows.append([7 * c, 930 + c, "WEAPON_UNLOCK_%d" % unlock, "Weapon_%d" % unlock, unlock, DIFFS[d]])
            else:
                rows.append([7 * c, 930 + c, "GOLD", ICON["GOLD"], B["chapter_gold"] * (d + 1), DIFFS[d]])
    write_table("Chapter_Data", CHAPTER_COLS, rows, t)
    drows = []
    for d in range(4):
        for c in range(1, 6):
            unlock = B["defense_chapter_unlocks"].get((DIFFS[d], c))
            if unlock:
                drows.append([5 * c, 940 + c, "WEAPON_UNLOCK_%d" % unlock, "Weapon_%d" % unlock, unlock, DIFFS[d]])
            else:
                drows.append([5 * c, 940 + c, "GOLD", ICON["GOLD"], B["chapter_gold"] * (d + 1), DIFFS[d]])
    write_table("DefenseChapter_Data", CHAPTER_COLS, drows, t)


def weapon_tables(t):
    types, levels = B["weapon_types"], B["weapon_levels"]
    attrs, ups = [], []
    for w in B["weapons"]:
        number, wtype, name, tier, coin, gold, bullet, grade = w
        attrs.append([number, wtype, name, "Weapon_%d" % number, coin, gold, bullet, grade])
        basis = B["prototype_basis"] if number == 2003 else coin
        for level in range(1, levels + 1):
            ups.append(weapon_level_row(w, level, levels, B["level_damage_growth"], types, basis,
                                        B["upgrade_share"], B["upgrade_basis_floor"], B["upgrade_growth"]))
    write_table("Weapon_Attribute", WEAPON_COLS, attrs, t)
    write_table("Weapon_Upgrade", UPGRADE_COLS, ups, t)

    dattrs, dups = [], []
    for w in B["defense_weapons"]:
        number, wtype, name, tier, coin2, gold, bullet, grade = w
        dattrs.append([number, wtype, name, "Weapon_%d" % number, coin2, gold, bullet, grade])
        for level in range(1, B["defense_weapon_levels"] + 1):
            dups.append(weapon_level_row(w, level, B["defense_weapon_levels"], B["defense_level_growth"], types,
                                         coin2, B["defense_upgrade_share"], B["defense_upgrade_basis_floor"], 1.6))
    write_table("DefenseWeapon_Attribute", [c if c != "Coin_Price" else "Coin2_Price" for c in WEAPON_COLS], dattrs, t)
    write_table("DefenseWeapon_Upgrade", [c if c != "Upgrade_Price" else "Upgrade_Coin2" for c in UPGRADE_COLS],
                dups, t)

    cattrs, cups = [], []
    for number, wtype, name, power, cool, dmin, dmax, arc, reach, price in B["car_weapons"]:
        cattrs.append([number, wtype, name, "Weapon_%d" % number, price, 0, 0, "Grade_B"])
        n = B["car_weapon_levels"]
        for level in range(1, n + 1):
            cost = round_to(B["car_upgrade_base"] * B["car_upgrade_growth"] ** (level - 1), 10) if level < n else 0
            p = round(power * B["hit_point_scale"] * B["car_level_growth"] ** (level - 1))
            cl = round(cool * (1 - 0.02 * (level - 1)), 2)
            far = round(dmax * (1 + 0.01 * (level - 1)), 2)
            a = arc + (level - 1)
            rr = round(reach * (1 + 0.015 * (level - 1)), 2)
            cups.append([number, level, cost, max(1, round(cost * B["gold_per_coin"])) if cost else 0, p,
                         max(1, round(p * B["ui_power_share"])), cl,
                         dmin, far, far, float(a), float(a), rr, rr])
    write_table("DefenseCarWeapon_Attribute", [c if c != "Coin_Price" else "Coin2_Price" for c in WEAPON_COLS],
                cattrs, t)
    write_table("CarWeapon_Upgrade", ["Index", "Level", "Upgrade_Coin2", "Upgrade_Gold", "Power", "UI_Power",
                                      "CoolTime", "ATK_Min_Distance", "ATK_Max_Distance", "UI_Distance",
                                      "ATK_Angle", "UI_AKT_Angle", "ATK_Max_Range", "UI_ATK_Range"], cups, t)


# --- Defense ------------------------------------------------------------------------------

DEF_ROSTERS = {
    1: [101, 101, 102],
    2: [101, 102, 102, 107],
    3: [101, 102, 107, 102],
    4: [102, 102, 107, 101, 107],
    5: [102, 107, 107, 102, 101],
}


def defense_weapon_rows():
    """The Defense hand weapons' upgrade rows by (weapon, level), as the tables hold them."""
    types, levels = B["weapon_types"], B["defense_weapon_levels"]
    return {(w[0], l): weapon_level_row(w, l, levels, B["defense_level_growth"], types, w[4],
                                        B["defense_upgrade_share"], B["defense_upgrade_basis_floor"], 1.6)
            for w in B["defense_weapons"] for l in range(1, levels + 1)}


def car_step_price(level):
    """Second coins that raise a car weapon from `level` to the next."""
    return round_to(B["car_upgrade_base"] * B["car_upgrade_growth"] ** (level - 1), 10)


def defense_model_kits():
    """What the model player of balance.py's defense_model holds on arriving at each
    Defense stage: {(difficulty 0..3, stage 1..25): kit}, a kit being a dict of the
    turret's and the flame throwers' levels (0: not granted yet), the hand weapon and
    its level, and the second coins both purses hold."""
    m = B["defense_model"]
    weapons = {w[0]: w for w in B["defense_weapons"]}
    rows = defense_weapon_rows()
    unlock_at = {w: (DIFFS.index(diff), 5 * c) for (diff, c), w in B["defense_chapter_unlocks"].items()}
    car_purse = m["start_coin2"] * m["car_share"]
    hand_purse = m["start_coin2"] - car_purse
    hand, hand_level, turret, flames = 11, 1, 0, 0
    unlocked = {11}
    kits = {}
    for d in range(4):
        for s in range(1, DEF_STAGES + 1):
            # Spend what the purses hold before the stage.
            while hand_level < B["defense_weapon_levels"] and hand_purse >= rows[(hand, hand_level)][2]:
                hand_purse -= rows[(hand, hand_level)][2]
                hand_level += 1
            better = [w for w in unlocked if weapons[w][3] > weapons[hand][3]]
            step_up = min(better, key=lambda w: weapons[w][3]) if better else hand
            if hand_level == B["defense_weapon_levels"] and step_up != hand and hand_purse >= weapons[step_up][4]:
                hand_purse -= weapons[step_up][4]
                hand, hand_level = step_up, 1
                while hand_level < B["defense_weapon_levels"] and hand_purse >= rows[(hand, hand_level)][2]:
                    hand_purse -= rows[(hand, hand_level)][2]
                    hand_level += 1
            while True:
                granted = [lvl for lvl in (turret, flames) if lvl > 0]
                if not granted:
                    break
                low = min(granted)
                if low >= B["car_weapon_levels"]:
                    break
                # Raising the flame throwers raises both.
                price = car_step_price(low) * (2 if low == flames else 1)
                if car_purse < price:
                    break
                car_purse -= price
                if low == flames:
                    flames += 1
                else:
                    turret += 1
            kits[(d, s)] = {"turret": turret, "flames": flames, "hand": hand, "hand_level": hand_level,
                            "coin2": int(car_purse + hand_purse)}
            # Play it: the first clear, the replays, the magazines of every run.
            key = s + DEF_STAGES * d
            income = 120 * key + 700 + m["replays_per_stage"] * (60 * key + 350)
            income -= m["magazines_per_run"] * (1 + m["replays_per_stage"]) * weapons[hand][6]
            if s % DEF_CHAPTER == 0:
                income += m["daily_coin2_per_chapter"]
            car_purse += income * m["car_share"]
            hand_purse += income * (1 - m["car_share"])
            if min(turret, flames) >= B["car_weapon_levels"]:
                hand_purse += car_purse  # a finished car leaves every coin to the hand weapon
                car_purse = 0
            if d == 0 and s == m["flames_from_stage"]:
                flames = max(flames, 1)
            if d == 0 and s == m["turret_from_stage"]:
                turret = max(turret, 1)
            for w, (wd, ws) in unlock_at.items():
                if (d, s) == (wd, ws):
                    unlocked.add(w)
    return kits


def car_weapon_row(number, level):
    """The CarWeapon_Upgrade row of a car weapon at a level: (power, cool time, reach)."""
    w = next(w for w in B["car_weapons"] if w[0] == number)
    _n, _t, _name, power, cool, _dmin, _dmax, _arc, reach, _price = w
    return (round(power * B["hit_point_scale"] * B["car_level_growth"] ** (level - 1)),
            round(cool * (1 - 0.02 * (level - 1)), 2), round(reach * (1 + 0.015 * (level - 1)), 2))


def defense_kit_damage(kit):
    """A kit's damage: (sustained damage per second of the hand weapon and the turret,
    and what the two flame throwers burn off each zombie once a stage)."""
    types, c = B["weapon_types"], B["defense_curve"]
    weapons = {w[0]: w for w in B["defense_weapons"]}
    row = defense_weapon_rows()[(kit["hand"], kit["hand_level"])]
    wtype = weapons[kit["hand"]][1]
    dps = weapon_dps(row, wtype, types) * c["hand_hit_share"][wtype]
    if kit["turret"] > 0:
        power, cool, _reach = car_weapon_row(23, kit["turret"])
        dps += power / cool * c["turret_hits"]
    burn = 0
    if kit["flames"] > 0:
        burn = 2 * car_weapon_row(21, kit["flames"])[0] * c["burn_share"]
    return dps, burn


def defense_roster_hp(roster):
    """Mean table hit points of the zombies a make-group roster makes, each kind
    counted by its weight (defense_curve)."""
    weight = B["defense_curve"]["weight"]
    hp = {z[0]: z[3] * B["hit_point_scale"] for z in B["defense_zombies"]}
    return sum(hp[z] * weight.get(z, 1.0) for z in roster) / float(len(roster))


def defense_add_roster(tier):
    """The add batches' make group of a tier: the last two of its roster and a chaser."""
    return DEF_ROSTERS[tier][-2:] + [101]


def defense_kill_s(kit, key, table_hp):
    """Seconds the model kit needs for one zombie of `table_hp` at a stage key: the turn
    to it and the shooting of what the flames leave of it."""
    c = B["defense_curve"]
    dps, burn = defense_kit_damage(kit)
    hp = table_hp * def_hp_factor(key)
    return c["target_s"] + max(hp * (1 - c["burn_cap"]), hp - burn) / dps


def defense_burst(kit, d, s, roster, seconds):
    """How many zombies of a roster make a burst of `seconds` of the kit's shooting."""
    key = s + DEF_STAGES * d
    return max(1, int(round(seconds / defense_kill_s(kit, key, defense_roster_hp(roster)))))


def defense_extras(d, s, kit):
    """The zombies a Defense stage makes besides its regular stream, each schedule as
    (zombie index or None for an add batch, count, first ordinal, gap, zombies each):
    they come after the given ordinals of the regular stream. An add batch is as big
    as the kit clears in `add_burst_s`."""
    key = s + DEF_STAGES * d
    c = (s - 1) // DEF_CHAPTER + 1
    curve = B["defense_curve"]
    gap = max(3, 9 - c - d)
    jump_n = min(20, 2 + s // 2 + 2 * d) if key >= 2 else 0
    fall_n = min(20, max(0, (s - 3) // 2 + 1) + 2 * d) if (s >= 4 or d >= 1) else 0
    rush_n = 0 if key < curve["ram_from_key"] else \
        min(curve["ram_most"], 1 + (key - curve["ram_from_key"]) // curve["ram_every_keys"])
    boom_n = min(10, max(0, (s - 6) // 4 + 1) + d) if (s >= 6 or d >= 1) else 0
    adds = 2 if key == 1 else min(5, 2 + (s - 1) // 4 + d)
    out = {"RunJump": (103, jump_n, 5, gap, 1), "Fall": (104, fall_n, 7, gap + 2, 1),
           "RushNew": (106, rush_n, 11, 12 - min(6, c + d), 1), "Explosion": (105, boom_n, 9, 10 - min(5, c + d), 1)}
    size = defense_burst(kit, d, s, defense_add_roster(tier_of(c, d)), curve["add_burst_s"][d])
    out["adds"] = [(None, 1, step, 0, size) for step in [8, 16, 26, 38, 52][:adds]]
    return out


def defense_load(d, s):
    """The share of the model kit's damage a stage's stream asks for."""
    c = B["defense_curve"]
    climb = ((s - 1) / (DEF_STAGES - 1.0)) ** c["load_shape"]
    return c["load_first"][d] + (c["load_last"][d] - c["load_first"][d]) * climb


def defense_interval(kit, d, s, goal):
    """Seconds between the regular zombies of Defense stage s of difficulty d: the
    stream, with the specials and add batches it brings along, asks the model kit
    for `load` of its damage while the car drives the goal at full speed."""
    key = s + DEF_STAGES * d
    c = B["defense_curve"]
    tier = tier_of((s - 1) // DEF_CHAPTER + 1, d)
    hp = {z[0]: z[3] * B["hit_point_scale"] for z in B["defense_zombies"]}
    dps, _burn = defense_kit_damage(kit)

    def left(table_hp):  # seconds of shooting one zombie asks, its turn included, as damage
        return (defense_kill_s(kit, key, table_hp) - c["target_s"]) * dps

    extras = defense_extras(d, s, kit)
    drive = goal / float(B["car_speed"]) + c["drive_start_s"]
    interval = B["defense_interval_max"]
    for _ in range(4):  # the extras depend on how many regulars come: settle the two
        n = max(1, int(drive / interval))
        work = n * (c["target_s"] * dps + left(defense_roster_hp(DEF_ROSTERS[tier])))
        for _z, _count, step, _gap, size in extras["adds"]:
            if step <= n:
                work += size * (c["target_s"] * dps + left(defense_roster_hp(defense_add_roster(tier))))
        for kind in ("RunJump", "Fall", "RushNew", "Explosion"):
            z, count, first, gap, _each = extras[kind]
            made = sum(1 for j in range(count) if first + gap * j <= n)
            work += made * c["weight"].get(z, 1.0) * (c["target_s"] * dps + left(hp[z]))
        # work / dps seconds of shooting, asked over the n regular intervals at the load
        interval = min(B["defense_interval_max"], max(B["defense_interval_min"],
                                                       work / (dps * defense_load(d, s) * n)))
    return interval


def defense_tables(t):
    stage_rows, wave_rows = [], []
    kits = defense_model_kits()
    specials = {"RunJump": [], "Defense_Fall_Data": [], "Defense_RushNew_Data": [], "Defense_Explosion_Data": []}
    groups = [(1, 101, "RunNew"), (1, 102, "RunNew"), (1, 101, "RunNew")]
    for tier, roster in DEF_ROSTERS.items():
        groups += [(10 + tier, z, "RunNew") for z in roster]
        groups += [(20 + tier, z, "RunNew") for z in defense_add_roster(tier)]
    for d in range(4):
        for s in range(1, DEF_STAGES + 1):
            key = s + DEF_STAGES * d
            c = (s - 1) // DEF_CHAPTER + 1
            tier = tier_of(c, d)
            maps = B["defense_maps"]
            stage_rows.append([key, maps[min(c - 1, len(maps) - 1)], s % DEF_CHAPTER == 4 and d >= 1, 0])
            limit = B["defense_time_base"] + B["defense_time_per_stage"] * (s - 1)
            slack = B["defense_slack_start"] + (B["defense_slack_end"] - B["defense_slack_start"]) * (key - 1) / 99.0
            goal = round_to(B["car_speed"] * limit * slack, 100)
            interval = defense_interval(kits[(d, s)], d, s, goal)
            # The first zombies are a burst the kit clears in first_burst_s.
            first = defense_burst(kits[(d, s)], d, s, [101, 102, 101], B["defense_curve"]["first_burst_s"][d])
            row = [key, goal, limit, 1, first, 10 + tier, 999, round(interval, 2)]
            extras = defense_extras(d, s, kits[(d, s)])
            for k in range(5):
                if k < len(extras["adds"]):
                    _z, _c, step, _g, size = extras["adds"][k]
                    row += [20 + tier, step, size]
                else:
                    row += [0, 0, 0]
            wave_rows.append(row)

            def pairs(n_pairs, schedule):
                _z, count, first, gap, _each = schedule
                out = []
                for j in range(n_pairs):
                    # Start points are 1-based: the chaser starts at entry point - 1 of its list.
                    out += [first + gap * j, 1 + j % 3] if j < count else [0, 0]
                return out

            specials["RunJump"].append([key, 1] + pairs(20, extras["RunJump"]))
            specials["Defense_Fall_Data"].append([key, 2] + pairs(20, extras["Fall"]))
            specials["Defense_RushNew_Data"].append([key, 3] + pairs(10, extras["RushNew"]))
            specials["Defense_Explosion_Data"].append([key, 4] + pairs(10, extras["Explosion"]))
    write_table("Defense_Data", ["Stage_Index", "Scene_Name", "Night_Vision", "Gas_Probablity"], stage_rows, t)
    dcols = ["Stage_Index", "Goal_distance", "TimeOverSec", "First_Make_Index", "First_Zombie_Count",
             "Wave_1_Make_Index", "Wave_1_Count_Max", "Make_Range_Time_1"]
    for k in range(1, 6):
        dcols += ["Zombe_Make_Add_Index%d" % k, "Zombe_Make_Add_Count%d" % k, "Zombie_Spawns_Count%d" % k]
    write_table("Defense_Wave_Data", dcols, wave_rows, t)
    write_table("RunJump", pairs_columns(20), specials["RunJump"], t)
    write_table("Defense_Fall_Data", pairs_columns(20), specials["Defense_Fall_Data"], t)
    write_table("Defense_RushNew_Data", pairs_columns(10), specials["Defense_RushNew_Data"], t)
    write_table("Defense_Explosion_Data", pairs_columns(10), specials["Defense_Explosion_Data"], t)
    write_table("Defense_Zombie_Data", ["Zombie_Make_Index", "Zombi_Index", "Zombie_Make_Type"],
                [list(g) for g in groups], t)
    write_table("Defense_Zombie_Attribute", ATTR_COLS, [scaled(z) for z in B["defense_zombies"]], t)
    write_table("SpecialZombieGroup", ["Zombie_Group_Index", "Zombie_Type", "Zombi_Index"],
                [[g, ztype, z] for g, (ztype, z) in sorted(B["special_groups"].items())], t)


# --- meta-game ----------------------------------------------------------------------------

def meta_tables(t):
    rows = []
    for mid, (mtype, text, target, rtype, value, nav) in sorted(B["missions"].items()):
        rows.append([mid, mtype, text, target, rtype, ICON[rtype], value, nav])
    write_table("Mission_Data", ["Mission_Index", "Mission_Type", "Info_Text_Key", "Mission_Count", "Reward_Type",
                                 "Img_Name", "Get_Value", "Navigation_Type"], rows, t)
    rows = [[day, r, ICON[r], v, ar, ICON[ar], av] for day, (r, v, ar, av) in enumerate(B["attendance"], 1)]
    write_table("Attendance_Data", ["Attendance_Index", "Reward_Type", "Reward_Img_Name", "Get_Value",
                                    "AD_Reward_Type", "AD_Reward_Img_Name", "AD_Get_Value"], rows, t)
    rows = [[k, r, ICON[r], v] for k, (r, v) in enumerate(B["ad_free"], 1)]
    write_table("AD_Free_Data", ["Reward_Index", "Reward_Type", "Reward_Img_Name", "Reward_Value"], rows, t)

    pass_rows, dpass_rows = [], []
    for d in range(4):
        for s in range(1, SCEN_STAGES + 1):
            key = s + SCEN_STAGES * d
            if s % SCEN_CHAPTER == 0:
                pass_rows.append([s, "GOLD", ICON["GOLD"], B["pass_boss_gold"] * (d + 1), DIFFS[d]])
            else:
                pass_rows.append([s, "COIN", ICON["COIN"], max(200, round_to(B["pass_coin_per_key"] * key, 100)),
                                  DIFFS[d]])
        for s in range(1, DEF_STAGES + 1):
            key = s + DEF_STAGES * d
            if s % DEF_CHAPTER == 0:
                dpass_rows.append([s, "GOLD", ICON["GOLD"], B["defense_pass_gold"] * (d + 1), DIFFS[d]])
            else:
                dpass_rows.append([s, "COIN2", ICON["COIN2"],
                                   max(300, round_to(B["defense_pass_coin2_per_key"] * key, 100)), DIFFS[d]])
    write_table("Stage_Pass_Data", PASS_COLS, pass_rows, t)
    write_table("Defense_Stage_Pass_Data", PASS_COLS, dpass_rows, t)

    pcols = ["Package_Index"]
    for part in ["Coin", "Gold", "Grenade", "Recovery"]:
        pcols += ["Reward_Type_" + part, "Reward_Img_Name_" + part, "Get_Value_" + part]
    pcols += ["Reward_Type_Weapon1", "Reward_Img_Name_Weapon1", "Reward_Type_Weapon2", "Reward_Img_Name_Weapon2",
              "Reward_Type_Coin2", "Reward_Img_Name_Coin2", "Get_Value_Coin2"]

    def package(index, coin, gold, grenade, recovery, weapon=None, coin2=0, grenade_type="GRENADE"):
        w_type, w_icon = (weapon, "Weapon_%s" % weapon.split("_")[-1]) if weapon else ("GOLD", "")
        return [index, "COIN", ICON["COIN"], coin, "GOLD", ICON["GOLD"], gold,
                grenade_type, ICON[grenade_type], grenade, "RECOVERY", ICON["RECOVERY"], recovery,
                w_type, w_icon, "GOLD", "", "COIN2", ICON["COIN2"], coin2]

    rows = [package(i, coin, gold, gr, rec, weapon) for i, coin, gold, gr, rec, weapon in B["packages"]]
    for j, amount in enumerate(B["item_packs"]):
        rows.append(package(200 + j, 0, 0, amount, 0))
    for j, amount in enumerate(B["item_packs"]):
        rows.append(package(204 + j, 0, 0, 0, amount, grenade_type="RECOVERY"))
    rows += [package(i, 0, gold, gr, rec, coin2=c2) for i, c2, gold, gr, rec in B["defense_packages"]]
    write_table("Package_Reward_Data", pcols, rows, t)


# --- the free player ----------------------------------------------------------------------

def balance_report(tables_rows, boss_attrs):
    """Walks a player who never pays through the chapters and prints what they face."""
    types, levels = B["weapon_types"], B["weapon_levels"]
    weapons = {w[0]: w for w in B["weapons"]}
    ups = {}
    for w in B["weapons"]:
        basis = B["prototype_basis"] if w[0] == 2003 else w[4]
        for level in range(1, levels + 1):
            ups[(w[0], level)] = weapon_level_row(w, level, levels, B["level_damage_growth"], types, basis,
                                                  B["upgrade_share"], B["upgrade_basis_floor"], B["upgrade_growth"])
    unlocked = {1000, 3000}
    owned = {1000: 1, 3000: 1}
    coins = 7000
    boss_hp = {row[0]: row[3] for row in boss_attrs}
    lines = ["chapter      coins  weapon (lvl)          walker HP  body/head shots  boss HP  boss s"]

    def primary():
        best = max((w for w in owned if weapons[w][1] != "SHOTGUN" and w != 5000),
                   key=lambda w: weapon_dps(ups[(w, owned[w])], weapons[w][1], types))
        return best

    def shop():
        # A typical free player: buys the newest unlocked gun of each family as
        # soon as it is affordable, then pours the rest into the main gun and,
        # once that is maxed, into the shotgun.
        nonlocal coins
        saving = False
        for family in (lambda w: weapons[w][1] != "SHOTGUN", lambda w: weapons[w][1] == "SHOTGUN"):
            fresh = [w for w in unlocked if family(w) and w not in owned]
            if fresh:
                w = max(fresh, key=lambda n: weapons[n][3])
                if weapons[w][3] > max(weapons[o][3] for o in owned if family(o)):
                    if coins >= weapons[w][4]:
                        coins -= weapons[w][4]
                        owned[w] = 1
                    else:
                        saving = True  # saves up for the new gun instead of upgrading
        if saving:
            return
        for w in sorted(owned, key=lambda n: (weapons[n][1] == "SHOTGUN", -weapons[n][3])):
            while owned[w] < levels and ups[(w, owned[w])][2] <= coins:
                coins -= ups[(w, owned[w])][2]
                owned[w] += 1

    for d in range(4):
        for c in range(1, 6):
            shop()
            p = primary()
            row = ups[(p, owned[p])]
            hp = round(10 * B["hit_point_scale"] * scen_hp_factor(7 * c - 1, d))
            body = math.ceil(hp / row[4])
            head = math.ceil(hp / (2 * row[4]))
            boss = boss_hp[50 + d * 5 + c]
            seconds = boss_seconds(boss, row, weapons[p][1], types)
            lines.append("%-6s %d  %8d  %-20s %9d  %6d/%-8d %8d  %6.0f" % (
                DIFFS[d], c, coins, "%s (%d)" % (weapons[p][2], owned[p]), hp, body, head, boss, seconds))
            # Play the chapter: first clears with 2 new stars, then replays and daily income.
            for s in range(7 * c - 6, 7 * c + 1):
                key = s + SCEN_STAGES * d
                coins += 100 * key + 200
            avg_key = 7 * c - 3 + 35 * d
            coins += B["sim_replays_per_chapter"] * 50 * avg_key
            days = (7 + B["sim_replays_per_chapter"]) / float(B["sim_stages_per_day"])
            coins += int(days * B["sim_daily_bonus"])
            if B["chapter_unlocks"].get((DIFFS[d], c)):
                unlocked.add(B["chapter_unlocks"][(DIFFS[d], c)])
    # A new player who never upgrades: the starting rifle at level 1 on EASY 1-6 and 1-7.
    row = ups[(1000, 1)]
    hp = round(10 * B["hit_point_scale"] * scen_hp_factor(6, 0))
    lines.append("starting rifle at level 1 vs EASY 1-6: walker %d HP, %d body / %d head shots; EASY 1-7 boss %ds" % (
        hp, math.ceil(hp / row[4]), math.ceil(hp / (2 * row[4])), boss_seconds(boss_hp[51], row, "RIFLE", types)))
    # The fully upgraded best gun against HELL 5-6 and its boss.
    best = max((w for w in weapons if w != 5000),
               key=lambda w: weapon_dps(ups[(w, levels)], weapons[w][1], types))
    row = ups[(best, levels)]
    hp = round(10 * B["hit_point_scale"] * scen_hp_factor(34, 3))
    lines.append("fully upgraded %s vs HELL 5-6: walker %d HP, %d body / %d head shots; HELL 5-7 boss %ds" % (
        weapons[best][2], hp, math.ceil(hp / row[4]), math.ceil(hp / (2 * row[4])),
        boss_seconds(boss_hp[70], row, weapons[best][1], types)))
    lines.append("coins left after the campaign: %d" % coins)
    return "\n".join(lines)


def defense_report():
    """The Defense model player (balance.py's defense_model) at the start of each chapter:
    what they hold, and the stream the chapter's first stage sends against it."""
    kits = defense_model_kits()
    weapons = {w[0]: w for w in B["defense_weapons"]}
    lines = ["defense      coin2  hand weapon (lvl)   turret flames  chaser HP  kill s  interval  first  adds  rams"]
    for d in range(4):
        for c in range(1, 6):
            s = DEF_CHAPTER * (c - 1) + 1
            kit, key = kits[(d, s)], s + DEF_STAGES * d
            limit = B["defense_time_base"] + B["defense_time_per_stage"] * (s - 1)
            slack = B["defense_slack_start"] + (B["defense_slack_end"] - B["defense_slack_start"]) * (key - 1) / 99.0
            goal = round_to(B["car_speed"] * limit * slack, 100)
            extras = defense_extras(d, s, kit)
            chaser = B["defense_zombies"][0][3] * B["hit_point_scale"]
            lines.append("%-6s %d  %8d  %-20s %6d %6d  %9d  %6.2f  %8.2f  %5d  %4s  %4d" % (
                DIFFS[d], c, kit["coin2"], "%s (%d)" % (weapons[kit["hand"]][2], kit["hand_level"]), kit["turret"],
                kit["flames"], int(chaser * def_hp_factor(key)), defense_kill_s(kit, key, chaser),
                defense_interval(kit, d, s, goal),
                defense_burst(kit, d, s, [101, 102, 101], B["defense_curve"]["first_burst_s"][d]),
                "%dx%d" % (len(extras["adds"]), extras["adds"][0][4]) if extras["adds"] else "-",
                extras["RushNew"][1]))
    return "\n".join(lines)


def main():
    tables = {}
    boss_attrs = scenario_tables(tables)
    chapter_tables(tables)
    weapon_tables(tables)
    defense_tables(tables)
    meta_tables(tables)
    assert len(tables) == 30, sorted(tables)
    if "--check" not in sys.argv:
        os.makedirs(OUT, exist_ok=True)
        for name, text in sorted(tables.items()):
            with open(os.path.join(OUT, name + ".csv"), "w", encoding="utf-8", newline="") as f:
                f.write(text)
        print("wrote %d tables to %s" % (len(tables), os.path.relpath(OUT, ROOT)))
    print(balance_report(tables, boss_attrs))
    print(kinds_report())
    print(defense_report())


if __name__ == "__main__":
    main()
