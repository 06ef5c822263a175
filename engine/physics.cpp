// Physics on Bullet. Index:
//   1. helpers (JSON fields, conversions, the pose cache)
//   2. native records (what each component owns on the Bullet side)
//   3. PhysicsWorld::Impl: building, syncing, stepping, triggers
//   4. queries
//   5. components
#include "engine/fields.h"
#include "engine/physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {

// 1. helpers -------------------------------------------------------------------
namespace {



// Reads an array of three numbers. `out` is written only when all three are finite as floats, so a
// failed read leaves the caller's value as it was.
bool read_vec3(const Json& v, glm::vec3& out) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return false;
  glm::vec3 r(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z)) return false;
  out = r;
  return true;
}


btVector3 bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// glm's constructor takes w first while Bullet's takes it last; mixing up the two still compiles
// and yields a wrong rotation.
glm::quat gl(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// World pose of an object: position, rotation and the scale along its axes.
struct WorldPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

// Splits a world frame into the parts Bullet takes. Scale is read as the lengths of the matrix
// columns, so it is not negative: an axis mirrored by -2 reads as 2. Rotation comes from the
// frame's own quaternion, normalized because products of many quaternions drift from unit length.
WorldPose world_pose(const GameObject::WorldFrame& f) {
  const glm::mat4& m = f.matrix;
  WorldPose p;
  p.position = glm::vec3(m[3]);
  p.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
  p.rotation = glm::normalize(f.rotation);
  return p;
}

btTransform bt_transform(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(bt(rotation), bt(position));
}

// Column lengths of a turning object wobble in their last digits. Without this tolerance sync
// would take that for a new scale and rebuild the Bullet side.
bool same_scale(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::abs(a - b);
  return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

// Where an object stood when Bullet was last told: the number of its world
// frame then (see GameObject::world_frame), and the pose itself when it was
// read from that frame. An unchanged number means nothing on the way up to
// the root moved, however deep the object sits (a head collider on its
// figure's head bone); a new number with the same pose, bit for bit, leaves
// Bullet as it is too.
struct PlacedPose {
  uint64_t version = 0;  // 0: never placed
  bool pose_known = false;
  WorldPose pose{};

  bool same_version(const GameObject::WorldFrame& f) const { return version != 0 && f.version == version; }
  bool same_pose(const WorldPose& p) const {
    return pose_known && std::memcmp(&p.position, &pose.position, sizeof p.position) == 0 &&
           std::memcmp(&p.rotation, &pose.rotation, sizeof p.rotation) == 0 &&
           std::memcmp(&p.scale, &pose.scale, sizeof p.scale) == 0;
  }
  void store(const GameObject::WorldFrame& f, const WorldPose& p) {
    version = f.version;
    pose_known = true;
    pose = p;
  }
  // After Bullet moved the object: only a later change of its frame counts.
  void store_version(const GameObject::WorldFrame& f) {
    version = f.version;
    // The stored pose no longer describes the object, so same_pose must fail until the next store;
    // a new frame number then really moves the Bullet side.
    pose_known = false;
  }
};

// What a trigger and another shape certainly do, told from where the other's
// centre lies; `unsure` leaves the pair to the narrow phase.
enum class Certain : uint8_t { unsure, touching, apart };

// [Units: m] Distance kept from every boundary before an answer is certain:
// well above Bullet's collision margin (0.04, which rounds box corners) and
// any float error of the two transforms.
constexpr float kTriggerSureMargin = 0.1f;

// Radius of a sphere about the shape's origin that holds the whole shape;
// negative for shapes whose origin need not lie inside them.
float enclosing_radius(const btCollisionShape* s) {
  switch (s->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      return static_cast<const btSphereShape*>(s)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(s);
      // Bullet's half height covers the cylinder alone, so the cap is added: half height 0.5 and
      // radius 0.3 reach 0.8 from the origin.
      return c->getHalfHeight() + c->getRadius();
    }
    case BOX_SHAPE_PROXYTYPE:
      // The half diagonal, the distance to a corner: half extents (1, 2, 2) give 3.
      return static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin().length();
    default:
      // Meshes and compounds end here, and classify then answers unsure.
      return -1.0f;
  }
}

// A trigger's solid in its own frame, for signed distances to points.
struct TriggerSolid {
  enum class Kind : uint8_t { box, sphere, capsule };
  bool known = false;
  Kind kind = Kind::box;
  btTransform to_local;
  btVector3 half{0, 0, 0};  // box
  float radius = 0.0f;      // sphere, capsule
  float half_height = 0.0f; // capsule cylinder, along local Y

  static TriggerSolid of(const btCollisionObject& co) {
    TriggerSolid t;
    const btCollisionShape* s = co.getCollisionShape();
    switch (s->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        t.kind = Kind::box;
        t.half = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        t.kind = Kind::sphere;
        t.radius = static_cast<const btSphereShape*>(s)->getRadius();
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* c = static_cast<const btCapsuleShape*>(s);
        // distance() measures along local Y, so a capsule lying along another axis stays unknown
        // and its pairs go to the narrow phase.
        if (c->getUpAxis() != 1) return t;
        t.kind = Kind::capsule;
        t.radius = c->getRadius();
        t.half_height = c->getHalfHeight();
        break;
      }
      default:
        return t;
    }
    // Inverted once per trigger and reused for each point. The transform has no scale (that is
    // built into the shape), so a distance measured in the local frame is also one in the world.
    t.to_local = co.getWorldTransform().inverse();
    t.known = true;
    return t;
  }

  // Signed distance [Units: m] from a world point to the solid (negative inside).
  float distance(const btVector3& world_point) const {
    btVector3 q = to_local * world_point;
    switch (kind) {
      case Kind::box: {
        // Per axis, how far the point lies beyond the face, negative inside. For half extents of
        // 1, the point (3, 0, 0) gives (2, -1, -1) and a distance of 2; (0.5, 0, 0) gives (-0.5,
        // -1, -1) and -0.5, the way to the nearest face.
        btVector3 d(std::fabs(q.x()) - half.x(), std::fabs(q.y()) - half.y(), std::fabs(q.z()) - half.z());
        btVector3 out(std::max(d.x(), btScalar(0)), std::max(d.y(), btScalar(0)), std::max(d.z(), btScalar(0)));
        return out.length() + std::min(std::max({d.x(), d.y(), d.z()}), btScalar(0));
      }
      case Kind::sphere:
        return q.length() - radius;
      case Kind::capsule: {
        // The nearest point on the capsule's inner segment. With half height 1 and radius 0.5, the
        // point (0, 2, 0) is clamped to y = 1 and lies 0.5 outside.
        btVector3 axis(0, std::clamp(q.y(), -half_height, half_height), 0);
        return (q - axis).length() - radius;
      }
    }
    return 0.0f;
  }

  // `at`: the other shape's origin in the world. Sphere, capsule and box hold
  // their origin, so an origin deep inside the trigger means they overlap;
  // an enclosing sphere wholly outside means they do not.
  Certain classify(const btVector3& at, const btCollisionShape* other) const {
    // For another shape with an enclosing radius of 0.5, an origin at distance -0.1 or deeper is
    // touching, at 0.6 or farther apart, and between the two unsure.
    float r = enclosing_radius(other);
    if (r < 0.0f) return Certain::unsure;
    float d = distance(at);
    if (!std::isfinite(d)) return Certain::unsure;
    if (d <= -kTriggerSureMargin) return Certain::touching;
    if (d >= r + kTriggerSureMargin) return Certain::apart;
    return Certain::unsure;
  }
};

// Shifting a 32-bit mask by a negative count or by 32 and more is undefined, so such layers match
// no mask.
bool layer_in(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

// Stored as the Bullet object's user index, these tell which record its user pointer must be cast
// to. Bullet's default index is -1, so an object without a tag belongs to nobody.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

}  // namespace

