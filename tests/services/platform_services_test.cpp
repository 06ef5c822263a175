// The services singleton (version answer, event gate, push gifts), the
// native bridge's consent check and the game services' cloud copy, each
// against files in a folder of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/json.h"
#include "save/encryption_tools.h"
#include "services/analytics.h"
#include "services/firebase_sdk_script.h"
#include "services/kvn_plugin_script.h"
#include "services/social_platforms_script.h"
#include "tests/services/ad_test_support.h"

namespace {

namespace fs = std::filesystem;
using services::FIREBASE_GIFT_Script;
using services::FIREBASE_SDK_Script;
using services::NETWORK_LOAD_DATA_STATE;
using services::SOCIAL_PLATFORMS_Script;
using services::SOCIAL_PLATFORMS_STATE;

// Gives each test a folder of its own for the remote configuration, the push inbox, the cloud copy
// and the written logs. Static state and environment variables outlive a test, so they are reset
// on the way in and again, for the most part, on the way out.
class PlatformServicesTest : public ads_test::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(mkdtemp(dir_), nullptr);
    // Has to follow the base SetUp, which clears the folder. The files the tests place under Dir()
    // are found through this setting.
    services::Set_Analytics_Folder(dir_);
    FIREBASE_GIFT_Script::Firbase_Gift_Data.clear();
    FIREBASE_GIFT_Script::Taken_Messages.clear();
    SOCIAL_PLATFORMS_Script::Reset();
    // Environment variables belong to the whole process; a value from the shell or an earlier test
    // would change timing or the place of the cloud copy.
    unsetenv("HOLDOUT_REMOTE_CONFIG_DELAY_MS");
    unsetenv("HOLDOUT_CLOUD_DIR");
  }
  void TearDown() override {
    // Starting the services without network closes the event gate. Taking the gate out here keeps
    // that from silencing the events of later tests.
    services::Set_Analytics_Gate(nullptr);
    SOCIAL_PLATFORMS_Script::Reset();
    unsetenv("HOLDOUT_REMOTE_CONFIG_DELAY_MS");
    unsetenv("HOLDOUT_CLOUD_DIR");
    fs::remove_all(dir_);
    AdsTest::TearDown();
  }
  fs::path Dir() const { return fs::path(dir_); }
  // Creates the parent folders first, since push_inbox and cloud may not exist yet.
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // A missing file counts as 0 lines, so "nothing was sent" needs no case of its own.
  size_t Event_Lines() {
    std::ifstream in(Dir() / services::kAnalyticsFileName);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty();
    return n;
  }
  // Starts the services and steps until the version answer came (or 6 s).
  std::optional<bool> Start_Services() {
    // Stays empty if no answer comes. The limit of 360 frames lies beyond the 5 s time-out, so
    // even a slow fetch would be answered in time.
    std::optional<bool> answer;
    FIREBASE_SDK_Script::i().Firebase_Init(true, [&](bool outdated) { answer = outdated; });
    for (int i = 0; i < 6 * 60 && !answer; ++i) world_.step_frame();
    return answer;
  }
  void Inbox(const std::string& name, const std::string& text) { Write(Dir() / "push_inbox" / name, text); }

  char dir_[40] = "/tmp/holdout_platform_XXXXXX";
};

TEST_F(PlatformServicesTest, RemoteVersionAnswersOnceWithinTheTimeOut) {
  EXPECT_FALSE(services::Remote_Version_Outdated("1.2.3", " 1.2.3 ")) << "blanks around the remote value do not count";
  EXPECT_TRUE(services::Remote_Version_Outdated("1.2.3", "1.2.2")) << "an older remote value differs too";
  platform_.set_app_version("1.2.3");
  struct Case {
    const char* file;  // nullptr: no file
    bool outdated;
  };
  // A text version that differs from the app's counts as outdated, whether it is lower or higher.
  // A missing file, broken JSON and a version that isn't text give false, so a bad configuration
  // can't hold players back.
  const Case cases[] = {{R"({"GameVersion": " 1.2.3 "})", false},
                        {R"({"GameVersion": "1.2.2"})", true},
                        {R"({"GameVersion": "2.0.0"})", true},
                        {nullptr, false},
                        {"{not json", false},
                        {R"({"GameVersion": 7})", false}};
  for (const Case& c : cases) {
    fs::remove(Dir() / "remote_config.json");
    if (c.file) Write(Dir() / "remote_config.json", c.file);
    // Removes the instance of the case before, so that Firebase_Init starts afresh; the frame
    // after it lets the removal take effect.
    if (FIREBASE_SDK_Script::exists()) FIREBASE_SDK_Script::i().object().destroy();
    world_.step_frame();
    int calls = 0;
    std::optional<bool> answer;
    FIREBASE_SDK_Script::i().Firebase_Init(true, [&](bool outdated) {
      ++calls;
      answer = outdated;
    });
    // Runs the full 2 s instead of stopping at the answer, so that a second callback would still
    // be counted in calls.
    for (int i = 0; i < 2 * 60; ++i) world_.step_frame();
    ASSERT_TRUE(answer.has_value()) << (c.file ? c.file : "no file");
    EXPECT_EQ(*answer, c.outdated) << (c.file ? c.file : "no file");
    EXPECT_EQ(calls, 1);
  }
}

