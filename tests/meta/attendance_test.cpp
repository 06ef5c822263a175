// Daily attendance: days unlock one per new day and wait, the basic or the
// ad route pays the day pressed, in one popup and one save.
#include <chrono>

#include "data/data_tables.h"
#include "meta/attendance_script.h"
#include "scenario_fixture.h"

namespace meta_test {
namespace {

using save::ATTENDANCE_STATE;

// A mediation service that answers only when the test says so.
class HeldAds final : public services::Ad_Service {
 public:
  // The callbacks stored by initialise. The tests call them by hand to act out what an ad service
  // reports.
  Handlers h;
  int shows = 0;
  // Set by finish_load and cleared by show, so one load is good for one showing.
  bool rewarded_ready = false;
  void initialise(const std::string&, Handlers handlers) override {
    // Stored before the initialised callback runs, so code called from there already finds the
    // handlers in place.
    h = std::move(handlers);
    if (h.initialised) h.initialised();
  }
  void load(services::AD_KIND, const std::string&) override {}
  bool ready(services::AD_KIND k) const override { return k == services::AD_KIND::REWARD && rewarded_ready; }
  void show(services::AD_KIND, const std::string&) override {
    ++shows;
    rewarded_ready = false;
  }
  void finish_load() {
    // The flag goes up before the callback, so a listener that asks ready() from inside it gets
    // true.
    rewarded_ready = true;
    h.loaded(services::AD_KIND::REWARD);
  }
};

// Attendance days are claimed here through the real panel, with ads under the test's control. Each
// test starts with every day locked and all five balances at zero, so a balance equals what was
// paid since. Day indexes count from 0: row(0) is day 1.
class Attendance : public StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    // The device setting is static and outlives the test, so the old value is kept for TearDown to
    // put back.
    device_ = core::DEFINE_Script::Define_DEVICE;
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;
    auto service = std::make_unique<HeldAds>();
    // A plain pointer that owns nothing, taken before the move hands the service over. It is
    // usable only as long as the ad script keeps that service.
    ads_ = service.get();
    services::AD_MAX_Script::i().Set_Service(std::move(service));
    services::AD_MAX_Script::i().ADMAX_Init();
    // This must follow the initialisation, because it calls a handler that initialise stores.
    ads_->finish_load();
    auto& r = record();
    r.Attendance_State.fill(ATTENDANCE_STATE::LOCK);
    r.Attendance_Day = 0;
    r.User_Coin = r.User_Gold = r.User_Grenade = r.User_Recovery = r.User_DCoin = 0;
  }
  void TearDown() override {
    core::DEFINE_Script::Define_DEVICE = device_;
    StageSelectTest::TearDown();
  }
  // The lobby opens on `days` new days in a row.
  void open_lobby_on_days(int days) {
    // The first check is made today without moving the clock, so 3 days means three checks with
    // two jumps of 24 hours between them.
    for (int d = 0; d < days; ++d) {
      if (d > 0) platform_.advance(std::chrono::hours(24));
      save::USER_SAVE_DATA_Script::i().Attendance_Day_Check();
    }
  }
  void open() {
    core::Link_Script::i().Attendance_UI_Panel(nullptr);
    frame();
  }
  // Each turn moves the platform clock 50 ms before its frame, so 20 turns give the game one
  // second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform_.advance(std::chrono::milliseconds(50));
      frame();
    }
  }
  ATTENDANCE_STATE day(int i) { return record().Attendance_State[static_cast<size_t>(i)]; }
  const data::cAttendance_Data& row(int i) { return data::DataTables::instance().Data_CSVTable().Attendance_Data[static_cast<size_t>(i)]; }
  PACKAGE_REWARD_UI_Script* popup() {
    engine::GameObject* p = world_.find("GOODS_Received_UI_Panel");
    return p ? p->get_component<PACKAGE_REWARD_UI_Script>() : nullptr;
  }
  HeldAds* ads_ = nullptr;
  core::DEFINE_DEVICE device_ = core::DEFINE_DEVICE::DEVICE;
};

TEST_F(Attendance, DaysOpenedWithoutClaimingWaitTogether) {
  struct Case {
    int days;
    int claimable;
  };
  for (const Case c : {Case{1, 1}, Case{3, 3}, Case{14, 14}}) {
    record().Attendance_State.fill(ATTENDANCE_STATE::LOCK);
    // The clock is not wound back between cases. Day 0 lets the first check of a case count as new
    // although no time has passed since the case before.
    record().Attendance_Day = 0;
    open_lobby_on_days(c.days);
    // A second look on the same day unlocks nothing more.
    save::USER_SAVE_DATA_Script::i().Attendance_Day_Check();
    for (int i = 0; i < 14; ++i)
      EXPECT_EQ(day(i), i < c.claimable ? ATTENDANCE_STATE::UNLOCK : ATTENDANCE_STATE::LOCK) << c.days << " days, day " << i + 1;
  }
}

