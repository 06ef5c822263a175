// The air strike, the recover kit, the barrel and the trigger zones, on a
// stage of the shipped tables whose live zombies are fakes a test places.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <vector>

#include "combat/player_script.h"
#include "combat/support_strikes.h"
#include "data/game_const.h"
#include "engine/physics.h"
#include "game/game_components.h"
#include "tests/combat/stage_fixture.h"
#include "tests/support/ui_driver.h"

namespace {

using combat::GAMEPLAY_STATE;
using data::STAGE_DIFFICULTY;

// A zombie that keeps its zone flags and the hits it took.
class AreaZombie : public engine::Component, public zombies::ZOMBIE_Calls {
 public:
  // The starting health here only serves zombies added directly; Place overwrites it, and a value
  // of zero makes a dead entry from the outset.
  int hp = 100;
  bool grenade = false, barrel = false;
  struct Hit {
    int damage;
    double at;  // [Units: s] game time of the hit
    zombies::ZOMBIE_HIT_DATA data;
  };
  std::vector<Hit> hits;

  void Zombie_Init(const zombies::ZOMBIE_INIT_DATA&) override {}
  // A hit on a dead zombie is dropped before it is recorded, so hits counts only blows that landed
  // while hp was above zero. Health stops at 0: a 700-point hit on 100 leaves 0, not -600.
  void Zombie_Damage_Operation(const zombies::ZOMBIE_HIT_DATA& h) override {
    if (hp <= 0) return;
    hits.push_back({h.Damage_Value, world().time().time(), h});
    hp = std::max(0, hp - h.Damage_Value);
  }
  int Zombie_HP_NOW_Return() const override { return hp; }
  int Zombie_HP_MAX_Return() const override { return 100; }
  bool Zombie_Dead_Check() const override { return hp <= 0; }
  data::ZOMBIE_TYPE Zombie_Type_Return() const override { return data::ZOMBIE_TYPE::NORMAL; }
  zombies::ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const override {
    return zombies::ZOMBIE_ACTION_STATE::MOVE;
  }
  void Wander_State_Change() override {}
  void Operation_Set(bool) override {}
  void Navi_Move_Stop() override {}
  void HP_Bar_View_Set() override {}
  void Grenade_Area_Set(bool inside) override { grenade = inside; }
  void Barrel_Area_Set(bool inside) override { barrel = inside; }
  bool Grenade_Area_Return() const override { return grenade; }
  bool Barrel_Area_Return() const override { return barrel; }
  engine::GameObject* Atk_Target_OJ_Return() override { return nullptr; }
};

// Each test starts from Stage(), fills the live map through Place and then calls the stage's
// button events. The zone flags are set by hand here, so no physics is needed except in the tests
// that build a PhysicsWorld.
class StrikeTest : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be checked here
    // before the record is touched.
    if (HasFatalFailure()) return;
    record().User_Grenade = 3;
    record().User_Recovery = 3;
    record().User_Weapon_Slot = {1000, 3000};
  }
  // A stage in GAME_PLAY with a player rig and an empty live map.
  stage_test::TestGamePlay& Stage() {
    player_ = &world_.create(combat::kPlayerObjectName).add_component<combat::PLAYER_Script>();
    stage_test::TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, nullptr);
    Run_To_Play(g);
    // Whatever the stage spawned on its way into play is removed, because the strike's timing
    // depends on how many entries the map holds.
    Clear_Map(g);
    return g;
  }
  // Objects are destroyed through their entries first, then the entries are dropped, and the flush
  // completes the destruction before the next step creates or looks up anything.
  void Clear_Map(stage_test::TestGamePlay& g) {
    for (auto& [id, z] : g.Zombie_Script) {
      if (z.object) z.object->destroy();
    }
    g.Zombie_Script.clear();
    world_.flush_destroyed();
  }
  // The stage plays as `mode` from here on, as if the hub had chosen it.
  void Play_As(stage_test::TestGamePlay& g, core::GAME_MODE mode) {
    // The mode lives in three places, the stage's enum, its mode object and the hub, and they must
    // agree. Tests that call this put the hub back to SCENARIO when they finish.
    g.Game_Mode = mode;
    g.Mode = combat::Make_Stage_Mode(mode);
    hub().Game_Mode = mode;
  }
  // A fake zombie in the live map under `id`.
  AreaZombie& Place(stage_test::TestGamePlay& g, int id, bool in_strike_zone, int hp = 100) {
    engine::GameObject& o = world_.create("Area_Zombie_" + std::to_string(id));
    // The id doubles as the x position, so zombies with different ids never stand on the same
    // spot.
    o.transform().position = {static_cast<float>(id), 0.0f, 20.0f};
    AreaZombie& z = o.add_component<AreaZombie>();
    z.grenade = in_strike_zone;
    z.hp = hp;
    // The object, the component reference and the call interface must all point at the same
    // zombie. The assignment below replaces an entry that already uses this id.
    combat::GAMEPLAY_Script::Live_Zombie entry;
    entry.object = &o;
    entry.component = engine::Ref<engine::Component>(&z);
    entry.calls = &z;
    entry.Zombie_Index = 1;
    g.Zombie_Script[id] = entry;
    return z;
  }
  combat::PLAYER_Script* player_ = nullptr;
};

