// The simulation: the world with its scenes, navigation and physics, and the
// one place the frame's order is written down.
//
//   Simulation sim(&clock);            // owns its world
//   Simulation sim(fixture_world);     // or steps a test fixture's world
//   sim.set_before_step([&] { ... });  // optional, before every fixed step
//   sim.set_after_step([&] { ... });   // optional, after every fixed step
//   sim.set_step_done([&] { ... });    // optional, when a step's destroys are done
//   sim.set_render([&] { ... });       // optional, once per frame
//   while (running) { poll input; sim.step_frame(exact); }
//
// One frame: each fixed step lets the interface see the touches (on the
// layout of the frame the player last saw), runs the world's updates and
// routines, the navigation crowd (agents walk) and the physics step (bodies
// move and triggers see where everything is), then the after-step hook, and
// spends the input's edges (engine/input.h, latching); then the scene manager
// advances a background load, the after-step (late) updates and the deferred
// destroys run, and the step-done hook. Once per frame, after its steps, the
// render hook draws. Nothing that plays runs per frame, so a window drawing
// one frame for several steps (or several frames for one) plays the steps a
// headless run plays one a frame. The app, the tests and the benchmarks all
// step through here, so every run of the game sees the same order.
//
// Rules: the hooks are set once, not per frame. Objects leave the physics and
// the crowd as they die, so the destructor takes an owned world down before
// them; a borrowed world outlives the simulation, whose scenes, crowd and
// physics go first (its objects find no physics or crowd from then on).
#pragma once

#include <functional>
#include <memory>

namespace engine {

class Clock;
class World;
class SceneManager;
class Navigation;
class PhysicsWorld;

class Simulation {
 public:
  explicit Simulation(const Clock* clock);
  explicit Simulation(World& world);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  World& world() { return *world_; }
  SceneManager& scenes() { return *scenes_; }
  Navigation& navigation() { return *navigation_; }
  PhysicsWorld& physics() { return *physics_; }

  // Before every fixed step, ahead of the interface's look at the input: a
  // script's timed presses land on the step they name, whatever the frame rate.
  void set_before_step(std::function<void()> hook) { before_step_ = std::move(hook); }
  void set_after_step(std::function<void()> hook) { after_step_ = std::move(hook); }
  // After every fixed step's late updates and destroys: what the next step
  // reads off the last one (the interface's layout) is brought up to date here.
  void set_step_done(std::function<void()> hook) { step_done_ = std::move(hook); }
  void set_render(std::function<void()> hook) { render_ = std::move(hook); }

  // One whole frame. `exact` runs exactly one fixed step (headless and test
  // runs, whose clock the caller advances); otherwise the clock's elapsed
  // time decides, clamped against long frames. Returns the steps run.
  int step_frame(bool exact);

 private:
  std::unique_ptr<World> owned_world_;
  World* world_ = nullptr;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Navigation> navigation_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::function<void()> before_step_;
  std::function<void()> after_step_;
  std::function<void()> step_done_;
  std::function<void()> render_;
};

}  // namespace engine
