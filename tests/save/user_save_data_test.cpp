/*
 * Checks the player's record store over its whole life: first start, play, failed saves, damaged
 * entries and restore from a download. Data_Init has to run first; it takes the stored record,
 * else the last good copy, else first-run values, and stores the result. Play then changes the
 * record in memory, and Save_Data repairs it, encrypts it, checks the text and flushes it to disk.
 * Tests that ask what was really stored open a second connection or call stored_text(), because
 * the fixture's own connection also sees changes that are still pending.
 */
#include "save/user_save_data_script.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <functional>

#include "engine/random.h"
#include "save/encryption_tools.h"
#include "save/save_dump.h"
#include "save_fixture.h"

namespace {

using namespace save;
using save_test::SaveFixture;

class UserSaveTest : public SaveFixture {};

TEST_F(UserSaveTest, FirstStartStoresTheFlagAndTheFirstRecord) {
  // Locale and device ID must be set before Data_Init, which derives the first language and the
  // user ID from them.
  platform_.set_locale("ko_KR.UTF-8");
  platform_.set_device_id("a1b2c3d4e5f60718293a4b5c");
  ASSERT_TRUE(store().Data_Init());

  // What is on disk, read by a fresh store.
  engine::Prefs disk;
  ASSERT_TRUE(disk.open_in_folder(dir()));
  EXPECT_EQ(disk.get_string("First_Load_Check"), "True");
  auto stored = EncryptionTools::Decrypt(disk.get_string("SAVE_GAME_DATA"));
  ASSERT_TRUE(stored);
  const SAVE_GAME_DATA& r = *stored;
  // The record in memory and the one on disk must be equal right after the first start, so a game
  // that is killed at once starts again with the same name and ID.
  EXPECT_EQ(r, record());
  EXPECT_EQ(r.User_Coin, 7000);
  EXPECT_EQ(r.User_DCoin, 7000);
  EXPECT_EQ(r.User_Weapon_Slot, (std::array<int, 2>{1000, 3000}));
  EXPECT_EQ(r.User_Defense_Slot, 11);
  EXPECT_TRUE(r.Intro);
  EXPECT_EQ(r.User_Level, 1);
  EXPECT_EQ(r.User_HP, 8);
  EXPECT_EQ(r.Car_HP, 4);
  EXPECT_EQ(r.AD_Health_Count, 10);
  EXPECT_EQ(r.Bonus_Count, 3);
  EXPECT_EQ(r.Attendance_State[0], ATTENDANCE_STATE::UNLOCK);
  EXPECT_EQ(r.Attendance_State[1], ATTENDANCE_STATE::LOCK);
  EXPECT_EQ(r.Attendance_Day, 10);  // the fake device's day of the month
  EXPECT_EQ(r.Language_Index, SystemLanguage::Korean);
  // The first 12 characters of the device ID, in upper case.
  EXPECT_EQ(r.User_ID, "A1B2C3D4E5F6");
  ASSERT_TRUE(r.User_Name);
  EXPECT_EQ(r.User_Name->rfind("Player", 0), 0u);
  // "Player" and five digits make 11 characters; the digits are random, so only the form is
  // checked.
  EXPECT_EQ(r.User_Name->size(), 11u);
  EXPECT_EQ(r.Blood_Type, BLOOD_TYPE::RED);
  EXPECT_EQ(r.FPS, FPS_TYPE::FPS60);
  EXPECT_FALSE(r.GDPR_Complete_Check);  // no country check installed: consent is asked
  for (int w : {1000, 3000, 11}) EXPECT_EQ(r.Weapon_Save_Data.at(w).Buy_State, WEAPON_BUY_STATE::BUYOK) << w;
  ASSERT_EQ(r.Stage_Clear_Save_Data.size(), 7u);
  ASSERT_EQ(r.Defense_Clear_Save_Data.size(), 5u);
  EXPECT_EQ(r.Stage_Clear_Save_Data.at(1).Detail_Data.at(STAGE_DIFFICULTY::EASY).Clear_State,
            STAGE_CLEAR_STATE::UNLOCK);
  // Seven stages with four difficulties each give 28 entries, of which just stage 1 on EASY is
  // open. The loop skips that one and expects the other 27 to be locked.
  for (int stage = 1; stage <= 7; ++stage) {
    const auto& details = r.Stage_Clear_Save_Data.at(stage).Detail_Data;
    ASSERT_EQ(details.size(), 4u);
    for (const auto& [difficulty, detail] : details) {
      if (stage == 1 && difficulty == STAGE_DIFFICULTY::EASY) continue;
      EXPECT_EQ(detail.Clear_State, STAGE_CLEAR_STATE::LOCK) << stage;
    }
  }
  EXPECT_EQ(r.Defense_Clear_Save_Data.at(1).Detail_Data.at(STAGE_DIFFICULTY::EASY).Clear_State,
            STAGE_CLEAR_STATE::UNLOCK);
  // The frame rate is derived from the record's FPS setting by Data_Init and is not a stored value
  // of its own.
  EXPECT_EQ(store().Target_Frame_Rate, 60);
}

TEST_F(UserSaveTest, RestartLoadsTheStoredRecordAndItsFrameRate) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 1234;
  record().FPS = FPS_TYPE::FPS30;
  ASSERT_TRUE(store().Save_Data());
  record().User_Coin = 99;  // changed but not saved: lost at the restart
  restart();
  ASSERT_TRUE(store().Data_Init());
  EXPECT_EQ(record().User_Coin, 1234);
  EXPECT_EQ(record().FPS, FPS_TYPE::FPS30);
  // Follows the loaded FPS30; the first-run value would have been 60.
  EXPECT_EQ(store().Target_Frame_Rate, 30);
}

