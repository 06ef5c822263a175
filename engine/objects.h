// Game objects and components.
//
// A GameObject has a name, an active flag, a tag, a layer, a transform, a
// parent and children, and components. Components get their lifecycle calls
// in this order: awake (at creation, or on first activation), on_enable,
// start (before their first update), update (each fixed step), late_update
// (once per frame), on_disable, on_destroy.
//
// Destruction is deferred to the end of the frame and idempotent. Objects
// marked to survive scene changes keep living when a scene is replaced.
// Hold objects across frames through Ref<T>, which empties itself when its
// target dies.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/json.h"

namespace engine {

class GameObject;
class World;
class Component;

// A weak reference to an object or component: empty once the target is
// destroyed (at the end of the frame of the destroy call).
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // NOLINT: implicit from a live pointer, like an engine handle
  T* get() const;
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }

 private:
  std::weak_ptr<void> life_;
  T* ptr_ = nullptr;
};

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& object() const { return *object_; }
  World& world() const;
  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled and on an object that is active with all its parents.
  bool active_and_enabled() const;

  // Lifecycle, see the file comment.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Fields of the component as written in an object template. Called once,
  // before awake.
  virtual void load_fields(const Json& fields) {}

 private:
  friend class GameObject;
  friend class World;
  template <typename T>
  friend class Ref;
  GameObject* object_ = nullptr;
  const std::type_info* type_ = nullptr;  // the most derived type, for quick lookups
  std::shared_ptr<void> life_;  // Refs watch this
  uint64_t order_ = 0;          // creation order, the update order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enable_sent_ = false;  // on_enable was delivered and on_disable is owed
  // Whether the type has its own update / late_update; the world's per-frame
  // lists hold only those that do. Unknown types (add_component_ptr) do.
  bool has_update_ = true;
  bool has_late_update_ = true;
};

// Whether T (or a base between it and Component) overrides the phase: taking
// the member's address names the class that declares it.
template <typename T>
inline constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
template <typename T>
inline constexpr bool kOverridesLateUpdate = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;

struct Transform {
  glm::vec3 position{0.0f};                   // local, relative to the parent
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // local
  glm::vec3 scale{1.0f};                      // local
};

class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) {
    name_ = std::move(name);
    name_hash_ = std::hash<std::string>{}(name_);
  }
  // std::hash of the name, kept with it.
  size_t name_hash() const { return name_hash_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_; }
  // Kept current by set_active and set_parent, so asking costs nothing.
  bool active_in_hierarchy() const { return active_in_tree_; }
  void set_active(bool active);
  bool destroyed() const { return destroyed_; }

  // Components ---------------------------------------------------------------
  template <typename T, typename... Args>
  T& add_component(Args&&... args);
  template <typename T>
  T* get_component() const;
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <typename T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  Component& add_component_ptr(std::shared_ptr<Component> component);

  // Hierarchy ----------------------------------------------------------------
  GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: a root). Keeps local values.
  void set_parent(GameObject* parent);
  const std::vector<GameObject*>& children() const { return children_; }
  // Changes whenever an object is made below this one, moved below it or
  // given a component there (or here): an animator's figure looks again at
  // what hangs on its bones. Objects leaving the subtree need not change it.
  uint64_t subtree_serial() const { return subtree_serial_; }
  // A direct child by name, or a path of names "Panel/Button".
  GameObject* find_child(std::string_view path) const;
  // Any descendant by name, depth first.
  GameObject* find_descendant(std::string_view name) const;
  int sibling_index() const;
  void set_sibling_index(int index);
  void set_as_last_sibling();
  void set_as_first_sibling();

  // Transform ----------------------------------------------------------------
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  glm::mat4 local_matrix() const;
  // The world matrix and rotation, brought up to date by one walk up the
  // parents, with the number of the computation that made them: it changes
  // exactly when they are computed again, because a local transform on the
  // way up changed (bit for bit) or the object moved to another parent. So
  // "has it moved since?" is one compare of that number.
  struct WorldFrame {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t version = 0;  // 0: never computed; unique per computation
  };
  const WorldFrame& world_frame() const;
  glm::mat4 world_matrix() const;
  glm::vec3 world_position() const;
  glm::quat world_rotation() const;
  void set_world_position(const glm::vec3& position);
  void set_world_rotation(const glm::quat& rotation);
  glm::vec3 forward() const;  // world -Z... see objects.cpp: +Z is forward
  glm::vec3 right() const;
  glm::vec3 up() const;
  void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

  // Destroys this object and its children at the end of the frame.
  void destroy();

 private:
  friend class World;
  template <typename T>
  friend class Ref;
  void propagate_active(bool was_active);
  void deliver_enable(bool now_active);
  // Recomputes active_in_tree_ here and below; no callbacks.
  void refresh_active_in_tree();
  // Brings the cached world matrix and rotation up to date.
  void refresh_world_cache() const;
  // A new subtree_serial for this object and every parent.
  void note_subtree_change();

  World* world_;
  uint64_t id_;
  std::string name_;
  size_t name_hash_ = 0;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool active_in_tree_ = true;  // active_ and every parent's active_
  bool destroyed_ = false;
  bool survives_ = false;
  GameObject* parent_ = nullptr;
  uint64_t subtree_serial_ = 0;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
  std::shared_ptr<void> life_;
  Transform transform_;
  // The world matrix and rotation, recomputed only when the local transform
  // (compared bit for bit, so any write counts) or the parent's world
  // changed. The results are the same bits the uncached product gives.
  struct WorldCache {
    Transform local;              // the transform the cache was made from
    uint64_t parent_version = 0;  // the parent's version it was made from
    WorldFrame frame;
    // local_matrix() of `local`: an object that did not move under a parent
    // that did (a figure's shapes, a head collider) keeps it.
    glm::mat4 local_matrix{1.0f};
  };
  // Brings this one object's cache up to date, its parent's being current.
  void refresh_own_world_cache() const;
  mutable WorldCache world_cache_;
};

// ---------------------------------------------------------------------------

inline bool Component::active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && !object_->destroyed() && object_->active_in_hierarchy();
}

template <typename T>
Ref<T>::Ref(T* target) {
  if (target) {
    life_ = target->life_;
    ptr_ = target;
  }
}

template <typename T>
T* Ref<T>::get() const {
  return life_.expired() ? nullptr : ptr_;
}

template <typename T, typename... Args>
T& GameObject::add_component(Args&&... args) {
  auto component = std::make_shared<T>(std::forward<Args>(args)...);
  T& ref = *component;
  static_cast<Component&>(ref).has_update_ = kOverridesUpdate<T>;
  static_cast<Component&>(ref).has_late_update_ = kOverridesLateUpdate<T>;
  add_component_ptr(std::move(component));
  return ref;
}

template <typename T>
T* GameObject::get_component() const {
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if constexpr (std::is_final_v<T>) {
      // Nothing derives from T, so its exact type decides; the game is one
      // executable, so each type has one type_info object.
      if (c->type_ == &typeid(T)) return static_cast<T*>(c.get());
    } else if (auto* t = dynamic_cast<T*>(c.get())) {
      return t;
    }
  }
  return nullptr;
}

template <typename T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return nullptr;
  if (auto* t = get_component<T>()) return t;
  for (GameObject* child : children_) {
    if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <typename T>
void GameObject::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return;
  for (const auto& c : components_) {
    if (c->destroyed_) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  for (GameObject* child : children_) child->get_components_in_children<T>(out, include_inactive);
}

}  // namespace engine