// --- the strike's hits ----------------------------------------------------------------------------

TEST(StrikeRules, HitDelaysSpreadOverASecondOfTheMapAndAreaHitsComeFromTheZombie) {
  struct Case {
    int order, entries;
    float delay;
  };
  // The delay is the order divided by the entry count, so third-after-first of eight waits 3 / 8 =
  // 0.375 s and the last of sixty still lands inside the second. An empty map must give 0 and not
  // a division by zero.
  for (const Case& c : {Case{0, 4, 0.0f}, Case{1, 4, 0.25f}, Case{3, 4, 0.75f}, Case{3, 8, 0.375f}, Case{0, 0, 0.0f},
                        Case{59, 60, 59.0f / 60.0f}}) {
    EXPECT_FLOAT_EQ(combat::Strike_Hit_Delay(c.order, c.entries), c.delay) << c.order << " of " << c.entries;
  }
  // The hit point is raised one unit above the given position, from (2, 0, 5) to (2, 1, 5), while
  // the start point stays on it.
  zombies::ZOMBIE_HIT_DATA h = combat::Area_Hit_Build({2, 0, 5}, 700, nullptr);
  EXPECT_EQ(h.Damage_Value, 700);
  EXPECT_EQ(h.Shot_Start_Pos, glm::vec3(2, 0, 5));
  EXPECT_EQ(h.Shot_Hit_Pos, glm::vec3(2, 1, 5));
  EXPECT_FALSE(h.Head_Shot_Check);
  EXPECT_FALSE(h.Critical_Check);
  EXPECT_EQ(h.Weapon_Type, data::WEAPON_TYPE::BROKEN_ARROW);
  // Damage varies from call to call, so many draws are checked against the range, which includes
  // 500 and excludes 1000.
  for (int i = 0; i < 200; ++i) {
    int d = combat::Strike_Hit_Damage();
    ASSERT_GE(d, 500);
    ASSERT_LT(d, 1000);
  }
}

// The zone flag counts at a zombie's own turn and not at the button press. Six entries put the
// turns a sixth of a second apart, so changes made before any frame runs come ahead of the later
// turns.
TEST_F(StrikeTest, InScenarioOnlyZombiesInTheZoneWhenTheirTurnComesAreHit) {
  auto& g = Stage();
  AreaZombie& inside = Place(g, 1, true);
  AreaZombie& outside = Place(g, 2, false);
  AreaZombie& walks_in = Place(g, 3, false);
  AreaZombie& walks_out = Place(g, 4, true);
  AreaZombie& removed = Place(g, 5, true);
  AreaZombie& dies = Place(g, 6, true);
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 2);
  // Before the later turns: one walks in, one walks out, one leaves the map,
  // one is killed by something else.
  walks_in.grenade = true;
  walks_out.grenade = false;
  // The strike must get past an entry that vanished after the press. The reference is dead once
  // the object is destroyed, which is why this zombie has no row in the table below.
  g.Zombie_Script.erase(5);
  removed.object().destroy();
  // Health is set directly instead of through a hit, so the kill itself leaves nothing in the hits
  // list.
  dies.hp = 0;
  // Ninety frames are 1.5 s, well past the last of the six turns at 5/6 s.
  world_.step_frame(90);
  struct Case {
    const char* who;
    AreaZombie* z;
    size_t hits;
  };
  for (const Case& c : {Case{"inside", &inside, 1}, Case{"outside", &outside, 0}, Case{"walks in", &walks_in, 1},
                        Case{"walks out", &walks_out, 0}, Case{"dead", &dies, 0}}) {
    // This has to be a fatal check, since the lines after it read the first hit.
    ASSERT_EQ(c.z->hits.size(), c.hits) << c.who;
    if (c.hits) {
      EXPECT_GE(c.z->hits[0].damage, 500) << c.who;
      EXPECT_LT(c.z->hits[0].damage, 1000) << c.who;
    }
  }
}

