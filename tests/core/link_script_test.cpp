/*
 * Checks the hub singleton: hit-point refills and their timer, save notices, number formats,
 * screen resolution, layers, level-up and resource loading. Tests write to the shared save record,
 * then either call the hub with a chosen time or step the world so that its timer does the work,
 * and read the record back. Saved data and screen size have to be in place before a test first
 * calls hub(), because the hub's state is checked against them right afterwards.
 */
#include "tests/support/game_test.h"
#include "core/link_script.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"

namespace {

using namespace core;
using std::chrono::minutes;
using std::chrono::seconds;

// The hub is not fetched in SetUp, so each test can first prepare the preferences or the platform
// and then call hub().
class HubTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
  }
  void TearDown() override {
    GameTest::TearDown();
  }
  Link_Script& hub() { return Link_Script::i(); }

};

TEST_F(HubTest, HitPointsCatchUpEverythingEarnedWhileAway) {
  Link_Script& h = hub();
  auto now = save::Now();
  auto& r = record();
  r.User_HP = 2;
  r.HP_Recover_Time = now - minutes(9);
  h.UpdateHP(now);
  // Due at -9:00, -5:40 and -2:20; the next one 60 s from now.
  EXPECT_EQ(r.User_HP, 5);
  // The stamp holds the next due time and not the last refill. With a 200 s period, -540 s plus
  // three periods is +60 s, and the three points take the pool from 2 to 5.
  EXPECT_EQ(*r.HP_Recover_Time, now + seconds(60));

  r.User_HP = 7;
  r.HP_Recover_Time = now;
  h.UpdateHP(now);
  EXPECT_EQ(r.User_HP, 8) << "a due time equal to now credits";
  // Thirty minutes span nine periods, but a full pool takes none of them.
  h.UpdateHP(now + minutes(30));
  EXPECT_EQ(r.User_HP, 8) << "never above 8";
}

TEST_F(HubTest, AFirstPointSpentFromFullComesBackAFullPeriodLater) {
  Link_Script& h = hub();
  auto now = save::Now();
  auto& r = record();
  r.User_HP = 8;
  r.HP_Recover_Time = now - std::chrono::hours(5);  // stamped long ago, when the pool filled
  // An update that finds the pool full must move the stamp up to now. Were the five-hour-old stamp
  // kept, the next update would see 90 periods overdue and give the spent point straight back.
  h.UpdateHP(now);
  r.User_HP = 7;  // a stage is started
  h.UpdateHP(now + seconds(1));
  EXPECT_EQ(r.User_HP, 7) << "not refilled at the next tick";
  h.UpdateHP(now + seconds(199));
  EXPECT_EQ(r.User_HP, 7);
  h.UpdateHP(now + seconds(200));
  EXPECT_EQ(r.User_HP, 8) << "due one refill period after the pool was last full";
  // The defense pool keeps the same rule: it was seen full at 300 s, so a point spent after that
  // is not back one second later.
  r.Defense_HP = 8;
  h.UpdateHP(now + seconds(300));
  r.Defense_HP = 7;
  h.UpdateHP(now + seconds(301));
  EXPECT_EQ(r.Defense_HP, 7);
}

TEST_F(HubTest, FirstRunCreditsNothingAndDefenseClimbsOnePointPerTick) {
  Link_Script& h = hub();
  auto& r = record();
  EXPECT_EQ(r.User_HP, 8);
  r.Defense_HP = 0;
  // An hour overdue still earns a single point per update here, unlike User_HP, which catches up
  // all missed periods at once. Two updates in the first frame therefore give 2.
  r.Defense_HP_Recover_Time = save::Now() - std::chrono::hours(1);
  world_.step_frame();  // the start step's refill, then the timer's first tick
  EXPECT_EQ(r.Defense_HP, 2);
  int frames = 0;
  // The bound of 600 frames ends the loop if the pool never fills, so a failure shows up in the
  // checks below and not as a hang.
  while (r.Defense_HP < 8 && frames < 600) {
    world_.step_frame();
    ++frames;
  }
  EXPECT_EQ(r.Defense_HP, 8);
  // Six more ticks of 0.2 s real time: 72 steps at 60 Hz.
  EXPECT_EQ(frames, 72);
  EXPECT_TRUE(r.Last_Game_Time.has_value()) << "the timer stamps the record";
  (void)h;
}

