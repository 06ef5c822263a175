// One fixed step of a stage with many zombies walking at the player on a
// navigation mesh, swinging once in reach, with their figures animated and
// their colliders in the physics world (behaviour, navigation and physics
// together). Goal: 60 zombies under 1 ms a step on a desktop (a phone frame
// is 16 ms). And the load of each map with its navigation mesh built: goal
// under 200 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "combat/player_types.h"
#include "core/link_script.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"
#include "combat/player_components.h"
#include "core/localize.h"
#include "core/popups.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace {


// The benchmark's argument is the number of zombies. The ground, its mesh, the player and the
// point set are made first, since the mesh is built from what stands in the world and Zombie_Init
// is handed pointers to the other two. Only the stepping loop at the end is timed.
void BM_ZombieStep(benchmark::State& state) {
  bench_support::Bench_Game game;
  engine::Simulation* sim = game.sim.get();
  engine::World* world = game.world;
  // Mode, difficulty and stage live in a shared instance, so they are set here, before the first
  // zombie is made; the runs with 10, 60 and 200 zombies then start from the same values.
  core::Link_Script::i().Game_Mode = core::GAME_MODE::SCENARIO;
  core::Link_Script::i().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
  core::Link_Script::i().Now_Stage_Index = 1;
  {
    engine::Navigation& navigation = sim->navigation();
    engine::GameObject& ground = world->create("Ground");
    ground.add_component<engine::NavSurface>();
    ground.transform().scale = {80, 1, 80};
    ground.add_component<engine::MeshRenderer>().kind = engine::MeshKind::plane;
    // Built once the ground has its surface and mesh, and before any zombie exists, so the zombies
    // themselves are no part of the build.
    navigation.build();
    auto& player = world->create(combat::kPlayerObjectName).add_component<bench_support::Stand_In_Player>();
    auto& set = world->create("ZOMBIE_NORMAL_POINT").add_component<zombies::ZOMBIE_NORMAL_POINT_Script>();
    const int count = static_cast<int>(state.range(0));
    auto& res = engine::Resources::instance();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& marker = world->create("N_" + std::to_string(i));
      // Spreads the markers evenly on a circle of radius 30 round the origin. With 60 zombies, i =
      // 15 gives a quarter turn (1.571), so sin is 1, cos is 0 and the marker stands at (30, 0,
      // 0).
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
      marker.transform().position = {30.0f * std::sin(angle), 0.0f, 30.0f * std::cos(angle)};
      // The set holds one marker at a time, so a point taken from it during Zombie_Init can only
      // be this zombie's own. Without the clear, earlier markers would stay in the list and
      // zombies could share a start.
      set.Normal_Point_OJ.clear();
      set.Normal_Point_OJ.emplace_back(&marker);
      // The three prefabs take turns: i = 0, 1, 2, 3 gives Zombie_1, Zombie_2, Zombie_3, Zombie_1.
      // Zombie_Index below uses the same formula and must stay in step with it.
      engine::GameObject* o = res.instantiate(*world, res.load_template("4_Zombie_Prefab/Zombie_" + std::to_string(1 + i % 3)));
      auto* z = o->get_component<zombies::ZOMBIE_Script>();
      zombies::ZOMBIE_INIT_DATA init;
      init.Zombie_Index = 1 + i % 3;
      init.Zombie_Make_ID = i;
      init.Normal_Point_Script = &set;
      init.Target_Player_Script = &player;
      z->Zombie_Init(init);
    }
    for (auto _ : state) sim->step_frame(true);
    state.counters["hits"] = player.blows;
    // Player is a reference to a component in this world, so its count of blows is read before the
    // objects are destroyed.
    world->destroy_scene_objects();
    world->step_frame();
  }
}
// The step count is fixed because the load changes as the zombies walk in and begin to strike. At
// 1200 steps each run covers the same stretch of that course, whatever the speed of the machine.
BENCHMARK(BM_ZombieStep)->Arg(10)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A map scene loaded from its file, its objects made and its navigation
// mesh loaded from its baked file (or built), as a stage starts (the stage's
// own set-up excluded).
void BM_MapLoad(benchmark::State& state, const char* scene) {
  engine::log::set_quiet(true);
  // The platform and the preferences are locals whose addresses are stored globally, so both must
  // outlive the world and be unregistered before this function returns. The preferences are opened
  // in memory, which keeps the benchmark off a real save.
  engine::FakePlatform platform;
  engine::set_platform(&platform);
  engine::Prefs prefs;
  prefs.open_memory();
  save::SAVE_Script::Set_Store(&prefs);
  engine::ManualClock clock;
  auto world = std::make_unique<engine::World>(&clock);
  core::set_world(world.get());
  game::register_game_components();
  int triangles = 0;
  bool baked = false;
  for (auto _ : state) {
    // Made anew in each iteration, so no mesh or scene state is carried over from the last load.
    // Their construction is timed, and so is their destruction, which comes at the end of the body
    // after timing has resumed.
    engine::SceneManager scenes(*world);
    engine::Navigation navigation(*world);
    engine::PhysicsWorld physics(*world);
    if (!scenes.load(scene)) state.SkipWithError("scene did not load");
    navigation.build();
    triangles = navigation.polygon_count();
    baked = navigation.loaded_baked();
    // Emptying the world is not part of a load, so it is left out of the time; it still has to
    // happen here, or the next iteration would load the scene on top of this one.
    state.PauseTiming();
    world->destroy_scene_objects();
    world->step_frame();
    state.ResumeTiming();
  }
  state.counters["nav_polygons"] = triangles;
  state.counters["nav_baked"] = baked;  // 1: the mesh came from assets/Navigation
  // The global pointer is cleared before the world goes, while the save store and platform stay
  // registered until the world's destruction is over.
  core::set_world(nullptr);
  world.reset();
  save::SAVE_Script::Set_Store(nullptr);
  engine::set_platform(nullptr);
}
// Each map is registered separately so that it gets its own time and mesh counters; the last
// argument is the scene name handed to the function.
BENCHMARK_CAPTURE(BM_MapLoad, Map_001, "Map_001")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_002, "Map_002")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_003, "Map_003")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_004, "Map_004")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_005, "Map_005")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_006, "Map_006")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_007, "Map_007")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_008, "Map_008")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_009, "Map_009")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_010, "Map_010")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK_CAPTURE(BM_MapLoad, Map_011, "Map_011")->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