// Nothing configured remotely: no fetch to wait for, the start screen goes on
// at the next frame; a configuration that is there is still fetched.
TEST_F(PlatformServicesTest, WithoutARemoteConfigurationTheAnswerComesAtTheNextFrame) {
  platform_.set_app_version("1.2.3");
  for (bool configured : {false, true}) {
    fs::remove(Dir() / "remote_config.json");
    if (configured) Write(Dir() / "remote_config.json", R"({"GameVersion": "1.2.4"})");
    if (FIREBASE_SDK_Script::exists()) FIREBASE_SDK_Script::i().object().destroy();
    world_.step_frame();
    std::optional<bool> answer;
    FIREBASE_SDK_Script::i().Firebase_Init(true, [&](bool outdated) { answer = outdated; });
    // Callers may rely on Firebase_Init returning before the callback runs, even when there is
    // nothing to fetch.
    EXPECT_FALSE(answer.has_value()) << "answered from a frame, not inside the start-up call";
    world_.step_frame();
    if (!configured) {
      ASSERT_TRUE(answer.has_value()) << "no configuration: answered at the next frame";
      EXPECT_FALSE(*answer);
      // Without a configuration the app's own version stands in for the remote one, so the two
      // compare as equal.
      EXPECT_EQ(FIREBASE_SDK_Script::i().Remote_GameVersion, "1.2.3");
      continue;
    }
    EXPECT_FALSE(answer.has_value()) << "a configuration is fetched like a service's";
    // Gives the fetch up to 60 more frames. 1.2.4 against the app's 1.2.3 then reads as outdated.
    for (int i = 0; i < 60 && !answer; ++i) world_.step_frame();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
  }
}

TEST_F(PlatformServicesTest, ASlowRemoteConfigurationAnswersNotOutdatedAtTheTimeOut) {
  Write(Dir() / "remote_config.json", R"({"GameVersion": "9.9.9"})");
  // Set before the services start. A delay of 60 s can't end within the 5 s time-out, so the
  // answer has to come from the time-out.
  setenv("HOLDOUT_REMOTE_CONFIG_DELAY_MS", "60000", 1);
  std::optional<bool> answer;
  FIREBASE_SDK_Script::i().Firebase_Init(true, [&](bool outdated) { answer = outdated; });
  // 240 frames make 4 s, still short of the time-out. The loop after it adds up to 72 frames,
  // which reaches 5.2 s.
  for (int i = 0; i < 4 * 60; ++i) world_.step_frame();
  EXPECT_FALSE(answer.has_value()) << "still waiting for the slow service";
  for (int i = 0; i < static_cast<int>(1.2 * 60) && !answer; ++i) world_.step_frame();
  ASSERT_TRUE(answer.has_value()) << "answered by the 5 s time-out";
  EXPECT_FALSE(*answer);
}

