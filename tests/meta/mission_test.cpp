// Missions: what a check pays and marks, the daily reset, chapter rewards,
// the mission list and the reward popup.
#include <chrono>

#include "data/data_tables.h"
#include "data/table_loader.h"
#include "meta/mission_script.h"
#include "scenario_fixture.h"

namespace meta_test {
namespace {

using data::MISSION_TYPE;
using save::MISSION_CLEAR_STATE;

// Puts mission counts and chapter states into the save record, calls Mission_Complete_Check() and
// compares what was paid, marked and stored. The check returns the data for a reward popup, or
// nothing when no reward is due. The goods start at zero and both difficulties at EASY, so the
// sums contain only what the test itself earned. The record, the hub and the mission lists are
// shared objects, which is why loops clear the saved data before each case. The last tests open
// the mission list and the reward popup through the hub.
class Missions : public StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    MISSION_Script::i().Mission_Script_Init();
    // All five goods that paid_total() adds up are cleared, so its result is exactly what the
    // missions paid.
    record().User_Gold = record().User_Coin = record().User_DCoin = record().User_Grenade = record().User_Recovery = 0;
    core::Link_Script::i().Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
    core::Link_Script::i().Current_Defense_Difficulty = STAGE_DIFFICULTY::EASY;
  }
  MISSION_Script& missions() { return MISSION_Script::i(); }
  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  // The id must be in the table, because the row found is dereferenced directly.
  const data::cMission_Data& row(int id) { return *data::DataTables::instance().Data_CSVTable().Find_Mission(id); }
  // Adds up different goods, so a test need not know which of them a row pays. Weapons are not
  // part of the sum.
  int paid_total() {
    const auto& r = record();
    return r.User_Gold + r.User_Coin + r.User_DCoin + r.User_Grenade + r.User_Recovery;
  }
  // The record as the next start loads it.
  save::SAVE_GAME_DATA stored() {
    // Loading replaces the record in memory, so the current one is kept aside and restored before
    // returning.
    save::SAVE_GAME_DATA now = record();
    EXPECT_TRUE(store().Load_Data());
    save::SAVE_GAME_DATA loaded = record();
    record() = now;
    return loaded;
  }
};

TEST_F(Missions, ARepeatMissionPaysOncePerCheckAndCarriesTheSurplus) {
  const data::cMission_Data& m = row(1000);  // target 10
  ASSERT_EQ(m.Mission_Count, 10);
  struct Case {
    int count, payments, left;
  };
  // With a target of 10, a count of 25 pays twice and leaves 5. A count of 9 pays nothing, 10 pays
  // once and leaves 0, and 30 pays three times.
  for (const Case c : {Case{25, 2, 5}, Case{9, 0, 9}, Case{10, 1, 0}, Case{30, 3, 0}}) {
    record().Mission_Save_Data.clear();
    record().User_Gold = 0;
    store().Mission_Data_Setting(1000, MISSION_CLEAR_STATE::UNCOMPLETED, c.count);
    int payments = 0;
    // Each call pays one target's worth, and the loop ends when the check returns nothing.
    while (auto paid = missions().Mission_Complete_Check()) {
      // Ends the test if the count is not being used up. The largest case needs only 3 payments.
      ASSERT_LT(payments, 10) << "the check never stops paying";
      EXPECT_EQ(paid->Mission_Type, MISSION_TYPE::REPEAT);
      EXPECT_EQ(paid->Info_Text_Key, m.Info_Text_Key);
      EXPECT_TRUE(paid->Goods_Check);
      ++payments;
      // Each payment reached storage with its new count.
      const save::SAVE_GAME_DATA disk = stored();
      // For a count of 25 the stored count is 15 after the first payment and 5 after the second.
      EXPECT_EQ(disk.Mission_Save_Data.at(1000).Clear_Count, c.count - payments * 10);
      EXPECT_EQ(disk.User_Gold, payments * m.Get_Value);
    }
    EXPECT_EQ(payments, c.payments) << "count " << c.count;
    EXPECT_EQ(missions().Mission_Count_Return(1000), c.left) << "count " << c.count;
    // A repeat mission does not become COMPLETE, so it can pay again as soon as its count is
    // reached.
    EXPECT_EQ(missions().Mission_State_Return(1000), MISSION_CLEAR_STATE::UNCOMPLETED);
    EXPECT_EQ(record().User_Gold, c.payments * m.Get_Value);
  }
}

