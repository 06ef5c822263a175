// The lobby's options panel over the real lobby scene: what its rows store,
// the back key's order, the language switch, the links and one cloud backup
// or restore at a time against a cloud folder of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/desktop_settings.h"
#include "core/sound_manager.h"
#include "meta/mainmenu_option_ui_script.h"
#include "save/encryption_tools.h"
#include "services/analytics.h"
#include "services/social_platforms_script.h"
#include "tests/meta/lobby_fixture.h"

namespace {

namespace fs = std::filesystem;
using meta::MAINMENU_OPTION_UI_Script;

// Fixture that starts a test from default desktop settings, a reset social service, a temporary
// folder of its own and a lobby already entered. The settings, the service and the analytics
// folder are global to the process, so SetUp() and TearDown() both set them back; otherwise one
// test's toggles would be the next one's starting point.
class OptionsTest : public lobby_test::LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // A fatal assertion in the base SetUp() returns from that function alone, so the failure has
    // to be asked for here before the lobby is built on top of it.
    if (HasFatalFailure()) return;
    // mkdtemp writes the unique suffix over the six X's in place, so dir_ has to be a writable
    // array and names the real folder only from here on.
    ASSERT_NE(mkdtemp(dir_), nullptr);
    services::Set_Analytics_Folder(dir_);
    services::SOCIAL_PLATFORMS_Script::Reset();
    core::Desktop_Settings::Current() = core::Desktop_Settings{};
    record().Tutorial_Index = 100;
    hub().Attendance_Panel_First_View_Check = true;  // no attendance popup over the lobby
    menu_ = enter_lobby();
    ASSERT_NE(menu_, nullptr);
    frame(3);
  }
  void TearDown() override {
    services::SOCIAL_PLATFORMS_Script::Reset();
    // The analytics folder is unset before the directory is deleted, and the base teardown runs
    // last because SetUp() built on it first.
    services::Set_Analytics_Folder({});
    core::Desktop_Settings::Current() = core::Desktop_Settings{};
    fs::remove_all(dir_);
    LobbyTest::TearDown();
  }
  // Goes through the lobby's own button, so the result is null when the tap did not open the
  // panel; that is why callers assert on it.
  MAINMENU_OPTION_UI_Script* open() {
    touch("Top_Option_Button");
    return world_.find_component<MAINMENU_OPTION_UI_Script>();
  }
  // False for an object that does not exist as well as for one hidden by itself or a parent, so a
  // false result does not prove that the name is right.
  bool shown(const char* name) {
    engine::GameObject* o = world_.find(name);
    return o && o->active_in_hierarchy();
  }
  engine::ui::Slider* slider(const char* name) { return world_.find(name)->get_component<engine::ui::Slider>(); }
  // Counts 60 frames to a second; the added half rounds to the nearest frame. 0.6 s gives 36.5,
  // cut to 36, where a product of 35.999 would otherwise lose a frame.
  void seconds(double s) { frame(static_cast<int>(s * 60.0 + 0.5)); }

  meta::MAINMENU_Script* menu_ = nullptr;
  char dir_[40] = "/tmp/holdout_options_XXXXXX";
};

TEST_F(OptionsTest, RowsAreStoredWhenThePanelClosesByTheBackKey) {
  record().Screen_Resolution = 3;
  ASSERT_NE(open(), nullptr);
  // The check marks count from 0 while the stored value and the buttons count from 1: quality 3
  // lights Img_2, and Quality_5_Button stores 5.
  EXPECT_TRUE(shown("Quality_Select_Img_2"));
  touch("Quality_5_Button");
  touch("Blood_2_Button");
  touch("FPS_1_Button");
  // The value is set on the slider itself, without a drag; the panel picks it up during the next
  // frame.
  slider("Sound_BG_Slider")->value = 0.25f;
  frame();
  EXPECT_FLOAT_EQ(core::SoundManager::i().BG_Volume, 0.25f) << "the music follows the slider at once";
  EXPECT_EQ(stored().Screen_Resolution, 3) << "nothing is stored before the panel closes";
  back_key();
  frame();
  EXPECT_EQ(live("MAINMENU_OPTION_UI_Panel"), 0);
  const save::SAVE_GAME_DATA s = stored();
  EXPECT_EQ(s.Screen_Resolution, 5);
  EXPECT_EQ(s.Blood_Type, save::BLOOD_TYPE::RED);
  EXPECT_EQ(s.FPS, save::FPS_TYPE::FPS60);
  EXPECT_FLOAT_EQ(s.Sound_BG_Volume, 0.25f);
  // The frame rate row has a second effect beside the stored enum: the rate in use becomes 60 as
  // well.
  EXPECT_EQ(save::USER_SAVE_DATA_Script::i().Target_Frame_Rate, 60);
}