TEST_F(PlatformServicesTest, WithoutNetworkTheAnswerIsFalseAndNoEventIsSentForTheRun) {
  Write(Dir() / "remote_config.json", R"({"GameVersion": "9.9.9"})");
  // Must come before Firebase_Init: the network state found at the start decides about events for
  // the whole run.
  platform_.set_network_reachable(false);
  std::optional<bool> answer;
  FIREBASE_SDK_Script::i().Firebase_Init(true, [&](bool outdated) { answer = outdated; });
  world_.step_frame();
  ASSERT_TRUE(answer.has_value()) << "answered at the next frame";
  EXPECT_FALSE(*answer);
  // Goes past the services singleton, yet is held back too, so the gate covers the plain function
  // as well as Firebase_LogEvent.
  services::Analytics_Event("SCENARIO_Clear_01_001_Clear");
  platform_.set_network_reachable(true);  // the network comes back later in the run
  FIREBASE_SDK_Script::i().Firebase_LogEvent("Buy_01_00_Exchange");
  FIREBASE_SDK_Script::i().Firebase_LogEvent("AD_04_HP", "stage", 3);
  // All three events are missing, including the two logged after the network came back.
  EXPECT_EQ(Event_Lines(), 0u);
}

TEST_F(PlatformServicesTest, TheThreeLoggingFormsWriteTheirParameters) {
  // An empty optional isn't equal to false, so this also fails when no answer came at all.
  ASSERT_EQ(Start_Services(), false);
  auto& sdk = FIREBASE_SDK_Script::i();
  sdk.Firebase_LogEvent("E_01_Bonus_Clear");
  sdk.Firebase_LogEvent("stage_start", "stage", 12);
  sdk.Firebase_LogEvent("shop", "tab", "gold");
  // The number of texts decides their meaning: two after the event name are a key and its value,
  // while three are flags that are each stored with the value 1.
  sdk.Firebase_LogEvent("three", "a", "b", "c");
  std::ifstream in(Dir() / services::kAnalyticsFileName);
  std::vector<engine::Json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(engine::Json::parse(l));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "E_01_Bonus_Clear");
  EXPECT_EQ(lines[1]["params"]["stage"], 12);
  EXPECT_EQ(lines[2]["params"]["tab"], "gold");
  EXPECT_EQ(lines[3]["params"], (engine::Json{{"a", 1}, {"b", 1}, {"c", 1}}));
}

TEST_F(PlatformServicesTest, GiftMessagesAddUpAndPayOutOnceInOneFlush) {
  ASSERT_EQ(Start_Services(), false);
  auto& sdk = FIREBASE_SDK_Script::i();
  Inbox("a_1.json", R"({"notification": {"title": "Gift"}, "data": {"1": "50"}})");
  // Returns how many messages were handled in this call, refused ones included.
  EXPECT_EQ(sdk.Push_Inbox_Read(), 1);
  // Amounts may be text or numbers. The key "coins" isn't a number and is skipped without refusing
  // the message. Kind 1 adds up to 50 + 25 = 75 and kind 7 holds 3.
  Inbox("a_2.json", R"({"data": {"1": 25, "coins": "9", "7": "3"}})");
  EXPECT_EQ(sdk.Push_Inbox_Read(), 1);
  EXPECT_FALSE(fs::exists(Dir() / "push_inbox" / "a_1.json")) << "each message is taken once";
  EXPECT_EQ(FIREBASE_GIFT_Script::Firbase_Gift_Data, (std::map<int, int>{{1, 75}, {7, 3}}));
  // The map survives a restart.
  FIREBASE_GIFT_Script::Firbase_Gift_Data.clear();
  // Just the map in memory was cleared, so the load has to bring the same sums back from the
  // stored preferences.
  FIREBASE_GIFT_Script::Firebase_Gift_Load();
  EXPECT_EQ(FIREBASE_GIFT_Script::Firbase_Gift_Data, (std::map<int, int>{{1, 75}, {7, 3}}));

  const int gold = record().User_Gold, coin = record().User_Coin;
  // Opening the panel pays at once, with no button press. Kind 1 goes to gold, 75 in all; kind 7
  // is unknown and pays the fixed 1000 coins instead of its 3.
  core::Link_Script::i().Firebase_Gift_UI_Panel(nullptr);
  EXPECT_EQ(record().User_Gold, gold + 75);
  EXPECT_EQ(record().User_Coin, coin + 1000) << "an unknown kind pays 1000 coins whatever its amount";
  EXPECT_TRUE(FIREBASE_GIFT_Script::Firbase_Gift_Data.empty());
  // What is stored: the paid record and the emptied map together.
  auto stored = save::EncryptionTools::Decrypt(prefs_.get_string(save::USER_SAVE_DATA_Script::kSaveKey));
  // Decrypts the text that was really stored, so a payment made just in memory would be noticed
  // here.
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->User_Gold, gold + 75);
  // If the stored map still held the gifts after payment, the next start would load them and pay
  // them again.
  EXPECT_EQ(FIREBASE_GIFT_Script::From_Stored_Text(prefs_.get_string(FIREBASE_GIFT_Script::Save_Data_Name)),
            (std::map<int, int>{}));
  world_.step_frame();
  auto* texts = world_.find("Gift_Item_Value_Text_1");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->get_component<engine::ui::Text>()->text, "x 75");
}