// 2. native records -------------------------------------------------------------
namespace physics_detail {

// The members depend on each other upward: the Bullet object points to the shape, and a mesh shape
// reads its triangles from `mesh`. Members die in reverse order of declaration, so each user goes
// before what it uses; keep that order.
struct ColliderNative {
  Collider* owner = nullptr;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> standalone;  // null when part of a body
  BodyNative* body = nullptr;
  PlacedPose pose;
  glm::vec3 built_scale{1.0f};
  // Each placement in Bullet (made or moved) gets a new number, so "neither
  // has moved since" is two compares.
  uint64_t placement = 0;
  uint64_t placed_in_pass = 0;  // the trigger pass it was placed before
  // Triggers: what the narrow phase said of colliders that stood still, for
  // as long as this trigger stands still too.
  struct Memo {
    // An identity to compare, not to follow: the object may be gone by the next pass. If its
    // address is used again, the new collider has another placement number and the entry does not
    // match.
    const btCollisionObject* other;
    uint64_t other_placement;
    bool touching;
  };
  std::vector<Memo> memo;
  uint64_t memo_placement = 0;  // the trigger's placement the memo belongs to
};

struct BodyNative {
  RigidBody* owner = nullptr;
  // Points to shapes owned by the ColliderNative records of the children, so those must outlive
  // it. The body in turn points to this compound.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider*> children;  // by compound child index
  PlacedPose pose;
  glm::vec3 built_scale{1.0f};
};

struct JointNative {
  std::unique_ptr<btTypedConstraint> constraint;
  // The bodies the constraint was built between. destroy_body_native looks for its body here to
  // find the joints that must go first.
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
};

}  // namespace physics_detail

using physics_detail::BodyNative;
using physics_detail::ColliderNative;
using physics_detail::JointNative;

namespace {

// Finds the physics of a World from the outside. The pointers are not owned; the constructor of
// PhysicsWorld enters itself and the destructor takes its entry out.
std::vector<std::pair<const World*, PhysicsWorld*>>& registry() {
  static std::vector<std::pair<const World*, PhysicsWorld*>> r;
  return r;
}

GameObject* object_of(const btCollisionObject* co) {
  if (co->getUserIndex() == kOwnerBody) return &static_cast<BodyNative*>(co->getUserPointer())->owner->object();
  if (co->getUserIndex() == kOwnerCollider)
    return &static_cast<ColliderNative*>(co->getUserPointer())->owner->object();
  return nullptr;
}

// `index` is the compound child index Bullet reports, -1 when it has none.
Collider* collider_of(const btCollisionObject* co, int index) {
  if (co->getUserIndex() == kOwnerCollider) return static_cast<ColliderNative*>(co->getUserPointer())->owner;
  if (co->getUserIndex() == kOwnerBody) {
    auto* b = static_cast<BodyNative*>(co->getUserPointer());
    if (b->children.empty()) return nullptr;
    // A hit without a usable child index is credited to the first collider of the body.
    if (index < 0 || index >= static_cast<int>(b->children.size())) return b->children.front();
    return b->children[static_cast<size_t>(index)];
  }
  return nullptr;
}

bool passes(const btCollisionObject* co, uint32_t mask) {
  // Destruction is deferred, so an object can still have its Bullet side while already marked
  // destroyed; queries and triggers skip it from that moment.
  GameObject* o = object_of(co);
  return o && !o->destroyed() && o->active_in_hierarchy() && layer_in(mask, o->layer());
}

}  // namespace

// 3. Impl ---------------------------------------------------------------------------
struct PhysicsWorld::Impl {
  explicit Impl(World& w) : world(w) {}

  World& world;
  // The dynamics world keeps pointers to these four, so they are declared before it: they are
  // constructed first and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};

  // These lists do not own their components. A component enters through add and leaves through
  // remove or its own destructor.
  std::vector<Collider*> colliders;  // registered, in registration order
  std::vector<RigidBody*> bodies;
  std::vector<Joint*> joints;
  // An entry may be listed twice, and its object may have died since it was queued, so it is
  // compared by address and not followed directly.
  std::vector<const GameObject*> dirty;  // objects whose Bullet side is rebuilt at the next flush
  bool joints_dirty = false;
  uint64_t next_id = 1;

  // Two overlapping colliders under their registration ids. Sorting by id instead of by address
  // gives the events the same order from run to run.
  struct Pair {
    uint64_t key_a, key_b;  // ids, key_a < key_b
    Collider* a;
    Collider* b;
    bool operator<(const Pair& o) const { return key_a != o.key_a ? key_a < o.key_a : key_b < o.key_b; }
    bool operator==(const Pair& o) const { return key_a == o.key_a && key_b == o.key_b; }
  };
  std::vector<Pair> pairs;    // overlapping now, sorted
  std::vector<Pair> scratch;  // this step's overlaps
  struct Event {
    Collider* a;
    Collider* b;
    bool enter;
  };
  std::vector<Event> events;

  // Shapes ------------------------------------------------------------------
  static void make_shape(ColliderNative& n, const glm::vec3& scale) {
    Collider& c = *n.owner;
    n.built_scale = scale;
    n.mesh.reset();
    // Bullet shapes here are built at their final size. A sphere cannot stretch, so it grows by
    // the largest axis: radius 0.5 under scale (1, 3, 2) becomes 1.5. A capsule's radius follows
    // the larger of x and z.
    float s_max = std::max({scale.x, scale.y, scale.z});
    float s_xz = std::max(scale.x, scale.z);
    switch (c.shape) {
      case Collider::Shape::sphere:
        n.shape = std::make_unique<btSphereShape>(std::max(1e-3f, c.radius * s_max));
        break;
      case Collider::Shape::capsule: {
        float r = std::max(1e-3f, c.radius * s_xz);
        // The component's height includes both caps, Bullet's does not: height 2 with radius 0.5
        // leaves a cylinder of 1. A height below twice the radius leaves 0, which is a sphere.
        float cylinder = std::max(0.0f, c.height * scale.y - 2.0f * r);
        n.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
      }
      case Collider::Shape::box: {
        // The size counts from face to face and Bullet wants half of it. A flat box keeps a
        // minimal thickness, so a size of 0 on one axis still makes a usable shape.
        glm::vec3 half = glm::max(glm::abs(c.size * scale) * 0.5f, glm::vec3(1e-3f));
        n.shape = std::make_unique<btBoxShape>(bt(half));
        break;
      }
      case Collider::Shape::mesh: {
        if (c.triangles.size() >= 3) {
          n.mesh = std::make_unique<btTriangleMesh>();
          for (size_t i = 0; i + 2 < c.triangles.size(); i += 3) {
            n.mesh->addTriangle(bt(c.triangles[i] * scale), bt(c.triangles[i + 1] * scale),
                                bt(c.triangles[i + 2] * scale));
          }
          // The shape builds its search tree over the triangles but reads them from n.mesh, which
          // therefore stays in the record beside it.
          n.shape = std::make_unique<btBvhTriangleMeshShape>(n.mesh.get(), true);
        } else {
          log::warn("mesh collider on '{}' has no triangles; it is a small box", c.object().name());
          n.shape = std::make_unique<btBoxShape>(btVector3(0.01f, 0.01f, 0.01f));
        }
        break;
      }
    }
  }

  // Triggers stay out because the no-contact flag belongs to a whole Bullet object, not to one
  // child of a compound. Triangle meshes stay out because Bullet's BVH mesh shape is made for
  // objects that do not move dynamically.
  static bool joins_body(const Collider& c) { return !c.is_trigger && c.shape != Collider::Shape::mesh; }

  // Natives -----------------------------------------------------------------
  // A ragdoll switching from kinematic to falling has its bodies, colliders
  // and joints made again at once. Their wrappers are kept here when thrown
  // away and handed out again emptied (Bullet's own objects are still made
  // fresh), so a strike's sixty deaths allocate nothing once the lists are warm.
  std::vector<std::unique_ptr<BodyNative>> spare_bodies;
  std::vector<std::unique_ptr<ColliderNative>> spare_colliders;
  std::vector<std::unique_ptr<JointNative>> spare_joints;