TEST_F(HubTest, TimerRunsOnRealTimeWhilePaused) {
  hub();
  world_.step_frame();
  auto& r = record();
  r.User_HP = 3;
  r.HP_Recover_Time = save::Now() - seconds(1);
  // A time scale of zero stops game time only. Thirteen frames at 60 Hz are about 0.217 s of real
  // time, just past one 0.2 s tick, and the point due a second ago is credited.
  world_.time().set_time_scale(0.0f);
  world_.step_frame(13);
  EXPECT_EQ(r.User_HP, 4);
}

// The player hears of a damaged record that gave way to its last good copy,
// and of saves that keep failing, through the hub's popups.
TEST_F(HubTest, SaveTroubleIsOwedToThePlayerAsAPopup) {
  save::SAVE_GAME_DATA good;
  good.User_Coin = 4321;
  prefs_.set_string("First_Load_Check", "True");
  // The main record cannot be read, so the coins must come from the last good copy. All of this is
  // flushed before hub() is first called.
  prefs_.set_string(save::USER_SAVE_DATA_Script::kSaveKey, "damaged");
  prefs_.set_string(save::USER_SAVE_DATA_Script::kLastGoodKey, save::EncryptionTools::Encrypt(good));
  ASSERT_TRUE(prefs_.flush());
  Link_Script& h = hub();
  EXPECT_EQ(record().User_Coin, 4321);
  EXPECT_TRUE(h.Save_Restored_Notice_Due);
  EXPECT_FALSE(h.Save_Failed_Notice_Due);

  ASSERT_TRUE(prefs_.set_size_limit(1));
  // The mission counts give the save fresh data to write, which the size limit of 1 then refuses.
  for (int m = 0; m < 400; ++m) save::USER_SAVE_DATA_Script::i().Mission_Count_Plus(m, m);
  EXPECT_FALSE(save::USER_SAVE_DATA_Script::i().Save_Data());
  EXPECT_TRUE(h.Save_Failed_Notice_Due);
  ASSERT_TRUE(prefs_.set_size_limit(0));
}

