/*
 * Builds figures from the game's presets and measures them in world space: which bones exist and
 * where they hang, how far the shapes reach, and where a body ends up after a clip. Tests either
 * call build_figure on an empty object to look at the rest pose, or build a node from Json with a
 * Figure and an Animator and step the world to look at clips. The fixture loads the presets first,
 * since the figures come from them. Y is up with the ground at 0, +Z is ahead and -X is the
 * figure's left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "zombies/zombie_types.h"

namespace {

using engine::GameObject;

// The zombie kinds are the game's figure presets, loaded as the game loads them.
class Figure : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zombies::Load_Figure_Presets()); }
};

// Every bone any clip of the controller names.
std::set<std::string> bones_named_by(const engine::AnimatorController& c) {
  std::set<std::string> out;
  for (const auto& clip : c.clips) {
    for (const auto& track : clip->tracks) out.insert(track.bone);
  }
  return out;
}

TEST_F(Figure, EveryKindHasEveryBoneUnderItsParent) {
  // The count is pinned: the message names 9, 7 and 5 kinds, which make 21. Adding or removing a
  // preset means changing both here.
  ASSERT_EQ(engine::figure_kinds().size(), 21u) << "walker, runner, crawler, screamer, bloater, brute, giant, mutant, hound, "
                                                   "the Defense chaser, sprinter, leaper, dropper, exploder, "
                                                   "charger, hulk, and shambler, spitter, gunner, bat, crusher";
  for (const std::string& kind : engine::figure_kinds()) {
    // The clock is declared before the world that points to it, so the world is destroyed first.
    // The tests below keep the same order.
    engine::ManualClock clock;
    engine::World world(&clock);
    GameObject& root = world.create("Zombie");
    engine::build_figure(root, engine::figure_preset(kind));
    for (const std::string& bone : engine::figure_bone_names()) {
      GameObject* b = root.find_descendant(bone);
      ASSERT_NE(b, nullptr) << kind << " lacks " << bone;
      std::string_view parent = engine::figure_bone_parent(bone);
      EXPECT_EQ(b->parent()->name(), parent.empty() ? "Zombie" : std::string(parent)) << kind << " " << bone;
      EXPECT_EQ(b->transform().scale, glm::vec3(1.0f)) << "bones stay unscaled; shapes carry the size";
    }
    std::vector<engine::MeshRenderer*> shapes;
    root.get_components_in_children(shapes);
    // Allows for one bone without a shape of its own; kinds with extra parts simply have more
    // shapes.
    EXPECT_GE(shapes.size(), engine::figure_bone_names().size() - 1) << kind;
    // It stands on its origin: feet near the ground, the head on top.
    float head = root.find_descendant("Head")->world_position().y;
    // The loop includes the head itself, so the comparison must allow equality; the 1e-4 absorbs
    // rounding. It covers crawling and four-legged kinds too, so a preset that puts the head below
    // another bone fails.
    for (const std::string& bone : engine::figure_bone_names()) {
      EXPECT_LE(root.find_descendant(bone)->world_position().y, head + 1e-4f) << kind << " " << bone;
    }
    for (const char* foot : {"Foot_L", "Foot_R"}) {
      float y = root.find_descendant(foot)->world_position().y;
      EXPECT_GT(y, 0.0f) << kind;
      EXPECT_LT(y, 0.25f) << kind << " ankles sit just above the ground";
    }
    EXPECT_LT(root.find_descendant("Hand_L")->world_position().x, 0.0f) << kind << ": the left side is at -X";
  }
}

// The soldier's kit: the rifle rides on the right hand, level and pointing
// ahead at rest whatever the figure's hunch and reach, its muzzle in front of
// the hand; the kit and the spitter's sacs add shapes of their own colour.
TEST_F(Figure, TheGunnersRifleIsLevelInItsHandAndKitsAddShapes) {
  struct Case {
    float hunch, reach;
  };
  // The three pairs lean on hunch and reach in different measure, so a rifle that is level merely
  // in the preset's own pose would fail for at least one of them.
  for (const Case& c : {Case{6.0f, 30.0f}, Case{30.0f, 0.0f}, Case{0.0f, 70.0f}}) {
    engine::ManualClock clock;
    engine::World world(&clock);
    GameObject& root = world.create("Zombie");
    engine::FigureParams p = engine::figure_preset("gunner");
    p.hunch = c.hunch;
    p.arm_reach = c.reach;
    engine::build_figure(root, p);
    GameObject* rifle = root.find_descendant("Rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->parent()->name(), "Hand_R");
    // The vector has length 1, so its z is the cosine of the angle to straight ahead: above 0.99
    // means less than about 8 degrees off, up, down or sideways.
    const glm::vec3 ahead = rifle->world_rotation() * glm::vec3(0, 0, 1);
    EXPECT_GT(ahead.z, 0.99f) << "hunch " << c.hunch << " reach " << c.reach;
    GameObject* muzzle = root.find_descendant("Rifle_Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_GT(muzzle->world_position().z, root.find_descendant("Hand_R")->world_position().z + 0.4f);
  }
  auto shapes_of = [](const engine::FigureParams& p) {
    engine::ManualClock clock;
    engine::World world(&clock);
    GameObject& root = world.create("Zombie");
    engine::build_figure(root, p);
    std::vector<engine::MeshRenderer*> shapes;
    root.get_components_in_children(shapes);
    return shapes.size();
  };
  engine::FigureParams plain = engine::figure_preset("walker");
  // Pointers to members let one loop switch on each flag in turn. Every round starts from a new
  // copy of the plain walker, so an added shape can come only from that one flag.
  for (bool engine::FigureParams::*kit : {&engine::FigureParams::helmet, &engine::FigureParams::vest,
                                          &engine::FigureParams::rifle, &engine::FigureParams::throat_sacs,
                                          &engine::FigureParams::ears}) {
    engine::FigureParams with = plain;
    with.*kit = true;
    EXPECT_GT(shapes_of(with), shapes_of(plain));
  }
}

TEST_F(Figure, ShippedZombieClipsNameOnlyBonesTheFigureHas) {
  engine::ManualClock clock;
  engine::World world(&clock);
  GameObject& root = world.create("Zombie");
  engine::build_figure(root, engine::figure_preset("walker"));
  // The walker stands for the other kinds because EveryKindHasEveryBoneUnderItsParent demands the
  // same listed bones of them all. A track for a part the walker lacks fails here.
  for (const char* path : {"Animation/Zombie", "Animation/Zombie_Mutant", "Animation/Zombie_Bat", "Animation/Zombie_Gunner"}) {
    auto c = engine::load_animator_controller(path);
    ASSERT_TRUE(c) << path;
    for (const std::string& bone : bones_named_by(*c)) {
      EXPECT_NE(root.find_descendant(bone), nullptr) << path << " animates the missing bone " << bone;
    }
  }
}

TEST_F(Figure, DeathsFallBackwardsAndHeadShotsForwardsOntoTheGround) {
  // The node below names its components as text, so their types have to be registered before it is
  // built.
  engine::register_animation_components();
  engine::register_render_components();
  struct Case {
    const char* state;
    bool backwards;
  };
  for (const std::string& kind : {std::string("walker"), std::string("giant")}) {
    for (Case c : {Case{"DEATH_1", true}, Case{"DEATH_2", true}, Case{"DEATH_3", true}, Case{"HEAD_DEATH_1", false},
                   Case{"HEAD_DEATH_3", false}}) {
      engine::ManualClock clock;
      engine::World world(&clock);
      engine::Json node = {{"name", "Zombie"},
                           {"components",
                            {{{"type", "Figure"}, {"kind", kind}},
                             {{"type", "Animator"}, {"controller", "Animation/Zombie"}}}}};
      GameObject* z = engine::Resources::instance().build(world, node, nullptr);
      ASSERT_NE(z, nullptr);
      world.step_frame();
      auto* animator = z->get_component<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      float standing_head = z->find_descendant("Head")->world_position().y;
      animator->play(c.state);
      // 180 frames have to outlast the longest of these clips; the check of finished() fails when
      // one is made longer than that.
      for (int i = 0; i < 180; ++i) world.step_frame();
      EXPECT_TRUE(animator->finished()) << kind << " " << c.state;
      glm::vec3 head = z->find_descendant("Head")->world_position();
      glm::vec3 hips = z->find_descendant("Hips")->world_position();
      // A share of the standing height rather than a fixed limit, so that walker and giant can use
      // one check: a head that stood at 2.0 must end below 0.7.
      EXPECT_LT(head.y, standing_head * 0.35f) << kind << " " << c.state << " lies on the ground";
      EXPECT_GT(head.y, -0.05f) << kind << " " << c.state << " not under it";
      if (c.backwards) {
        EXPECT_LT(head.z, hips.z) << kind << " " << c.state << " falls on its back (behind its hips)";
      } else {
        EXPECT_GT(head.z, hips.z) << kind << " " << c.state << " falls on its face";
      }
    }
  }
}

TEST_F(Figure, TemplateFieldsOverThePresetAndUnknownKindsBuildAWalker) {
  engine::Json fields = {{"kind", "brute"}, {"skin", "#ff0000"}, {"scale", 1.5}, {"hunch", 500}};
  engine::FigureParams p = engine::figure_params_from_json(fields);
  EXPECT_EQ(p.kind, "brute");
  EXPECT_FLOAT_EQ(p.skin.r, 1.0f);
  EXPECT_FLOAT_EQ(p.scale, 1.5f);
  EXPECT_FLOAT_EQ(p.hunch, 80.0f) << "clamped to its limit";
  EXPECT_FLOAT_EQ(p.shoulder_width, engine::figure_preset("brute").shoulder_width) << "unnamed fields keep the preset";
  // The error count is a running total, so the test compares it before and after instead of
  // expecting a fixed number.
  int before = engine::log::error_count();
  engine::FigureParams unknown = engine::figure_params_from_json({{"kind", "dragon"}});
  EXPECT_EQ(unknown.kind, "walker");
  EXPECT_GT(engine::log::error_count(), before);

  // Kinds differ where it shows: the giant is far taller, the crawler lower.
  auto height = [](const char* kind) {
    engine::ManualClock clock;
    engine::World world(&clock);
    GameObject& root = world.create("Z");
    engine::build_figure(root, engine::figure_preset(kind));
    return root.find_descendant("Head")->world_position().y;
  };
  EXPECT_GT(height("giant"), 1.8f * height("walker"));
  EXPECT_LT(height("crawler"), 0.9f * height("walker"));
}

}  // namespace

namespace {

// A hound of the shipped template's look, animated by the hound's clips.
GameObject* Make_Hound(engine::World& world) {
  engine::register_animation_components();
  engine::register_render_components();
  engine::Json node = {{"name", "Hound"},
                       {"components",
                        {{{"type", "Figure"}, {"kind", "hound"}, {"scale", 0.9}},
                         {{"type", "Animator"}, {"controller", "Animation/Zombie_Hound"}}}}};
  return engine::Resources::instance().build(world, node, nullptr);
}

// The lowest point of every shape under `root` (boxes, by their corners),
// and the shape's name in `which`.
float Lowest_Shape_Point(GameObject& root, std::string* which = nullptr) {
  std::vector<engine::MeshRenderer*> shapes;
  root.get_components_in_children(shapes);
  // With no shapes under `root` this start value is returned and `which` is left untouched.
  float low = 1e9f;
  for (engine::MeshRenderer* m : shapes) {
    const glm::mat4 w = m->object().world_matrix();
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose the side in x, y and z: i = 5 gives (0.5, -0.5, 0.5). The
      // shapes are taken as unit cubes sized by their world matrix, and since they may be turned,
      // any of the eight corners can be the lowest.
      glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
      const float y = (w * corner).y;
      if (y < low) {
        low = y;
        if (which) *which = m->object().name();
      }
    }
  }
  return low;
}

}  // namespace

TEST_F(Figure, TheHoundStandsOnFourPawsWithItsHeadAheadOfItsBody) {
  engine::ManualClock clock;
  engine::World world(&clock);
  GameObject& root = world.create("Hound");
  // Built from the preset without an Animator, so everything below is measured in the rest pose
  // and at the preset's own scale, not at the 0.9 of Make_Hound.
  engine::build_figure(root, engine::figure_preset("hound"));
  const glm::vec3 hips = root.find_descendant("Hips")->world_position();
  const glm::vec3 chest = root.find_descendant("Chest")->world_position();
  const glm::vec3 head = root.find_descendant("Head")->world_position();
  // Four paws under the four corners of the body, all near the ground.
  for (const char* paw : {"Foot_L", "Foot_R", "Hand_L", "Hand_R"}) {
    const glm::vec3 p = root.find_descendant(paw)->world_position();
    EXPECT_GT(p.y, 0.0f) << paw;
    EXPECT_LT(p.y, 0.1f) << paw << " rests on the ground";
  }
  EXPECT_LT(std::abs(root.find_descendant("Foot_L")->world_position().z - hips.z), 0.2f) << "hind paws under the rump";
  // The paw may lie from 0.1 to 0.5 ahead of the chest bone: 0.3 is the expected lead and 0.2 the
  // slack each way.
  EXPECT_LT(std::abs(root.find_descendant("Hand_L")->world_position().z - (chest.z + 0.3f)), 0.2f)
      << "front paws under the chest";
  EXPECT_NEAR(Lowest_Shape_Point(root), 0.0f, 0.02f) << "the paws touch the ground, nothing sinks into it";
  // A long, low body: the back level at the hip height, longer than it is high.
  EXPECT_NEAR(chest.y, hips.y, 0.1f);
  // The length is tied to the hip height: with hips at 0.5 the chest must be more than 0.3 ahead
  // of them.
  EXPECT_GT(chest.z - hips.z, 0.6f * hips.y);
  // The head leads, higher than the back, and the tail trails.
  EXPECT_GT(head.z, chest.z + 0.2f);
  EXPECT_GT(head.y, chest.y + 0.1f);
  GameObject* tail = root.find_descendant("Tail");
  ASSERT_NE(tail, nullptr);
  EXPECT_LT(tail->world_position().z, hips.z + 0.01f);
  ASSERT_NE(root.find_descendant("Jaw"), nullptr);
  EXPECT_EQ(root.find_descendant("Jaw")->parent()->name(), "Head");
}

TEST_F(Figure, TheHoundsClipsMoveItsOwnBonesAndKeepItsPawsOutOfTheGround) {
  engine::ManualClock clock;
  engine::World world(&clock);
  GameObject* hound = Make_Hound(world);
  ASSERT_NE(hound, nullptr);
  world.step_frame();
  auto* animator = hound->get_component<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  auto c = engine::load_animator_controller("Animation/Zombie_Hound");
  ASSERT_TRUE(c);
  // Checked on a hound and not on the walker, since its clips may move parts such as Tail and Jaw
  // that belong to its own build.
  for (const std::string& bone : bones_named_by(*c)) {
    EXPECT_NE(hound->find_descendant(bone), nullptr) << "the hound's clips animate the missing bone " << bone;
  }
  // Walking and galloping: the paws swing but never go under the ground, and
  // one of them is always near it.
  for (const char* state : {"WALK_1", "WANDER", "IDLE"}) {
    animator->play(state);
    // `lowest` is the deepest point of any shape in any frame. `lowest_high` takes each frame's
    // lowest paw and keeps the highest of these: frames with 0.03, 0.15 and 0.05 give 0.15 and
    // pass, while a single frame with all four paws at 0.25 fails the 0.2 limit.
    float lowest_high = 0.0f, lowest = 1e9f;
    std::string lowest_shape;
    for (int i = 0; i < 60; ++i) {
      world.step_frame();
      float low_paw = 1e9f;
      for (const char* paw : {"Foot_L", "Foot_R", "Hand_L", "Hand_R"}) {
        low_paw = std::min(low_paw, hound->find_descendant(paw)->world_position().y);
      }
      std::string shape;
      // Looks at all shapes and not just the paws, so a sagging body or tail is caught too, with
      // its name kept for the message.
      const float y = Lowest_Shape_Point(*hound, &shape);
      if (y < lowest) {
        lowest = y;
        lowest_shape = shape;
      }
      lowest_high = std::max(lowest_high, low_paw);
    }
    EXPECT_GT(lowest, -0.06f) << state << ": " << lowest_shape << " sinks into the ground";
    EXPECT_LT(lowest_high, 0.2f) << state << " floats: no paw near the ground";
  }
  // The bite throws the head forward; dying lays it on its side on the ground.
  const float standing_head_z = hound->find_descendant("Head")->world_position().z;
  animator->play("ATTACK_1");
  // The start value is the head's place in the last frame of IDLE, the state played last above.
  // The peak is kept because the head may be drawn back again before the 60 frames end.
  float farthest = standing_head_z;
  for (int i = 0; i < 60; ++i) {
    world.step_frame();
    farthest = std::max(farthest, hound->find_descendant("Head")->world_position().z);
  }
  EXPECT_GT(farthest, standing_head_z + 0.2f) << "the lunge reaches forward";
  for (const char* state : {"DEATH_1", "DEATH_2", "HEAD_DEATH_1"}) {
    animator->play(state);
    for (int i = 0; i < 180; ++i) world.step_frame();
    EXPECT_TRUE(animator->finished()) << state;
    const glm::vec3 hips = hound->find_descendant("Hips")->world_position();
    // Measured at the hips, as the hound drops onto its side; the two-legged kinds are judged by
    // how far the head comes down.
    EXPECT_LT(hips.y, 0.25f) << state << " lies on the ground";
    std::string shape;
    EXPECT_GT(Lowest_Shape_Point(*hound, &shape), -0.1f) << state << ": " << shape << " not under it";
  }
}
