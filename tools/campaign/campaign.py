#!/usr/bin/env python3
"""The campaign runner: the built-in player plays the Scenario campaign from a
fresh record, stage after stage in the order a player unlocks them, and shops
between stages through the real lobby and weapon shop.

    python3 tools/campaign/campaign.py [--binary build/release/holdout]
        [--seeds 1,2,3] [--campaign EASY:1-35,NORMAL:1-7] [--data-dir /tmp/holdout_campaign]
        [--attempts 3] [--out FILE.md]

Every stage is a real headless run of the game (`--headless --fast --autoplay
--stage scenario:N:DIFFICULTY`) on the same record: the stage's own rules, its
rewards, its reload prices and its heart costs all apply. Every shop visit is a
real headless run too, driven by a script of taps (start screen, lobby, weapon
shop: select, buy, upgrade, equip); the runner reads the record back with
`holdout save dump` and stops with an error when the shop did not do what was
tapped.

The shopping policy (plan_visit), applied before every attempt:
  1. Coins kept for reloads: the magazines the next stage needs are never
     spent in the shop. The need is the stage's zombie hit points (its
     wanderers, waves, screamers' calls and chargers, at the stage's growth;
     a boss's hits) over the damage of one magazine of the weapon in slot 1,
     of which the built-in player puts ROUND_SHARE into zombies, with a
     RESERVE_MARGIN on top, and never below RELOAD_MAGAZINES; they are priced
     at the dearer of the two equipped weapons' magazines.
  2. The next weapon is the cheapest non-shotgun weapon priced above the one
     in slot 1. Once the shop offers it (unlocked by the stages cleared), the
     coins go to it: it is bought as soon as its price is met, together with
     the upgrades that bring it level with the weapon in hand (damage a second:
     power x fire speed), so that a purchase is never a step down; it is
     equipped in slot 1, and nothing else is bought while saving for it.
  3. Otherwise the weapon in slot 1 is upgraded, level after level, while an
     upgrade is affordable.
The first start is a new player's: the lobby's guide leads straight into a
guided stage 1, which the built-in player plays (the table's stage 1 row is
then a replay). Before every attempt the player goes back to the lobby (where rewards pop
up and cleared stages unlock weapons), then shops. A stage that is lost is tried again (up to --attempts), after another shop
visit. A player short of hearts waits for them to refill before the attempt
(the run moves the device clock ahead, as a player who comes back later).

One Markdown table per seed: stage, difficulty, attempts, result, stars, hearts
lost, coins in (stage rewards), reloads (coins paid for magazines in the
stage), coin ads (coins the coin-shortage popup's ad paid in the stage), shop
(coins spent before it), coins after, the slot weapons and their levels, game
seconds. An attempt lost after a coin-shortage popup that could pay nothing is
counted as lost for want of coins. Standard library only.
"""

import argparse
import csv
import json
import math
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "balance"))
from balance import BALANCE  # noqa: E402
from generate_tables import DIFFS, SCEN_STAGES, scen_hp_factor  # noqa: E402
DATA = os.path.join(ROOT, "assets", "Data_CSV")

RELOAD_MAGAZINES = 15  # the least a visit keeps for reloads, in magazines
# The share of a magazine's damage the built-in player puts into zombies
# (misses, kills that overshoot, early reloads and head shots together), and
# the margin kept above the estimate. Measured over the EASY campaign on
# seeds 1-3: chapters 2-3 shoot the most for their hit points (0.28 of a
# magazine's damage lands), chapter 5 the least (0.5).
ROUND_SHARE = 0.3
RESERVE_MARGIN = 1.1
# The shop lists every Scenario weapon but the last rows of the table (the
# door gun and the prototype are never sold).
UNSOLD_SCENARIO_ROWS = 2
# The weapon whose upgrade rows cap every Scenario weapon's level.
LEVEL_CAP_WEAPON = 1000
GUIDED_STAGE_SECONDS = 150  # the new player's guided first stage
LOBBY_POPUPS = 12 # at most this many reward popups are closed on the way in
FULL_HEARTS = 8  # a player short of hearts comes back when they have refilled ...
HEART_REFILL_HOURS = 2  # ... which takes at most this long


