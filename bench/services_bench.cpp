// Logging one analytics event with parameters through the services
// singleton, as the game does from inside a frame (the line is appended to
// analytics.jsonl in the data folder). Goal: under 20 us.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/link_script.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "services/firebase_sdk_script.h"

namespace {

// Times a single analytics event logged through the Firebase singleton. Services puts a fake
// platform, a manual clock, in-memory prefs and a temp folder in place, initialises the singleton
// and steps some frames, all before timing starts; the benchmark keeps one such object alive for
// its whole loop. The destructor withdraws the installed pointers and deletes the folder.
struct Services {
  Services() {
    engine::log::set_quiet(true);
    // The process id keeps benches running at the same time out of each other's folder; clearing
    // it first drops leftovers from an earlier process that had the same id.
    dir = std::filesystem::temp_directory_path() / ("holdout_services_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::set_platform(&platform);
    world = std::make_unique<engine::World>(&clock);
    core::set_world(world.get());
    prefs.open_memory();
    save::SAVE_Script::Set_Store(&prefs);
    services::Set_Analytics_Folder(dir.string());
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;
    services::FIREBASE_SDK_Script::i().Firebase_Init(false, nullptr);
    for (int i = 0; i < 30; ++i) world->step_frame();
  }
  ~Services() {
    services::Set_Analytics_Gate(nullptr);
    world.reset();
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  engine::FakePlatform platform;
  engine::ManualClock clock;
  engine::Prefs prefs;
  std::unique_ptr<engine::World> world;
};

void BM_Log_Event_With_Parameter(benchmark::State& state) {
  Services s;
  auto& sdk = services::FIREBASE_SDK_Script::i();
  int stage = 0;
  // Pre-increment makes the parameter run 1, 2, 3 and so on, so successive events carry different
  // values.
  for (auto _ : state) sdk.Firebase_LogEvent("SCENARIO_Start_01_", "stage", ++stage);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Log_Event_With_Parameter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
