// Hits, deaths, kill reports, bosses and projectiles.
#include "tests/zombies/zombie_fixture.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/physics.h"
#include "zombies/zombie_projectiles.h"

namespace zombie_test {
namespace {

using S = ZOMBIE_ACTION_STATE;
using data::WEAPON_TYPE;
using zombies::DAMAGE_NUM_KIND;

// Makes zombies from their templates, feeds them hits or lets them throw, steps the world and
// compares the result with what the stage and player recorders collected. A hit acts at once on
// hit points, kill report and label, while the death animation, the counter, the bloater's cloud
// and the corpse's removal need frames to pass. Recorders collect for the whole test, so a count
// includes earlier zombies. Objects that may vanish while stepping are watched through
// engine::Ref, since a plain reference or pointer to them would dangle.
TEST_F(ZombieTest, ZeroHitPointsKillsReportsOnceAndRemovesTheCorpseAfterTwoSeconds) {
  ZOMBIE_Script& z = Make(1, {0, 0, 10});
  // Copied now because the zombie is gone by the time the removal report is compared with it.
  const int id = z.Zombie_Make_ID;
  z.Zombie_Damage_Operation(Hit(60));
  EXPECT_EQ(z.Zombie_HP_NOW, 40);
  EXPECT_FALSE(z.Zombie_Dead_Check());
  z.Zombie_Damage_Operation(Hit(60));
  // The second hit would take 40 - 60 = -20, which is held at 0.
  EXPECT_EQ(z.Zombie_HP_NOW, 0) << "never below zero";
  EXPECT_TRUE(z.Zombie_Dead_Check());
  EXPECT_EQ(z.Zombie_Action_State, S::DIE_ANI_INIT);
  ASSERT_EQ(stage_.kills.size(), 1u);
  EXPECT_FALSE(stage_.kills[0].head_shot);
  EXPECT_EQ(stage_.kills[0].zombie, &z);
  EXPECT_EQ(z.object().layer(), core::layers::NameToLayer("ZOMBIE_DIE_Layer"));

  // Further hits change nothing and report nothing.
  const size_t labels = stage_.labels.size();
  z.Zombie_Damage_Operation(Hit(60, true));
  z.Zombie_Damage_Operation(Hit(1000, false, WEAPON_TYPE::BROKEN_ARROW));
  EXPECT_EQ(stage_.kills.size(), 1u);
  EXPECT_EQ(stage_.labels.size(), labels);
  EXPECT_FALSE(z.Head_Shot_Check);

  // Taken while the corpse still exists; the Ref turns false on destruction, after which z must
  // not be touched.
  engine::Ref<engine::GameObject> body(&z.object());
  world_.step_frame();
  EXPECT_EQ(z.Zombie_Action_State, S::DIE_ANI);
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_DIE);
  EXPECT_EQ(stage_.counter_minus, 1);
  // 114 frames on top of the one already stepped make about 1.92 s, just short of removal. The 12
  // frames of the next wait bring it to about 2.12 s, just past it.
  Step_Seconds(1.9f);
  EXPECT_TRUE(stage_.removed.empty());
  Step_Seconds(0.2f);
  ASSERT_EQ(stage_.removed.size(), 1u);
  EXPECT_EQ(stage_.removed[0], id);
  EXPECT_FALSE(body) << "the corpse is destroyed";
}

// The head flag of the killing hit has to reach three places: the kill report, the label kind and
// the choice of death animation. The animation index is read only after a frame, because the hit
// itself just sets the initial death state.
TEST_F(ZombieTest, HeadShotKillsWithTheHeadDeathAndItsLabel) {
  ZOMBIE_Script& z = Make(1, {0, 0, 10});
  // The shot doubles its damage for the head before it arrives: 50 x 2.
  z.Zombie_Damage_Operation(Hit(100, true));
  ASSERT_EQ(stage_.kills.size(), 1u);
  EXPECT_TRUE(stage_.kills[0].head_shot);
  EXPECT_TRUE(z.Head_Shot_Check);
  ASSERT_EQ(stage_.labels.size(), 1u);
  EXPECT_EQ(stage_.labels[0].kind, DAMAGE_NUM_KIND::HEADSHOT);
  world_.step_frame();
  EXPECT_EQ(z.Ani_Index_Now, zombies::ZOMBIE_ANI_INDEX::ANI_HEADSHOT);
}

TEST_F(ZombieTest, LabelKindFollowsHeadCriticalThenWeapon) {
  struct Case {
    bool head, critical;
    WEAPON_TYPE weapon;
    DAMAGE_NUM_KIND kind;
  };
  // The rows overlap on purpose. The first is both head and critical, so it proves that head wins;
  // the second is critical with a weapon that has a label of its own, so it proves that critical
  // beats weapon. The last shows the fallback for a weapon without its own kind.
  const Case cases[] = {
      {true, true, WEAPON_TYPE::RIFLE, DAMAGE_NUM_KIND::HEADSHOT},
      {false, true, WEAPON_TYPE::BROKEN_ARROW, DAMAGE_NUM_KIND::CRITICAL},
      {false, false, WEAPON_TYPE::BROKEN_ARROW, DAMAGE_NUM_KIND::BROKEN_ARROW},
      {false, false, WEAPON_TYPE::Missile_Turret, DAMAGE_NUM_KIND::TURRET_BULLET},
      {false, false, WEAPON_TYPE::Flame_Thrower, DAMAGE_NUM_KIND::FLAME_THROWER},
      {false, false, WEAPON_TYPE::SHOTGUN, DAMAGE_NUM_KIND::NORMAL},
  };
  // One zombie takes all six hits of 1, so it needs enough hit points to stay alive: a dead one
  // would add no more labels.
  ZOMBIE_Script& z = Make(10, {0, 0, 10});  // 450 hit points
  for (const Case& c : cases) {
    auto h = Hit(1, c.head, c.weapon);
    // Hit has no parameter for this flag, so it is set on the finished record.
    h.Critical_Check = c.critical;
    z.Zombie_Damage_Operation(h);
    ASSERT_FALSE(stage_.labels.empty());
    EXPECT_EQ(stage_.labels.back().kind, c.kind);
  }
}

TEST_F(ZombieTest, BonusShowsACoinOnlyForKills) {
  // Set before Make, so that both the zombie's creation and its hits see Bonus mode.
  core::Link_Script::i().Game_Mode = core::GAME_MODE::BONUS;
  ZOMBIE_Script& heavy = Make(10, {0, 0, 10});
  heavy.Zombie_Damage_Operation(Hit(1));
  EXPECT_TRUE(stage_.coins.empty()) << "a hit that does not kill shows nothing";
  // The second hit of 1 kills a kind that has 450 hit points in Scenario, so hit points of that
  // size do not apply here. The lighter walker below falls to a single hit.
  heavy.Zombie_Damage_Operation(Hit(1));
  ASSERT_EQ(stage_.coins.size(), 1u);
  EXPECT_EQ(stage_.coins[0], 16);
  ZOMBIE_Script& walker = Make(1, {3, 0, 10});
  walker.Zombie_Damage_Operation(Hit(1));
  ASSERT_EQ(stage_.coins.size(), 2u);
  EXPECT_EQ(stage_.coins[1], 10);
  EXPECT_TRUE(stage_.labels.empty());
}

// Nothing but the tutorial index differs between the two hits. At 9 the hit leaves hit points and
// labels untouched; at 10 the same hit on the same zombie kills, so the index is read when the hit
// arrives and not stored at creation.
TEST_F(ZombieTest, ScreamerIgnoresHitsWhileTheTutorialWaitsForIt) {
  save::USER_SAVE_DATA_Script::i().Save_Game_Data.Tutorial_Index = 9;
  ZOMBIE_Script& z = Make(6, {0, 0, 10});
  z.Zombie_Damage_Operation(Hit(10000));
  EXPECT_EQ(z.Zombie_HP_NOW, z.Zombie_HP_MAX);
  EXPECT_TRUE(stage_.labels.empty());
  save::USER_SAVE_DATA_Script::i().Save_Game_Data.Tutorial_Index = 10;
  z.Zombie_Damage_Operation(Hit(10000));
  EXPECT_TRUE(z.Zombie_Dead_Check());
}

TEST_F(ZombieTest, BloaterLeavesACloudUnlessShotInTheHead) {
  ZOMBIE_Script& body_shot = Make(4, {0, 0, 10});
  body_shot.Zombie_Damage_Operation(Hit(100000));
  world_.step_frame();
  engine::GameObject* cloud = world_.find("SMOKE_EFFECT");
  ASSERT_NE(cloud, nullptr);
  // The cloud is expected 1 m above the zombie's feet, which stand at (0, 0, 10).
  EXPECT_NEAR(glm::distance(cloud->world_position(), glm::vec3(0, 1, 10)), 0.0f, 1e-3f);
  // Cleared away before the second half, because the last lookup goes by name and would otherwise
  // find this cloud.
  cloud->destroy();
  world_.step_frame();
  ZOMBIE_Script& head_shot = Make(4, {3, 0, 10});
  head_shot.Zombie_Damage_Operation(Hit(100000, true));
  world_.step_frame();
  EXPECT_EQ(world_.find("SMOKE_EFFECT"), nullptr);
}

TEST_F(ZombieTest, ExplosionsAndMidJumpKillsRagdoll) {
  struct Case {
    int index;
    S state;
    WEAPON_TYPE weapon;
    bool ragdoll;
  };
  // Three separate causes lead to a ragdoll: the weapon, the state at death and the kind of
  // zombie. The last two rows are the counterexamples. CLIMB_MOVE is there to show that not every
  // climbing state counts.
  const Case cases[] = {
      {1, S::MOVE, WEAPON_TYPE::BROKEN_ARROW, true}, {1, S::JUMPING, WEAPON_TYPE::RIFLE, true},
      {1, S::CLIMB, WEAPON_TYPE::RIFLE, true},       {8, S::MOVE, WEAPON_TYPE::RIFLE, true},  // a hound
      {1, S::MOVE, WEAPON_TYPE::RIFLE, false},       {1, S::CLIMB_MOVE, WEAPON_TYPE::SHOTGUN, false},
  };
  for (const Case& c : cases) {
    ZOMBIE_Script& z = Make(c.index, {0, 0, 10});
    // The state is written directly instead of being played through, so the hit meets exactly the
    // state of the row.
    z.Zombie_Action_State = c.state;
    z.Zombie_Damage_Operation(Hit(100000, false, c.weapon));
    EXPECT_EQ(z.Ragdoll_Start_Check, c.ragdoll) << "zombie " << c.index << " state " << static_cast<int>(c.state);
    // Animator and ragdoll exclude each other: exactly one of them is in charge of the body after
    // death.
    EXPECT_EQ(z.Animator_Component->enabled(), !c.ragdoll);
  }
}

TEST_F(ZombieTest, RagdollFallsUnderPhysicsAndTipsOverWithout) {
  {
    // The physics world lives only to the end of this block, so the second half of the test runs
    // the same death without one.
    engine::PhysicsWorld physics(world_);
    ZOMBIE_Script& z = Make(1, {0, 0, 10});
    auto* body = z.Ragdoll_Root_OJ->get_component<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->is_kinematic());
    auto h = Hit(1000, false, WEAPON_TYPE::BROKEN_ARROW);
    // The blast starts 2 m in front of the zombie at z = 10, so a push away from it has to raise
    // z. Hit's default start would not mark this spot.
    h.Shot_Start_Pos = {0, 0, 8};
    z.Zombie_Damage_Operation(h);
    // Half a second of game time. The zombie's own step runs before the physics step, so a body
    // released in a frame is already simulated in that frame.
    for (int i = 0; i < 30; ++i) {
      world_.step_frame();
      physics.step();
    }
    EXPECT_FALSE(body->is_kinematic());
    const glm::vec3 p = z.Ragdoll_Root_OJ->world_position();
    EXPECT_LT(p.y, -0.5f) << "no ground here: the body falls";
    EXPECT_GT(p.z, 10.0f) << "pushed away from the blast at z = 8";
    // Removed while the physics world still exists, so the second half starts with neither the old
    // body nor its simulation.
    z.object().destroy();
    world_.step_frame();
  }
  ZOMBIE_Script& z = Make(1, {0, 0, 10});
  z.Zombie_Damage_Operation(Hit(1000, false, WEAPON_TYPE::BROKEN_ARROW));
  Step_Seconds(0.6f);
  // Turns the body's own up axis into the parent's space. Standing gives y = 1 and lying flat
  // gives y = 0; the limit of 0.05 allows about 3 degrees.
  const glm::vec3 up = z.Ragdoll_Root_OJ->transform().rotation * glm::vec3(0, 1, 0);
  EXPECT_LT(std::abs(up.y), 0.05f) << "without physics the body lies down";
}

