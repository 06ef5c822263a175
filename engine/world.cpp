/*
 * Owns the game objects and drives their components through awake, start, update and destruction.
 * all_objects_ holds the owning pointers, while the other lists are plain pointers that must be
 * purged before anything is freed. A component is listed on registration and awoken at once,
 * unless its object is inactive or an AwakeHold is open; fixed_update() later starts it and then
 * updates it. destroy() merely marks and queues, so pointers stay valid until flush_destroyed()
 * runs the last callbacks and frees. Callbacks may create or destroy more, which is why the loops
 * take counts beforehand or work on swapped lists.
 */
#include "engine/world.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

World::World(const Clock* clock) : time_(clock), routines_(time_) {}

World::~World() {
  // Tear down without callbacks into half-destroyed state: routines first,
  // then objects in reverse creation order.
  routines_.clear();
  components_.clear();
  unstarted_.clear();
  updaters_.clear();
  late_updaters_.clear();
  roots_.clear();
  while (!all_objects_.empty()) all_objects_.pop_back();
}

GameObject& World::create(std::string name, GameObject* parent) {
  // The object lives on the heap, so the returned reference survives growth of all_objects_.
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  object->id_ = next_object_id_++;
  GameObject& ref = *object;
  all_objects_.push_back(std::move(object));
  // A null or already destroyed parent makes the new object a root.
  if (parent && !parent->destroyed()) {
    ref.parent_ = parent;
    ref.active_in_tree_ = parent->active_in_tree_;
    parent->children_.push_back(&ref);
    ref.note_subtree_change();
  } else {
    roots_.push_back(&ref);
  }
  return ref;
}

// Scans in creation order, so of two active objects with one name the older is returned.
GameObject* World::find(std::string_view name) const {
  for (const auto& o : all_objects_) {
    if (!o->destroyed_ && o->name_ == name && o->active_in_hierarchy()) return o.get();
  }
  return nullptr;
}

// Takes two passes, so an active object wins over an inactive one of the same name even if it was
// created later.
GameObject* World::find_anywhere(std::string_view name) const {
  if (GameObject* o = find(name)) return o;
  for (const auto& o : all_objects_) {
    if (!o->destroyed_ && o->name_ == name) return o.get();
  }
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : all_objects_) {
    if (!o->destroyed_ && o->tag_ == tag && o->active_in_hierarchy()) return o.get();
  }
  return nullptr;
}

void World::register_component(Component& component) {
  // Listed before awake runs, so components added by that awake come later in each list.
  component.order_ = next_component_order_++;
  components_.push_back(&component);
  unstarted_.push_back(&component);
  if (component.has_update_) updaters_.push_back(&component);
  if (component.has_late_update_) late_updaters_.push_back(&component);
  if (component.object().active_in_hierarchy()) {
    if (awake_holds_ > 0) {
      pending_awake_.push_back(&component);
    } else {
      deliver_awake(component);
    }
  }
}

void World::deliver_awake(Component& c) {
  // The flag is set before the call, so a second delivery, even from inside awake, does nothing.
  if (c.awoken_ || c.destroyed_) return;
  c.awoken_ = true;
  c.awake();
  // Checked after awake, which may have disabled or destroyed the component. enable_sent_ records
  // that on_enable was sent, so that on_disable is sent only to match it.
  if (!c.destroyed_ && c.enabled_ && c.object().active_in_hierarchy() && !c.enable_sent_) {
    c.enable_sent_ = true;
    c.on_enable();
  }
}

World::AwakeHold::AwakeHold(World& world) : world_(world) { ++world_.awake_holds_; }

World::AwakeHold::~AwakeHold() {
  // Holds nest: with two open, releasing the inner leaves a count of 1 and delivers nothing.
  if (--world_.awake_holds_ > 0) return;
  // Deliver in creation order; awakes may add more components.
  for (size_t i = 0; i < world_.pending_awake_.size(); ++i) {
    Component* c = world_.pending_awake_[i];
    if (!c->destroyed_ && c->object().active_in_hierarchy()) world_.deliver_awake(*c);
  }
  world_.pending_awake_.clear();
}

// Moves the object between sibling lists, with null standing for the roots, and appends it last.
// It does not set the object's parent pointer.
void World::reparent(GameObject& object, GameObject* old_parent, GameObject* new_parent) {
  auto& from = old_parent ? old_parent->children_ : roots_;
  from.erase(std::remove(from.begin(), from.end(), &object), from.end());
  auto& to = new_parent ? new_parent->children_ : roots_;
  to.push_back(&object);
  // Survival is read from the root alone, so an object that becomes a child loses its own mark.
  if (new_parent) object.survives_ = false;
}

// Marks the subtree at once and queues parents before children. Children already marked were
// queued by an earlier call, so skipping them avoids a second entry.
void World::collect_for_destroy(GameObject* object, std::vector<GameObject*>& out) {
  object->destroyed_ = true;
  out.push_back(object);
  for (GameObject* child : object->children_) {
    if (!child->destroyed_) collect_for_destroy(child, out);
  }
}