TEST_F(UserSaveTest, UserNameAndUserId) {
  // The number is filled with zeros to five digits, so each such name has the same length.
  EXPECT_EQ(User_Name_For(42), "Player00042");
  EXPECT_EQ(User_Name_For(99998), "Player99998");
  EXPECT_EQ(User_ID_From_Device("0123456789abcdef"), "0123456789AB");
  EXPECT_EQ(User_ID_From_Device("abc"), "ABC");  // shorter than 12: all of it
  std::string random_id = User_ID_From_Device("");
  EXPECT_EQ(random_id.size(), 12u);
  // A made-up ID keeps the form of a real one: 12 upper-case hexadecimal digits.
  EXPECT_EQ(random_id.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  platform_.set_device_id("short");
  ASSERT_TRUE(store().Data_Init());
  EXPECT_EQ(record().User_ID, "SHORT");
}

TEST_F(UserSaveTest, FirstLanguageFollowsTheDevice) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  } cases[] = {{"ja_JP.UTF-8", SystemLanguage::Japanese},      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
               {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional}, {"pt_BR", SystemLanguage::Portuguese},
               {"id_ID", SystemLanguage::Indonesian},          {"vi_VN", SystemLanguage::Vietnamese},
               {"nl_NL.UTF-8", SystemLanguage::English},       {"C", SystemLanguage::English}};
  // Chinese is decided by the region, CN or TW, while the other languages listed here need no such
  // distinction. A locale with no matching language gives English. First_Language_Init asks the
  // platform anew on each call, so one store serves all cases.
  for (const Case& c : cases) {
    platform_.set_locale(c.locale);
    EXPECT_EQ(store().First_Language_Init(), c.language) << c.locale;
  }
  record().Language_Index = SystemLanguage::Thai;
  // The language menu works with list positions: Thai stands at 12 and French at 8. Writing a
  // position and reading it back must give the same number, or the menu would mark another
  // language than the one in use.
  EXPECT_EQ(store().Get_Language_To_ListIndex(), 12);
  store().Language_Index_Init(8);
  EXPECT_EQ(record().Language_Index, SystemLanguage::French);
  EXPECT_EQ(store().Language_Index_Return(), 8);
  store().Language_Index_Init(15);  // no such position: unchanged
  EXPECT_EQ(record().Language_Index, SystemLanguage::French);
}