TEST_F(PlatformServicesTest, MalformedGiftMessagesAreSetAsideAndPayNothing) {
  ASSERT_EQ(Start_Services(), false);
  auto& sdk = FIREBASE_SDK_Script::i();
  // Refused are broken JSON, a wrong outer type, amounts of -5, 0 and 1000001, and data that isn't
  // an object. b_half has a good entry of 10 beside a bad one and must be refused whole. b_large
  // has valid data but 20000 characters of padding, so its size alone rules it out.
  const std::pair<const char*, std::string> bad[] = {
      {"b_not_json.json", "{\"data\": {\"0\": "},
      {"b_array.json", "[1, 2]"},
      {"b_negative.json", R"({"data": {"0": "-5"}})"},
      {"b_zero.json", R"({"data": {"0": 0}})"},
      {"b_too_much.json", R"({"data": {"0": "1000001"}})"},
      {"b_half.json", R"({"data": {"0": "10", "1": "ten"}})"},
      {"b_data_text.json", R"({"data": "0=10"})"},
      {"b_large.json", "{\"pad\": \"" + std::string(20000, 'x') + "\", \"data\": {\"0\": \"5\"}}"}};
  for (const auto& [name, text] : bad) Inbox(name, text);
  EXPECT_EQ(sdk.Push_Inbox_Read(), static_cast<int>(std::size(bad)));
  EXPECT_TRUE(FIREBASE_GIFT_Script::Firbase_Gift_Data.empty()) << "never half-applied";
  for (const auto& [name, text] : bad) {
    EXPECT_FALSE(fs::exists(Dir() / "push_inbox" / name)) << name;
    // Refused files are moved under their own names, which keeps them for a look and stops them
    // from being read again.
    EXPECT_TRUE(fs::exists(Dir() / "push_inbox" / "rejected" / name)) << name;
  }
  EXPECT_TRUE(Logged("was refused and moved to"));
}

TEST_F(PlatformServicesTest, StoredGiftSumsSaturateAndATakenMessageNeverPaysTwice) {
  // INT_MAX - 5 plus 1000 doesn't fit an int. The sum stays at INT_MAX instead of wrapping to a
  // negative amount.
  FIREBASE_GIFT_Script::Firebase_Gift_Init(0, INT_MAX - 5);
  FIREBASE_GIFT_Script::Firebase_Gift_Init(0, 1000);
  EXPECT_EQ(FIREBASE_GIFT_Script::Firbase_Gift_Data[0], INT_MAX);
  FIREBASE_GIFT_Script::Firbase_Gift_Data.clear();
  ASSERT_EQ(Start_Services(), false);
  // A kill came after the gifts were stored but before the file went.
  FIREBASE_GIFT_Script::Taken_Messages = {"c_1.json"};
  Inbox("c_1.json", R"({"data": {"1": "50"}})");
  FIREBASE_SDK_Script::i().Push_Inbox_Read();
  EXPECT_TRUE(FIREBASE_GIFT_Script::Firbase_Gift_Data.empty());
  EXPECT_FALSE(fs::exists(Dir() / "push_inbox" / "c_1.json"));
}

TEST_F(PlatformServicesTest, ConsentCountriesInAnyCaseAndUnknownOnesAsk) {
  // Upper and lower case count the same. A country that isn't known, such as an empty text,
  // "Empty" or the single letter "x", is treated as one that needs consent.
  const std::pair<const char*, bool> cases[] = {{"DE", true}, {"de", true}, {"De", true}, {"hr", true}, {"gb", true},
                                                {"us", false}, {"KR", false}, {"", true}, {"Empty", true}, {"x", true}};
  for (const auto& [country, consent] : cases) {
    platform_.set_country(country);
    EXPECT_EQ(services::KVN_PLUGIN_Script::i().GDPR_Country_Check(), consent) << country;
  }
  platform_.set_country("IT");
  services::KVN_PLUGIN_Script::i().Get_Country();
  // Get_Country() stores the code in lower case, so comparisons with Country must use lower case
  // too.
  EXPECT_EQ(services::KVN_PLUGIN_Script::Country, "it");
}

