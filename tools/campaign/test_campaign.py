#!/usr/bin/env python3
"""Tests of the campaign runner: its shopping policy on a small shop, the taps
of a visit, the table, and (with HOLDOUT_BINARY set to the game) two stages
played for real with a shop visit through the real weapon shop between them."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import campaign  # noqa: E402

# A small shop: two rifles, two shotguns; the starting rifle has three levels.
SHOP = campaign.Catalog(
    [(1000, "RIFLE", 0, 30), (1001, "RIFLE", 9000, 40), (3000, "SHOTGUN", 0, 30), (3001, "SHOTGUN", 5000, 80)],
    {(1000, 1): 1000, (1000, 2): 2000, (1000, 3): 3000, (1001, 1): 500, (1001, 2): 900, (3000, 1): 100,
     (3001, 1): 100})


def record(coins, level=1, next_state="LOCK", slots=(1000, 3000), gdpr=True, intro=False):
    return {
        "User_Coin": coins,
        "User_Weapon_Slot": list(slots),
        "GDPR_Complete_Check": gdpr,
        "Intro": intro,
        "Weapon_Save_Data": {
            "1000": {"Buy_State": "BUYOK", "Level": level},
            "1001": {"Buy_State": next_state, "Level": 1},
            "3000": {"Buy_State": "BUYOK", "Level": 1},
            "3001": {"Buy_State": "UNLOCK", "Level": 1},
        },
    }


class Policy(unittest.TestCase):
    def test_cases(self):
        # Reload reserve before a stage the shop knows nothing of: the least, 15
        # magazines of the dearer slot weapon (450 with the starting pair, 600
        # with the second rifle in slot 1).
        cases = [
            ("upgrades while affordable, up to the cap", record(3500), [("upgrade", 1000, 2), ("upgrade", 1000, 3)]),
            ("an upgrade that would eat the reload coins waits", record(1400), []),
            ("a level at the cap is not upgraded", record(99999, level=3), []),
            ("the next weapon is bought once its price and the reserve are met",
             record(9600, next_state="UNLOCK"), [("buy", 1001)]),
            ("coins are saved for an offered next weapon, not spent on upgrades",
             record(9500, next_state="UNLOCK"), []),
            ("a locked next weapon leaves the coins to upgrades", record(1500, next_state="LOCK"),
             [("upgrade", 1000, 2)]),
        ]
        for name, rec, want in cases:
            with self.subTest(name):
                self.assertEqual(campaign.plan_visit(rec, SHOP), want)

    def test_the_next_weapon_is_bought_level_with_the_one_in_hand(self):
        # Damage a second: the starting rifle 50 / 60 / 70 by level, the next 55 / 65.
        shop = campaign.Catalog(SHOP.weapons, SHOP.upgrades,
                                {(1000, 1): 50, (1000, 2): 60, (1000, 3): 70, (1001, 1): 55, (1001, 2): 65})
        cases = [
            # (level in hand, coins, plan): reserve 600 with the next rifle in slot 1
            (1, 9600, [("buy", 1001)]),
            (2, 10100, [("buy", 1001), ("upgrade", 1001, 2)]),
            (2, 10000, []),  # its price is met but not the upgrade to match: keep saving
            # Its top level (2 in this shop) is short of the rifle in hand: as far as it goes.
            (3, 10100, [("buy", 1001), ("upgrade", 1001, 2)]),
        ]
        for level, coins, want in cases:
            with self.subTest(level=level, coins=coins):
                self.assertEqual(campaign.plan_visit(record(coins, level=level, next_state="UNLOCK"), shop), want)
        self.assertEqual(campaign.visit_cost([("buy", 1001), ("upgrade", 1001, 2)], record(0), shop), 9000 + 500)

    def test_the_reload_reserve_follows_the_next_stage(self):
        # The starting rifle does 10 a hit at level 1 and 12 at level 2, the next rifle 20, all
        # with 30 rounds: stage hit points in units of what one magazine of the starting rifle
        # at level 1 is counted to do, margin included.
        unit = 10 * 30 * campaign.ROUND_SHARE / campaign.RESERVE_MARGIN
        shop = campaign.Catalog(SHOP.weapons, SHOP.upgrades, None,
                                {(1000, 1): (10.0, 30), (1000, 2): (12.0, 30), (1001, 1): (20.0, 30)},
                                {(3, "EASY"): 29.5 * unit, (4, "EASY"): 23.5 * unit},
                                {(7, "EASY"): 29.5 * unit / 10})
        cases = [
            ("an unknown stage keeps the least", None, 1000, 1, campaign.RELOAD_MAGAZINES),
            ("its hit points over a magazine's damage", (3, "EASY"), 1000, 1, 30),
            ("fewer hit points, fewer magazines", (4, "EASY"), 1000, 1, 24),
            ("a stronger level needs fewer", (3, "EASY"), 1000, 2, 25),
            ("a stronger weapon fewer still, never below the least", (3, "EASY"), 1001, 1, 15),
            ("a boss counts hits whatever the damage", (7, "EASY"), 1001, 1, 30),
        ]
        for name, stage, weapon, level, want in cases:
            with self.subTest(name):
                self.assertEqual(shop.magazines_needed(stage, weapon, level), want)
        # The reserve prices them at the dearer slot weapon's magazine and holds back upgrades:
        # 1,000 buys level 2 before a stage that needs 15 magazines, not before one that needs 25.
        self.assertEqual(campaign.reload_reserve(shop, [1000, 3001], {1000: 1}, (3, "EASY")), 30 * 80)
        self.assertEqual(campaign.plan_visit(record(1000 + 15 * 30), shop, (1, "EASY")), [("upgrade", 1000, 2)])
        self.assertEqual(campaign.plan_visit(record(1000 + 15 * 30), shop, (3, "EASY")), [])
        self.assertEqual(campaign.plan_visit(record(1000 + 25 * 30), shop, (3, "EASY")), [("upgrade", 1000, 2)])

    def test_the_next_weapon_is_the_next_gun_not_a_shotgun(self):
        self.assertEqual(SHOP.next_weapon(1000), 1001)
        self.assertIsNone(SHOP.next_weapon(1001))

    def test_visit_cost_counts_each_step_once(self):
        plan = campaign.plan_visit(record(3500), SHOP)
        self.assertEqual(campaign.visit_cost(plan, record(3500), SHOP), 1000 + 2000)
        self.assertEqual(campaign.visit_cost([("buy", 1001)], record(0), SHOP), 9000)


class Visit(unittest.TestCase):
    def test_opening_taps_follow_the_record(self):
        first = campaign.visit_script([], SHOP, None).splitlines()
        self.assertIn("tap Agree_Button", first)
        self.assertIn("autoplay on", first)  # the guide leads into stage 1
        story = campaign.visit_script([], SHOP, record(0, intro=True)).splitlines()
        self.assertIn("tap Skip_Button", story)
        self.assertNotIn("tap Agree_Button", story)
        later = campaign.visit_script([], SHOP, record(0)).splitlines()
        self.assertFalse({"tap Skip_Button", "tap Agree_Button"} & set(later))

    def test_a_purchase_selects_the_weapon_buys_and_equips_it_in_slot_one(self):
        taps = [l for l in campaign.visit_script([("buy", 1001)], SHOP, record(0)).splitlines() if l.startswith("tap")]
        at = taps.index("tap List_Item (1)")
        self.assertEqual(taps[at + 1], "tap Coin_Buy_Button")
        self.assertEqual(taps[at + 3:at + 5], ["tap Equip_Button", "tap Slot_1_Weapon_Button"])
        self.assertEqual(taps[-1], "tap Top_Exit_Button")


class Table(unittest.TestCase):
    def test_one_line_per_stage_under_the_header(self):
        row = dict.fromkeys(campaign.COLUMNS, 0)
        row.update({"stage": 4, "result": "clear"})
        lines = campaign.table([row, row]).splitlines()
        self.assertEqual(len(lines), 4)
        self.assertEqual(lines[0].count("|"), len(campaign.COLUMNS) + 1)
        self.assertTrue(lines[2].startswith("| 4 |"))


class CoinShortage(unittest.TestCase):
    def test_ads_paid_and_popups_that_could_pay_nothing_are_read_from_the_log(self):
        cases = [
            ("", (0, 0)),
            ("[info] stage 9: a reload of 40 coins is short; the coin-shortage popup offers 1000\n"
             "[info] stage ad: paid 1000 coins\n", (1000, 0)),
            ("[info] stage ad: paid 1000 coins\n[info] stage ad: paid 1200 coins\n"
             "[warning] shortage popup: no ad views left; nothing paid\n", (2200, 1)),
            # Second coins are the Defense's and do not count.
            ("[info] stage ad: paid 3000 second coins\n", (0, 0)),
        ]
        for log, want in cases:
            with self.subTest(log):
                self.assertEqual(campaign.coin_shortages(log), want)


class Curve(unittest.TestCase):
    CURVE = {"easy_attempts_at_most": 2, "easy_hearts_lost_from_chapter": 2, "normal_chapter_one_cleared": True,
             "clears_earn_more_than_reloads": True}

    @staticmethod
    def rows(spec):
        # (difficulty, stage, result, attempts, hearts lost, coins in, reloads[, attempts lost for want of coins])
        keys = ["difficulty", "stage", "result", "attempts", "hearts lost", "coins in", "reloads", "lost for coins"]
        return [dict(zip(keys, r)) for r in spec]

    def verdicts(self, spec):
        return {t.split(" ")[0] + " " + t.split(" ")[1]: ok for t, ok, _ in campaign.curve_report(self.rows(spec), self.CURVE)}

    def test_a_campaign_that_meets_the_curve(self):
        spec = [("EASY", s, "clear", 1, 1 if s > 7 else 0, 500, 100) for s in range(1, 15)]
        spec += [("NORMAL", s, "clear", 2, 1, 900, 300) for s in range(1, 8)]
        self.assertTrue(all(self.verdicts(spec).values()), self.verdicts(spec))

    def test_each_target_fails_on_its_own_fault(self):
        good = [("EASY", s, "clear", 1, 1 if s > 7 else 0, 500, 100) for s in range(1, 15)]
        good += [("NORMAL", s, "clear", 1, 1, 900, 300) for s in range(1, 8)]
        faults = {
            "EASY cleared": lambda r: r[:12] + [("EASY", 13, "clear", 3, 1, 500, 100)] + r[13:],
            "EASY clears": lambda r: r[:7] + [("EASY", s, "clear", 1, 0, 500, 100) for s in range(8, 15)] + r[14:],
            "NORMAL chapter": lambda r: r[:-1] + [("NORMAL", 7, "over", 1, 8, 0, 300)],
            "clears earn": lambda r: [("EASY", 1, "clear", 1, 0, 300, 300)] + r[1:],
            # Stage 5 was cleared at the second attempt; the first ran dry with no ad left.
            "no stage": lambda r: r[:4] + [("EASY", 5, "clear", 2, 1, 500, 100, 1)] + r[5:],
        }
        for target, fault in faults.items():
            with self.subTest(target):
                verdicts = self.verdicts(fault(good))
                self.assertFalse(verdicts[target])
                self.assertTrue(all(ok for t, ok in verdicts.items() if t != target), verdicts)


@unittest.skipUnless(os.environ.get("HOLDOUT_BINARY"), "HOLDOUT_BINARY names the game to play")
class RealCampaign(unittest.TestCase):
    def test_two_stages_with_a_visit_through_the_real_shop(self):
        scratch = tempfile.mkdtemp(prefix="holdout_campaign_test_")
        try:
            data = os.path.join(scratch, "data")
            catalog = campaign.Catalog.load()
            rows = campaign.campaign(os.environ["HOLDOUT_BINARY"], data, 1, [("EASY", 1), ("EASY", 2)], 1, catalog)
            self.assertEqual([r["result"] for r in rows], ["clear", "clear"])
            # The fresh record's coins buy rifle levels before stage 1: the
            # record shows them, and the table says what they cost.
            rec = campaign.Game(os.environ["HOLDOUT_BINARY"], data).record()
            level = rec["Weapon_Save_Data"]["1000"]["Level"]
            first = int(rows[0]["slot 1"].split("Lv")[1])
            self.assertGreater(first, 1)
            self.assertEqual(rows[1]["slot 1"], "1000 Lv%d" % level)
            self.assertEqual(rows[0]["shop"], sum(catalog.upgrades[(1000, lv)] for lv in range(1, first)))
            self.assertEqual(rows[0]["shop"] + rows[1]["shop"],
                             sum(catalog.upgrades[(1000, lv)] for lv in range(1, level)))
            self.assertEqual(rows[1]["coins after"], rec["User_Coin"])
            self.assertEqual(rows[1]["stars"], campaign.stars_of(rec, 2, "EASY"))
            self.assertGreater(rows[0]["coins in"], 0)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