TEST_F(Missions, DailyMissionsReachedTogetherPayInOneCheckThenWaitForTheNextDay) {
  const data::cMission_Data& a = row(2003);  // clear 3 Scenario stages
  const data::cMission_Data& b = row(2005);  // defeat 10 dogs
  // The first mission starts two above its target and the second exactly on it, so both are due at
  // the same check.
  store().Mission_Data_Setting(a.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, a.Mission_Count + 2);
  store().Mission_Data_Setting(b.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, b.Mission_Count);
  auto paid = missions().Mission_Complete_Check();
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->Mission_Type, MISSION_TYPE::DAILY);
  EXPECT_EQ(paid->Info_Text_Key, b.Info_Text_Key) << "the popup shows the last one in table order";
  // Both rewards are paid by the one call, although its result describes only the second.
  EXPECT_EQ(paid_total(), a.Get_Value + b.Get_Value);
  for (const auto* m : {&a, &b}) {
    EXPECT_EQ(missions().Mission_State_Return(m->Mission_Index), MISSION_CLEAR_STATE::COMPLETE);
    // The surplus of two is dropped: the count is set to the target instead of carrying over as it
    // does for repeat missions.
    EXPECT_EQ(missions().Mission_Count_Return(m->Mission_Index), m->Mission_Count);
    EXPECT_EQ(stored().Mission_Save_Data.at(m->Mission_Index).Clear_State, MISSION_CLEAR_STATE::COMPLETE);
  }
  // Counting goes on, but a completed daily mission waits for tomorrow.
  store().Mission_Count_Plus(a.Mission_Index, 5);
  EXPECT_FALSE(missions().Mission_Complete_Check());
  EXPECT_EQ(paid_total(), a.Get_Value + b.Get_Value);

  // The first frame of the new day, the lobby still open, starts them over.
  const engine::LocalDateTime now = platform_.local_now();
  // The clock goes to one second before midnight and then two seconds on, which is one second into
  // the new day. A frame after each step lets the open lobby notice the date.
  const int64_t to_midnight = Seconds_To_Midnight(now.hour, now.minute, now.second);
  platform_.advance(std::chrono::seconds(to_midnight - 1));
  frame();
  EXPECT_EQ(missions().Mission_State_Return(a.Mission_Index), MISSION_CLEAR_STATE::COMPLETE) << "still the same day";
  platform_.advance(std::chrono::seconds(2));
  frame();
  for (const auto* m : {&a, &b}) {
    EXPECT_EQ(missions().Mission_State_Return(m->Mission_Index), MISSION_CLEAR_STATE::UNCOMPLETED);
    EXPECT_EQ(missions().Mission_Count_Return(m->Mission_Index), 0);
  }
  // The stored day must move on with the reset, as it records which day the counts belong to.
  EXPECT_EQ(save::SAVE_Script::LoadData_Get_Int(MISSION_Script::kDayKey), platform_.local_now().day);
}

TEST_F(Missions, ACollectedChapterOpensTheNextHellChapterExceptTheLast) {
  using save::CHAPTER_CLEAR_STATE;
  struct Case {
    STAGE_DIFFICULTY d;
    int key;
    int unlocked;  // the chapter key that opens, 0 for none
  };
  // Chapter keys run from 7 to 35 in steps of 7. Collecting 14 on HELL opens 21, collecting 35 has
  // no chapter after it, and on NORMAL nothing opens.
  for (const Case c : {Case{STAGE_DIFFICULTY::HELL, 14, 21}, Case{STAGE_DIFFICULTY::HELL, 35, 0},
                       Case{STAGE_DIFFICULTY::NORMAL, 14, 0}}) {
    record().Chapter_Save_Data.clear();
    record().User_Gold = record().User_Coin = 0;
    core::Link_Script::i().Current_Stage_Difficulty = c.d;
    // Marks the chapters before this one as already collected, so c.key is the only one due. For
    // key 35 those are 7, 14, 21 and 28.
    for (int k = 7; k < c.key; k += 7) store().Chapter_Clear_Chage(k, c.d, CHAPTER_CLEAR_STATE::REWARD_OK);
    store().Chapter_Clear_Chage(c.key, c.d, CHAPTER_CLEAR_STATE::COMPLETE);
    const data::cChapter_Data* chapter = data::DataTables::instance().Data_CSVTable().Find_Chapter(c.key, c.d);
    ASSERT_NE(chapter, nullptr);
    auto paid = missions().Mission_Complete_Check();
    ASSERT_TRUE(paid) << c.key;
    EXPECT_EQ(paid->Mission_Type, MISSION_TYPE::CHAPTER);
    EXPECT_EQ(paid->Info_Text_Key, chapter->Info_Text_Key);
    EXPECT_EQ(store().Chapter_Clear_Return(c.key, c.d), CHAPTER_CLEAR_STATE::REWARD_OK);
    // Looks at all later chapters, not just the next. After 14 on HELL, 21 must be open while 28
    // and 35 stay locked. For key 35 the loop has no rounds.
    for (int k = c.key + 7; k <= 35; k += 7) {
      EXPECT_EQ(store().Chapter_Clear_Return(k, c.d), k == c.unlocked ? CHAPTER_CLEAR_STATE::UNCOMPLETED : CHAPTER_CLEAR_STATE::LOCK)
          << "key " << k << " after collecting " << c.key;
    }
    EXPECT_EQ(stored().Chapter_Save_Data.at(c.key).Detail_Data.at(c.d).Chapter_Clear_State, CHAPTER_CLEAR_STATE::REWARD_OK);
    EXPECT_FALSE(missions().Mission_Complete_Check()) << "nothing else is due";
  }
}

