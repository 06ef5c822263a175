// The player's record survives the game being killed at any moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

#include "save/encryption_tools.h"
#include "save_fixture.h"
#include "tests/support/kill_child.h"

namespace {

using namespace save;
using save_test::SaveFixture;

class SaveDurabilityTest : public SaveFixture {};

// Every save writes one generation number into several places of the record;
// a record that loads must carry one generation throughout.
void stamp(SAVE_GAME_DATA& r, int g) {
  r.User_Gold = g;
  r.User_Exp = static_cast<float>(g);
  r.Mission_Save_Data[1].Clear_Count = g;
  r.Stage_Clear_Save_Data[1 + g % 35].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = STAGE_CLEAR_STATE::CLEAR;
  r.User_Name = "Player" + std::to_string(g);
}

TEST_F(SaveDurabilityTest, SigkillDuringSavesNeverLosesTheRecord) {
  constexpr int kKills = 30;
  prefs_.close();  // the children and the checks below use their own connections

  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> delay_us(500, 30000);
  int last_generation = -1;
  int progressed = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    test_support::KilledChild run = test_support::Kill_After(
        [&](const std::function<void()>& ready) {
          engine::Prefs prefs;
          if (!prefs.open_in_folder(dir())) ::_exit(3);
          SAVE_Script::Set_Store(&prefs);
          USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
          if (!s.Data_Init()) ::_exit(4);
          int g = s.Save_Game_Data.User_Gold;
          for (;;) {
            stamp(s.Save_Game_Data, ++g);
            if (!s.Save_Data()) ::_exit(5);
            ready();
          }
        },
        std::chrono::microseconds(delay_us(rng)));
    ASSERT_TRUE(run.got_going) << "the game never saved, status " << run.status;
    ASSERT_TRUE(run.killed) << "the saving game stopped by itself, status " << run.status;

    engine::Prefs disk;
    ASSERT_TRUE(disk.open_in_folder(dir()));
    const std::string text = disk.get_string("SAVE_GAME_DATA");
    ASSERT_EQ(disk.get_string("First_Load_Check"), "True") << "kill " << kill;
    std::string error;
    std::vector<std::string> repairs;
    auto r = EncryptionTools::Try_Decrypt(text, &error, &repairs);
    ASSERT_TRUE(r) << "kill " << kill << ": " << error;
    EXPECT_TRUE(repairs.empty());
    const int g = r->User_Gold;
    if (g > 0) {
      EXPECT_EQ(r->User_Exp, static_cast<float>(g)) << "kill " << kill;
      EXPECT_EQ(r->Mission_Save_Data.at(1).Clear_Count, g) << "kill " << kill;
      EXPECT_EQ(r->User_Name, "Player" + std::to_string(g)) << "kill " << kill;
    }
    // Never older than what was already stored, and never a fresh record once
    // there was progress.
    ASSERT_GE(g, last_generation) << "kill " << kill;
    EXPECT_EQ(r->User_Coin, 7000);
    if (g > last_generation) ++progressed;
    last_generation = g;
  }
  EXPECT_EQ(progressed, kKills);  // every run stored at least its first save
  EXPECT_GT(last_generation, 0);
  // No start ever found a record it could not read.
  engine::Prefs disk;
  ASSERT_TRUE(disk.open_in_folder(dir()));
  EXPECT_FALSE(disk.has_key(std::string(USER_SAVE_DATA_Script::kUnreadablePrefix) + Format_DateTime(Now())));
  // The flag, the record and its last good copy, which reads too.
  EXPECT_LE(disk.size(), 3u);
  auto copy = EncryptionTools::Decrypt(disk.get_string(USER_SAVE_DATA_Script::kLastGoodKey));
  ASSERT_TRUE(copy);
  EXPECT_LE(copy->User_Gold, last_generation);
}

}  // namespace