TEST_F(StrikeTest, HitsOfFourLiveZombiesComeAQuarterSecondApartAndDeadEntriesShortenTheSteps) {
  struct Case {
    int dead;
    float step;  // [Units: s]
  };
  // Four live entries give steps of 1/4 s. Four dead ones bring the count to eight and the step to
  // 1/8 s, although the dead take no hits.
  for (const Case& c : {Case{0, 0.25f}, Case{4, 0.125f}}) {
    auto& g = Stage();
    std::vector<AreaZombie*> live;
    int id = 1;
    // The live zombies get the lowest ids and so the first four turns; the dead ones added after
    // them change only the divisor.
    for (int i = 0; i < 4; ++i) live.push_back(&Place(g, id++, true));
    for (int i = 0; i < c.dead; ++i) Place(g, id++, true, 0);
    const double t0 = world_.time().time();
    g.Broken_Arrow_Button_Event();
    world_.step_frame(90);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(live[static_cast<size_t>(i)]->hits.size(), 1u) << i;
      // A delay can only be noticed on a frame, so the hit may come late by a frame; the tolerance
      // is one and a half.
      EXPECT_NEAR(live[static_cast<size_t>(i)]->hits[0].at - t0, c.step * static_cast<float>(i), 1.5 / 60.0)
          << i << " with " << c.dead << " dead";
    }
    // The next round calls Stage() again in the same world, so the stage, the player and the HUD
    // have to go first, or a lookup by name could meet the old ones.
    Clear_Map(g);
    g.object().destroy();
    player_->object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.flush_destroyed();
  }
}

TEST_F(StrikeTest, TheStrikeSpendsAGrenadeSavedAtOnceAndWaitsOutItsCoolDownAndTheLastGrenade) {
  auto& g = Stage();
  AreaZombie& z = Place(g, 1, true);
  record().User_Grenade = 1;
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 0);
  // The counter starts at its full length on the press and runs down to zero; a strike is possible
  // again only then.
  EXPECT_FLOAT_EQ(player_->Broken_Arrow_Cool_Time_NOW, data::GameConst::Broken_Arrow_Cool_Time_MAX);
  EXPECT_TRUE(player_->First_Zombie_Shot_Check) << "a strike is the stage's first disturbance";
  // Stored as the next start reads it.
  auto& store = save::USER_SAVE_DATA_Script::i();
  // A wrong value is put in memory on purpose. Loading must replace it with the stored 0, which
  // shows that the strike wrote the record out and did not just change it in memory.
  store.Save_Game_Data.User_Grenade = 99;
  ASSERT_TRUE(store.Load_Data());
  EXPECT_EQ(record().User_Grenade, 0);
  world_.step_frame(30);
  ASSERT_EQ(z.hits.size(), 1u);
  // Cool-down running, then no grenade left: nothing happens.
  record().User_Grenade = 5;
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 5);
  // The whole cool-down is stepped again on top of the 30 frames already run, so it has certainly
  // ended and the counter must rest at exactly zero.
  world_.step_frame(static_cast<int>(data::GameConst::Broken_Arrow_Cool_Time_MAX * 60.0f) + 2);
  EXPECT_FLOAT_EQ(player_->Broken_Arrow_Cool_Time_NOW, 0.0f);
  record().User_Grenade = 0;
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 0);
  // A refused press must not start the cool-down.
  EXPECT_FLOAT_EQ(player_->Broken_Arrow_Cool_Time_NOW, 0.0f);
  // Outside the battle nothing happens either.
  record().User_Grenade = 2;
  g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR;
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 2);
}

// Bonus ignores the zone flag, so both zombies are hit, and the three grenades given by SetUp stay
// untouched.
TEST_F(StrikeTest, InBonusTheStrikeCostsNothingAndHitsEveryLiveZombie) {
  auto& g = Stage();
  AreaZombie& outside = Place(g, 1, false);
  AreaZombie& inside = Place(g, 2, true);
  Play_As(g, core::GAME_MODE::BONUS);
  g.Broken_Arrow_Button_Event();
  world_.step_frame(90);
  EXPECT_EQ(record().User_Grenade, 3);
  EXPECT_EQ(outside.hits.size(), 1u);
  EXPECT_EQ(inside.hits.size(), 1u);
  hub().Game_Mode = core::GAME_MODE::SCENARIO;
}