TEST_F(UserSaveTest, RewardsAreGrantedAndSaved) {
  ASSERT_TRUE(store().Data_Init());
  // field picks the member that the reward should change, so one loop can check every currency.
  struct Case {
    REWARD_TYPE type;
    int value;
    std::function<int(const SAVE_GAME_DATA&)> field;
    int change;
  } currencies[] = {
      {REWARD_TYPE::GOLD, 30, [](const SAVE_GAME_DATA& r) { return r.User_Gold; }, 30},
      {REWARD_TYPE::COIN, 250, [](const SAVE_GAME_DATA& r) { return r.User_Coin; }, 250},
      {REWARD_TYPE::GRENADE, 2, [](const SAVE_GAME_DATA& r) { return r.User_Grenade; }, 2},
      {REWARD_TYPE::RECOVERY, 3, [](const SAVE_GAME_DATA& r) { return r.User_Recovery; }, 3},
      {REWARD_TYPE::COIN2, 500, [](const SAVE_GAME_DATA& r) { return r.User_DCoin; }, 500},
  };
  for (const Case& c : currencies) {
    // Compares with the amount before, since the purses start at different values and keep growing
    // from case to case.
    int before = c.field(record());
    ASSERT_TRUE(store().Reawrad_Data_Save(c.type, c.value));
    EXPECT_EQ(c.field(record()) - before, c.change) << static_cast<int>(c.type);
    // No Save_Data was called here: granting a reward has to store it by itself, or a reward
    // already shown to the player could be lost.
    auto stored = EncryptionTools::Decrypt(stored_text(dir()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(c.field(*stored), c.field(record())) << "granted but not saved";
  }
  // A purse never overflows.
  record().User_Coin = INT_MAX - 10;
  // Only 10 fit below the limit, so 100 more coins stop at INT_MAX and do not wrap to a negative
  // amount.
  store().Reawrad_Data_Save(REWARD_TYPE::COIN, 100);
  EXPECT_EQ(record().User_Coin, INT_MAX);
}

TEST_F(UserSaveTest, WeaponRewardsBuyOrUnlock) {
  ASSERT_TRUE(store().Data_Init());
  // An unlock reward lifts a locked weapon to UNLOCK but must not take a bought one back to it. A
  // weapon reward ends at BUYOK from a locked and from an unlocked state alike.
  struct Case {
    WEAPON_BUY_STATE before;
    REWARD_TYPE type;
    WEAPON_BUY_STATE after;
  } cases[] = {
      {WEAPON_BUY_STATE::BUYOK, REWARD_TYPE::WEAPON_UNLOCK_1003, WEAPON_BUY_STATE::BUYOK},
      {WEAPON_BUY_STATE::LOCK, REWARD_TYPE::WEAPON_UNLOCK_1003, WEAPON_BUY_STATE::UNLOCK},
      {WEAPON_BUY_STATE::UNLOCK, REWARD_TYPE::WEAPON_UNLOCK_1003, WEAPON_BUY_STATE::UNLOCK},
      {WEAPON_BUY_STATE::LOCK, REWARD_TYPE::WEAPON_1003, WEAPON_BUY_STATE::BUYOK},
      {WEAPON_BUY_STATE::UNLOCK, REWARD_TYPE::WEAPON_1003, WEAPON_BUY_STATE::BUYOK},
  };
  for (const Case& c : cases) {
    // Puts the weapon back into the case's starting state, because the case before left its own
    // result in the record.
    store().Weapon_Buy_State_Change(1003, c.before);
    ASSERT_TRUE(store().Reawrad_Data_Save(c.type, 1003));
    EXPECT_EQ(store().Weapon_Buy_State(1003), c.after) << static_cast<int>(c.type) << " from "
                                                       << static_cast<int>(c.before);
  }
  // Car weapons and their unlocks use the small numbers.
  ASSERT_TRUE(store().Reawrad_Data_Save(REWARD_TYPE::CARWEAPON_UNLOCK_23, 23));
  EXPECT_EQ(store().Weapon_Buy_State(23), WEAPON_BUY_STATE::UNLOCK);

  // A weapon number no table knows and a reward type that does not exist change nothing.
  SAVE_GAME_DATA before = record();
  int errors = engine::log::error_count();
  // Both calls return true although nothing is granted, so callers can't use the result to learn
  // whether a reward was known. The unknown weapon shows up in the error log instead.
  EXPECT_TRUE(store().Reawrad_Data_Save(REWARD_TYPE::WEAPON_1003, 4242));
  EXPECT_GT(engine::log::error_count(), errors);
  EXPECT_TRUE(store().Reawrad_Data_Save(static_cast<REWARD_TYPE>(555), 1003));
  // The time of last play may move with these calls, so it is taken over before the records are
  // compared; everything else must be unchanged.
  before.Last_Game_Time = record().Last_Game_Time;
  EXPECT_EQ(record(), before);
  // Asking about an unknown weapon gives neutral answers, level 0 and LOCK.
  EXPECT_EQ(store().Weapon_Level(4242), 0);
  EXPECT_EQ(store().Weapon_Buy_State(4242), WEAPON_BUY_STATE::LOCK);

  // The tables' own lookup replaces the reward list once installed.
  USER_SAVE_DATA_Script::Set_Weapon_Table_Lookup([](int w) { return w == 4242; });
  // With the lookup installed, 4242 counts as known and starts at level 1. Weapon 1003 now reads
  // as unknown with level 0, although the record holds it as bought.
  EXPECT_EQ(store().Weapon_Level(4242), 1);
  EXPECT_EQ(store().Weapon_Level(1003), 0);
  // The lookup is shared by the whole process and outlives this store, so it is taken out again
  // before other tests run.
  USER_SAVE_DATA_Script::Set_Weapon_Table_Lookup(nullptr);
}

TEST_F(UserSaveTest, ChapterUnlockRule) {
  ASSERT_TRUE(store().Data_Init());
  EXPECT_TRUE(store().Chapter_Unlock_Return(1, STAGE_DIFFICULTY::EASY));
  // After the first start only chapter 1 is open, and only on EASY.
  EXPECT_FALSE(store().Chapter_Unlock_Return(2, STAGE_DIFFICULTY::EASY));
  EXPECT_FALSE(store().Chapter_Unlock_Return(1, STAGE_DIFFICULTY::NORMAL));
  // Checking chapter 2 created its entries with the defaults.
  EXPECT_EQ(store().Chapter_Clear_Return(14, STAGE_DIFFICULTY::EASY), CHAPTER_CLEAR_STATE::LOCK);

  // Chapters are keyed by their last stage, seven stages to a chapter, so chapter 2 is entry 14.
  // COMPLETE there opens the chapter, and so does REWARD_OK below.
  store().Chapter_Clear_Chage(14, STAGE_DIFFICULTY::EASY, CHAPTER_CLEAR_STATE::COMPLETE);
  EXPECT_TRUE(store().Chapter_Unlock_Return(2, STAGE_DIFFICULTY::EASY));
  store().Chapter_Clear_Chage(14, STAGE_DIFFICULTY::EASY, CHAPTER_CLEAR_STATE::REWARD_OK);
  EXPECT_TRUE(store().Chapter_Unlock_Return(2, STAGE_DIFFICULTY::EASY));

  // An open state is not enough: there must be at least as many chapter
  // entries as the chapter's number.
  record().Chapter_Save_Data.clear();
  // Entry 28 belongs to chapter 4. UNCOMPLETED counts as open, yet with a single entry in the map
  // the count rule still keeps the chapter closed.
  store().Chapter_Clear_Chage(28, STAGE_DIFFICULTY::EASY, CHAPTER_CLEAR_STATE::UNCOMPLETED);
  EXPECT_FALSE(store().Chapter_Unlock_Return(4, STAGE_DIFFICULTY::EASY));  // entries: 28
  // Adds the entry with default values. Its state does not matter for chapter 4; only the number
  // of entries does.
  store().Chapter_Dictionary_Check(7);
  store().Chapter_Dictionary_Check(14);
  EXPECT_FALSE(store().Chapter_Unlock_Return(4, STAGE_DIFFICULTY::EASY));  // entries: 7, 14, 28
  // The fourth entry: 4 entries for chapter 4 meet the rule.
  store().Chapter_Dictionary_Check(21);
  EXPECT_TRUE(store().Chapter_Unlock_Return(4, STAGE_DIFFICULTY::EASY));   // entries: 7, 14, 21, 28

  // Defense chapters are five stages long.
  EXPECT_TRUE(store().Defense_Chapter_Unlock_Return(1, STAGE_DIFFICULTY::EASY));
  EXPECT_FALSE(store().Defense_Chapter_Unlock_Return(2, STAGE_DIFFICULTY::EASY));
  // Chapter 2 is keyed by stage 10 here, twice five, and merely asking about it has created the
  // entry.
  EXPECT_EQ(record().Defense_Chapter_Save_Data.count(10), 1u);
  // There is no chapter 0 and NONE is no playable difficulty; both read as closed.
  EXPECT_FALSE(store().Chapter_Unlock_Return(0, STAGE_DIFFICULTY::EASY));
  EXPECT_FALSE(store().Chapter_Unlock_Return(1, STAGE_DIFFICULTY::NONE));
}

TEST_F(UserSaveTest, StagesMissionsAndPasses) {
  ASSERT_TRUE(store().Data_Init());
  EXPECT_EQ(store().Last_Stage_Return(), 1);
  EXPECT_EQ(store().Last_Defense_Return(), 1);
  store().Stage_Clear_State_Chage(1, STAGE_CLEAR_STATE::CLEAR, STAGE_DIFFICULTY::EASY);
  store().Stage_Clear_State_Chage(2, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  // Stage 1 is cleared and stage 2 is open, so the stage to play next is 2.
  EXPECT_EQ(store().Last_Stage_Return(), 2);
  for (int s = 1; s <= 7; ++s) store().Stage_Clear_State_Chage(s, STAGE_CLEAR_STATE::CLEAR, STAGE_DIFFICULTY::EASY);
  // With all seven cleared and none left open, the answer stays at the last cleared stage and does
  // not run on to an eighth.
  EXPECT_EQ(store().Last_Stage_Return(), 7);
  record().Last_Stage_Difficulty = STAGE_DIFFICULTY::NORMAL;
  // The answer depends on the difficulty played last. Nothing is open on NORMAL yet, so it is 0,
  // which callers must not use as a stage number.
  EXPECT_EQ(store().Last_Stage_Return(), 0);

  // Stars are numbered from 0 to 2. Reading outside that range gives false, and setting star -1 is
  // ignored.
  EXPECT_FALSE(store().Stage_Clear_Star_Return(3, 1, STAGE_DIFFICULTY::HARD));
  store().Stage_Clear_Star_True(3, 1, STAGE_DIFFICULTY::HARD);
  EXPECT_TRUE(store().Stage_Clear_Star_Return(3, 1, STAGE_DIFFICULTY::HARD));
  EXPECT_FALSE(store().Stage_Clear_Star_Return(3, 3, STAGE_DIFFICULTY::HARD));  // no fourth star, no crash
  store().Stage_Clear_Star_True(3, -1, STAGE_DIFFICULTY::HARD);
  EXPECT_EQ(store().Stage_Clear_State_Return(20, STAGE_DIFFICULTY::HELL), STAGE_CLEAR_STATE::LOCK);
  // Stage 20 was not in the record. Asking for its state added it with all four difficulties, so
  // later code can rely on a full set of details.
  EXPECT_EQ(record().Stage_Clear_Save_Data.at(20).Detail_Data.size(), 4u);

  store().Mission_Count_Plus(101, 3);
  store().Mission_Count_Plus(101, 4);
  // Counts add up, 3 and 4 to 7, while the state stays UNCOMPLETED: reaching a goal does not
  // complete a mission by itself.
  EXPECT_EQ(store().Mission_Count_Return(101), 7);
  EXPECT_EQ(store().Mission_State_Return(101), MISSION_CLEAR_STATE::UNCOMPLETED);
  // Sets state and count together, replacing the 7 where Mission_Count_Plus would add to it.
  store().Mission_Data_Setting(101, MISSION_CLEAR_STATE::COMPLETE, 0);
  EXPECT_EQ(store().Mission_State_Return(101), MISSION_CLEAR_STATE::COMPLETE);
  EXPECT_EQ(store().Mission_Count_Return(101), 0);

  EXPECT_EQ(store().Pass_State_Return(5, STAGE_DIFFICULTY::EASY), PASS_STATE::UNCOMPLETED);
  store().Pass_Clear_Change(5, STAGE_DIFFICULTY::EASY, PASS_STATE::CLEAR);
  EXPECT_EQ(store().Pass_State_Return(5, STAGE_DIFFICULTY::EASY), PASS_STATE::CLEAR);
  // Normal and Defense passes have separate maps, so clearing pass 5 in one leaves pass 5 in the
  // other untouched.
  EXPECT_EQ(store().Defense_Pass_State_Return(5, STAGE_DIFFICULTY::EASY), PASS_STATE::UNCOMPLETED);
  EXPECT_EQ(record().Pass_Save_Data.at(5).Detail_Data.size(), 4u);
}

TEST_F(UserSaveTest, DailyResetOnANewDayOfTheMonth) {
  // The first start stores the day of the month, and later checks compare only with that number.
  ASSERT_TRUE(store().Data_Init());  // day 10
  record().AD_Shop_Count = 5;
  record().Bonus_Count = 0;
  record().Attendance_State[0] = ATTENDANCE_STATE::COMPLETE;
  store().Attendance_Day_Check();  // same day: nothing
  EXPECT_EQ(record().Bonus_Count, 0);

  // Moves the wall clock to the 11th, so the stored 10 no longer matches.
  platform_.advance(std::chrono::hours(24));
  store().Attendance_Day_Check();
  EXPECT_EQ(record().Attendance_Day, 11);
  EXPECT_EQ(record().AD_Shop_Count, 0);
  EXPECT_EQ(record().Bonus_Count, 3);
  EXPECT_EQ(record().AD_Health_Count, 10);
  // The first day was collected, so the new day opens the second one.
  EXPECT_EQ(record().Attendance_State[1], ATTENDANCE_STATE::UNLOCK);
  EXPECT_TRUE(store().Attendance_Unlock_Check());
  // The check saves on its own; otherwise quitting now and starting again would grant the daily
  // reset a second time.
  auto stored = EncryptionTools::Decrypt(stored_text(dir()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Bonus_Count, 3);

  // The same day of a later month is not a new day.
  record().Bonus_Count = 1;
  platform_.set_wall(platform_.wall_now() + std::chrono::days(31));  // 11 April
  store().Attendance_Day_Check();
  EXPECT_EQ(record().Bonus_Count, 1);

  // A finished track starts again.
  record().Attendance_State.fill(ATTENDANCE_STATE::COMPLETE);
  EXPECT_TRUE(store().Attendance_Complete_Check());
  platform_.advance(std::chrono::hours(24));
  store().Attendance_Day_Check();
  EXPECT_EQ(record().Attendance_State[0], ATTENDANCE_STATE::UNLOCK);
  EXPECT_EQ(record().Attendance_State[1], ATTENDANCE_STATE::LOCK);
}

TEST_F(UserSaveTest, DefenseStartForOlderRecords) {
  ASSERT_TRUE(store().Data_Init());
  // Takes away what a record without Defense mode lacks: its stages, its coins and its first
  // weapon.
  record().Defense_Clear_Save_Data.clear();
  record().User_DCoin = 3;
  record().Weapon_Save_Data.erase(11);
  store().DefenseMode_Additional();
  // The 3 coins are replaced by the starting amount and not added to it, which would give 7003.
  EXPECT_EQ(record().User_DCoin, 7000);
  EXPECT_EQ(record().Defense_HP, 8);
  EXPECT_EQ(record().Car_HP, 4);
  EXPECT_EQ(store().Weapon_Buy_State(11), WEAPON_BUY_STATE::BUYOK);
  EXPECT_EQ(store().Defense_Clear_State_Return(1, STAGE_DIFFICULTY::EASY), STAGE_CLEAR_STATE::UNLOCK);
  EXPECT_EQ(record().Defense_Clear_Save_Data.size(), 5u);
  // A record that already has its Defense start keeps its coins.
  record().User_DCoin = 3;
  // The first call has filled in the Defense stages, so the second one changes nothing. Without
  // that rule each call would refill the purse.
  store().DefenseMode_Additional();
  EXPECT_EQ(record().User_DCoin, 3);
}

TEST_F(UserSaveTest, FailedSavesKeepTheStoredRecord) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 500;
  ASSERT_TRUE(store().Save_Data());
  // The text as stored, byte for byte; both failures below must leave exactly this behind.
  const std::string good = stored_text(dir());

  // Text the JSON writer refuses (not UTF-8): nothing is written.
  record().User_Coin = 600;
  record().User_Name = std::string("\xff\xfe");
  int errors = engine::log::error_count();
  EXPECT_FALSE(store().Save_Data());
  EXPECT_GT(engine::log::error_count(), errors);
  EXPECT_EQ(stored_text(dir()), good);
  EXPECT_EQ(prefs_.get_string("SAVE_GAME_DATA"), good);  // not even pending in memory

  // The store file is held by someone else: the flush fails, the file keeps the old record.
  record().User_Name = "Player00001";
  // A second connection that begins an immediate transaction holds SQLite's write lock, so the
  // store's own flush can't get it.
  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open((dir() + "/prefs.sqlite").c_str(), &blocker), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store().Save_Data());
  // The lock has to be released before the next save is tried.
  sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(blocker);
  EXPECT_EQ(stored_text(dir()), good);
  // The next save goes through.
  ASSERT_TRUE(store().Save_Data());
  auto stored = EncryptionTools::Decrypt(stored_text(dir()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->User_Coin, 600);
}

// A disk that fills during play: every failed save is retried, counted and
// told to the player once per failing streak; the first good save clears it.
TEST_F(UserSaveTest, FailingSavesAreRetriedAndTold) {
  int notices = 0;
  // The notice is kept beyond this call and refers to a local counter, so it must be removed
  // before the test returns.
  USER_SAVE_DATA_Script::Set_Save_Failure_Notice([&] { ++notices; });
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 500;
  ASSERT_TRUE(store().Save_Data());
  const std::string good = stored_text(dir());

  ASSERT_TRUE(prefs_.set_size_limit(1));  // no room beyond what the file holds
  // 400 missions make the encrypted record grow past the room the file has, so the save fails as
  // on a full disk.
  for (int m = 0; m < 400; ++m) store().Mission_Count_Plus(m, m);  // a record that needs more room
  record().User_Coin = 900;
  EXPECT_FALSE(store().Save_Data());
  EXPECT_FALSE(store().Save_Data());
  // A retry counts like an ordinary save: two saves and one retry make three failures, but only
  // the first one tells the player.
  EXPECT_FALSE(store().Retry_Unsaved_Progress());
  EXPECT_TRUE(store().Progress_Unsaved());
  EXPECT_EQ(store().Save_Failure_Count(), 3);
  EXPECT_EQ(notices, 1) << "one notice per failing streak";
  EXPECT_EQ(stored_text(dir()), good);

  ASSERT_TRUE(prefs_.set_size_limit(0));  // space again
  // The retry writes the record as it is now, with the 900 coins, and not the text of an earlier
  // attempt. Success also ends the failing streak.
  EXPECT_TRUE(store().Retry_Unsaved_Progress());
  EXPECT_FALSE(store().Progress_Unsaved());
  EXPECT_EQ(EncryptionTools::Decrypt(stored_text(dir()))->User_Coin, 900);

  ASSERT_TRUE(prefs_.set_size_limit(1));
  record().Mission_Save_Data[9999].Clear_Count = 1;
  // The file has grown with the last good save, so another 400 missions are needed to run out of
  // room again.
  for (int m = 400; m < 800; ++m) store().Mission_Count_Plus(m, m);
  EXPECT_FALSE(store().Save_Data());
  EXPECT_EQ(notices, 2) << "a new streak is told again";
  USER_SAVE_DATA_Script::Set_Save_Failure_Notice(nullptr);
}

TEST_F(UserSaveTest, CurrenciesCountsAndLevelsSaturate) {
  struct Case {
    int base;
    int64_t plus;
    int sum;
  } cases[] = {{100, 23, 123},       {INT_MAX, 1, INT_MAX},  {INT_MAX, INT64_MAX, INT_MAX},
               {5, -10, 0},          {0, INT64_MIN, 0},      {INT_MAX, -INT_MAX, 0}};
  // The sum is held between 0 and INT_MAX: 5 - 10 gives 0. INT_MAX + INT64_MAX does not even fit
  // 64 bits, so the limits can't simply be applied after a plain addition.
  for (const Case& c : cases) EXPECT_EQ(Add_Clamped(c.base, c.plus), c.sum) << c.base << " + " << c.plus;

  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = INT_MAX;
  record().User_Gold = INT_MAX;
  ASSERT_TRUE(store().Reawrad_Data_Save(REWARD_TYPE::COIN, 500));
  ASSERT_TRUE(store().Reawrad_Data_Save(REWARD_TYPE::GOLD, INT_MAX));
  EXPECT_EQ(record().User_Coin, INT_MAX);
  EXPECT_EQ(record().User_Gold, INT_MAX);
  store().Mission_Count_Plus(3, INT_MAX);
  // A second INT_MAX on top of the first must leave the count where it is.
  store().Mission_Count_Plus(3, INT_MAX);
  EXPECT_EQ(store().Mission_Count_Return(3), INT_MAX);
  restart();
  ASSERT_TRUE(store().Data_Init());
  // INT_MAX is a legal amount. If the reader took it for out of range, a full purse would be empty
  // after the restart.
  EXPECT_EQ(record().User_Coin, INT_MAX) << "stored as it was, not repaired to 0";
}

// The reader bounds what a record may hold: levels, and map sizes, so a
// padded record cannot make every later save slower.
TEST_F(UserSaveTest, TheRecordReaderBoundsLevelsAndMaps) {
  ASSERT_TRUE(store().Data_Init());
  // Works on the JSON text and not on the record, so the values pass through the reader exactly as
  // a stored text would.
  engine::Json j = engine::Json::parse(To_Json_Text(record()));
  j["User_Level"] = INT_MAX;
  j["Weapon_Save_Data"]["1000"]["Level"] = INT_MAX;
  // 20,000 well-formed missions: nothing is wrong with any single entry, only with their number.
  for (int m = 0; m < 20000; ++m) j["Mission_Save_Data"][std::to_string(100000 + m)] = {{"Clear_Count", 1}};
  std::string error;
  std::vector<std::string> repairs;
  auto read = From_Json_Text(j.dump(), &error, &repairs);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->User_Level, SAVE_GAME_DATA::kMostLevel);
  EXPECT_EQ(read->Weapon_Save_Data.at(1000).Level, SAVE_GAME_DATA::kMostLevel);
  // The surplus is dropped and the rest kept, so a padded record still loads with exactly the
  // allowed number of entries.
  EXPECT_EQ(read->Mission_Save_Data.size(), SAVE_GAME_DATA::kMostMapEntries);
  EXPECT_FALSE(repairs.empty());
  // Control characters of stored text are escaped before they reach a log line.
  j["Language_Index"] = "Eng\nlish\x1b[2J";
  // Starts a new list, so the search below looks only at messages from this second read.
  repairs.clear();
  ASSERT_TRUE(From_Json_Text(j.dump(), &error, &repairs));
  bool escaped = false;
  // The unknown language name is quoted in its repair message. Its line break must appear there as
  // the four characters \x0a, or one stored value could spread over several log lines.
  for (const std::string& r : repairs) {
    EXPECT_EQ(r.find('\n'), std::string::npos) << r;
    EXPECT_EQ(r.find('\x1b'), std::string::npos) << r;
    escaped = escaped || r.find("\\x0a") != std::string::npos;
  }
  EXPECT_TRUE(escaped);
}

TEST_F(UserSaveTest, OutOfShapeValuesAreRepairedBeforeStoring) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = -40;
  record().User_HP = 12;
  ASSERT_TRUE(store().Save_Data());
  // The repair reaches the record in memory too, -40 to 0 and 12 to 8, so play goes on with the
  // same values that a restart would load.
  EXPECT_EQ(record().User_Coin, 0);
  EXPECT_EQ(record().User_HP, 8);
  auto stored = EncryptionTools::Decrypt(stored_text(dir()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, record());
}

// Stored texts that cannot be decoded: the game starts from first-run values
// and the text is kept aside.
// The save checks that what it stores decrypts to the text it wrote: a
// cipher that goes wrong must not replace the player's good record.
TEST_F(UserSaveTest, ACipherThatGoesWrongIsCaughtBeforeStoring) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 500;
  ASSERT_TRUE(store().Save_Data());
  const std::string good = stored_text(dir());
  // fault changes the cipher's output text before the save gets to see it.
  struct Case {
    const char* what;
    std::function<void(std::string&)> fault;
  };
  const Case cases[] = {
      // The first block changes: the text still decrypts, to other bytes.
      {"a letter of the first block", [](std::string& t) { t[2] = t[2] == 'A' ? 'B' : 'A'; }},
      // The last block changes: its padding no longer reads.
      {"a letter of the last block", [](std::string& t) { t[t.size() - 6] = t[t.size() - 6] == 'A' ? 'B' : 'A'; }},
      {"a block lost", [](std::string& t) { t.erase(0, 24); }},
  };
  for (const Case& c : cases) {
    // Stays in force for every encryption until it is taken out again, which is why it is cleared
    // right after the one save it is meant for.
    EncryptionTools::Set_Output_Fault(c.fault);
    record().User_Coin = 900;
    const int errors = engine::log::error_count();
    EXPECT_FALSE(store().Save_Data()) << c.what;
    EncryptionTools::Set_Output_Fault(nullptr);
    EXPECT_GT(engine::log::error_count(), errors) << c.what;
    EXPECT_EQ(stored_text(dir()), good) << c.what << ": the stored record is the good one";
  }
  // The same record is stored once the cipher works again: a refused save leaves the values in
  // memory as they were.
  ASSERT_TRUE(store().Save_Data());
  EXPECT_EQ(EncryptionTools::Decrypt(stored_text(dir()))->User_Coin, 900);
}

TEST_F(UserSaveTest, UndecodableRecordsAreKeptAsideAndTheGameStarts) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 4321;
  ASSERT_TRUE(store().Save_Data());
  const std::string good = stored_text(dir());
  // The cases below cut and change this text, so it has to be long enough for that.
  ASSERT_GT(good.size(), 100u);

  std::string flipped = good;
  // Picks B if the letter is an A and A otherwise, so the letter is certain to change and the text
  // stays valid Base64.
  flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
  // A fixed seed gives the same bytes on each run. 96 bytes are six whole cipher blocks, so the
  // length alone does not give the garbage away.
  engine::Random garbage_random(7);
  Bytes garbage(96);
  for (auto& b : garbage) b = static_cast<uint8_t>(garbage_random.range(0, 256));
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"one byte flipped", flipped},
      {"truncated", good.substr(0, good.size() / 2)},
      {"truncated on a block", good.substr(0, good.size() - 24)},
      {"Base64 of garbage", EncryptionTools::Base64_Encode(garbage)},
      {"not Base64", "this is not a save record"},
      {"JSON that is not an object", EncryptionTools::Encrypt_Text("[1, 2, 3]", nullptr)},
      {"broken JSON", EncryptionTools::Encrypt_Text("{\"User_Coin\": 5", nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the last good copy that earlier saves made, so first-run values are all that is
    // left to start from.
    prefs_.delete_all();
    // The flag says that a record exists, so Data_Init can't pass this off as an ordinary first
    // start.
    prefs_.set_string("First_Load_Check", "True");
    prefs_.set_string("SAVE_GAME_DATA", c.text);
    ASSERT_TRUE(prefs_.flush());
    restart();
    int errors = engine::log::error_count();
    ASSERT_TRUE(store().Data_Init());
    EXPECT_GT(engine::log::error_count(), errors);
    EXPECT_EQ(record().User_Coin, 7000);  // first-run values
    EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{1000, 3000}));

    // The new record must be on disk at once, with the damaged text beside it. The fake clock
    // stands still, so the time in that text's key can be worked out with Now().
    engine::Prefs disk;
    ASSERT_TRUE(disk.open_in_folder(dir()));
    auto stored = EncryptionTools::Decrypt(disk.get_string("SAVE_GAME_DATA"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, record());
    // Kept aside, under a key that carries the time.
    EXPECT_EQ(disk.get_string(std::string(USER_SAVE_DATA_Script::kUnreadablePrefix) + Format_DateTime(Now())),
              c.text);
  }
}

