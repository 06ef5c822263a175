// A play scene without a renderer: a world on a ManualClock, a fake platform,
// an in-memory preference store, the hub and the save, a controller whose
// zombies are plain fakes, and a HUD that records what it was told.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/game_test.h"
#include "combat/gameplay_script.h"
#include "core/link_script.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace stage_test {

// A zombie that only keeps what it is told and the hit points a test sets.
class FakeZombie : public engine::Component, public zombies::ZOMBIE_Calls {
 public:
  zombies::ZOMBIE_INIT_DATA init;
  bool inited = false, woken = false, operating = true;
  int hp_now = 100, hp_max = 100;
  data::ZOMBIE_TYPE type = data::ZOMBIE_TYPE::NORMAL;

  void Zombie_Init(const zombies::ZOMBIE_INIT_DATA& d) override {
    init = d;
    inited = true;
  }
  int hits = 0, last_damage = 0;  // what struck it, for tests of area damage
  void Zombie_Damage_Operation(const zombies::ZOMBIE_HIT_DATA& hit) override {
    ++hits;
    last_damage = hit.Damage_Value;
  }
  int Zombie_HP_NOW_Return() const override { return hp_now; }
  int Zombie_HP_MAX_Return() const override { return hp_max; }
  bool Zombie_Dead_Check() const override { return hp_now <= 0; }
  data::ZOMBIE_TYPE Zombie_Type_Return() const override { return type; }
  zombies::ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const override {
    return zombies::ZOMBIE_ACTION_STATE::IDLE;
  }
  void Wander_State_Change() override { woken = true; }
  void Operation_Set(bool on) override { operating = on; }
  void Navi_Move_Stop() override {}
  void HP_Bar_View_Set() override {}
  void Grenade_Area_Set(bool) override {}
  void Barrel_Area_Set(bool) override {}
  engine::GameObject* Atk_Target_OJ_Return() override { return nullptr; }
};

// The controller with fake zombies instead of templates.
class TestGamePlay : public combat::GAMEPLAY_Script {
 public:
  std::vector<data::ZOMBIE_MAKE_TYPE> made_types;
  std::vector<int> made_indices;
  engine::GameObject* Zombie_Make_OJ(int zombie_index) override {
    engine::GameObject& o =
        world().create(std::to_string(Zombie_Make_ID) + "_" + std::to_string(zombie_index));
    o.add_component<FakeZombie>();
    made_indices.push_back(zombie_index);
    return &o;
  }
  FakeZombie* Zombie(int id) {
    auto it = Zombie_Script.find(id);
    return it == Zombie_Script.end() ? nullptr : dynamic_cast<FakeZombie*>(it->second.live());
  }
  data::ZOMBIE_MAKE_TYPE Made_Type(int id) { return Zombie(id)->init.Make_Type; }
};

// A HUD that remembers the last thing it was told.
class FakeHud : public engine::Component, public combat::GAMEPLAY_UI_Calls {
 public:
  bool inited = false, aim = false, ready = false, night = false, boss_bar = false;
  int count_now = -1, count_max = -1, banners = 0, screamer_warnings = 0, last_combo = 0;
  void UI_Init(combat::GAMEPLAY_Script*) override { inited = true; }
  void Aim_View(bool on) override { aim = on; }
  void Ready_UI_View(bool on) override { ready = on; }
  void Black_OJ_View(bool) override {}
  void Clear_UI_View(bool) override {}
  void Night_Vision_Set(bool on) override { night = on; }
  void Night_Vision_UI_Set() override {}
  void Zombie_Count_Set(int now, int max) override {
    count_now = now;
    count_max = max;
  }
  void Wave_Banner_Start(int) override { ++banners; }
  void Scramer_Warning_Start() override { ++screamer_warnings; }
  void Head_Shot_View(int combo) override { last_combo = combo; }
  void Boss_HP_Bar_View(bool on) override { boss_bar = on; }
  void Boss_Atk_UI_View() override {}
  void Scream_Overlay_View() override { ++scream_overlays; }
  int scream_overlays = 0;
};

class StageTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    core::Link_Script::i();
    save::USER_SAVE_DATA_Script::i();
    record().Tutorial_Index = 10;  // the first-run tutorial is over
    record().User_HP = 8;
    world_.step_frame();  // the hub's start step
  }
  void TearDown() override {
    world_.time().set_time_scale(1.0f);
    GameTest::TearDown();
  }
  core::Link_Script& hub() { return core::Link_Script::i(); }

  // The scene: a HUD and the controller, for the hub's stage and difficulty.
  // `tables` null: the shipped tables.
  TestGamePlay& Make_Stage(int stage, data::STAGE_DIFFICULTY difficulty, const data::cData_CSVTable* tables) {
    hub().Game_Mode = core::GAME_MODE::SCENARIO;
    hub().Now_Stage_Index = stage;
    hub().Current_Stage_Difficulty = difficulty;
    engine::GameObject& ui = world_.create(combat::kGamePlayUIObjectName);
    hud_ = &ui.add_component<FakeHud>();
    engine::GameObject& o = world_.create(combat::kGamePlayObjectName);
    TestGamePlay& g = o.add_component<TestGamePlay>();
    g.Tables = tables;
    return g;
  }
  // Steps until the controller is in GAME_PLAY (at most 10 s).
  void Run_To_Play(TestGamePlay& g) {
    for (int i = 0; i < 600 && g.GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY; ++i)
      world_.step_frame();
    ASSERT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  }
  // Steps until `done` holds; the number of steps taken, or -1 after `limit`.
  template <typename F>
  int Steps_Until(F done, int limit = 3600) {
    for (int i = 1; i <= limit; ++i) {
      world_.step_frame();
      if (done()) return i;
    }
    return -1;
  }

  FakeHud* hud_ = nullptr;
};

// Table rows for a made-up stage.
inline data::cScenario_Zombie_Data Group_Row(int group, int zombie, data::ZOMBIE_MAKE_TYPE type) {
  data::cScenario_Zombie_Data r;
  r.Zombie_Make_Index = group;
  r.Zombi_Index = zombie;
  r.Zombie_Make_Type = type;
  return r;
}

inline data::cScenario_Data Stage_Row(int key, const char* scene, bool night) {
  data::cScenario_Data r;
  r.Stage_Index = key;
  r.Scene_Name = scene;
  r.Night_Vision = night;
  return r;
}

}  // namespace stage_test
