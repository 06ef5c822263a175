// Shooting and walking costs: a volley of ray casts against a street of
// zombie capsules, and one crowd step of a large horde.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/world.h"

namespace {

using namespace engine;

// A small fixed random source so every run places the same scene.
struct Lcg {
  // Each draw advances this state, so the scene depends on the start value and on the order of the
  // draws: one extra draw shifts all that follow.
  uint32_t state = 12345u;
  float next01() {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays below 1:
    // at most 16777215 / 16777216.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next01(); }
};

void BM_Raycast200Against300Capsules(benchmark::State& state) {
  log::set_quiet(true);
  ManualClock clock;
  World world(&clock);
  PhysicsWorld physics(world);
  Lcg rng;
  for (int i = 0; i < 300; ++i) {
    GameObject& o = world.create("Zombie");
    // Layers alternate between 8 and 9, and the rays' mask of 1u << 8 admits only the 150 capsules
    // with an even index.
    o.set_layer(8 + i % 2);
    o.transform().position = {rng.range(-30, 30), 1.0f, rng.range(5, 65)};
    auto& c = o.add_component<Collider>();
    c.shape = Collider::Shape::capsule;
    c.radius = 0.35f;
    c.height = 1.8f;
  }
  physics.step(static_cast<float>(Time::kFixedStep));
  struct Ray {
    glm::vec3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 200; ++i) {
    rays.push_back({{rng.range(-2, 2), rng.range(0.5f, 1.8f), 0.0f},
                    glm::normalize(glm::vec3(rng.range(-0.6f, 0.6f), rng.range(-0.05f, 0.05f), 1.0f))});
  }
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) {
      // A reach of 100 spans the street: a ray leaning 0.6 sideways per unit forward travels about
      // 76 to get to z = 65.
      auto hit = physics.raycast(r.origin, r.direction, 100.0f, 1u << 8);
      hits += hit ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  // The count runs on through all iterations, hence the division.
  state.counters["hits_per_volley"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast200Against300Capsules)->Unit(benchmark::kMicrosecond);

void BM_CrowdStep100Agents(benchmark::State& state) {
  log::set_quiet(true);
  ManualClock clock;
  World world(&clock);
  Navigation nav(world);
  GameObject& ground = world.create("Ground");
  ground.add_component<NavSurface>();
  ground.transform().position = {0, -0.5f, 0};
  ground.add_component<Collider>().size = {60, 1, 60};
  for (int i = 0; i < 8; ++i) {  // a few wrecks to walk around
    GameObject& car = world.create("Car", &ground);
    // Relative to the ground at y = -0.5, so the centre ends up at 1.0 and the 2-high box stands
    // on the slab's top at y = 0.
    car.transform().position = {-21.0f + 6.0f * i, 1.5f, (i % 2) ? 6.0f : -6.0f};
    car.add_component<Collider>().size = {2, 2, 4};
  }
  Lcg rng;
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = world.create("Zombie");
    o.transform().position = {rng.range(-28, 28), 0.0f, rng.range(-28, 28)};
    auto& a = o.add_component<NavAgent>();
    a.radius = 0.4f;
    a.speed = rng.range(1.0f, 4.0f);
    agents.push_back(&a);
  }
  // Must come before the destinations are set, so that there is a mesh to find paths on.
  nav.step(0.0f);  // builds the mesh
  for (NavAgent* a : agents) a->set_destination({rng.range(-28, 28), 0.0f, rng.range(-28, 28)});
  const float dt = static_cast<float>(Time::kFixedStep);
  // Untimed warm-up, so the first measured step meets a crowd already under way.
  for (int i = 0; i < 30; ++i) nav.step(dt);
  for (auto _ : state) {
    nav.step(dt);
    for (NavAgent* a : agents) {
      // A new goal on arrival keeps the crowd from coming to rest; setting it is part of the
      // measured time.
      if (a->arrived()) a->set_destination({rng.range(-28, 28), 0.0f, rng.range(-28, 28)});
    }
  }
  state.counters["polygons"] = nav.polygon_count();
}
BENCHMARK(BM_CrowdStep100Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
