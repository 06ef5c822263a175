// The back-key stack, the common popups and the start-screen flow, driven
// through real templates, scenes and the interface's input path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/object_sibling_script.h"
#include "core/popups.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"
#include "tests/support/ui_driver.h"

namespace {

using namespace core;

// Runs the hub, popups and scenes in a world of their own, with a fake platform, an in-memory save
// store and a hand-driven clock. Tests either build bare canvases and open panels on them or load
// the first scene whole, and then advance time only through frame() or step_frame().
class StartFlowTest : public ::testing::Test {
 protected:
  // Components are registered before any template is built from them, and platform, store and
  // world are set before the first singleton is asked for. The input is shared by the whole
  // process, so begin_frame drops key and touch events left by an earlier test.
  void SetUp() override {
    engine::log::set_quiet(true);
    game::register_game_components();
    engine::set_platform(&platform_);
    ASSERT_TRUE(prefs_.open_memory());
    save::SAVE_Script::Set_Store(&prefs_);
    core::set_world(&world_);
    engine::input().begin_frame();
  }
  // The world, store and platform pointers name members of this fixture, so they are cleared
  // before those members die.
  void TearDown() override {
    engine::input().begin_frame();
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  // The first use in a test makes the save object and loads the record from the current store, so
  // values set through this reference must be written before the scene or popup that reads them.
  save::SAVE_GAME_DATA& record() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data; }

  // A scene with both canvases, as every scene of the game has.
  void canvases() {
    for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
      auto& c = world_.create(name);
      c.add_component<engine::ui::RectTransform>().stretch();
      c.add_component<engine::ui::Canvas>();
    }
    // Needs both canvases to exist already, since the hub takes its panel parents from them.
    Link_Script::i().Canvas_Transform_Init();
    frame();  // the hub's start step: the record's language
  }
  // One whole frame in the order the tests rely on: objects step, a pending scene change is
  // carried out, destroyed objects really go, and the frame's key and touch events are dropped.
  // Anything closed during the step is therefore no longer counted by live() afterwards.
  void frame() {
    world_.step_frame();
    scenes_.update();
    world_.flush_destroyed();
    engine::input().begin_frame();
  }
  void back_key() { test_support::Press_Back_Key(world_); }
  engine::ui::Button* button(const std::string& name) { return test_support::Find_Button(world_, name); }
  // A finger down on the button, moved by `drag`, lifted there.
  void touch(const std::string& name, glm::vec2 drag = {0, 0}) {
    // A fatal check here leaves only this helper, not the calling test. The frame after the tap
    // lets the button's effect take place, so a caller can look at the outcome at once.
    ASSERT_TRUE(test_support::Tap_Button(world_, name, 3, drag)) << name;
    frame();
  }
  int live(const char* name) { return test_support::Count_Live(world_, name); }

  engine::FakePlatform platform_;
  engine::Prefs prefs_;
  engine::ManualClock clock_;
  engine::World world_{&clock_};
  // The clock, world and scene manager are declared in the order they depend on each other, so
  // they are destroyed in the reverse order.
  engine::SceneManager scenes_{world_};
};

TEST_F(StartFlowTest, BackKeyClosesTheUpperPanelThenTheLower) {
  canvases();
  Link_Script::i().Full_HP_Panel();
  Link_Script::i().Network_Error_Panel(false);
  frame();
  ASSERT_EQ(live("HPFull_UI_Panel"), 1);
  ASSERT_EQ(live("Ad_Failed_UI_Panel"), 1);
  // Several fixed steps in one frame still close one panel per press.
  engine::input().begin_frame();
  engine::input().inject_key(engine::Key::escape, true);
  // Steps the world directly with three fixed steps and does not call frame(), so the key press
  // stays visible to all three. Closing a panel in each step would take both of them.
  world_.step_frame(3);
  world_.flush_destroyed();
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 0) << "the upper panel closes";
  EXPECT_EQ(live("HPFull_UI_Panel"), 1) << "the lower one stays";
  // The key has to come up before back_key(), or the second press would be the first one still
  // held.
  engine::input().inject_key(engine::Key::escape, false);
  back_key();
  EXPECT_EQ(live("HPFull_UI_Panel"), 0) << "the second press closes the lower one";
}