TEST_F(ZombieTest, AShotHoundRollsOntoItsSideWithAndWithoutPhysics) {
  {
    engine::PhysicsWorld physics(world_);
    engine::GameObject& ground = world_.create("Ground");
    // The box is 1 m thick and centred at y = -0.5, which puts its top face at y = 0, level with
    // the hound's feet.
    ground.transform().position = {0, -0.5f, 10};
    auto& floor = ground.add_component<engine::Collider>();
    floor.shape = engine::Collider::Shape::box;
    floor.size = {40, 1, 40};
    // Called once shape and size are both set, so the collider is built from the final values.
    floor.rebuild();
    ZOMBIE_Script& z = Make(8, {0, 0, 10});
    auto* body = z.Ragdoll_Root_OJ->get_component<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    z.Zombie_Damage_Operation(Hit(1000));
    ASSERT_TRUE(z.Ragdoll_Start_Check) << "a dog always dies as a ragdoll";
    // 90 frames are 1.5 s, three times the span of the falling test, because this body has to
    // reach the ground and roll over.
    for (int i = 0; i < 90; ++i) {
      world_.step_frame();
      physics.step();
    }
    EXPECT_FALSE(body->is_kinematic());
    const glm::vec3 up = z.Ragdoll_Root_OJ->world_rotation() * glm::vec3(0, 1, 0);
    // An up.y below 0.5 means a tilt of more than 60 degrees. The limit is looser than in the half
    // without physics, where the pose is not left to collisions.
    EXPECT_LT(up.y, 0.5f) << "the body lies on its flank, not standing on its legs";
    const glm::vec3 p = z.Ragdoll_Root_OJ->world_position();
    EXPECT_GT(p.y, -0.3f) << "on the ground, not through it";
    z.object().destroy();
    ground.destroy();
    world_.step_frame();
  }
  ZOMBIE_Script& z = Make(8, {0, 0, 10});
  z.Zombie_Damage_Operation(Hit(1000));
  Step_Seconds(0.6f);
  const glm::vec3 up = z.Ragdoll_Root_OJ->transform().rotation * glm::vec3(0, 1, 0);
  EXPECT_LT(std::abs(up.y), 0.05f) << "without physics the dog rolls onto its side";
  // The up vector has length 1, so with y and z both near 0 it must point along x. That is a roll
  // about the z axis; tipping over the tail would leave it along z instead.
  EXPECT_LT(std::abs(up.z), 0.05f) << "about its back, not over its tail";
}

