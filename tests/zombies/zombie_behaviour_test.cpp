// Movement and attack states of ordinary zombies on a small stage.
#include "tests/zombies/zombie_fixture.h"

#include <cmath>
#include <limits>

#include "zombies/zombie_projectiles.h"

namespace zombie_test {
namespace {

using S = ZOMBIE_ACTION_STATE;

// Make settles the hit points at spawn, before a frame is stepped, so the mode, difficulty and
// stage must be in the hub first. The SCENARIO rows are the base plus a truncated bonus: index 2
// at stage 5 on EASY has 140 + 84 = 224.
TEST_F(ZombieTest, HitPointsScaleWithStageAndDifficultyButNotForBosses) {
  struct Case {
    core::GAME_MODE mode;
    data::STAGE_DIFFICULTY difficulty;
    int stage, index, expected;
  };
  const Case cases[] = {
      {core::GAME_MODE::SCENARIO, data::STAGE_DIFFICULTY::EASY, 1, 1, 100},
      {core::GAME_MODE::SCENARIO, data::STAGE_DIFFICULTY::NORMAL, 1, 1, 100 + 900},   // trunc(60 x 0.15 x 100)
      {core::GAME_MODE::SCENARIO, data::STAGE_DIFFICULTY::EASY, 5, 2, 140 + 84},      // trunc(4 x 0.15 x 140)
      {core::GAME_MODE::SCENARIO, data::STAGE_DIFFICULTY::HELL, 7, 51, 300},          // bosses never scale
      {core::GAME_MODE::BONUS, data::STAGE_DIFFICULTY::EASY, 1, 1, 1},
      {core::GAME_MODE::BONUS, data::STAGE_DIFFICULTY::EASY, 1, 10, 2},               // HEAVY doubles
  };
  for (const Case& c : cases) {
    // The hub is shared and keeps its values from case to case, so each case writes the three
    // inputs before it spawns its zombie.
    auto& hub = core::Link_Script::i();
    hub.Game_Mode = c.mode;
    hub.Current_Stage_Difficulty = c.difficulty;
    hub.Now_Stage_Index = c.stage;
    ZOMBIE_Script& z = Make(c.index, {0, 0, 20});
    EXPECT_EQ(z.Zombie_HP_MAX, c.expected) << "zombie " << c.index << " stage " << c.stage;
    EXPECT_EQ(z.Zombie_HP_NOW, z.Zombie_HP_MAX);
  }
}

// Follows one walker from spawn to its second hit. The player stands at the origin, so the spawn z
// is also the distance to walk.
TEST_F(ZombieTest, WalkerWalksToThePlayerThenSwingsAfterHalfASecondAndEveryDelay) {
  ZOMBIE_Script& z = Make(1, {0, 0, 10});
  EXPECT_EQ(z.Zombie_Action_State, S::IDLE);
  // IDLE, MOVE_INIT and MOVE each take a frame here, so the frames are stepped one at a time to
  // see the state in between.
  world_.step_frame();
  EXPECT_EQ(z.Zombie_Action_State, S::MOVE_INIT);
  world_.step_frame();
  EXPECT_EQ(z.Zombie_Action_State, S::MOVE);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_MOVE);

  // Step_Until gives back the time that passed. It can also end at its limit, here 20 s, so the
  // state is asserted again before the time is used.
  const float walked = Step_Until([&] { return z.Zombie_Action_State == S::ATK; }, 20.0f);
  ASSERT_EQ(z.Zombie_Action_State, S::ATK);
  // 10 m to within 1.6 m at 1 m/s.
  EXPECT_NEAR(walked, 8.4f, 0.1f);
  EXPECT_LE(glm::distance(z.object().world_position(), glm::vec3(0.0f)), z.Zombie_Atk_Distance + 1e-3f);
  EXPECT_FALSE(z.Navi_Agent_On());