  template <typename T>
  static std::unique_ptr<T> take_spare(std::vector<std::unique_ptr<T>>& spares) {
    if (spares.empty()) return std::make_unique<T>();
    std::unique_ptr<T> n = std::move(spares.back());
    spares.pop_back();
    return n;
  }
  // Each emptied as a fresh one is, Bullet's objects in the order their owner's destructor frees them.
  void give_back(BodyNative* n) {
    n->owner = nullptr;
    n->body.reset();
    // The body points to the compound, so it has to be freed before it.
    n->compound.reset();
    n->children.clear();
    n->pose = PlacedPose{};
    n->built_scale = glm::vec3(1.0f);
    // Ownership goes from the raw native_ pointer back into a unique_ptr. The caller must clear
    // its native_ afterwards, or it would share the record with the next taker.
    spare_bodies.emplace_back(n);
  }
  void give_back(ColliderNative* n) {
    n->owner = nullptr;
    // clear keeps the capacity, so a reused record can remember pairs again without allocating.
    n->memo.clear();
    n->memo_placement = 0;
    n->placed_in_pass = 0;
    n->placement = 0;
    n->built_scale = glm::vec3(1.0f);
    n->pose = PlacedPose{};
    n->body = nullptr;
    n->standalone.reset();
    n->shape.reset();
    n->mesh.reset();
    spare_colliders.emplace_back(n);
  }
  void give_back(JointNative* n) {
    n->constraint.reset();
    n->a = n->b = nullptr;
    spare_joints.emplace_back(n);
  }

  void destroy_joint_native(Joint& j) {
    if (!j.native_) return;
    // The dynamics world holds a plain pointer to the constraint, so it is taken out before
    // give_back frees it.
    dyn.removeConstraint(j.native_->constraint.get());
    give_back(j.native_);
    j.native_ = nullptr;
  }

  void destroy_collider_native(Collider& c) {
    ColliderNative* n = c.native_;
    if (!n) return;
    if (n->standalone) dyn.removeCollisionObject(n->standalone.get());
    // Colliders that shared the body keep their records but have no Bullet object left until their
    // owner is rebuilt.
    if (n->body) {
      // The compound holds this shape: the body cannot outlive it.
      destroy_body_native(*n->body->owner, nullptr);
    }
    give_back(n);
    c.native_ = nullptr;
  }

  void destroy_body_native(RigidBody& b, glm::vec3* velocity_out) {
    BodyNative* n = b.native_;
    if (!n) return;
    // A constraint refers to both of its bodies, so the joints go first. Setting joints_dirty lets
    // the next flush build them again once a new body exists.
    for (Joint* j : joints) {
      if (j->native_ && (j->native_->a == n->body.get() || j->native_->b == n->body.get())) {
        destroy_joint_native(*j);
        joints_dirty = true;
      }
    }
    // Read before the body is freed; rebuild_object passes it on to the replacement.
    if (velocity_out) *velocity_out = gl(n->body->getLinearVelocity());
    dyn.removeRigidBody(n->body.get());
    for (Collider* c : n->children) {
      // The collider records survive their body, so they must not keep pointing to it.
      if (c->native_) c->native_->body = nullptr;
    }
    give_back(n);
    b.native_ = nullptr;
  }

  void add_standalone(ColliderNative& n, const WorldPose& pose) {
    Collider& c = *n.owner;
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(n.shape.get());
    co->setUserIndex(kOwnerCollider);
    co->setUserPointer(&n);
    int flags = co->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (c.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    // The centre is given in the object's own units: it is scaled, then turned, then added. A
    // centre of (1, 0, 0) under scale 2 and a quarter turn about Y lands at (0, 0, -2) from the
    // origin.
    co->setWorldTransform(bt_transform(pose.position + pose.rotation * (c.center * pose.scale), pose.rotation));
    // Static objects do not pair up with each other in the simulation. Trigger tests still see
    // such pairs, because TriggerCallback overrides needsCollision and does not consult these
    // groups.
    dyn.addCollisionObject(co.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    n.standalone = std::move(co);
  }

  // Rebuilds everything Bullet holds for one object: its body (if any) and
  // its colliders. Only pointers of registered components are dereferenced.
  void rebuild_object(const GameObject* object) {
    RigidBody* body = nullptr;
    // The queued address may belong to a dead object, so the search starts from the registered
    // bodies and compares addresses.
    for (RigidBody* b : bodies) {
      if (&b->object() == object) {
        body = b;
        break;
      }
    }
    // Carried from the old body to the new one, so changing mass or scale in flight does not stop
    // the object.
    glm::vec3 velocity(0.0f), angular(0.0f);
    bool had_body = false;
    if (body && body->native_) {
      had_body = true;
      angular = gl(body->native_->body->getAngularVelocity());
      destroy_body_native(*body, &velocity);
    }
    bool any = body != nullptr;
    for (Collider* c : colliders) {
      if (&c->object() != object) continue;
      any = true;
      if (c->native_) {
        // No compound holds these shapes any more: the body was taken down above, or went when its
        // component left. The records can be given back directly.
        if (c->native_->standalone) dyn.removeCollisionObject(c->native_->standalone.get());
        give_back(c->native_);
        c->native_ = nullptr;
      }
    }
    // Nothing registered sits on this address, so the object may no longer exist. Beyond this line
    // it is dereferenced.
    if (!any) return;
    const GameObject& o = body ? body->object() : *object;
    const GameObject::WorldFrame& frame = o.world_frame();
    const WorldPose pose = world_pose(frame);

    BodyNative* bn = nullptr;
    if (body) {
      // From here the raw native_ pointer owns the record, until give_back takes it in again.
      bn = take_spare(spare_bodies).release();
      bn->owner = body;
      bn->compound = std::make_unique<btCompoundShape>();
      bn->built_scale = pose.scale;
      body->native_ = bn;
    }
    for (Collider* c : colliders) {
      if (&c->object() != object) continue;
      auto* n = take_spare(spare_colliders).release();
      n->owner = c;
      c->native_ = n;
      make_shape(*n, pose.scale);
      // A new placement number makes what triggers remember about this collider count as outdated.
      placed(*n);
      if (bn && joins_body(*c)) {
        n->body = bn;
        // The compound's frame is the object's own frame, so the body's centre of mass is the
        // object's origin, wherever its colliders sit. The child offset is scaled but not turned,
        // since the body turns as a whole.
        bn->compound->addChildShape(btTransform(btQuaternion::getIdentity(), bt(c->center * pose.scale)),
                                    n->shape.get());
        // Pushed together with addChildShape, so position i here is child i in Bullet; collider_of
        // depends on that.
        bn->children.push_back(c);
      } else {
        add_standalone(*n, pose);
      }
      n->pose.store(frame, pose);
    }
    if (bn) {
      // Bullet treats a mass of zero as not movable by forces, which is what a kinematic body
      // needs.
      float mass = body->kinematic_ ? 0.0f : body->mass_;
      btVector3 inertia(0, 0, 0);
      // Without child shapes there is nothing to compute inertia from. It stays zero, which Bullet
      // takes as no turning, while the body can still fall.
      if (mass > 0.0f && bn->compound->getNumChildShapes() > 0) bn->compound->calculateLocalInertia(mass, inertia);
      // No motion state is given: the start pose goes in below, and write_back reads the body's
      // transform itself.
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bn->compound.get(), inertia);
      info.m_startWorldTransform = bt_transform(pose.position, pose.rotation);
      info.m_linearDamping = std::max(0.0f, body->drag);
      info.m_angularDamping = std::clamp(body->angular_drag, 0.0f, 1.0f);
      info.m_friction = 0.6f;
      bn->body = std::make_unique<btRigidBody>(info);
      btRigidBody& rb = *bn->body;
      rb.setUserIndex(kOwnerBody);
      rb.setUserPointer(bn);
      if (body->kinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved from outside, so Bullet must not put it to sleep for seeming
        // to rest.
        rb.setActivationState(DISABLE_DEACTIVATION);
      }
      // Set before addRigidBody, which would otherwise hand the body the world's gravity. The flag
      // also keeps a later set_gravity from reaching it.
      if (!body->use_gravity_) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      dyn.addRigidBody(&rb);
      if (!body->use_gravity_) rb.setGravity(btVector3(0, 0, 0));
      if (!body->kinematic_) {
        // A rebuilt body goes on at its old speed; one built for the first time starts with the
        // velocity that was set while it had no Bullet side.
        rb.setLinearVelocity(bt(had_body ? velocity : body->pending_velocity_));
        rb.setAngularVelocity(bt(angular));
      }
      bn->pose.store(frame, pose);
      // Joints that lost their old body, or were waiting for this one to exist, can be built now.
      joints_dirty = true;
    }
  }

  // Climbs to the root first, so a joint can name an object in another branch. The root is tested
  // separately because find_descendant looks below it. When several objects share the name, the
  // first one depth first is taken.
  static GameObject* find_in_tree(GameObject& from, const std::string& name) {
    GameObject* root = &from;
    while (root->parent()) root = root->parent();
    if (root->name() == name) return root;
    return root->find_descendant(name);
  }

  void build_joint(Joint& j) {
    RigidBody* a = j.object().get_component<RigidBody>();
    RigidBody* b = j.connected.get();
    if (!b && !j.connected_name.empty()) {
      if (GameObject* o = find_in_tree(j.object(), j.connected_name)) {
        b = o->get_component<RigidBody>();
        // Kept as a Ref, so later rebuilds skip the name search until that body dies.
        j.connected = b;
      }
    }
    // With a partner missing the joint stays without a native record. It is tried again when
    // something next sets joints_dirty, such as a body being built.
    if (!a || !b || a == b || !a->native_ || !b->native_) return;
    btRigidBody& ra = *a->native_->body;
    btRigidBody& rb = *b->native_->body;
    // Anchors are in the object's units while Bullet's bodies carry no scale, so the scale the
    // body was built with is applied here.
    glm::vec3 scale = a->native_->built_scale;
    btTransform frame_a(btQuaternion::getIdentity(), bt(j.anchor * scale));
    glm::vec3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(1, 0, 0);
    std::unique_ptr<JointNative> n = take_spare(spare_joints);
    n->a = &ra;
    n->b = &rb;
    if (j.type == Joint::Type::hinge) {
      // The pivot goes from body a to the world and on into body b. Both sides then agree at this
      // moment, and the pose in which the joint is built becomes its zero angle.
      btVector3 pivot_b = rb.getWorldTransform().inverse() * (ra.getWorldTransform() * frame_a.getOrigin());
      // A direction ignores translation, and the transpose of a rotation matrix is its inverse.
      btVector3 axis_b = rb.getWorldTransform().getBasis().transpose() * (ra.getWorldTransform().getBasis() * bt(axis));
      auto hinge = std::make_unique<btHingeConstraint>(ra, rb, frame_a.getOrigin(), pivot_b, bt(axis), axis_b);
      // Limits given the wrong way round are accepted: low 30 and high -10 become the range -10 to
      // 30 degrees.
      float lo = glm::radians(std::min(j.low, j.high)), hi = glm::radians(std::max(j.low, j.high));
      hinge->setLimit(lo, hi);
      n->constraint = std::move(hinge);
    } else {
      // The cone's twist axis is the frame's X: turn it onto the joint axis.
      btQuaternion turn = btQuaternion::getIdentity();
      btVector3 x(1, 0, 0), ax = bt(axis);
      btVector3 cross = x.cross(ax);
      // Turns X onto the axis the short way: for the axis Y, the cross product is Z and the angle
      // 90 degrees. For parallel vectors the cross product vanishes: same direction needs no turn,
      // the opposite one takes a half turn about Y.
      if (cross.length2() > 1e-10f) turn = btQuaternion(cross.normalized(), x.angle(ax));
      else if (x.dot(ax) < 0) turn = btQuaternion(btVector3(0, 1, 0), SIMD_PI);
      frame_a.setRotation(turn);
      // The same frame seen from body b, so the limits are measured from the pose the bodies have
      // now.
      btTransform frame_b = rb.getWorldTransform().inverse() * (ra.getWorldTransform() * frame_a);
      auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frame_a, frame_b);
      float swing = glm::radians(std::clamp(j.swing, 0.0f, 180.0f));
      cone->setLimit(swing, swing, glm::radians(std::clamp(j.twist, 0.0f, 180.0f)));
      n->constraint = std::move(cone);
    }
    // The second argument turns off collisions between the two linked bodies, which usually
    // overlap at the joint.
    dyn.addConstraint(n->constraint.get(), true);
    j.native_ = n.release();
  }