// --- Bosses -----------------------------------------------------------------------------------------

TEST_F(ZombieTest, BossesCountHitsNotDamage) {
  struct Case {
    int shots;
    bool head;
    WEAPON_TYPE weapon;
  };
  // Boss 51 has 300 hit points: 300 body shots, 150 head shots, 20 air strikes (5 % = 15 each).
  const Case cases[] = {{300, false, WEAPON_TYPE::HMG}, {150, true, WEAPON_TYPE::RIFLE},
                        {20, false, WEAPON_TYPE::BROKEN_ARROW}};
  for (const Case& c : cases) {
    ZOMBIE_Script& boss = Make(51, {0, 0, 30});
    ASSERT_TRUE(boss.Boss_Type_Check);
    ASSERT_EQ(boss.Zombie_HP_MAX, 300);
    // Stops one shot before the expected death. The damage of 99999 would kill at once if it were
    // counted.
    for (int i = 0; i < c.shots - 1; ++i) boss.Zombie_Damage_Operation(Hit(99999, c.head, c.weapon));
    EXPECT_FALSE(boss.Zombie_Dead_Check()) << c.shots << " shots";
    // What is left before the last shot: 300 - 299 x 1 = 1 for the body, 300 - 149 x 2 = 2 for the
    // head and 300 - 19 x 15 = 15 for air strikes.
    EXPECT_EQ(boss.Zombie_HP_NOW, c.weapon == WEAPON_TYPE::BROKEN_ARROW ? 15 : (c.head ? 2 : 1));
    boss.Zombie_Damage_Operation(Hit(99999, c.head, c.weapon));
    EXPECT_TRUE(boss.Zombie_Dead_Check());
    EXPECT_FALSE(boss.Ragdoll_Start_Check) << "the first boss plays its death";
    boss.object().destroy();
  }
  // The recorder is shared by all three rounds, so this is one report for each boss.
  EXPECT_EQ(stage_.kills.size(), 3u);
}