  // Read from the zombie, not written as a number, so the test follows the swing animation's own
  // timing.
  const float trigger = z.Zombie_ATK_Trigger_Time;
  ASSERT_GT(trigger, 0.0f);
  // The swing starts 0.5 s after ATK is entered and lands the trigger time later. This stops 0.05
  // s before that moment, and the next step ends 0.05 s after it.
  Step_Seconds(0.5f + trigger - 0.05f);
  EXPECT_TRUE(player_->hits.empty()) << "the swing has not landed yet";
  Step_Seconds(0.1f);
  ASSERT_EQ(player_->hits.size(), 1u);
  EXPECT_EQ(player_->hits[0].damage, 1);
  EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::NORMAL);
  // The clock is 0.05 s past the first hit, so one whole delay later it is 0.05 s past the second:
  // two hits, with no room for a third.
  Step_Seconds(z.Zombie_Atk_Delay);
  EXPECT_EQ(player_->hits.size(), 2u) << "one swing every Atk_Delay (2.2 s)";
  EXPECT_EQ(z.Zombie_Action_State, S::ATK);
}

// The hit is pending between the start of the swing and its trigger time. A flinch in that window
// must drop it, or the player would be hurt by a zombie that is reeling.
TEST_F(ZombieTest, AFlinchDuringTheSwingCancelsTheHitAndWalksOnAfterTheWait) {
  ZOMBIE_Script& z = Make(1, {0, 0, 1.0f});  // already in reach
  Step_Until([&] { return z.Zombie_Action_State == S::ATK; }, 2.0f);
  // 0.5 s of waiting in ATK plus 0.05 s of the swing. A longer step could let the hit land before
  // the damage is dealt.
  Step_Seconds(0.55f);  // the swing has started, the hit is pending
  ASSERT_TRUE(player_->hits.empty());
  z.Zombie_Damage_Operation(Hit(40));  // 40 % of 100
  EXPECT_EQ(z.Zombie_Action_State, S::WAIT);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_DAMAGE);
  // The wait is bracketed: still on after 1.4 s, over after 1.6 s. The last check asks just that
  // WAIT has ended, not which state follows it.
  Step_Seconds(1.4f);
  EXPECT_TRUE(player_->hits.empty()) << "the pending hit was cancelled";
  EXPECT_EQ(z.Zombie_Action_State, S::WAIT);
  Step_Seconds(0.2f);
  EXPECT_NE(z.Zombie_Action_State, S::WAIT);
}

// Damage changes the state inside the call, so no frame is stepped in this test. What is read
// after each hit is the work of that hit alone, not of the zombie's own update.
TEST_F(ZombieTest, FlinchNeedsFortyPercentAndNeverHitsChargersOrJumpers) {
  ZOMBIE_Script& walker = Make(1, {0, 0, 10});
  walker.Zombie_Damage_Operation(Hit(20));
  EXPECT_NE(walker.Zombie_Action_State, S::WAIT);
  // Small hits add up towards the flinch: 20 + 19 = 39 is below 40 % of 100, and the next single
  // point reaches it.
  walker.Zombie_Damage_Operation(Hit(19));
  EXPECT_NE(walker.Zombie_Action_State, S::WAIT) << "39 of 100 is not enough";
  walker.Zombie_Damage_Operation(Hit(1));
  EXPECT_EQ(walker.Zombie_Action_State, S::WAIT);
  // The flinch empties the count, so damage already spent on it does not count towards another.
  EXPECT_EQ(walker.Damage_Wait_Point, 0.0f);

  ZOMBIE_Script& charger = Make(9, {5, 0, 10});
  // Half its hit points in one blow is well over the forty percent that stops a walker, so it is
  // the type that holds the charger back from flinching.
  charger.Zombie_Damage_Operation(Hit(charger.Zombie_HP_MAX / 2));
  EXPECT_NE(charger.Zombie_Action_State, S::WAIT);

  ZOMBIE_Script& jumper = Make(1, {-5, 0, 10});
  // The state is set by hand, with no jump points. A flinch here would take a jumper out of its
  // arc in mid-air.
  jumper.Zombie_Action_State = S::JUMPING;
  jumper.Zombie_Damage_Operation(Hit(50));
  EXPECT_EQ(jumper.Zombie_Action_State, S::JUMPING);
}