TEST_F(Missions, RowsThatCannotPayNeverPayAndKeepTheirState) {
  // A target of 0 is already met by a count of 0, and paying it would take nothing off the count,
  // so it would stay due for good.
  data::cMission_Data zero = row(1000);
  zero.Mission_Index = 1900;
  zero.Mission_Count = 0;
  data::cMission_Data ghost_weapon = row(1000);
  ghost_weapon.Mission_Index = 1901;
  ghost_weapon.Reward_Type = data::REWARD_TYPE::WEAPON_1001;
  ghost_weapon.Get_Value = 99999;  // no such weapon
  // Replaces the loaded lists, so these two rows are the only missions the check can look at.
  missions().Repeat_Mission_Data = {zero, ghost_weapon};
  missions().Daily_Mission_Data.clear();
  store().Mission_Data_Setting(1900, MISSION_CLEAR_STATE::UNCOMPLETED, 0);
  store().Mission_Data_Setting(1901, MISSION_CLEAR_STATE::UNCOMPLETED, 40);
  EXPECT_FALSE(missions().Mission_Complete_Check());
  EXPECT_EQ(missions().Mission_Count_Return(1900), 0);
  // The count is four times the target and still untouched: a reward that cannot be given must not
  // use it up.
  EXPECT_EQ(missions().Mission_Count_Return(1901), 40);
  EXPECT_EQ(paid_total(), 0);

  // The tables check turns such a mission row away.
  data::Table_Report report;
  auto rows = data::TableLoader<data::cMission_Data>::Load_Text(
      "Data_CSV/Mission_Data",
      "Mission_Index,Mission_Type,Info_Text_Key,Mission_Count,Reward_Type,Img_Name,Get_Value,Navigation_Type\n@\n"
      "1000,REPEAT,901,0,GOLD,Icon_Gold,30,SCENARIO_UI\n1001,REPEAT,902,20,COIN,Icon_Coin,3000,SCENARIO_UI\n@\n",
      report);
  ASSERT_TRUE(rows);
  // The row with a target of 0 is rejected and counted in the report, while the good row after it
  // is still loaded.
  EXPECT_EQ(rows->size(), 1u);
  EXPECT_EQ(report.rows_rejected, 1);
}

