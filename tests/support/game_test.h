// The base of tests that run game code: a fake device, an in-memory
// preference store and a world stepped by hand, wired the way the app wires
// the real ones, and unwired again afterwards.
#pragma once

#include <gtest/gtest.h>

#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace test_support {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_quiet(true);
    engine::set_platform(&platform_);
    ASSERT_TRUE(prefs_.open_memory());
    save::SAVE_Script::Set_Store(&prefs_);
    core::set_world(&world_);
  }
  void TearDown() override {
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  save::SAVE_GAME_DATA& record() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data; }

  engine::FakePlatform platform_;
  engine::Prefs prefs_;
  engine::ManualClock clock_;
  engine::World world_{&clock_};
};

}  // namespace test_support
