// The Defense car's chasers on a bare road: a stage link that counts the
// car's strikes, a point set with its starts and the car's end points.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/zombies/zombie_fixture.h"

namespace {

using zombie_test::FakeStage;
using zombie_test::ZombieTest;
using zombies::ZOMBIE_ACTION_STATE;
using zombies::ZOMBIE_Script;

// Stands in for the stage on the other end of a chaser's link. It counts the calls it receives and
// changes no hit points, so a test reads the chaser's behaviour straight from the counters.
class DefenseStage : public FakeStage {
 public:
  int car_strikes = 0, blasts = 0, jolts = 0;
  glm::vec3 blast_at{0.0f};
  float gauge = 1.0f;
  void Defense_Car_HP_Minus() override { ++car_strikes; }
  void Defense_Explosion_Check(const glm::vec3& pos) override {
    ++blasts;
    blast_at = pos;
  }
  // Only clip 1 counts as a jolt; other clips are ignored.
  void Defense_Mode_Ani_Play(int clip) override { jolts += clip == 1 ? 1 : 0; }
  // The tests set the gauge directly; at 1, the default, runners keep their table speed.
  float Defense_Map_Speed_Gauge() const override { return gauge; }
};

class DefenseZombieTest : public ZombieTest {
 protected:
  void SetUp() override {
    ZombieTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would go on with a half built fixture.
    if (HasFatalFailure()) return;
    // The hub is shared by the whole program and outlives a test, so mode, difficulty and stage
    // are set anew each time, before a chaser is made.
    core::Link_Script& hub = core::Link_Script::i();
    hub.Game_Mode = core::GAME_MODE::DEFENSE;
    hub.Current_Defense_Difficulty = data::STAGE_DIFFICULTY::EASY;
    hub.Now_Defense_Index = 1;
    // The car at the origin: end points beside it at deck height, then on the deck.
    points_ = &world_.create("ZOMBIE_DEFENSE_POINT").add_component<zombies::ZOMBIE_DEFENSE_POINT_Script>();
    // The first 22 points alternate between x -1.5 and 1.5, with z rising by 0.2 from 0 to 4.2;
    // the last four share one place on the middle line.
    for (int i = 0; i < 26; ++i) {
      const glm::vec3 at = i < 22 ? glm::vec3(i % 2 ? 1.5f : -1.5f, 1.4f, 0.2f * static_cast<float>(i)) : glm::vec3(0, 1.4f, 1.0f);
      points_->End_OJ.emplace_back(&Marker("E_" + std::to_string(i), at));
    }
    // Start i lies at z = 40 + i, so a runner's first position tells which of the 18 starts it was
    // given.
    for (int i = 0; i < 18; ++i) points_->RunNew_Start_OJ.emplace_back(&Marker("RN_" + std::to_string(i), {0, 0, 40.0f + i}));
    points_->Explosion_Start_OJ.emplace_back(&Marker("EX_0", {0, 0, 30}));
    points_->Rush_Start_OJ.emplace_back(&Marker("RS_0", {0, 0, 20}));
  }
  // Makes a chaser of the given kind at the origin and lets its start point move it from there.
  // The link is set before the test steps the world, so strikes and blasts reach defense_. The
  // world owns the object: the reference is good only until that object is destroyed.
  ZOMBIE_Script& Chaser(int index, int point = 1) {
    zombies::ZOMBIE_INIT_DATA init;
    init.Make_Type = data::ZOMBIE_MAKE_TYPE::RunNew;
    init.Defense_Point_Script = points_;
    init.Defense_Make_Point_Index = point;
    ZOMBIE_Script& z = Make(index, {0, 0, 0}, init);
    z.Stage_Link_Set(&defense_);
    return z;
  }
  zombies::ZOMBIE_DEFENSE_POINT_Script* points_ = nullptr;
  DefenseStage defense_;
};

TEST_F(DefenseZombieTest, AnExploderAtTheCarStrikesItOnceBlastsAndVanishesUncounted) {
  ZOMBIE_Script& z = Chaser(105);
  EXPECT_EQ(z.Zombie_Action_State, ZOMBIE_ACTION_STATE::DEFENSE_RUN_START);
  EXPECT_LT(z.Defense_End_OJ_Index, 13) << "exploders aim at the first 13 end points";
  const int first_target = z.Defense_End_OJ_Index;
  // The second argument bounds the wait, so an exploder that never arrives fails the next check
  // instead of hanging the test.
  Step_Until([&] { return defense_.blasts > 0; }, 20.0f);
  ASSERT_EQ(defense_.blasts, 1);
  EXPECT_EQ(defense_.car_strikes, 1);
  EXPECT_EQ(defense_.jolts, 1);
  EXPECT_EQ(z.Defense_End_OJ_Index, first_target) << "an exploder keeps its first choice";
  EXPECT_EQ(z.Zombie_HP_NOW, 0);
  // This is the last use of z: the exploder's object goes away after the blast, and the steps that
  // follow may outlive it.
  EXPECT_LT(z.object().world_position().y, -50.0f) << "moved out of sight";
  // The extra seconds give a repeated strike or a late kill report time to show up.
  Step_Seconds(3.0f);
  EXPECT_EQ(defense_.car_strikes, 1) << "one strike";
  EXPECT_TRUE(defense_.kills.empty()) << "not a kill";
}

TEST_F(DefenseZombieTest, RunnersCloseInFasterTheSlowerTheCarDrives) {
  struct Case {
    float gauge, speed;  // the car's speed gauge; the runner's expected m/s (table speed 7)
  };
  // The expected speeds fit 7 * (1 + (1 - gauge) / 2): a gauge of 0.5 gives 7 * 1.25 = 8.75, and a
  // standing car gives 7 * 1.5 = 10.5.
  const Case cases[] = {{1.0f, 7.0f}, {0.5f, 8.75f}, {0.0f, 10.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gauge);
    defense_.gauge = c.gauge;
    ZOMBIE_Script& z = Chaser(101);
    // The start state takes the first frame, so the distance is measured from after it.
    world_.step_frame();  // DEFENSE_RUN_START
    const float z0 = z.object().world_position().z;
    Step_Seconds(1.0f);
    // Runners start at z 40 or beyond and head for the car at the origin, so progress is a falling
    // z.
    EXPECT_NEAR(z0 - z.object().world_position().z, c.speed, 0.25f);
    z.object().destroy();
    world_.step_frame();
  }
}

TEST_F(DefenseZombieTest, EarlyStagesSendRunnersOnlyFromTheFirstTwelveStarts) {
  struct Case {
    int stage;
    bool late_starts_seen;
  };
  for (const Case c : {Case{1, false}, Case{10, true}}) {
    core::Link_Script::i().Now_Defense_Index = c.stage;
    bool late = false;
    // The start is drawn anew for each chaser, so one alone proves little. If all 18 starts were
    // equally likely, forty draws would miss the last six with a chance of (12/18)^40, under one
    // in ten million.
    for (int i = 0; i < 40; ++i) {
      ZOMBIE_Script& z = Chaser(101);
      // Start index 12 lies at z 52, the first one closed to early stages. The position is read
      // before any frame, while the chaser still stands on its start.
      late = late || z.object().world_position().z >= 40.0f + 12.0f;
      z.object().destroy();
    }
    world_.step_frame();
    EXPECT_EQ(late, c.late_starts_seen) << "stage " << c.stage;
  }
}

TEST_F(DefenseZombieTest, AChargerRamsTheCarThenFallsBackFiveSecondsAndAPauseFreezesIt) {
  ZOMBIE_Script& z = Chaser(106);
  Step_Until([&] { return defense_.car_strikes > 0; }, 20.0f);
  ASSERT_EQ(defense_.car_strikes, 1);
  EXPECT_EQ(z.Zombie_Rush_Atk_Step, 2);
  EXPECT_EQ(player_->hits.size(), 1u) << "the ram hits the player too";
  const float at_strike = z.object().world_position().z;
  Step_Seconds(1.0f);
  // Falling back raises z, away from the car: 60 frames of 0.07 make 4.2.
  EXPECT_NEAR(z.object().world_position().z - at_strike, 4.2f, 0.2f) << "0.07 a frame at 60 fps";
  world_.time().set_time_scale(0.0f);
  const float paused = z.object().world_position().z;
  // Frames still run at time scale 0, so a movement counted by frames alone would carry on here.
  Step_Seconds(1.0f);
  EXPECT_FLOAT_EQ(z.object().world_position().z, paused) << "a pause freezes the fall back";
  world_.time().set_time_scale(1.0f);
  // With the second before the pause this makes 5.1 s of running time, just past the 5 s of the
  // fall back.
  Step_Seconds(4.1f);
  EXPECT_EQ(z.Zombie_Rush_Atk_Step, 0) << "after 5 s it charges again";
}

// DEFENSE_RUSH_ATK (34) is a state no chaser enters: the charger's strike is
// step 1 of its charge and its fall back step 2, both in DEFENSE_RUSH_MOVE.
// One that finds itself in 34 charges again rather than standing there.
TEST_F(DefenseZombieTest, NoChaserEntersTheRushAttackStateAndOneFoundThereChargesAgain) {
  const int charger = 106;
  for (const int kind : {101, 102, 103, 104, 105, charger}) {
    SCOPED_TRACE(kind);
    // The counter runs on over all kinds, so the charger's strikes are taken as a difference from
    // here.
    const int strikes = defense_.car_strikes;
    ZOMBIE_Script& z = Chaser(kind);
    const engine::Ref<engine::GameObject> body = &z.object();  // an exploder is gone after its blast
    bool entered = false;
    Step_Until([&] {
      if (!body) return true;
      // The flag is kept once set, so a passing visit to the state is caught even if the chaser
      // has left it by the end.
      entered = entered || z.Zombie_Action_State == ZOMBIE_ACTION_STATE::DEFENSE_RUSH_ATK;
      return false;
    }, 14.0f);
    EXPECT_FALSE(entered);
    // With the object gone z no longer refers to anything, so nothing below may touch it.
    if (!body) continue;
    if (kind == charger) {
      EXPECT_GE(defense_.car_strikes - strikes, 2) << "rammed, fell back and rammed again";
      EXPECT_EQ(z.Zombie_Action_State, ZOMBIE_ACTION_STATE::DEFENSE_RUSH_MOVE);
      // The state is forced from outside, as no chaser gets there by itself; a single frame must
      // lead back to the charge.
      z.Zombie_Action_State = ZOMBIE_ACTION_STATE::DEFENSE_RUSH_ATK;
      world_.step_frame();
      EXPECT_EQ(z.Zombie_Action_State, ZOMBIE_ACTION_STATE::DEFENSE_RUSH_MOVE);
    }
    z.object().destroy();
    world_.step_frame();
  }
}

TEST_F(DefenseZombieTest, ASpecialWhoseStartIsOutsideItsListStandsWhereItIsMadeInsteadOfReadingPastIt) {
  ZOMBIE_Script& z = Chaser(105, 7);  // one exploder start only
  // The fixture has one exploder start, so point 7 picks none and the chaser stays at the origin
  // where Make put it. It still enters its run state, so it is not left idle.
  EXPECT_EQ(z.object().world_position(), glm::vec3(0.0f));
  EXPECT_EQ(z.Zombie_Action_State, ZOMBIE_ACTION_STATE::DEFENSE_RUN_START);
}

}  // namespace
