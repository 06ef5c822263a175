#include "engine/simulation.h"

#include "engine/input.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

Simulation::Simulation(const Clock* clock) : owned_world_(std::make_unique<World>(clock)) {
  world_ = owned_world_.get();
  scenes_ = std::make_unique<SceneManager>(*world_);
  navigation_ = std::make_unique<Navigation>(*world_);
  physics_ = std::make_unique<PhysicsWorld>(*world_);
}

Simulation::Simulation(World& world) : world_(&world) {
  scenes_ = std::make_unique<SceneManager>(*world_);
  navigation_ = std::make_unique<Navigation>(*world_);
  physics_ = std::make_unique<PhysicsWorld>(*world_);
}

Simulation::~Simulation() {
  scenes_.reset();
  // Objects leave the physics and the crowd as they die, so the world goes first.
  owned_world_.reset();
  physics_.reset();
  navigation_.reset();
}

int Simulation::step_frame(bool exact) {
  const int steps = world_->time().begin_frame(exact);
  for (int s = 0; s < steps; ++s) {
    if (before_step_) before_step_();
    input().begin_step();
    // The interface sees the touches before the game steps, on the layout of
    // the frame the player last saw; then the step spends them, so with
    // latching input a frame with no step keeps them and one with several
    // sees them once.
    ui::system().process_input(*world_, input());
    world_->fixed_update();
    // Agents walk, then bodies move and triggers see where everything is.
    navigation_->step();
    physics_->step();
    if (after_step_) after_step_();
    input().consume();
    // The after-step updates, a background load and the deferred destroys
    // belong to the step too: a window that draws one frame for two steps
    // then plays exactly the steps a headless run plays one a frame.
    scenes_->update();
    world_->late_update();
    world_->flush_destroyed();
    if (step_done_) step_done_();
  }
  if (render_) render_();
  world_->time().end_frame();
  return steps;
}

}  // namespace engine