TEST_F(UserSaveTest, RecordsWithWrongTypesLoadRepaired) {
  // The text decrypts to a proper JSON object and only some members are wrong, so it is loaded
  // with repairs. Setting the whole record aside would cost the player the 25 gold.
  prefs_.set_string("First_Load_Check", "True");
  prefs_.set_string("SAVE_GAME_DATA",
                    EncryptionTools::Encrypt_Text(R"({"User_Coin": "lots", "User_Gold": 25, "User_HP": 99,
                      "User_Weapon_Slot": [1000, 3000, 1002], "Language_Index": "Klingon", "FPS": "FPS30",
                      "Stage_Clear_Save_Data": [1, 2]})",
                                                  nullptr));
  ASSERT_TRUE(prefs_.flush());
  restart();
  ASSERT_TRUE(store().Data_Init());
  EXPECT_EQ(record().User_Coin, 0);  // the constructor default, not a first run
  EXPECT_EQ(record().User_Gold, 25);
  EXPECT_EQ(record().User_HP, 8);
  EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{1000, 3000}));
  EXPECT_EQ(record().Language_Index, SystemLanguage::English);
  // A list where a map belongs gives an empty map; the first-run stages are not put in its place.
  EXPECT_TRUE(record().Stage_Clear_Save_Data.empty());
  EXPECT_EQ(store().Target_Frame_Rate, 30);
}

