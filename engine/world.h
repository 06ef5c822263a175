// The world: every live game object, the frame's update order, deferred
// destruction, the objects that survive scene changes, time and routines.
//
// One fixed step: start() for components that have not started, update()
// for every active component in creation order, then routines. Once per
// frame: late_update(), then the deferred destroys.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects.h"
#include "engine/routines.h"
#include "engine/time.h"

namespace engine {

class World {
 public:
  explicit World(const Clock* clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new root object (or a child of `parent`), active, with no components.
  GameObject& create(std::string name, GameObject* parent = nullptr);
  // First active, live object with that name, roots first, in creation order.
  GameObject* find(std::string_view name) const;
  // The same, inactive objects included (an active one is preferred).
  GameObject* find_anywhere(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  template <typename T>
  T* find_component() const;  // first active one
  template <typename T>
  void find_components(std::vector<T*>& out, bool include_inactive = false) const;
  const std::vector<GameObject*>& roots() const { return roots_; }

  // Deferred to the end of the frame; calling it again does nothing.
  void destroy(GameObject* object);
  void destroy(Component* component);
  // The object (a root) survives scene changes from now on.
  void keep_across_scenes(GameObject* object);
  bool survives_scenes(const GameObject* object) const;
  // Destroys every root not marked to survive; used by scene changes.
  void destroy_scene_objects();

  // While held, components added to objects wait for their awake until the
  // hold is released; templates use it so fields load before awake.
  class AwakeHold {
   public:
    explicit AwakeHold(World& world);
    ~AwakeHold();
    AwakeHold(const AwakeHold&) = delete;
    AwakeHold& operator=(const AwakeHold&) = delete;

   private:
    World& world_;
  };

  // Frame stages, called by the loop.
  void fixed_update();
  void late_update();
  void flush_destroyed();
  // One whole frame of `steps` fixed steps, for tests and tools.
  void step_frame(int steps = 1);

  // Whether anyone sees this world's figures. A headless run that compares
  // no checksum says no, and animators then leave unposed the bones of built
  // figures that only the screen reads (see Animator); everything the
  // simulation reads is posed as always.
  void set_figures_seen(bool seen) { figures_seen_ = seen; }
  bool figures_seen() const { return figures_seen_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  RoutineScheduler& routines() { return routines_; }
  size_t object_count() const { return all_objects_.size(); }

  // Internal: used by GameObject.
  void register_component(Component& component);
  void reparent(GameObject& object, GameObject* old_parent, GameObject* new_parent);
  void deliver_awake(Component& component);

 private:
  void destroy_now(GameObject* object);
  void collect_for_destroy(GameObject* object, std::vector<GameObject*>& out);

  Time time_;
  RoutineScheduler routines_;
  std::vector<std::shared_ptr<GameObject>> all_objects_;  // owning, creation order
  std::vector<GameObject*> roots_;                        // sibling order of the roots
  std::vector<Component*> components_;                    // creation order
  // Subsequences of components_, in the same order: those not started yet,
  // and those whose type has an update / a late_update. The frame walks
  // these instead of every component.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> late_updaters_;
  std::vector<GameObject*> pending_destroy_;
  std::vector<Component*> pending_component_destroy_;
  // What flush_destroyed is working through: swapped with the pending lists,
  // so both keep their room and a frame of deaths allocates nothing.
  std::vector<GameObject*> destroying_objects_;
  std::vector<Component*> destroying_components_;
  bool flushing_ = false;
  std::vector<Component*> pending_awake_;
  int awake_holds_ = 0;
  uint64_t next_object_id_ = 1;
  uint64_t next_component_order_ = 1;
  bool components_dirty_ = false;
  bool figures_seen_ = true;
};

template <typename T>
T* World::find_component() const {
  for (Component* c : components_) {
    if (auto* t = dynamic_cast<T*>(c); t && c->active_and_enabled() && !c->object().destroyed()) return t;
  }
  return nullptr;
}

template <typename T>
void World::find_components(std::vector<T*>& out, bool include_inactive) const {
  for (Component* c : components_) {
    if (c->object().destroyed()) continue;
    if (!include_inactive && !c->active_and_enabled()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
}

}  // namespace engine
