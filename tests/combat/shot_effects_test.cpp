// What a shot and its hit leave on screen, and how it is kept: the tracer
// line shrinks from the muzzle to the target and hides on arrival, reusing
// the rig's pool; damage numbers come back from the stage's pool once their
// life is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/damage_num_script.h"
#include "combat/weapon_effects.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/combat/stage_fixture.h"

namespace {

using combat::SHOT_LASER_EFFECT_Script;
using combat::Weapon_Effects;

class ShotEffects : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
    rig_ = &world_.create("Rig").add_component<Weapon_Effects>();
    world_.step_frame();
  }
  std::vector<SHOT_LASER_EFFECT_Script*> Lasers() {
    std::vector<SHOT_LASER_EFFECT_Script*> out;
    rig_->object().get_components_in_children(out, true);
    return out;
  }
  SHOT_LASER_EFFECT_Script* Flying() {
    for (SHOT_LASER_EFFECT_Script* l : Lasers())
      if (l->object().active_self()) return l;
    return nullptr;
  }
  Weapon_Effects* rig_ = nullptr;
};

TEST_F(ShotEffects, ATracerShrinksFromTheMuzzleAtItsSpeedAndHidesOnArrival) {
  struct Case {
    const char* what;
    float distance;  // [Units: m]
    int frames;      // frames until it is gone: one to take the muzzle, then distance / (100 m/s / 60)
  };
  for (const Case& c : {Case{"10 m", 10.0f, 1 + 6}, Case{"1 m", 1.0f, 1 + 1}, Case{"29 m", 29.0f, 1 + 18},
                        Case{"too short to draw", 0.005f, 0}}) {
    SCOPED_TRACE(c.what);
    const glm::vec3 from(0.0f, 1.5f, 0.0f), to = from + glm::vec3(0.0f, 0.0f, c.distance);
    rig_->Tracer(from, to);
    if (c.frames == 0) {
      EXPECT_EQ(rig_->Tracers_Flying(), 0);
      continue;
    }
    SHOT_LASER_EFFECT_Script* laser = Flying();
    ASSERT_NE(laser, nullptr);
    EXPECT_NEAR(laser->Length(), c.distance, 1e-4f);
    // The glowing box spans the line.
    EXPECT_NEAR(laser->object().transform().scale.z, c.distance, 1e-4f);
    EXPECT_NEAR(laser->object().world_position().z, c.distance * 0.5f, 1e-3f);
    float last = laser->Length();
    int frames = 0;
    while (rig_->Tracers_Flying() > 0 && frames < 600) {
      world_.step_frame();
      ++frames;
      if (laser->object().active_self()) {
        EXPECT_LE(laser->Length(), last + 1e-4f) << "it only shrinks";
        EXPECT_NEAR(laser->LineRenderer_Pos[1].z, to.z, 1e-4f) << "towards the target";
        last = laser->Length();
      }
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(laser->LineRenderer_Pos[0], laser->LineRenderer_Pos[1]);
  }
}

TEST_F(ShotEffects, ATracerStartsFromWhereTheMuzzleIsOnItsFirstFrame) {
  engine::GameObject& muzzle = world_.create("Muzzle");
  muzzle.transform().position = {0.0f, 1.5f, 0.0f};
  rig_->Tracer(muzzle.world_position(), {0.0f, 1.5f, 20.0f}, &muzzle);
  muzzle.transform().position = {0.3f, 1.5f, 0.0f};  // the gun swung before the frame
  world_.step_frame();
  SHOT_LASER_EFFECT_Script* laser = Flying();
  ASSERT_NE(laser, nullptr);
  EXPECT_NEAR(laser->LineRenderer_Pos[0].x, 0.3f, 1e-4f);
  EXPECT_NEAR(laser->Length(), glm::length(glm::vec3(0.3f, 0.0f, -20.0f)), 1e-3f);
}

TEST_F(ShotEffects, AMinigunBurstReusesTheRigsTracersWithoutMakingMore) {
  const size_t pool = Lasers().size();
  ASSERT_EQ(pool, static_cast<size_t>(Weapon_Effects::kTracers));
  for (int shot = 0; shot < 3 * Weapon_Effects::kTracers; ++shot) {
    rig_->Tracer({0, 1.5f, 0}, {0, 1.5f, 40.0f + static_cast<float>(shot)});
    EXPECT_LE(rig_->Tracers_Flying(), Weapon_Effects::kTracers);
  }
  EXPECT_EQ(rig_->Tracers_Flying(), Weapon_Effects::kTracers);
  EXPECT_EQ(Lasers().size(), pool);
  // The newest shots hold the pool: the last one ends 40 + 35 m away.
  float farthest = 0.0f;
  for (SHOT_LASER_EFFECT_Script* l : Lasers()) farthest = std::max(farthest, l->LineRenderer_Pos[1].z);
  EXPECT_FLOAT_EQ(farthest, 40.0f + 3.0f * Weapon_Effects::kTracers - 1.0f);
}

// --- damage numbers -----------------------------------------------------------------------------------

class DamageNumbers : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();  // the number's own component, from its template
  }
};

TEST_F(DamageNumbers, ANumberWhoseLifeIsOverComesBackForTheNextHit) {
  stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
  Run_To_Play(g);
  for (int v : {11, 22, 33}) g.Damage_Number_Show(zombies::DAMAGE_NUM_KIND::NORMAL, v, v, {0, 1, 10});
  ASSERT_EQ(g.Damage_Num_Pool.size(), 3u);
  std::vector<engine::GameObject*> made;
  for (auto& n : g.Damage_Num_Pool) made.push_back(n.get());
  for (engine::GameObject* o : made) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->active_self());
  }
  for (int i = 0; i < 100; ++i) world_.step_frame();  // past the 1.5 s life
  for (engine::GameObject* o : made) EXPECT_FALSE(o->active_self()) << "hidden, kept for the next hit";
  // Two hits: two of the same objects again, each showing its new value, at full strength.
  g.Damage_Number_Show(zombies::DAMAGE_NUM_KIND::HEADSHOT, 44, 44, {0, 1, 10});
  g.Damage_Number_Show(zombies::DAMAGE_NUM_KIND::NORMAL, 55, 55, {0, 1, 10});
  ASSERT_EQ(g.Damage_Num_Pool.size(), 3u);
  std::vector<std::string> shown;
  for (engine::GameObject* o : made) {
    if (!o->active_self()) continue;
    auto* num = o->get_component<combat::DAMAGE_NUM_Script>();
    ASSERT_NE(num, nullptr);
    EXPECT_TRUE(num->Operation_Check);
    EXPECT_FLOAT_EQ(num->Color_Alpha, 1.0f);
    shown.push_back(o->get_component_in_children<engine::ui::Text>(true)->text);
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"44", "55"}));
  // A fourth at once while three are showing: the pool grows by one.
  g.Damage_Number_Show(zombies::DAMAGE_NUM_KIND::NORMAL, 66, 66, {0, 1, 10});
  g.Damage_Number_Show(zombies::DAMAGE_NUM_KIND::NORMAL, 77, 77, {0, 1, 10});
  EXPECT_EQ(g.Damage_Num_Pool.size(), 4u);
}

}  // namespace