// --- the recover kit --------------------------------------------------------------------------------

TEST_F(StrikeTest, ARecoverKitAddsTwoHitPointsUpToEightOnlyBelowEightAndNeverInBonus) {
  struct Case {
    const char* what;
    core::GAME_MODE mode;
    int hp, kits;
    int hp_after, kits_after;
  };
  // A kit adds 2 and the sum is capped at 8, so at 7 a kit is still spent for a single point. At 8
  // the press is refused and the kit is kept.
  for (const Case& c : {Case{"5 -> 7", core::GAME_MODE::SCENARIO, 5, 2, 7, 1},
                        Case{"7 -> 8, not 9", core::GAME_MODE::SCENARIO, 7, 2, 8, 1},
                        Case{"full", core::GAME_MODE::SCENARIO, 8, 2, 8, 2},
                        Case{"no kit", core::GAME_MODE::SCENARIO, 3, 0, 3, 0},
                        Case{"bonus: the car's points", core::GAME_MODE::BONUS, 3, 2, 3, 2}}) {
    auto& g = Stage();
    record().User_HP = c.hp;
    record().User_Recovery = c.kits;
    world_.step_frame();  // the player follows the record
    Play_As(g, c.mode);
    g.Recover_Button_Event();
    EXPECT_EQ(record().User_HP, c.hp_after) << c.what;
    EXPECT_EQ(record().User_Recovery, c.kits_after) << c.what;
    EXPECT_EQ(player_->Player_HP_Now, c.mode == core::GAME_MODE::BONUS ? player_->Player_HP_Now : c.hp_after) << c.what;
    const bool used = c.kits_after != c.kits;
    // Only a kit that was really used starts the cool-down; a refused press costs no waiting time.
    EXPECT_FLOAT_EQ(player_->Recover_Cool_Time_NOW, used ? data::GameConst::Recovery_Cool_Time_MAX : 0.0f) << c.what;
    if (used) {
      // The cool-down holds the next kit back.
      record().User_HP = 2;
      world_.step_frame();
      g.Recover_Button_Event();
      EXPECT_EQ(record().User_HP, 2) << c.what;
    }
    hub().Game_Mode = core::GAME_MODE::SCENARIO;
    Clear_Map(g);
    g.object().destroy();
    player_->object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.flush_destroyed();
  }
}

TEST_F(StrikeTest, InDefenseTheToolsTakeTheDefenseCoolDownsAndTheKitFillsTheDefensePoints) {
  // Defense lives in defense/ and registers its mode with the game's components.
  game::register_game_components();
  auto& g = Stage();
  // Both point counts start at 5, so the test can tell which one the kit fills: Defense goes to 7
  // and the player's own stays at 5.
  record().User_HP = 5;
  record().Defense_HP = 5;
  Play_As(g, core::GAME_MODE::DEFENSE);
  world_.step_frame();
  AreaZombie& outside = Place(g, 1, false);
  AreaZombie& inside = Place(g, 2, true);
  g.Broken_Arrow_Button_Event();
  EXPECT_EQ(record().User_Grenade, 2);
  EXPECT_FLOAT_EQ(player_->Broken_Arrow_Cool_Time_NOW, data::GameConst::defense_Grenade_Cool_Time_sec);
  // One field counts down while the other keeps the full length it started from, and both must
  // take the Defense value.
  EXPECT_FLOAT_EQ(player_->Broken_Arrow_Cool_Time_Set, data::GameConst::defense_Grenade_Cool_Time_sec)
      << "the HUD's gauge fills against the Defense cool-down";
  g.Recover_Button_Event();
  EXPECT_EQ(record().Defense_HP, 7);
  EXPECT_EQ(record().User_HP, 5);
  EXPECT_EQ(record().User_Recovery, 2);
  EXPECT_FLOAT_EQ(player_->Recover_Cool_Time_NOW, data::GameConst::defense_Recovery_Cool_Time_sec);
  EXPECT_FLOAT_EQ(player_->Recover_Cool_Time_Set, data::GameConst::defense_Recovery_Cool_Time_sec);
  world_.step_frame(90);
  // Unlike Bonus, Defense keeps the zone rule and charges for the strike.
  EXPECT_TRUE(outside.hits.empty());
  EXPECT_EQ(inside.hits.size(), 1u);
  hub().Game_Mode = core::GAME_MODE::SCENARIO;
}