def _rows(name):
    with open(os.path.join(DATA, name), newline="") as f:
        rows = list(csv.DictReader(f))
    return [r for r in rows if r[next(iter(r))] and not r[next(iter(r))].startswith("@")]


class Catalog:
    """What the weapon shop sells, read from the game's own tables."""

    def __init__(self, weapons, upgrades, power=None, rounds=None, stage_hp=None, boss_hits=None):
        # weapons: [(index, type, coin price, magazine price)] in shop order
        # upgrades: {(index, level): coin price of the step to level + 1}
        # power: {(index, level): damage a second, as power x fire speed}
        # rounds: {(index, level): (damage a hit, rounds a magazine)}
        # stage_hp: {(stage, difficulty): hit points of its zombies}; boss_hits:
        # {(stage, difficulty): the boss's hits}, as stage_hit_points reads them
        self.weapons = weapons
        self.upgrades = upgrades
        self.by_index = {w[0]: w for w in weapons}
        self.powers = power or {}
        self.rounds = rounds or {}
        self.stage_hp = stage_hp or {}
        self.boss_hits = boss_hits or {}

    @classmethod
    def load(cls):
        attrs = _rows("Weapon_Attribute.csv")
        sold = attrs[: max(0, len(attrs) - UNSOLD_SCENARIO_ROWS)]
        weapons = [(int(r["Index"]), r["Weapon_Type"], int(r["Coin_Price"]), int(r["Bullet_Price"])) for r in sold]
        levels = _rows("Weapon_Upgrade.csv")
        upgrades = {(int(r["Index"]), int(r["Level"])): int(r["Upgrade_Price"]) for r in levels}
        power = {(int(r["Index"]), int(r["Level"])): float(r["Power"]) * float(r["Fire_Speed"]) for r in levels}
        rounds = {(int(r["Index"]), int(r["Level"])): (float(r["Power"]), int(r["Magazine_MAX"])) for r in levels}
        return cls(weapons, upgrades, power, rounds, *stage_hit_points())

    def position(self, weapon):
        return [w[0] for w in self.weapons].index(weapon)

    def level_cap(self, weapon):
        rows = lambda w: sum(1 for (i, _) in self.upgrades if i == w)
        return min(rows(LEVEL_CAP_WEAPON), rows(weapon))

    def power(self, weapon, level):
        return self.powers.get((weapon, level), 0.0)

    def level_with(self, weapon, held, held_level):
        """The upgrades that bring a weapon from level 1 level with the held
        weapon at its level: [("upgrade", weapon, level reached)]."""
        steps, lv, aim = [], 1, self.power(held, held_level)
        while self.power(weapon, lv) < aim and lv < self.level_cap(weapon) and (weapon, lv) in self.upgrades:
            lv += 1
            steps.append(("upgrade", weapon, lv))
        return steps

    def magazine(self, weapon):
        return self.by_index[weapon][3] if weapon in self.by_index else 0

    def magazines_needed(self, stage, weapon, level):
        """Magazines of the weapon at its level that clear the stage
        ((stage, difficulty)); RELOAD_MAGAZINES when the stage is unknown."""
        damage, size = self.rounds.get((weapon, level), (0.0, 0))
        hp = self.stage_hp.get(stage, 0)
        if stage in self.boss_hits:
            damage, hp = 1.0, self.boss_hits[stage]
        if not hp or not damage or not size:
            return RELOAD_MAGAZINES
        return max(RELOAD_MAGAZINES, math.ceil(RESERVE_MARGIN * hp / (damage * size * ROUND_SHARE)))

    def next_weapon(self, current):
        price = self.by_index[current][2] if current in self.by_index else 0
        line = [w for w in self.weapons if w[1] != "SHOTGUN" and w[2] > price]
        return min(line, key=lambda w: w[2])[0] if line else None