TEST_F(ZombieTest, FlyingBossPatrolsTurnsFiresAndDiesAsARagdoll) {
  auto& set = world_.create("ZOMBIE_BOSS_2_POINT").add_component<zombies::ZOMBIE_BOSS_2_POINT_Script>();
  // The two patrol points are 24 m apart, 8 s of flight at the speed of 3 checked below. That is
  // why the wait for an attack is given as much as 40 s.
  set.Path_1_OJ.emplace_back(&Marker("B2_P0", {12, 8, 30}));
  set.Path_1_OJ.emplace_back(&Marker("B2_P1", {-12, 8, 30}));
  set.Path_2_OJ.emplace_back(&Marker("B2_S0", {0, 8, 15}));
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::BOSS_2;
  init.Boss_2_Point_Script = &set;
  // The position is left empty because a boss of this make type starts on one of its patrol
  // points, as checked below.
  ZOMBIE_Script& boss = Make(52, {}, init);
  EXPECT_FLOAT_EQ(boss.Zombie_Move_Speed, 3.0f);
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_2_MOVE_INIT);
  // The starting point is read back, not assumed. With two points in the set, any index other than
  // this one is the opposite end.
  const int first = boss.Boss_2_Move_Target_Index;
  EXPECT_EQ(boss.object().world_position(), set.Path_1_OJ[static_cast<size_t>(first)]->world_position());
  world_.step_frame();
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_2_MOVE);
  EXPECT_NE(boss.Boss_2_Move_Target_Index, first) << "never the same patrol point twice in a row";

  Step_Until([&] { return boss.Zombie_Action_State == S::BOSS_2_ATK; }, 40.0f);
  // Step_Until also returns when its time runs out, so the state is asserted again before the
  // timed part begins.
  ASSERT_EQ(boss.Zombie_Action_State, S::BOSS_2_ATK);
  EXPECT_EQ(stage_.boss_warnings, 1);
  EXPECT_EQ(world_.find("ZOMBIE_DIRECT_2002_OJ"), nullptr);
  // 144 frames; the shot is due after 138. The lookup just before shows that none existed when the
  // attack began.
  Step_Seconds(2.4f);
  EXPECT_NE(world_.find("ZOMBIE_DIRECT_2002_OJ"), nullptr) << "the shot leaves 2.3 s into the attack";

  // Written directly to avoid firing hundreds of shots: one hit takes one point from a boss.
  boss.Zombie_HP_NOW = 1;
  boss.Zombie_Damage_Operation(Hit(1));
  EXPECT_TRUE(boss.Ragdoll_Start_Check);
  world_.step_frame();
  EXPECT_EQ(boss.Zombie_Action_State, S::DIE_ANI);
  EXPECT_FLOAT_EQ(boss.Destroy_Time, 10.0f);
}

