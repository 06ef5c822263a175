// The car's side of the battle: the turret's choice of target, its missile's
// sounds, the flames' one burn per zombie, the exploder's blast and strike on
// the car, the car's clips, and the frame in which the goal and the time-out
// come together.
#include <gtest/gtest.h>

#include <fstream>

#include "combat/result_ui_script.h"
#include "defense/defense_car.h"
#include "defense/defense_mode.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "game/game_components.h"
#include "tests/combat/stage_fixture.h"

namespace {

using combat::GAMEPLAY_STATE;
using defense::DEFENSE_Mode;
using defense::TURRET_Script;
using zombies::ZOMBIE_ACTION_STATE;

TEST(DefenseTurret, SkipsZombiesTooNearTooFarOutsideTheConeOrStillFalling) {
  data::cCarWeapon_Upgrade row;
  row.ATK_Min_Distance = 5.0f;
  row.ATK_Max_Distance = 40.0f;
  row.ATK_Angle = 60.0f;
  const glm::vec3 player{0.0f, 1.4f, -1.0f}, forward{0.0f, 0.0f, 1.0f};
  struct Case {
    const char* name;
    glm::vec3 zombie;
    int hp;
    ZOMBIE_ACTION_STATE state;
    bool target;
  };
  const ZOMBIE_ACTION_STATE run = ZOMBIE_ACTION_STATE::DEFENSE_RUN_MOVE;
  const Case cases[] = {
      {"straight behind the car", {0, 0, 20}, 100, run, true},
      {"too near", {0, 0, 2}, 100, run, false},
      {"just inside the ring", {0, 0, 4.0f}, 100, run, true},
      {"too far", {0, 0, 45}, 100, run, false},
      {"inside the cone's edge", {15, 0, 10}, 100, run, true},
      {"outside the cone", {20, 0, 5}, 100, run, false},
      {"ahead of the car", {0, 0, -20}, 100, run, false},
      {"dead", {0, 0, 20}, 0, run, false},
      {"dropping from above", {0, 12, 20}, 100, ZOMBIE_ACTION_STATE::DEFENSE_FALL, false},
      {"about to drop", {0, 12, 20}, 100, ZOMBIE_ACTION_STATE::DEFENSE_FALL_START, false},
      {"landed on the deck", {0, 1.4f, 6}, 100, ZOMBIE_ACTION_STATE::DEFENSE_FALL_END, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TURRET_Script::Target_Qualifies(row, player, forward, c.zombie, c.hp, c.state), c.target) << c.name;
}

class DefenseCarTest : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
    record().Car_HP = 4;
    record().Defense_HP = 8;
  }
  // A Defense stage with fake zombies, in GAME_PLAY.
  stage_test::TestGamePlay& Defense_Stage() {
    stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
    hub().Game_Mode = core::GAME_MODE::DEFENSE;
    hub().Now_Defense_Index = 1;
    hub().Current_Defense_Difficulty = data::STAGE_DIFFICULTY::EASY;
    Run_To_Play(g);
    return g;
  }
  DEFENSE_Mode& Mode(stage_test::TestGamePlay& g) { return *dynamic_cast<DEFENSE_Mode*>(g.Mode.get()); }
  // Loses a Defense stage, by its clock or with time left, and reads the game-over screen's line.
  int Game_Over_Key(bool clock_runs_out) {
    stage_test::TestGamePlay& g = Defense_Stage();
    DEFENSE_Mode& m = Mode(g);
    EXPECT_TRUE(m.Time_Left());
    if (clock_runs_out) {
      engine::GameObject& map_object = world_.create("Map");
      m.Defense_Map_Ref = &map_object.add_component<defense::DEFENSE_MAP_Script>();
      m.Defense_Mode_State = combat::DEFENSE_MODE_STATE::DEFENSE_GAME_PLAY;
      m.Defense_Goal_Distance_Now = 1000.0f;
      m.Defense_Time_Now = 0.001f;
      m.Mode_Operation(g);
    } else {
      g.GameOver_Init();
    }
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_OVER_INIT);
    EXPECT_EQ(m.Time_Left(), !clock_runs_out);
    Steps_Until([&] { return g.GameOver_Ani_Step == 2; }, 600);
    engine::GameObject* panel = world_.find("GAMEOVER_UI_Panel");
    auto* screen = panel ? panel->get_component<combat::GAMEOVER_UI_Script>() : nullptr;
    EXPECT_NE(screen, nullptr);
    return screen ? screen->Result_Key : -1;
  }
  // A fake zombie of the live map placed at `pos`.
  stage_test::FakeZombie& Place(stage_test::TestGamePlay& g, int id, glm::vec3 pos, int hp) {
    engine::GameObject& o = world_.create("z_" + std::to_string(id));
    o.transform().position = pos;
    auto& z = o.add_component<stage_test::FakeZombie>();
    z.hp_now = z.hp_max = hp;
    auto& e = g.Zombie_Script[1000 + id];
    e.object = &o;
    e.calls = &z;
    e.component = &z;
    return z;
  }
};