TEST_F(Attendance, DayOnePlainThenDayTwoThroughTheAdPaysBothInOnePopup) {
  open_lobby_on_days(3);
  open();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(world_.find("Reward_List_Button (" + std::to_string(i) + ")")->find_descendant("Possible_Img_OJ")->active_self());
  EXPECT_FALSE(world_.find("Reward_List_Button (3)")->find_descendant("Possible_Img_OJ")->active_self());

  tap("Reward_List_Button (3)");  // still locked
  EXPECT_FALSE(shown("AD_Attendance_UI_Panel_OJ"));

  tap("Reward_List_Button (0)");
  ASSERT_TRUE(shown("AD_Attendance_UI_Panel_OJ"));
  tap("AD_No_Button");
  EXPECT_EQ(day(0), ATTENDANCE_STATE::COMPLETE);
  EXPECT_EQ(record().User_Coin, row(0).Get_Value);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(popup()->Reward_Init_Data.Value_Coin, row(0).Get_Value);
  // Removed so that the count of one popup further down can only be the one the ad route opens.
  world_.find("GOODS_Received_UI_Panel")->destroy();
  frame();

  // Day 2 through the ad; the player switches to day 3 while it plays.
  tap("Reward_List_Button (1)");
  tap("AD_Yes_Button");
  ASSERT_EQ(ads_->shows, 1);
  // Changes the selection while the ad is still pending. The payment must go by the day held when
  // the ad was asked for, index 1, and not by the day selected when the reward arrives.
  tap("Reward_List_Button (2)");
  ads_->h.reward_received();
  ads_->h.hidden(services::AD_KIND::REWARD);
  // One second of frames after the ad closes gives the payment and its popup time to appear.
  frames(20);
  EXPECT_EQ(day(1), ATTENDANCE_STATE::COMPLETE) << "the day pressed is the day paid";
  EXPECT_EQ(day(2), ATTENDANCE_STATE::UNLOCK);
  ASSERT_EQ(live("GOODS_Received_UI_Panel"), 1) << "one popup for both rewards";
  const PACKAGE_REWARD_INIT_DATA& shown_reward = popup()->Reward_Init_Data;
  // Day 2 pays grenades and an ad bonus of gold.
  EXPECT_EQ(record().User_Grenade, row(1).Get_Value);
  EXPECT_EQ(record().User_Gold, row(1).AD_Get_Value);
  EXPECT_EQ(shown_reward.Value_Grenade, row(1).Get_Value);
  EXPECT_EQ(shown_reward.Value_Gold, row(1).AD_Get_Value);

  // What the next start loads agrees with the screen.
  save::SAVE_GAME_DATA now = record();
  ASSERT_TRUE(save::USER_SAVE_DATA_Script::i().Load_Data());
  EXPECT_EQ(record().Attendance_State, now.Attendance_State);
  EXPECT_EQ(record().User_Gold, now.User_Gold);
  EXPECT_EQ(record().User_Grenade, now.User_Grenade);
}

TEST_F(Attendance, AClaimPaysOnlyAClaimableDayWithItsRow) {
  struct Case {
    const char* what;
    ATTENDANCE_STATE state;
    int day;
    size_t rows;
    bool paid;
  };
  // Index 4 needs five rows, so a table of three refuses it even though the day is unlocked. Index
  // 14 is one past the last day, 13.
  const Case cases[] = {{"an unlocked day", ATTENDANCE_STATE::UNLOCK, 4, 14, true},
                        {"a claimed day", ATTENDANCE_STATE::COMPLETE, 4, 14, false},
                        {"a locked day", ATTENDANCE_STATE::LOCK, 4, 14, false},
                        {"a day past the table", ATTENDANCE_STATE::UNLOCK, 4, 3, false},
                        {"no such day", ATTENDANCE_STATE::UNLOCK, 14, 14, false}};
  const auto& table = data::DataTables::instance().Data_CSVTable().Attendance_Data;
  for (const Case& c : cases) {
    record().Attendance_State.fill(ATTENDANCE_STATE::LOCK);
    // Index 14 has no slot in the record, so that case writes no state and checks none afterwards.
    if (c.day < 14) record().Attendance_State[static_cast<size_t>(c.day)] = c.state;
    record().User_Coin = 0;
    PACKAGE_REWARD_INIT_DATA package;
    std::vector<data::cAttendance_Data> rows(table.begin(), table.begin() + static_cast<long>(c.rows));
    EXPECT_EQ(Attendance_Claim(c.day, true, rows, package), c.paid) << c.what;
    // The claim takes the ad route, so both amounts are due, and row 4 has to pay coins for each.
    // For a refused case the row is not read at all, which keeps index 14 out of the table.
    EXPECT_EQ(record().User_Coin, c.paid ? row(c.day).Get_Value + row(c.day).AD_Get_Value : 0) << c.what;
    EXPECT_EQ(package.Value_Coin, record().User_Coin) << c.what;
    if (c.day < 14) {
      EXPECT_EQ(day(c.day), c.paid ? ATTENDANCE_STATE::COMPLETE : c.state) << c.what;
    }
  }
}

}  // namespace
}  // namespace meta_test