// Every save keeps the record it replaces as the last good copy, in the
// same flush.
TEST_F(UserSaveTest, EverySaveKeepsTheRecordBeforeIt) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 1111;
  ASSERT_TRUE(store().Save_Data());
  record().User_Coin = 2222;
  ASSERT_TRUE(store().Save_Data());
  engine::Prefs disk;
  ASSERT_TRUE(disk.open_read_only(dir() + "/prefs.sqlite"));
  // The current record has the newest coins and the copy is exactly one save behind: 2222 and
  // 1111.
  EXPECT_EQ(EncryptionTools::Decrypt(disk.get_string("SAVE_GAME_DATA"))->User_Coin, 2222);
  EXPECT_EQ(EncryptionTools::Decrypt(disk.get_string(USER_SAVE_DATA_Script::kLastGoodKey))->User_Coin, 1111);
}

// Damaged stores: what could be kept is kept, the rest is set aside, and
// first-run values come only when no record can be read.
TEST_F(UserSaveTest, DamagedStoresKeepWhatCanBeKept) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 1111;
  ASSERT_TRUE(store().Save_Data());
  // Two real texts from two saves; with their different coins, 1111 and 2222, each case can tell
  // which one the game started from.
  const std::string older = stored_text(dir());
  record().User_Coin = 2222;
  ASSERT_TRUE(store().Save_Data());
  const std::string newer = stored_text(dir());
  std::string flipped = newer;
  flipped[newer.size() / 2] = flipped[newer.size() / 2] == 'A' ? 'B' : 'A';

  enum class Entry { Absent, Text, Integer };
  // One state of the store and what Data_Init should make of it. An empty copy means that no copy
  // is stored, and aside lists the texts in the order in which they are set aside, the record
  // before its copy.
  struct Case {
    const char* what;
    std::optional<std::string> flag;  // nullopt: no entry
    Entry current_kind;
    std::string current;
    std::string copy;
    int coins;             // what the game then runs with
    bool restored;         // from the last good copy
    std::vector<std::string> aside;  // texts kept under the unreadable prefix
  } cases[] = {
      {"all good", "True", Entry::Text, newer, older, 2222, false, {}},
      {"one byte of the record damaged", "True", Entry::Text, flipped, older, 1111, true, {flipped}},
      {"record truncated", "True", Entry::Text, newer.substr(0, 40), older, 1111, true, {newer.substr(0, 40)}},
      {"record stored as an integer", "True", Entry::Integer, "", older, 1111, true, {"12345"}},
      {"record missing, copy there", "True", Entry::Absent, "", older, 1111, true, {}},
      {"record and copy damaged", "True", Entry::Text, flipped, "garbage", 7000, false, {flipped, "garbage"}},
      {"first-run flag missing", std::nullopt, Entry::Text, newer, older, 2222, false, {}},
      {"first-run flag garbled", "maybe", Entry::Text, newer, older, 2222, false, {}},
      {"first-run flag False", "False", Entry::Text, newer, "", 2222, false, {}},
      {"nothing stored", std::nullopt, Entry::Absent, "", "", 7000, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds the store from nothing and flushes it, because restart() keeps only what is
    // on disk.
    prefs_.delete_all();
    if (c.flag) prefs_.set_string("First_Load_Check", *c.flag);
    if (c.current_kind == Entry::Text) prefs_.set_string("SAVE_GAME_DATA", c.current);
    // An entry of the wrong type is not lost either: the number is later found set aside as the
    // text "12345".
    if (c.current_kind == Entry::Integer) prefs_.set_int("SAVE_GAME_DATA", 12345);
    if (!c.copy.empty()) prefs_.set_string(USER_SAVE_DATA_Script::kLastGoodKey, c.copy);
    ASSERT_TRUE(prefs_.flush());
    restart();
    ASSERT_TRUE(store().Data_Init());
    // A readable record wins whatever the first-run flag says; a flag that is missing, garbled or
    // False must not wipe the player's progress.
    EXPECT_EQ(record().User_Coin, c.coins);
    EXPECT_EQ(store().Restored_From_Last_Good(), c.restored);

    engine::Prefs disk;
    ASSERT_TRUE(disk.open_read_only(dir() + "/prefs.sqlite"));
    // Whatever the flag was, Data_Init leaves it as True, so the next start finds an ordinary
    // store.
    EXPECT_EQ(disk.get_string("First_Load_Check"), "True");
    auto stored = EncryptionTools::Decrypt(disk.get_string("SAVE_GAME_DATA"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->User_Coin, c.coins);
    const std::string stamp = std::string(USER_SAVE_DATA_Script::kUnreadablePrefix) + Format_DateTime(Now());
    for (size_t i = 0; i < c.aside.size(); ++i) {
      // The clock stands still, so all texts of one start share a time stamp. The first uses it as
      // it is and the second gets "_2".
      EXPECT_EQ(disk.get_string(i == 0 ? stamp : stamp + "_" + std::to_string(i + 1)), c.aside[i]);
    }
    // Looks for one key more than expected: the plain stamp if nothing was set aside, "_2" after
    // one text and "_3" after two.
    EXPECT_FALSE(disk.has_key(c.aside.empty() ? stamp : stamp + "_" + std::to_string(c.aside.size() + 1)));
  }
}

TEST_F(UserSaveTest, CloudRestore) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 100;
  ASSERT_TRUE(store().Save_Data());
  // Copies the device's record and changes it, so the download is a genuine encrypted record that
  // differs in coins and frame rate.
  SAVE_GAME_DATA cloud = record();
  cloud.User_Coin = 88888;
  cloud.FPS = FPS_TYPE::FPS30;
  const std::string download = EncryptionTools::Encrypt(cloud);

  // Nothing usable downloaded: the record on the device stays.
  EXPECT_FALSE(store().Network_Data_Load(""));
  EXPECT_FALSE(store().Network_Data_Load("garbage!"));
  EXPECT_EQ(record().User_Coin, 100);
  // A refused download may not touch the stored record either, only the error is reported.
  EXPECT_EQ(EncryptionTools::Decrypt(stored_text(dir()))->User_Coin, 100);

  ASSERT_TRUE(store().Network_Data_Load(download));
  EXPECT_EQ(record().User_Coin, 88888);
  // The frame rate of the restored record applies at once, without a restart.
  EXPECT_EQ(store().Target_Frame_Rate, 30);
  restart();
  ASSERT_TRUE(store().Data_Init());
  // The restart drops unflushed changes, so the restored record must have been stored by
  // Network_Data_Load itself.
  EXPECT_EQ(record().User_Coin, 88888);
  EXPECT_EQ(store().Save_Data_String_Return().empty(), false);
}