TEST_F(DefenseCarTest, AnExploderCostsTheCarAThousandAndHurtsOnlyZombiesWithinThree) {
  stage_test::TestGamePlay& g = Defense_Stage();
  DEFENSE_Mode& m = Mode(g);
  ASSERT_EQ(m.Defense_Car_HP_Max, 4000);
  struct Recorder : stage_test::FakeZombie {
    std::vector<int> hits;
    void Zombie_Damage_Operation(const zombies::ZOMBIE_HIT_DATA& h) override { hits.push_back(h.Damage_Value); }
  };
  auto place = [&](int id, glm::vec3 pos, int hp) -> Recorder& {
    engine::GameObject& o = world_.create("r_" + std::to_string(id));
    o.transform().position = pos;
    auto& z = o.add_component<Recorder>();
    z.hp_now = z.hp_max = hp;
    auto& e = g.Zombie_Script[2000 + id];
    e.object = &o;
    e.calls = &z;
    e.component = &z;
    return z;
  };
  const glm::vec3 at{1.5f, 0.0f, 3.0f};
  Recorder& near = place(1, at + glm::vec3(1, 0, 0), 250);
  Recorder& edge = place(2, at + glm::vec3(0, 0, 2.9f), 120);
  Recorder& far = place(3, at + glm::vec3(0, 0, 3.2f), 120);
  Recorder& gone = place(4, at, 160);
  gone.hp_now = 0;  // the exploder itself
  const int kills = g.Wave_Kill_Now;
  g.Defense_Explosion_Check(at);
  g.Defense_Car_HP_Minus();
  EXPECT_EQ(m.Defense_Car_HP_Now, 3000);
  EXPECT_EQ(near.hits, std::vector<int>{25}) << "a tenth of its hit points";
  EXPECT_EQ(edge.hits, std::vector<int>{12});
  EXPECT_TRUE(far.hits.empty());
  EXPECT_TRUE(gone.hits.empty());
  EXPECT_EQ(g.Wave_Kill_Now, kills);
  for (int i = 0; i < 6; ++i) g.Defense_Car_HP_Minus();
  EXPECT_EQ(m.Defense_Car_HP_Now, 0) << "never below 0";
}

TEST_F(DefenseCarTest, GoalAndTimeOutInTheSameFrameIsAClear) {
  stage_test::TestGamePlay& g = Defense_Stage();
  DEFENSE_Mode& m = Mode(g);
  engine::GameObject& map_object = world_.create("Map");
  auto& map = map_object.add_component<defense::DEFENSE_MAP_Script>();
  map.Ani_Start_Speed = 1.2f;  // full speed: 120 a second
  m.Defense_Map_Ref = &map;
  m.Defense_Mode_State = combat::DEFENSE_MODE_STATE::DEFENSE_GAME_PLAY;
  m.Defense_Goal_Distance_Now = 1.0f;
  m.Defense_Time_Now = 0.001f;
  m.Mode_Operation(g);
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_CLEAR_INIT);
  EXPECT_FLOAT_EQ(m.Defense_Goal_Distance_Now, 0.0f);
}

