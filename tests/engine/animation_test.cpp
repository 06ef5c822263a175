/*
 * Drives the animation player through small hand-built object trees, then checks controller files
 * and single bone tracks. The rig tests parse a controller from inline JSON, step the world once
 * so the animator binds its bones, then play states and read the result back from bone transforms,
 * normalized time and collected event names. Later tests load controllers by path and check state
 * names, loop flags, hit times and fire lengths. The last groups compare seen and unseen figures,
 * and sampled keys against glm::slerp, bit for bit instead of within a tolerance.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/render_components.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::Json;

// Yaw in degrees of a rotation about Y.
float yaw_of(const glm::quat& q) { return glm::degrees(glm::eulerAngles(q).y); }
// glm takes pitch from a two-argument arctangent, so it covers the full circle, while the yaw
// above comes from an arcsine and stays within -90 to 90 degrees. A yaw of 120 would not read back
// as 120, so larger turns have to be compared as quaternions.
float pitch_of(const glm::quat& q) { return glm::degrees(glm::eulerAngles(q).x); }

// A tiny rig: Root / Body / Arm_L, Arm_R; Arm_L also has a shape child.
struct Rig {
  // Must stay declared before the world: the world is built with this address, and members are
  // destroyed in reverse order, so the clock outlives it.
  engine::ManualClock clock;
  engine::World world{&clock};
  // These pointers refer to objects made through the world and are valid only while it lives; the
  // rig never deletes them.
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  GameObject* arm_l = nullptr;
  GameObject* arm_r = nullptr;
  GameObject* arm_l_mesh = nullptr;
  Animator* animator = nullptr;
  // Names of fired events in the order the listener received them; nothing clears it between
  // advances, so expectations cover the whole run of a rig.
  std::vector<std::string> events;

  // Do not copy or move a rig once built: the listener captures this, and the world holds the
  // address of the clock member.
  explicit Rig(const Json& controller) {
    root = &world.create("Root");
    body = &world.create("Body", root);
    arm_l = &world.create("Arm_L", body);
    arm_r = &world.create("Arm_R", body);
    arm_l_mesh = &world.create("Arm_L_Mesh", arm_l);
    // The rest offsets have to be in place before the first frame binds the bones, because
    // position keys are added to them: 1.4 plus a key of 0.2 gives the 1.6 checked for RAISE.
    arm_l->transform().position = {-0.3f, 1.4f, 0.0f};
    arm_r->transform().position = {0.3f, 1.4f, 0.0f};
    animator = &root->add_component<Animator>();
    animator->set_controller(engine::parse_animator_controller(controller, "Test/Rig"));
    animator->set_event_listener([this](const engine::AnimationEvent& e) { events.push_back(e.name); });
    world.step_frame();  // start: binds the bones
  }
};

// Two constant poses of the left arm (yaw 0 and 90), a one-shot raise and a
// clip with events.
Json rig_controller() {
  // A rotation key is time followed by three Euler angles in degrees, a position key is time
  // followed by an offset. The sweep turns 80 degrees in 2 s, so yaw grows by 40 degrees per
  // second at normal speed. The events of "beat" are listed as C, A, B on purpose for the tests:
  // they expect A, B, C, which only holds if events are ordered by time and not by place in the
  // file.
  return Json::parse(R"({
    "default_state": "",
    "clips": {
      "rest":  {"length": 1.0, "tracks": {"Arm_L": {"rotation": [[0, 0, 0, 0], [1, 0, 0, 0]]}}},
      "turn":  {"length": 1.0, "tracks": {"Arm_L": {"rotation": [[0, 0, 90, 0], [1, 0, 90, 0]]}}},
      "sweep": {"length": 2.0, "tracks": {"Arm_L": {"rotation": [[0, 0, 0, 0], [2, 0, 80, 0]]}}},
      "raise": {"length": 0.5, "loop": false,
                "tracks": {"Arm_L": {"rotation": [[0, 0, 0, 0], [0.5, -60, 0, 0]],
                                     "position": [[0, 0, 0, 0], [0.5, 0, 0.2, 0]]}},
                "events": [{"time": 0.5, "name": "End"}]},
      "beat":  {"length": 1.0, "tracks": {"Arm_R": {"rotation": [[0, 0, 0, 0], [1, 0, 0, 0]]}},
                "events": [{"time": 0.75, "name": "C"}, {"time": 0.25, "name": "A"}, {"time": 0.5, "name": "B"}]},
      "tick":  {"length": 1.0, "tracks": {}, "events": [{"time": 0, "name": "Zero"}]}
    },
    "states": {
      "REST": {"clip": "rest"}, "TURN": {"clip": "turn"}, "SWEEP": {"clip": "sweep"},
      "FAST_SWEEP": {"clip": "sweep", "speed": 2.0}, "FIXED_SWEEP": {"clip": "sweep", "speed_parameter": ""},
      "RAISE": {"clip": "raise"}, "BEAT": {"clip": "beat"}, "TICK": {"clip": "tick"}
    }
  })");
}

// Both clips hold a constant pose, so the yaw seen during the fade comes from the blend weight
// alone and not from clip time.
TEST(Animator, PlayPosesTheBoneAndCrossFadeBlendsBySlerp) {
  Rig rig(rig_controller());
  rig.animator->play("REST");
  rig.animator->advance(0.1f);
  EXPECT_NEAR(yaw_of(rig.arm_l->transform().rotation), 0.0f, 1e-3f);
  EXPECT_EQ(rig.animator->current_state(), "REST");

  rig.animator->cross_fade("TURN", 0.2f);
  EXPECT_TRUE(rig.animator->in_transition());
  EXPECT_EQ(rig.animator->current_state(), "TURN") << "the target is current from the start of the fade";
  // 0.1 s of a 0.2 s fade is a weight of 0.5, and a slerp from 0 to 90 degrees gives 45. The next
  // 0.1 s completes the fade.
  rig.animator->advance(0.1f);
  EXPECT_NEAR(yaw_of(rig.arm_l->transform().rotation), 45.0f, 0.5f) << "half way through the fade";
  rig.animator->advance(0.1f);
  EXPECT_FALSE(rig.animator->in_transition());
  EXPECT_NEAR(yaw_of(rig.arm_l->transform().rotation), 90.0f, 0.5f);
}

TEST(Animator, AniSpeedAndStateSpeedScaleTheAdvance) {
  struct Case {
    const char* state;
    float ani_speed;
    float seconds;
    // Seconds times state speed times the speed parameter, divided by the clip length. It is not
    // wrapped, so a full loop reads as 1 and not 0.
    float expected_normalized;
  };
  // With the 2 s sweep, FAST_SWEEP at 2 gives 0.5 * 2 * 2 / 2 = 1.0, and SWEEP at 0.6 for 1 s
  // gives 0.3. FIXED_SWEEP ignores the speed parameter of 3 and stays at 0.5 / 2 = 0.25.
  const Case cases[] = {
      {"SWEEP", 1.0f, 0.5f, 0.25f},       {"SWEEP", 2.0f, 0.5f, 0.5f},  {"FAST_SWEEP", 1.0f, 0.5f, 0.5f},
      {"FAST_SWEEP", 2.0f, 0.5f, 1.0f},   {"SWEEP", 0.0f, 0.5f, 0.0f},  {"FIXED_SWEEP", 3.0f, 0.5f, 0.25f},
      {"SWEEP", 0.6f, 1.0f, 0.3f},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps parameters and playback time from carrying over.
    Rig rig(rig_controller());
    rig.animator->set_float(Animator::kSpeedParameter, c.ani_speed);
    rig.animator->play(c.state);
    rig.animator->advance(c.seconds);
    EXPECT_NEAR(rig.animator->normalized_time(), c.expected_normalized, 1e-4f) << c.state << " x" << c.ani_speed;
    // The pose does wrap: a normalized time of 0.3 means 24 degrees, while 1.0 is the start of the
    // next loop and means 0.
    EXPECT_NEAR(yaw_of(rig.arm_l->transform().rotation), 80.0f * std::fmod(c.expected_normalized, 1.0f), 0.3f)
        << c.state << " x" << c.ani_speed;
  }
}

TEST(Animator, UpdateRunsOnScaledTime) {
  Rig rig(rig_controller());
  rig.animator->play("SWEEP");
  rig.world.time().set_time_scale(0.0f);
  // The animator is moved by the world's frames here, not by a direct advance, so a time scale of
  // 0 must hold it at its start.
  rig.world.step_frame(30);
  EXPECT_FLOAT_EQ(rig.animator->normalized_time(), 0.0f) << "paused";
  rig.world.time().set_time_scale(1.0f);
  rig.world.step_frame(60);
  EXPECT_NEAR(rig.animator->normalized_time(), 0.5f, 1e-3f) << "60 steps of 1/60 s of a 2 s clip";
}

// Covers the two ways of crossing an event time: many steps that each cross at most one, and a
// single step that crosses several, over loop ends too.
TEST(Animator, EventsFireOncePerLoopInOrderAndLongStepsSkipNone) {
  {
    Rig rig(rig_controller());
    rig.animator->play("BEAT");
    for (int i = 0; i < 180; ++i) rig.animator->advance(1.0f / 60.0f);  // three loops in small steps
    std::vector<std::string> expected;
    for (int loop = 0; loop < 3; ++loop) expected.insert(expected.end(), {"A", "B", "C"});
    EXPECT_EQ(rig.events, expected);
  }
  {
    Rig rig(rig_controller());
    rig.animator->play("BEAT");
    rig.animator->advance(2.6f);  // one hitch over two and a half loops
    // Events lie at 0.25, 0.5 and 0.75 of each 1 s loop, so 2.6 s passes two full sets plus 2.25
    // and 2.5, eight in all.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"A", "B", "C", "A", "B", "C", "A", "B"}));
    // Going from 2.6 to 2.8 passes 2.75, which adds exactly one more C as the ninth event.
    rig.animator->advance(0.2f);
    EXPECT_EQ(rig.events.back(), "C");
    EXPECT_EQ(rig.events.size(), 9u);
  }
  {
    // An event at time 0 fires on the start and once at every wrap, never twice.
    Rig rig(rig_controller());
    rig.animator->play("TICK");
    for (int i = 0; i < 150; ++i) rig.animator->advance(1.0f / 60.0f);  // 2.5 loops
    // The three firings belong to times 0, 1 and 2; the run ends at 2.5, before the next wrap.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"Zero", "Zero", "Zero"}));
  }
}

// The listener is called while the animator is still working through an advance, so play has to be
// usable from inside the callback.
TEST(Animator, AListenerThatSwitchesStateStopsTheOldStatesEvents) {
  Rig rig(rig_controller());
  // Replaces the listener installed by the rig, so names must be pushed here or nothing would be
  // recorded.
  rig.animator->set_event_listener([&](const engine::AnimationEvent& e) {
    rig.events.push_back(e.name);
    if (e.name == "A") rig.animator->play("REST");
  });
  rig.animator->play("BEAT");
  // This one step covers the times of A, B and C. A switches to REST, after which B and C, though
  // already passed in the old state, must not be delivered.
  rig.animator->advance(0.9f);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"A"}));
  EXPECT_EQ(rig.animator->current_state(), "REST");
}

TEST(Animator, OneShotHoldsItsLastPoseAndReportsFinished) {
  Rig rig(rig_controller());
  rig.animator->play("RAISE");
  rig.animator->advance(0.25f);
  EXPECT_TRUE(rig.animator->is_playing("RAISE"));
  EXPECT_FALSE(rig.animator->finished());
  // Playback time would reach 1.25 s in a 0.5 s clip; it is clamped to the end, so normalized time
  // is exactly 1 and the last keys are held.
  rig.animator->advance(1.0f);
  EXPECT_TRUE(rig.animator->finished());
  // A finished one-shot still counts as the current state but no longer as playing, both when
  // asked by name and in general.
  EXPECT_FALSE(rig.animator->is_playing("RAISE"));
  EXPECT_FALSE(rig.animator->is_playing());
  EXPECT_FLOAT_EQ(rig.animator->normalized_time(), 1.0f);
  EXPECT_NEAR(pitch_of(rig.arm_l->transform().rotation), -60.0f, 0.3f);
  EXPECT_NEAR(rig.arm_l->transform().position.y, 1.6f, 1e-4f) << "rest 1.4 plus the 0.2 key";
  rig.animator->advance(1.0f);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"End"})) << "the end event fires once";
  EXPECT_NEAR(pitch_of(rig.arm_l->transform().rotation), -60.0f, 0.3f) << "held";
  // Playing it again restarts it.
  rig.animator->play("RAISE");
  // Checked without an advance in between: play itself clears the finished flag.
  EXPECT_FALSE(rig.animator->finished());
  EXPECT_FLOAT_EQ(rig.animator->clip_length("RAISE"), 0.5f);
}

TEST(Animator, PosesOnlyTheBonesItsClipNamesAndNotTheirShapes) {
  Rig rig(rig_controller());
  // Copied before playback so that the exact comparisons below show the arm was not written at
  // all, not merely that it stayed close.
  const glm::quat arm_r_rest = rig.arm_r->transform().rotation;
  const glm::vec3 arm_r_pos = rig.arm_r->transform().position;
  rig.animator->play("RAISE");
  rig.animator->advance(0.5f);
  EXPECT_NEAR(pitch_of(rig.arm_l->transform().rotation), -60.0f, 0.3f);
  EXPECT_EQ(rig.arm_r->transform().rotation, arm_r_rest);
  EXPECT_EQ(rig.arm_r->transform().position, arm_r_pos);
  EXPECT_EQ(rig.arm_l_mesh->transform().rotation, glm::quat(1, 0, 0, 0)) << "the shape child follows, untouched";
  EXPECT_EQ(rig.body->transform().rotation, glm::quat(1, 0, 0, 0));
  // The count is over all clips of the controller, not just the one playing: RAISE names Arm_L
  // only, and "beat" brings in Arm_R.
  EXPECT_EQ(rig.animator->bone_count(), 2u) << "Arm_L and Arm_R are the only bones any clip names";
}

TEST(Animator, RotationKeysApplyOnTopOfTheRestPose) {
  engine::ManualClock clock;
  engine::World world(&clock);
  GameObject& root = world.create("Root");
  GameObject& arm = world.create("Arm_L", &root);
  // Set before the first frame, when the animator binds its bones; the bend must already be there
  // to count as the rest pose.
  arm.transform().rotation = glm::quat(glm::radians(glm::vec3(0, 30, 0)));  // a figure's own rest bend
  auto& animator = root.add_component<Animator>();
  animator.set_controller(engine::parse_animator_controller(rig_controller(), "Test/Rig"));
  world.step_frame();
  animator.play("TURN");
  animator.advance(0.1f);
  glm::quat expected = glm::quat(glm::radians(glm::vec3(0, 120, 0)));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1. This also avoids yaw_of, which cannot report 120 degrees.
  EXPECT_NEAR(std::abs(glm::dot(arm.transform().rotation, expected)), 1.0f, 1e-4f) << "rest 30 plus the key's 90";
}

TEST(Animator, TemplateFieldsPickTheFirstStateItsStartAndTheParameters) {
  engine::ManualClock clock;
  engine::World world(&clock);
  GameObject& root = world.create("Root");
  GameObject& arm = world.create("Arm_L", &root);
  auto& animator = root.add_component<Animator>();
  animator.set_controller(engine::parse_animator_controller(rig_controller(), "Test/Rig"));
  // A frozen pose half way through the sweep, as a gallery or a corpse holds it.
  animator.load_fields(Json::parse(R"({"default_state": "SWEEP", "start_time": 0.5, "parameters": {"Ani_Speed": 0}})"));
  // Thirty frames run with a speed parameter of 0, so the animator must start at 0.5 and stay
  // there. The start time is a fraction of the clip and not seconds: half of the 80 degree sweep
  // is the 40 checked below, whereas 0.5 s would give 20.
  world.step_frame(30);
  EXPECT_EQ(animator.current_state(), "SWEEP");
  EXPECT_FLOAT_EQ(animator.normalized_time(), 0.5f);
  EXPECT_NEAR(yaw_of(arm.transform().rotation), 40.0f, 0.3f);
  EXPECT_FLOAT_EQ(animator.get_float("Ani_Speed"), 0.0f);
  // The second argument is the fallback for a parameter that was never set.
  EXPECT_FLOAT_EQ(animator.get_float("Unset", 7.0f), 7.0f);
}

TEST(Animator, ValidateListsTheMissingStateNames) {
  Rig rig(rig_controller());
  EXPECT_TRUE(rig.animator->has_state("TURN"));
  // Missing names come back in the order they were asked for, which the exact vector comparison
  // relies on.
  EXPECT_EQ(rig.animator->validate({"REST", "WALK_1", "TURN", "DEATH_7"}),
            (std::vector<std::string>{"WALK_1", "DEATH_7"}));
  EXPECT_TRUE(rig.animator->validate({"REST", "BEAT"}).empty());
  // With no controller at all, each requested name counts as missing.
  EXPECT_EQ(engine::missing_animation_states(nullptr, {"IDLE", "RUN"}), (std::vector<std::string>{"IDLE", "RUN"}));
  // An unknown state reports a length of 0, so callers that divide by it have to check first.
  EXPECT_FLOAT_EQ(rig.animator->clip_length("NOPE"), 0.0f);
}

TEST(Animator, UnknownStatesAndBadDataAreLoggedNotFatal) {
  Rig rig(rig_controller());
  rig.animator->play("TURN");
  // The error count is shared by the whole process, so tests compare against a value taken just
  // before instead of an absolute number.
  int before = engine::log::error_count();
  rig.animator->play("NOPE");
  rig.animator->cross_fade("NOPE", 0.1f);
  // One error from play and one from cross_fade; neither may disturb the state that is running.
  EXPECT_EQ(engine::log::error_count(), before + 2);
  EXPECT_EQ(rig.animator->current_state(), "TURN") << "the running state goes on";

  Json bad = Json::parse(R"({"clips": {"x": {"length": -3, "tracks": {"Arm_L": {"rotation": [[1, 0], [0, 1, 2, 3]]}},
                                          "events": [{"name": "NoTime"}]},
                                    "y": "not a clip"},
                             "states": {"X": {"clip": "x"}, "Y": {"clip": "y"}, "Z": 4, "W": {"clip": "nothing"}}})");
  before = engine::log::error_count();
  auto c = engine::parse_animator_controller(bad, "Test/Bad");
  // A lower bound, so the parser may report more than one error for a single bad entry.
  EXPECT_GE(engine::log::error_count(), before + 4);
  ASSERT_TRUE(c);
  ASSERT_NE(c->find("X"), nullptr);
  // The length of -3 is replaced by 1, which keeps the clip usable; its malformed rotation keys
  // cost it the whole track instead.
  EXPECT_FLOAT_EQ(c->find("X")->clip->length, 1.0f);
  EXPECT_TRUE(c->find("X")->clip->tracks.empty());
  EXPECT_EQ(c->find("Y"), nullptr);
  EXPECT_EQ(c->find("W"), nullptr) << "a state whose clip is unknown is dropped at load";
  // An array at the top level still yields a controller object, just one without states; the call
  // dereferences it directly.
  EXPECT_FALSE(engine::parse_animator_controller(Json::array(), "Test/Array")->find("X"));
}

TEST(Animator, DerivedControllersInheritAndOverride) {
  auto base = engine::parse_animator_controller(rig_controller(), "Test/Rig");
  Json derived = Json::parse(R"({"states": {"REST": {"clip": "turn", "speed": 0.5}, "NEW": {"clip": "beat"}}})");
  // "turn" and "beat" are defined only in the base, so the derived states have to resolve clip
  // names among the inherited clips as well as their own.
  auto c = engine::parse_animator_controller(derived, "Test/Derived", base.get());
  ASSERT_NE(c->find("REST"), nullptr);
  EXPECT_EQ(c->find("REST")->clip->name, "turn");
  EXPECT_FLOAT_EQ(c->find("REST")->speed, 0.5f);
  EXPECT_NE(c->find("NEW"), nullptr);
  EXPECT_NE(c->find("SWEEP"), nullptr) << "inherited";
  // Overriding REST must work on a copy; writing through to the base would change every other user
  // of that controller.
  EXPECT_EQ(base->find("REST")->clip->name, "rest") << "the base is unchanged";
}

// ---------------------------------------------------------------------------
// The shipped controllers

// Every state name the zombie code plays: the fixed names and every variant
// number the zombie tables and the initialisation can pick.
std::vector<std::string> zombie_state_names() {
  // Keep this list in step with the states the zombie code can ask for: a name left out here is
  // not checked in any controller.
  std::vector<std::string> names = {"IDLE", "RUSH_IDLE", "WANDER", "RUSH", "JUMP_END", "DEFENSE_RUN_JUMP_START",
                                    "DEFENSE_CLIMB", "ATTACK_LEFT", "ATTACK_RIGHT", "FLY", "ATTACK", "BEHIT",
                                    "DEFENSE_BEHIT", "BOSS_BEHIT", "RUSH_HOWL", "BOSS_HOWL", "BACK_STEP", "CLIMB_1"};
  // Both ends are included, so a range of 1 to 12 adds twelve names.
  auto add = [&](const char* prefix, int from, int to) {
    for (int n = from; n <= to; ++n) names.push_back(prefix + std::to_string(n));
  };
  add("WALK_", 1, 12);
  add("WALK_", 101, 105);
  add("WALK_", 201, 204);
  add("JUMP_START_", 0, 2);
  add("DEATH_", 1, 6);
  add("HEAD_DEATH_", 1, 4);
  // The attack numbers have gaps, so they are listed one by one instead of as a range.
  for (int n : {1, 2, 3, 10, 100}) names.push_back("ATTACK_" + std::to_string(n));
  return names;
}

TEST(ShippedAnimation, EveryZombieControllerHasEveryStateTheZombieCodePlays) {
  // Start from an empty cache so that results of earlier loads are not reused.
  engine::clear_animation_cache();
  for (const char* path : {"Animation/Zombie", "Animation/Zombie_Screamer", "Animation/Zombie_Spitter",
                           "Animation/Zombie_Giant", "Animation/Zombie_Mutant"}) {
    auto c = engine::load_animator_controller(path);
    ASSERT_TRUE(c) << path;
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // names that are missing.
    EXPECT_EQ(engine::missing_animation_states(c.get(), zombie_state_names()), std::vector<std::string>{}) << path;
    for (const char* death : {"DEATH_1", "DEATH_6", "HEAD_DEATH_1", "HEAD_DEATH_4", "JUMP_START_0", "BEHIT"}) {
      EXPECT_FALSE(c->find(death)->clip->loop) << path << " " << death << " holds its last pose";
    }
    for (const char* cycle : {"IDLE", "WALK_1", "WALK_101", "WALK_201", "FLY", "CLIMB_1", "RUSH"}) {
      EXPECT_TRUE(c->find(cycle)->clip->loop) << path << " " << cycle;
    }
  }
  // The swipes land when the zombie code deals the hit (0.65, 0.7, 0.8, 0.6 and 3 s).
  auto zombie = engine::load_animator_controller("Animation/Zombie");
  // Times are seconds from the start of the clip; a change to the delay before damage in the
  // zombie code needs the same change in the "Hit" event and here.
  const std::pair<const char*, float> hits[] = {
      {"ATTACK_1", 0.65f}, {"ATTACK_2", 0.7f}, {"ATTACK_3", 0.8f}, {"ATTACK_10", 0.6f}, {"ATTACK_100", 3.0f}};
  for (const auto& [state, at] : hits) {
    const auto& events = zombie->find(state)->clip->events;
    auto hit = std::find_if(events.begin(), events.end(), [](const engine::AnimationEvent& e) { return e.name == "Hit"; });
    // Must be fatal: the next line dereferences the iterator, which is invalid if the clip has no
    // "Hit" event.
    ASSERT_NE(hit, events.end()) << state;
    EXPECT_NEAR(hit->time, at, 1e-3f) << state;
  }
  EXPECT_EQ(engine::load_animator_controller("Animation/Zombie_Screamer")->find("ATTACK_1")->clip->name, "scream");
}

TEST(ShippedAnimation, GunFireClipsSetEachClassesRateOfFire) {
  // The number is the length of the "Fire" clip in seconds, which is the time per shot: 0.1 means
  // ten shots a second, 0.05 means twenty.
  const std::pair<const char*, float> guns[] = {{"Animation/Gun_Rifle", 0.1f},
                                                {"Animation/Gun_Shotgun", 0.8f},
                                                {"Animation/Gun_HMG", 0.07f},
                                                {"Animation/Gun_Machine_Gun", 0.05f}};
  for (const auto& [path, fire] : guns) {
    auto c = engine::load_animator_controller(path);
    ASSERT_TRUE(c) << path;
    EXPECT_EQ(engine::missing_animation_states(c.get(), {"Ready", "Idle", "Fire", "Hide", "In", "Run", "Reload", "Switch"}),
              std::vector<std::string>{})
        << path;
    EXPECT_NEAR(c->find("Fire")->clip->length, fire, 1e-5f) << path;
    EXPECT_FALSE(c->find("Fire")->clip->loop) << path;
    EXPECT_TRUE(c->find("Idle")->clip->loop) << path;
    EXPECT_TRUE(c->find("Fire")->speed_parameter.empty()) << path << ": the weapon sets clip speeds itself";
  }
}

}  // namespace

namespace {

// A walking figure, seen or not: its hips, spine, neck, head, left arm and
// right leg are animated.
struct FigureRig {
  engine::ManualClock clock;
  engine::World world{&clock};
  GameObject* root = nullptr;
  Animator* animator = nullptr;

  explicit FigureRig(bool seen) {
    // Set before the figure exists, so an unseen rig is unseen from its first frame.
    world.set_figures_seen(seen);
    root = &world.create("Zombie");
    GameObject& figure = world.create("Figure", root);
    {
      // The hold covers both adding the component and assigning its parameters, and ends with this
      // scope, so the figure does not awake between the two.
      engine::World::AwakeHold hold(world);
      figure.add_component<engine::Figure>().params = engine::FigureParams{};
    }
    animator = &root->add_component<Animator>();
    animator->set_controller(engine::parse_animator_controller(Json::parse(R"({
      "clips": {"walk": {"length": 1.0, "tracks": {
        "Hips": {"rotation": [[0, 0, -8, 0], [0.5, 0, 8, 0], [1, 0, -8, 0]], "position": [[0, 0, 0, 0], [0.5, 0, 0.04, 0], [1, 0, 0, 0]]},
        "Spine": {"rotation": [[0, 5, 0, 0], [1, 9, 0, 3]]},
        "Neck": {"rotation": [[0, 0, 0, 0], [1, 10, 20, 0]]},
        "Head": {"rotation": [[0, -10, 0, 0], [0.5, 10, 5, 0], [1, -10, 0, 0]]},
        "UpperArm_L": {"rotation": [[0, -30, 0, 0], [0.5, 30, 0, 10], [1, -30, 0, 0]]},
        "LowerArm_L": {"rotation": [[0, -20, 0, 0], [1, -50, 0, 0]]},
        "Hand_L": {"rotation": [[0, 0, 0, 15], [1, 0, 0, -15]]},
        "UpperLeg_R": {"rotation": [[0, 25, 0, 0], [0.5, -25, 0, 0], [1, 25, 0, 0]]}}}},
      "states": {"WALK": {"clip": "walk"}}})"), "Test/Walk"));
    // One frame binds the bones while nothing plays, so they are still in their rest pose when the
    // constructor returns. The comparison with the resting hand depends on this.
    world.step_frame();
    animator->play("WALK");
  }
  // The name must belong to an existing descendant, as the result is dereferenced without a check.
  GameObject& bone(const char* name) const { return *root->find_descendant(name); }
};

// Carries no behaviour; its mere presence on an object is what the cases test.
struct Marker : engine::Component {};

bool same_bits(const engine::Transform& a, const engine::Transform& b) {
  // Stricter than comparing floats: 0 and -0 count as different. It compares the raw object, so a
  // pointer or per-object value added to Transform would make equal twins differ.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Unseen, a figure poses exactly the bones whose world matrices something
// other than the screen reads (anything hanging below them but bones and
// shapes), bit for bit as a seen twin does, and leaves the rest alone.
TEST(Animator, AnUnseenFigurePosesExactlyTheBonesSomethingHangsOn) {
  engine::log::set_quiet(true);
  // The animated bones from the hips to the lower arm (the chest and shoulder are never turned).
  const std::vector<const char*> arm = {"Hips", "Spine", "UpperArm_L", "LowerArm_L"};
  struct Case {
    const char* name;
    std::function<void(GameObject& lower_arm)> attach;  // done to both twins
    bool arm_posed;                                     // the chain from the hips to the lower arm
  };
  // The flag says whether the attachment forces the chain above it to be posed. A plain shape does
  // not, since only drawing reads it, but an empty object does, because other code may ask for its
  // position.
  const Case cases[] = {
      {"nothing hangs on the figure", [](GameObject&) {}, false},
      {"an empty marker (a muzzle)", [](GameObject& b) { b.world().create("Muzzle", &b); }, true},
      {"an object with a component", [](GameObject& b) { b.world().create("Part", &b).add_component<Marker>(); }, true},
      {"a component on the bone itself", [](GameObject& b) { b.add_component<Marker>(); }, true},
      {"another shape", [](GameObject& b) { b.world().create("Extra_Mesh", &b).add_component<engine::MeshRenderer>(); },
       false},
      {"a shape with something below it",
       [](GameObject& b) {
         // The shape alone would not count; the object below it does, so the search must look past
         // shapes to their children.
         GameObject& shape = b.world().create("Extra_Mesh", &b);
         shape.add_component<engine::MeshRenderer>();
         b.world().create("Spark", &shape);
       },
       true},
  };
  for (const Case& c : cases) {
    // Both twins get the same attachment and the same number of frames, so visibility is the only
    // difference between them.
    FigureRig seen(true), unseen(false);
    c.attach(seen.bone("LowerArm_L"));
    c.attach(unseen.bone("LowerArm_L"));
    // A copy, not a reference: it has to keep the rest pose while the bone may change.
    const engine::Transform rest_hand = unseen.bone("Hand_L").transform();
    for (int step = 0; step < 20; ++step) {
      seen.world.step_frame();
      unseen.world.step_frame();
      for (const char* name : arm) {
        // For unposed cases this demands a difference at each step, so the clip must not pass
        // through the rest pose. At 0.25 s the hips' yaw crosses 0, but their height offset is
        // 0.02 then, and the upper arm still has about 5 degrees of roll.
        EXPECT_EQ(same_bits(seen.bone(name).transform(), unseen.bone(name).transform()), c.arm_posed)
            << c.name << ": " << name << " at step " << step;
      }
      if (c.arm_posed) {
        // Equal local transforms are not enough: the world matrix also takes in the chest and
        // shoulder, which have no track, and the root.
        EXPECT_EQ(seen.bone("LowerArm_L").world_matrix(), unseen.bone("LowerArm_L").world_matrix()) << c.name;
      }
      EXPECT_TRUE(same_bits(unseen.bone("Hand_L").transform(), rest_hand)) << c.name << ": only shapes below the hand";
      EXPECT_FALSE(same_bits(seen.bone("Hand_L").transform(), rest_hand)) << c.name << ": the seen hand moves";
    }
    // Something put on the right leg halfway: the leg is posed from the next step on.
    seen.world.create("Kick_Effect", &seen.bone("UpperLeg_R"));
    unseen.world.create("Kick_Effect", &unseen.bone("UpperLeg_R"));
    seen.world.step_frame();
    unseen.world.step_frame();
    EXPECT_TRUE(same_bits(seen.bone("UpperLeg_R").transform(), unseen.bone("UpperLeg_R").transform())) << c.name;
    // Also requires the hips above the leg to be posed, even in the case where nothing hung on the
    // arm.
    EXPECT_EQ(seen.bone("UpperLeg_R").world_matrix(), unseen.bone("UpperLeg_R").world_matrix()) << c.name;
    // Seen again, every bone is posed at once.
    unseen.world.set_figures_seen(true);
    // A single frame must be enough. Playback time kept running while unseen, so bones that were
    // skipped land on the same pose as the twin's without catching up.
    seen.world.step_frame();
    unseen.world.step_frame();
    for (const std::string& name : engine::figure_bone_names()) {
      EXPECT_TRUE(same_bits(seen.bone(name.c_str()).transform(), unseen.bone(name.c_str()).transform()))
          << c.name << ": " << name << " once seen";
    }
  }
}

// An animator on something not built as a figure (a gun's bones, read by
// name) poses every bone, seen or not.
TEST(Animator, BonesOfAnythingButAFigureArePosedUnseen) {
  const Json controller = rig_controller();
  Rig seen(controller), unseen(controller);
  unseen.world.set_figures_seen(false);
  seen.animator->play("SWEEP");
  unseen.animator->play("SWEEP");
  for (int step = 0; step < 10; ++step) {
    seen.world.step_frame();
    unseen.world.step_frame();
    EXPECT_TRUE(same_bits(seen.arm_l->transform(), unseen.arm_l->transform())) << step;
  }
  // Guards against both twins simply staying at rest: ten frames at 40 degrees per second give
  // about 6.7 degrees.
  EXPECT_GT(yaw_of(unseen.arm_l->transform().rotation), 1.0f);
}

// Sampling looks up what a slerp works out from the keys alone; the poses
// must be the very bits glm::slerp gives (the seeded checksums fold them),
// for keys a long way apart, keys on opposite hemispheres (the short way
// round negates the second) and keys too close for a slerp (mixed linearly).
TEST(BoneTrack, PreparedSpansSampleTheSameBitsAsSlerp) {
  struct Case {
    const char* name;
    glm::vec3 from, to;  // euler degrees
  };
  // For the turn of 200 degrees the dot product is the cosine of 100, which is negative, so the
  // second key is negated and the blend goes 160 degrees the other way.
  const Case cases[] = {
      {"a quarter turn", {0, 0, 0}, {0, 90, 0}},
      {"a mixed turn", {10, -35, 5}, {-60, 120, 30}},
      {"the long way round", {0, 0, 0}, {0, 200, 0}},
      {"almost the same key", {12, 34, 56}, {12, 34, 56.0001f}},
      {"the same key", {-5, 5, 0}, {-5, 5, 0}},
  };
  for (const Case& c : cases) {
    engine::BoneTrack track;
    track.rotation_times = {0.0f, 1.0f, 2.0f};
    // The third key repeats the first, so the second span runs the same turn in reverse.
    track.rotations = {glm::quat(glm::radians(c.from)), glm::quat(glm::radians(c.to)), glm::quat(glm::radians(c.from))};
    // Has to follow the assignment of the keys, since the spans are worked out from them; three
    // keys give two spans.
    track.prepare_rotation_spans();
    ASSERT_EQ(track.rotation_spans.size(), 2u) << c.name;
    // The step is 1/16, which a float holds exactly, so t and the fraction below carry no rounding
    // error. At 1.25 the span is 1 and the fraction 0.25.
    for (float t = 0.0f; t < 2.0f; t += 0.0625f) {
      const size_t i = t < 1.0f ? 0 : 1;
      const float f = t - static_cast<float>(i);
      // On a key the track returns the stored key itself. A slerp at 0 multiplies and divides by a
      // sine and need not give back the same bits.
      const glm::quat want = f <= 0.0f ? track.rotations[i] : glm::slerp(track.rotations[i], track.rotations[i + 1], f);
      const glm::quat got = track.sample_rotation(t);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << c.name << " at " << t << " component " << k;
    }
    EXPECT_EQ(track.sample_rotation(2.0f), track.rotations.back()) << c.name << ": the last key holds";
  }
}

// A figure's playback remembers per track the pair of keys its last sample
// fell between; whatever that hint says (stale, out of range, after a jump
// back or a loop), the sample is the one a fresh search gives, bit for bit.
TEST(BoneTrack, AKeyHintNeverChangesTheSample) {
  engine::BoneTrack track;
  // Uneven keys, two at the same time (a jump), rotations and positions.
  track.rotation_times = {0.0f, 0.1f, 0.35f, 0.35f, 0.7f, 1.2f};
  // Different times and a different count from the rotations, so the two searches cannot share one
  // result.
  track.position_times = {0.0f, 0.5f, 0.5f, 1.2f};
  for (size_t i = 0; i < track.rotation_times.size(); ++i) {
    // One rotation for each time, all distinct in their angles: index 3 gives 30, -75, 0. A sample
    // from the wrong span would therefore show.
    track.rotations.push_back(glm::quat(glm::radians(glm::vec3(10.0f * i, -25.0f * i, 40.0f * (i % 3)))));
  }
  track.positions = {{0, 0, 0}, {0, 0.2f, 0.1f}, {0, -0.1f, 0}, {0.05f, 0, 0}};
  track.prepare_rotation_spans();
  struct Case {
    const char* name;
    std::vector<float> times;
  };
  const Case cases[] = {
      {"forward in small steps", {0.0f, 0.05f, 0.1f, 0.11f, 0.3f, 0.35f, 0.36f, 0.69f, 0.7f, 1.0f, 1.2f}},
      {"backward", {1.19f, 0.9f, 0.5f, 0.4f, 0.35f, 0.2f, 0.01f}},
      {"a loop wraps round", {0.9f, 1.15f, 0.02f, 0.12f, 1.1f, 0.03f}},
      {"before the first and after the last key", {-1.0f, 0.6f, 5.0f, 0.6f, -0.5f, 0.34999f}},
  };
  // Six rotation keys make spans 0 to 4 and four position keys make spans 0 to 2, so a hint of 4
  // is usable for one and out of range for the other, while 5 is past both.
  const uint32_t stale_hints[] = {0, 2, 4, 5, 99};  // 99: out of range, as after a clip change
  for (const Case& c : cases) {
    for (uint32_t stale : stale_hints) {
      // Set once per sequence and then passed along from sample to sample, so only the first call
      // sees the stale value. Rotation and position need their own, as their keys differ.
      uint32_t rotation_hint = stale, position_hint = stale;
      for (float t : c.times) {
        // The overload without a hint is the reference, so this test shows agreement between the
        // two; correctness against glm is checked by the span test above.
        const glm::quat want_r = track.sample_rotation(t);
        const glm::vec3 want_p = track.sample_position(t);
        const glm::quat got_r = track.sample_rotation(t, rotation_hint);
        const glm::vec3 got_p = track.sample_position(t, position_hint);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(got_r[k], want_r[k]) << c.name << " hint " << stale << " at " << t;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got_p[k], want_p[k]) << c.name << " hint " << stale << " at " << t;
      }
    }
  }
}

// A track built by hand, with no spans prepared, still slerps.
TEST(BoneTrack, UnpreparedTrackSlerps) {
  // The call to prepare_rotation_spans is left out on purpose, so sampling has to manage with the
  // keys alone.
  engine::BoneTrack track;
  track.rotation_times = {0.0f, 1.0f};
  track.rotations = {glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))};
  const glm::quat half = track.sample_rotation(0.5f);
  // Halfway between no turn and 90 degrees is 45. A tolerance is used because the angle is
  // recovered through an arccosine.
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
}

}  // namespace