TEST_F(PlatformServicesTest, NotificationsAreLoggedAndVibrationAsksForAShake) {
  auto& bridge = services::KVN_PLUGIN_Script::i();
  bridge.Local_Push_Setting(3, 3600, "Hearts", "Full again", "tick");
  bridge.Local_Push_Cancel(3);
  // Both calls append to one file, so its lines follow the order of the calls: schedule first,
  // then cancel.
  std::ifstream in(Dir() / services::KVN_PLUGIN_Script::kNotificationsFile);
  std::string a, b;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(engine::Json::parse(a)["action"], "schedule");
  EXPECT_EQ(engine::Json::parse(a)["delay"], 3600);
  EXPECT_EQ(engine::Json::parse(b)["action"], "cancel");
  // Compares with the count before the call, so vibrations asked for earlier don't matter.
  const int before = platform_.vibration_count();
  bridge.Vibration_Start(200);
  EXPECT_EQ(platform_.vibration_count(), before + 1);
  EXPECT_EQ(platform_.take_vibration_request(), 200);
}

// Wraps upload and download so that their callbacks read as return values. No frame is stepped in
// between, so the callbacks have to run inside the calls.
class CloudTest : public PlatformServicesTest {
 protected:
  SOCIAL_PLATFORMS_STATE Upload(const std::string& text) {
    // Still IDLE on return if the callback didn't run, which no test here accepts as a result.
    SOCIAL_PLATFORMS_STATE got = SOCIAL_PLATFORMS_STATE::IDLE;
    SOCIAL_PLATFORMS_Script::Network_Save_Data_Login("Varnel2_SaveFile", text, [&](SOCIAL_PLATFORMS_STATE s) { got = s; }, true);
    return got;
  }
  std::pair<NETWORK_LOAD_DATA_STATE, std::optional<std::string>> Download() {
    std::pair<NETWORK_LOAD_DATA_STATE, std::optional<std::string>> got{NETWORK_LOAD_DATA_STATE::IDLE, std::nullopt};
    SOCIAL_PLATFORMS_Script::Network_Load_Data_Login(
        "Varnel2_SaveFile", [&](NETWORK_LOAD_DATA_STATE s, const std::optional<std::string>& d) { got = {s, d}; }, true);
    return got;
  }
  // Where the copy lies while HOLDOUT_CLOUD_DIR is unset; with the variable set, the copy goes to
  // that folder instead.
  fs::path Copy() const { return Dir() / "cloud" / "Varnel2_SaveFile.json"; }
};

TEST_F(CloudTest, DownloadStatesOfMissingEmptyDamagedAndGoodCopies) {
  struct Case {
    const char* file;  // nullptr: no copy
    NETWORK_LOAD_DATA_STATE state;
  };
  // An empty data text means there is no copy, just like a missing file. A file without the data
  // field, or one that can't be parsed, is an error, so a damaged copy isn't mistaken for an empty
  // cloud.
  const Case cases[] = {{nullptr, NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_NO},
                        {R"({"data": "", "played_time": 5})", NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_NO},
                        {"{broken", NETWORK_LOAD_DATA_STATE::ERROR},
                        {R"({"played_time": 5})", NETWORK_LOAD_DATA_STATE::ERROR},
                        {R"({"data": "abc", "played_time": 5})", NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_SUCCESS}};
  for (const Case& c : cases) {
    fs::remove(Copy());
    if (c.file) Write(Copy(), c.file);
    auto [state, data] = Download();
    EXPECT_EQ(state, c.state) << (c.file ? c.file : "no copy");
    EXPECT_EQ(data.has_value(), c.state == NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_SUCCESS);
  }
  platform_.set_network_reachable(false);
  // The downloads above have signed in already. Reset() drops that, so the next download has to
  // sign in again and meets the missing network.
  SOCIAL_PLATFORMS_Script::Reset();
  EXPECT_EQ(Download().first, NETWORK_LOAD_DATA_STATE::ERROR) << "no sign-in without network";
}

