// One fixed step of the Defense battle on its real scene: 100 live chasers
// running, leaping, climbing and ramming the car, the roof turret scanning
// and firing, both flame throwers burning, the road scrolling. Goal: under
// 1 ms a step on a desktop. The player is a stand-in that takes the hits
// without falling, so the battle runs for the whole measurement.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "combat/gameplay_script.h"
#include "combat/player_types.h"
#include "core/link_script.h"
#include "defense/defense_car.h"
#include "defense/defense_mode.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"

namespace {

class BenchRider : public engine::Component, public combat::PLAYER_Calls {
 public:
  int hits = 0;
  void Player_Damage_Operation(int, data::ZOMBIE_TYPE) override { ++hits; }
  void Camera_Shake_Start(float, float) override {}
  void Knock_Back_Start() override {}
  void Die_Start() override {}
  void Char_Rotation_Speed_Init() override {}
  void Touch_Init() override {}
  void Player_Char_OJ_Center_Move() override {}
  void Set_Operation(bool) override {}
  bool Operation() const override { return true; }
  int Player_HP_Now_Return() const override { return 8; }
  int Player_HP_Max_Return() const override { return 8; }
  int Player_HP_Begin_Return() const override { return 8; }
  combat::WEAPON_Script* Use_Weapon_Script() const override { return nullptr; }
  void Weapon_Change_Start() override {}
  void Reload_Start() override {}
  void Shot_Button_Set(bool) override {}
  bool First_Zombie_Shot_Check_Return() const override { return false; }
  glm::vec3 Shot_Start_Pos() const override { return object().world_position(); }
};

int Live(const combat::GAMEPLAY_Script& g) {
  int n = 0;
  for (const auto& [id, e] : g.Zombie_Script)
    if (const auto* z = e.live(); z && z->Zombie_HP_NOW_Return() > 0) ++n;
  return n;
}

void BM_DefenseStep(benchmark::State& state) {
  engine::log::set_quiet(true);
  engine::FakePlatform platform;
  engine::set_platform(&platform);
  engine::Prefs prefs;
  prefs.open_memory();
  save::SAVE_Script::Set_Store(&prefs);
  engine::ManualClock clock;
  auto sim = std::make_unique<engine::Simulation>(&clock);
  engine::World* world = &sim->world();
  core::set_world(world);
  game::register_game_components();
  core::Link_Script& hub = core::Link_Script::i();
  hub.Game_Mode = core::GAME_MODE::DEFENSE;
  hub.Now_Defense_Index = 10;
  hub.Current_Defense_Difficulty = data::STAGE_DIFFICULTY::HARD;
  const int count = static_cast<int>(state.range(0));
  {
    if (!sim->scenes().load("Defense_Mode")) state.SkipWithError("Defense_Mode did not load");
    // The rider in place of the player's rig.
    if (engine::GameObject* rig = world->find(combat::kPlayerObjectName)) {
      const glm::vec3 at = rig->world_position();
      rig->destroy();
      world->flush_destroyed();
      engine::GameObject& rider = world->create(combat::kPlayerObjectName);
      rider.transform().position = at;
      rider.add_component<BenchRider>();
    }
    auto* g = world->find("GAMEPLAY_Script")->get_component<combat::GAMEPLAY_Script>();
    for (int i = 0; i < 400 && g->GamePlay_State_Now != combat::GAMEPLAY_STATE::GAME_PLAY; ++i) sim->step_frame(true);
    auto* m = dynamic_cast<defense::DEFENSE_Mode*>(g->Mode.get());
    if (!m) state.SkipWithError("not a Defense stage");
    // The car's three weapons, fitted once the save store has read its (empty) record.
    auto& store = save::USER_SAVE_DATA_Script::i();
    auto& r = store.Save_Game_Data;
    r.Tutorial_Index = 10;
    r.Defense_HP = 8;
    r.Car_HP = 6;
    r.Car_Weapon_Slot = {23, 21, 22};
    for (int w : {21, 22, 23}) {
      store.Weapon_Buy_State_Change(w, save::WEAPON_BUY_STATE::BUYOK);
      if (store.Weapon_Level(w) < 1) store.Weapon_Level_UP(w, 1 - store.Weapon_Level(w));
    }
    defense::Car_Weapons_Init(*g, *m);
    if (auto* t = m->Turret_Script()) t->Turret_Start();
    const int kinds[] = {101, 102, 103, 104, 105, 106, 107};
    auto top_up = [&] {
      for (int i = Live(*g); i < count; ++i) g->Zombie_Make(kinds[i % 7], data::ZOMBIE_MAKE_TYPE::RunNew, 1 + i % 3);
    };
    top_up();
    // Both flames alight for the whole run.
    auto burn = [&] {
      if (auto* car = m ? m->Defense_Car_Script() : nullptr) {
        for (size_t i = 0; i < 2; ++i) {
          engine::GameObject* o = car->Flame_Thrower_OJ[i].get();
          defense::FLAME_THROWER_Script* f = car->Flame_Thrower_Script[i];
          if (!o || !f) continue;
          o->set_active(true);
          defense::FLAME_THROWER_INIT_DATA d;
          d.ATK_Max_Distance = 8.0f;
          d.ATK_Max_Range = 8.0f;
          d.ATK_Power = 1;
          d.GamePlay_Script = g;
          f->Flame_Thrower_Init(d);
        }
      }
    };
    burn();
    int steps = 0;
    for (auto _ : state) {
      sim->step_frame(true);
      if (++steps % 60 == 0) {
        state.PauseTiming();
        top_up();
        m->Defense_Time_Now = m->Defense_Time_Max;  // the run never times out here
        m->Defense_Goal_Distance_Now = m->Defense_Goal_Distance_Max;
        state.ResumeTiming();
      }
    }
    state.counters["live"] = Live(*g);
    state.counters["made"] = g->Zombie_Make_ID;
    if (auto* t = m ? m->Turret_Script() : nullptr) {
      state.counters["turret_ready"] = t->Init_Check && t->Operation_Check;
    }
    state.counters["turret_shots"] = m && m->Turret_Script() ? m->Turret_Script()->Shots_Fired : 0;
    world->destroy_scene_objects();
    world->step_frame();
  }
  core::set_world(nullptr);
  sim.reset();
  save::SAVE_Script::Set_Store(nullptr);
  engine::set_platform(nullptr);
}
BENCHMARK(BM_DefenseStep)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