TEST_F(OptionsTest, TheChosenQualitySetsTheRenderHeightAsThePanelCloses) {
  // Starts from another quality than the one tapped, so the stored 1 can only come from the tap.
  record().Screen_Resolution = 3;
  ASSERT_NE(open(), nullptr);
  touch("Quality_1_Button");
  back_key();
  frame();
  EXPECT_EQ(stored().Screen_Resolution, 1);
  EXPECT_EQ(core::Link_Script::i().Screen_Resolution_Height, 360) << "the lowest quality draws 360 lines";
}

TEST_F(OptionsTest, TheBackKeyClosesTheTopSubPanelFirst) {
  ASSERT_NE(open(), nullptr);
  touch("Data_Load_Button");
  EXPECT_TRUE(shown("Data_Load_Panel"));
  back_key();
  frame();
  EXPECT_FALSE(shown("Data_Load_Panel"));
  EXPECT_EQ(live("MAINMENU_OPTION_UI_Panel"), 1) << "one back key, one panel";
  // A page counts as a level of its own: from page 2 the back key returns to page 1 and leaves the
  // panel open.
  touch("Page_2_Button");
  EXPECT_TRUE(shown("Option_Page_2"));
  back_key();
  frame();
  EXPECT_TRUE(shown("Option_Page_1"));
  touch("Language_Change_Button");
  back_key();
  frame();
  EXPECT_FALSE(shown("Language_Panel"));
  EXPECT_EQ(live("MAINMENU_OPTION_UI_Panel"), 1);
  // Nothing lies on top any more, so this fourth back key is the one that closes the panel itself.
  back_key();
  frame();
  EXPECT_EQ(live("MAINMENU_OPTION_UI_Panel"), 0);
}

TEST_F(OptionsTest, ALanguageRelabelsThePanelAndTheLobbyAtOnceAndIsStored) {
  ASSERT_NE(open(), nullptr);
  const std::string before = world_.find("Row_803_Text")->get_component<engine::ui::Text>()->text;
  touch("Language_Change_Button");
  touch("Language_Button (2)");
  const std::string after = world_.find("Row_803_Text")->get_component<engine::ui::Text>()->text;
  EXPECT_NE(after, before);
  // Compared after the inequality above, because with a language that failed to switch, label and
  // lookup would still agree in the old one.
  EXPECT_EQ(after, core::Localize::Format("TEXT", 803));
  EXPECT_EQ(stored().Language_Index, save::SystemLanguage::Japanese);
  EXPECT_FALSE(shown("Language_Panel")) << "the choice closes the list";
  EXPECT_EQ(world_.find("Language_Change_Button_Text")->get_component<engine::ui::Text>()->text, "日本語");
  // The list is opened again to see that its check mark moved; mark and button share the index, 2
  // for Japanese.
  touch("Language_Change_Button");
  EXPECT_TRUE(shown("Language_Check_Img_2"));
  EXPECT_FALSE(shown("Language_Check_Img_0"));
}

TEST_F(OptionsTest, DesktopSettingsTakeEffectAtOnceAndLoadWithDefaults) {
  // A separate object, so loading the defaults does not disturb the settings in use.
  core::Desktop_Settings fresh;
  fresh.Load();  // a store without the entries
  EXPECT_FALSE(fresh.Full_Screen);
  EXPECT_FLOAT_EQ(fresh.Mouse_Sensitivity, 0.5f);
  EXPECT_FLOAT_EQ(core::Desktop_Settings::Speed_Factor(0.5f), 1.0f) << "the default changes nothing";
  bool window_full = false;
  core::Desktop_Settings::Apply_Full_Screen = [&](bool on) { window_full = on; };
  ASSERT_NE(open(), nullptr);
  touch("Page_2_Button");
  touch("Full_Screen_Toggle");
  EXPECT_TRUE(window_full);
  touch("Invert_Y_Toggle");
  EXPECT_TRUE(core::Desktop_Settings::Current().Invert_Y);
  slider("Mouse_Sensitivity_Slider")->value = 0.9f;
  frame();
  EXPECT_FLOAT_EQ(core::Desktop_Settings::Current().Mouse_Sensitivity, 0.9f);
  // The hook is static and refers to the local window_full, so it is cleared before that variable
  // goes out of scope.
  core::Desktop_Settings::Apply_Full_Screen = nullptr;
  // Two back keys are needed: the first leaves page 2, the second closes the panel. The values are
  // then read into a new object, which shows that they reached the store.
  back_key();
  frame();
  back_key();
  frame();
  core::Desktop_Settings reread;
  reread.Load();
  EXPECT_TRUE(reread.Full_Screen);
  EXPECT_TRUE(reread.Invert_Y);
  EXPECT_FLOAT_EQ(reread.Mouse_Sensitivity, 0.9f);
}