TEST_F(UserSaveTest, BackupDateAndNewMark) {
  ASSERT_TRUE(store().Data_Init());
  ASSERT_TRUE(store().Last_Backup_Date_Init());
  EXPECT_EQ(DateTime_From_Binary(record().Last_Backup_Date), Now());
  ASSERT_TRUE(store().Weapon_New_Mark_Change(1000, false));
  // No Save_Data was called, so both changes can only be found again if the two calls stored them.
  restart();
  ASSERT_TRUE(store().Data_Init());
  EXPECT_FALSE(record().Weapon_Save_Data.at(1000).New_Mark);
  EXPECT_NE(record().Last_Backup_Date, 0);
}

TEST_F(UserSaveTest, TypedPreferenceEntries) {
  SAVE_Script::SaveData("b", true);
  SAVE_Script::SaveData("i", 42);
  SAVE_Script::SaveData("f", 0.75f);
  // Negative and wider than 32 bits, so a lost sign or a narrowed value would show.
  SAVE_Script::SaveData("l", int64_t{-1} << 40);
  // The largest unsigned 64-bit number; it does not fit a signed one, so it can't share the path
  // of int64_t.
  SAVE_Script::SaveData("u", uint64_t{18446744073709551615ull});
  SAVE_Script::SaveData("y", uint8_t{200});
  // C++ would rather turn a string literal into bool than into a string object. Reading "text"
  // back below shows that the overload for text was chosen.
  SAVE_Script::SaveData("s", "text");
  SAVE_Script::SaveData("bad", "12x");
  ASSERT_TRUE(SAVE_Script::SaveData_Record());
  restart();
  EXPECT_EQ(prefs_.get_string("b"), "True");
  EXPECT_TRUE(SAVE_Script::LoadData_Get_Bool("b"));
  EXPECT_EQ(SAVE_Script::LoadData_Get_Int("i"), 42);
  EXPECT_FLOAT_EQ(SAVE_Script::LoadData_Get_Float("f"), 0.75f);
  EXPECT_EQ(SAVE_Script::LoadData_Get_Long("l"), int64_t{-1} << 40);
  EXPECT_EQ(SAVE_Script::LoadData_Get_Ulong("u"), 18446744073709551615ull);
  EXPECT_EQ(SAVE_Script::LoadData_Get_Byte("y"), 200);
  EXPECT_EQ(SAVE_Script::LoadData_Get_String("s"), "text");
  // Absent: neutral values, and the read succeeds.
  int64_t l = 7;
  // An absent entry overwrites the 7 with 0 and still returns true; false is kept for an entry
  // that is there but can't be read.
  EXPECT_TRUE(SAVE_Script::LoadData("absent", l));
  EXPECT_EQ(l, 0);
  EXPECT_FALSE(SAVE_Script::LoadData_Get_Bool("absent"));
  // Present but not a number or bool: the read fails.
  EXPECT_FALSE(SAVE_Script::LoadData("bad", l));
  bool b = true;
  EXPECT_FALSE(SAVE_Script::LoadData("bad", b));
  uint8_t y = 0;
  SAVE_Script::SaveData("big", "300");
  // 300 is a number but does not fit a byte, so the read fails where a plain cast would give 44.
  EXPECT_FALSE(SAVE_Script::LoadData("big", y));
  uint16_t us = 0;
  EXPECT_FALSE(SAVE_Script::LoadData("s", us));

  // With a key it deletes that one entry, and without one it empties the store.
  SAVE_Script::SaveData_Delete("s");
  EXPECT_EQ(SAVE_Script::LoadData_Get_String("s"), "");
  SAVE_Script::SaveData_Delete();
  EXPECT_EQ(prefs_.size(), 0u);
}