TEST_F(StartFlowTest, DragReleasedOffAButtonSendsNoUpEvent) {
  canvases();
  Link_Script::i().Network_Error_Panel(false);
  frame();
  // The finger goes down on the button and lifts 300 pixels away from it.
  touch("OK_Button", {0, 300});
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 1) << "a drag off the button is no click";
  touch("OK_Button");
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 0) << "a tap closes it";
}

TEST_F(StartFlowTest, ToastOverAPausedStageKeepsThePauseAndGoesOnRealTime) {
  canvases();
  // Paused before the toast opens, so its timer has no scaled time to run on and must count real
  // time.
  world_.time().set_time_scale(0.0f);
  Link_Script::i().Toast_Message_Panel(static_cast<int>(TOAST_TYPE::STAGE));
  frame();
  ASSERT_EQ(live("ToastPopup"), 1);
  auto* label = engine::ui::system().find_text(world_, "Toast_Message");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, Localize::Format("TEXT", 68));
  // At sixty frames a second this is half of the toast's one second. The 40 frames further down
  // bring it to 70, a little past its end.
  for (int i = 0; i < 30; ++i) {
    frame();
    EXPECT_EQ(world_.time().time_scale(), 0.0f) << "the pause is left alone";
  }
  EXPECT_EQ(live("ToastPopup"), 1);
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_EQ(live("ToastPopup"), 0) << "gone after one real second";
}

TEST_F(StartFlowTest, EveryToastTypeHasItsText) {
  struct Case {
    TOAST_TYPE type;
    int key;
    float delay;
    bool plate;
  };
  // Every type waits one second on a plate except DEFENSE_FLAMETHROWER, which stays for three and
  // has none.
  const Case cases[] = {{TOAST_TYPE::REWARD, 50, 1, true}, {TOAST_TYPE::STAGE, 68, 1, true}, {TOAST_TYPE::BONUS_STAGE, 639, 1, true},
                        {TOAST_TYPE::DAILY_RESET, 352, 1, true}, {TOAST_TYPE::RELOAD_CASH, 23, 1, true},
                        {TOAST_TYPE::RELOAD_COIN, 757, 1, true}, {TOAST_TYPE::WEAPON_LOCK_PURCHASE_CASH, 58, 1, true},
                        {TOAST_TYPE::WEAPON_LOCK_PURCHASE_COIN, 755, 1, true}, {TOAST_TYPE::DEFENSE_STAGE, 639, 1, true},
                        {TOAST_TYPE::EQUIP, 745, 1, true}, {TOAST_TYPE::DEFENSE_CAR_OPEN, 639, 1, true},
                        {TOAST_TYPE::DEFENSE_FLAMETHROWER, 759, 3, false}, {TOAST_TYPE::NO_HP, 1200, 1, true}};
  for (const auto& c : cases) {
    Toast_Text t = Toast_Text_Of(static_cast<int>(c.type));
    EXPECT_EQ(t.key, c.key) << static_cast<int>(c.type);
    EXPECT_EQ(t.delay, c.delay);
    EXPECT_EQ(t.background, c.plate);
  }
  // Key 639 serves three types, so what sets their messages apart is the argument put into the
  // text, here the stage number.
  EXPECT_EQ(Toast_Text_Of(2).args.front().text(), "1-5");
  EXPECT_EQ(Toast_Text_Of(8).args.front().text(), "1-7");
  EXPECT_EQ(Toast_Text_Of(13).key, -1) << "outside the list: no text";
  EXPECT_EQ(Toast_Text_Of(-1).key, -1);
}