  void flush() {
    if (!dirty.empty()) {
      // rebuild_object may not add to `dirty`; walk a stable list.
      for (size_t i = 0; i < dirty.size(); ++i) {
        const GameObject* o = dirty[i];
        // Skips an object already handled in this walk: with A, B, A queued, the third entry finds
        // A before it.
        if (std::find(dirty.begin(), dirty.begin() + static_cast<long>(i), o) != dirty.begin() + static_cast<long>(i))
          continue;
        rebuild_object(o);
      }
      dirty.clear();
    }
    // After the objects, since build_joint needs the native bodies of both sides.
    if (joints_dirty) {
      joints_dirty = false;
      for (Joint* j : joints) {
        if (!j->native_) build_joint(*j);
      }
    }
  }

  // Brings Bullet to where the objects are now.
  void sync() {
    // Pending rebuilds come first: they store the current pose, so the loops below find just the
    // objects that moved.
    flush();
    bool rebuilt = false;
    for (RigidBody* b : bodies) {
      BodyNative* n = b->native_;
      if (!n) continue;
      const GameObject::WorldFrame& frame = b->object().world_frame();
      if (n->pose.same_version(frame)) continue;
      const WorldPose pose = world_pose(frame);
      if (n->pose.same_pose(pose)) {
        // Nothing to tell Bullet, but the new number is kept so that the next sync stops at the
        // cheaper version check.
        n->pose.store(frame, pose);
        continue;
      }
      if (!same_scale(pose.scale, n->built_scale)) {
        // Scale is built into the shapes and child offsets, so moving the object is not enough and
        // its Bullet side is made anew.
        dirty.push_back(&b->object());
        rebuilt = true;
        continue;
      }
      btRigidBody& rb = *n->body;
      rb.setWorldTransform(bt_transform(pose.position, pose.rotation));
      if (!b->kinematic_) {
        // A dynamic body moved from outside takes its new place at once, without interpolating
        // from the old one. It is also woken, or a sleeping body put in mid-air would hang there.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.activate(true);
      }
      // Refreshes the broadphase bounds now, so that rays and overlap tests before the next step
      // find the body at its new place.
      dyn.updateSingleAabb(&rb);
      n->pose.store(frame, pose);
    }
    for (Collider* c : colliders) {
      ColliderNative* n = c->native_;
      // Colliders inside a compound have no object of their own; they moved with their body above.
      if (!n || !n->standalone) continue;
      const GameObject::WorldFrame& frame = c->object().world_frame();
      if (n->pose.same_version(frame)) continue;
      const WorldPose pose = world_pose(frame);
      if (n->pose.same_pose(pose)) {
        n->pose.store(frame, pose);
        continue;
      }
      if (!same_scale(pose.scale, n->built_scale)) {
        dirty.push_back(&c->object());
        rebuilt = true;
        continue;
      }
      n->standalone->setWorldTransform(
          bt_transform(pose.position + pose.rotation * (c->center * pose.scale), pose.rotation));
      dyn.updateSingleAabb(n->standalone.get());
      n->pose.store(frame, pose);
      placed(*n);
    }
    // The rebuilds queued by the loops must be done before the caller steps or queries. flush
    // drops the repeats when a body and a standalone collider queued the same object.
    if (rebuilt) flush();
  }

  void write_back() {
    for (RigidBody* b : bodies) {
      BodyNative* n = b->native_;
      // Kinematic bodies take their pose from the object, not the other way round, and a sleeping
      // body has not moved.
      if (!n || b->kinematic_ || !n->body->isActive()) continue;
      const btTransform& t = n->body->getWorldTransform();
      GameObject& o = b->object();
      glm::vec3 p = gl(t.getOrigin());
      // A pose that has become infinite or NaN is not written, since it would spread to all
      // children of the object.
      if (!finite(p)) continue;
      o.set_world_position(p);
      o.set_world_rotation(gl(t.getRotation()));
      // Writing the transform gave the object a new frame number. Recording it keeps the next sync
      // from taking this for a move by the game and waking the body again.
      n->pose.store_version(o.world_frame());
    }
  }