TEST_F(UserSaveTest, SaveDumpPrintsTheRecord) {
  ASSERT_TRUE(store().Data_Init());
  record().User_Coin = 31337;
  ASSERT_TRUE(store().Save_Data());
  testing::internal::CaptureStdout();
  EXPECT_EQ(save_dump_command(dir()), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // All of the standard output has to parse, so the dump may print nothing there but the record.
  auto j = engine::Json::parse(out);
  EXPECT_EQ(j["User_Coin"], 31337);
  EXPECT_EQ(j["User_Weapon_Slot"], engine::Json::parse("[1000, 3000]"));
  EXPECT_NE(out.find("\n  \"Intro\""), std::string::npos);  // pretty

  // A damaged record: the dump shows the last good copy the game would start from.
  record().User_Coin = 4242;
  // This save moves the record with 31337 coins into the last good copy; the next line then
  // damages the current one.
  ASSERT_TRUE(store().Save_Data());
  prefs_.set_string("SAVE_GAME_DATA", "broken");
  ASSERT_TRUE(prefs_.flush());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(save_dump_command(dir()), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(engine::Json::parse(testing::internal::GetCapturedStdout())["User_Coin"], 31337);
  // The warning goes to standard error as a single line, so the standard output is still a record
  // that can be parsed.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

  // Now neither text can be read, so the command returns 1 with one line of explanation.
  prefs_.set_string(USER_SAVE_DATA_Script::kLastGoodKey, "broken too");
  ASSERT_TRUE(prefs_.flush());
  testing::internal::CaptureStderr();
  EXPECT_EQ(save_dump_command(dir()), 1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(save_dump_command(dir() + "/nowhere"), 1);
  // A dump only reads, so a wrong folder name must not leave a new, empty store behind.
  EXPECT_FALSE(std::filesystem::exists(dir() + "/nowhere"));

  // A file that is not a store at all: the dump says so and leaves it as it is.
  prefs_.close();
  const std::filesystem::path file = dir() + "/prefs.sqlite";
  // Removes what SQLite may have left beside the file, so that the count of files at the end
  // starts from one.
  for (const char* side : {"-wal", "-shm"}) std::filesystem::remove(file.string() + side);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
  testing::internal::CaptureStderr();
  EXPECT_EQ(save_dump_command(dir()), 1);
  testing::internal::GetCapturedStderr();
  // The size is still that of the 5000 letters, so the command did not put a fresh database in
  // their place.
  EXPECT_EQ(std::filesystem::file_size(file), 5000u);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir())) ++files;
  EXPECT_EQ(files, 1) << "nothing renamed, nothing made";
}

}  // namespace