TEST_F(StartFlowTest, PercentageNeverPassesAHundredAndReachesItOnlyAtOne) {
  float value = 0.0f, timer = 0.0f;
  const float progress[] = {0.1f, 0.1f, 0.3f, 0.55f, 0.8f, 0.9f, 0.9f};
  bool reached = false;
  for (int i = 0; i < 2000; ++i) {
    // Each progress value lasts 20 steps and the last one is held for good: step 45 gives 45 / 20
    // = 2, so 0.3, and from step 120 on it is always 0.9. The load never reports more than that,
    // so the gauge has to fill the rest by itself.
    float p = progress[std::min<size_t>(static_cast<size_t>(i / 20), std::size(progress) - 1)];
    value = Loading_Value_Step(value, timer, p, 1.0f / 60.0f);
    std::string text = Loading_Percent_Text(value);
    // stoi stops at the percent sign.
    int percent = std::stoi(text);
    ASSERT_LE(percent, 100);
    // Holds in both directions: 100 may not show early through rounding, and a full gauge may not
    // show 99. Hence the text rounds down, as 0.999 giving 99% shows below. The exact comparison
    // also requires the step to land on 1 and not merely near it.
    ASSERT_EQ(percent == 100, value == 1.0f) << text;
    if (value == 1.0f) {
      reached = true;
      break;
    }
  }
  EXPECT_TRUE(reached) << "a load waiting at 0.9 still fills the gauge";
  EXPECT_EQ(Loading_Percent_Text(0.999f), "99%");
  EXPECT_EQ(Loading_Percent_Text(1.5f), "100%");
}

TEST_F(StartFlowTest, VersionsCompareByTheirNumbers) {
  struct Case {
    const char* installed;
    const char* required;
    std::optional<int> order;
  };
  // 1.10.0 is above 1.9.3 because 10 and 9 compare as numbers, while as text the order would be
  // reversed. A missing part counts as zero, so 1.2 equals 1.2.0. A version that cannot be read
  // has no order at all, which is not the same as being equal.
  const Case cases[] = {{"1.0.0", "1.0.1", -1}, {"1.10.0", "1.9.3", 1}, {"1.2", "1.2.0", 0},
                        {"2.0.0", "1.9.9", 1}, {"1.0.0", "x.y", std::nullopt}, {"", "1.0.0", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(Compare_Version(c.installed, c.required), c.order) << c.installed << " " << c.required;
  EXPECT_TRUE(Is_Old_Version("0.1.0", std::string("0.2.0")));
  EXPECT_FALSE(Is_Old_Version("0.1.0", std::nullopt)) << "no remote answer: no update";
  EXPECT_FALSE(Is_Old_Version("0.1.0", std::string("soon"))) << "an unreadable answer asks for nothing";
}

TEST_F(StartFlowTest, UpdateRewardOncePerInstalledVersionAndOnlyWhenReallyOlder) {
  canvases();
  const std::string installed = Link_Script::i().Application_Version();
  // The required version is the installed one, so the panel opens but owes no reward, and Yes must
  // leave the flag alone.
  auto* newer = Open_Update_Panel(nullptr, installed);
  ASSERT_NE(newer, nullptr);
  EXPECT_FALSE(newer->Reward_Due()) << "the same version is not out of date";
  newer->Button_Up_Event("Yes_Button");
  EXPECT_FALSE(record().Update_Check);
  newer->Button_Up_Event("Exit_Button");
  frame();

  bool closed = false;
  auto* popup = Open_Update_Panel([&] { closed = true; }, "999.0.0");
  ASSERT_NE(popup, nullptr);
  // Offline, Yes must not use up the reward: the same press has to earn it once the network is
  // back.
  platform_.set_network_reachable(false);
  popup->Button_Up_Event("Yes_Button");
  EXPECT_FALSE(record().Update_Check) << "without network nothing happens";
  platform_.set_network_reachable(true);
  popup->Button_Up_Event("Yes_Button");
  EXPECT_TRUE(record().Update_Check);
  record().Update_Check = false;  // the lobby pays and clears it
  // Update_Check is already false again here, so that flag alone cannot refuse the second reward.
  // What refuses it is that this installed version has been paid for before.
  popup->Button_Up_Event("Yes_Button");
  EXPECT_FALSE(record().Update_Check) << "the same installed build earns it once";
  popup->Button_Up_Event("No_Button");
  EXPECT_TRUE(closed);
}

TEST_F(StartFlowTest, BackKeyOnTheConsentDialogNeverAgrees) {
  canvases();
  std::vector<int> answers;
  // Collects each answer the dialog reports, so an empty list later proves that no press was taken
  // as consent.
  Link_Script::i().GDPR_UI_Panel(0, [&](int r) { answers.push_back(r); });
  frame();
  auto* dialog = world_.find("GDPR_UI_Panel")->get_component<GDPR_UI_Script>();
  ASSERT_NE(dialog, nullptr);
  // Pages 1 and 2 lie behind the question; from either of them the back key returns to page 0
  // without closing the dialog.
  for (int page : {1, 2}) {
    dialog->GDPR_Panel_Init(page);
    back_key();
    EXPECT_EQ(dialog->Shown_Panel(), GDPR_PANEL_TYPE::PANEL_0) << "page " << page << " goes back to the question";
  }
  back_key();
  EXPECT_EQ(live("GAME_EXIT_UI_Panel"), 1) << "on the question the back key asks whether to quit";
  back_key();
  EXPECT_EQ(live("GAME_EXIT_UI_Panel"), 0) << "and the next press closes that popup";
  EXPECT_EQ(live("GDPR_UI_Panel"), 1);
  EXPECT_TRUE(answers.empty()) << "no answer was recorded";
  // Disagree leads to the question about quitting, and No turns that down. Neither may report an
  // answer.
  dialog->Button_Up_Event("Disagree_Button");
  dialog->Button_Up_Event("No_Button");
  EXPECT_TRUE(answers.empty()) << "not quitting is not agreeing";
  touch("Agree_Button");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], static_cast<int>(GDPR_DELEGATE_TYPE::AGREEMENT));
}