TEST_F(ZombieTest, FirstBossStrikesAfterWarningAndIsStaggeredOnlyByTheGlowingArm) {
  auto& set = world_.create("ZOMBIE_BOSS_1_POINT").add_component<zombies::ZOMBIE_BOSS_1_POINT_Script>();
  // 3 m from the player, close enough that the boss needs no walk, which would blur the timing
  // below.
  set.Boss_1_Start_OJ = &Marker("B1_Start", {0, 0, 3});
  zombies::ZOMBIE_INIT_DATA init;
  init.Make_Type = ZOMBIE_MAKE_TYPE::BOSS_1;
  init.Boss_1_Point_Script = &set;
  ZOMBIE_Script& boss = Make(51, {}, init);
  ASSERT_EQ(boss.Boss_1_Left_Arm_OJ.size(), 1u);
  ASSERT_EQ(boss.Boss_1_Right_Arm_OJ.size(), 1u);
  EXPECT_FALSE(boss.Boss_1_Right_Arm_OJ[0]->active_self()) << "arms hidden until a strike is prepared";

  // In reach at once: howl 2 s, wait 8 s, then the warned strike.
  const float until_atk = Step_Until([&] { return boss.Zombie_Action_State == S::BOSS_1_ATK; }, 15.0f);
  ASSERT_EQ(boss.Zombie_Action_State, S::BOSS_1_ATK);
  EXPECT_NEAR(until_atk, 10.0f, 0.1f);
  EXPECT_EQ(stage_.boss_warnings, 1);
  // The boss picks the arm, so the test reads the choice and builds its hits around it.
  const bool right = boss.Boss_1_Atk_Dir_Right;
  EXPECT_TRUE((right ? boss.Boss_1_Right_Arm_OJ : boss.Boss_1_Left_Arm_OJ)[0]->active_self());

  // 1.5 % of 300 = 4.5, so 5 hits on the glowing arm; the other arm and the body do not count.
  auto arm_hit = [&](bool glowing) {
    auto h = Hit(1);
    // Equality covers both directions. With the right arm glowing, a glowing hit gives true ==
    // true and the right tag; with the left arm glowing, it gives true == false and the left tag.
    h.Tag_Name = (glowing == right) ? zombies::kRightArmTag : zombies::kLeftArmTag;
    return h;
  };
  // 20 hits are four times what the glowing arm needs, so a stagger here could only mean that the
  // wrong hits are counted.
  for (int i = 0; i < 20; ++i) boss.Zombie_Damage_Operation(arm_hit(false));
  for (int i = 0; i < 20; ++i) boss.Zombie_Damage_Operation(Hit(1));
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_1_ATK);
  // 4 is still below 4.5; the fifth hit crosses it.
  for (int i = 0; i < 4; ++i) boss.Zombie_Damage_Operation(arm_hit(true));
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_1_ATK);
  boss.Zombie_Damage_Operation(arm_hit(true));
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_1_WAIT);
  EXPECT_FALSE(boss.Boss_1_Right_Arm_OJ[0]->active_self());
  EXPECT_FALSE(boss.Boss_1_Left_Arm_OJ[0]->active_self());

  // The strike never lands; after 2 s the 8 s wait starts again.
  Step_Seconds(2.05f);
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_1_ATK_WAIT);
  // 123 + 474 frames are 9.95 s since the stagger, just before the next strike. It is also well
  // past the 5 s at which the interrupted one would have landed, so the empty hit list proves that
  // it was cancelled.
  Step_Seconds(7.9f);
  EXPECT_TRUE(player_->hits.empty());
  // An unstaggered strike lands 5 s into the warning.
  Step_Until([&] { return boss.Zombie_Action_State == S::BOSS_1_ATK; }, 1.0f);
  Step_Seconds(5.1f);
  ASSERT_EQ(player_->hits.size(), 1u);
  EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::BOSS_1);
  EXPECT_EQ(boss.Zombie_Action_State, S::BOSS_1_ATK_END);
}

