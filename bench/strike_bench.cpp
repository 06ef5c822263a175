// One fixed step in the second after an air strike over 60 live zombies on
// a real map (Map_001, stage 1 of EASY, as the app runs it headless): the
// scheduled hits landing, the explosion chain firing its pooled blasts, the
// zombies dying and falling as ragdolls. Each iteration fills the stage to 60
// zombies, calls the strike and steps the following second; the iteration's
// time is the mean step of that second. Goal: under 1 ms a step. The same
// second without a strike (arg 0) is the baseline the strike adds to.
// Counters: the slowest step of the second, hits landed, and the heap
// allocations per step once the pools are warm: from the third strike on, as
// the numbers of one strike (1.5 s) still show when the next lands 1.5 s
// later, so the second strike still grows the damage-number pool
// (allocs_per_step_second_strike). The stage's scheduler may make a zombie
// in a measured second (stage_made_zombies), which builds a new object tree;
// allocs_per_step_no_new_zombie counts the seconds it makes none.
// HOLDOUT_BENCH_ALLOC_TRACE=1 prints where the seconds from the third strike
// on allocate (see bench/allocation_counter.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/frontend.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "combat/gameplay_script.h"
#include "combat/player_script.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/simulation.h"
#include "engine/time.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "bench/allocation_counter.h"

using bench_support::g_allocations;

namespace {

constexpr int kZombies = 60;
constexpr int kSteps = 60;  // the second after the strike

void BM_Strike_Second_60(benchmark::State& state) {
  app::Options o;
  o.headless = true;
  o.fast = true;
  o.seed = 1;
  o.stage = app::StageChoice{"scenario", 1, "EASY"};
  const auto dir = std::filesystem::temp_directory_path() / ("holdout_strike_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  o.data_dir = dir.string();
  engine::log::set_quiet(true);
  engine::random().reseed(1);
  std::unique_ptr<app::Frontend> frontend = app::make_headless_frontend(o);
  engine::ManualClock clock;
  auto sim = std::make_unique<engine::Simulation>(&clock);
  engine::World& world = sim->world();
  core::set_world(&world);
  frontend->attach(world, sim->scenes());
  app::GameContext context{o, world, sim->scenes(), *frontend};
  sim->set_after_step([&context] { app::game_hooks().after_step(context); });
  if (!app::game_hooks().start(context)) {
    state.SkipWithError("the game did not start");
    return;
  }
  auto frame = [&] {
    frontend->begin_frame();
    sim->step_frame(true);
    clock.advance(engine::Time::kFixedStep);
  };
  combat::GAMEPLAY_Script* g = nullptr;
  for (int i = 0; i < 60 * 20 && !g; ++i) {
    frame();
    auto* found = dynamic_cast<combat::GAMEPLAY_Script*>(combat::Find_GamePlay(world));
    if (found && found->GamePlay_State_Return() == combat::GAMEPLAY_STATE::GAME_PLAY) g = found;
  }
  if (!g) {
    state.SkipWithError("the stage did not reach the battle");
    return;
  }
  auto* player = dynamic_cast<combat::PLAYER_Script*>(g->Player_Script);
  auto& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  record.User_HP = 8;
  double slowest = 0.0, allocs = 0.0, allocs_second = 0.0, allocs_no_spawn = 0.0;
  long hits = 0, strikes = 0, measured = 0, measured_no_spawn = 0, made_by_stage = 0;
  for (auto _ : state) {
    // Set-up, untimed: 60 living zombies in the zone, a grenade, no cool-down,
    // and a wave no strike can finish, so the battle goes on.
    g->Wave_Kill_Max = 1 << 30;
    int live = 0;
    for (auto& [id, z] : g->Zombie_Script) live += z.live() && z.live()->Zombie_HP_NOW_Return() > 0 ? 1 : 0;
    for (int i = live; i < kZombies; ++i) g->Zombie_Make(1 + i % 3, data::ZOMBIE_MAKE_TYPE::NORMAL);
    for (int i = 0; i < 30; ++i) frame();  // they walk into the zone
    int before = 0;
    for (auto& [id, z] : g->Zombie_Script) before += z.live() && z.live()->Zombie_HP_NOW_Return() > 0 ? 1 : 0;
    record.User_Grenade = 5;
    record.User_HP = 8;
    if (player) player->Broken_Arrow_Cool_Time_NOW = 0.0f;
    if (state.range(0)) g->Broken_Arrow_Button_Event();
    ++strikes;
    const long a0 = g_allocations.load();
    const int made0 = g->Zombie_Make_ID;
    if (strikes >= 3) bench_support::trace_begin();  // past the pools' growth
    double total = 0.0;
    for (int s = 0; s < kSteps; ++s) {
      auto t0 = std::chrono::steady_clock::now();
      frame();
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      total += ms;
      slowest = std::max(slowest, ms);
    }
    bench_support::trace_end();
    const double step_allocs = static_cast<double>(g_allocations.load() - a0) / kSteps;
    const int made = g->Zombie_Make_ID - made0;  // the stage's own scheduler, topping the wave up
    if (strikes == 2) allocs_second = step_allocs;
    if (strikes >= 3) {
      allocs += step_allocs;
      ++measured;
      made_by_stage += made;
      if (made == 0) {
        allocs_no_spawn += step_allocs;
        ++measured_no_spawn;
      }
    }
    int after = 0;
    for (auto& [id, z] : g->Zombie_Script) after += z.live() && z.live()->Zombie_HP_NOW_Return() > 0 ? 1 : 0;
    hits += before - after;
    state.SetIterationTime(total / kSteps / 1000.0);
    if (g->GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY) {
      state.SkipWithError("the stage left the battle");
      break;
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["killed_per_strike"] = static_cast<double>(hits) / std::max(1L, strikes);
  state.counters["allocs_per_step"] = measured ? allocs / measured : 0.0;
  state.counters["allocs_per_step_second_strike"] = allocs_second;
  // The stage's scheduler makes a zombie now and then during the second (a
  // new object tree from its template); the seconds it makes none show what
  // the strike itself allocates.
  state.counters["stage_made_zombies"] = static_cast<double>(made_by_stage);
  state.counters["allocs_per_step_no_new_zombie"] = measured_no_spawn ? allocs_no_spawn / measured_no_spawn : 0.0;
  bench_support::trace_report();
  app::game_hooks().stop(context);
  sim.reset();
  core::set_world(nullptr);
  frontend.reset();
  std::filesystem::remove_all(dir);
}
// Arg 1: the strike; arg 0: the same second with no strike, for the ratio.
BENCHMARK(BM_Strike_Second_60)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(8)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