TEST_F(StartFlowTest, ReturningPlayerReachesMoveInTheSecondFrameAfterTheVersionAnswer) {
  Link_Script::i();  // loads the record
  // Consent given and the story already seen: with both set, the flow has nothing to ask or show
  // before MOVE.
  record().GDPR_Complete_Check = true;
  record().Intro = false;
  ASSERT_TRUE(scenes_.load(kFirstScene));
  auto* first = world_.find_component<FIRST_Script>();
  ASSERT_NE(first, nullptr);
  int frames = 0;
  // The limit of 120 frames makes a version answer that never comes a failed test instead of an
  // endless loop.
  while (!first->Version_Answered() && frames < 120) {
    frame();
    ++frames;
  }
  ASSERT_TRUE(first->Version_Answered());
  // The answer and the change to GDPR_INIT fall in the same frame. From there each frame moves one
  // state on, so any extra frame of waiting would fail the checks below.
  EXPECT_EQ(first->First_State, FIRST_STATE::GDPR_INIT);
  frame();
  EXPECT_EQ(first->First_State, FIRST_STATE::MOVE_INIT);
  frame();
  EXPECT_EQ(first->First_State, FIRST_STATE::MOVE);
  // The lobby loads behind the gauge and waits for the touch.
  for (int i = 0; i < 300 && first->Loading_Value < 1.0f; ++i) frame();
  EXPECT_EQ(first->Loading_Value, 1.0f);
  EXPECT_EQ(live("GDPR_UI_Panel"), 0);
  touch("Touch_Screen_Button");
  // The touch has already run one frame; the second lets the scene manager finish the change.
  frame();
  EXPECT_EQ(scenes_.active_scene(), kMainMenuScene);
}

// A damaged record gave way to its last good copy: the notice saying so is
// in front of the first start's consent dialog, and on a later start in
// front of the gauge and the touch button, so the player's first touch and
// back key go to it.
class RestoredRecordStart : public StartFlowTest {
 protected:
  // Starts the game on such a record and steps until `behind` is there.
  void start(bool consent_given, const char* behind) {
    save::SAVE_GAME_DATA good;
    // An unusual coin count as a marker: finding 4321 in the loaded record proves that it came
    // from the last good copy.
    good.User_Coin = 4321;
    good.GDPR_Complete_Check = consent_given;
    good.Intro = false;
    prefs_.set_string("First_Load_Check", "True");
    // Plain text that does not decrypt to a record, so loading has to turn to the copy under
    // kLastGoodKey.
    prefs_.set_string(save::USER_SAVE_DATA_Script::kSaveKey, "damaged");
    prefs_.set_string(save::USER_SAVE_DATA_Script::kLastGoodKey, save::EncryptionTools::Encrypt(good));
    ASSERT_TRUE(prefs_.flush());
    ASSERT_TRUE(scenes_.load(kFirstScene));
    ASSERT_EQ(record().User_Coin, 4321);
    // Waits for the screen that the notice must cover, at most 400 frames. The button's absence
    // then shows up in the next check.
    for (int i = 0; i < 400 && !button(behind); ++i) frame();
    ASSERT_NE(button(behind), nullptr);
    frame();
    ASSERT_EQ(live("Ad_Failed_UI_Panel"), 1);
  }
};