// --- the barrel --------------------------------------------------------------------------------------

TEST_F(StrikeTest, ABarrelBlastKillsEveryZombieInItsZoneWhateverItsHitPointsAndExplodesOnce) {
  auto& g = Stage();
  // The collider that is shot and the zone that gathers zombies are separate children of one
  // barrel, so the blast has to get from the body's collider to the zone beside it.
  engine::GameObject& barrel = world_.create("Barrel_0");
  engine::GameObject& body = world_.create("Barrel_Body", &barrel);
  body.set_tag(combat::kBarrelTag);
  engine::Collider& collider = body.add_component<engine::Collider>();
  world_.create("Barrel_Zone", &barrel).add_component<combat::Barrel_Area_Script>();
  struct Case {
    const char* who;
    int hp;
    bool in_zone;
    int hp_after;
  };
  const Case cases[] = {{"weak, in the zone", 10, true, 0},
                        {"a boss's worth, in the zone", 90000, true, 0},
                        {"outside", 500, false, 500}};
  std::vector<AreaZombie*> zs;
  int id = 1;
  for (const Case& c : cases) {
    // The strike zone flag stays false and only the barrel flag is set, since the two zones are
    // tracked separately.
    zs.push_back(&Place(g, id++, false, c.hp));
    zs.back()->barrel = c.in_zone;
  }
  // Five pellets of one shot hit the barrel in the same frame.
  for (int pellet = 0; pellet < 5; ++pellet) player_->Barrel_Explosion(&collider, {0, 0.5f, 15});
  // No frame is stepped before these checks, so the blast must deal its damage inside the call.
  for (size_t i = 0; i < zs.size(); ++i) {
    EXPECT_EQ(zs[i]->hp, cases[i].hp_after) << cases[i].who;
    EXPECT_EQ(zs[i]->hits.size(), cases[i].in_zone ? 1u : 0u) << cases[i].who;
  }
  EXPECT_FALSE(body.active_self());
  // The effect count is what tells one blast from five, because a fake zombie stops recording hits
  // once the first has killed it.
  EXPECT_EQ(test_support::Count_Live(world_, "GasExplosion"), 1);
  EXPECT_TRUE(player_->First_Zombie_Shot_Check);
}

TEST_F(StrikeTest, ABarrelSetShowsOneBarrelOrNone) {
  // Declared outside the block because the set wakes when the hold ends, and the checks need it
  // after that.
  combat::BARREL_SET_Script* set_script = nullptr;
  {
    // The set finds its barrels by name when it wakes, after its fields are read.
    engine::World::AwakeHold hold(world_);
    engine::GameObject& set = world_.create(combat::kBarrelSetObjectName);
    for (int i = 0; i < 3; ++i) world_.create("Barrel_" + std::to_string(i), &set);
    set_script = &set.add_component<combat::BARREL_SET_Script>();
    set_script->load_fields(engine::Json::parse(R"({"Barrels": ["Barrel_0", "Barrel_1", "Barrel_2"]})"));
  }
  auto& s = *set_script;
  ASSERT_EQ(s.Barrels.size(), 3u);
  // Init must hide all three barrels and Set must then show exactly one, whichever is picked, so
  // the pair is repeated to cover different picks and leftovers from the round before.
  for (int round = 0; round < 20; ++round) {
    s.Barrel_Init();
    EXPECT_EQ(s.Armed_Barrel(), nullptr);
    s.Barrel_Set();
    int shown = 0;
    for (auto& b : s.Barrels) shown += b->active_self() ? 1 : 0;
    EXPECT_EQ(shown, 1);
  }
}

// --- the zones, with real triggers ------------------------------------------------------------------