TEST_F(CloudTest, OfTwoDevicesTheLaterUploadWins) {
  fs::path shared = Dir() / "shared_cloud";
  // Both device ids write to this one folder, which makes them share a cloud within a single
  // process.
  setenv("HOLDOUT_CLOUD_DIR", shared.c_str(), 1);
  platform_.set_device_id("aaaaaaaaaaaaaaaaaaaa");
  ASSERT_EQ(Upload("first device"), SOCIAL_PLATFORMS_STATE::NETWORK_SAVE_DATA_SUCCESS);
  // Moves time on, so that the second upload is clearly the later one and replaces the first.
  platform_.advance(std::chrono::minutes(5));
  platform_.set_device_id("bbbbbbbbbbbbbbbbbbbb");
  ASSERT_EQ(Upload("second device"), SOCIAL_PLATFORMS_STATE::NETWORK_SAVE_DATA_SUCCESS);
  EXPECT_EQ(Download().second, "second device");
  // The first device, whose clock is behind, saves once more: the later copy stays.
  platform_.set_wall(platform_.wall_now() - std::chrono::minutes(3));
  EXPECT_EQ(Upload("stale device"), SOCIAL_PLATFORMS_STATE::ERROR) << "an upload that lost is no backup";
  // Reads the copy without going through a download, to show that the refused upload left the
  // stored text alone.
  auto copy = SOCIAL_PLATFORMS_Script::Cloud_Read("Varnel2_SaveFile");
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->Data, "second device");
  // rfind with position 0 tests for a prefix; the rest of the description isn't compared.
  EXPECT_EQ(copy->Description.rfind("Saved game at ", 0), 0u);
  EXPECT_TRUE(fs::exists(shared / "Varnel2_SaveFile.json"));
}

TEST_F(CloudTest, LeaderboardsKeepTheBestScoreAndNeedSignIn) {
  // SetUp has reset the sign-in, so this score must not show up as a best score; the log line is
  // the sole sign of the attempt.
  SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Scenario_Progress, 2012);
  EXPECT_FALSE(SOCIAL_PLATFORMS_Script::LeaderBoard_Best(services::LEADER_BOARD_ID::Scenario_Progress).has_value());
  EXPECT_TRUE(Logged("Leaderboard is not logined"));
  SOCIAL_PLATFORMS_Script::Login();
  ASSERT_TRUE(SOCIAL_PLATFORMS_Script::Authenticated());
  SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Scenario_Progress, 2012);
  // 1005 is lower than the stored 2012 and must not replace it, even though it comes later.
  SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Scenario_Progress, 1005);
  EXPECT_EQ(SOCIAL_PLATFORMS_Script::LeaderBoard_Best(services::LEADER_BOARD_ID::Scenario_Progress), 2012);
  SOCIAL_PLATFORMS_Script::Achievement_Unlock_Record("ACH_FIRST_CLEAR");
  // Unlocking an achievement is stored as full progress, on a scale up to 100.
  EXPECT_DOUBLE_EQ(SOCIAL_PLATFORMS_Script::Achievement_Progress("ACH_FIRST_CLEAR"), 100.0);
}

TEST_F(CloudTest, ARestoreKeepsTheOldRecordAsideAndADamagedCopyChangesNothing) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  record().User_Coin = 111;
  ASSERT_TRUE(store.Save_Data());
  // Taken after the save and before any restore, so it is the exact text that the later checks
  // compare with.
  const std::string old_text = prefs_.get_string(save::USER_SAVE_DATA_Script::kSaveKey);
  // A separate copy of the record: changing it to 999 coins leaves the live record at 111.
  // Encrypting it gives text in the form a restore expects.
  save::SAVE_GAME_DATA other = record();
  other.User_Coin = 999;
  const std::string copy = save::EncryptionTools::Encrypt(other);
  // A text that can't be read has to be refused before anything is changed, so both the live
  // record and the stored text must be as they were.
  EXPECT_FALSE(store.Network_Data_Load("not a record"));
  EXPECT_EQ(record().User_Coin, 111);
  EXPECT_EQ(prefs_.get_string(save::USER_SAVE_DATA_Script::kSaveKey), old_text);
  ASSERT_TRUE(store.Network_Data_Load(copy));
  EXPECT_EQ(record().User_Coin, 999);
  // The former save is kept as the same encrypted text under its own key, so it could be read
  // again after the restore.
  EXPECT_EQ(prefs_.get_string(save::USER_SAVE_DATA_Script::kBeforeRestoreKey), old_text);
}

}  // namespace