  // Triggers ------------------------------------------------------------------
  // Most trigger pairs are far from the boundary: a zombie deep inside a
  // street-sized strike zone, or a barrel's sphere well clear of one. Bullet
  // answers those with a full penetration solve; the centres alone settle
  // them. Only pairs near the boundary go to the narrow phase, so the pairs
  // found are the ones it would find.
  // Two colliders that have not moved since the narrow phase last looked at
  // them (a strike zone and a barrel's zone, both fixed in the street) get
  // the same answer again: it is remembered instead of asked anew.
  bool trigger_shortcut = true;
  PhysicsWorld::TriggerCounts trigger_counts;
  uint64_t next_placement = 1;
  uint64_t trigger_pass = 0;
  // With the list full, further pairs are not remembered and go through the other tests in each
  // pass.
  static constexpr size_t kMemoLimit = 32;  // remembered pairs per trigger

  void placed(ColliderNative& n) {
    n.placement = next_placement++;
    // Marks the collider as moved for the coming pass. Placed while trigger_pass is 7, it is not
    // remembered in pass 7; if it then stands still, pass 8 may record it. A collider that moves
    // each step thus does not fill the memo.
    n.placed_in_pass = trigger_pass;
  }

  struct TriggerCallback : btCollisionWorld::ContactResultCallback {
    Impl* impl = nullptr;
    const btCollisionObject* self = nullptr;
    Collider* trigger = nullptr;
    TriggerSolid solid;
    ColliderNative* native = nullptr;  // the trigger's
    // The still collider the narrow phase is looking at now, to remember.
    mutable const btCollisionObject* pending = nullptr;
    mutable bool pending_touching = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      // Bullet asks this for one candidate, reports that candidate's contacts and then asks for
      // the next. A new question therefore means the previous answer is complete.
      remember_pending();
      auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      // With all layers allowed, this rejects destroyed and inactive objects and those whose layer
      // is outside 0 to 31.
      if (co == self || !passes(co, kAllLayers)) return false;
      if (impl->trigger_shortcut) {
        // From cheap to costly: a remembered answer, then the distance of the centres, then the
        // narrow phase. Returning false keeps Bullet from testing the pair; recall_pair and
        // settle_pair have by then added it if it touches.
        if (impl->recall_pair(*this, co)) {
          ++impl->trigger_counts.remembered;
          return false;
        }
        if (solid.known && impl->settle_pair(*this, co)) {
          ++impl->trigger_counts.settled;
          return false;
        }
        // An answer is worth keeping when both sides were placed before an earlier pass. Bodies
        // are left out, as the simulation moves them without a placement number.
        if (co->getUserIndex() == kOwnerCollider && native->placed_in_pass != impl->trigger_pass &&
            static_cast<const ColliderNative*>(co->getUserPointer())->placed_in_pass != impl->trigger_pass) {
          pending = co;
          // Stands for "apart" unless addSingleResult reports a contact, so a miss is remembered
          // as well as a hit.
          pending_touching = false;
        }
      }
      ++impl->trigger_counts.narrow;
      return true;
    }
    void remember_pending() const {
      if (!pending) return;
      auto& memo = native->memo;
      auto* on = static_cast<const ColliderNative*>(pending->getUserPointer());
      auto it = std::find_if(memo.begin(), memo.end(), [&](const ColliderNative::Memo& m) { return m.other == pending; });
      // An entry left from an older placement of the same object is overwritten instead of using
      // up another place.
      if (it != memo.end()) *it = {pending, on->placement, pending_touching};
      else if (memo.size() < kMemoLimit) memo.push_back({pending, on->placement, pending_touching});
      pending = nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points that are close but still separated; a positive distance is no
      // overlap.
      if (cp.getDistance() > 0.0f) return 0;
      // Bullet may hand over the two objects in either order, so the other side and its child
      // index are picked by comparing with self.
      bool first_is_self = w0->getCollisionObject() == self;
      const btCollisionObject* other = first_is_self ? w1->getCollisionObject() : w0->getCollisionObject();
      if (other == pending) pending_touching = true;
      Collider* oc = collider_of(other, first_is_self ? index1 : index0);
      if (!oc || oc == trigger || !oc->native_) return 0;
      impl->add_pair(trigger, oc);
      return 0;
    }
  };

  // True when neither side has moved since the narrow phase last answered
  // for this pair: the answer stands (and the pair is added when touching).
  bool recall_pair(const TriggerCallback& cb, const btCollisionObject* co) {
    // Body hits are not remembered, so there is no need to search for them.
    if (co->getUserIndex() != kOwnerCollider) return false;
    auto* on = static_cast<const ColliderNative*>(co->getUserPointer());
    for (const ColliderNative::Memo& m : cb.native->memo) {
      if (m.other != co) continue;
      // The other collider has been placed again since, so the entry says nothing about it now.
      if (m.other_placement != on->placement) return false;
      if (m.touching && on->owner != cb.trigger && on->owner->native_) add_pair(cb.trigger, on->owner);
      return true;
    }
    return false;
  }

  // True when the pair is settled without the narrow phase (and added when
  // touching); false leaves it to Bullet.
  bool settle_pair(const TriggerCallback& cb, const btCollisionObject* co) {
    const btCollisionShape* shape = co->getCollisionShape();
    if (co->getUserIndex() == kOwnerCollider) {
      Certain c = cb.solid.classify(co->getWorldTransform().getOrigin(), shape);
      if (c == Certain::unsure) return false;
      Collider* oc = collider_of(co, -1);
      if (c == Certain::touching && oc && oc != cb.trigger && oc->native_) add_pair(cb.trigger, oc);
      return true;
    }
    if (co->getUserIndex() != kOwnerBody || !shape->isCompound()) return false;
    // A body: every child must be settled, or the whole body goes to Bullet.
    auto* compound = static_cast<const btCompoundShape*>(shape);
    const int n = compound->getNumChildShapes();
    // The touching children are collected as bits of one 64-bit number, which sets the limit.
    if (n > 64) return false;
    uint64_t touching = 0;
    for (int i = 0; i < n; ++i) {
      btVector3 at = co->getWorldTransform() * compound->getChildTransform(i).getOrigin();
      Certain c = cb.solid.classify(at, compound->getChildShape(i));
      // Pairs are added after this loop, not inside it: one unsure child sends the whole body to
      // Bullet, which then finds all its contacts itself.
      if (c == Certain::unsure) return false;
      if (c == Certain::touching) touching |= uint64_t{1} << i;
    }
    for (int i = 0; i < n; ++i) {
      if (!(touching >> i & 1u)) continue;
      Collider* oc = collider_of(co, i);
      if (oc && oc != cb.trigger && oc->native_) add_pair(cb.trigger, oc);
    }
    return true;
  }

  // Puts the lower id first, so that two triggers that find each other make the same pair: ids 7
  // and 3 are stored as 3, 7 both times. Repeats are removed after sorting.
  void add_pair(Collider* a, Collider* b) {
    uint64_t ia = a->pair_id_, ib = b->pair_id_;
    if (ia > ib) {
      std::swap(ia, ib);
      std::swap(a, b);
    }
    scratch.push_back({ia, ib, a, b});
  }

  static void deliver(Collider& to_side, Collider& other, bool enter) {
    GameObject& o = to_side.object();
    // Index walk: a listener may add components while we deliver.
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* comp = o.components()[i].get();
      // Asked afresh for each component, because an earlier listener may have disabled or
      // destroyed a later one or its object.
      if (!comp->active_and_enabled()) continue;
      if (auto* l = dynamic_cast<TriggerListener*>(comp)) {
        if (enter) l->on_trigger_enter(other);
        else l->on_trigger_exit(other);
      }
    }
  }

  void dispatch_events() {
    // Listeners may enable or disable colliders, which queues more events;
    // take the list first.
    while (!events.empty()) {
      std::vector<Event> now;
      now.swap(events);
      for (const Event& e : now) {
        // An exit is delivered even then, so that a listener told of an enter also hears of its
        // end.
        if (e.enter && (!e.a->native_ || !e.b->native_)) continue;  // left during delivery
        deliver(*e.a, *e.b, e.enter);
        deliver(*e.b, *e.a, e.enter);
      }
      // If listeners queued new events, the list is in use and keeps its own storage for the next
      // round.
      if (events.empty()) {
        now.clear();
        events.swap(now);  // keep the capacity
      }
    }
  }

  void update_triggers() {
    scratch.clear();
    TriggerCallback cb;
    cb.impl = this;
    for (Collider* c : colliders) {
      // A trigger without a Bullet object of its own has nothing to test with.
      if (!c->is_trigger || !c->native_ || !c->native_->standalone) continue;
      if (!c->object().active_in_hierarchy()) continue;
      cb.self = c->native_->standalone.get();
      cb.trigger = c;
      cb.solid = TriggerSolid::of(*cb.self);
      cb.native = c->native_;
      if (cb.native->memo_placement != cb.native->placement) {
        cb.native->memo.clear();  // the trigger moved: nothing it remembers holds
        cb.native->memo_placement = cb.native->placement;
      }
      dyn.contactTest(c->native_->standalone.get(), cb);
      // The last candidate is followed by no further question, so its answer is stored here,
      // before the callback turns to the next trigger.
      cb.remember_pending();
    }
    // Counted up after the walk, so placements from here on belong to the next pass.
    ++trigger_pass;
    std::sort(scratch.begin(), scratch.end());
    // One pair can appear many times, once per contact point and once from each side when both are
    // triggers.
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    // Merge the sorted lists: in scratch only = enter, in pairs only = exit.
    size_t i = 0, k = 0;
    // With 1-2 and 2-3 found now and 1-2 and 1-4 from before: 1-2 is in both and passes silently,
    // 1-4 comes before 2-3 and exits, then 2-3 enters.
    while (i < scratch.size() || k < pairs.size()) {
      if (k == pairs.size() || (i < scratch.size() && scratch[i] < pairs[k])) {
        events.push_back({scratch[i].a, scratch[i].b, true});
        ++i;
      } else if (i == scratch.size() || pairs[k] < scratch[i]) {
        events.push_back({pairs[k].a, pairs[k].b, false});
        ++k;
      } else {
        ++i;
        ++k;
      }
    }
    // Done before the dispatch: a listener that disables a collider reaches drop_pairs, which must
    // work on the pairs of this pass.
    pairs.swap(scratch);
    dispatch_events();
  }

  // A collider leaves: each pair it was in exits now.
  void drop_pairs(Collider& c, bool notify) {
    // Closes the gaps in place and keeps the order, since the merge in update_triggers needs
    // `pairs` sorted.
    size_t w = 0;
    for (size_t r = 0; r < pairs.size(); ++r) {
      if (pairs[r].a == &c || pairs[r].b == &c) {
        if (notify) events.push_back({pairs[r].a, pairs[r].b, false});
      } else {
        pairs[w++] = pairs[r];
      }
    }
    pairs.resize(w);
  }
};