TEST_F(OptionsTest, LinksOpenAsOneSafeArgument) {
  ASSERT_NE(open(), nullptr);
  touch("CustomerSupport_Button");
  touch("PrivacyPolicy_Button");
  ASSERT_EQ(platform_.opened_links().size(), 2u);
  const std::string& mail = platform_.opened_links()[0];
  // rfind with position 0 tests only the start of the string, so this is a prefix check. The
  // subject is percent-encoded: %20 is a space, %5B a bracket and %3A a colon.
  EXPECT_EQ(mail.rfind("mailto:support@holdout-game.net?subject=Varnel2%20%5BUSER_ID%20%3A%20", 0), 0u) << mail;
  EXPECT_EQ(mail.find(' '), std::string::npos);
  EXPECT_EQ(mail.find('\n'), std::string::npos);
  const std::string& policy = platform_.opened_links()[1];
  EXPECT_EQ(policy.rfind("file://", 0), 0u);
  EXPECT_NE(policy.find("/docs/Privacy_Policy_en.html"), std::string::npos);
  EXPECT_TRUE(fs::exists(policy.substr(7)));
  // Changed in the record alone, without the language list: the link picks its document when it is
  // tapped, so the ending goes from _en to _ko.
  record().Language_Index = save::SystemLanguage::Korean;
  touch("TermsofService_Button");
  ASSERT_EQ(platform_.opened_links().size(), 3u);
  EXPECT_NE(platform_.opened_links()[2].find("/docs/Terms_of_Service_ko.html"), std::string::npos);
}

TEST_F(OptionsTest, BackupThenRestoreAndOneAtATime) {
  ASSERT_NE(open(), nullptr);
  record().User_Coin = 4321;
  touch("Data_Save_Button");
  touch("Data_Save_OK_Button");
  EXPECT_TRUE(world_.find_component<MAINMENU_OPTION_UI_Script>()->Service_Busy());
  touch("Data_Load_Button");  // refused while the backup runs
  EXPECT_FALSE(shown("Data_Load_Panel"));
  seconds(0.6);
  EXPECT_TRUE(shown("Data_Save_Success_Panel"));
  EXPECT_NE(record().Last_Backup_Date, 0);
  EXPECT_NE(world_.find("Save_Data_Time_Text")->get_component<engine::ui::Text>()->text, "----.--.--");
  ASSERT_TRUE(fs::exists(fs::path(dir_) / "cloud" / "Varnel2_SaveFile.json"));
  touch("Data_Save_Success_OK_Button");

  // Changes the coins after the backup, so that 4321 below can only have come from the cloud copy,
  // both in memory and in the store.
  record().User_Coin = 5;
  touch("Data_Load_Button");
  touch("Data_Load_OK_Button");
  seconds(0.6);
  EXPECT_TRUE(shown("Data_Load_Success_Panel"));
  EXPECT_EQ(record().User_Coin, 4321);
  EXPECT_EQ(stored().User_Coin, 4321);
}

TEST_F(OptionsTest, AFailedBackupLeavesTheOldDateAndADamagedCopyChangesNothing) {
  ASSERT_NE(open(), nullptr);
  platform_.set_network_reachable(false);
  touch("Data_Save_Button");
  touch("Data_Save_OK_Button");
  seconds(0.6);
  EXPECT_EQ(record().Last_Backup_Date, 0) << "no backup, no date";
  EXPECT_EQ(stored().Last_Backup_Date, 0);
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 1);
  // Removes the first error popup by hand, so the single one counted at the end belongs to the
  // failed restore.
  world_.find("Ad_Failed_UI_Panel")->destroy();
  frame();
  platform_.set_network_reachable(true);

  fs::create_directories(fs::path(dir_) / "cloud");
  // Well-formed JSON whose data field is no record, so the failure comes from decoding the copy.
  // The temporary stream closes at the end of the statement, and the file is complete before the
  // restore reads it.
  std::ofstream(fs::path(dir_) / "cloud" / "Varnel2_SaveFile.json") << R"({"data": "not a record", "played_time": 1})";
  record().User_Coin = 77;
  // Stores the 77 first, giving the failed restore a known stored value to leave alone.
  ASSERT_TRUE(save::USER_SAVE_DATA_Script::i().Save_Data());
  touch("Data_Load_Button");
  touch("Data_Load_OK_Button");
  seconds(0.6);
  EXPECT_FALSE(shown("Data_Load_Success_Panel"));
  EXPECT_EQ(live("Ad_Failed_UI_Panel"), 1) << "a copy that does not decode is an error";
  EXPECT_EQ(stored().User_Coin, 77);
}

}  // namespace
