// A game world, a fake device and a preference store in a fresh folder, so a
// test can start the save store, "quit" and start it again.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace save_test {

class SaveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_quiet(true);
    dir_ = std::filesystem::temp_directory_path() /
           ("holdout_save_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    engine::set_platform(&platform_);
    start_world();
    ASSERT_TRUE(prefs_.open_in_folder(dir()));
    save::SAVE_Script::Set_Store(&prefs_);
  }

  void TearDown() override {
    save::SAVE_Script::Set_Store(nullptr);
    core::set_world(nullptr);
    world_.reset();
    engine::set_platform(nullptr);
    prefs_.close();
    std::filesystem::remove_all(dir_);
  }

  // The game ends (unflushed changes are lost) and starts again on the same folder.
  void restart() {
    prefs_.close();
    ASSERT_TRUE(prefs_.open_in_folder(dir()));
    start_world();
  }

  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  save::SAVE_GAME_DATA& record() { return store().Save_Game_Data; }
  std::string dir() const { return dir_.string(); }

  // What a fresh process would find in the folder.
  static std::string stored_text(const std::string& dir) {
    engine::Prefs p;
    if (!p.open_in_folder(dir)) return {};
    return p.get_string(save::USER_SAVE_DATA_Script::kSaveKey);
  }

  engine::FakePlatform platform_;
  engine::Prefs prefs_;

 private:
  void start_world() {
    core::set_world(nullptr);
    world_.reset();
    world_ = std::make_unique<engine::World>(&clock_);
    core::set_world(world_.get());
  }

  std::filesystem::path dir_;
  engine::ManualClock clock_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace save_test
