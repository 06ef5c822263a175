// What the in-process stage benches share: a stand-in for the player that
// takes every hit and never falls (so a battle runs for the whole
// measurement), and the game's services for a run without a window (a fake
// platform, a preference store in memory, a manual clock and the simulation,
// its world the current one), torn down in reverse when it goes.
#pragma once

#include <memory>

#include "combat/player_types.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/simulation.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"

namespace bench_support {

class Stand_In_Player : public engine::Component, public combat::PLAYER_Calls {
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

struct Bench_Game {
  engine::FakePlatform platform;
  engine::Prefs prefs;
  engine::ManualClock clock;
  std::unique_ptr<engine::Simulation> sim;
  engine::World* world = nullptr;

  Bench_Game() {
    engine::log::set_quiet(true);
    engine::set_platform(&platform);
    prefs.open_memory();
    save::SAVE_Script::Set_Store(&prefs);
    sim = std::make_unique<engine::Simulation>(&clock);
    world = &sim->world();
    core::set_world(world);
    game::register_game_components();
  }
  ~Bench_Game() {
    core::set_world(nullptr);
    sim.reset();
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  Bench_Game(const Bench_Game&) = delete;
  Bench_Game& operator=(const Bench_Game&) = delete;
};

}  // namespace bench_support
