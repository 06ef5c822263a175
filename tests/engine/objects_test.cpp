/*
 * Checks the object and component core: callback order, deferred destruction, activation through
 * the hierarchy, and world transforms. The tests advance a World on a ManualClock and look at the
 * result, often through a Journal component that appends its callbacks to a string list held by
 * the test. State the engine may cache is compared with walked_active, walked_matrix and
 * walked_rotation, which work out the same answer afresh by going up the parents. Several checks
 * deliberately sit between a change and the next step_frame, because whether an effect is
 * immediate or deferred is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::ManualClock;
using engine::World;

// Records every lifecycle call into a shared journal.
struct Journal : Component {
  // Not owned. note() follows it without a null check, so it must be set before the first callback
  // arrives.
  std::vector<std::string>* log = nullptr;
  std::string id;
  void note(const char* what) { log->push_back(id + ":" + what); }
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void late_update() override { note("late"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
};

// Adds a Journal whose awake can already write to the log. The hold keeps awake back while log and
// id are filled in and is released when the function returns; without it awake could run inside
// add_component and go through a null log.
Journal& add_journal(GameObject& o, std::vector<std::string>& log, std::string id) {
  World::AwakeHold hold(o.world());
  auto& j = o.add_component<Journal>();
  j.log = &log;
  j.id = std::move(id);
  return j;
}

TEST(Objects, LifecycleRunsInOrderAndDestroyIsDeferred) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  GameObject& o = world.create("A");
  add_journal(o, log, "a");
  // No step has run yet: awake and enable come with the add itself, while start waits for the
  // first frame and then precedes update in that same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
  world.step_frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
  log.clear();
  world.destroy(&o);
  world.destroy(&o);  // idempotent
  EXPECT_TRUE(log.empty()) << "destroy waits for the end of the frame";
  EXPECT_EQ(world.find("A"), nullptr) << "a destroyed object is no longer found";
  world.step_frame();
  // The log was cleared before the destroy, so this also shows that the flushing frame gives the
  // doomed component no update or late call.
  EXPECT_EQ(log, (std::vector<std::string>{"a:disable", "a:destroy"}));
  EXPECT_EQ(world.object_count(), 0u);
}

TEST(Objects, InactiveObjectsWaitForAwakeAndSkipUpdates) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  GameObject& parent = world.create("P");
  GameObject& child = world.create("C", &parent);
  // Switched off before the journal is added, so the child has not been active with a component on
  // it and its awake is still owed.
  parent.set_active(false);
  add_journal(child, log, "c");
  world.step_frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.find("C"), nullptr) << "find skips objects under an inactive parent";
  parent.set_active(true);
  // Both calls come from inside set_active, with no step in between. Awake, held back until now,
  // runs before enable.
  EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable"}));
  parent.set_active(false);
  EXPECT_EQ(log.back(), "c:disable");
}

TEST(Objects, SceneChangeKeepsOnlySurvivors) {
  ManualClock clock;
  World world(&clock);
  GameObject& hub = world.create("Hub");
  world.create("Child", &hub);
  // Only the parent is marked; Child is expected to survive because it hangs below it.
  world.keep_across_scenes(&hub);
  world.create("Enemy");
  engine::Ref<GameObject> enemy(world.find("Enemy"));
  world.destroy_scene_objects();
  // No frame runs in this test, so the deferred destruction is completed by hand before the Ref
  // and the lookups are checked.
  world.flush_destroyed();
  EXPECT_NE(world.find("Hub"), nullptr);
  EXPECT_NE(world.find("Child"), nullptr);
  EXPECT_EQ(world.find("Enemy"), nullptr);
  EXPECT_FALSE(enemy) << "a Ref empties when its target dies";
}

TEST(Objects, HierarchyPathsSiblingsAndTransforms) {
  ManualClock clock;
  World world(&clock);
  GameObject& root = world.create("Canvas");
  GameObject& panel = world.create("Panel", &root);
  GameObject& a = world.create("A", &panel);
  GameObject& b = world.create("B", &panel);
  EXPECT_EQ(root.find_child("Panel/B"), &b);
  EXPECT_EQ(root.find_child("Panel/Nope"), nullptr);
  EXPECT_EQ(root.find_descendant("A"), &a);
  // A was made first and has index 0. Moving it last gives it 1 and shifts B down to 0.
  a.set_as_last_sibling();
  EXPECT_EQ(a.sibling_index(), 1);
  EXPECT_EQ(b.sibling_index(), 0);
  root.transform().position = {10, 0, 0};
  // A quarter turn about Y takes +Z to +X, so A's local (0, 0, 1) becomes (1, 0, 0). With the
  // root's offset of 10 that gives the x = 11, z = 0 expected below.
  panel.transform().rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  a.transform().position = {0, 0, 1};
  glm::vec3 p = a.world_position();
  EXPECT_NEAR(p.x, 11.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  a.set_world_position({0, 0, 0});
  EXPECT_NEAR(glm::length(a.world_position()), 0.0f, 1e-5);
  // The target is 5 m along world -Z from B itself, and B's parent is turned by 90 degrees, so
  // look_at has to undo the parent's rotation for forward to come out as -Z.
  b.look_at(b.world_position() + glm::vec3(0, 0, -5));
  EXPECT_NEAR(b.forward().z, -1.0f, 1e-5);
}

TEST(Objects, ComponentsAddedDuringUpdateStartNextStep) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  struct Spawner : Component {
    std::vector<std::string>* log;
    bool spawned = false;
    void update() override {
      // Without this guard each frame would add another Late object and the second log would hold
      // extra entries.
      if (spawned) return;
      spawned = true;
      add_journal(world().create("Late"), *log, "late");
    }
  };
  auto& s = world.create("S").add_component<Spawner>();
  s.log = &log;
  world.step_frame();
  EXPECT_EQ(log, (std::vector<std::string>{"late:awake", "late:enable"}))
      << "late_update only runs for started components";
  log.clear();
  world.step_frame();
  EXPECT_EQ(log, (std::vector<std::string>{"late:start", "late:update", "late:late"}));
}

TEST(Objects, DestroyOfAComponentAloneKeepsTheObject) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  GameObject& o = world.create("O");
  auto& j = add_journal(o, log, "j");
  world.destroy(&j);
  // A lookup hides the component as soon as it is marked, although its destroy callback and its
  // removal from components() wait for the next step.
  EXPECT_EQ(o.get_component<Journal>(), nullptr);
  world.step_frame();
  EXPECT_EQ(log.back(), "j:destroy");
  EXPECT_EQ(world.find("O"), &o);
  EXPECT_TRUE(o.components().empty());
}

// What the hierarchy says, walked from scratch: every object up to the root is active.
bool walked_active(const GameObject& o) {
  // Begins with o itself and ends after the root, whose parent is null. It reads active_self,
  // which leaves the parents out, so it cannot repeat an error made in active_in_hierarchy.
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (!p->active_self()) return false;
  }
  return true;
}

TEST(Objects, ActiveInHierarchyFollowsEveryActivationAndParentChange) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  GameObject& root = world.create("Root");
  GameObject& mid = world.create("Mid", &root);
  GameObject& leaf = world.create("Leaf", &mid);
  GameObject& other = world.create("Other");
  add_journal(leaf, log, "leaf");
  std::vector<GameObject*> all = {&root, &mid, &leaf, &other};
  auto agree = [&](const char* step) {
    for (GameObject* o : all) EXPECT_EQ(o->active_in_hierarchy(), walked_active(*o)) << step << " " << o->name();
  };
  agree("made");
  mid.set_active(false);
  agree("mid off");
  GameObject& late = world.create("Late", &mid);  // made under an inactive parent
  all.push_back(&late);
  agree("child of an inactive parent");
  EXPECT_FALSE(late.active_in_hierarchy());
  // Leaves the inactive Mid for the active Other, so the reparenting alone must enable the leaf's
  // component.
  leaf.set_parent(&other);
  agree("leaf moved out");
  other.set_active(false);
  root.set_active(false);
  // Mid's own flag goes on while Root is off, so Mid itself must still count as inactive.
  mid.set_active(true);
  agree("other and root off, mid on");
  other.set_parent(&late);  // an inactive subtree under an inactive one
  agree("other under late");
  // Root comes on first, which activates Mid and Late but not the leaf: Other, now between Late
  // and the leaf, is still off until the next line.
  root.set_active(true);
  other.set_active(true);
  agree("root and other on");
  EXPECT_TRUE(leaf.active_in_hierarchy());
  late.set_active(false);
  agree("late off");
  EXPECT_FALSE(leaf.active_in_hierarchy());
  other.set_parent(nullptr);
  agree("other a root again");
  EXPECT_TRUE(leaf.active_in_hierarchy());
  // The leaf's component heard each change of its own state, in order.
  std::vector<std::string> changes;
  for (const std::string& e : log) {
    if (e == "leaf:enable" || e == "leaf:disable") changes.push_back(e);
  }
  // In turn: journal added, Mid off, leaf moved to Other, Other off, Other on, Late off, Other
  // made a root. Steps that leave the leaf's effective state alone, such as Root going off while
  // the leaf is under Other, must add nothing.
  EXPECT_EQ(changes, (std::vector<std::string>{"leaf:enable", "leaf:disable", "leaf:enable", "leaf:disable",
                                                "leaf:enable", "leaf:disable", "leaf:enable"}));
}

// The world matrix from scratch: the parents' local matrices multiplied down.
glm::mat4 walked_matrix(const GameObject& o) {
  // Groups the product from the root down, as in (root * arm) * hand. Floating-point products
  // depend on the grouping, so another one could differ in the last bits and fail the exact
  // comparisons.
  return o.parent() ? walked_matrix(*o.parent()) * o.local_matrix() : o.local_matrix();
}
glm::quat walked_rotation(const GameObject& o) {
  return o.parent() ? walked_rotation(*o.parent()) * o.transform().rotation : o.transform().rotation;
}

TEST(Objects, WorldMatricesFollowDirectWritesAndReparenting) {
  ManualClock clock;
  World world(&clock);
  GameObject& root = world.create("Root");
  GameObject& arm = world.create("Arm", &root);
  GameObject& hand = world.create("Hand", &arm);
  GameObject& other = world.create("Other");
  arm.transform().position = {0, 1, 0};
  hand.transform().position = {0.5f, 0, 0.25f};
  other.transform().position = {-3, 0, 7};
  other.transform().rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0)));
  engine::Transform& held = root.transform();  // written later through the reference
  // Runs after each change. Reading the values here also brings anything cached up to date, so the
  // next write has to be noticed on its own account.
  auto agree = [&](const char* step) {
    for (GameObject* o : {&root, &arm, &hand, &other}) {
      // Bit for bit: a cached value must be the very number a fresh product gives.
      EXPECT_EQ(o->world_matrix(), walked_matrix(*o)) << step << " " << o->name();
      EXPECT_EQ(o->world_rotation(), walked_rotation(*o)) << step << " " << o->name();
      glm::vec3 p = o->parent() ? glm::vec3(walked_matrix(*o->parent()) * glm::vec4(o->transform().position, 1.0f))
                                : o->transform().position;
      EXPECT_EQ(o->world_position(), p) << step << " " << o->name();
    }
  };
  agree("made");
  held.position = {4, 0, -2};
  agree("root moved through a held reference");
  held.rotation = glm::angleAxis(1.1f, glm::vec3(0, 1, 0));
  arm.transform().scale = {2, 2, 2};
  agree("root turned, arm scaled");
  hand.set_world_position({1, 2, 3});
  agree("hand placed in the world");
  // A tolerance, unlike in agree: the local position comes from undoing the parent's transform,
  // which rounds.
  EXPECT_NEAR(glm::length(hand.world_position() - glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
  arm.set_parent(&other);
  agree("arm moved under other");
  other.transform().position.y += 5.0f;
  agree("other raised");
  arm.set_parent(nullptr);
  agree("arm a root");
  hand.look_at({0, 0, 0});
  agree("hand looks at the origin");
}

TEST(Objects, WorldFrameNumberChangesExactlyWhenSomethingOnTheWayUpMoved) {
  ManualClock clock;
  World world(&clock);
  // A figure's head bone nine objects deep, as a zombie's head collider sits.
  std::vector<GameObject*> chain;
  // Each level has its own offset and a rotation that is not the identity, so a level left out of
  // the product would show in the result.
  for (int i = 0; i < 9; ++i) {
    GameObject& o = world.create("Level_" + std::to_string(i), chain.empty() ? nullptr : chain.back());
    o.transform().position = {0.1f * i, 0.2f, -0.05f * i};
    o.transform().rotation = glm::angleAxis(0.2f + 0.1f * i, glm::normalize(glm::vec3(1, i, 2)));
    chain.push_back(&o);
  }
  GameObject& tip = *chain.back();
  GameObject& elsewhere = world.create("Elsewhere");
  elsewhere.transform().position = {3, 0, 1};
  uint64_t seen = tip.world_frame().version;
  EXPECT_NE(seen, 0u);
  // Judges just the change since the previous call, because seen is moved on at the end. The
  // matrix and rotation are compared as well, so a version that stays the same over a stale frame
  // fails too.
  auto check = [&](const std::string& what, bool moved) {
    const GameObject::WorldFrame& f = tip.world_frame();
    EXPECT_EQ(f.version != seen, moved) << what;
    EXPECT_EQ(f.matrix, walked_matrix(tip)) << what;
    EXPECT_EQ(f.rotation, walked_rotation(tip)) << what;
    EXPECT_EQ(f.version, tip.world_frame().version) << what << ": asking again changes nothing";
    seen = f.version;
  };
  check("asked twice", false);
  for (int i = 0; i < 9; ++i) {
    engine::Transform& t = chain[i]->transform();
    // Neither asking for a writable transform nor writing equal values may count as a move; the
    // stored numbers have to differ.
    t.position = t.position;  // the same bits written again
    check("level " + std::to_string(i) + " rewritten as it was", false);
    t.position.x += 0.5f;
    check("level " + std::to_string(i) + " moved", true);
    t.rotation = glm::normalize(t.rotation * glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
    check("level " + std::to_string(i) + " turned", true);
    t.scale.y = 1.5f;
    check("level " + std::to_string(i) + " scaled", true);
    t.scale.y = 1.0f;
    check("level " + std::to_string(i) + " scaled back", true);
  }
  elsewhere.transform().position.x += 1.0f;
  check("an object outside the chain moved", false);
  chain[3]->set_parent(&elsewhere);
  check("the middle moved under another parent", true);
  // The tip returns to the pose it had two checks ago, yet its version must differ from the one
  // just seen.
  chain[3]->set_parent(chain[2]);
  check("and back", true);
  // Deeper than the walk keeps on its list: the top part is brought up to date first.
  GameObject* at = &tip;
  for (int i = 0; i < 40; ++i) at = &world.create("Deep_" + std::to_string(i), at);
  chain[0]->transform().position.z += 1.0f;
  EXPECT_EQ(at->world_matrix(), walked_matrix(*at));
  EXPECT_EQ(at->world_rotation(), walked_rotation(*at));
}

TEST(Objects, NameHashFollowsTheName) {
  ManualClock clock;
  World world(&clock);
  GameObject& o = world.create("Zombie_3");
  EXPECT_EQ(o.name_hash(), std::hash<std::string>{}("Zombie_3"));
  o.set_name("Zombie_3(Clone)");
  EXPECT_EQ(o.name_hash(), std::hash<std::string>{}("Zombie_3(Clone)"));
}

// The frame visits only components whose type has the phase; a type that gets
// its update from a base, and one added without its type known, are visited.
struct Counter : Component {
  // Must be set before the first step. No AwakeHold is needed, as awake does not touch it.
  int* updates = nullptr;
  void update() override { ++*updates; }
};
struct InheritsCounter : Counter {};
struct StartOnly : Component {
  bool started = false;
  void start() override { started = true; }
};
// Settled at compile time. A wrong false for InheritsCounter would let the frame pass over its
// inherited update without any error.
static_assert(engine::kOverridesUpdate<Counter> && engine::kOverridesUpdate<InheritsCounter>);
static_assert(!engine::kOverridesUpdate<StartOnly> && !engine::kOverridesLateUpdate<Counter>);

TEST(Objects, UpdatesReachInheritedAndUntypedComponents) {
  ManualClock clock;
  World world(&clock);
  int updates = 0;
  GameObject& o = world.create("O");
  o.add_component<InheritsCounter>().updates = &updates;
  auto untyped = std::make_shared<Counter>();
  untyped->updates = &updates;
  o.add_component_ptr(untyped);
  auto& only = o.add_component<StartOnly>();
  world.step_frame(3);
  // Two counting components over three frames make 6. The inactive frame further down must leave
  // it there.
  EXPECT_EQ(updates, 6);
  EXPECT_TRUE(only.started);
  o.set_active(false);
  world.step_frame();
  EXPECT_EQ(updates, 6);
}

// A destroy callback may destroy more: the flush goes on until nothing is
// pending, and every object goes once, frame after frame (the lists it works
// through are swapped, not rebuilt, so they keep their room).
struct Destroys_On_Destroy : Component {
  GameObject* other = nullptr;
  void on_destroy() override {
    if (other) world().destroy(other);
  }
};

TEST(Objects, DestroyCallbackThatDestroysMoreLosesNothing) {
  ManualClock clock;
  World world(&clock);
  std::vector<std::string> log;
  for (int frame = 0; frame < 3; ++frame) {
    log.clear();
    GameObject& a = world.create("A");
    GameObject& child = world.create("Child", &a);
    GameObject& b = world.create("B");
    GameObject& c = world.create("C");
    add_journal(child, log, "child");
    add_journal(b, log, "b");
    add_journal(c, log, "c");
    auto& f = a.add_component<Destroys_On_Destroy>();
    f.other = &b;
    world.step_frame();
    // One flush gets objects by three routes: Child through its parent, B from A's callback while
    // the flush is running, and C directly.
    world.destroy(&a);
    world.destroy(&c);
    world.step_frame();
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_EQ(world.find("B"), nullptr);
    EXPECT_EQ(world.find("C"), nullptr);
    EXPECT_TRUE(world.roots().empty()) << "frame " << frame;
    for (const char* id : {"child", "b", "c"}) {
      // A count of 0 would mean an object was lost from the pending list, 2 that it was destroyed
      // twice.
      EXPECT_EQ(std::count(log.begin(), log.end(), std::string(id) + ":destroy"), 1) << id << " frame " << frame;
    }
  }
}

}  // namespace
