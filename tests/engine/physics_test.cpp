/*
 * Exercises PhysicsWorld against objects living in a World: ray and overlap queries, trigger
 * events, rigid bodies, joints and lifetimes. The fixture's frame() runs fixed updates and physics
 * steps, then the late update, the flush of destroyed objects and the clock. Many queries are made
 * with no step after a change, since they have to see new transforms, layers and activation by
 * themselves. Two tests run one scenario twice and demand exactly equal results, once with the
 * trigger shortcut on and off and once on fresh and on reused Bullet objects.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {
namespace {

// Both differ from layer 0, the default in box(), so a mask for one of them leaves plain scenery
// out.
constexpr int kEnemyLayer = 8;
constexpr int kWallLayer = 9;

class Physics : public ::testing::Test {
 protected:
  // TemplateFieldsLoad builds components from their type names, so the types are registered before
  // a test body runs.
  void SetUp() override {
    log::set_quiet(true);
    register_physics_components();
  }

  // One frame the way the app runs it: component updates, then physics.
  void frame(int steps = 1) {
    // A call with several steps still has one late update and one flush, at the end. An object
    // destroyed just before frame(3) is therefore still pending during those three steps.
    for (int i = 0; i < steps; ++i) {
      world_.fixed_update();
      physics_.step();
    }
    world_.late_update();
    world_.flush_destroyed();
    world_.time().end_frame();
  }

  // size is the full extent: a box 1 deep at z = 5 has its near face at z = 4.5.
  Collider& box(const std::string& name, glm::vec3 at, glm::vec3 size, int layer = 0) {
    GameObject& o = world_.create(name);
    o.set_layer(layer);
    o.transform().position = at;
    auto& c = o.add_component<Collider>();
    c.shape = Collider::Shape::box;
    c.size = size;
    return c;
  }

  Collider& sphere(const std::string& name, glm::vec3 at, float radius, bool trigger = false) {
    GameObject& o = world_.create(name);
    o.transform().position = at;
    auto& c = o.add_component<Collider>();
    c.shape = Collider::Shape::sphere;
    c.radius = radius;
    c.is_trigger = trigger;
    return c;
  }

  // The order matters: the world points to the clock and the physics to the world. Members are
  // destroyed in reverse, so the physics goes first and the clock last.
  ManualClock clock_;
  World world_{&clock_};
  PhysicsWorld physics_{world_};
};

// One bit per layer, for example 8 gives 256. The layer must be from 0 to 31, as a wider shift of
// a 32-bit value is undefined.
uint32_t mask_of(int layer) { return 1u << layer; }

TEST_F(Physics, NearestHitSkipsCloserColliderOnMaskedLayer) {
  Collider& near_wall = box("Wall", {0, 0, 5}, {4, 4, 1}, kWallLayer);
  Collider& enemy = box("Enemy", {0, 0, 10}, {1, 2, 1}, kEnemyLayer);

  struct Case {
    uint32_t mask;
    Collider* expected;
    float distance;
  };
  // The near faces lie half a metre before the centres, at 5 - 0.5 and 10 - 0.5. Nothing is on
  // layer 3, so the last mask must find nothing although the ray crosses both boxes.
  const Case cases[] = {
      {kAllLayers, &near_wall, 4.5f},
      {mask_of(kEnemyLayer), &enemy, 9.5f},
      {mask_of(kWallLayer), &near_wall, 4.5f},
      {mask_of(3), nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    auto hit = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value()) << "mask " << c.mask;
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << "mask " << c.mask;
    EXPECT_EQ(hit->collider, c.expected);
    EXPECT_EQ(hit->object, &c.expected->object());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
  }
  // Too short to reach either.
  EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 4.0f).has_value());

  std::vector<RaycastHit> all;
  physics_.raycast_all({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers, all);
  // Hits come back nearest first, the wall at 4.5 and then the enemy at 9.5.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, &near_wall);
  EXPECT_EQ(all[1].collider, &enemy);
}

TEST_F(Physics, RaysPassThroughTriggersToTheSameHitUnlessAskedForThem) {
  // The wall's faces are at z = 11.5 and 12.5. The triggers lie before it, Zone over z 3 to 7 and
  // Pickup over 8.5 to 9.5.
  Collider& wall = box("Wall", {0, 0, 12}, {6, 6, 1});
  Collider& zone = sphere("Zone", {0, 0, 5}, 2.0f, true);
  Collider& pickup = sphere("Pickup", {0.5f, 0.2f, 9}, 0.5f, true);
  frame();
  struct Ray {
    glm::vec3 from, direction;
    float length;
    bool trigger_first;  // the nearest of all, triggers included, is a trigger
  };
  const Ray rays[] = {
      {{0, 0, 0}, {0, 0, 1}, 100.0f, true},         // through both triggers to the wall
      {{0.5f, 0.2f, 0}, {0, 0, 1}, 1e4f, true},     // the aim ray's length
      {{0, 0, 5}, {0.05f, 0.01f, 1}, 50.0f, true},  // from inside a trigger
      {{0, 0, 0}, {0, 0, 1}, 8.0f, true},           // ends in the triggers: no hit
      {{0, 0, 20}, {0, 0, -1}, 100.0f, false},      // the wall's far side, the triggers behind it
  };
  for (const Ray& r : rays) {
    SCOPED_TRACE(testing::Message() << "ray from z " << r.from.z << " length " << r.length);
    // The previous round ended with both triggers switched off for its bare ray.
    zone.object().set_active(true);
    pickup.object().set_active(true);
    auto hit = physics_.raycast(r.from, r.direction, r.length);
    std::vector<RaycastHit> all, all_with_triggers;
    physics_.raycast_all(r.from, r.direction, r.length, kAllLayers, all);
    physics_.raycast_all(r.from, r.direction, r.length, kAllLayers, all_with_triggers, QueryTriggers::collide);
    auto with_triggers = physics_.raycast(r.from, r.direction, r.length, kAllLayers, QueryTriggers::collide);
    // The same ray with no triggers in the world at all.
    zone.object().set_active(false);
    pickup.object().set_active(false);
    auto bare = physics_.raycast(r.from, r.direction, r.length);
    ASSERT_EQ(hit.has_value(), bare.has_value());
    if (hit) {
      EXPECT_EQ(hit->collider, &wall);
      EXPECT_EQ(hit->collider, bare->collider);
      // Compared exactly, not within a tolerance: passing over a trigger must not alter the
      // numbers of the hit behind it.
      EXPECT_EQ(hit->distance, bare->distance);
      EXPECT_EQ(hit->point, bare->point);
      EXPECT_EQ(hit->normal, bare->normal);
    }
    for (const RaycastHit& h : all) EXPECT_FALSE(h.collider->is_trigger);
    EXPECT_EQ(all.size(), hit ? 1u : 0u);
    ASSERT_TRUE(with_triggers.has_value());
    EXPECT_EQ(with_triggers->collider->is_trigger, r.trigger_first);
    // Zone lies on each of these rays, on the last one beyond the wall, so the list with triggers
    // is longer even where the nearest hit is the same.
    EXPECT_GT(all_with_triggers.size(), all.size());
  }
}

TEST_F(Physics, DeactivatedDisabledOrRelayeredColliderStopsBeingHitAtOnce) {
  enum class Change { deactivate, disable_collider, move_to_other_layer, deactivate_parent };
  for (Change change : {Change::deactivate, Change::disable_collider, Change::move_to_other_layer,
                        Change::deactivate_parent}) {
    GameObject& parent = world_.create("Parent");
    Collider& enemy = box("Enemy", {0, 0, 10}, {1, 2, 1}, kEnemyLayer);
    enemy.object().set_parent(&parent);
    // The collider is stepped and hit once before the change, so the miss afterwards cannot come
    // from a collider the physics had not taken in.
    frame();
    auto before = physics_.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, mask_of(kEnemyLayer));
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->collider, &enemy);

    switch (change) {
      case Change::deactivate: enemy.object().set_active(false); break;
      case Change::disable_collider: enemy.set_enabled(false); break;
      case Change::move_to_other_layer: enemy.object().set_layer(kWallLayer); break;
      case Change::deactivate_parent: parent.set_active(false); break;
    }
    // No step in between: the very next query must miss.
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, mask_of(kEnemyLayer)).has_value())
        << "change " << static_cast<int>(change);
    std::vector<Collider*> found;
    // The overlap query is a separate path and must drop the collider just as promptly. The sphere
    // is centred on the enemy, so an eligible one would be found.
    physics_.overlap_sphere({0, 0, 10}, 2.0f, mask_of(kEnemyLayer), found);
    EXPECT_TRUE(found.empty()) << "change " << static_cast<int>(change);
    // Takes the enemy along as its child. The frame then flushes both, so the next round's ray
    // meets none but its own enemy.
    parent.destroy();
    frame();
  }
}

TEST_F(Physics, MovedObjectIsHitAtItsNewPlaceInTheSameFrame) {
  Collider& enemy = box("Enemy", {0, 0, 10}, {1, 2, 1}, kEnemyLayer);
  frame();
  ASSERT_TRUE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 100.0f).has_value());

  // Written straight to the transform with no step after it, so the queries below have to bring
  // the collider up to date themselves.
  enemy.object().transform().position = {20, 0, 10};
  EXPECT_FALSE(physics_.raycast({0, 0, 0}, {0, 0, 1}, 100.0f).has_value());
  auto hit = physics_.raycast({20, 0, 0}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &enemy);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  // A child collider follows a parent moved this frame too.
  GameObject& zombie = world_.create("Zombie");
  Collider& head = sphere("Head", {0, 1.5f, 0}, 0.25f);
  // The zombie is still at the origin, so the head's local and world positions are both (0, 1.5,
  // 0) at this point.
  head.object().set_parent(&zombie);
  zombie.transform().position = {-30, 0, 0};
  hit = physics_.raycast({-30, 1.5f, -5}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &head);
  // The ray starts 5 m before the centre: 5 - 0.25 is 4.75. Doubling the object's scale below
  // makes the radius 0.5 and the distance 4.5.
  EXPECT_NEAR(hit->distance, 4.75f, 1e-3f);
  // The centre offset and the object's scale count.
  head.object().transform().scale = glm::vec3(2.0f);
  hit = physics_.raycast({-30, 1.5f, -5}, {0, 0, 1}, 100.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(Physics, DeepColliderFollowsAMoveAtEveryLevelAboveItAndStillOnesStayPut) {
  // A head collider on a figure's head bone: nine objects from the root.
  std::vector<GameObject*> chain;
  for (int i = 0; i < 8; ++i) {
    GameObject& o = world_.create("Bone_" + std::to_string(i), chain.empty() ? nullptr : chain.back());
    o.transform().position = i == 0 ? glm::vec3(0, 0, 10) : glm::vec3(0, 0.2f, 0);
    chain.push_back(&o);
  }
  Collider& head = sphere("Head_Collider", {0, 0, 0}, 0.25f);
  head.object().set_parent(chain.back());
  // Set after the reparenting, so this is the offset from the last bone and not a place in the
  // world.
  head.object().transform().position = {0, 0.1f, 0};
  frame();
  // Bone_0 is at height 0, the seven bones above it add 0.2 each, and the head adds 0.1, which
  // makes 1.5.
  const float y = 7 * 0.2f + 0.1f;  // the head's height
  auto hits_at = [&](float x) {
    auto hit = physics_.raycast({x, y, 0}, {0, 0, 1}, 100.0f);
    // The sphere's front is 10 - 0.25 = 9.75 away. Checking the distance as well as the collider
    // catches one that is only roughly in place.
    return hit.has_value() && hit->collider == &head && std::abs(hit->distance - 9.75f) < 1e-3f;
  };
  ASSERT_TRUE(hits_at(0.0f));
  for (int level = 0; level < 8; ++level) {
    // No bone is turned, so 3 m at any level shifts the head by 3 m. That is far more than its
    // radius of 0.25, so a ray at the old place must miss.
    chain[level]->transform().position.x += 3.0f;
    frame();
    EXPECT_TRUE(hits_at(3.0f)) << "level " << level << " moved";
    EXPECT_FALSE(hits_at(0.0f)) << "level " << level << " moved";
    chain[level]->transform().position.x -= 3.0f;
    frame();
    EXPECT_TRUE(hits_at(0.0f)) << "level " << level << " moved back";
    // Steps without movement have their own check, because a collider that is not updated while
    // still must keep its last pose.
    frame(3);  // standing still
    EXPECT_TRUE(hits_at(0.0f)) << "level " << level << " standing still";
  }
  // Moved under another parent, the collider goes with it.
  GameObject& other = world_.create("Other");
  other.transform().position = {6, 0, 10};
  // The bone keeps its local offset, so it now hangs from x = 6. Other has the same height and
  // depth as Bone_0, which leaves the head at height y.
  chain[1]->set_parent(&other);
  frame();
  EXPECT_TRUE(hits_at(6.0f));
  EXPECT_FALSE(hits_at(0.0f));
}

// Sits on a collider's object and counts what physics reports to it; the argument is the collider
// on the other side. last is not owned, so compare it but do not follow it once that collider may
// be gone.
class Counter : public Component, public TriggerListener {
 public:
  void on_trigger_enter(Collider& other) override {
    ++enters;
    last = &other;
  }
  void on_trigger_exit(Collider& other) override {
    ++exits;
    last = &other;
  }
  int enters = 0;
  int exits = 0;
  Collider* last = nullptr;
};

TEST_F(Physics, TriggerEnterAndExitOncePerPair) {
  Collider& zone = sphere("Zone", {0, 0, 0}, 2.0f, true);
  auto& zone_count = zone.object().add_component<Counter>();
  Collider& walker = box("Walker", {10, 0, 0}, {1, 1, 1});
  auto& walker_count = walker.object().add_component<Counter>();
  // A second shape on the walker: each collider is its own pair.
  auto& hat = walker.object().add_component<Collider>();
  hat.shape = Collider::Shape::sphere;
  hat.radius = 0.3f;
  hat.center = {0, 0.6f, 0};

  frame();
  EXPECT_EQ(zone_count.enters, 0);
  walker.object().transform().position = {0.5f, 0, 0};
  frame(5);  // staying inside enters once per pair
  // Two pairs, box with zone and hat with zone, entered once each; the further steps inside add
  // nothing. The walker also counts 2, as both of its colliders report to the same object.
  EXPECT_EQ(zone_count.enters, 2);
  EXPECT_EQ(walker_count.enters, 2);
  EXPECT_EQ(walker_count.last, &zone);
  EXPECT_EQ(zone_count.exits, 0);

  walker.object().transform().position = {10, 0, 0};
  frame(3);
  EXPECT_EQ(zone_count.exits, 2);
  EXPECT_EQ(walker_count.exits, 2);
  EXPECT_EQ(zone_count.enters, 2);
}

// Writes every enter and exit it gets, with the step it came in, to one log.
class EventLog : public Component, public TriggerListener {
 public:
  void on_trigger_enter(Collider& other) override { write('+', other); }
  void on_trigger_exit(Collider& other) override { write('-', other); }
  // Makes lines such as 42+Street/Walker_3, the listener's own object first. Step, direction,
  // names and order of arrival are all in the text, so comparing two logs as strings compares them
  // too.
  void write(char what, Collider& other) {
    *log += std::to_string(*step) + what + object().name() + "/" + other.object().name() + "\n";
  }
  std::string* log = nullptr;
  const int* step = nullptr;
};

// Zones of every trigger shape, some turned, and walkers of every shape
// (standalone, and a kinematic body of two shapes) wandering in and out of
// them on seeded paths; returns the log of every trigger event.
std::string wander_through_zones(bool shortcut, PhysicsWorld::TriggerCounts& counts) {
  // Each call has a world of its own, so the two runs share no state. The listeners get the
  // addresses of log and step, and must have them before the first event.
  ManualClock clock;
  World world(&clock);
  PhysicsWorld physics(world);
  physics.set_trigger_shortcut(shortcut);
  std::string log;
  int step = 0;
  auto listen = [&](GameObject& o) {
    auto& l = o.add_component<EventLog>();
    l.log = &log;
    l.step = &step;
  };
  auto collider = [](GameObject& o, Collider::Shape shape, glm::vec3 size, float radius, float height) -> Collider& {
    auto& c = o.add_component<Collider>();
    c.shape = shape;
    c.size = size;
    c.radius = radius;
    c.height = height;
    return c;
  };
  struct ZoneDef {
    const char* name;
    Collider::Shape shape;
    glm::vec3 at, size;
    float radius, height, turn;  // turn [Units: degrees] about Y
  };
  const ZoneDef zones[] = {
      {"Street", Collider::Shape::box, {0, 1, 0}, {8, 3, 14}, 0, 0, 0},
      {"Turned", Collider::Shape::box, {6, 0, 4}, {3, 2, 5}, 0, 0, 35},
      {"Barrel", Collider::Shape::sphere, {-4, 0, -3}, {}, 2.5f, 0, 0},
      {"Pillar", Collider::Shape::capsule, {3, 1, -5}, {}, 1.2f, 5.0f, 20},
  };
  for (const ZoneDef& z : zones) {
    GameObject& o = world.create(z.name);
    o.transform().position = z.at;
    // Tilts about X by half the turn, then turns about Y: 35 degrees goes with a tilt of 17.5. A
    // turn of 0 leaves the zone square to the axes.
    o.transform().rotation = glm::angleAxis(glm::radians(z.turn), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(z.turn * 0.5f), glm::vec3(1, 0, 0));
    collider(o, z.shape, z.size, z.radius, z.height).is_trigger = true;
    listen(o);
  }
  GameObject* jumping_zone = world.find("Turned");
  std::vector<GameObject*> walkers;
  for (int i = 0; i < 12; ++i) {
    GameObject& o = world.create("Walker_" + std::to_string(i));
    // Twelve walkers make three of each kind, with sizes that grow: the spheres have radii 0.25,
    // 0.65 and 1.05.
    switch (i % 4) {
      case 0: collider(o, Collider::Shape::sphere, {}, 0.25f + 0.1f * static_cast<float>(i), 0); break;
      case 1: collider(o, Collider::Shape::capsule, {}, 0.4f, 1.8f); break;
      case 2: collider(o, Collider::Shape::box, {0.6f, 1.7f, 0.4f + 0.2f * static_cast<float>(i)}, 0, 0); break;
      case 3: {
        collider(o, Collider::Shape::capsule, {}, 0.35f, 1.6f);
        collider(o, Collider::Shape::sphere, {}, 0.3f, 0).center = {0, 1.1f, 0};
        auto& body = o.add_component<RigidBody>();
        // Kinematic, so the walker stays on the path written below and is not moved by gravity or
        // contacts.
        body.set_kinematic(true);
        break;
      }
    }
    listen(o);
    walkers.push_back(&o);
  }
  // A fixed seed gives both runs the same paths. Which walkers draw numbers depends on step and
  // index alone, not on what physics reports, so the sequences cannot drift apart.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<glm::vec3> velocity(walkers.size());
  for (GameObject* w : walkers) w->transform().position = {unit(rng) * 12, unit(rng), unit(rng) * 12};
  // Uses the step declared above and not a new loop variable, because the listeners read it
  // through their pointer.
  for (step = 0; step < 900; ++step) {
    // One zone jumps now and then, so what was remembered of it must go.
    if (step % 150 == 149) jumping_zone->transform().position += glm::vec3(-2.5f, 0, 1.5f);
    for (size_t i = 0; i < walkers.size(); ++i) {
      // Every third walker stops for a second now and then: still pairs.
      if (i % 3 == 0 && (step / 60) % 2 == 1) continue;
      // A wander that turns a little each step, pulled back towards the zones.
      glm::vec3& v = velocity[i];
      glm::vec3& p = walkers[i]->transform().position;
      // The random push is at most 0.06 per axis and the 0.9 damps what came before. The pull home
      // grows with distance, 0.024 per step at 12 m, so walkers keep crossing the zone borders and
      // do not drift away.
      v = 0.9f * v + 0.1f * glm::vec3(unit(rng), 0.3f * unit(rng), unit(rng)) * 0.6f - 0.002f * p;
      p += v;
      walkers[i]->transform().rotation =
          glm::angleAxis(0.05f * static_cast<float>(step + i), glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
    }
    world.fixed_update();
    physics.step(static_cast<float>(Time::kFixedStep));
    world.late_update();
    world.flush_destroyed();
    world.time().end_frame();
  }
  counts = physics.trigger_counts();
  return log;
}

TEST(PhysicsTriggers, ShortcutFindsTheSameEntersStaysAndExitsAsTheNarrowPhase) {
  log::set_quiet(true);
  register_physics_components();
  PhysicsWorld::TriggerCounts with{}, without{};
  const std::string fast = wander_through_zones(true, with);
  const std::string full = wander_through_zones(false, without);
  EXPECT_EQ(fast, full);
  // The walk crosses boundaries often, and the shortcut settles most pairs.
  size_t enters = static_cast<size_t>(std::count(full.begin(), full.end(), '+'));
  // Two empty logs would also be equal, so the walk must be shown to have produced events. The
  // listeners on both sides write an enter, so this counts log lines and not pairs.
  EXPECT_GT(enters, 100u);
  // With the shortcut off, each pair has to go to the narrow phase.
  EXPECT_EQ(without.settled + without.remembered, 0u);
  EXPECT_GT(with.settled, with.narrow);
  EXPECT_GT(with.remembered, 0u) << "the zones overlap each other and stand still";
  // A pair is settled, remembered or sent to the narrow phase. An equal total shows that the
  // shortcut answers pairs by another route and does not drop them.
  EXPECT_EQ(with.settled + with.remembered + with.narrow, without.narrow) << "the same pairs are looked at";
}

TEST_F(Physics, TriggerExitOnDeactivationAndOnDestroy) {
  enum class End { deactivate_walker, destroy_walker, deactivate_zone, destroy_zone };
  for (End end : {End::deactivate_walker, End::destroy_walker, End::deactivate_zone, End::destroy_zone}) {
    Collider& zone = sphere("Zone", {0, 0, 0}, 2.0f, true);
    auto& zone_count = zone.object().add_component<Counter>();
    Collider& walker = sphere("Walker", {0.5f, 0, 0}, 0.5f);
    auto& walker_count = walker.object().add_component<Counter>();
    frame();
    ASSERT_EQ(zone_count.enters, 1);
    ASSERT_EQ(walker_count.enters, 1);

    // Picks the side that goes away and watches the counter on the other one, which is still alive
    // to be read after the leaving object has been flushed.
    bool zone_leaves = end == End::deactivate_zone || end == End::destroy_zone;
    GameObject& leaving = zone_leaves ? zone.object() : walker.object();
    Counter& staying = zone_leaves ? walker_count : zone_count;
    if (end == End::deactivate_walker || end == End::deactivate_zone) {
      // Deactivation reports the exit from within set_active, before any step. Destroying is
      // deferred, so that branch is checked only after the frames below.
      leaving.set_active(false);
      EXPECT_EQ(staying.exits, 1) << "exit at once, end " << static_cast<int>(end);
    } else {
      leaving.destroy();
    }
    frame(3);
    // Still 1 after three more steps: an exit already given must not be repeated when physics next
    // compares its pairs.
    EXPECT_EQ(staying.exits, 1) << "end " << static_cast<int>(end);
    EXPECT_EQ(staying.enters, 1) << "end " << static_cast<int>(end);

    if (end == End::deactivate_walker || end == End::deactivate_zone) {
      // Back again: a fresh enter.
      leaving.set_active(true);
      frame();
      EXPECT_EQ(staying.enters, 2) << "end " << static_cast<int>(end);
    }
    // The object destroyed above has been flushed and its reference is dead, so it must not be
    // touched. The other one goes now, to leave the next round an empty space.
    if (end != End::destroy_zone) zone.object().destroy();
    if (end != End::destroy_walker) walker.object().destroy();
    frame();
  }
}

TEST_F(Physics, FallingBodyLandsOnABoxAndRests) {
  // The top face is at y = 0, so a crate 1 m high comes to rest with its centre at 0.5 and its top
  // at 1.0.
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Collider& crate = box("Crate", {0, 5, 0}, {1, 1, 1});
  auto& body = crate.object().add_component<RigidBody>();
  body.set_mass(10.0f);
  EXPECT_EQ(crate.attached_body(), nullptr);  // built at the next step
  frame();
  EXPECT_EQ(crate.attached_body(), &body);
  frame(30);
  EXPECT_LT(crate.object().transform().position.y, 5.0f);
  // Checked while still falling: the simulated pose must reach the transform, and velocity() must
  // report the downward motion.
  EXPECT_LT(body.velocity().y, -1.0f);
  frame(240);
  EXPECT_NEAR(crate.object().transform().position.y, 0.5f, 0.05f);
  EXPECT_LT(glm::length(body.velocity()), 0.05f);

  // Rays hit the body where it lies.
  auto hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &crate);
  EXPECT_NEAR(hit->point.y, 1.0f, 0.06f);
}

TEST_F(Physics, KinematicBodyFollowsItsTransformAndGravityCanBeOff) {
  Collider& lift = box("Lift", {0, 0, 0}, {1, 1, 1});
  auto& lift_body = lift.object().add_component<RigidBody>();
  // Gravity does not move a kinematic body, so the lift holds its height. The balloon stays a
  // dynamic body and holds its own only because its gravity is off.
  lift_body.set_kinematic(true);
  Collider& balloon = sphere("Balloon", {5, 3, 0}, 0.5f);
  auto& balloon_body = balloon.object().add_component<RigidBody>();
  balloon_body.set_use_gravity(false);
  frame(60);
  EXPECT_NEAR(lift.object().transform().position.y, 0.0f, 1e-4f);
  EXPECT_NEAR(balloon.object().transform().position.y, 3.0f, 1e-4f);
  lift.object().transform().position = {0, 4, 0};
  frame();
  auto hit = physics_.raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &lift);
  EXPECT_NEAR(hit->point.y, 4.5f, 1e-3f);
  // The step must take the written height over into the body and not put the body's old pose back
  // into the transform.
  EXPECT_NEAR(lift.object().transform().position.y, 4.0f, 1e-4f);
}

TEST_F(Physics, ExplosionPushesAwayFromTheCentreHarderWhenCloser) {
  // With no gravity the speeds below come from the blast alone.
  physics_.set_gravity({0, 0, 0});
  struct Placed {
    glm::vec3 at;
    RigidBody* body;
  };
  std::vector<Placed> placed;
  for (glm::vec3 at : {glm::vec3(2, 0, 0), glm::vec3(-4, 0, 0), glm::vec3(0, 0, 6), glm::vec3(0, 0, -12)}) {
    Collider& c = sphere("Debris", at, 0.5f);
    placed.push_back({at, &c.object().add_component<RigidBody>()});
  }
  // No step has run since the bodies were added, yet the impulse must count and show in velocity()
  // at once.
  for (auto& p : placed) p.body->add_explosion_force(100.0f, {0, 0, 0}, 10.0f, 0.0f, ForceMode::impulse);
  std::vector<float> speeds;
  for (auto& p : placed) {
    glm::vec3 v = p.body->velocity();
    speeds.push_back(glm::length(v));
    // The body 12 m away gets no push, and normalising its zero velocity would give NaN.
    if (glm::length(p.at) <= 10.0f) {
      EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(p.at)), 0.99f) << "away from the centre";
    }
  }
  // Linear fall-off: 100 * (1 - d / 10) for a 1 kg body.
  EXPECT_NEAR(speeds[0], 80.0f, 0.5f);
  EXPECT_NEAR(speeds[1], 60.0f, 0.5f);
  EXPECT_NEAR(speeds[2], 40.0f, 0.5f);
  EXPECT_FLOAT_EQ(speeds[3], 0.0f);  // beyond the radius
  frame();
  EXPECT_GT(placed[0].body->object().transform().position.x, 2.0f);

  // The upward modifier lifts the push.
  Collider& barrel = sphere("Barrel", {30, 0, 0}, 0.5f);
  auto& barrel_body = barrel.object().add_component<RigidBody>();
  // The centre is level with the barrel and 2 m to its side, so without the modifier of 1.0 the
  // push would have no upward part.
  barrel_body.add_explosion_force(50.0f, {28, 0, 0}, 10.0f, 1.0f, ForceMode::impulse);
  EXPECT_GT(barrel_body.velocity().y, 1.0f);
  EXPECT_GT(barrel_body.velocity().x, 1.0f);
}

TEST_F(Physics, RagdollOfJointedBodiesFallsAndSettles) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& root = world_.create("Ragdoll");
  // Fills in the measures of both shapes: the box uses size, the capsule radius and height. The
  // part centres are 0.6 apart in height, from 2.6 down to 0.8.
  auto part = [&](const char* name, glm::vec3 at, Collider::Shape shape) -> GameObject& {
    GameObject& o = world_.create(name, &root);
    o.transform().position = at;
    auto& c = o.add_component<Collider>();
    c.shape = shape;
    c.size = {0.4f, 0.6f, 0.3f};
    c.radius = 0.12f;
    c.height = 0.6f;
    o.add_component<RigidBody>().set_mass(5.0f);
    return o;
  };
  GameObject& pelvis = part("Pelvis", {0, 2.0f, 0}, Collider::Shape::box);
  part("Chest", {0, 2.6f, 0}, Collider::Shape::box);
  part("Thigh", {0.1f, 1.4f, 0}, Collider::Shape::capsule);
  part("Shin", {0.1f, 0.8f, 0}, Collider::Shape::capsule);
  // Both parts must exist already, as the result of find_child is used without a check. The anchor
  // is in the child's own space: 0.3 below the chest's centre is y = 2.3, halfway to the pelvis,
  // and the other two are halfway as well.
  auto join = [&](const char* child, const char* to, Joint::Type type, glm::vec3 anchor) {
    auto& j = root.find_child(child)->add_component<Joint>();
    j.type = type;
    j.connected_name = to;
    j.anchor = anchor;
    j.axis = {1, 0, 0};
    j.low = 0.0f;
    j.high = 120.0f;
  };
  join("Chest", "Pelvis", Joint::Type::ball, {0, -0.3f, 0});
  join("Thigh", "Pelvis", Joint::Type::ball, {0, 0.3f, 0});
  join("Shin", "Thigh", Joint::Type::hinge, {0, 0.3f, 0});
  // A push so it falls over instead of standing on its shin.
  frame();
  pelvis.get_component<RigidBody>()->add_force({1, 0, 0.5f}, ForceMode::impulse);
  frame(600);
  for (const char* name : {"Pelvis", "Chest", "Thigh", "Shin"}) {
    GameObject* o = root.find_child(name);
    EXPECT_LT(glm::length(o->get_component<RigidBody>()->velocity()), 0.1f) << name;
    // Part positions are local to the ragdoll's root, which has no body and stays at the origin,
    // so they read as heights above the ground.
    EXPECT_GT(o->transform().position.y, 0.0f) << name << " stays above the ground";
    EXPECT_LT(o->transform().position.y, 1.0f) << name << " lies down";
  }
  // The joints hold: neighbours stay close.
  float gap = glm::distance(root.find_child("Shin")->transform().position,
                            root.find_child("Thigh")->transform().position);
  // The two centres start 0.6 apart, each 0.3 from the hinge. As long as the hinge holds they
  // cannot get much further apart; 0.8 leaves room for some give.
  EXPECT_LT(gap, 0.8f);
}

TEST_F(Physics, TemplateFieldsLoad) {
  Json node = Json::parse(R"({"name": "Barrel", "layer": 9, "components": [
    {"type": "Collider", "shape": "capsule", "center": [0, 1, 0], "radius": 0.4, "height": 1.2, "is_trigger": true},
    {"type": "RigidBody", "mass": 20, "kinematic": true, "use_gravity": false},
    {"type": "Collider", "shape": "nonsense", "size": [1, "x", 3]}]})");
  GameObject* o = Resources::instance().build(world_, node, nullptr);
  ASSERT_NE(o, nullptr);
  // The template has two colliders, and this is the first of them, the capsule.
  auto* c = o->get_component<Collider>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->shape, Collider::Shape::capsule);
  EXPECT_EQ(c->center, glm::vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(c->radius, 0.4f);
  EXPECT_FLOAT_EQ(c->height, 1.2f);
  EXPECT_TRUE(c->is_trigger);
  auto* b = o->get_component<RigidBody>();
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->mass(), 20.0f);
  EXPECT_TRUE(b->is_kinematic());
  EXPECT_FALSE(b->use_gravity());
  // The bad one keeps its defaults.
  std::vector<Collider*> all;
  o->get_components_in_children(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->shape, Collider::Shape::box);
  // One bad element spoils the whole vector: the result is (1, 1, 1) and not (1, 1, 3) with just
  // the middle replaced.
  EXPECT_EQ(all[1]->size, glm::vec3(1.0f));
  // The second collider is a solid unit box that reaches up to y = 0.5. The rays at y = 1 pass
  // over it and can meet only the capsule, whose centre is at that height.
  frame();
  // Triggers are skipped by rays unless asked.
  EXPECT_FALSE(physics_.raycast({0, 1, -5}, {0, 0, 1}, 10.0f).has_value());
  EXPECT_TRUE(physics_.raycast({0, 1, -5}, {0, 0, 1}, 10.0f, kAllLayers, QueryTriggers::collide).has_value());
}

TEST_F(Physics, MeshColliderAndBadQueries) {
  GameObject& ramp = world_.create("Ramp");
  auto& c = ramp.add_component<Collider>();
  c.shape = Collider::Shape::mesh;
  // Three corners to a triangle, with no index list. The two triangles form a flat 10 x 10 m
  // square at y = 0, split along the diagonal through the origin.
  c.triangles = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {-5, 0, -5}, {5, 0, 5}, {5, 0, -5}};
  // The direction has length 2 on purpose: a distance of 3 shows that it is normalised and that
  // distances are in metres, not multiples of the vector.
  auto hit = physics_.raycast({1, 3, 1}, {0, -2, 0}, 10.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &c);
  EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
  EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-3f);
  // A zero direction, a negative length and a NaN origin must each give an empty result, although
  // the square lies straight below the start.
  EXPECT_FALSE(physics_.raycast({1, 3, 1}, {0, 0, 0}, 10.0f).has_value());
  EXPECT_FALSE(physics_.raycast({1, 3, 1}, {0, -1, 0}, -1.0f).has_value());
  EXPECT_FALSE(physics_.raycast({NAN, 3, 1}, {0, -1, 0}, 10.0f).has_value());
  std::vector<Collider*> found;
  physics_.overlap_sphere({0, 0, 0}, -1.0f, kAllLayers, found);
  EXPECT_TRUE(found.empty());
  physics_.overlap_sphere({0, 0.5f, 0}, 1.0f, kAllLayers, found);
  // The sphere touches both triangles at the diagonal, but the collider may be listed once only.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], &c);
}

TEST(PhysicsLifetime, WorldAndPhysicsMayEndInEitherOrder) {
  log::set_quiet(true);
  ManualClock clock;
  {
    World world(&clock);
    // Held by pointer so that the physics can end while the world and its components live on; the
    // components are then destroyed with no physics around them.
    auto physics = std::make_unique<PhysicsWorld>(world);
    GameObject& o = world.create("A");
    o.add_component<Collider>();
    o.add_component<RigidBody>();
    physics->step();
    physics.reset();  // physics first
    // The world must forget its physics when that ends, or this lookup would hand out a dangling
    // pointer.
    EXPECT_EQ(PhysicsWorld::of(world), nullptr);
  }
  {
    auto world = std::make_unique<World>(&clock);
    // Components made before the physics join it.
    GameObject& o = world->create("A");
    o.add_component<Collider>();
    // Joining an existing world has to pick up the components already in it: the count is 1 and a
    // ray hits before any step.
    PhysicsWorld physics(*world);
    EXPECT_EQ(physics.collider_count(), 1u);
    EXPECT_TRUE(physics.raycast({0, 0, -5}, {0, 0, 1}, 10.0f).has_value());
    // The colliders die with the world, so the physics must let go of them; the count, the ray and
    // the step below then work on an empty space.
    world.reset();  // world first
    EXPECT_EQ(physics.collider_count(), 0u);
    EXPECT_FALSE(physics.raycast({0, 0, -5}, {0, 0, 1}, 10.0f).has_value());
    physics.step(static_cast<float>(Time::kFixedStep));
  }
}

// A ragdoll held kinematic and let fall has its Bullet side made again; the
// natives thrown away are kept and handed out again. A ragdoll falling on
// reused natives must fall exactly as one on fresh memory, step for step,
// including triggers it passes and standalone colliders thrown away before it.
TEST(PhysicsReuse, RagdollOnReusedNativesFallsExactlyAsOnFreshOnes) {
  log::set_quiet(true);
  register_physics_components();
  // Bundles a clock, a world and its physics, so that two independent copies can be advanced side
  // by side.
  struct Run {
    ManualClock clock;
    World world{&clock};
    PhysicsWorld physics{world};
    void frame() {
      world.fixed_update();
      physics.step();
      world.late_update();
      world.flush_destroyed();
      world.time().end_frame();
    }
    GameObject& ragdoll(const std::string& name, float x) {
      GameObject& root = world.create(name);
      auto part = [&](const char* part_name, glm::vec3 at) -> GameObject& {
        GameObject& o = world.create(part_name, &root);
        o.transform().position = at + glm::vec3(x, 0, 0);
        auto& c = o.add_component<Collider>();
        c.shape = Collider::Shape::box;
        c.size = {0.4f, 0.6f, 0.3f};
        auto& b = o.add_component<RigidBody>();
        b.set_mass(5.0f);
        // Held still until let_fall, so the first frame builds each part as kinematic and the
        // switch makes its native side anew.
        b.set_kinematic(true);
        return o;
      };
      part("Pelvis", {0, 2.0f, 0});
      part("Chest", {0, 2.6f, 0});
      auto& j = root.find_child("Chest")->add_component<Joint>();
      j.type = Joint::Type::ball;
      j.connected_name = "Pelvis";
      j.anchor = {0, -0.3f, 0};
      // A trigger on a part, riding along: its memo must start empty.
      GameObject& sensor = world.create("Sensor", root.find_child("Pelvis"));
      auto& t = sensor.add_component<Collider>();
      t.shape = Collider::Shape::sphere;
      t.radius = 0.5f;
      t.is_trigger = true;
      return root;
    }
    void let_fall(GameObject& root) {
      // Every direct child of the root is a part with a RigidBody, so the pointer can be used
      // unchecked. The sensor hangs below Pelvis and is not in this list. The push comes after the
      // loop, when Pelvis is dynamic and can take it.
      for (GameObject* part : root.children()) part->get_component<RigidBody>()->set_kinematic(false);
      root.find_child("Pelvis")->get_component<RigidBody>()->add_force({1, 0, 0.5f}, ForceMode::impulse);
    }
  };
  auto add_ground = [](Run& r) {
    GameObject& g = r.world.create("Ground");
    g.transform().position = {0, -0.5f, 0};
    auto& c = g.add_component<Collider>();
    c.shape = Collider::Shape::box;
    c.size = {40, 1, 40};
  };
  Run fresh, reused;
  add_ground(fresh);
  add_ground(reused);
  // The reused run first lets three ragdolls fall and throws them away, with
  // a standalone box, so its spare lists hold bodies, colliders and joints.
  for (int k = 0; k < 3; ++k) {
    // Set at x = 8, well away from the spot at x = -3 where the compared ragdoll will fall.
    GameObject& early = reused.ragdoll("Early", 8.0f);
    GameObject& crate = reused.world.create("Crate");
    crate.add_component<Collider>().size = {1, 1, 1};
    reused.frame();
    reused.let_fall(early);
    for (int i = 0; i < 30; ++i) reused.frame();
    reused.world.destroy(&early);
    reused.world.destroy(&crate);
    // Flushes both objects, so what they used is given back before the next round or the compared
    // ragdoll asks for natives.
    reused.frame();
  }
  // Same name, parts and place in both runs; they differ in the history of the memory and in the
  // steps already taken, neither of which may show.
  GameObject* a = &fresh.ragdoll("Body", -3.0f);
  GameObject* b = &reused.ragdoll("Body", -3.0f);
  fresh.frame();
  reused.frame();
  fresh.let_fall(*a);
  reused.let_fall(*b);
  for (int i = 0; i < 240; ++i) {
    fresh.frame();
    reused.frame();
    for (const char* part : {"Pelvis", "Chest"}) {
      const Transform& ta = a->find_child(part)->transform();
      const Transform& tb = b->find_child(part)->transform();
      // Exact equality, because anything left over in a reused native, such as an old velocity or
      // contact, may first show in the last bits. ASSERT stops at the first step that differs,
      // which is the one worth looking at.
      ASSERT_EQ(ta.position, tb.position) << part << " at step " << i;
      ASSERT_EQ(ta.rotation, tb.rotation) << part << " at step " << i;
    }
  }
  // Two ragdolls that both hung still at 2 m would also agree, so the fall itself is checked.
  EXPECT_LT(a->find_child("Pelvis")->transform().position.y, 1.0f) << "it fell";
}

}  // namespace
}  // namespace engine