// --- Projectiles ------------------------------------------------------------------------------------

TEST_F(ZombieTest, LobbedArcRisesHalfAMetreAboveTheHigherEnd) {
  struct Case {
    float target_y, top;
  };
  // The peak is the larger of 0 and target_y, plus 0.5. A target at 2 gives 2.5, while one at -3
  // still gives 0.5 because the start is then the higher end.
  const Case cases[] = {{0.0f, 0.5f}, {2.0f, 2.5f}, {-3.0f, 0.5f}};
  for (const Case& c : cases) {
    const glm::vec3 s{0, 0, 0}, t{0, c.target_y, 8};
    const zombies::Curve_Solution sol = zombies::Curve_Solve(s, t, 0.5f, 9.8f);
    float top = -100.0f;
    // Samples the flight every millisecond. The starting value of -100 lies below every point of
    // these arcs.
    for (float e = 0; e <= sol.total_time; e += 0.001f) top = std::max(top, zombies::Curve_Point(s, sol, 9.8f, e).y);
    EXPECT_NEAR(top, c.top, 0.01f);
    // The end is evaluated at total_time itself, because the sampling loop may stop up to a
    // millisecond before it.
    const glm::vec3 end = zombies::Curve_Point(s, sol, 9.8f, sol.total_time);
    EXPECT_NEAR(glm::distance(end, t), 0.0f, 1e-3f);
  }
}