def stage_hit_points():
    """({(stage, difficulty): hit points the stage's zombies have},
    {(stage, difficulty): the boss's hits}), read from the game's tables: the
    wanderers and every wave at its count (each of a group's rows equally
    likely), the screamers with their calls and the chargers, at the stage's
    hit-point growth. A boss counts hits, not damage."""
    hp = {int(r["Index"]): float(r["HP"]) for r in _rows("Zombie_Attribute.csv")}
    groups = {}
    for r in _rows("Scenario_Zombie_Data.csv"):
        groups.setdefault(int(r["Zombie_Make_Index"]), []).append(hp.get(int(r["Zombi_Index"]), 0.0))
    mean = lambda g: sum(groups.get(g, [0.0])) / max(1, len(groups.get(g, [])))
    base = {}
    for r in _rows("Scenario_Wave_Data.csv"):
        key = int(r["Stage_Index"])
        base[key] = mean(int(r["First_Make_Index"])) * int(r["First_Zombie_Count"]) + sum(
            mean(int(r["Wave_%d_Make_Index" % w])) * int(r["Wave_%d_Count_Max" % w]) for w in range(1, 6))
    for r in _rows("Scenario_Scramer_Data.csv"):
        key = int(r["Stage_Index"])
        for j in range(1, 4):
            if int(r["Scramer_Index_%d" % j]):
                base[key] = base.get(key, 0.0) + hp.get(int(r["Scramer_Index_%d" % j]), 0.0) + \
                    mean(int(r["Make_Index_%d" % j])) * int(r["Make_Count_%d" % j])
    for r in _rows("Scenario_Rush_Data.csv"):
        key = int(r["Stage_Index"])
        base[key] = base.get(key, 0.0) + sum(hp.get(int(r["Rush_Index_%d" % j]), 0.0) for j in range(1, 4))
    out = {}
    for key, points in base.items():
        d, stage = (key - 1) // SCEN_STAGES, (key - 1) % SCEN_STAGES + 1
        out[(stage, DIFFS[d])] = points * scen_hp_factor(stage, d)
    bosses = {}
    for r in _rows("Scenario_Boss_Data.csv"):
        key = int(r["Stage_Index"])
        bosses[((key - 1) % SCEN_STAGES + 1, DIFFS[(key - 1) // SCEN_STAGES])] = hp.get(int(r["Zombie_Index"]), 0.0)
    return out, bosses


def reload_reserve(catalog, slots, levels=None, stage=None):
    """Coins a visit keeps for the next stage's reloads: the magazines it
    needs of the weapon in slot 1, at the dearer slot weapon's price."""
    level = (levels or {}).get(slots[0], 1)
    return catalog.magazines_needed(stage, slots[0], level) * max(catalog.magazine(w) for w in slots)


def plan_visit(record, catalog, stage=None):
    """The purchases of one shop visit before a stage ((stage, difficulty),
    or None): a list of ("buy", weapon) and ("upgrade", weapon, level
    reached), in the order they are tapped."""
    coins = record["User_Coin"]
    slots = list(record["User_Weapon_Slot"])
    saved = record["Weapon_Save_Data"]
    state = lambda w: saved.get(str(w), {}).get("Buy_State", "LOCK")
    level = lambda w: saved.get(str(w), {}).get("Level", 1)
    actions = []
    nxt = catalog.next_weapon(slots[0])
    if nxt is not None and state(nxt) == "UNLOCK":
        steps = catalog.level_with(nxt, slots[0], level(slots[0]))
        price = catalog.by_index[nxt][2] + sum(catalog.upgrades[(nxt, a[2] - 1)] for a in steps)
        reached = steps[-1][2] if steps else 1
        if coins - price >= reload_reserve(catalog, [nxt, slots[1]], {nxt: reached}, stage):
            actions += [("buy", nxt)] + steps
        return actions
    weapon, lv = slots[0], level(slots[0])
    while lv < catalog.level_cap(weapon):
        price = catalog.upgrades.get((weapon, lv))
        if price is None or coins - price < reload_reserve(catalog, slots, {weapon: lv + 1}, stage):
            break
        coins -= price
        lv += 1
        actions.append(("upgrade", weapon, lv))
    return actions


def visit_cost(actions, record, catalog):
    saved = record["Weapon_Save_Data"]
    cost = 0
    for a in actions:
        if a[0] == "buy":
            cost += catalog.by_index[a[1]][2]
        else:
            cost += catalog.upgrades[(a[1], a[2] - 1)]
    return cost


def visit_script(actions, catalog, record):
    """The taps of one shop visit, from the start screen back to the lobby.
    The start screen asks a new player to agree to the terms, then tells the
    opening story once (skipped); record None is a first start."""
    if record is None:
        # A new player agrees to the terms and the lobby's guide leads them
        # straight into stage 1 with the in-stage guide; the built-in player
        # plays it through.
        return "\n".join(["wait 1.5", "tap Agree_Button", "wait 4", "tap Touch_Screen_Button", "wait 1.5",
                          "expect scene 1_MainMenu_Scene", "tap Next_Button", "wait 0.5", "tap Next_Button",
                          "wait 5", "autoplay on", "wait %d" % GUIDED_STAGE_SECONDS]) + "\n"
    if not record.get("GDPR_Complete_Check"):
        opening = ["tap Agree_Button"]
    elif record.get("Intro"):
        opening = ["tap Skip_Button"]
    else:
        opening = []
    lines = ["wait 1.5"] + opening + ["wait 4", "tap Touch_Screen_Button", "wait 1.5", "expect scene 1_MainMenu_Scene"]
    # Rewards the last stages earned (missions, levels) pop up over the lobby.
    lines += ["dismiss OK_Button", "wait 0.6"] * LOBBY_POPUPS
    lines += ["tap Shop_Weapon_Button", "wait 0.5"]
    for a in actions:
        lines += ["tap List_Item (%d)" % catalog.position(a[1]), "wait 0.1"]
        if a[0] == "buy":
            lines += ["tap Coin_Buy_Button", "wait 0.2", "tap OK_Button", "wait 0.1",
                      "tap Equip_Button", "wait 0.2", "tap Slot_1_Weapon_Button", "wait 0.2"]
        else:
            lines += ["tap Upgrade_Button_Coin", "wait 0.2"]
    lines += ["tap Top_Exit_Button", "wait 0.3", "expect scene 1_MainMenu_Scene"]
    return "\n".join(lines) + "\n"


def check_visit(actions, before, after):
    """Raise when the record does not show what the visit bought."""
    for a in actions:
        got = after["Weapon_Save_Data"].get(str(a[1]), {})
        if a[0] == "buy":
            if got.get("Buy_State") != "BUYOK" or after["User_Weapon_Slot"][0] != a[1]:
                raise RuntimeError("the shop did not sell and equip weapon %d: %s" % (a[1], got))
    ups = [a for a in actions if a[0] == "upgrade"]
    if ups and after["Weapon_Save_Data"][str(ups[-1][1])]["Level"] != ups[-1][2]:
        raise RuntimeError("the shop did not upgrade weapon %d to level %d" % (ups[-1][1], ups[-1][2]))


def stars_of(record, stage, difficulty):
    detail = record.get("Stage_Clear_Save_Data", {}).get(str(stage), {}).get("Detail_Data", {})
    return sum(1 for s in detail.get(difficulty, {}).get("Clear_Star", []) if s)


class Game:
    """The real game binary on one data folder."""

    def __init__(self, binary, data_dir):
        self.binary, self.data_dir = binary, data_dir
        self.clock_ahead_hours = 0
        self.first_start = True

    def _args(self):
        a = [self.binary, "--headless", "--fast", "--data-dir", self.data_dir]
        if self.clock_ahead_hours:
            a += ["--time-passes", "%dh" % self.clock_ahead_hours]
        return a

    def record(self):
        out = subprocess.run([self.binary, "save", "dump", "--data-dir", self.data_dir], capture_output=True,
                             text=True, check=True).stdout
        return json.loads(out)

    def run(self, extra):
        p = subprocess.run(self._args() + extra, capture_output=True, text=True)
        lines = [l for l in p.stdout.splitlines() if l.startswith("{")]
        summary = json.loads(lines[-1]) if lines else {}
        return p.returncode, summary, p.stdout + p.stderr

    def shop(self, actions, catalog, record=None):
        path = os.path.join(self.data_dir, "campaign_visit.txt")
        with open(path, "w") as f:
            f.write(visit_script(actions, catalog, record))
        seconds = GUIDED_STAGE_SECONDS + 30 if record is None else 60
        code, summary, log = self.run(["--script", path, "--seconds", str(seconds)])
        if code != 0:
            raise RuntimeError("shop visit failed (exit %d): %s" % (code, log.strip().splitlines()[-2:]))
        self.first_start = False

    def stage(self, stage, difficulty, seed):
        code, summary, log = self.run(["--autoplay", "--stage", "scenario:%d:%s" % (stage, difficulty),
                                       "--seed", str(seed)])
        m = re.search(r"stage \d+ cleared: \d+ stars, (\d+) coins", log)
        return code, summary, int(m.group(1)) if m else 0, log


def coin_shortages(log):
    """(coins the coin-shortage ads paid, shortages the popup could pay nothing for) in one stage's log."""
    paid = sum(int(v) for v in re.findall(r"stage ad: paid (\d+) coins", log))
    return paid, len(re.findall(r"shortage popup: no ad views left", log))


def shop_visit(game, catalog, record, row, stage=None, tries=3):
    """One visit by the policy; the record afterwards. A visit that a popup
    got in the way of is made again (the popup is gone by then), planned
    afresh from what the record holds."""
    for attempt in range(tries):
        actions = plan_visit(record, catalog, stage)
        if not actions:
            return record
        try:
            game.shop(actions, catalog, record)
        except RuntimeError:
            if attempt + 1 == tries:
                raise
            record = game.record()
            continue
        after = game.record()
        check_visit(actions, record, after)
        row["shop"] += visit_cost(actions, record, catalog)
        return after
    return record


STAGES_PER_CHAPTER = 7


def curve_report(rows, curve):
    """The designed curve's targets against one campaign's rows: a list of
    (target, met, figure) lines."""
    out = []
    easy = [r for r in rows if r["difficulty"] == "EASY"]
    worst = max((r["attempts"] for r in easy), default=0)
    lost = [r["stage"] for r in easy if r["result"] != "clear"]
    out.append(("EASY cleared within %d attempts" % curve["easy_attempts_at_most"],
                bool(easy) and not lost and worst <= curve["easy_attempts_at_most"],
                "lost at %s" % lost if lost else "most attempts %d" % worst))
    # Hearts lost on the way to a clear: a lost stage's hearts say nothing of
    # a threat the player got through.
    hearts = {}
    for r in easy:
        c = (r["stage"] - 1) // STAGES_PER_CHAPTER + 1
        hearts[c] = hearts.get(c, 0) + (r["hearts lost"] if r["result"] == "clear" else 0)
    later = {c: h for c, h in hearts.items() if c >= curve["easy_hearts_lost_from_chapter"]}
    out.append(("EASY clears cost hearts from chapter %d on" % curve["easy_hearts_lost_from_chapter"],
                bool(later) and all(h > 0 for h in later.values()),
                ", ".join("ch%d %d" % kv for kv in sorted(hearts.items()))))
    if curve.get("normal_chapter_one_cleared"):
        n1 = [r for r in rows if r["difficulty"] == "NORMAL" and r["stage"] <= STAGES_PER_CHAPTER]
        out.append(("NORMAL chapter 1 cleared", len(n1) == STAGES_PER_CHAPTER and all(r["result"] == "clear" for r in n1),
                    "%d of %d stages cleared" % (sum(r["result"] == "clear" for r in n1), STAGES_PER_CHAPTER)))
    starved = [(r["difficulty"], r["stage"]) for r in rows if r.get("lost for coins", 0)]
    out.append(("no stage lost for want of coins", not starved, "lost at %s" % starved if starved else "none"))
    if curve.get("clears_earn_more_than_reloads"):
        short = [(r["difficulty"], r["stage"]) for r in rows if r["result"] == "clear" and r["coins in"] <= r["reloads"]]
        out.append(("clears earn more than their reloads", not short, "short at %s" % short if short else "all"))
    return out


def parse_campaign(text):
    out = []
    for part in text.split(","):
        diff, _, span = part.partition(":")
        lo, _, hi = span.partition("-")
        out += [(diff.upper(), s) for s in range(int(lo), int(hi or lo) + 1)]
    return out


COLUMNS = ["stage", "difficulty", "attempts", "result", "stars", "hearts lost", "coins in", "reloads", "coin ads",
           "shop", "coins after", "slot 1", "slot 2", "game s"]


def table(rows):
    out = ["| " + " | ".join(COLUMNS) + " |", "|" + "---|" * len(COLUMNS)]
    for r in rows:
        out.append("| " + " | ".join(str(r[c]) for c in COLUMNS) + " |")
    return "\n".join(out)


def campaign(binary, data_dir, seed, stages, attempts, catalog, progress=None):
    """Play the stages in order on a fresh record; one row per stage. Stops
    at a stage lost on every attempt (a player cannot go on)."""
    shutil.rmtree(data_dir, ignore_errors=True)
    os.makedirs(data_dir)
    game = Game(binary, data_dir)
    rows = []
    for stage, difficulty in ((s, d) for d, s in stages):
        row = {"stage": stage, "difficulty": difficulty, "attempts": 0, "result": "over", "hearts lost": 0,
               "coins in": 0, "reloads": 0, "coin ads": 0, "lost for coins": 0, "shop": 0, "game s": 0.0}
        for attempt in range(1, attempts + 1):
            # Back in the lobby, as a player is after every stage: rewards
            # pop up, cleared stages unlock weapons. The first start makes
            # the record.
            game.shop([], catalog, None if game.first_start else game.record())
            before = game.record()
            before = shop_visit(game, catalog, before, row, (stage, difficulty))
            if before["User_HP"] < FULL_HEARTS:
                game.clock_ahead_hours += HEART_REFILL_HOURS
                before = game.record()
            code, summary, reward, log = game.stage(stage, difficulty, seed * 1000 + attempt)
            after = game.record()
            ad, unpaid = coin_shortages(log)
            row["attempts"] = attempt
            row["hearts lost"] += max(0, before["User_HP"] - after["User_HP"])
            row["coins in"] += reward
            row["coin ads"] += ad
            row["reloads"] += max(0, before["User_Coin"] + reward + ad - after["User_Coin"])
            row["game s"] = round(row["game s"] + summary.get("sim_seconds", 0.0), 1)
            row["result"] = summary.get("result", "error %d" % code)
            if row["result"] != "clear" and unpaid:
                row["lost for coins"] += 1
            if row["result"] == "clear":
                break
        rec = game.record()
        slot = lambda i: "%d Lv%d" % (rec["User_Weapon_Slot"][i],
                                      rec["Weapon_Save_Data"][str(rec["User_Weapon_Slot"][i])]["Level"])
        row.update({"stars": stars_of(rec, stage, difficulty), "coins after": rec["User_Coin"], "slot 1": slot(0),
                    "slot 2": slot(1)})
        rows.append(row)
        if progress:
            progress(row)
        if row["result"] != "clear":
            break
    return rows


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "holdout"))
    ap.add_argument("--seeds", default="1,2,3")
    ap.add_argument("--campaign", default="EASY:1-35,NORMAL:1-7")
    ap.add_argument("--data-dir", default="/tmp/holdout_campaign")
    ap.add_argument("--attempts", type=int, default=3)
    ap.add_argument("--out")
    a = ap.parse_args(argv)
    catalog = Catalog.load()
    text = []
    for seed in [int(s) for s in a.seeds.split(",")]:
        start = time.monotonic()
        rows = campaign(a.binary, "%s_%d" % (a.data_dir, seed), seed, parse_campaign(a.campaign), a.attempts, catalog,
                        progress=lambda r: print("seed %d: %s %d %s" % (seed, r["difficulty"], r["stage"], r["result"]),
                                                 file=sys.stderr, flush=True))
        wall = time.monotonic() - start
        game_s = sum(r["game s"] for r in rows)
        curve = "\n".join("- %s: %s (%s)" % (t, "met" if ok else "NOT MET", fig)
                           for t, ok, fig in curve_report(rows, BALANCE["curve"]))
        block = "### Seed %d\n\n%s\n\nwall %.1f s, game %.1f s\n\n%s\n" % (seed, table(rows), wall, game_s, curve)
        print(block, flush=True)
        text.append(block)
    if a.out:
        with open(a.out, "w") as f:
            f.write("\n".join(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
