// The per-frame work the reward tracks add to every scene: the daily mission
// check and the ad-free cool-down, on the desktop's real clocks, while a
// cool-down runs and while none does. Goal: under 2 us a frame, allocating
// nothing (the "allocs/frame" counter).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "meta/mission_script.h"
#include "save/user_save_data_script.h"
#include "services/ad_free_script.h"
#include "bench/allocation_counter.h"

using bench_support::g_allocations;

namespace {

struct Game {
  explicit Game(bool cooling_down) {
    engine::log::set_quiet(true);
    engine::set_platform(&platform);
    world = std::make_unique<engine::World>(&clock);
    core::set_world(world.get());
    prefs.open_memory();
    save::SAVE_Script::Set_Store(&prefs);
    save::USER_SAVE_DATA_Script::i().Data_Init();
    meta::MISSION_Script::i().Mission_Script_Init();
    services::AD_FREE_TIME_Script& timer = services::AD_FREE_TIME_Script::i();
    timer.AD_Free_Time_Script_Start();
    if (cooling_down) {
      save::USER_SAVE_DATA_Script::i().Save_Game_Data.AD_Shop_Count = 5;
      timer.AD_Free_Time_Reset();
    }
  }
  ~Game() {
    save::SAVE_Script::Set_Store(nullptr);
    core::set_world(nullptr);
    world.reset();
    engine::set_platform(nullptr);
  }
  engine::DesktopPlatform platform{""};
  engine::ManualClock clock;
  std::unique_ptr<engine::World> world;
  engine::Prefs prefs;
};

void BM_RewardTracksFrame(benchmark::State& state) {
  Game game(state.range(0) != 0);
  meta::MISSION_Script& missions = meta::MISSION_Script::i();
  services::AD_FREE_TIME_Script& timer = services::AD_FREE_TIME_Script::i();
  const long before = g_allocations.load();
  for (auto _ : state) {
    missions.Daily_Mission_Check();
    timer.AD_Free_Time_Operation();
    benchmark::DoNotOptimize(timer.AD_Free_Time_Complete);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
  state.SetLabel(state.range(0) ? "cool-down running" : "no cool-down");
}
BENCHMARK(BM_RewardTracksFrame)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