TEST_F(Missions, EveryCounterPlayRaisesHasItsRowInTheList) {
  // A list kept by hand. Its 20 ids match the number of rows expected in the panel below, so a new
  // mission changes both.
  const int ids[] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 2001, 2002, 2003,
                     2004, 2005, 2006, 2007, 2008, 2010, 2011, 2012, 2013};
  for (int id : ids) {
    const data::cMission_Data* m = data::DataTables::instance().Data_CSVTable().Find_Mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_GE(m->Mission_Count, 1) << id;
  }
  // Starts at a value no check expects, so the comparison at the end also shows that the callback
  // ran.
  int navigated = -1;
  // Both missions are set before the panel opens, so the rows are built from these states.
  store().Mission_Data_Setting(2003, MISSION_CLEAR_STATE::COMPLETE, 3);
  store().Mission_Data_Setting(1001, MISSION_CLEAR_STATE::UNCOMPLETED, 7);
  core::Link_Script::i().Mission_UI_Panel(0, [&](int n) { navigated = n; });
  frame();
  ASSERT_EQ(live("MISSION_UI_Panel"), 1);
  EXPECT_TRUE(shown("Repeat_Scroll_View"));
  EXPECT_FALSE(shown("Daily_Scroll_View"));
  std::vector<MISSION_LIST_Script*> rows;
  world_.find("MISSION_UI_Panel")->get_components_in_children(rows, true);
  int visible = 0;
  // Asks each row for its own flag, so the daily rows count as well although their view is hidden
  // at this point.
  for (auto* r : rows) visible += r->object().active_self() ? 1 : 0;
  EXPECT_EQ(visible, 20) << "one row per mission of the table";
  EXPECT_EQ(text_of("Count_Text"), "0");  // the first repeat row, mission 1000

  tap("Daily_Tap_Button");
  EXPECT_TRUE(shown("Daily_Scroll_View"));
  EXPECT_FALSE(shown("Repeat_Scroll_View"));
  // The third daily row (2003) is complete: its way there is gone.
  engine::GameObject* third = world_.find("Daily_Scroll_View")->children()[2];
  EXPECT_TRUE(third->find_descendant("Completed_OJ")->active_self());
  EXPECT_FALSE(third->find_descendant("Uncompleted_OJ")->active_self());
  tap("Daily_List_Button_1");  // mission 2002: Bonus mode
  EXPECT_EQ(navigated, static_cast<int>(data::MISSION_NAVIGATION::BONUS_MODE_UI));
  EXPECT_EQ(live("MISSION_UI_Panel"), 0);
}

TEST_F(Missions, TheRewardPopupShowsOneHeadingAndTheGoodsOrTheWeapon) {
  struct Case {
    MISSION_TYPE type;
    bool goods;
    int value;
    const char* heading;
    std::string weapon_text;
  };
  std::string name, sprite;
  // The expected name comes from the same lookup the game offers, so the case follows the table.
  // Id 4242 has no name there and is shown as its number, "#4242".
  ASSERT_TRUE(Mission_Weapon(1001, name, sprite));
  const Case cases[] = {{MISSION_TYPE::REPEAT, true, 3000, "Repeat_Text_OJ", ""},
                        {MISSION_TYPE::DAILY, true, 10, "Daily_Text_OJ", ""},
                        {MISSION_TYPE::CHAPTER, false, 1001, "Chapter_Text_OJ", name},
                        {MISSION_TYPE::CHAPTER, false, 4242, "Chapter_Text_OJ", "#4242"}};
  for (const Case& c : cases) {
    MISSION_REWARD_INIT_DATA d;
    d.Mission_Type = c.type;
    d.Info_Text_Key = c.goods ? 901 : MISSION_REWARD_UI_Script::kWeaponRewardText;
    d.Goods_Check = c.goods;
    d.Reward_Img_Name = "Icon_Coin";
    d.Reward_Value = c.value;
    bool closed = false;
    core::Link_Script::i().Mission_Reward_UI_Panel(d.To_Json(), [&] { closed = true; });
    frame();
    // Exactly one of the three headings may be visible. The conversion to std::string makes this
    // compare the text and not the pointers.
    for (const char* h : {"Repeat_Text_OJ", "Daily_Text_OJ", "Chapter_Text_OJ"}) EXPECT_EQ(shown(h), std::string(h) == c.heading);
    EXPECT_EQ(shown("Goods_Reward_UI_OJ"), c.goods);
    EXPECT_EQ(shown("Weapon_Reward_UI_OJ"), !c.goods);
    if (c.goods) {
      EXPECT_EQ(text_of("Goods_Value_Text"), "x " + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, c.value));
    } else {
      EXPECT_EQ(text_of("Weapon_Name_Text"), c.weapon_text);
      // The weapon's name must also be filled into the sentence above it, not only into its own
      // label.
      EXPECT_NE(text_of("Info_Text").find(c.weapon_text), std::string::npos) << text_of("Info_Text");
    }
    tap("OK_Button");
    EXPECT_TRUE(closed);
    EXPECT_EQ(live("MISSION_REWARD_UI_Panel"), 0);
  }
}

}  // namespace
}  // namespace meta_test
