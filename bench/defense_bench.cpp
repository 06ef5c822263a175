// One fixed step of the Defense battle on its real scene: 100 live chasers
// running, leaping, climbing and ramming the car, the roof turret scanning
// and firing, both flame throwers burning, the road scrolling. Goal: under
// 1 ms a step on a desktop. The player is a stand-in that takes the hits
// without falling, so the battle runs for the whole measurement.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "combat/gameplay_script.h"
#include "bench/bench_game.h"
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


int Live(const combat::GAMEPLAY_Script& g) {
  int n = 0;
  for (const auto& [id, e] : g.Zombie_Script)
    if (const auto* z = e.live(); z && z->Zombie_HP_NOW_Return() > 0) ++n;
  return n;
}

void BM_DefenseStep(benchmark::State& state) {
  bench_support::Bench_Game game;
  engine::Simulation* sim = game.sim.get();
  engine::World* world = game.world;
  core::Link_Script& hub = core::Link_Script::i();
  hub.Game_Mode = core::GAME_MODE::DEFENSE;
  hub.Now_Defense_Index = 10;
  hub.Current_Defense_Difficulty = data::STAGE_DIFFICULTY::HARD;
  const int count = static_cast<int>(state.range(0));
  {
    if (!sim->scenes().load("Defense_Mode")) state.SkipWithError("Defense_Mode did not load");
    // The first frame settles the scene: stage 10 has no fly-in, so the
    // controller, the rig and the HUD under GamePlay_Setting come out.
    sim->step_frame(true);
    // The rider in place of the player's rig.
    if (engine::GameObject* rig = world->find(combat::kPlayerObjectName)) {
      const glm::vec3 at = rig->world_position();
      rig->destroy();
      world->flush_destroyed();
      engine::GameObject& rider = world->create(combat::kPlayerObjectName);
      rider.transform().position = at;
      rider.add_component<bench_support::Stand_In_Player>();
    }
    auto* g = dynamic_cast<combat::GAMEPLAY_Script*>(combat::Find_GamePlay(*world));
    if (!g) {
      state.SkipWithError("the Defense scene has no controller");
      return;
    }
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
}
BENCHMARK(BM_DefenseStep)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(1200)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