// The lane runs along x = 10 while the player is at the origin, so the two goals pull apart. Over
// the 5 m to the waypoint's 1 m radius, a zombie heading for the player would have drifted to
// about x = 6.5.
TEST_F(ZombieTest, PathZombieHeadsForItsWaypointFirst) {
  auto& set = world_.create("ZOMBIE_PATH_POINT").add_component<zombies::ZOMBIE_PATH_POINT_Script>();
  set.Start_OJ.emplace_back(&Marker("P_Start", {10, 0, 10}));
  set.Path_OJ.emplace_back(&Marker("P_Way", {10, 0, 4}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::PATH;
  init.Path_Point_Script = &set;
  // The empty position is not used: with Make_Type PATH the zombie is placed on the start marker,
  // as the next check shows.
  ZOMBIE_Script& z = Make(1, {}, init);
  EXPECT_EQ(z.object().world_position(), glm::vec3(10, 0, 10));
  EXPECT_TRUE(z.Path_Point_Move_Check);
  // The flag stays set while the waypoint is the goal and clears once the zombie is within 1 m of
  // it.
  Step_Until([&] { return !z.Path_Point_Move_Check; }, 10.0f);
  EXPECT_LE(glm::distance(z.object().world_position(), glm::vec3(10, 0, 4)), 1.0f + 1e-3f);
  EXPECT_NEAR(z.object().world_position().x, 10.0f, 1e-3f) << "straight down its lane, not at the player";
}

TEST_F(ZombieTest, JumperRunsToTakeOffFliesAnArcAndLandsPastTheEndPoint) {
  auto& set = world_.create("ZOMBIE_JUMP_POINT").add_component<zombies::ZOMBIE_JUMP_POINT_Script>();
  // Down from a wall top: the take-off is 1.5 m above the landing.
  const glm::quat facing_player = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  engine::GameObject& start = Marker("J_Start", {0, 0, 20});
  // Half a turn about Y points the marker's +Z down towards the origin, where the player is. "Past
  // the end point" therefore means a smaller z.
  start.transform().rotation = facing_player;
  set.Start_OJ.emplace_back(&start);
  engine::GameObject& take_off = Marker("J_Jump", {0, 0, 16});
  take_off.transform().rotation = facing_player;
  set.Jump_OJ.emplace_back(&take_off);
  set.End_OJ.emplace_back(&Marker("J_End", {0, -1.5f, 12}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::JUMP;
  init.Jump_Point_Script = &set;
  ZOMBIE_Script& z = Make(1, {}, init);
  EXPECT_EQ(z.Zombie_Action_State, S::JUMP_START);
  // 4 m at 2 m/s to the take-off point.
  const float run = Step_Until([&] { return z.Zombie_Action_State == S::JUMPING; }, 5.0f);
  EXPECT_NEAR(run, 2.0f, 0.05f);
  EXPECT_TRUE(z.Curve_Moving);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_JUMP_START);
  // The condition below runs as the frames go by, so it also records the peak. Starting at 0, the
  // take-off height, it shows any rise above the wall top.
  float highest = 0.0f;
  Step_Until([&] {
    highest = std::max(highest, z.object().world_position().y);
    return z.Zombie_Action_State == S::JUMP_END;
  }, 5.0f);
  ASSERT_EQ(z.Zombie_Action_State, S::JUMP_END);
  EXPECT_NEAR(highest, 0.0f, 0.05f) << "a jump down gets no extra height";
  const glm::vec3 land = z.object().world_position();
  // The fall is 1.5 m and may end up to 0.15 m off. In z the landing may lie from 12.2, just short
  // of the end point, to 9.8, past it.
  EXPECT_NEAR(land.y, -1.5f, 0.15f);
  EXPECT_LE(land.z, 12.0f + 0.2f);
  EXPECT_GE(land.z, 12.0f - 2.2f) << "lands up to 2 m past the end point";
  // The landing lasts about 2 s. Both walking states are accepted after it, since MOVE_INIT gives
  // way to MOVE within a frame.
  Step_Seconds(2.05f);
  EXPECT_TRUE(z.Zombie_Action_State == S::MOVE_INIT || z.Zombie_Action_State == S::MOVE);
}

// Every arc the jump and throw code can be asked for is finite, flies for a
// visible time and ends on its target, never dipping below the lower end.
TEST(CurveSolve, EveryArcIsFiniteFliesAndEndsOnTarget) {
  struct Case {
    const char* name;
    // An offset from the start point, not a place in the world.
    glm::vec3 target;
    float height, gravity;
  };
  // A comparison with NaN is false, so a plain "greater than zero" test sends NaN the same way as
  // zero gravity.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"level, no extra height", {0, 0, 4}, 0.0f, 9.8f},
      {"level, same spot", {0, 0, 0}, 0.0f, 9.8f},
      {"a hair higher", {0, 1e-4f, 3}, 0.0f, 9.8f},
      {"a hair lower", {0, -1e-4f, 3}, 0.0f, 9.8f},
      {"up a ledge", {0, 1.5f, 4}, 0.0f, 9.8f},
      {"down a wall", {0, -3.0f, 4}, 0.0f, 9.8f},
      {"lobbed", {0, 0, 8}, 0.5f, 9.8f},
      {"no gravity", {0, 0, 4}, 0.0f, 0.0f},
      {"gravity not a number", {0, 0, 4}, 0.0f, nan},
      {"height below zero", {0, 0, 4}, -2.0f, 9.8f},
  };
  // The start is away from the origin, so a solver that mixed up offsets and positions would miss
  // the target.
  const glm::vec3 s{1, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 t = s + c.target;
    const zombies::Curve_Solution sol = zombies::Curve_Solve(s, t, c.height, c.gravity);
    // This must stop the case before the sampling loop. An infinite time would keep that loop
    // running without end, and a NaN time would skip it and leave the lowest point at 1e9, which
    // passes.
    ASSERT_TRUE(std::isfinite(sol.total_time) && std::isfinite(sol.dir.x) && std::isfinite(sol.dir.y) &&
                std::isfinite(sol.dir.z));
    EXPECT_GE(sol.total_time, zombies::kCurve_Min_Flight_Time);
    // Zero gravity and NaN both fall back to the standard value. The arc has to be replayed with
    // the gravity it was solved for, or it would end somewhere else.
    const float g = c.gravity > 0.0f ? c.gravity : zombies::kCurve_Standard_Gravity;
    EXPECT_LT(glm::distance(zombies::Curve_Point(s, sol, g, sol.total_time), t), 1e-3f);
    float lowest = 1e9f;
    // Samples the flight in 5 ms steps. For "down a wall" the ends are at 0 and -3, so no sample
    // may be lower than -3.001.
    for (float e = 0; e <= sol.total_time; e += 0.005f) lowest = std::min(lowest, zombies::Curve_Point(s, sol, g, e).y);
    EXPECT_GE(lowest, std::min(s.y, t.y) - 1e-3f);
  }
  // The shortest flight of a level hop still rises, so it reads as a jump.
  const zombies::Curve_Solution hop = zombies::Curve_Solve(s, s + glm::vec3(0, 0, 4), 0.0f, 9.8f);
  EXPECT_GT(hop.dir.y, 0.5f);
}

// The jump points of a level gap: take-off and landing at the same height.
// The zombie flies across (it used to stand at the take-off point), and even
// in long frames it never ends below the ground it lands on.
TEST_F(ZombieTest, LevelAndLedgeJumpsFlyAndLandOnTheSurface) {
  struct Case {
    const char* name;
    // landing_y is measured against a take-off at 0. A time_scale of 6 makes each frame cover six
    // times the game time, so the arc is crossed in a few big steps.
    float landing_y, time_scale;
  };
  const Case cases[] = {{"level gap", 0.0f, 1.0f}, {"level gap, long frames", 0.0f, 6.0f},
                        {"up a ledge, long frames", 1.2f, 6.0f}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The markers of earlier cases stay in the world, so the number keeps the names apart.
    const std::string k = std::to_string(n++);
    auto& set = world_.create("ZOMBIE_JUMP_POINT_" + k).add_component<zombies::ZOMBIE_JUMP_POINT_Script>();
    const glm::quat facing_player = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    engine::GameObject& start = Marker("J_Start_" + k, {0, 0, 20});
    start.transform().rotation = facing_player;
    set.Start_OJ.emplace_back(&start);
    engine::GameObject& take_off = Marker("J_Jump_" + k, {0, 0, 17});
    take_off.transform().rotation = facing_player;
    set.Jump_OJ.emplace_back(&take_off);
    set.End_OJ.emplace_back(&Marker("J_End_" + k, {0, c.landing_y, 13}));
    zombies::ZOMBIE_INIT_DATA init;
    init.Make_Type = ZOMBIE_MAKE_TYPE::JUMP;
    init.Jump_Point_Script = &set;
    ZOMBIE_Script& z = Make(1, {}, init);
    Step_Until([&] { return z.Zombie_Action_State == S::JUMPING; }, 5.0f);
    ASSERT_EQ(z.Zombie_Action_State, S::JUMPING);
    // Set once the zombie has left the ground, so the run-up goes at normal speed and the long
    // frames fall on the flight and the landing.
    world_.time().set_time_scale(c.time_scale);
    float highest = -1e9f;
    int frames_in_air = 0;
    Step_Until([&] {
      const glm::vec3 p = z.object().world_position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      highest = std::max(highest, p.y);
      // Counts the frames in which the curve is moving the zombie. A jump that was over in a
      // single frame would look like a teleport.
      frames_in_air += z.Curve_Moving ? 1 : 0;
      return z.Zombie_Action_State == S::JUMP_END;
    }, 5.0f);
    // Put back here because the next case shares this world's clock and does its own run-up at
    // normal speed.
    world_.time().set_time_scale(1.0f);
    ASSERT_EQ(z.Zombie_Action_State, S::JUMP_END);
    EXPECT_GE(frames_in_air, 2) << "it is in the air for more than one frame";
    const glm::vec3 land = z.object().world_position();
    EXPECT_GE(land.y, c.landing_y - 1e-3f) << "not below the landing surface";
    // Much tighter than the 0.15 m allowed for the wall jump above: even when a long frame carries
    // the arc beyond its end, the zombie must finish on the surface height.
    EXPECT_NEAR(land.y, c.landing_y, 1e-3f);
    EXPECT_LE(land.z, 13.0f + 1e-3f) << "flew across the gap";
    EXPECT_GE(land.z, 13.0f - 2.0f - 1e-3f);
    // In the level cases both ends are at 0, so a zombie that slid across would peak at 0.
    EXPECT_GT(highest, 0.05f) << "an arc, not a slide";
    z.object().destroy();
    world_.step_frame();
  }
}

// The states run CLIMB_START, CLIMB_MOVE, CLIMB and then MOVE_INIT, where the climber joins the
// same route to the player as a walker.
TEST_F(ZombieTest, ClimberWalksToTheWallClimbsForTwoAndAHalfSecondsThenWalks) {
  auto& set = world_.create("ZOMBIE_CLIMB_POINT").add_component<zombies::ZOMBIE_CLIMB_POINT_Script>();
  set.Start_OJ.emplace_back(&Marker("C_Start", {0, 0, 20}));
  set.Climb_OJ.emplace_back(&Marker("C_Wall", {0, 0, 15}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::CLIMB;
  init.Climb_Point_Script = &set;
  ZOMBIE_Script& z = Make(1, {}, init);
  EXPECT_EQ(z.Zombie_Action_State, S::CLIMB_START);
  world_.step_frame();
  EXPECT_EQ(z.Zombie_Action_State, S::CLIMB_MOVE);
  Step_Until([&] { return z.Zombie_Action_State == S::CLIMB; }, 10.0f);
  ASSERT_EQ(z.Zombie_Action_State, S::CLIMB);
  // A waypoint counts as reached from 1 m away, but the wall point has to be met within a
  // millimetre, since the climb begins from there.
  EXPECT_LE(glm::distance(z.object().world_position(), glm::vec3(0, 0, 15)), 1e-3f);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_CLIMB);
  const float climbed = Step_Until([&] { return z.Zombie_Action_State != S::CLIMB; }, 5.0f);
  EXPECT_NEAR(climbed, 2.5f, 0.05f);
  // Step_Until stops at the first frame outside CLIMB, so MOVE_INIT is still visible; a frame
  // later it could already be MOVE.
  EXPECT_EQ(z.Zombie_Action_State, S::MOVE_INIT);
}

// The screamer goes from start to centre to end, about 4.5 m and then 4 m, and stays there. A
// scream is an attack swing whose trigger calls the stage with the zombie's make order instead of
// hitting the player.
TEST_F(ZombieTest, ScreamerScreamsOnArrivalAndEveryDelayCallingHelpWithItsOrder) {
  auto& set = world_.create("ZOMBIE_SCREAMER_POINT").add_component<zombies::ZOMBIE_SCREAMER_POINT_Script>();
  set.Start_OJ.emplace_back(&Marker("S_Start", {0, 0, 20}));
  set.Center_OJ.emplace_back(&Marker("S_Centre", {4, 0, 18}));
  set.End_OJ.emplace_back(&Marker("S_End", {4, 0, 14}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::SCREAMER;
  init.Screamer_Point_Script = &set;
  init.Scramer_Make_Order = 7;
  ZOMBIE_Script& z = Make(6, {}, init);
  EXPECT_EQ(z.Zombie_Action_State, S::SCREAMER_START);
  // Step 2 means it has reached the end point.
  Step_Until([&] { return z.Scramer_Move_Step == 2; }, 10.0f);
  ASSERT_EQ(z.Scramer_Move_Step, 2);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_ATK) << "screams in the frame it arrives";
  // The animation has begun but its trigger time has not passed, so the call for help is still to
  // come.
  EXPECT_TRUE(stage_.screams.empty());
  Step_Seconds(z.Zombie_ATK_Trigger_Time + 0.05f);
  ASSERT_EQ(stage_.screams.size(), 1u);
  EXPECT_EQ(stage_.screams[0], 7);
  Step_Seconds(z.Zombie_Atk_Delay);
  EXPECT_EQ(stage_.screams.size(), 2u);
  EXPECT_TRUE(player_->hits.empty()) << "a screamer never attacks the player itself";
  EXPECT_EQ(z.Zombie_Action_State, S::SCREAMER_MOVE);
}

// Step 3 marks the end of the charge. The limit of 8 s leaves 3.5 s beyond the 3 s wait and the
// 1.5 s howl, and exactly one hit must have landed by then.
TEST_F(ZombieTest, ChargerChargesThroughItsTargetAndStrikesOnce) {
  ZOMBIE_Script& z = Make(9, {0, 0, 1.5f});  // Akt_Distance 2: in reach at once
  Step_Until([&] { return z.Zombie_Action_State == S::RUSH_ATK; }, 1.0f);
  ASSERT_EQ(z.Zombie_Action_State, S::RUSH_ATK);
  // Howl after Atk_Delay (3 s), charge 1.5 s later, strike at the charge's end.
  Step_Until([&] { return z.Zombie_Rush_Atk_Step == 3; }, 8.0f);
  ASSERT_EQ(z.Zombie_Rush_Atk_Step, 3);
  ASSERT_EQ(player_->hits.size(), 1u);
  EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::RUSH);
  EXPECT_EQ(player_->hits[0].damage, 2);
  EXPECT_NEAR(z.object().world_position().z, 2.0f, 1.0f) << "ends up to 2 m past the player (its forward is +Z)";
}

// The spitter lobs its bile (1001), the gunner fires a bullet (2001): each
// stops at its own range, never walks into melee, and only its projectile
// hurts: in flight for seconds (long enough to shoot it down), landing with
// the zombie's power as a SHOOT hit, harmless once shot down.
TEST_F(ZombieTest, ShootersStopAtTheirRangeAndOnlyTheirFlyingShotsHurt) {
  struct Case {
    int index;
    const char* projectile;
    float min_flight;  // [Units: s] at the least, from its range
  };
  const Case cases[] = {{5, "ZOMBIE_THROW_1001_OJ", 0.4f}, {11, "ZOMBIE_DIRECT_2001_OJ", 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projectile);
    // The player is shared by both cases, so the first shooter's hits must not count for the
    // second.
    player_->hits.clear();
    ZOMBIE_Script& z = Make(c.index, {0, 0, 40});
    ASSERT_EQ(z.Zombie_Type, data::ZOMBIE_TYPE::SHOOT);
    Step_Until([&] { return z.Zombie_Action_State == S::ATK; }, 40.0f);
    ASSERT_EQ(z.Zombie_Action_State, S::ATK);
    const float range = glm::distance(z.object().world_position(), glm::vec3(0.0f));
    EXPECT_LE(range, z.Zombie_Atk_Distance + 1e-3f);
    // The lower bound catches a shooter that walks on after coming into range; half a metre allows
    // for the last step.
    EXPECT_GT(range, z.Zombie_Atk_Distance - 0.5f) << "it stops at its range";

    // The limit is the 0.5 s before the first swing, one whole delay and a second to spare.
    Step_Until([&] { return world_.find(c.projectile) != nullptr; }, 0.5f + z.Zombie_Atk_Delay + 1.0f);
    engine::Ref<engine::GameObject> shot(world_.find(c.projectile));
    ASSERT_TRUE(shot) << "the swing released a projectile";
    EXPECT_TRUE(player_->hits.empty()) << "nothing lands at once";
    // Measured from the frame in which the projectile was found. The spitter's must stay up for at
    // least 0.4 s, the gunner's for 2.5 s.
    const float flight = Step_Until([&] { return !player_->hits.empty(); }, 10.0f);
    ASSERT_EQ(player_->hits.size(), 1u);
    EXPECT_GE(flight, c.min_flight) << "time to shoot it down";
    EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::SHOOT);
    EXPECT_EQ(player_->hits[0].damage, z.Zombie_Atk_Power);
    EXPECT_EQ(z.Zombie_Action_State, S::ATK) << "still at range, shooting again";

    // The next shot, shot down with a fifth of the zombie's hit points, does nothing.
    const size_t hits = player_->hits.size();
    Step_Until([&] { return world_.find(c.projectile) != nullptr; }, z.Zombie_Atk_Delay + 1.0f);
    engine::GameObject* next = world_.find(c.projectile);
    ASSERT_NE(next, nullptr);
    // A projectile's life comes from its zombie: with 100 hit points it would take 20 damage.
    // Exactly that amount is dealt, so reaching zero must be enough.
    const float life = 0.2f * static_cast<float>(z.Zombie_HP_MAX);
    // The lob and the bullet are different components, so the lookup decides which of the two
    // branches applies to this case.
    if (auto* lob = next->get_component<zombies::ZOMBIE_THROW_OJ_Script>()) lob->Damage_Init(life);
    if (auto* direct = next->get_component<zombies::ZOMBIE_DIRECT_OJ_Script>()) {
      EXPECT_FALSE(direct->Heart_Syetem_Check) << "only the boss's shots count hits";
      EXPECT_FLOAT_EQ(direct->Throw_OJ_HP, life);
      direct->Damage_Init(life);
    }
    Step_Seconds(1.0f);
    EXPECT_EQ(player_->hits.size(), hits) << "a shot-down projectile does no damage";
    z.object().destroy();
    Step_Seconds(z.Zombie_Atk_Delay);
  }
}

// The bat flies: its body rides well above its feet while it closes in and
// swoops; killed by a plain shot it falls out of the air as a ragdoll.
TEST_F(ZombieTest, BatFliesAtHeadHeightAndFallsWhenShot) {
  ZOMBIE_Script& z = Make(7, {0, 0, 12});
  ASSERT_EQ(z.Zombie_Type, data::ZOMBIE_TYPE::BAT);
  ASSERT_NE(z.Ragdoll_Root_OJ, nullptr);
  // Measured from the zombie's own position, which stays at its feet, so the result is the height
  // above the ground it stands on. It is read afresh on each call.
  auto body_height = [&] {
    return z.Ragdoll_Root_OJ->world_position().y - z.object().world_position().y;
  };
  Step_Seconds(1.0f);
  EXPECT_EQ(z.Zombie_Action_State, S::MOVE);
  EXPECT_GT(body_height(), 1.0f) << "in the air, not on the ground";
  Step_Until([&] { return !player_->hits.empty(); }, 10.0f);
  ASSERT_EQ(player_->hits.size(), 1u) << "it swoops and strikes";
  EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::BAT);
  EXPECT_GT(body_height(), 1.0f);

  // One hit for the full hit points kills it, and the ragdoll flag is set within the same call,
  // before a frame is stepped.
  z.Zombie_Damage_Operation(Hit(z.Zombie_HP_MAX));
  EXPECT_TRUE(z.Ragdoll_Start_Check) << "a bat always dies as a ragdoll";
  // Long enough to come down: a free fall from 1.5 m takes about 0.55 s.
  Step_Seconds(0.8f);
  EXPECT_LT(body_height(), 0.3f) << "it lies on the ground";
}

TEST_F(ZombieTest, FirstDisturbanceSendsOnlyWanderersToWalk) {
  auto& set = world_.create("ZOMBIE_FIRST_POINT").add_component<zombies::ZOMBIE_FIRST_POINT_Script>();
  set.First_Point_OJ.emplace_back(&Marker("F_0", {0, 0, 20}));
  set.First_Point_OJ.emplace_back(&Marker("F_1", {3, 0, 20}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::WANDER;
  init.First_Point_Script = &set;
  ZOMBIE_Script& wanderer = Make(1, {}, init);
  ZOMBIE_Script& walker = Make(1, {5, 0, 10});
  EXPECT_EQ(wanderer.Zombie_Action_State, S::WANDER_INIT);
  Step_Seconds(1.0f);
  // The wanderer goes round these three states, and which one it is in after a second is not
  // fixed.
  EXPECT_TRUE(wanderer.Zombie_Action_State == S::WANDER_WAIT || wanderer.Zombie_Action_State == S::WANDER ||
              wanderer.Zombie_Action_State == S::WANDER_INIT);
  // The walker is compared with its own state from just before the call, whatever that is. No
  // frame is stepped in between, so its normal update cannot change it.
  const S walker_state = walker.Zombie_Action_State;
  wanderer.Wander_State_Change();
  walker.Wander_State_Change();
  EXPECT_EQ(wanderer.Zombie_Action_State, S::MOVE_INIT);
  EXPECT_EQ(walker.Zombie_Action_State, walker_state);
}

TEST_F(ZombieTest, FrozenZombieDoesNothing) {
  ZOMBIE_Script& z = Make(1, {0, 0, 10});
  // Switched off before the first frame, which would otherwise take it from IDLE to MOVE_INIT.
  z.Operation_Set(false);
  const glm::vec3 before = z.object().world_position();
  Step_Seconds(2.0f);
  EXPECT_EQ(z.Zombie_Action_State, S::IDLE);
  // Compared exactly, with no tolerance: a walker left running would have covered nearly 2 m by
  // now, and a frozen one must not shift at all.
  EXPECT_EQ(z.object().world_position(), before);
}

}  // namespace
}  // namespace zombie_test
