// A whole Bonus ride simulated headless with --fast --autoplay: the opening
// cut-scene, the ready count-down, 40 s of ride with up to 40 live zombies
// running at the car and coin labels over the kills, the end, the closing
// cut-scene and the result's count-ups. Reported: wall time per ride, game
// seconds per wall second (goal: at least 200), the most zombies alive at
// once and the coins the ride paid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/frontend.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "bonus/bonus_mode.h"
#include "combat/gameplay_script.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/simulation.h"
#include "engine/time.h"
#include "engine/world.h"
#include "zombies/zombie_types.h"

namespace {

struct Ride {
  bool ok = false;
  double wall_seconds = 0.0, sim_seconds = 0.0;
  int most_alive = 0, coins = 0;
};

// The stage's own list of the zombies it made, so the bench's bookkeeping
// adds little to the ride it measures.
int Living_Zombies(const combat::GAMEPLAY_Script& g) {
  int n = 0;
  for (const auto& [id, z] : g.Zombie_Script) {
    if (z.object && z.object->active_self() && z.live() && z.live()->Zombie_HP_NOW_Return() > 0) ++n;
  }
  return n;
}

Ride Play_Ride(uint64_t seed) {
  Ride ride;
  app::Options o;
  o.headless = true;
  o.fast = true;
  o.autoplay = true;
  o.seed = seed;
  o.stage = app::StageChoice{"bonus", 1, "EASY"};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("holdout_bonus_bench_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  o.data_dir = dir.string();
  engine::log::set_quiet(true);
  engine::random().reseed(seed);
  std::unique_ptr<app::Frontend> frontend = app::make_headless_frontend(o);
  if (!frontend) return ride;
  engine::ManualClock clock;
  auto sim = std::make_unique<engine::Simulation>(&clock);
  engine::World* world = &sim->world();
  core::set_world(world);
  frontend->attach(*world, sim->scenes());
  app::GameContext context{o, *world, sim->scenes(), *frontend};
  sim->set_after_step([&context] { app::game_hooks().after_step(context); });
  if (!app::game_hooks().start(context)) {
    core::set_world(nullptr);
    return ride;
  }
  ride.ok = true;
  engine::Ref<combat::GAMEPLAY_Script> stage;  // found once the stage is there
  const auto wall_start = std::chrono::steady_clock::now();
  while (world->time().unscaled_time() < 120.0) {
    if (!frontend->begin_frame()) break;
    sim->step_frame(true);
    clock.advance(engine::Time::kFixedStep);
    if (!stage) {
      engine::GameObject* o = world->find(combat::kGamePlayObjectName);
      stage = o ? o->get_component<combat::GAMEPLAY_Script>() : nullptr;
    }
    combat::GAMEPLAY_Script* g = stage.get();
    if (!g) continue;
    ride.most_alive = std::max(ride.most_alive, Living_Zombies(*g));
    if (g->Stage_Run_Settled) {
      if (auto* run = dynamic_cast<bonus::BONUS_Mode*>(g->Mode.get())) ride.coins = run->Paid.Reward_Total_Value;
      break;
    }
  }
  ride.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  ride.sim_seconds = world->time().unscaled_time();
  app::game_hooks().stop(context);
  sim.reset();
  core::set_world(nullptr);
  frontend.reset();
  std::filesystem::remove_all(dir);
  return ride;
}

void BM_Bonus_Ride_Headless(benchmark::State& state) {
  double sim = 0.0, wall = 0.0;
  int most_alive = 0, coins = 0, runs = 0;
  uint64_t seed = 1;
  for (auto _ : state) {
    const Ride r = Play_Ride(seed++);
    if (!r.ok) {
      state.SkipWithError("the ride did not start");
      return;
    }
    state.SetIterationTime(r.wall_seconds);
    sim += r.sim_seconds;
    wall += r.wall_seconds;
    most_alive = std::max(most_alive, r.most_alive);
    coins += r.coins;
    ++runs;
  }
  state.counters["game_s"] = benchmark::Counter(sim / std::max(1, runs));
  state.counters["game_per_wall"] = benchmark::Counter(wall > 0.0 ? sim / wall : 0.0);
  state.counters["most_alive"] = benchmark::Counter(most_alive);
  state.counters["coins"] = benchmark::Counter(static_cast<double>(coins) / std::max(1, runs));
}
BENCHMARK(BM_Bonus_Ride_Headless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