// 4. PhysicsWorld and queries ----------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings) : impl_(std::make_unique<Impl>(world)) {
  impl_->dyn.setGravity(bt(settings.gravity));
  // The solver gets at least one iteration, whatever the settings say.
  impl_->dyn.getSolverInfo().m_numIterations = std::max(1, settings.solver_iterations);
  auto& r = registry();
  for (auto& [w, p] : r) {
    if (w == &world) {
      log::warn("a second PhysicsWorld for the same World replaces the first");
      // Components already registered with the first one stay in its lists until they are added
      // here or leave.
      p = this;
    }
  }
  if (std::none_of(r.begin(), r.end(), [&](auto& e) { return e.first == &world; })) r.emplace_back(&world, this);
  // Components enabled before the physics existed join now.
  std::vector<Collider*> cs;
  world.find_components(cs);
  // add queues the work and builds nothing yet, so the order of the three kinds does not matter
  // here; the next flush builds objects before joints.
  for (Collider* c : cs) add(*c);
  std::vector<RigidBody*> bs;
  world.find_components(bs);
  for (RigidBody* b : bs) add(*b);
  std::vector<Joint*> js;
  world.find_components(js);
  for (Joint* j : js) add(*j);
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  // Joints refer to bodies and bodies to collider shapes, so they are taken down in that order.
  // Clearing physics_ keeps the components, which live on, from reaching back into this world.
  for (Joint* j : m.joints) {
    m.destroy_joint_native(*j);
    j->physics_ = nullptr;
  }
  for (RigidBody* b : m.bodies) {
    m.destroy_body_native(*b, nullptr);
    b->physics_ = nullptr;
  }
  for (Collider* c : m.colliders) {
    m.destroy_collider_native(*c);
    c->physics_ = nullptr;
  }
  auto& r = registry();
  // Removes entries by this pointer, not by World, so a physics that has been replaced leaves its
  // successor registered.
  r.erase(std::remove_if(r.begin(), r.end(), [this](auto& e) { return e.second == this; }), r.end());
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
  for (auto& [w, p] : registry()) {
    if (w == &world) return p;
  }
  return nullptr;
}

void PhysicsWorld::step() { step(impl_->world.time().delta_time()); }

void PhysicsWorld::step(float dt) {
  Impl& m = *impl_;
  m.sync();
  // With 0 substeps Bullet makes one step of exactly dt instead of fixed slices. A dt of zero
  // skips the simulation, but moved objects and triggers are still handled.
  if (dt > 0.0f && std::isfinite(dt)) m.dyn.stepSimulation(dt, 0);
  m.write_back();
  m.update_triggers();
}

void PhysicsWorld::set_trigger_shortcut(bool on) { impl_->trigger_shortcut = on; }
PhysicsWorld::TriggerCounts PhysicsWorld::trigger_counts() const { return impl_->trigger_counts; }
void PhysicsWorld::set_gravity(const glm::vec3& g) { impl_->dyn.setGravity(bt(g)); }
glm::vec3 PhysicsWorld::gravity() const { return gl(impl_->dyn.getGravity()); }
size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }

// Just queues the object. Setting mass and then kinematic in one frame lists it twice and rebuilds
// it once.
void PhysicsWorld::mark_dirty(GameObject& object) { impl_->dirty.push_back(&object); }

void PhysicsWorld::add(Collider& c) {
  if (c.physics_ == this) return;
  c.physics_ = this;
  // Each registration gets a new id, so a collider that was disabled and enabled again sorts after
  // those that stayed.
  c.pair_id_ = impl_->next_id++;
  impl_->colliders.push_back(&c);
  mark_dirty(c.object());
}

void PhysicsWorld::remove(Collider& c) {
  if (c.physics_ != this) return;
  Impl& m = *impl_;
  // The exits are queued first and delivered last. Listeners run arbitrary code, so they must find
  // the collider already fully removed.
  m.drop_pairs(c, true);
  // Read before the record goes. Taking a collider out of a compound destroyed the whole body,
  // which must be built again from the remaining colliders.
  bool was_in_body = c.native_ && c.native_->body;
  m.destroy_collider_native(c);
  m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), &c), m.colliders.end());
  c.physics_ = nullptr;
  if (was_in_body) mark_dirty(c.object());
  m.dispatch_events();
}

void PhysicsWorld::add(RigidBody& b) {
  if (b.physics_ == this) return;
  b.physics_ = this;
  impl_->bodies.push_back(&b);
  mark_dirty(b.object());
}

void PhysicsWorld::remove(RigidBody& b) {
  if (b.physics_ != this) return;
  Impl& m = *impl_;
  // Kept for the time without a Bullet side; a body enabled again starts with it.
  if (b.native_) b.pending_velocity_ = gl(b.native_->body->getLinearVelocity());
  m.destroy_body_native(b, nullptr);
  m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), &b), m.bodies.end());
  b.physics_ = nullptr;
  mark_dirty(b.object());  // its colliders become standalone
}