// The game-over screen's line after a Defense run lost by its clock running out or otherwise.
TEST_F(DefenseCarTest, TheGameOverScreenSaysTimeOverWhenTheClockRanOut) {
  EXPECT_EQ(Game_Over_Key(true), 747);  // "TIME OVER"
}

TEST_F(DefenseCarTest, TheGameOverScreenSaysGameOverWhenTimeWasLeft) {
  EXPECT_EQ(Game_Over_Key(false), 81);  // "GAME OVER"
}

TEST_F(DefenseCarTest, TheDistanceNeverGrowsAndTheCarsPointsStayWithinTheirMaximum) {
  stage_test::TestGamePlay& g = Defense_Stage();
  DEFENSE_Mode& m = Mode(g);
  engine::GameObject& map_object = world_.create("Map");
  auto& map = map_object.add_component<defense::DEFENSE_MAP_Script>();
  map.Map_Init(&g);
  map.Map_Ani_Start();
  m.Defense_Map_Ref = &map;
  m.Defense_Car_HP_Now = 1000;
  float last = m.Defense_Goal_Distance_Now;
  for (int i = 0; i < 600 && g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_PLAY; ++i) {
    if (i % 97 == 0) g.Defense_Car_HP_Minus();
    world_.step_frame();
    ASSERT_LE(m.Defense_Goal_Distance_Now, last);
    ASSERT_GE(m.Defense_Car_HP_Now, 0);
    ASSERT_LE(m.Defense_Car_HP_Now, m.Defense_Car_HP_Max);
    last = m.Defense_Goal_Distance_Now;
  }
  EXPECT_LT(m.Defense_Goal_Distance_Now, m.Defense_Goal_Distance_Max) << "the car drove";
}

TEST_F(DefenseCarTest, AFlameThrowerBurnsEachZombieOncePerStage) {
  stage_test::TestGamePlay& g = Defense_Stage();
  engine::GameObject& o = world_.create("Flame_Thrower_L");
  o.transform().position = {0, 1.7f, 3.3f};
  auto& flame = o.add_component<defense::FLAME_THROWER_Script>();
  defense::FLAME_THROWER_INIT_DATA d;
  d.ATK_Max_Distance = 8.0f;
  d.ATK_Max_Range = 8.0f;
  d.ATK_Power = 40;
  d.GamePlay_Script = &g;
  flame.Flame_Thrower_Init(d);
  Place(g, 1, {0, 0, 6}, 100);    // in the flames
  Place(g, 2, {0, 0, 20}, 100);   // beyond them
  Place(g, 3, {-6, 0, 6}, 100);   // beside them
  world_.step_frame(30);
  EXPECT_EQ(flame.Burn_Count, 1);
  flame.Operation_Check = false;
  flame.Flame_Thrower_Init(d);  // a second burst
  world_.step_frame(30);
  EXPECT_EQ(flame.Burn_Count, 1) << "a zombie that survived is not burnt again by the same flame thrower";
}

// The burst hides the damage volume wherever its meshes sit (the car's has
// them on a child of Size_OJ), so only the fire shows.
TEST_F(DefenseCarTest, ABurstHidesTheVolumeItBurnsIn) {
  engine::GameObject& o = world_.create("Flame_Thrower_R");
  engine::GameObject& size = world_.create("Size_OJ");
  size.set_parent(&o);
  engine::GameObject& volume = world_.create("Volume");
  volume.set_parent(&size);
  auto& own = size.add_component<engine::MeshRenderer>();
  auto& child = volume.add_component<engine::MeshRenderer>();
  auto& flame = o.add_component<defense::FLAME_THROWER_Script>();
  world_.step_frame();
  flame.Set_MeshRenderer(false);
  EXPECT_FALSE(own.enabled());
  EXPECT_FALSE(child.enabled()) << "the volume's box on Size_OJ's child stays hidden too";
  flame.Set_MeshRenderer(true);
  EXPECT_TRUE(child.enabled());
}

