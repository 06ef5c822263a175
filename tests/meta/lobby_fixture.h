// The lobby scene loaded from its real file, with every component it uses,
// a fake device and an in-memory store; frames stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "meta/mainmenu_script.h"
#include "meta/reward_popup_script.h"
#include "meta/scenario_ui_script.h"
#include "save/user_save_data_script.h"
#include "services/ad_max_script.h"
#include "tests/support/ui_driver.h"

namespace lobby_test {

class LobbyTest : public ::testing::Test {
 protected:
  static constexpr int kQuietTutorialIndex = 7;
  void SetUp() override {
    engine::log::set_quiet(true);
    game::register_game_components();
    meta::MAINMENU_Script::Mission_Complete_Next = nullptr;
    meta::MAINMENU_Script::Firebase_Gift_Count = nullptr;
    meta::MAINMENU_Script::Firebase_Gift_Clear = nullptr;
    engine::set_platform(&platform_);
    ASSERT_TRUE(prefs_.open_memory());
    save::SAVE_Script::Set_Store(&prefs_);
    core::set_world(&world_);
    engine::input().begin_frame();
    core::Link_Script::i();  // loads (creates) the record
    // No tutorial screen opens in the lobby or the stage selection at index 7, and the entry chain's
    // attendance check (above 7) stays out of the way; tests of either set the index they need.
    record().Tutorial_Index = kQuietTutorialIndex;
  }
  void TearDown() override {
    meta::MAINMENU_Script::Mission_Complete_Next = nullptr;
    meta::MAINMENU_Script::Firebase_Gift_Count = nullptr;
    meta::MAINMENU_Script::Firebase_Gift_Clear = nullptr;
    engine::input().begin_frame();
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }

  save::SAVE_GAME_DATA& record() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data; }
  core::Link_Script& hub() { return core::Link_Script::i(); }

  // The lobby after its first frame; nullptr when the scene did not load.
  meta::MAINMENU_Script* enter_lobby() {
    if (!scenes_.load(core::kMainMenuScene)) return nullptr;
    frame();
    return world_.find_component<meta::MAINMENU_Script>();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      world_.step_frame();
      scenes_.update();
      world_.flush_destroyed();
      engine::input().begin_frame();
    }
  }
  void back_key() { test_support::Press_Back_Key(world_); }
  engine::ui::Button* button(const std::string& name) { return test_support::Find_Button(world_, name); }
  // A finger down and up on the button.
  void touch(const std::string& name) {
    ASSERT_TRUE(test_support::Tap_Button(world_, name, 3)) << name;
    frame();
  }
  // Live objects of that name anywhere in the world.
  int live(const char* name) { return test_support::Count_Live(world_, name); }
  // The record as it is in storage, read back without touching the one in memory.
  save::SAVE_GAME_DATA stored() {
    save::SAVE_GAME_DATA in_memory = record();
    save::USER_SAVE_DATA_Script::i().Load_Data();
    save::SAVE_GAME_DATA on_disk = record();
    record() = in_memory;
    return on_disk;
  }

  engine::FakePlatform platform_;
  engine::Prefs prefs_;
  engine::ManualClock clock_;
  engine::World world_{&clock_};
  engine::SceneManager scenes_{world_};
};

}  // namespace lobby_test
