// Animation costs per fixed step: a crowd of articulated zombies walking,
// some of them in a cross-fade, the one-off cost of building a figure, and
// the opening story's timeline (camera, props, cues) with the heap
// allocations its steps make.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocation_counter.h"
#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/render_components.h"
#include "engine/timeline.h"
#include "engine/world.h"
#include "zombies/zombie_types.h"

namespace {

// One fixed step of N walking zombies (19 bones each); every fourth is
// cross-fading into an attack, the busiest case of a stage.
void BM_AnimatorStepZombies(benchmark::State& state) {
  zombies::Load_Figure_Presets();
  const int count = static_cast<int>(state.range(0));
  engine::ManualClock clock;
  engine::World world(&clock);
  auto controller = engine::load_animator_controller("Animation/Zombie");
  if (!controller) {
    state.SkipWithError("Animation/Zombie is missing");
    return;
  }
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < count; ++i) {
    auto& z = world.create("Zombie_" + std::to_string(i));
    engine::build_figure(z, engine::figure_preset(engine::figure_kinds()[i % engine::figure_kinds().size()]));
    auto& a = z.add_component<engine::Animator>();
    a.set_controller(controller);
    animators.push_back(&a);
  }
  world.step_frame();
  for (size_t i = 0; i < animators.size(); ++i) {
    animators[i]->play("WALK_" + std::to_string(1 + i % 12));
    if (i % 4 == 0) animators[i]->cross_fade("ATTACK_1", 1e6f);  // a fade that never ends
  }
  for (auto _ : state) {
    world.fixed_update();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorStepZombies)->Arg(30)->Arg(100);

void BM_BuildZombieFigure(benchmark::State& state) {
  zombies::Load_Figure_Presets();
  engine::ManualClock clock;
  engine::World world(&clock);
  engine::FigureParams params = engine::figure_preset("brute");
  for (auto _ : state) {
    auto& z = world.create("Zombie");
    engine::build_figure(z, params);
    world.destroy(&z);
    world.flush_destroyed();
  }
}
BENCHMARK(BM_BuildZombieFigure);

// One fixed step of the opening story: its camera track, a prop shown and
// hidden, an animator cue and the sound and text cues (counted by a
// listener), looping the 19.5-second story so every step has work.
void BM_TimelineStepOpeningStory(benchmark::State& state) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto timeline = engine::load_timeline("Timeline/Cutscene_Begin");
  if (!timeline || timeline->tracks.empty()) {
    state.SkipWithError("Timeline/Cutscene_Begin is missing");
    return;
  }
  auto& director = world.create("Intro_Timeline");
  world.create("Intro_Camera", &director).add_component<engine::Camera>();
  world.create("Story_Fire", &director);
  world.create("Story_Text", &director);
  world.create("Story_Screamer", &director);
  auto& player = director.add_component<engine::TimelinePlayer>();
  player.set_timeline(timeline);
  long cues = 0;
  player.set_cue_listener([&cues](const engine::TimelineCueEvent&) { ++cues; });
  player.set_end_listener([&player] { player.play(); });
  player.play();
  world.step_frame();
  const long before = bench_support::g_allocations.load();
  for (auto _ : state) {
    world.fixed_update();
  }
  state.counters["allocations_per_step"] = benchmark::Counter(
      static_cast<double>(bench_support::g_allocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["cues"] = static_cast<double>(cues);
}
BENCHMARK(BM_TimelineStepOpeningStory);

}  // namespace

BENCHMARK_MAIN();