TEST_F(ZombieTest, SpitterThrowHurtsThePlayerUnlessShotDown) {
  ZOMBIE_Script& z = Make(5, {0, 0, 10});  // 120 hit points, projectile 1001
  z.Operation_Set(false);                  // only the throws made here fly
  engine::GameObject* shot = z.Throw_OJ_Make(z.Zombie_Throw_Index);
  ASSERT_NE(shot, nullptr);
  auto* lob = shot->get_component<zombies::ZOMBIE_THROW_OJ_Script>();
  ASSERT_NE(lob, nullptr);
  // A fifth of the thrower's 120 hit points.
  EXPECT_FLOAT_EQ(lob->Throw_OJ_HP, 24.0f);
  // The projectile destroys itself on arrival, so the raw pointer cannot be used to ask whether it
  // is still there.
  engine::Ref<zombies::ZOMBIE_THROW_OJ_Script> lob_ref(lob);
  Step_Until([&] { return !lob_ref; }, 6.0f);
  EXPECT_FALSE(lob_ref) << "gone on arrival";
  ASSERT_EQ(player_->hits.size(), 1u);
  EXPECT_EQ(player_->hits[0].type, data::ZOMBIE_TYPE::SHOOT);

  engine::GameObject* second = z.Throw_OJ_Make(z.Zombie_Throw_Index);
  auto* lob2 = second->get_component<zombies::ZOMBIE_THROW_OJ_Script>();
  // 24 - 23 leaves 1, so it still flies; the next point of damage brings it to 0 and ends the
  // flight.
  lob2->Damage_Init(23.0f);
  EXPECT_TRUE(lob2->Flying());
  lob2->Damage_Init(1.0f);
  EXPECT_FALSE(lob2->Flying());
  Step_Seconds(3.0f);
  // Still the one hit from the first throw.
  EXPECT_EQ(player_->hits.size(), 1u) << "a shot-down projectile does no damage";
}

TEST_F(ZombieTest, BossShotCountsHitsAndLandsWhereThePlayerStood) {
  ZOMBIE_Script& boss = Make(52, {0, 5, 20});
  boss.Operation_Set(false);
  engine::GameObject* shot = boss.Throw_OJ_Make(boss.Zombie_Throw_Index);
  ASSERT_NE(shot, nullptr);
  auto* direct = shot->get_component<zombies::ZOMBIE_DIRECT_OJ_Script>();
  ASSERT_NE(direct, nullptr);
  EXPECT_TRUE(direct->Heart_Syetem_Check);
  // A copy of the aim at launch, taken before the player moves, so the landing point can be
  // compared with the old position.
  const glm::vec3 aim = direct->Target_Pos;
  player_->object().transform().position = {5, 0, 0};  // the player moves away
  // The shot lasts 1 % of the boss's hit points in hits, whatever each hit's damage.
  const float life = 0.01f * static_cast<float>(boss.Zombie_HP_MAX);
  // With life above 1, survivable is at least 1, so the loop below really hits the shot.
  ASSERT_GT(life, 1.0f);
  // The most hits that leave something over. A life of 4.5 gives 5 - 1 = 4 and a life of exactly 5
  // also gives 4, since the fifth would use it up.
  const int survivable = static_cast<int>(std::ceil(life)) - 1;
  for (int i = 0; i < survivable; ++i) direct->Damage_Init(1000.0f);
  EXPECT_TRUE(direct->Flying()) << survivable << " hits of any size leave " << life - survivable;
  engine::Ref<engine::GameObject> shot_ref(shot);
  glm::vec3 last{0.0f};
  Step_Until([&] {
    // The condition runs before each step, so last keeps the position from the frame before the
    // shot disappeared.
    if (shot_ref) last = shot_ref->world_position();
    return !shot_ref;
  }, 31.0f);
  // 5 / 60 is the distance covered in one frame at 5 m/s, about 0.083 m.
  EXPECT_LE(glm::distance(last, aim), 5.0f / 60.0f + 1e-3f) << "one step short of where the player stood";
  ASSERT_EQ(player_->hits.size(), 1u);

  player_->hp = 0;  // a projectile arriving after the player died does nothing
  engine::GameObject* late = boss.Throw_OJ_Make(boss.Zombie_Throw_Index);
  engine::Ref<engine::GameObject> late_ref(late);
  Step_Until([&] { return !late_ref; }, 31.0f);
  EXPECT_FALSE(late_ref);
  EXPECT_EQ(player_->hits.size(), 1u);
}

}  // namespace
}  // namespace zombie_test