// Before the stage starts (while its fly-in plays) the scene already shows
// only the road of the stage the hub is about to play, not all of them.
TEST_F(DefenseCarTest, TheStagesRoadShowsBeforeTheStageStarts) {
  struct Case {
    int stage;
    data::STAGE_DIFFICULTY difficulty;
  };
  for (const Case c : {Case{1, data::STAGE_DIFFICULTY::EASY}, Case{6, data::STAGE_DIFFICULTY::EASY},
                       Case{11, data::STAGE_DIFFICULTY::HARD}}) {
    const data::cDefense_Data* row = data::DataTables::instance().Data_CSVTable().Find_Defense_Data(
        c.stage + defense::Difficulty_Add_Of(c.difficulty));
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->Scene_Name);
    hub().Game_Mode = core::GAME_MODE::DEFENSE;
    hub().Now_Defense_Index = c.stage;
    hub().Current_Defense_Difficulty = c.difficulty;
    engine::GameObject& group = world_.create("Defense_Map_OJ");
    std::vector<engine::GameObject*> maps;
    for (const char* name : {"Defense_Map_01", "Defense_Map_02", "Defense_Map_03", "Defense_Map_04"}) {
      engine::GameObject& m = world_.create(name);
      m.set_parent(&group);
      m.add_component<defense::DEFENSE_MAP_Script>();
      maps.push_back(&m);
    }
    world_.step_frame();
    int shown = 0;
    for (engine::GameObject* m : maps) {
      shown += m->active_self() ? 1 : 0;
      EXPECT_EQ(m->active_self(), m->name() == row->Scene_Name) << m->name();
    }
    EXPECT_EQ(shown, 1);
    group.destroy();
    world_.step_frame();
  }
}

// The scene's car, built from the scene file as the stage loads it.
engine::GameObject* Build_Scene_Car(engine::World& world) {
  std::ifstream in(std::string(HOLDOUT_SOURCE_ASSETS) + "/scenes/Defense_Mode.json");
  const engine::Json scene = engine::Json::parse(in, nullptr, false);
  if (!scene.is_object()) return nullptr;
  for (const auto& o : scene["objects"])
    if (o.value("name", "") == "DEFENSE_CAR") return engine::Resources::instance().build(world, o, nullptr);
  return nullptr;
}

