// Physics: colliders the game shoots at and walks into, trigger volumes, and
// rigid bodies for ragdolls, barrels and debris, simulated by Bullet behind
// this header (game code never sees a Bullet type).
//
// Setup: the app makes one PhysicsWorld per World (`PhysicsWorld physics(world)`)
// and calls `physics.step()` once per fixed step, after `world.fixed_update()`
// and `navigation.step()` (so triggers see where the agents walked to this
// step). Components find it with PhysicsWorld::of(world()).
// Call register_physics_components() once at start for "Collider",
// "RigidBody" and "Joint" in templates.
//
// Rules the game can count on:
// - A Collider takes its layer and tag from its GameObject at the moment of a
//   query. Deactivating the object, disabling the collider, or moving the
//   object to a layer outside the mask takes it out of queries at once.
// - Before each query and each step the colliders are brought to where their
//   objects are now, so an object moved this frame is hit at its new place.
// - An object with a RigidBody is one Bullet body made of the object's own
//   sphere, capsule and box colliders (not its children's). Mesh colliders
//   and trigger colliders are never part of a body: they follow the object.
//   A dynamic body writes its pose to the object's transform after each step;
//   writing the transform of a dynamic body teleports it (velocity kept); a
//   kinematic body follows the transform.
// - Trigger enter and exit are counted per pair of colliders, one of them a
//   trigger. Events go to the components implementing TriggerListener on
//   both objects that are active and enabled at that moment. When a collider
//   leaves (disabled, deactivated, destroyed) every pair it was in exits at
//   once.
// - Ray casts and overlaps skip trigger colliders unless asked for them.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/objects.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct ColliderNative;
struct BodyNative;
struct JointNative;
}  // namespace physics_detail

// Adds Collider, RigidBody and Joint to the ComponentRegistry. Safe to call
// more than once.
void register_physics_components();

constexpr uint32_t kAllLayers = 0xffffffffu;

// Components on either object of a trigger pair get these.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void on_trigger_enter(class Collider& other) {}
  virtual void on_trigger_exit(class Collider& other) {}
};

class Collider final : public Component {
 public:
  enum class Shape : uint8_t { sphere, capsule, box, mesh };

  Shape shape = Shape::box;
  glm::vec3 center{0.0f};     // [Units: m] in the object's local space
  glm::vec3 size{1.0f};       // [Units: m] box edge lengths
  float radius = 0.5f;        // [Units: m] sphere and capsule [Limit: > 0]
  float height = 2.0f;        // [Units: m] capsule, along local Y, caps included [Limit: >= 2 * radius]
  bool is_trigger = false;
  // Mesh colliders: three local positions per triangle. Always static.
  std::vector<glm::vec3> triangles;

  ~Collider() override;

  // Change shape fields after the collider is live, then call this.
  void rebuild();
  RigidBody* attached_body() const;
  int layer() const { return object().layer(); }
  const std::string& tag() const { return object().tag(); }

  // JSON: "shape" ("sphere" | "capsule" | "box" | "mesh"), "center", "size",
  // "radius", "height", "is_trigger", and for meshes "vertices" [[x, y, z], ...].
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  physics_detail::ColliderNative* native_ = nullptr;
  uint64_t pair_id_ = 0;  // registration order: orders trigger events the same on every run
};

enum class ForceMode : uint8_t {
  force,            // [Units: N] over the next step, scaled by mass
  impulse,          // [Units: N s] at once
  velocity_change,  // [Units: m/s] at once, whatever the mass
  acceleration,     // [Units: m/s^2] over the next step
};

class RigidBody : public Component {
 public:
  ~RigidBody() override;