void PhysicsWorld::add(Joint& j) {
  if (j.physics_ == this) return;
  j.physics_ = this;
  impl_->joints.push_back(&j);
  impl_->joints_dirty = true;
}

void PhysicsWorld::remove(Joint& j) {
  if (j.physics_ != this) return;
  Impl& m = *impl_;
  m.destroy_joint_native(j);
  m.joints.erase(std::remove(m.joints.begin(), m.joints.end(), &j), m.joints.end());
  j.physics_ = nullptr;
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask = kAllLayers;
  bool triggers = false;
  std::vector<RaycastHit>* all = nullptr;  // every hit when set, else the nearest
  RaycastHit best;
  bool has = false;
  btVector3 from, to;
  float length = 0.0f;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!passes(co, mask)) return false;
    // A collider of its own (triggers always are) that the ray would not
    // report is not worth the shape cast: addSingleResult would drop it.
    if (co->getUserIndex() == kOwnerCollider) {
      const Collider* c = collider_of(co, -1);
      // A body is let through below, since its compound needs the cast to tell which child is hit.
      return c && (triggers || !c->is_trigger);
    }
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound Bullet puts the child index into this field. For a mesh it is a triangle,
    // which does no harm: collider_of ignores the index for standalone colliders.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = collider_of(r.m_collisionObject, index);
    // Returning the old fraction leaves the ray at its length, so an ignored trigger does not hide
    // what lies behind it.
    if (!c || (c->is_trigger && !triggers)) return m_closestHitFraction;
    RaycastHit h;
    h.collider = c;
    h.object = &c->object();
    h.point = gl(from.lerp(to, r.m_hitFraction));
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.normal = n.length2() > 0 ? gl(n.normalized()) : glm::vec3(0.0f);
    // The fraction counts along the whole ray: 0.25 on a ray of 100 is a hit at 25.
    h.distance = r.m_hitFraction * length;
    if (all) {
      all->push_back(h);
      // The fraction stays at its start value, so Bullet does not drop hits farther along.
      return m_closestHitFraction;
    }
    // Shortens the ray to this hit. Bullet passes over anything farther, so `best` ends as the
    // nearest one.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = h;
    has = true;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  uint32_t mask = kAllLayers;
  bool triggers = false;
  const btCollisionObject* self = nullptr;
  std::vector<Collider*>* out = nullptr;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return co != self && passes(co, mask);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.0f) return 0;
    bool first_is_self = w0->getCollisionObject() == self;
    const btCollisionObject* other = first_is_self ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = collider_of(other, first_is_self ? index1 : index0);
    if (!c || (c->is_trigger && !triggers)) return 0;
    // A pair can report several contact points, and the caller gets each collider once.
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

bool ray_setup(RayCallback& cb, const glm::vec3& origin, const glm::vec3& direction, float max_distance) {
  float len = glm::length(direction);
  // The comparisons are negated so that NaN fails them too.
  if (!(len > 1e-9f) || !finite(origin) || !finite(direction) || !(max_distance > 0.0f)) return false;
  max_distance = std::min(max_distance, 1e6f);  // "infinite" rays stay finite for Bullet
  cb.from = bt(origin);
  // The direction may have any length: (0, 0, 2) with a distance of 10 ends 10 ahead, not 20.
  cb.to = bt(origin + direction / len * max_distance);
  cb.length = max_distance;
  return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance, uint32_t layer_mask, QueryTriggers triggers) {
  RayCallback cb;
  if (!ray_setup(cb, origin, direction, max_distance)) return std::nullopt;
  // Objects may have moved since the last step; the ray is cast against where they are now.
  impl_->sync();
  cb.mask = layer_mask;
  cb.triggers = triggers == QueryTriggers::collide;
  impl_->dyn.rayTest(cb.from, cb.to, cb);
  if (!cb.has) return std::nullopt;
  return cb.best;
}

void PhysicsWorld::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                               uint32_t layer_mask, std::vector<RaycastHit>& out, QueryTriggers triggers) {
  // Cleared before the checks, so an unusable ray leaves an empty list and not the hits of an
  // earlier call.
  out.clear();
  RayCallback cb;
  if (!ray_setup(cb, origin, direction, max_distance)) return;
  impl_->sync();
  cb.mask = layer_mask;
  cb.triggers = triggers == QueryTriggers::collide;
  cb.all = &out;
  impl_->dyn.rayTest(cb.from, cb.to, cb);
  // Sorted before the repeats are removed, so the first entry of each collider is its nearest.
  // Comparing addresses settles equal distances.
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
  });
  // A mesh can be crossed more than once: keep each collider's nearest hit.
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r) {
    bool seen = false;
    for (size_t k = 0; k < w; ++k) seen = seen || out[k].collider == out[r].collider;
    if (!seen) out[w++] = out[r];
  }
  out.resize(w);
}

void PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius, uint32_t layer_mask,
                                  std::vector<Collider*>& out, QueryTriggers triggers) {
  out.clear();
  if (!(radius > 0.0f) || !finite(center)) return;
  impl_->sync();
  btSphereShape sphere(radius);
  // The probe lives on the stack and is not added to the world; contactTest needs just its shape
  // and transform.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  OverlapCallback cb;
  cb.mask = layer_mask;
  cb.triggers = triggers == QueryTriggers::collide;
  cb.self = &probe;
  cb.out = &out;
  impl_->dyn.contactTest(&probe, cb);
}

// 5. components -----------------------------------------------------------------------

Collider::~Collider() {
  // Teardown of a whole World: no events, the other side may be gone.
  if (physics_) {
    PhysicsWorld::Impl& m = physics_->impl();
    // remove is not used here because it would deliver events. After a normal on_disable or
    // on_destroy physics_ is null and this part is skipped.
    m.drop_pairs(*this, false);
    m.destroy_collider_native(*this);
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), this), m.colliders.end());
  }
}

void Collider::on_enable() {
  // Without a physics yet, nothing is lost: the constructor of PhysicsWorld gathers the components
  // that are already there.
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->add(*this);
}
void Collider::on_disable() {
  if (physics_) physics_->remove(*this);
}
void Collider::on_destroy() {
  if (physics_) physics_->remove(*this);
}

// The Bullet shape is built from copies of the fields, so a change of shape, size or centre takes
// effect after this call and the next flush.
void Collider::rebuild() {
  if (physics_) physics_->mark_dirty(object());
}

RigidBody* Collider::attached_body() const {
  // Null for triggers and meshes even on an object with a body, and for colliders whose object is
  // still waiting to be built.
  return native_ && native_->body ? native_->body->owner : nullptr;
}

void Collider::load_fields(const Json& j) {
  if (auto it = j.find("shape"); it != j.end()) {
    std::string s = it->is_string() ? it->get<std::string>() : "";
    if (s == "sphere") shape = Shape::sphere;
    else if (s == "capsule") shape = Shape::capsule;
    else if (s == "box") shape = Shape::box;
    else if (s == "mesh") shape = Shape::mesh;
    else log::error("collider shape {} on '{}' is not sphere, capsule, box or mesh", it->dump(), object().name());
  }
  center = fields::vec3(j, "center", center);
  size = glm::abs(fields::vec3(j, "size", size));
  // Fields are kept within ranges make_shape can use: radius above zero, height not negative, size
  // without sign.
  radius = std::max(1e-3f, fields::number(j, "radius", radius));
  height = std::max(0.0f, fields::number(j, "height", height));
  is_trigger = fields::boolean(j, "is_trigger", is_trigger);
  if (auto it = j.find("vertices"); it != j.end()) {
    std::vector<glm::vec3> points;
    bool ok = it->is_array();
    if (ok) {
      for (const auto& p : *it) {
        glm::vec3 v;
        if (!read_vec3(p, v)) {
          ok = false;
          break;
        }
        points.push_back(v);
      }
    }
    // Three points make a triangle, so 6 points are two triangles and 7 are refused. A refused
    // list leaves the earlier triangles in place.
    if (ok && points.size() % 3 == 0) triangles = std::move(points);
    else log::error("collider vertices on '{}' are not a list of [x, y, z] triangles", object().name());
  }
}