// The car's authored clips play where the run asks for them: the drive from
// the run's start (still at first, then at the car's speed), the bomb jolt on
// an exploder's blast and back to the drive a second later, and each flame
// thrower's own burst clip with its fire shown only while that clip plays.
TEST_F(DefenseCarTest, TheCarPlaysItsClipsWhereTheRunAsksForThem) {
  stage_test::TestGamePlay& g = Defense_Stage();
  DEFENSE_Mode& m = Mode(g);
  engine::GameObject* car_object = Build_Scene_Car(world_);
  ASSERT_NE(car_object, nullptr);
  auto* car = car_object->get_component<defense::DEFENSE_CAR_Script>();
  ASSERT_NE(car, nullptr);
  m.Defense_Car_Ref = car;
  world_.step_frame();
  engine::Animator* drive = car->Animation_Component.get();
  ASSERT_NE(drive, nullptr);
  EXPECT_TRUE(drive->validate({"vehicle_Ani", "Vehicle_BombZombie"}).empty());
  for (int side = 0; side < 2; ++side) {
    engine::Animator* a = car->Flame_Thrower_Animation[static_cast<size_t>(side)].get();
    ASSERT_NE(a, nullptr) << side;
    EXPECT_TRUE(a->validate({defense::DEFENSE_CAR_Script::kFlame_Clip[side]}).empty()) << side;
  }
  engine::GameObject* body = car_object->find_descendant("Car_Body");
  ASSERT_NE(body, nullptr);
  const glm::vec3 rest = body->transform().position;
  auto moved = [&] { return glm::distance(body->transform().position, rest); };

  // The run starts: the drive plays, standing still at first.
  world_.step_frame(24);  // 0.4 s: past the start delay
  ASSERT_EQ(m.Defense_Mode_State, combat::DEFENSE_MODE_STATE::DEFENSE_GAME_PLAY);
  EXPECT_EQ(car->Clip_Now(), "vehicle_Ani");
  EXPECT_LT(moved(), 0.02f) << "the car has only begun to roll";
  float most = 0.0f;
  for (int i = 0; i < 150; ++i) {  // 2.5 s: the drive's speed has grown to 1
    world_.step_frame();
    most = std::max(most, moved());
  }
  EXPECT_FLOAT_EQ(m.Ani_vehicle_Ani_Speed, 1.0f);
  EXPECT_FLOAT_EQ(drive->get_float(engine::Animator::kSpeedParameter), 1.0f);
  EXPECT_GT(most, 0.02f) << "the body rides the road's bumps";

  // An exploder's blast jolts the car, then the drive plays again.
  m.Defense_Mode_Ani_Play(g, 1);
  EXPECT_EQ(car->Clip_Now(), "Vehicle_BombZombie");
  world_.step_frame(5);
  EXPECT_GT(body->transform().position.y - rest.y, 0.1f) << "thrown up by the blast";
  world_.step_frame(60);
  EXPECT_EQ(car->Clip_Now(), "vehicle_Ani");

  // A burst: both flame throwers play their own clip; the fire burns while it plays.
  for (auto& f : car->Flame_Thrower_OJ) f->set_active(true);  // as the player's burst does
  m.Defense_Mode_Ani_Play(g, 2);
  world_.step_frame();
  for (int side = 0; side < 2; ++side) {
    EXPECT_TRUE(car->Flame_Clip_Playing(side)) << side;
    engine::GameObject* fire = car->Flame_Thrower_OJ[static_cast<size_t>(side)]->find_child("Flame_Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->active_self()) << side;
  }
  engine::GameObject* ball = car->Flame_Thrower_OJ[0]->find_descendant("Fire_4");
  ASSERT_NE(ball, nullptr);
  const glm::vec3 at = ball->transform().position;
  world_.step_frame(3);
  EXPECT_GT(glm::distance(ball->transform().position, at), 0.001f) << "the fire dances";
  world_.step_frame(130);  // past the two-second burst
  for (int side = 0; side < 2; ++side) {
    EXPECT_FALSE(car->Flame_Clip_Playing(side)) << side;
    EXPECT_FALSE(car->Flame_Thrower_OJ[static_cast<size_t>(side)]->find_child("Flame_Fire")->active_self()) << side;
  }
}

// The turret's missile is heard leaving and bursting, each with its own sound.
TEST_F(DefenseCarTest, TheMissileIsHeardLeavingAndBursting) {
  engine::NullAudio audio;
  engine::set_audio(&audio);
  stage_test::TestGamePlay& g = Defense_Stage();
  engine::GameObject& t = world_.create("TURRET");
  t.transform().position = {0.0f, 2.0f, 0.0f};
  auto& turret = t.add_component<TURRET_Script>();
  data::cCarWeapon_Upgrade row;
  row.Power = 50;
  row.CoolTime = 3.0f;
  row.ATK_Min_Distance = 2.0f;
  row.ATK_Max_Distance = 40.0f;
  row.ATK_Angle = 90.0f;
  row.ATK_Max_Range = 3.0f;
  engine::GameObject& player = world_.create("Player");  // on the deck, looking back at the chasers
  player.transform().position = {0.0f, 1.6f, 0.0f};
  player.transform().rotation = glm::quat(1, 0, 0, 0);
  g.Player_OJ = &player;
  turret.Turret_Init(&g, row);
  turret.Turret_Start();
  Place(g, 1, {0.0f, 0.0f, 12.0f}, 1000);
  audio.clear_calls();  // the stage's start
  auto effects = [&] {
    std::vector<std::string> out;
    for (const auto& c : audio.calls())
      if (c.kind == engine::NullAudio::Call::Kind::EFFECT) out.push_back(audio.path_of(c.clip));
    return out;
  };
  world_.step_frame(2);
  ASSERT_EQ(turret.Shots_Fired, 1);
  EXPECT_EQ(effects(), std::vector<std::string>{"14_Sound_File/SE/missile_launch"});
  world_.step_frame(90);  // the missile flies 20 a second
  EXPECT_EQ(effects(), (std::vector<std::string>{"14_Sound_File/SE/missile_launch",
                                                 "14_Sound_File/SE/missile_explosion"}));
  engine::set_audio(nullptr);
}

}  // namespace