TEST_F(StrikeTest, AZoneFlagsAZombieWhileAnyOfItsZombieLayerCollidersIsInside) {
  engine::PhysicsWorld physics(world_);
  engine::GameObject& zone = world_.create("Zone");
  auto& trigger = zone.add_component<engine::Collider>();
  trigger.shape = engine::Collider::Shape::sphere;
  trigger.radius = 3.0f;
  trigger.is_trigger = true;
  auto& area = zone.add_component<combat::Grenade_Area_Script>();
  const int zombie_layer = hub().Zombie_Layer;
  engine::GameObject& root = world_.create("Zombie");
  root.set_layer(zombie_layer);
  AreaZombie& z = root.add_component<AreaZombie>();
  // The colliders sit on children while the zombie component is on the root, so the zone has to
  // find its way up from the collider it touched.
  engine::GameObject& body = world_.create("Body", &root);
  body.set_layer(zombie_layer);
  body.add_component<engine::Collider>().size = {0.6f, 1.6f, 0.6f};
  engine::GameObject& head = world_.create("Head", &root);
  head.set_layer(zombie_layer);
  head.add_component<engine::Collider>().size = {0.3f, 0.3f, 0.3f};
  // It carries a zombie component and stands in the zone's centre throughout, so only its layer
  // keeps it from being flagged.
  engine::GameObject& bystander = world_.create("Bystander");  // not on the zombie layer
  bystander.add_component<AreaZombie>();
  bystander.add_component<engine::Collider>();
  // The world moves first and physics runs after it, so each step tests the positions the objects
  // have just taken.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world_.step_frame();
      physics.step();
    }
  };
  root.transform().position = {20, 0, 0};
  bystander.transform().position = {0, 0, 0};
  step(2);
  EXPECT_FALSE(z.grenade);
  EXPECT_FALSE(bystander.get_component<AreaZombie>()->grenade);
  root.transform().position = {0, 0, 0};
  step(2);
  EXPECT_TRUE(z.grenade);
  // Two colliders are inside, but the zone counts zombies and not colliders.
  EXPECT_EQ(area.Zombies_Inside(), 1);
  // Ten units out is beyond the radius of 3 while the body stays at the centre, so losing one
  // collider must not clear the flag.
  head.transform().position = {10, 0, 0};  // one collider out, one in
  step(2);
  EXPECT_TRUE(z.grenade);
  root.transform().position = {20, 0, 0};
  step(2);
  EXPECT_FALSE(z.grenade);
  EXPECT_EQ(area.Zombies_Inside(), 0);
}

TEST_F(StrikeTest, SceneryWobblesOnceWhenAZombieBrushesItAndComesBackToRest) {
  engine::PhysicsWorld physics(world_);
  engine::GameObject& fence = world_.create("Fence");
  // The fence starts turned by 30 degrees, so coming back to rest differs from being reset to no
  // rotation.
  fence.transform().rotation = glm::quat(glm::radians(glm::vec3(0, 30, 0)));
  const glm::quat rest = fence.transform().rotation;
  auto& trigger = fence.add_component<engine::Collider>();
  trigger.is_trigger = true;
  trigger.size = {3, 2, 3};
  auto& shake = fence.add_component<combat::OJ_SHAKE_Script>();
  engine::GameObject& zombie = world_.create("Walker");
  zombie.set_layer(hub().Zombie_Layer);
  zombie.add_component<engine::Collider>().size = {0.5f, 1.8f, 0.5f};
  engine::GameObject& crate = world_.create("Crate");  // not a zombie
  crate.add_component<engine::Collider>();
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world_.step_frame();
      physics.step();
    }
  };
  zombie.transform().position = {20, 0, 0};
  crate.transform().position = {0, 0, 0};
  step(3);
  EXPECT_EQ(shake.Plays(), 0) << "only zombies shake it";
  zombie.transform().position = {0, 0, 0};
  step(6);
  EXPECT_EQ(shake.Plays(), 1);
  EXPECT_TRUE(shake.Playing());
  // The angle of the rotation relative to rest, in radians, measures the wobble whichever axis it
  // turns about.
  EXPECT_GT(glm::angle(fence.transform().rotation * glm::inverse(rest)), 1e-3f) << "it wobbles";
  // Out and in again while it plays: no second start.
  zombie.transform().position = {20, 0, 0};
  step(2);
  zombie.transform().position = {0, 0, 0};
  step(2);
  EXPECT_EQ(shake.Plays(), 1);
  // One more second is enough for the wobble to end, and the rotation must then match the starting
  // one almost exactly.
  step(60);
  EXPECT_FALSE(shake.Playing());
  EXPECT_LT(glm::angle(fence.transform().rotation * glm::inverse(rest)), 1e-4f) << "back at rest";
}

}  // namespace
