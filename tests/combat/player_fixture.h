// A player rig in a world without a renderer: the hub and the save on an
// in-memory store, physics for the shot rays, and the scenario weapons built
// as plain models (no figure), in the order of the weapon table.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_test.h"
#include "combat/player_script.h"
#include "combat/weapon_script.h"
#include "core/link_script.h"
#include "core/service.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace player_test {

class PlayerTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    core::Link_Script::i();
    record().Tutorial_Index = 10;
    record().User_HP = 8;
    record().User_Coin = 1000;
    record().Player_Rotation_Speed = 1.0f;
    record().User_Weapon_Slot = {1000, 3000};
    hub().Game_Mode = core::GAME_MODE::SCENARIO;
    world_.step_frame();
    engine::input().begin_frame();
    engine::input().inject_screen_size(1280, 720);
  }
  void TearDown() override {
    engine::input().begin_frame();
    engine::input().inject_focus(false);
    engine::input().begin_frame();
    engine::input().inject_focus(true);
    engine::input().begin_frame();
    GameTest::TearDown();
  }
  core::Link_Script& hub() { return core::Link_Script::i(); }

  // The rig; `with_animator` gives each weapon model its class's clips.
  combat::PLAYER_Script& Make_Player(bool with_animator = false) {
    engine::World::AwakeHold hold(world_);
    engine::GameObject& root = world_.create(combat::kPlayerObjectName);
    engine::GameObject& aim = world_.create("Player_Char_OJ", &root);
    engine::GameObject& cam = world_.create("Main_Camera", &aim);
    cam.add_component<engine::Camera>().fov = 45.0f;
    engine::GameObject& holder = world_.create("Weapon_Object_OJ", &cam);
    const auto& rows = data::DataTables::instance().Data_CSVTable().Weapon_Attribute;
    for (const auto& row : rows) {
      engine::GameObject& w = world_.create("Weapon_" + std::to_string(row.Index), &holder);
      world_.create("Muzzle", &w).transform().position = {0, 0, 0.6f};
      if (with_animator) {
        w.add_component<engine::Animator>().set_controller(std::string(combat::Weapon_Controller_Path(row.Weapon_Type)));
      }
      w.add_component<combat::WEAPON_Script>();
    }
    player_ = &root.add_component<combat::PLAYER_Script>();
    return *player_;
  }

  // One frame: input, the world's step, physics.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world_.step_frame();
      physics_.step();
      engine::input().begin_frame();
    }
  }

  engine::PhysicsWorld physics_{world_};
  combat::PLAYER_Script* player_ = nullptr;
};

}  // namespace player_test
