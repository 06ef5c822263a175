// Engine costs the frame budget depends on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/scenes.h"
#include "engine/world.h"

namespace {

struct Counter : engine::Component {
  int ticks = 0;
  void update() override { ++ticks; }
};

// One fixed step with 10,000 active components on 1,000 objects.
void BM_FixedStep10kComponents(benchmark::State& state) {
  engine::ManualClock clock;
  engine::World world(&clock);
  for (int o = 0; o < 1000; ++o) {
    auto& obj = world.create("Obj");
    for (int c = 0; c < 10; ++c) obj.add_component<Counter>();
  }
  world.step_frame();  // everything started
  for (auto _ : state) {
    world.fixed_update();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FixedStep10kComponents)->Unit(benchmark::kMicrosecond);

// From nothing to the first finished frame of an empty scene.
void BM_EmptySceneToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    engine::ManualClock clock;
    engine::World world(&clock);
    engine::SceneManager scenes(world);
    bool ok = scenes.load("Empty");
    world.step_frame();
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_EmptySceneToFirstFrame)->Unit(benchmark::kMicrosecond);

// The whole program: process start, an empty scene, one frame, exit.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  std::string cmd = std::string(HOLDOUT_BINARY) +
                    " --headless --fast --frames 1 --scene Empty --data-dir /tmp/holdout_bench >/dev/null 2>&1";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) state.SkipWithError("holdout failed");
  }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
