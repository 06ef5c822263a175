// A game killed at any moment while the player collects rewards: what was
// paid and what is marked claimed always agree in the stored record.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "data/data_tables.h"
#include "meta/attendance_script.h"
#include "meta/mission_script.h"
#include "save/encryption_tools.h"
#include "scenario_fixture.h"
#include "services/ad_free_script.h"
#include "tests/support/kill_child.h"

namespace meta_test {
namespace {

using save::ATTENDANCE_STATE;
using save::MISSION_CLEAR_STATE;

// Currency totals by reward type, as the record holds them.
std::map<data::REWARD_TYPE, int64_t> Held(const save::SAVE_GAME_DATA& r) {
  // Lists all five types even when they are zero. The result is compared as a whole map with that
  // of Marked, and a missing key would make the two differ.
  return {{data::REWARD_TYPE::GOLD, r.User_Gold}, {data::REWARD_TYPE::COIN, r.User_Coin}, {data::REWARD_TYPE::COIN2, r.User_DCoin},
          {data::REWARD_TYPE::GRENADE, r.User_Grenade}, {data::REWARD_TYPE::RECOVERY, r.User_Recovery}};
}

// What the claimed marks of the record say was paid since the round began.
std::map<data::REWARD_TYPE, int64_t> Marked(const save::SAVE_GAME_DATA& r) {
  const auto& t = data::DataTables::instance().Data_CSVTable();
  // Starts with the same five keys as Held, so a type that nothing was claimed for compares as 0
  // with 0.
  std::map<data::REWARD_TYPE, int64_t> out{{data::REWARD_TYPE::GOLD, 0}, {data::REWARD_TYPE::COIN, 0}, {data::REWARD_TYPE::COIN2, 0},
                                           {data::REWARD_TYPE::GRENADE, 0}, {data::REWARD_TYPE::RECOVERY, 0}};
  for (size_t d = 0; d < r.Attendance_State.size() && d < t.Attendance_Data.size(); ++d)
    if (r.Attendance_State[d] == ATTENDANCE_STATE::COMPLETE) out[t.Attendance_Data[d].Reward_Type] += t.Attendance_Data[d].Get_Value;
  // The track is taken in order, so the count alone tells which rows were paid: a count of 3
  // stands for rows 0, 1 and 2.
  for (int k = 0; k < r.AD_Shop_Count && k < static_cast<int>(t.AD_Free_Data.size()); ++k)
    out[t.AD_Free_Data[static_cast<size_t>(k)].Reward_Type] += t.AD_Free_Data[static_cast<size_t>(k)].Reward_Value;
  for (const data::cMission_Data& m : t.Mission_Data) {
    if (m.Mission_Type != data::MISSION_TYPE::DAILY) continue;
    // A mission with no entry in the record counts as not claimed.
    auto it = r.Mission_Save_Data.find(m.Mission_Index);
    if (it != r.Mission_Save_Data.end() && it->second.Clear_State == MISSION_CLEAR_STATE::COMPLETE) out[m.Reward_Type] += m.Get_Value;
  }
  return out;
}

// A child process claims without pause in a folder of its own while the test kills it, opens the
// same folder and compares balances with marks. The child never returns, so everything learned
// about it comes from its exit status and the files it leaves.
class ClaimsDurability : public StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    // The process id keeps runs side by side out of each other's folder, and whatever an earlier
    // run left there is removed first.
    dir_ = std::filesystem::temp_directory_path() / ("holdout_claims_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    StageSelectTest::TearDown();
  }
  // The child: rounds of "everything claimable, then claim it all", for ever.
  [[noreturn]] void Claim_Forever(const std::function<void()>& ready) {
    engine::Prefs prefs;
    // Each exit code names the step that failed and reaches the test as the status. _exit ends the
    // child at once, without the test program's own exit handlers.
    if (!prefs.open_in_folder(dir_.string())) ::_exit(3);
    save::SAVE_Script::Set_Store(&prefs);
    save::USER_SAVE_DATA_Script& store = save::USER_SAVE_DATA_Script::i();
    if (!store.Data_Init()) ::_exit(4);
    MISSION_Script& missions = MISSION_Script::i();
    missions.Mission_Script_Init();
    missions.Repeat_Mission_Data.clear();  // only the dailies, whose mark is their state
    core::Link_Script::i().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::NONE;
    core::Link_Script::i().Current_Defense_Difficulty = data::STAGE_DIFFICULTY::NONE;
    const auto& t = data::DataTables::instance().Data_CSVTable();
    for (;;) {
      auto& r = store.Save_Game_Data;
      // Balances and marks go back to the start in memory and are stored by one save, so the
      // opening record of a round agrees with itself as well.
      r.User_Gold = r.User_Coin = r.User_DCoin = r.User_Grenade = r.User_Recovery = 0;
      r.Attendance_State.fill(ATTENDANCE_STATE::UNLOCK);
      r.AD_Shop_Count = 0;
      // Each daily gets its full count but stays UNCOMPLETED, which leaves it for
      // Mission_Complete_Check to pay at the end of the round.
      for (const data::cMission_Data& m : missions.Daily_Mission_Data)
        store.Mission_Data_Setting(m.Mission_Index, MISSION_CLEAR_STATE::UNCOMPLETED, m.Mission_Count);
      if (!store.Save_Data()) ::_exit(5);
      // Called after the save, so a child that is known to be going has already stored a record to
      // read.
      ready();
      for (int d = 0; d < 14; ++d) {
        PACKAGE_REWARD_INIT_DATA package;
        Attendance_Claim(d, d % 2 == 1, t.Attendance_Data, package);  // odd days with the ad bonus
      }
      // Rows 0 to 3 in rising order, since a claim pays only the row whose index equals the
      // current count.
      for (int k = 0; k < 4; ++k) services::AD_Free_Claim(k, t.AD_Free_Data);
      missions.Mission_Complete_Check();
    }
  }
  std::filesystem::path dir_;
};

TEST_F(ClaimsDurability, AKilledGameNeverKeepsAPayWithoutItsMarkOrAMarkWithoutItsPay) {
  constexpr int kKills = 20;
  // The fixed seed repeats the same delays, from 0.3 to 40 ms, but where a kill lands in the
  // claims still depends on how fast the child runs.
  std::mt19937 rng(18);
  std::uniform_int_distribution<int> delay_us(300, 40000);
  int rounds_with_claims = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    test_support::KilledChild run = test_support::Kill_After(
        [this](const std::function<void()>& ready) { Claim_Forever(ready); }, std::chrono::microseconds(delay_us(rng)),
        std::chrono::seconds(30));
    ASSERT_TRUE(run.got_going) << "the game never saved, status " << run.status;
    ASSERT_TRUE(run.killed) << "the claiming game stopped by itself, status " << run.status;

    // Opened anew for each kill, so it reads what is on disk. The folder is not emptied in
    // between, and the next child starts on the files of a killed one.
    engine::Prefs disk;
    ASSERT_TRUE(disk.open_in_folder(dir_.string()));
    std::string error;
    auto r = save::EncryptionTools::Try_Decrypt(disk.get_string("SAVE_GAME_DATA"), &error, nullptr);
    ASSERT_TRUE(r) << "kill " << kill << ": " << error;
    // The odd days' ad bonus is paid with the day: add it to what the marks say.
    auto marked = Marked(*r);
    const auto& t = data::DataTables::instance().Data_CSVTable();
    // Indexes 1, 3, 5 and so on match the d % 2 == 1 of the child's claims; the two must change
    // together.
    for (size_t d = 1; d < r->Attendance_State.size(); d += 2)
      if (r->Attendance_State[d] == ATTENDANCE_STATE::COMPLETE) marked[t.Attendance_Data[d].AD_Reward_Type] += t.Attendance_Data[d].AD_Get_Value;
    EXPECT_EQ(Held(*r), marked) << "kill " << kill;
    // A kill right after the opening save compares zeros with zeros and proves little. Counting
    // the rounds with an ad row or a day claimed shows that some kills fell later.
    bool any = r->AD_Shop_Count > 0;
    for (ATTENDANCE_STATE s : r->Attendance_State) any = any || s == ATTENDANCE_STATE::COMPLETE;
    rounds_with_claims += any ? 1 : 0;
  }
  EXPECT_GT(rounds_with_claims, 0) << "the kills never fell between claims";
}

}  // namespace
}  // namespace meta_test
