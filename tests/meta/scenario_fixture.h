// A lobby-less canvas for the stage selection and the heart refill popup:
// the real templates, tables and texts, the hub on a fake device, touches
// through the interface's input path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/input.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "meta/mainmenu_script.h"
#include "meta/reward_popup_script.h"
#include "meta/scenario_ui_script.h"
#include "services/ad_max_script.h"
#include "tests/support/game_test.h"
#include "tests/support/ui_driver.h"

namespace meta_test {

using namespace meta;
using save::STAGE_CLEAR_STATE;
using save::CHAPTER_CLEAR_STATE;
using data::STAGE_DIFFICULTY;

class StageSelectTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::register_game_components();
    engine::input().begin_frame();
    for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
      auto& c = world_.create(name);
      c.add_component<engine::ui::RectTransform>().stretch();
      c.add_component<engine::ui::Canvas>();
    }
    core::Link_Script::i().Canvas_Transform_Init();
    frame();  // the hub's start step
  }
  void TearDown() override {
    engine::input().begin_frame();
    GameTest::TearDown();
  }

  void frame() {
    world_.step_frame();
    world_.flush_destroyed();
    engine::input().begin_frame();
  }

  engine::ui::Button* button(const std::string& name) { return test_support::Find_Button(world_, name); }
  // A finger down and up on the named button, as a player taps it.
  void tap(const std::string& name) {
    ASSERT_TRUE(test_support::Tap_Button(world_, name, 1)) << name;
    frame();
  }
  std::string text_of(const std::string& name) {
    engine::ui::Text* t = engine::ui::system().find_text(world_, name);
    return t ? t->text : std::string("<none>");
  }
  bool shown(const std::string& name) {
    for (auto* root : world_.roots()) {
      if (root->destroyed()) continue;
      if (engine::GameObject* o = root->name() == name ? root : root->find_descendant(name))
        return !o->destroyed() && o->active_in_hierarchy();
    }
    return false;
  }
  int live(const std::string& name) { return test_support::Count_Live(world_, name); }
  std::string toast_text() { return live("ToastPopup") ? text_of("Toast_Message") : std::string(); }

  // Opens every chapter of a difficulty up to `last_stage` as cleared, the
  // stage after it unlocked, and the chapters up to that stage's.
  void open_up_to(STAGE_DIFFICULTY d, int last_stage) {
    auto& store = save::USER_SAVE_DATA_Script::i();
    for (int s = 1; s <= last_stage; ++s) store.Stage_Clear_State_Chage(s, STAGE_CLEAR_STATE::CLEAR, d);
    if (last_stage < 35) store.Stage_Clear_State_Chage(last_stage + 1, STAGE_CLEAR_STATE::UNLOCK, d);
    const int open_chapters = std::min(5, last_stage / 7 + 1);
    for (int c = 1; c <= 5; ++c) {
      CHAPTER_CLEAR_STATE state = c < open_chapters ? CHAPTER_CLEAR_STATE::COMPLETE
                                  : c == open_chapters ? CHAPTER_CLEAR_STATE::UNCOMPLETED
                                                       : CHAPTER_CLEAR_STATE::LOCK;
      store.Chapter_Clear_Chage(7 * c, d, state);
    }
  }

  SCENARIO_UI_Script* open_panel(STAGE_DIFFICULTY d, int last_played, Scenario_Menu_Link link = {}) {
    auto& hub = core::Link_Script::i();
    hub.Current_Stage_Difficulty = d;
    hub.Scenario_Last_Play_Stage_Index = last_played;
    SCENARIO_UI_Script* panel = Open_Scenario_UI_Panel(std::move(link), nullptr);
    frame();
    return panel;
  }
};

}  // namespace meta_test