  float mass() const { return mass_; }
  void set_mass(float kg);  // [Units: kg] [Limit: > 0]
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  float drag = 0.0f;          // [Units: 1/s] linear damping
  float angular_drag = 0.05f; // [Units: 1/s]

  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& v);
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& w);
  void add_force(const glm::vec3& force, ForceMode mode = ForceMode::force);
  void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::force);
  // Pushes the body away from `position` (moved down by `upward_modifier`
  // metres, which lifts the push), with `force` at the centre falling
  // linearly to zero at `radius` (radius <= 0: no fall-off). Distance is
  // measured to the body's centre of mass. Nothing beyond the radius.
  void add_explosion_force(float force, const glm::vec3& position, float radius, float upward_modifier = 0.0f,
                           ForceMode mode = ForceMode::force);
  bool is_sleeping() const;
  void wake_up();

  // JSON: "mass", "kinematic", "use_gravity", "drag", "angular_drag".
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  friend class Joint;
  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  glm::vec3 pending_velocity_{0.0f};  // set before the body exists
  PhysicsWorld* physics_ = nullptr;
  physics_detail::BodyNative* native_ = nullptr;
};

// Joins this object's RigidBody to another body, for ragdolls. `anchor` is in
// this object's local space; `axis` (hinge) too.
class Joint : public Component {
 public:
  enum class Type : uint8_t { ball, hinge };
  Type type = Type::ball;
  Ref<RigidBody> connected;      // the other body
  std::string connected_name;    // or found by object name at enable time
  glm::vec3 anchor{0.0f};        // [Units: m]
  glm::vec3 axis{1.0f, 0.0f, 0.0f};
  float low = -45.0f;            // [Units: degrees] hinge lower limit
  float high = 45.0f;            // [Units: degrees] hinge upper limit
  float swing = 45.0f;           // [Units: degrees] ball cone half-angle [Limit: 0..180]
  float twist = 30.0f;           // [Units: degrees] ball twist half-angle

  ~Joint() override;
  // JSON: "type" ("ball" | "hinge"), "connected" (object name), "anchor",
  // "axis", "low", "high", "swing", "twist".
  void load_fields(const Json& fields) override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::JointNative* native_ = nullptr;
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  // [Units: m] from the origin
};

enum class QueryTriggers : uint8_t { ignore, collide };

struct PhysicsSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // [Units: m/s^2]
  int solver_iterations = 10;             // [Limit: >= 1]
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world, PhysicsSettings settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics of that world, or nullptr when the app made none.
  static PhysicsWorld* of(const World& world);

  // One fixed step: follows moved objects, simulates the world's scaled step
  // (nothing moves while the time scale is 0), writes dynamic bodies back to
  // their objects, then delivers trigger enters and exits.
  void step();
  void step(float dt);  // [Units: s]

  // `direction` need not be normalised; a zero direction hits nothing.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                    uint32_t layer_mask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::ignore);
  // Every hit along the ray, nearest first, into `out` (cleared first).
  void raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance, uint32_t layer_mask,
                   std::vector<RaycastHit>& out, QueryTriggers triggers = QueryTriggers::ignore);
  // Every collider touching the sphere, each once, into `out` (cleared first).
  void overlap_sphere(const glm::vec3& center, float radius, uint32_t layer_mask, std::vector<Collider*>& out,
                      QueryTriggers triggers = QueryTriggers::ignore);

  // Trigger pairs far from a boundary are settled from the shapes' centres
  // instead of Bullet's narrow phase, and pairs of colliders that have not
  // moved keep their last answer (same pairs, a fraction of the work).
  // Off sends every pair to the narrow phase, for tests that compare the two.
  void set_trigger_shortcut(bool on);
  // Trigger pairs since the start: settled from the centres, answered as
  // before because neither side moved, sent to the narrow phase.
  struct TriggerCounts {
    uint64_t settled = 0;
    uint64_t remembered = 0;
    uint64_t narrow = 0;
  };
  TriggerCounts trigger_counts() const;

  void set_gravity(const glm::vec3& g);
  glm::vec3 gravity() const;
  size_t collider_count() const;

  // Internal: used by the components.
  void add(Collider& c);
  void remove(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  void add(Joint& j);
  void remove(Joint& j);
  void mark_dirty(GameObject& object);
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
