/*
 * Keeps the object tree consistent: active flags and enable callbacks spread downward, parent and
 * sibling links are maintained, and world transforms are computed on demand from local ones. A
 * change of active flag or parent first settles the stored flags below the object and only then
 * delivers callbacks, so a callback reads the final state. World matrices are cached per object
 * under a version number from one shared counter; a cache is stale when the object's local bits or
 * its parent's version differ from those it was made from. Writing a transform notifies nobody:
 * readers walk up the parents and refresh what is stale. Registration, first awakening, relinking
 * of children and destruction are passed on to the World.
 */
#include "engine/objects.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/world.h"

namespace engine {

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag itself is stored even when nothing can be sent; deliver_enable reads it once the
  // object becomes active.
  if (!object_ || destroyed_ || !object_->active_in_hierarchy() || !awoken_) return;
  if (enabled && !enable_sent_) {
    // Marked before the call, so that an on_enable that disables its own component finds the
    // on_disable owed.
    enable_sent_ = true;
    on_enable();
  } else if (!enabled && enable_sent_) {
    enable_sent_ = false;
    on_disable();
  }
}

GameObject::GameObject(World& world, std::string name)
    : world_(&world),
      id_(0),
      name_(std::move(name)),
      name_hash_(std::hash<std::string>{}(name_)),
      life_(std::make_shared<char>(0)) {}

GameObject::~GameObject() = default;

namespace {
uint64_t next_subtree_serial = 1;
}  // namespace

void GameObject::note_subtree_change() {
  const uint64_t serial = next_subtree_serial++;
  for (GameObject* o = this; o; o = o->parent_) o->subtree_serial_ = serial;
}

void GameObject::refresh_active_in_tree() {
  bool now = active_ && (!parent_ || parent_->active_in_tree_);
  if (now == active_in_tree_) return;  // the children already agree
  active_in_tree_ = now;
  for (GameObject* child : children_) child->refresh_active_in_tree();
}

void GameObject::set_active(bool active) {
  if (active_ == active) return;
  // A child under an inactive parent can flip its own flag without a change in the hierarchy; was
  // and now are then equal and no callback goes out.
  bool was = active_in_hierarchy();
  active_ = active;
  refresh_active_in_tree();
  bool now = active_in_hierarchy();
  if (was != now) deliver_enable(now);
}

void GameObject::deliver_enable(bool now_active) {
  if (destroyed_) return;
  // By index over the components there were when it began: callbacks may add
  // components (they wake on their own), and showing an effect must not cost
  // an allocation. Destroyed ones leave the list only at the end of the frame.
  const size_t count = components_.size();
  for (size_t i = 0; i < count && i < components_.size(); ++i) {
    // The copy keeps the component alive and reachable while its callback runs, even if that
    // callback grows the vector and moves its storage.
    std::shared_ptr<Component> c = components_[i];
    if (c->destroyed_) continue;
    if (now_active) {
      if (!c->awoken_) {
        world_->deliver_awake(*c);
      } else if (c->enabled_ && !c->enable_sent_) {
        c->enable_sent_ = true;
        c->on_enable();
      }
    } else if (c->enable_sent_) {
      c->enable_sent_ = false;
      c->on_disable();
    }
  }
  const size_t kid_count = children_.size();
  for (size_t i = 0; i < kid_count && i < children_.size(); ++i) {
    GameObject* child = children_[i];
    if (child->active_) child->deliver_enable(now_active);
  }
}

Component& GameObject::add_component_ptr(std::shared_ptr<Component> component) {
  Component& ref = *component;
  ref.object_ = this;
  ref.type_ = &typeid(ref);
  ref.life_ = std::make_shared<char>(0);
  components_.push_back(std::move(component));
  note_subtree_change();
  // Registered last, when owner, type and life token are in place for whatever the world does with
  // it.
  world_->register_component(ref);
  return ref;
}

void GameObject::set_parent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  bool was = active_in_hierarchy();
  GameObject* old = parent_;
  parent_ = parent;
  world_->reparent(*this, old, parent);
  // parent_ already points to the new parent, so the new serial climbs the new chain; the old
  // parents keep theirs.
  note_subtree_change();
  refresh_active_in_tree();
  bool now = active_in_hierarchy();
  if (was != now) deliver_enable(now);
}

GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    // For "Panel/Button" the first round looks for Panel and leaves Button, the second finds
    // Button and leaves nothing. Without a slash, npos makes substr take the whole rest.
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_) {
      if (!c->destroyed_ && c->name_ == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

GameObject* GameObject::find_descendant(std::string_view name) const {
  for (GameObject* c : children_) {
    if (c->destroyed_) continue;
    if (c->name_ == name) return c;
    if (GameObject* d = c->find_descendant(name)) return d;
  }
  return nullptr;
}

namespace {
std::vector<GameObject*>& siblings_of(GameObject& o, std::vector<GameObject*>& roots) {
  return o.parent() ? const_cast<std::vector<GameObject*>&>(o.parent()->children()) : roots;
}
}  // namespace

int GameObject::sibling_index() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::set_sibling_index(int index) {
  auto& list = siblings_of(*this, const_cast<std::vector<GameObject*>&>(world_->roots()));
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the removal, so the size counts the other siblings: with two others the range is
  // 0 to 2, and the huge index of set_as_last_sibling becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::set_as_last_sibling() { set_sibling_index(1 << 30); }
void GameObject::set_as_first_sibling() { set_sibling_index(0); }

glm::mat4 GameObject::local_matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), transform_.position);
  m *= glm::mat4_cast(transform_.rotation);
  return glm::scale(m, transform_.scale);
}

namespace {
uint64_t next_world_version = 1;

static_assert(sizeof(Transform) == 10 * sizeof(float), "a transform is compared as one block of floats");
// Bitwise, so 0.0 and -0.0 differ, and a NaN equals itself and does not force a new computation on
// each read.
bool same_bits(const Transform& a, const Transform& b) { return std::memcmp(&a, &b, sizeof(Transform)) == 0; }

// Chains up to this deep are walked in a loop from a list on the stack;
// deeper ones bring their upper part up to date first, recursively.
constexpr int kWalkDepth = 24;
}  // namespace

void GameObject::refresh_own_world_cache() const {
  WorldCache& c = world_cache_;
  // A root uses 0 as its parent's version; computed frames start at 1, so moving between root and
  // child always shows as a difference.
  const uint64_t parent_version = parent_ ? parent_->world_cache_.frame.version : 0;
  const bool same_local = c.frame.version != 0 && same_bits(c.local, transform_);
  if (same_local && c.parent_version == parent_version) return;
  if (!same_local) {
    c.local = transform_;
    c.local_matrix = local_matrix();
  }
  c.parent_version = parent_version;
  c.frame.version = next_world_version++;
  c.frame.matrix = parent_ ? parent_->world_cache_.frame.matrix * c.local_matrix : c.local_matrix;
  c.frame.rotation = parent_ ? parent_->world_cache_.frame.rotation * transform_.rotation : transform_.rotation;
}

void GameObject::refresh_world_cache() const {
  // Root first, so each object finds its parent's cache current.
  const GameObject* chain[kWalkDepth];
  int n = 0;
  const GameObject* at = this;
  for (; at && n < kWalkDepth; at = at->parent_) chain[n++] = at;
  // With 30 objects from here to the root, the loop lists the nearest 24 and this call brings the
  // other 6 up to date first.
  if (at) at->refresh_world_cache();
  while (n > 0) chain[--n]->refresh_own_world_cache();
}

const GameObject::WorldFrame& GameObject::world_frame() const {
  refresh_world_cache();
  return world_cache_.frame;
}

glm::mat4 GameObject::world_matrix() const {
  refresh_world_cache();
  return world_cache_.frame.matrix;
}

glm::vec3 GameObject::world_position() const {
  // An object's own rotation and scale do not affect its position, so the parent's matrix is
  // enough and its own cache is left alone.
  if (!parent_) return transform_.position;
  parent_->refresh_world_cache();
  return glm::vec3(parent_->world_cache_.frame.matrix * glm::vec4(transform_.position, 1.0f));
}

glm::quat GameObject::world_rotation() const {
  refresh_world_cache();
  return world_cache_.frame.rotation;
}

void GameObject::set_world_position(const glm::vec3& position) {
  transform_.position =
      parent_ ? glm::vec3(glm::inverse(parent_->world_matrix()) * glm::vec4(position, 1.0f)) : position;
}

void GameObject::set_world_rotation(const glm::quat& rotation) {
  transform_.rotation = parent_ ? glm::inverse(parent_->world_rotation()) * rotation : rotation;
}

// +Z is forward, +Y up, +X right, as in the game's scenes.
glm::vec3 GameObject::forward() const { return world_rotation() * glm::vec3(0, 0, 1); }
glm::vec3 GameObject::right() const { return world_rotation() * glm::vec3(1, 0, 0); }
glm::vec3 GameObject::up() const { return world_rotation() * glm::vec3(0, 1, 0); }

void GameObject::look_at(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - world_position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // An up vector almost parallel to the view direction spans no plane with it, so world +Z stands
  // in.
  glm::vec3 u = std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
  set_world_rotation(glm::quatLookAtLH(dir, u));
}

void GameObject::destroy() { world_->destroy(this); }

}  // namespace engine
