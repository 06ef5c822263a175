// The long-lived services of the game and the `i` pattern that reaches them.
//
// The first read of `T::i()` creates a scene object named T::kObjectName,
// attaches the component (its awake runs at once), marks the object to
// survive scene changes and returns the component. Later reads return the
// same component for as long as the application runs.
#pragma once

#include "engine/log.h"
#include "engine/resources.h"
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

// The same pattern for services whose object is an object template
// (T::kTemplatePath): the first read instantiates it, takes the T on its root
// and keeps the object across scenes. A missing template, or one without a T
// on its root, is logged and an empty object named T::kObjectName with a
// fresh T stands in, so the game keeps running.
template <typename T>
class TemplateService {
 public:
  static T& i() {
    if (T* live = instance().get()) return *live;
    engine::World& w = world();
    engine::GameObject* object =
        engine::Resources::instance().instantiate(w, engine::Resources::instance().load_template(T::kTemplatePath));
    T* component = object ? object->get_component<T>() : nullptr;
    if (!component) {
      engine::log::error("service template '{}' gave no {}; an empty one stands in", T::kTemplatePath,
                         T::kObjectName);
      if (object) w.destroy(object);
      object = &w.create(T::kObjectName);
      component = &object->add_component<T>();
    }
    w.keep_across_scenes(object);
    instance() = engine::Ref<T>(component);
    return *component;
  }
  static bool exists() { return instance().get() != nullptr; }

 private:
  static engine::Ref<T>& instance() {
    static engine::Ref<T> ref;
    return ref;
  }
};

}  // namespace core