TEST_F(RestoredRecordStart, OnTheFirstStartTheNoticeIsInFrontOfTheConsentDialog) {
  // A fatal check inside start() returns only from start(), so this wrapper is what stops the test
  // when the setup fails.
  ASSERT_NO_FATAL_FAILURE(start(false, "Agree_Button"));
  back_key();
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 0) << "the back key closed the notice first";
  EXPECT_EQ(live("GAME_EXIT_UI_Panel"), 0) << "and did not reach the consent dialog";
  EXPECT_EQ(live("GDPR_UI_Panel"), 1);
  // With the notice gone the dialog gets the touch, and agreeing is written to the record.
  touch("Agree_Button");
  EXPECT_TRUE(record().GDPR_Complete_Check);
}

TEST_F(RestoredRecordStart, OnALaterStartTheNoticeIsInFrontOfTheTouchButton) {
  ASSERT_NO_FATAL_FAILURE(start(true, "Touch_Screen_Button"));
  // The touch button covers the screen: the notice's own button takes the touch.
  touch("OK_Button");
  frame();
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 0) << "OK closed the notice";
  // The touch button lies under the whole screen, so a touch passing through the notice would
  // already have moved on to the menu.
  EXPECT_EQ(scenes_.active_scene(), kFirstScene) << "the touch did not start the game";
  touch("Touch_Screen_Button");
  frame();
  EXPECT_EQ(scenes_.active_scene(), kMainMenuScene);
}

TEST_F(StartFlowTest, OutdatedBuildShowsTheUpdatePopupFirst) {
  Link_Script::i();
  record().GDPR_Complete_Check = true;
  record().Intro = false;
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("holdout_update_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // store opens the folder.
  std::ofstream(dir / "remote_config.json") << R"({"GameVersion": "999.0.0"})";
  engine::Prefs store;
  ASSERT_TRUE(store.open_in_folder(dir.string()));
  // Swapped after the record was loaded from the in-memory store, so the consent and story flags
  // set above stay. From here the version answer comes from the folder's file.
  save::SAVE_Script::Set_Store(&store);
  ASSERT_TRUE(scenes_.load(kFirstScene));
  auto* first = world_.find_component<FIRST_Script>();
  for (int i = 0; i < 60 && !first->Version_Answered(); ++i) frame();
  ASSERT_TRUE(first->Version_Answered());
  EXPECT_EQ(live("UPDATE_UI_Panel"), 1);
  frame();
  EXPECT_EQ(first->First_State, FIRST_STATE::IDLE) << "the flow waits for the popup";
  touch("No_Button");  // closes it; the frame after goes on with consent done
  EXPECT_EQ(first->First_State, FIRST_STATE::MOVE_INIT);
  EXPECT_EQ(live("UPDATE_UI_Panel"), 0);
  // The local store must not stay registered once it is closed, and TearDown comes too late for
  // that. The folder is removed last, after the store has let go of it.
  save::SAVE_Script::Set_Store(&prefs_);
  store.close();
  std::filesystem::remove_all(dir);
}

TEST_F(StartFlowTest, OpeningStoryPlaysOnceAndTheSkipClearsIt) {
  Link_Script::i();
  record().GDPR_Complete_Check = true;
  record().Intro = true;
  ASSERT_TRUE(scenes_.load(kFirstScene));
  auto* first = world_.find_component<FIRST_Script>();
  // Stops as soon as the story starts, so the counter is found while it still shows its opening
  // value.
  for (int i = 0; i < 60 && first->First_State != FIRST_STATE::INTRO; ++i) frame();
  ASSERT_EQ(first->First_State, FIRST_STATE::INTRO);
  auto* counter = engine::ui::system().find_text(world_, "Counter");
  ASSERT_NE(counter, nullptr);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_NE(counter->text, "1") << "the count runs";
  touch("Skip_Button");
  // Skipping does not end the story at once. touch() ran one frame, and the 31 after it pass the
  // remaining half second, which is 30 frames. Only then is the flag cleared.
  EXPECT_TRUE(record().Intro) << "the last half second still plays";
  for (int i = 0; i < 31; ++i) frame();
  EXPECT_FALSE(record().Intro) << "played once per record";
  frame();
  EXPECT_EQ(first->First_State, FIRST_STATE::MOVE);
}

TEST_F(StartFlowTest, MissingSceneEndsTheMoveWithTheErrorPopup) {
  canvases();
  Link_Script::i().Scene_Move("No_Such_Scene");
  frame();
  // The load request and its failure take a frame each.
  frame();
  auto* move = world_.find_component<SCENE_MOVE_Script>();
  ASSERT_NE(move, nullptr);
  ASSERT_TRUE(move->Scene_Load());
  EXPECT_TRUE(move->Scene_Load()->failed);
  // A failed move must come to rest instead of waiting for a scene that will not arrive. Its own
  // panel remains under the error popup until OK closes both.
  EXPECT_EQ(move->Scene_Move_State, SCENE_MOVE_STATE::IDLE) << "the move has ended";
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 1);
  auto* info = engine::ui::system().find_text(world_, "Info_Text");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text, Localize::Format("TEXT", SCENE_MOVE_Script::kLoadFailedKey));
  touch("OK_Button");
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 0);
  EXPECT_EQ(live("SCENE_MOVE_UI_Panel"), 0) << "the player is back in the scene";
}

