// The long-lived services of the game and the `i` pattern that reaches them.
//
// The first read of `T::i()` creates a scene object named T::kObjectName,
// attaches the component (its awake runs at once), marks the object to
// survive scene changes and returns the component. Later reads return the
// same component for as long as the application runs.
#pragma once

#include "engine/world.h"

namespace core {

// The one world the game runs in; the app sets it before anything reads a
// service, tests set their own.
engine::World& world();
bool has_world();
void set_world(engine::World* world);

template <typename T>
class Service {
 public:
  static T& i() {
    if (T* live = instance().get()) return *live;
    engine::World& w = world();
    engine::GameObject& object = w.create(T::kObjectName);
    w.keep_across_scenes(&object);
    T& component = object.add_component<T>();
    instance() = engine::Ref<T>(&component);
    return component;
  }
  static bool exists() { return instance().get() != nullptr; }
  // For services made from an object template instead of an empty object.
  static void adopt(T& component) { instance() = engine::Ref<T>(&component); }

 private:
  static engine::Ref<T>& instance() {
    static engine::Ref<T> ref;
    return ref;
  }
};

}  // namespace core