RigidBody::~RigidBody() {
  if (physics_) {
    PhysicsWorld::Impl& m = physics_->impl();
    m.destroy_body_native(*this, nullptr);
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), this), m.bodies.end());
  }
}

void RigidBody::on_enable() {
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->add(*this);
}
void RigidBody::on_disable() {
  if (physics_) physics_->remove(*this);
}
void RigidBody::on_destroy() {
  if (physics_) physics_->remove(*this);
}

void RigidBody::load_fields(const Json& j) {
  mass_ = std::max(1e-3f, fields::number(j, "mass", mass_));
  kinematic_ = fields::boolean(j, "kinematic", kinematic_);
  use_gravity_ = fields::boolean(j, "use_gravity", use_gravity_);
  drag = std::max(0.0f, fields::number(j, "drag", drag));
  angular_drag = std::max(0.0f, fields::number(j, "angular_drag", angular_drag));
}

namespace {
// The Bullet body, built now if this frame's changes are still pending.
btRigidBody* live_body(PhysicsWorld* p, BodyNative*& native) {
  if (!p) return nullptr;
  // `native` is a reference to the component's own pointer, so the record that flush creates is
  // seen on the next line. It stays null when the body has not been registered.
  if (!native) p->impl().flush();
  return native ? native->body.get() : nullptr;
}
}  // namespace

void RigidBody::set_mass(float kg) {
  if (!(kg > 0.0f) || !std::isfinite(kg)) {
    log::warn("rigid body mass {} on '{}' is not positive; kept {}", kg, object().name(), mass_);
    return;
  }
  mass_ = kg;
  // Inertia depends on mass and shapes together, so the body is rebuilt rather than patched; its
  // velocities are carried over.
  if (physics_) physics_->mark_dirty(object());
}

void RigidBody::set_kinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // Mass, flags and sleeping rules all differ between the two kinds of body, and rebuild_object
  // sets them together.
  if (physics_) physics_->mark_dirty(object());
}

void RigidBody::set_use_gravity(bool on) {
  if (use_gravity_ == on) return;
  use_gravity_ = on;
  if (physics_) physics_->mark_dirty(object());
}

glm::vec3 RigidBody::velocity() const {
  // Before the body is built, this is the value it will start with. Reading does not trigger a
  // flush.
  return native_ ? gl(native_->body->getLinearVelocity()) : pending_velocity_;
}

void RigidBody::set_velocity(const glm::vec3& v) {
  if (!finite(v)) return;
  // Stored first, because live_body may build the body right here and takes its starting velocity
  // from this field.
  pending_velocity_ = v;
  if (btRigidBody* rb = live_body(physics_, native_); rb && !kinematic_) {
    rb->setLinearVelocity(bt(v));
    rb->activate(true);
  }
}

glm::vec3 RigidBody::angular_velocity() const {
  return native_ ? gl(native_->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::set_angular_velocity(const glm::vec3& w) {
  if (!finite(w)) return;
  // There is no pending value for the spin: without a live body, or on a kinematic one, the call
  // has no effect.
  if (btRigidBody* rb = live_body(physics_, native_); rb && !kinematic_) {
    rb->setAngularVelocity(bt(w));
    rb->activate(true);
  }
}

void RigidBody::add_force(const glm::vec3& force, ForceMode mode) {
  if (!finite(force) || kinematic_) return;
  btRigidBody* rb = live_body(physics_, native_);
  if (!rb) return;
  // Bullet does not wake a body for an applied force, and a sleeping one would ignore it.
  rb->activate(true);
  switch (mode) {
    case ForceMode::force: rb->applyCentralForce(bt(force)); break;
    // Multiplied by mass so that it cancels out. For a body of 2 kg and a value of 10, force
    // accelerates by 5 and acceleration by 10; impulse adds a speed of 5 and velocity_change 10.
    case ForceMode::acceleration: rb->applyCentralForce(bt(force * mass_)); break;
    case ForceMode::impulse: rb->applyCentralImpulse(bt(force)); break;
    case ForceMode::velocity_change: rb->setLinearVelocity(rb->getLinearVelocity() + bt(force)); break;
  }
}

void RigidBody::add_torque(const glm::vec3& torque, ForceMode mode) {
  if (!finite(torque) || kinematic_) return;
  btRigidBody* rb = live_body(physics_, native_);
  if (!rb) return;
  rb->activate(true);
  switch (mode) {
    case ForceMode::force: rb->applyTorque(bt(torque)); break;
    case ForceMode::acceleration: rb->applyTorque(bt(torque * mass_)); break;
    case ForceMode::impulse: rb->applyTorqueImpulse(bt(torque)); break;
    // Adds to the spin directly, so mass and inertia play no part.
    case ForceMode::velocity_change: rb->setAngularVelocity(rb->getAngularVelocity() + bt(torque)); break;
  }
}

void RigidBody::add_explosion_force(float force, const glm::vec3& position, float radius, float upward_modifier,
                                    ForceMode mode) {
  if (!std::isfinite(force) || !finite(position) || !std::isfinite(radius) || !std::isfinite(upward_modifier)) return;
  btRigidBody* rb = live_body(physics_, native_);
  if (!rb || kinematic_) return;
  glm::vec3 centre = gl(rb->getCenterOfMassPosition());
  // The push starts from a point lowered by the modifier, which tilts it upward for bodies at the
  // height of the blast. Reach and falloff are still measured from the real position.
  glm::vec3 source = position - glm::vec3(0.0f, upward_modifier, 0.0f);
  float distance = glm::length(centre - position);
  if (radius > 0.0f && distance > radius) return;
  glm::vec3 away = centre - source;
  float away_length = glm::length(away);
  // A body right at the source has no direction away from it and is thrown straight up.
  glm::vec3 direction = away_length > 1e-5f ? away / away_length : glm::vec3(0.0f, 1.0f, 0.0f);
  // Falls evenly to zero at the edge: force 100 with radius 10 at distance 4 leaves 60. A radius
  // of zero or less means no limit and full force.
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  add_force(direction * (force * falloff), mode);
}

// A body without a Bullet side counts as awake.
bool RigidBody::is_sleeping() const { return native_ && !native_->body->isActive(); }

void RigidBody::wake_up() {
  if (native_) native_->body->activate(true);
}

// Joint -------------------------------------------------------------------------

Joint::~Joint() {
  if (physics_) {
    PhysicsWorld::Impl& m = physics_->impl();
    m.destroy_joint_native(*this);
    m.joints.erase(std::remove(m.joints.begin(), m.joints.end(), this), m.joints.end());
  }
}

void Joint::on_enable() {
  if (PhysicsWorld* p = PhysicsWorld::of(world())) p->add(*this);
}
void Joint::on_disable() {
  if (physics_) physics_->remove(*this);
}
void Joint::on_destroy() {
  if (physics_) physics_->remove(*this);
}

void Joint::load_fields(const Json& j) {
  if (auto it = j.find("type"); it != j.end()) {
    std::string s = it->is_string() ? it->get<std::string>() : "";
    if (s == "ball") type = Type::ball;
    else if (s == "hinge") type = Type::hinge;
    else log::error("joint type {} on '{}' is not ball or hinge", it->dump(), object().name());
  }
  if (auto it = j.find("connected"); it != j.end()) {
    // The name alone is kept, since the other object may not exist yet; build_joint looks it up
    // once both bodies are needed.
    if (it->is_string()) connected_name = it->get<std::string>();
    else log::error("joint 'connected' on '{}' is not an object name", object().name());
  }
  anchor = fields::vec3(j, "anchor", anchor);
  axis = fields::vec3(j, "axis", axis);
  low = fields::number(j, "low", low);
  high = fields::number(j, "high", high);
  swing = fields::number(j, "swing", swing);
  twist = fields::number(j, "twist", twist);
}

void register_physics_components() {
  auto& registry = ComponentRegistry::instance();
  registry.add<Collider>("Collider");
  registry.add<RigidBody>("RigidBody");
  registry.add<Joint>("Joint");
}

}  // namespace engine