TEST_F(StartFlowTest, SceneMoveCaptionsFollowModeAndPictureCount) {
  struct Case {
    GAME_MODE mode;
    int count, title, tip, picture, next;
  };
  // In SCENARIO, counts 1 and 2 come back unchanged, while 3 turns to 0 and shows the same
  // captions and picture as 0. DEFENSE turns back one earlier: 1 stays 1 with picture 3, and 2
  // becomes 0 with picture 1.
  const Case cases[] = {{GAME_MODE::SCENARIO, 0, 106, 107, 0, 0}, {GAME_MODE::SCENARIO, 1, 102, 103, 1, 1},
                        {GAME_MODE::SCENARIO, 2, 104, 105, 2, 2}, {GAME_MODE::SCENARIO, 3, 106, 107, 0, 0},
                        {GAME_MODE::DEFENSE, 1, 739, 740, 3, 1},   {GAME_MODE::DEFENSE, 2, 102, 103, 1, 0}};
  for (const auto& c : cases) {
    Scene_Move_Caption cap = Scene_Move_Caption_For(c.mode, c.count);
    EXPECT_EQ(cap.title_key, c.title);
    EXPECT_EQ(cap.tip_key, c.tip);
    EXPECT_EQ(cap.picture, c.picture);
    EXPECT_EQ(cap.next_count, c.next);
    EXPECT_EQ(cap.defense_colour, c.mode == GAME_MODE::DEFENSE);
  }
}

TEST_F(StartFlowTest, ButtonShrinksWhilePressedEvenWhenPaused) {
  canvases();
  Link_Script::i().Network_Error_Panel(false);
  frame();
  world_.time().set_time_scale(0.0f);
  auto* b = button("OK_Button");
  ASSERT_NE(b, nullptr);
  // The position is valid only because the frame above has laid the popup out.
  glm::vec2 p = b->object().get_component<engine::ui::RectTransform>()->screen_rect().center();
  engine::input().begin_frame();
  // The finger goes down and is never lifted, so the button stays pressed for all the steps below.
  // They use step_frame() and not frame(), which would begin a new input frame each time.
  engine::input().inject_touch(4, engine::TouchPhase::began, p.x, p.y);
  engine::ui::system().process_input(world_, engine::input());
  for (int i = 0; i < 30; ++i) world_.step_frame();
  // The scale eases towards its target, so it is compared with a small tolerance. With the time
  // scale at 0 it gets there only on real time.
  EXPECT_NEAR(b->object().transform().scale.x, Button_Script::kPressedScale, 0.01f);
}

}  // namespace