TEST_F(HubTest, NumberFormats) {
  struct Case {
    STRING_FORMAT kind;
    FormatArg value;
    const char* expect;
  };
  // FLOAT_1 rounds a half away from zero, so 2.25 gives 2.3, and FLOAT_3 pads the whole part to
  // two digits. The value 6 lies outside the kinds listed and gives an empty text.
  const Case cases[] = {
      {STRING_FORMAT::INTEGER_COMMA, FormatArg(1234567), "1,234,567"},
      {STRING_FORMAT::INTEGER_COMMA, FormatArg(7000), "7,000"},
      {STRING_FORMAT::INTEGER_ZERO_1, FormatArg(7), "07"},
      {STRING_FORMAT::INTEGER_ZERO_2, FormatArg(7), "007"},
      {STRING_FORMAT::FLOAT_1, FormatArg(2.25), "2.3"},
      {STRING_FORMAT::FLOAT_2, FormatArg(0.5), "0.50"},
      {STRING_FORMAT::FLOAT_3, FormatArg(3.14159), "03.14"},
      {static_cast<STRING_FORMAT>(6), FormatArg(7), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Link_Script::String_Format(c.kind, c.value), c.expect);
  EXPECT_EQ(Link_Script::String_Format("{0} / {1}", FormatArg(3), FormatArg(8)), "3 / 8");
}

TEST_F(HubTest, ResolutionSettings) {
  struct Case {
    int setting, device_height, target;
  };
  // Setting 4 asks for three quarters of a 1080 screen, 810. Setting 5 gives 1080 where the screen
  // has it but 720 on an 800 screen, and the unlisted setting 9 also falls to 720.
  const Case targets[] = {{4, 1080, 810}, {3, 720, 720}, {5, 800, 720}, {5, 1080, 1080}, {1, 1080, 360}, {9, 1080, 720}};
  for (const auto& c : targets) {
    EXPECT_EQ(Link_Script::Resolution_Target_Height(c.setting, c.device_height), c.target) << c.setting << "@" << c.device_height;
  }
  // The width follows the screen's shape: 2400 * 720 / 1080 is 1600. When the current size already
  // matches the target, the result is nullopt and nothing needs switching.
  EXPECT_EQ(Link_Script::Resolution_Switch({2400, 1080}, 720, {2400, 1080}), glm::ivec2(1600, 720));
  EXPECT_EQ(Link_Script::Resolution_Switch({2520, 1080}, 720, {2520, 1080}), glm::ivec2(1680, 720)) << "21:9 keeps its shape";
  EXPECT_EQ(Link_Script::Resolution_Switch({1600, 720}, 720, {2400, 1080}), std::nullopt);

  platform_.set_screen(2400, 1080, 400);
  Link_Script& h = hub();
  auto& r = record();
  // Zero stands for no choice made yet; the resize picks a setting and writes it to the record.
  // The width comes from 2400 * 810 / 1080, which is 1800.
  r.Screen_Resolution = 0;
  h.Screen_Resolution_Resize();
  EXPECT_EQ(r.Screen_Resolution, 4) << "first choice on a 1080 screen";
  EXPECT_EQ(h.Screen_Resolution_Height, 810);
  EXPECT_EQ(platform_.render_height(), 810);
  EXPECT_EQ(platform_.render_width(), 1800);
}

TEST_F(HubTest, LayersLevelsAndLanguages) {
  Link_Script& h = hub();
  EXPECT_EQ(h.Player_Layer, 8);
  EXPECT_EQ(h.Zombie_Die_Layer, 11);
  // The mask has one bit per layer number. Bits 8 and 11, the player and dying zombies, are clear,
  // while bit 10 stays set.
  EXPECT_EQ(h.Player_Except_Layer & (1 << 8), 0);
  EXPECT_EQ(h.Player_Except_Layer & (1 << 11), 0);
  EXPECT_NE(h.Player_Except_Layer & (1 << 10), 0);
  EXPECT_EQ(layers::NameToLayer("NO_SUCH_Layer"), -1);
  record().User_Level = 3;
  // Level 3 needs 3000 points, and reaching the figure exactly is enough.
  record().User_Exp = 2999;
  EXPECT_FALSE(h.Player_LevelUp_Check());
  record().User_Exp = 3000;
  EXPECT_TRUE(h.Player_LevelUp_Check());
  EXPECT_EQ(Link_Script::Get_Language_Index(save::SystemLanguage::ChineseTraditional), 4);
  EXPECT_EQ(Link_Script::Get_Language_Index(save::SystemLanguage::Korean), 1);
  EXPECT_EQ(Link_Script::Get_Language_Index(save::SystemLanguage::English), 0);
  // 96 * 0.5 / 2.54 is about 18.9, and the cast cuts it to 18.
  EXPECT_EQ(h.Drag_Threshold, static_cast<int>(96.0f * 0.5f / 2.54f));
}

TEST_F(HubTest, MissingResourcesLogAndReturnEmpty) {
  Link_Script& h = hub();
  // Other code may have logged errors already, so only the increase counts. The same path is asked
  // for twice because a repeated miss must be logged again.
  int before = engine::log::error_count();
  EXPECT_FALSE(h.Resources_Load("1_MainMenu_Prefab/No_Such_Panel"));
  EXPECT_FALSE(h.Resources_Load("1_MainMenu_Prefab/No_Such_Panel"));
  EXPECT_GE(engine::log::error_count(), before + 2) << "every empty result is logged";
  EXPECT_EQ(h.Prefab_Load("1_MainMenu_Prefab/No_Such_Panel"), nullptr);
  h.Goods_Empty_UI_Panel([](bool) {});  // no panel yet: logs, opens nothing, no crash
  EXPECT_FALSE(h.UI_Sprite_Load(SPRITE_FILE::GAME_UI, "No_Such_Sprite"));
  EXPECT_FALSE(h.UI_Sprite_Load("No_Such_Sprite"));
  // A miss leaves an entry under its name too, so a count of 1 does not mean that the sprite was
  // found.
  EXPECT_EQ(h.Sprite_UI_Img.count("No_Such_Sprite"), 1u);
  EXPECT_EQ(h.Image_UI_Img.count("No_Such_Sprite"), 1u) << "the image sheet keeps its own cache";
}

}  // namespace
