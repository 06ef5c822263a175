# Holdout balance description: the few numbers the tuning tables are grown from.
#
# generate_tables.py turns this into every CSV file under assets/Data_CSV/.
# Change a number here, run the generator, commit both. Units are the game's:
# zombie hit points before the stage scaling, damage per hit, seconds, coins.
#
# How the game scales on its own (fixed in code, not here):
#   Scenario zombie HP = HP x (1 + 0.15 x (stage + V - 1)), V = 0/60/130/200 for
#   EASY/NORMAL/HARD/HELL, so a walker has 1x HP on EASY 1-1, 6.1x on EASY 5-7,
#   10x on NORMAL 1-1 and 36.1x on HELL 5-7. Bosses do NOT scale: their rows do.
#   Defense zombie HP = HP x (1 + 0.144 x (key - 1)), key 1..100 (up to 15.3x).
#   First-clear coins = 100 x key, replays 50 x key, +100 per new star.
#   Defense first clear = 120 x key + 700 second coins, replays 60 x key + 350.
#   The player has 8 hit points; a zombie's Power is how many it takes per hit.

BALANCE = {
    # Every zombie HP and weapon damage below is multiplied by this when the
    # tables are written, so that a level's +11% shows in whole numbers.
    "hit_point_scale": 10,
    # The damage figure shown (shop gauge / 300, floating numbers) is the real
    # damage per shot times this, so the best gun fills the gauge.
    "ui_power_share": 0.4,

    # --- maps ---------------------------------------------------------------------
    # Each chapter has two maps of its own (stages 1-3 on the first, 4-6 on the
    # second): chapter c plays maps 2c-1 and 2c of this list. Every boss fight
    # is in the arena map, which carries the boss point sets.
    "scenario_maps": ["Map_001", "Map_002", "Map_003", "Map_004", "Map_006", "Map_007", "Map_008", "Map_009",
                      "Map_010", "Map_011"],
    "scenario_boss_map": "Map_005",
    # Defense plays in the scene "Defense_Mode"; its stage rows name the road
    # map object to activate. One road per chapter, the last reused.
    "defense_maps": ["Defense_Map_01", "Defense_Map_02", "Defense_Map_03", "Defense_Map_04"],

    # --- Scenario zombie kinds ----------------------------------------------------
    # index, type, name, HP, Power, Speed, Move_Ani, Atk_Ani, Atk_Distance, Atk_Delay, Throw
    # A walker dies to 2 body shots of the starting rifle on EASY 1-1 and to 4 on
    # EASY 1-7: the new player learns to aim for the head (x2) early.
    "zombies": [
        (1, "NORMAL", "Walker", 10, 1, 1.0, 0, 0, 1.6, 2.2, 0),
        (2, "NORMAL", "Shambler", 14, 1, 0.8, 100, 0, 1.6, 2.6, 0),
        (3, "RUN", "Runner", 8, 1, 3.2, 200, 0, 1.6, 1.8, 0),
        (4, "GAS", "Bloater", 18, 2, 0.9, 100, 0, 2.0, 2.5, 0),
        (5, "SHOOT", "Spitter", 12, 1, 1.0, 0, 0, 14.0, 4.0, 1001),
        (6, "SCREAMER", "Screamer", 16, 1, 1.2, 0, 0, 12.0, 6.0, 0),
        # A bat strikes from 2.6 m, not 1.2: close enough to reach the face in its dive, far
        # enough that the player sees a bat and not a wall of wing.
        (7, "BAT", "Bat", 4, 1, 4.0, 1, 1, 2.6, 1.6, 0),
        (8, "DOG", "Hound", 9, 1, 4.6, 1, 1, 1.4, 1.4, 0),
        (9, "RUSH", "Charger", 26, 2, 5.5, 0, 0, 2.0, 3.0, 0),
        (10, "HEAVY", "Brute", 45, 2, 0.8, 100, 0, 2.0, 3.0, 0),
        (11, "SHOOT", "Gunner", 14, 1, 1.0, 0, 0, 18.0, 4.5, 2001),
    ],
    # What a chapter's waves are made of, by roster tier = chapter + difficulty
    # (capped at 5): harder difficulties meet the later kinds sooner.
    # Each entry is (zombie index, make type); rows repeat to weight the mix.
    # Every tier brings kinds the tier below it lacks (its newcomers; tier 1's
    # are those beyond the walkers and shamblers standing in the street), so on
    # EASY, where the tier is the chapter, every chapter shows a kind not met
    # before: 1 the runner, 2 the bloater and the hound, 3 the spitter, 4 the
    # bat and the brute, 5 the gunner. The screamer (EASY 1-2) and the charger
    # (EASY 1-6) are met in chapter 1 through their own rows below.
    # Tiers 2 and 3 send a quarter of their zombies over the walls and ledges
    # beside the post (JUMP, CLIMB): they turn up close, where the player has
    # not been aiming, so the ordinary stages of EASY chapters 2 and 3 cost
    # hearts and not only their bosses.
    "rosters": {
        1: [(1, "NORMAL"), (1, "NORMAL"), (2, "NORMAL"), (1, "PATH"), (3, "PATH")],
        2: [(1, "NORMAL"), (2, "NORMAL"), (3, "PATH"), (1, "JUMP"), (4, "NORMAL"), (8, "NORMAL"), (3, "JUMP"),
            (1, "CLIMB")],
        3: [(1, "NORMAL"), (2, "CLIMB"), (3, "PATH"), (4, "NORMAL"), (5, "NORMAL"), (8, "NORMAL"), (1, "CLIMB"),
            (3, "JUMP")],
        4: [(1, "NORMAL"), (3, "PATH"), (4, "NORMAL"), (5, "NORMAL"), (7, "NORMAL"), (10, "NORMAL"), (2, "JUMP"),
            (8, "NORMAL")],
        5: [(3, "PATH"), (4, "NORMAL"), (5, "NORMAL"), (7, "NORMAL"), (8, "JUMP"), (10, "NORMAL"),
            (11, "NORMAL"), (2, "CLIMB")],
    },
    # The stage of its chapter from which a tier's newcomers join the waves;
    # the stages before it (and the screamer's calls) play the tier without
    # them. Chapter 1 teaches the walkers first: its runners come from 1-4.
    "newcomers_from_stage": {1: 4},
    # Stage shape. Waves per stage grow with chapter, difficulty and stage.
    "waves_base": 2,              # stage 1-1 EASY has two waves
    "wave_count_base": 6,         # zombies in the first wave of 1-1 EASY
    # Zombies added to every wave by chapter: later chapters last longer and keep pressing as the gear
    # grows; chapter 5 adds 2 and not 4 over chapter 4, because its gear does not grow (the EASY
    # campaign saves for the AK-74 from 4-7 on) and its brutes and gunners take long to kill.
    "wave_count_by_chapter": [0, 4, 8, 12, 14],
    "wave_count_per_stage": 1,
    "wave_count_per_difficulty": 3,
    "wave_count_growth": 2,       # each later wave of a stage brings this many more
    # s between spawns on stage 1 of each EASY chapter: chapter 1 stays gentle, chapter 2 is a step
    # denser, and chapter 5 (1.05 s, not the 0.84 of an even step) is held back like its counts,
    # so that EASY 5-6 is no longer lost three times over on one seed in three.
    "interval_by_chapter": [2.2, 1.6, 1.35, 1.18, 1.05],
    "interval_per_difficulty": 0.25,
    "interval_min": 0.6,
    "first_zombies_base": 3,      # wanderers standing in the street at the start
    "night_stage_in_chapter": 5,  # the fifth stage of chapters 2-5 is played at night
    "gas_base": 35,               # % chance of gas barrels on stage 1 of a chapter
    "gas_per_stage": 8,
    # Screamers and chargers: (first chapter+difficulty tier they appear in).
    "screamer_from_tier": 2,
    "tutorial_screamer_after_kills": 3,  # EASY 1-2 calls its screamer after this many kills
    # One charger a stage from tier 2 (EASY chapter 2) on, two on tier 4, three on tier 5: it
    # crosses the street at 5.5 m/s and hits for 2, the threat that makes ordinary chapter 2
    # stages cost hearts (with chargers only from tier 3, EASY 2-1 .. 2-6 lost none on 3 seeds).
    "rusher_from_tier": 2,
    "screamer_call_base": 3,      # zombies a scream calls on the first tier it appears

    # --- bosses -------------------------------------------------------------------
    # Bosses keep their table HP, so each boss stage has its own row. A boss
    # counts hits, not damage (1 a body shot, 2 a head shot, 5 % of its HP an air
    # strike), so its HP is a number of hits: boss_base_hits x boss_growth ^ (the
    # boss's place in the campaign, 0..19) x kind factor, rising from boss to boss.
    # The first boss (EASY 1-7) takes 300 hits: about half a minute of the starter
    # rifle with its reloads; its 1.5 % stagger is 5 hits on the glowing arm.
    # Hits do not grow with the gun, so the growth stays small: the HARD and HELL
    # bosses (400 to 530 hits) fall to that difficulty's top gear before their
    # strikes and escorts wear the player down (measured with stage_bench --bosses
    # HARD|HELL SEED WEAPON_1 WEAPON_2 10: the Vector Rail and AA-12, the M134 and
    # Saiga Storm at level 10).
    "boss_base_hits": 300,
    "boss_growth": 1.03,
    "boss_kinds": {"BOSS_1": ("Butcher", 1.0, 2, 1.2, 4.0), "BOSS_2": ("Broodmother", 0.55, 1, 1.0, 5.0)},
    # (the flying Broodmother is hard to hit from the ground: a little over half the Butcher's hits;
    # her spit costs one hit point, not two: she fires far more often than the Butcher strikes, and
    # at two a shot even the HARD top gear lost HARD 4-7 on two seeds of three)
    "boss_chapter_kind": ["BOSS_1", "BOSS_2", "BOSS_1", "BOSS_2", "BOSS_1"],
    # Escorts every this many s per HP band on EASY 1-7 (a boss fight is a fight, not a flood), shortened
    # below. From NORMAL on an escort takes many hits, so a denser stream buried the player before the
    # boss fell (NORMAL 1-7 with the AK-74 at level 8 was lost on 7 seeds of 9 at 8.0 .. 3.3 s):
    "boss_escort_times": [12.0, 9.75, 7.8, 6.3, 5.0],
    "boss_escort_shrink_per_chapter": 0.05,     # 5% a chapter
    "boss_escort_shrink_per_difficulty": 0.08,  # and 8% a difficulty

    # --- Scenario weapons --------------------------------------------------------
    # (number, type, name, tier, coin price, gold price, reload price, grade)
    # tier multiplies the type's base damage. Row order is the shop order; the
    # last two rows (the prototype and the helicopter door gun) are never listed.
    "weapons": [
        # The starters' magazines are cheap: a new player's first stages always earn more than they shoot.
        (1000, "RIFLE", "K2 Carbine", 1.00, 0, 0, 8, "Grade_C"),
        # An M4A1 magazine at 35: a late EASY stage lost once, then cleared, still earns more than both tries' reloads.
        (1001, "RIFLE", "M4A1", 1.40, 9000, 90, 35, "Grade_C"),
        # The AK-74 (unlocked by EASY 4-7) costs what the EASY campaign earns besides the M4A1's levels.
        (1002, "RIFLE", "AK-74", 2.00, 20000, 200, 60, "Grade_B"),
        (1003, "RIFLE", "SCAR-H", 2.80, 45000, 450, 90, "Grade_B"),
        (1004, "RIFLE", "G36", 3.60, 75000, 750, 120, "Grade_A"),
        (1005, "RIFLE", "HK417", 4.50, 110000, 1100, 160, "Grade_A"),
        (1006, "RIFLE", "Vector Rail", 5.60, 160000, 1600, 220, "Grade_S"),
        (2001, "HMG", "M249 Para", 5.60, 220000, 2200, 300, "Grade_S"),
        (2002, "MACHINE_GUN", "M134 Minigun", 7.00, 300000, 3000, 400, "Grade_SS"),
        (3000, "SHOTGUN", "Pump 870", 1.00, 0, 0, 8, "Grade_C"),
        (3001, "SHOTGUN", "SPAS-12", 2.20, 40000, 400, 80, "Grade_B"),
        (3002, "SHOTGUN", "AA-12", 3.60, 120000, 1200, 150, "Grade_A"),
        (3003, "SHOTGUN", "Saiga Storm", 5.40, 200000, 2000, 260, "Grade_S"),
        (2003, "MACHINE_GUN", "Gatling Prototype", 8.00, 0, 0, 400, "Grade_SS"),
        (5000, "MACHINE_GUN", "Door Gun", 1.00, 0, 0, 0, "Grade_C"),
    ],
    "weapon_levels": 10,          # every Scenario weapon has levels 1..10
    "level_damage_growth": 1.11,  # damage x1.11 per level: x2.56 from level 1 to 10
    # Per type: base damage per hit (per pellet for shotguns), notional shots per
    # second at Fire_Speed 1, magazine, reload s, rest spread, max spread,
    # spread recovery (lerp factor per s), recoil per shot.
    "weapon_types": {
        "RIFLE": (5, 8.0, 30, 2.2, 30, 110, 4.0, 9),
        "SHOTGUN": (3, 1.4, 8, 3.0, 60, 140, 3.0, 40),
        "HMG": (6, 10.0, 100, 4.5, 36, 150, 3.5, 7),
        "MACHINE_GUN": (3.5, 16.0, 150, 5.0, 40, 160, 3.0, 5),
    },
    # Upgrade price of level L -> L+1 = upgrade_share x max(coin price, basis
    # floor) x growth^(L-1): maxing a gun costs 1.35x its price, and at least
    # ~54,000 coins (the starters' and cheap guns' floor). The prototype, never
    # sold, upgrades as if it cost prototype_basis.
    "upgrade_share": 0.03,
    "upgrade_basis_floor": 40000,
    "prototype_basis": 400000,
    "upgrade_growth": 1.38,
    "gold_per_coin": 0.01,        # the shop exchanges 200 gold for 20,000 coins

    # --- Chapter rewards: which weapon a chapter clear unlocks -------------------
    # Matches the unlock conditions the weapon shop shows ("EASY 1-7" ...).
    "chapter_unlocks": {
        ("EASY", 1): 1001, ("EASY", 4): 1002, ("NORMAL", 1): 1003, ("NORMAL", 2): 3001,
        ("NORMAL", 3): 1004, ("NORMAL", 5): 1005, ("HARD", 1): 3002, ("HARD", 2): 1006,
        ("HARD", 5): 2001, ("HELL", 1): 3003, ("HELL", 2): 2002,
    },
    "chapter_gold": 50,           # chapters without an unlock pay gold: 50 x (difficulty + 1)
    "hell_final_reward": 2003,    # HELL 5-7 hands over the prototype itself

    # --- Defense -------------------------------------------------------------------
    # index, type, name, HP, Power, Speed, Move_Ani, Atk_Ani, Atk_Distance, Atk_Delay, Throw
    "defense_zombies": [
        (101, "RunNew", "Chaser", 12, 1, 7.0, 100, 0, 2.5, 2.0, 0),
        (102, "RunNew", "Sprinter", 9, 1, 9.0, 100, 0, 2.5, 1.6, 0),
        (103, "RunJump", "Leaper", 10, 1, 8.0, 100, 0, 6.0, 2.0, 0),
        (104, "Fall", "Dropper", 14, 1, 6.0, 100, 0, 2.5, 2.0, 0),
        (105, "Explosion", "Boomer", 16, 1, 6.5, 100, 0, 2.3, 2.0, 0),
        (106, "RushNew", "Ram", 30, 2, 10.0, 100, 0, 3.0, 3.0, 0),
        (107, "RunNew", "Hulk", 40, 2, 5.5, 100, 0, 2.5, 3.0, 0),
    ],
    # Special groups drawn by the special-spawn tables: group -> (type, zombie).
    "special_groups": {1: ("RunJump", 103), 2: ("Fall", 104), 3: ("RushNew", 106), 4: ("Explosion", 105)},
    # Defense stage shape: car speed is 120 units/s at full health.
    "car_speed": 120,
    "defense_time_base": 90,      # s on stage 1
    "defense_time_per_stage": 1,
    "defense_slack_start": 0.55,  # share of the time limit the car needs at full speed, stage 1 EASY
    "defense_slack_end": 0.73,    # ... and on HELL 25 (rams and boomers slow the car: a later stage needs room)
    "defense_interval_min": 0.6,  # s between regular zombies, whatever the kit (see defense_curve)
    "defense_interval_max": 8.0,
    # Defense hand weapons 11..16 (three levels each) and car weapons 21..23.
    # (number, type, name, tier, coin2 price, gold price, reload price, grade)
    "defense_weapons": [
        (11, "RIFLE", "Patrol Carbine", 1.0, 0, 0, 30, "Grade_C"),
        (12, "RIFLE", "Trooper Rifle", 1.8, 20000, 200, 50, "Grade_B"),
        (13, "RIFLE", "Marksman DMR", 2.8, 60000, 600, 80, "Grade_B"),
        (14, "HMG", "Road Warden", 4.0, 130000, 1300, 120, "Grade_A"),
        (15, "MACHINE_GUN", "Convoy Minigun", 6.0, 220000, 2200, 180, "Grade_S"),
        (16, "RIFLE", "Coil Rifle", 8.0, 350000, 3500, 240, "Grade_SS"),
    ],
    "defense_weapon_levels": 3,
    "defense_level_growth": 1.3,
    "defense_upgrade_share": 0.12,
    "defense_upgrade_basis_floor": 25000,  # 11 upgrades for 3,000 then 4,800 second coins
    "defense_chapter_unlocks": {("EASY", 3): 12, ("NORMAL", 1): 13, ("NORMAL", 4): 14, ("HARD", 3): 15, ("HELL", 2): 16},
    # Car weapons: (number, type, name, base power, cool time, min dist, max dist, arc, reach, coin2 price)
    "car_weapons": [
        (21, "Flame_Thrower", "Left Flamer", 4, 12.0, 0.0, 8.0, 60.0, 8.0, 0),
        (22, "Flame_Thrower", "Right Flamer", 4, 12.0, 0.0, 8.0, 60.0, 8.0, 0),
        (23, "Missile_Turret", "Missile Turret", 40, 6.0, 5.0, 40.0, 90.0, 3.0, 0),
    ],
    "car_weapon_levels": 20,      # five levels per extra car heart, up to four
    "car_level_growth": 1.09,
    "car_upgrade_base": 1500,
    "car_upgrade_growth": 1.12,

    # --- The Defense player the stage stream is tuned against --------------------------
    # What a free player holds on arriving at each Defense stage (generate_tables.py,
    # defense_model_kits; tools/balance/defense_curve.py plays every stage with it):
    # they play the stages in order, EASY 1 to HELL 25, clear each once and replay it
    # `replays_per_stage` times (first clear 120 x key + 700 second coins, a replay
    # 60 x key + 350), pay `magazines_per_run` magazines of their hand weapon on every
    # run and collect the daily missions' second coins once a chapter. The EASY 5 clear
    # grants the flame throwers and the EASY 15 clear the turret, both at level 1.
    # They keep two purses: `car_share` of every coin goes to the car (the least
    # upgraded granted car weapon is raised whenever the purse holds its step), the rest
    # to the hand weapon (the held gun is raised to its top level, then the purse saves
    # for the next gun up, the cheapest unlocked gun better than the held one).
    "defense_model": {
        "start_coin2": 7000,
        "replays_per_stage": 1,
        "magazines_per_run": 10,
        "daily_coin2_per_chapter": 3000,
        "car_share": 0.5,
        "flames_from_stage": 5,
        "turret_from_stage": 15,
    },

    # The stream a Defense stage sends is set from that kit (generate_tables.py,
    # defense_interval): each zombie asks `target_s` of turning to it plus its hit points
    # at the stage key, less what the flames burn off it, over the kit's damage per
    # second; the regular interval is what the stream and the specials and add batches
    # it brings ask over the drive at full speed, divided by `load`. So the kit meets the
    # same share of its reach however the hit points grow with the stage key. The
    # built-in player's measured hit shares: of the hand weapon's sustained damage (by
    # weapon type), of the zombies one missile catches, of the zombies a flame burst reaches.
    "defense_curve": {
        "hand_hit_share": {"RIFLE": 0.3, "HMG": 0.2, "MACHINE_GUN": 0.15},
        "turret_hits": 0.6,
        "burn_share": 0.5,
        "burn_cap": 0.7,  # the flames never take more than this share of a zombie's hit points
        "target_s": 0.4,       # s the player needs to turn to each zombie before the shooting
        "drive_start_s": 3.0,  # s the car needs to reach full speed
        # The first zombies at the start and each add batch are bursts of this many
        # seconds of the kit's shooting, EASY to HELL.
        "first_burst_s": [4.5, 5.0, 5.5, 6.0],
        "add_burst_s": [3.0, 3.5, 4.0, 4.5],
        # A zombie counts as this many of its hit points: a ram strikes again and again,
        # every shot at a hulk, big and slow, lands.
        "weight": {106: 2.0, 107: 0.85},
        # load on the first and the last stage of each difficulty, EASY to HELL
        "load_first": [0.8, 1.3, 1.6, 1.8],
        "load_last": [1.45, 1.7, 1.8, 2.0],
        # ... climbing fastest early on: the share of the climb done by stage s is
        # ((s - 1) / 24) ^ load_shape, so a difficulty's second chapter already presses.
        "load_shape": 0.4,
        # Rams charge the car and the player again and again until shot: one from
        # stage key `ram_from_key` on, one more every `ram_every_keys` keys.
        "ram_from_key": 8,
        "ram_every_keys": 12,
        "ram_most": 8,
    },

    # --- Meta-game -------------------------------------------------------------------
    # Missions: id -> (type, text key, target, reward type, amount, navigation)
    "missions": {
        1000: ("REPEAT", 901, 10, "GOLD", 30, "SCENARIO_UI"),
        1001: ("REPEAT", 902, 20, "COIN", 3000, "SCENARIO_UI"),
        # Every first clear of a stage pays a little gold, so the first stage already shows a reward.
        1002: ("REPEAT", 903, 1, "GOLD", 5, "SCENARIO_UI"),
        1003: ("REPEAT", 904, 500, "COIN", 2000, "SCENARIO_UI"),
        1004: ("REPEAT", 905, 10, "GOLD", 30, "DEFENSE_UI"),
        1005: ("REPEAT", 906, 20, "COIN2", 3000, "DEFENSE_UI"),
        1006: ("REPEAT", 907, 10, "GOLD", 20, "DEFENSE_UI"),
        1007: ("REPEAT", 908, 500, "COIN2", 2000, "DEFENSE_UI"),
        2001: ("DAILY", 911, 1, "COIN", 1000, "WEAPON_SHOP_UI"),
        2002: ("DAILY", 912, 1, "COIN", 1500, "BONUS_MODE_UI"),
        2003: ("DAILY", 913, 1, "COIN", 1000, "SCENARIO_UI"),  # the day's first clear
        2004: ("DAILY", 914, 100, "GRENADE", 1, "SCENARIO_UI"),
        2005: ("DAILY", 915, 10, "COIN", 1000, "SCENARIO_UI"),
        2006: ("DAILY", 916, 1, "GOLD", 10, "SCENARIO_UI"),
        2007: ("DAILY", 917, 3, "RECOVERY", 1, "SCENARIO_UI"),
        2008: ("DAILY", 918, 3, "COIN", 1000, "SCENARIO_UI"),
        2010: ("DAILY", 919, 3, "COIN2", 2000, "DEFENSE_UI"),
        2011: ("DAILY", 920, 50, "COIN2", 1000, "DEFENSE_UI"),
        2012: ("DAILY", 921, 150, "GOLD", 10, "DEFENSE_UI"),
        2013: ("DAILY", 922, 300, "GRENADE", 1, "DEFENSE_UI"),
    },
    # 14 attendance days: (basic reward, amount, ad bonus, amount). Day 7 and 14 are the big ones.
    "attendance": [
        ("COIN", 2000, "COIN", 2000), ("GRENADE", 2, "GOLD", 10), ("COIN", 3000, "COIN", 3000),
        ("RECOVERY", 2, "GOLD", 10), ("COIN", 4000, "COIN", 4000), ("COIN2", 5000, "GOLD", 20),
        ("GOLD", 100, "GOLD", 50), ("COIN", 5000, "COIN", 5000), ("GRENADE", 3, "GOLD", 20),
        ("COIN2", 8000, "COIN2", 8000), ("RECOVERY", 3, "GOLD", 20), ("COIN", 8000, "COIN", 8000),
        ("COIN2", 10000, "GOLD", 30), ("GOLD", 200, "GOLD", 100),
    ],
    # Ad-free track: five rewarded ads a day.
    "ad_free": [("COIN", 1000), ("COIN", 1500), ("GOLD", 10), ("COIN", 2500), ("GOLD", 20), ("COIN", 4000)],
    # Stage pass: coins for ordinary stages, gold for boss stages; grows with the key.
    "pass_coin_per_key": 20,
    "pass_boss_gold": 20,
    "defense_pass_coin2_per_key": 25,
    "defense_pass_gold": 20,
    # Goods: item packs 200-207 (four grenade packs, four recovery packs; prices
    # 50/225/350/1500 gold are the shop's) and gold/coin packages 100-105, 300-305.
    "item_packs": [3, 15, 25, 120],
    # Scenario goods packages (100..): coins, gold, grenades, recoveries, weapon
    "packages": [
        (100, 30000, 300, 5, 5, None),
        (101, 80000, 800, 10, 10, "WEAPON_1002"),
        (102, 150000, 1500, 20, 20, "WEAPON_3001"),
        (103, 300000, 3000, 30, 30, "WEAPON_1004"),
    ],
    # Defense goods packages (300..): second coins, gold, grenades, recoveries
    "defense_packages": [(300, 30000, 300, 5, 5), (301, 90000, 900, 10, 10), (302, 200000, 2000, 20, 20)],

    # --- The free player the generator checks against --------------------------------
    # First-clears each stage with 2 stars on average, replays a stage this many
    # times per chapter, collects missions and attendance at this daily rate, and
    # buys the recommended weapon once it can.
    "sim_replays_per_chapter": 4,
    "sim_stages_per_day": 8,
    "sim_daily_bonus": 6000,      # coins from daily missions, attendance and ad-free per day

    # --- The designed curve, measured by tools/campaign/campaign.py -------------------
    # The built-in player from a fresh record, shopping by the runner's policy.
    "curve": {
        # Every EASY stage cleared within this many attempts, with the gear the
        # campaign's own earnings bought on the way.
        "easy_attempts_at_most": 3,
        # From this chapter on every EASY chapter costs hearts: the threat is real.
        "easy_hearts_lost_from_chapter": 2,
        # NORMAL chapter 1 is cleared after the EASY campaign's upgrades.
        "normal_chapter_one_cleared": True,
        # Every clear earns more coins than its reloads cost (no soft-lock).
        "clears_earn_more_than_reloads": True,
    },
}
