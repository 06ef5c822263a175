// Whole stages played by the built-in player, in process, on the app's own
// frame step (engine::Simulation::step_frame, the one app/app.cpp runs:
// interface, fixed steps, crowd, physics, after-frame, destroys, render).
//
//   BM_Stage1_Easy_Headless   EASY 1-1 headless with --fast from the first
//                             frame to the clear; reports game seconds per
//                             wall second (goal: 200 or more).
//   BM_Hard_Busiest_Rendered  a HARD stage drawn at 1280 x 720 in a window
//                             (run it under Xvfb with LIBGL_ALWAYS_SOFTWARE=1);
//                             one frame per fixed step, as fast as it draws;
//                             a crowd of 32 zombies kept alive for 20 game
//                             seconds; reports the median and the 1 % low
//                             frame rate over those frames. The save holds a
//                             late-game kit so the player lives through it.
//                             Skipped without a display.
//                             HOLDOUT_BENCH_HARD_STAGE picks the stage (default 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "combat/gameplay_script.h"
#include "combat/gameplay_types.h"
#include "combat/spawn.h"
#include "combat/player_script.h"
#include "core/service.h"
#include "defense/defense_rules.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_types.h"

namespace {

struct StageRun {
  bool ok = false;
  std::string result = "playing";
  double sim_seconds = 0.0, wall_seconds = 0.0;
  std::vector<float> frame_ms;  // [Units: ms] per frame, rendered runs only
  std::vector<int> alive;       // living zombies per frame, rendered runs only
  int stars = 0;                // stars the save holds for the stage afterwards
  int hp_left = 0;              // the save's hit points afterwards
  int boss_hp = -1;             // the boss's hit points at the end (-1: no boss)
  engine::OrderedJson summary;  // what the stage mode adds to the headless summary at the end
  int player_hp = -1, player_hp_max = -1;  // the player's hit points at the end of the stage, and at most
};

int living_zombies(engine::World& world) {
  int n = 0;
  for (engine::GameObject* root : world.roots()) {
    if (!root->active_self()) continue;
    for (const auto& c : root->components()) {
      if (auto* z = dynamic_cast<zombies::ZOMBIE_Calls*>(c.get()); z && z->Zombie_HP_NOW_Return() > 0) ++n;
    }
  }
  return n;
}

// Optional hooks: `prepare` runs once the game has started (the save record
// is loaded), `each_frame` after every frame (false stops the run).
struct Hooks {
  std::function<void(engine::World&)> prepare;
  std::function<bool(engine::World&, app::Frontend&, double game_seconds)> each_frame;
  std::string data_dir;  // kept between runs when set
  int width = 1280, height = 720;  // [Units: px] the window of a rendered run
  std::string mode = "scenario";  // the --stage mode: scenario or defense
};

StageRun play(const std::string& difficulty, int stage, bool window, uint64_t seed, double max_seconds,
              bool settle_after = false, const Hooks& hooks = {}) {
  StageRun run;
  app::Options o;
  o.headless = !window;
  o.width = hooks.width;
  o.height = hooks.height;
  o.fast = true;
  o.autoplay = true;
  o.seed = seed;
  o.stage = app::StageChoice{hooks.mode, stage, difficulty};
  std::filesystem::path dir = hooks.data_dir.empty()
                                  ? std::filesystem::temp_directory_path() / ("holdout_stage_bench_" + std::to_string(getpid()))
                                  : std::filesystem::path(hooks.data_dir);
  if (hooks.data_dir.empty()) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  o.data_dir = dir.string();
  engine::log::set_quiet(true);
  engine::random().reseed(seed);

  std::unique_ptr<app::Frontend> frontend = window ? app::make_window_frontend(o) : app::make_headless_frontend(o);
  if (!frontend) return run;
  engine::ManualClock clock;
  auto sim = std::make_unique<engine::Simulation>(&clock);
  engine::World* world = &sim->world();
  core::set_world(world);
  frontend->attach(*world, sim->scenes());
  app::GameContext context{o, *world, sim->scenes(), *frontend};
  sim->set_after_step([&context] { app::game_hooks().after_step(context); });
  sim->set_render([&frontend] { frontend->render(); });
  if (!app::game_hooks().start(context)) {
    core::set_world(nullptr);
    return run;
  }
  run.ok = true;
  if (hooks.prepare) hooks.prepare(*world);
  auto wall_start = std::chrono::steady_clock::now();
  auto last = wall_start;
  while (world->time().unscaled_time() < max_seconds) {
    if (!frontend->begin_frame()) break;
    sim->step_frame(true);
    clock.advance(engine::Time::kFixedStep);
    if (window) {
      auto now = std::chrono::steady_clock::now();
      run.frame_ms.push_back(std::chrono::duration<float, std::milli>(now - last).count());
      run.alive.push_back(living_zombies(*world));
      last = now;
    }
    if (hooks.each_frame && !hooks.each_frame(*world, *frontend, world->time().unscaled_time())) break;
    if (combat::GAMEPLAY_Calls* g = combat::Find_GamePlay(*world); g && run.result == "playing") {
      using S = combat::GAMEPLAY_STATE;
      S state = g->GamePlay_State_Return();
      if (state >= S::GAME_CLEAR_INIT && state <= S::GAME_RESULT) run.result = "clear";
      if (state == S::GAME_OVER_INIT || state == S::GAME_OVER) run.result = "over";
      if (run.result != "playing") {
        // The stage's outcome is the game time that counts; the timed part ends here.
        run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        run.sim_seconds = world->time().unscaled_time();
        if (!settle_after) break;
        // A few more seconds let the clear sequence pay out and save its stars.
        max_seconds = run.sim_seconds + 8.0;
      }
    }
  }
  if (auto* g = dynamic_cast<combat::GAMEPLAY_Script*>(combat::Find_GamePlay(*world)); g && g->Mode)
    g->Mode->Summary_Add(*g, run.summary);
  if (combat::PLAYER_Calls* player = combat::Find_Player(*world)) {
    run.player_hp = player->Player_HP_Now_Return();
    run.player_hp_max = player->Player_HP_Max_Return();
  }
  if (run.result == "playing") {
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    run.sim_seconds = world->time().unscaled_time();
  }
  const save::SAVE_GAME_DATA& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  run.hp_left = record.User_HP;
  if (auto d = save::Enum_From_Name<data::STAGE_DIFFICULTY>(difficulty)) {
    if (auto it = record.Stage_Clear_Save_Data.find(stage); it != record.Stage_Clear_Save_Data.end()) {
      if (auto jt = it->second.Detail_Data.find(*d); jt != it->second.Detail_Data.end()) {
        for (bool star : jt->second.Clear_Star) run.stars += star ? 1 : 0;
      }
    }
  }
  for (engine::GameObject* root : world->roots()) {
    for (const auto& c : root->components()) {
      auto* z = dynamic_cast<zombies::ZOMBIE_Calls*>(c.get());
      if (z && (z->Zombie_Type_Return() == data::ZOMBIE_TYPE::BOSS_1 || z->Zombie_Type_Return() == data::ZOMBIE_TYPE::BOSS_2))
        run.boss_hp = std::max(0, z->Zombie_HP_NOW_Return());
    }
  }
  app::game_hooks().stop(context);
  sim.reset();
  core::set_world(nullptr);
  frontend.reset();
  if (hooks.data_dir.empty()) std::filesystem::remove_all(dir);
  return run;
}

void BM_Stage1_Easy_Headless(benchmark::State& state) {
  double sim = 0.0, wall = 0.0;
  int clears = 0, runs = 0;
  uint64_t seed = 3;
  for (auto _ : state) {
    StageRun r = play("EASY", 1, false, seed++, 300.0);
    if (!r.ok) {
      state.SkipWithError("the stage did not start");
      return;
    }
    state.SetIterationTime(r.wall_seconds);
    sim += r.sim_seconds;
    wall += r.wall_seconds;
    clears += r.result == "clear" ? 1 : 0;
    ++runs;
  }
  state.counters["game_s"] = benchmark::Counter(sim / std::max(1, runs));
  state.counters["game_per_wall"] = benchmark::Counter(wall > 0.0 ? sim / wall : 0.0);
  state.counters["cleared"] = benchmark::Counter(static_cast<double>(clears) / std::max(1, runs));
}
BENCHMARK(BM_Stage1_Easy_Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The crowd the busiest frames are drawn with. The stage's own waves keep
// fewer than ten zombies alive at once, so once the stage is in play the
// bench tops the living up to kBusy_Crowd, one a frame, from the stage's
// first-wave group at the stage's own start points, and measures
// kBusy_Seconds of game time from the frame the crowd is first full. Seeded
// and driven by the built-in player, so every run draws the same frames.
constexpr int kBusy_Crowd = 32;
constexpr double kBusy_Seconds = 20.0;  // [Units: s] game time measured with the crowd

struct Crowd {
  double full_at = -1.0;  // [Units: s] game time the crowd was first full; -1 before
  int made = 0;           // zombies the bench added
};

// Tops the crowd up; false once the measured stretch is over.
bool keep_crowd(engine::World& world, double t, Crowd& crowd) {
  auto* g = dynamic_cast<combat::GAMEPLAY_Script*>(combat::Find_GamePlay(world));
  if (!g || g->GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY) return crowd.full_at < 0.0;
  const int alive = living_zombies(world);
  if (alive >= kBusy_Crowd && crowd.full_at < 0.0) crowd.full_at = t;
  if (alive < kBusy_Crowd) {
    const data::cData_CSVTable& tables = data::DataTables::instance().Data_CSVTable();
    if (const data::cScenario_Wave_Data* wave = tables.Find_Scenario_Wave(g->Scenario_Stage_Data_Index)) {
      if (const auto* row = combat::Make_Group_Row(tables, wave->Wave_Make_Index(0), crowd.made, true)) {
        if (g->Zombie_Make(row->Zombi_Index, data::ZOMBIE_MAKE_TYPE::NORMAL) >= 0) ++crowd.made;
      }
    }
  }
  return crowd.full_at < 0.0 || t < crowd.full_at + kBusy_Seconds;
}

void BM_Hard_Busiest_Rendered(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return;
  }
  int stage = 3;
  if (const char* s = std::getenv("HOLDOUT_BENCH_HARD_STAGE")) stage = std::max(1, std::atoi(s));
  // HOLDOUT_BENCH_SHOTS=DIR: screenshots of the crowd 5 and 15 game seconds
  // after it gathered, the same frames every run (to compare looks);
  // HOLDOUT_BENCH_SIZE=WxH: another window size than 1280 x 720.
  const char* shots = std::getenv("HOLDOUT_BENCH_SHOTS");
  // The save holds a late-game kit (minigun and auto shotgun at level 10), so
  // the player lives through the crowd.
  Hooks kit;
  kit.data_dir = (std::filesystem::temp_directory_path() / ("holdout_render_bench_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(kit.data_dir);
  if (const char* size = std::getenv("HOLDOUT_BENCH_SIZE")) std::sscanf(size, "%dx%d", &kit.width, &kit.height);
  kit.prepare = [](engine::World&) {
    auto& user = save::USER_SAVE_DATA_Script::i();
    for (int w : {2002, 3003}) {
      user.Save_Game_Data.Weapon_Save_Data[w].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
      user.Save_Game_Data.Weapon_Save_Data[w].Level = 10;
    }
    user.Save_Game_Data.User_Weapon_Slot = {2002, 3003};
    user.Save_Game_Data.User_Coin = 1000000;
    user.Save_Data();
  };
  play("HARD", stage, false, 5, 0.1, false, kit);
  kit.prepare = nullptr;
  for (auto _ : state) {
    Crowd crowd;
    std::vector<double> times;  // [Units: s] game time after each frame
    int shot = 0;
    kit.each_frame = [&](engine::World& world, app::Frontend& frontend, double t) {
      times.push_back(t);
      if (shots && crowd.full_at >= 0.0 && shot < 2 && t >= crowd.full_at + 5.0 + 10.0 * shot) {
        frontend.request_screenshot(std::string(shots) + "/crowd_" + std::to_string(kit.width) + "x" +
                                    std::to_string(kit.height) + "_" + std::to_string(++shot) + ".png");
      }
      return keep_crowd(world, t, crowd);
    };
    StageRun r = play("HARD", stage, true, 5, 300.0, false, kit);
    if (!r.ok || r.frame_ms.size() < 120) {
      state.SkipWithError("no window or no frames");
      return;
    }
    // The busiest stretch: every frame from the one the crowd was first full.
    std::vector<float> busy;
    std::vector<int> busy_alive;
    for (size_t i = 60; i < r.frame_ms.size() && i < times.size(); ++i) {  // the first second warms the caches up
      if (crowd.full_at >= 0.0 && times[i] > crowd.full_at) {
        busy.push_back(r.frame_ms[i]);
        busy_alive.push_back(r.alive[i]);
      }
    }
    if (busy.empty()) {
      state.SkipWithError("the crowd never gathered");
      return;
    }
    std::vector<float> all(r.frame_ms.begin() + 60, r.frame_ms.end());
    std::sort(busy.begin(), busy.end());
    std::sort(busy_alive.begin(), busy_alive.end());
    std::sort(all.begin(), all.end());
    auto fps_at = [](const std::vector<float>& ms, double q) {
      float t = ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
      return t > 0.0f ? 1000.0 / t : 0.0;
    };
    state.SetIterationTime(r.wall_seconds);
    state.counters["busy_median_fps"] = fps_at(busy, 0.5);
    state.counters["busy_1pct_low_fps"] = fps_at(busy, 0.99);
    state.counters["all_median_fps"] = fps_at(all, 0.5);
    state.counters["busy_frames"] = static_cast<double>(busy.size());
    state.counters["busy_alive_min"] = busy_alive.front();
    state.counters["busy_alive_median"] = busy_alive[busy_alive.size() / 2];
    state.counters["crowd_made"] = crowd.made;
    state.counters["game_s"] = r.sim_seconds;
    state.SetLabel(r.result);
  }
  std::filesystem::remove_all(kit.data_dir);
}
BENCHMARK(BM_Hard_Busiest_Rendered)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The balance measure: the built-in player over the given stages of the
// given difficulties, each stage from a fresh save (the starting weapons, full
// hit points), entered the way --stage enters it. One line per stage.
// With `weapons` the save first gets those two bought, at `level`, in the
// two slots (a prepared save, as a player further on would have).
int balance_table(uint64_t seed, std::array<int, 2> weapons, int level, const std::vector<const char*>& difficulties,
                  const std::vector<int>& stages) {
  std::printf("| difficulty | stage | result | stars | game s | hit points left | boss hit points left |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("holdout_balance_" + std::to_string(getpid()))).string();
  for (const char* difficulty : difficulties) {
    for (int stage : stages) {
      Hooks h;
      if (weapons[0] > 0) {
        h.data_dir = dir;
        std::filesystem::remove_all(dir);
        h.prepare = [&](engine::World&) {
          auto& user = save::USER_SAVE_DATA_Script::i();
          for (int w : weapons) {
            user.Save_Game_Data.Weapon_Save_Data[w].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
            user.Save_Game_Data.Weapon_Save_Data[w].Level = level;
          }
          user.Save_Game_Data.User_Weapon_Slot = weapons;
          user.Save_Game_Data.User_Coin = 1000000;
          user.Save_Data();
        };
        play(difficulty, stage, false, seed, 0.1, false, h);
        h.prepare = nullptr;
      }
      StageRun r = play(difficulty, stage, false, seed, stage % 7 == 0 ? 600.0 : 400.0, true, h);
      if (!r.ok) {
        std::printf("| %s | %d | did not start | | | | |\n", difficulty, stage);
        continue;
      }
      std::string boss = r.boss_hp >= 0 ? std::to_string(r.boss_hp) : "";
      std::printf("| %s | %d | %s | %d | %.1f | %d | %s |\n", difficulty, stage, r.result.c_str(), r.stars,
                  r.sim_seconds, r.hp_left, boss.c_str());
      std::fflush(stdout);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}

// The Defense balance measure: the built-in player over one Defense chapter
// (stages 1 to 5 unless told) of every difficulty, each stage from a fresh save entered
// the way --stage enters it, once with the fresh save's car (no car weapon)
// and once for each kit: the car weapons `kit` names bought at `level` and
// mounted, the car's hearts what those levels give (as the car panel
// stores them). One line per stage and kit.
struct Car_Kit {
  std::string name;
  std::array<int, 3> slot;  // Car_Weapon_Slot: turret, left and right flame thrower (0: none)
  int level;                // of every car weapon in `slot` (0: the fresh save's car)
  int hand = 0, hand_level = 0;  // the Defense hand weapon bought, at its level (0: the fresh save's)
  int turret_level = -1;    // the turret's own level when it differs (-1: `level`)
};

// A first start into the stage writes the kit into the save of `h.data_dir`:
// its car weapons bought at their levels and mounted, and the car's hearts
// (an empty slot's weapon counts as not yet granted, as the car panel counts it).
void Fit_Car_Kit(const Car_Kit& kit, const char* difficulty, int stage, uint64_t seed, Hooks& h) {
  h.prepare = [&kit](engine::World&) {
    auto& user = save::USER_SAVE_DATA_Script::i();
    auto& r = user.Save_Game_Data;
    std::vector<defense::Car_Weapon_Level> levels;
    for (size_t i = 0; i < kit.slot.size(); ++i) {
      const int w = kit.slot[i];
      if (w <= 0) {
        levels.push_back({save::WEAPON_BUY_STATE::LOCK, 0});
        continue;
      }
      const int level = i == 0 && kit.turret_level >= 0 ? kit.turret_level : kit.level;
      r.Weapon_Save_Data[w].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
      r.Weapon_Save_Data[w].Level = level;
      levels.push_back({save::WEAPON_BUY_STATE::BUYOK, level});
    }
    r.Car_Weapon_Slot = kit.slot;
    r.Car_HP = defense::Car_Hearts(levels);
    if (kit.hand > 0) {
      r.Weapon_Save_Data[kit.hand].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
      r.Weapon_Save_Data[kit.hand].Level = kit.hand_level;
      r.User_Defense_Slot = kit.hand;
      r.User_DCoin = std::max(r.User_DCoin, 100000);  // magazines for the dearer gun
    }
    user.Save_Data();
  };
  play(difficulty, stage, false, seed, 0.1, false, h);
  h.prepare = nullptr;
}

int defense_balance_table(uint64_t seed, const std::vector<int>& stages, const std::vector<Car_Kit>& kits,
                          const std::vector<const char*>& difficulties = {"EASY", "NORMAL", "HARD", "HELL"}) {
  std::printf("| difficulty | stage | car | result | game s | time left | distance left / goal | car points left / max | kills | turret shots | hearts left |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("holdout_defense_balance_" + std::to_string(getpid()))).string();
  for (const char* difficulty : difficulties) {
    for (int stage : stages) {
      for (const Car_Kit& kit : kits) {
        Hooks h;
        h.mode = "defense";
        h.data_dir = dir;
        std::filesystem::remove_all(dir);
        if (kit.level > 0 || kit.hand > 0 || kit.turret_level > 0) Fit_Car_Kit(kit, difficulty, stage, seed, h);
        StageRun r = play(difficulty, stage, false, seed, 300.0, true, h);
        if (!r.ok) {
          std::printf("| %s | %d | %s | did not start | | | | | | | |\n", difficulty, stage, kit.name.c_str());
          continue;
        }
        const auto& m = r.summary;
        std::printf("| %s | %d | %s | %s | %.1f | %.1f | %d / %d | %d / %d | %d | %d | %d / %d |\n", difficulty, stage,
                    kit.name.c_str(), r.result.c_str(), r.sim_seconds, m.value("time_left", 0.0),
                    m.value("distance_left", 0), m.value("distance_max", 0), m.value("car_points", 0),
                    m.value("car_points_max", 0), m.value("kills", 0), m.value("turret_shots", 0), r.player_hp,
                    r.player_hp_max);
        std::fflush(stdout);
      }
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}

// `stage_bench --defense-shots DIR`: screenshots of the Defense battle in a
// window (run under Xvfb): the car under attack on each road (stages 3, 8, 13
// and 18 of EASY), the first three flame bursts on whichever roads they burn,
// and a missile's blast.
// The save holds all three car weapons at level 5.
int defense_screenshots(const std::string& out) {
  std::filesystem::create_directories(out);
  const Car_Kit kit{"all three L5", {23, 21, 22}, 5};
  int flames = 0;        // the first three bursts, on whichever roads they burn
  bool missile = false;  // taken on the first road that shows one
  for (const auto& [stage, road] : {std::pair{3, "Defense_Map_01"}, std::pair{8, "Defense_Map_02"},
                                    std::pair{13, "Defense_Map_03"}, std::pair{18, "Defense_Map_04"}}) {
    Hooks h;
    h.mode = "defense";
    h.data_dir = out + "/data_defense";
    std::filesystem::remove_all(h.data_dir);
    Fit_Car_Kit(kit, "EASY", stage, 3, h);
    bool attack = false, burst_taken = false;
    int linger = 2;
    h.each_frame = [&](engine::World& world, app::Frontend& frontend, double t) {
      engine::GameObject* rig = world.find("PLAYER");
      auto* player = rig ? rig->get_component<combat::PLAYER_Script>() : nullptr;
      if (!attack && t >= 25.0 && living_zombies(world) >= 4) {
        frontend.request_screenshot(out + "/defense_under_attack_" + road + ".png");
        attack = true;
      }
      // A burst half a second old: the fire is out along its whole length.
      const bool burning = player && player->Flame_Thrower_Use_Time > 0.0f && player->Flame_Thrower_Use_Time < 1.5f;
      if (flames < 3 && burning && !burst_taken) {
        frontend.request_screenshot(out + "/defense_flame_burst_" + std::to_string(++flames) + "_" + road + ".png");
      }
      burst_taken = burning;
      engine::GameObject* blast = world.find("Explosion_Turret");
      if (!missile && t >= 8.0 && blast && blast->active_in_hierarchy()) {
        frontend.request_screenshot(out + "/defense_missile_hit_" + road + ".png");
        missile = true;
      }
      return !(attack && flames >= 3 && missile) || linger-- > 0;
    };
    StageRun r = play("EASY", stage, true, 3, 90.0, false, h);
    std::printf("%s (stage %d): %s after %.1f s; under attack %s, %d flame bursts so far, missile hit %s\n", road,
                stage, r.result.c_str(), r.sim_seconds, attack ? "taken" : "not seen", flames,
                missile ? "taken" : "not yet");
  }
  return 0;
}

// `stage_bench --shots DIR`: screenshots of the built-in player at work, in a
// window (run under Xvfb): each weapon class equipped through the save, a
// head shot, and the first boss.
int screenshots(const std::string& out) {
  std::filesystem::create_directories(out);
  struct Kit {
    const char* name;
    int weapon;
    int stage;
  } kits[] = {{"rifle", 1000, 3}, {"shotgun", 3000, 3}, {"hmg", 2001, 5}, {"minigun", 2002, 5}};
  for (const Kit& kit : kits) {
    Hooks h;
    h.data_dir = out + "/data_" + kit.name;
    std::filesystem::remove_all(h.data_dir);
    // First start: the save gets the weapon bought and in the first slot.
    h.prepare = [&kit](engine::World&) {
      auto& user = save::USER_SAVE_DATA_Script::i();
      user.Save_Game_Data.Weapon_Save_Data[kit.weapon].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
      user.Save_Game_Data.User_Weapon_Slot = {kit.weapon, kit.weapon == 3000 ? 1000 : 3000};
      user.Save_Data();
    };
    play("EASY", kit.stage, false, 3, 0.1, false, h);
    // Second start: the stage runs with what the save holds.
    Hooks shoot;
    shoot.data_dir = h.data_dir;
    int taken = 0, linger = 2;
    double next = 12.0;
    bool head_taken = false;
    shoot.each_frame = [&](engine::World& world, app::Frontend& frontend, double t) {
      engine::GameObject* banner = world.find("Head_Shot_UI_OJ");
      bool head = banner && banner->active_in_hierarchy();
      engine::GameObject* rig = world.find("PLAYER");
      auto* player = rig ? rig->get_component<combat::PLAYER_Script>() : nullptr;
      bool firing = player && player->Shot_Button_Check;
      if (!head_taken && head && std::string(kit.name) == "rifle") {
        frontend.request_screenshot(out + "/headshot_" + kit.name + ".png");
        head_taken = true;
      }
      if (t >= next && firing) {
        frontend.request_screenshot(out + "/" + kit.name + "_" + std::to_string(++taken) + ".png");
        next = t + 9.0;
      }
      // One frame more after the last request: it is written when that frame is drawn.
      bool done = taken >= 3 && (head_taken || std::string(kit.name) != "rifle" || t >= 90.0);
      return !done || linger-- > 0;
    };
    StageRun r = play("EASY", kit.stage, true, 3, 120.0, false, shoot);
    std::printf("%s: %s after %.1f s, %d shots%s\n", kit.name, r.result.c_str(), r.sim_seconds, taken,
                head_taken ? ", head shot" : "");
  }
  // The boss: as it walks up, and while it winds up a strike with its arm lit.
  Hooks boss;
  boss.data_dir = out + "/data_boss";
  std::filesystem::remove_all(boss.data_dir);
  int boss_shots = 0, boss_linger = 2;
  bool wind_up = false;
  boss.each_frame = [&](engine::World& world, app::Frontend& frontend, double t) {
    bool arm = false;
    for (const char* name : {"R_Arm", "L_Arm"}) {
      if (engine::GameObject* o = world.find(name); o && o->active_in_hierarchy()) arm = true;
    }
    if (!wind_up && arm && t > 3.0) {
      frontend.request_screenshot(out + "/boss_strike_warning.png");
      wind_up = true;
    }
    if ((boss_shots == 0 && t >= 6.0) || (boss_shots == 1 && t >= 20.0)) {
      frontend.request_screenshot(out + "/boss_" + std::to_string(++boss_shots) + ".png");
    }
    return !(wind_up && boss_shots >= 2) || boss_linger-- > 0;
  };
  StageRun r = play("EASY", 7, true, 3, 120.0, false, boss);
  std::printf("boss: %s after %.1f s, strike warning %s\n", r.result.c_str(), r.sim_seconds, wind_up ? "seen" : "not seen");
  return 0;
}
}  // namespace

// `stage_bench --balance [SEED [WEAPON_1 WEAPON_2 [LEVEL]]]` prints the chapter-one table,
// `stage_bench --bosses DIFFICULTY [SEED [WEAPON_1 WEAPON_2 [LEVEL]]]` the five boss stages of one
// difficulty, `stage_bench --defense-balance [SEED [FIRST_STAGE]]` the Defense chapter table,
// `stage_bench --defense-kit SEED DIFFICULTY STAGE TURRET_LEVEL FLAME_LEVEL [HAND HAND_LEVEL]` one Defense
// stage with one kit and
// `stage_bench --shots DIR` and `--defense-shots DIR` take the screenshots, instead of running the
// benchmarks.
int main(int argc, char** argv) {
  const bool bosses = argc >= 3 && std::strcmp(argv[1], "--bosses") == 0;
  if (bosses || (argc >= 2 && std::strcmp(argv[1], "--balance") == 0)) {
    // The kit's arguments follow the mode (and the boss mode's difficulty).
    const int at = bosses ? 3 : 2;
    uint64_t seed = argc >= at + 1 ? std::strtoull(argv[at], nullptr, 10) : 3;
    std::array<int, 2> weapons{0, 0};
    if (argc >= at + 3) weapons = {std::atoi(argv[at + 1]), std::atoi(argv[at + 2])};
    int level = argc >= at + 4 ? std::max(1, std::atoi(argv[at + 3])) : 1;
    if (bosses) return balance_table(seed, weapons, level, {argv[2]}, {7, 14, 21, 28, 35});
    return balance_table(seed, weapons, level, {"EASY", "NORMAL", "HARD", "HELL"}, {1, 2, 3, 4, 5, 6, 7});
  }
  if (argc >= 2 && std::strcmp(argv[1], "--defense-balance") == 0) {
    // --defense-balance [SEED [FIRST_STAGE]]: a chapter's five stages (FIRST_STAGE 1, 6, ... 21;
    // default 1) with the fresh car; the flame throwers the EASY chapter-1 clear mounts;
    // all three car weapons at level 10 and at the top, 20; and at the top with the hand weapons
    // the Defense shop sells next (Trooper Rifle from EASY chapter 3, Marksman DMR and Road Warden
    // later), each at its top level 3.
    uint64_t seed = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 3;
    const int first_stage = argc >= 4 ? 1 + 5 * ((std::clamp(std::atoi(argv[3]), 1, 21) - 1) / 5) : 1;
    const std::array<int, 3> all{23, 21, 22};
    const std::vector<Car_Kit> kits{{"fresh", {0, 0, 0}, 0},
                                    {"flames L1", {0, 21, 22}, 1},
                                    {"all three L10", all, 10},
                                    {"all three L20", all, 20},
                                    {"L20 + Trooper L3", all, 20, 12, 3},
                                    {"L20 + Marksman L3", all, 20, 13, 3},
                                    {"L20 + Warden L3", all, 20, 14, 3}};
    return defense_balance_table(seed, {first_stage, first_stage + 1, first_stage + 2, first_stage + 3, first_stage + 4},
                                 kits);
  }
  if (argc >= 7 && std::strcmp(argv[1], "--defense-kit") == 0) {
    // --defense-kit SEED DIFFICULTY STAGE TURRET_LEVEL FLAME_LEVEL [HAND HAND_LEVEL]: one stage with the
    // kit a player holds there (tools/balance/defense_curve.py asks for the kit its model affords):
    // the turret and both flame throwers at their levels (0: not yet granted), and the hand weapon.
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const int stage = std::clamp(std::atoi(argv[4]), 1, 25);
    const int turret = std::clamp(std::atoi(argv[5]), 0, 20);
    const int flames = std::clamp(std::atoi(argv[6]), 0, 20);
    const int hand = argc >= 9 ? std::atoi(argv[7]) : 0;
    const int hand_level = argc >= 9 ? std::clamp(std::atoi(argv[8]), 1, 3) : 0;
    Car_Kit kit{"turret L" + std::to_string(turret) + " flames L" + std::to_string(flames) +
                    (hand > 0 ? " hand " + std::to_string(hand) + " L" + std::to_string(hand_level) : ""),
                {turret > 0 ? 23 : 0, flames > 0 ? 21 : 0, flames > 0 ? 22 : 0}, flames,
                hand > 11 || hand_level > 1 ? hand : 0,  // the fresh save's carbine at level 1 needs no fitting
                hand_level, turret};
    return defense_balance_table(seed, {stage}, {kit}, {argv[3]});
  }
  if (argc >= 3 && std::strcmp(argv[1], "--shots") == 0) return screenshots(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "--defense-shots") == 0) return defense_screenshots(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