void World::destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  collect_for_destroy(object, pending_destroy_);
}

void World::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  component->destroyed_ = true;
  pending_component_destroy_.push_back(component);
}

// Given a child, this marks its topmost ancestor, so the whole tree stays.
void World::keep_across_scenes(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  root->survives_ = true;
}

bool World::survives_scenes(const GameObject* object) const {
  const GameObject* root = object;
  while (root && root->parent_) root = root->parent_;
  return root && root->survives_;
}

void World::destroy_scene_objects() {
  auto roots = roots_;
  for (GameObject* root : roots) {
    if (!root->survives_) destroy(root);
  }
}

void World::fixed_update() {
  time_.fixed_step();
  // Components made by a start() wait for the next step, as do their updates.
  size_t count = unstarted_.size();
  bool any_started = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = unstarted_[i];
    if (!c->started_ && c->awoken_ && c->active_and_enabled()) {
      c->started_ = true;
      c->start();
      any_started = true;
    }
  }
  if (any_started) {
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](Component* c) { return c->started_; }),
                     unstarted_.end());
  }
  // Taken after the starts, so a component started above also gets its first update in this step.
  // One added by a start() may be in range, but is skipped because it has not started.
  count = updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c->started_ && c->active_and_enabled()) c->update();
  }
  routines_.tick();
}

void World::late_update() {
  // Indexing up to a fixed count keeps the loop valid if a late_update() adds components and the
  // vector reallocates.
  size_t count = late_updaters_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = late_updaters_[i];
    if (c->started_ && c->active_and_enabled()) c->late_update();
  }
}

void World::flush_destroyed() {
  // Destroy callbacks may destroy more; keep going until nothing is pending.
  // A callback that flushes again (a scene change) works on lists of its own.
  std::vector<Component*> nested_components;
  std::vector<GameObject*> nested_objects;
  // A nested call must not clear the member lists, since the outer call is still walking them.
  const bool nested = flushing_;
  flushing_ = true;
  std::vector<Component*>& components = nested ? nested_components : destroying_components_;
  std::vector<GameObject*>& objects = nested ? nested_objects : destroying_objects_;
  while (!pending_destroy_.empty() || !pending_component_destroy_.empty()) {
    components.clear();
    // The swap empties the pending list, so whatever a callback destroys lands there and brings
    // another turn of the loop.
    components.swap(pending_component_destroy_);
    for (Component* c : components) {
      if (c->enable_sent_) {
        c->enable_sent_ = false;
        c->on_disable();
      }
      if (c->awoken_) c->on_destroy();
    }
    objects.clear();
    objects.swap(pending_destroy_);
    // The whole batch is marked and disabled before any on_destroy of these objects runs, so each
    // such callback finds its batch already shut down.
    for (GameObject* o : objects) {
      for (auto& c : o->components_) {
        c->destroyed_ = true;
        if (c->enable_sent_) {
          c->enable_sent_ = false;
          c->on_disable();
        }
      }
    }
    for (GameObject* o : objects) {
      for (auto& c : o->components_) {
        if (c->awoken_) c->on_destroy();
      }
      routines_.stop_owned_by(*o);
    }
    // Unlink and free. Components first, so no list holds a dangling pointer.
    auto gone = [](Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), gone), unstarted_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
    late_updaters_.erase(std::remove_if(late_updaters_.begin(), late_updaters_.end(), gone), late_updaters_.end());
    pending_awake_.erase(std::remove_if(pending_awake_.begin(), pending_awake_.end(),
                                        [](Component* c) { return c->destroyed_; }),
                         pending_awake_.end());
    // Erasing the owner's entry drops its hold on the component. This must precede freeing
    // objects, as it reaches the list through the owner.
    for (Component* c : components) {
      auto& list = c->object_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    }
    for (GameObject* o : objects) {
      // A parent that is itself marked destroyed needs no unlinking.
      if (o->parent_ && !o->parent_->destroyed_) {
        auto& kids = o->parent_->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), o), kids.end());
      }
    }
    // An object a callback destroyed in this pass is already marked but still
    // waits for its own disable and destroy calls in the next pass: it stays.
    auto freed_now = [this](const GameObject* o) {
      return o->destroyed_ && (pending_destroy_.empty() ||
                               std::find(pending_destroy_.begin(), pending_destroy_.end(), o) == pending_destroy_.end());
    };
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(), freed_now), roots_.end());
    all_objects_.erase(std::remove_if(all_objects_.begin(), all_objects_.end(),
                                      [&](const std::shared_ptr<GameObject>& o) { return freed_now(o.get()); }),
                       all_objects_.end());
  }
  components.clear();
  objects.clear();
  // Restores the value found on entry, so only the outermost call clears the flag.
  flushing_ = nested;
}

// With zero steps the late update, the destroys and the end of frame still happen.
void World::step_frame(int steps) {
  for (int i = 0; i < steps; ++i) fixed_update();
  late_update();
  flush_destroyed();
  time_.end_frame();
}

}  // namespace engine
