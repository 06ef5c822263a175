/*
 * Defines two components that move their own object in update, scaled by delta time, and registers
 * them by name with the engine's component registry.
 */
#include "app/demo_components.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace app {
namespace {

// Turns its object about the vertical axis.
struct Demo_Spin : engine::Component {
  float degrees_per_second = 45.0f;  // [Units: deg/s]
  void load_fields(const engine::Json& f) override { degrees_per_second = f.value("degrees_per_second", 45.0f); }
  void update() override {
    float step = glm::radians(degrees_per_second) * world().time().delta_time();
    // The new turn multiplies from the left, so a tilted object still turns about the fixed
    // vertical, not its own leaning axis.
    object().transform().rotation = glm::angleAxis(step, glm::vec3(0, 1, 0)) * object().transform().rotation;
  }
};

// Walks to random points inside a square around where it started.
struct Demo_Wander : engine::Component {
  float speed = 1.5f;   // [Units: m/s]
  float radius = 4.0f;  // [Units: m]
  glm::vec3 home{0.0f}, target{0.0f};
  void load_fields(const engine::Json& f) override {
    speed = f.value("speed", 1.5f);
    radius = f.value("radius", 4.0f);
  }
  void start() override {
    home = object().transform().position;
    // With no distance to cover, the first update counts as an arrival and draws the first random
    // point.
    target = home;
  }
  void update() override {
    glm::vec3& p = object().transform().position;
    glm::vec3 to = target - p;
    float step = speed * world().time().delta_time();
    // Snapping within one step prevents overshoot and keeps a zero vector from normalize.
    if (glm::length(to) <= step) {
      p = target;
      auto& rng = engine::random();
      // Offsets start from home, so the walk cannot drift away.
      target = home + glm::vec3(rng.range(-radius, radius), 0.0f, rng.range(-radius, radius));
    } else {
      p += glm::normalize(to) * step;
    }
  }
};

}  // namespace

void register_demo_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<Demo_Spin>("Demo_Spin");
  r.add<Demo_Wander>("Demo_Wander");
}

}  // namespace app
