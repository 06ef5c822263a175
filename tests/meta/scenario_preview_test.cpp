// The stage selection in the real program, opened without the lobby by its
// preview scene, driven by a script through the real input path over a save
// written here. With HOLDOUT_SHOTS_DIR set and a display, the same walk also
// runs in a window and leaves its screenshots in that folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/link_script.h"
#include "save/user_save_data_script.h"
#include "tests/support/game_test.h"

namespace meta_test {
namespace {

namespace fs = std::filesystem;
using data::STAGE_DIFFICULTY;
using save::CHAPTER_CLEAR_STATE;
using save::STAGE_CLEAR_STATE;

// Fixture that prepares a save in a folder, writes a walk script beside it and runs the real
// program on both as a child process. The test and the program share nothing but that folder: the
// save and script go in, the log and the exit status come back.
class StageSelectPreview : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The process id keeps test processes running side by side out of each other's folder;
    // clearing it first removes what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("holdout_stage_preview_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    GameTest::TearDown();
    fs::remove_all(dir_);
  }

  // A player some way into every difficulty, five hearts, in that language.
  void write_save(const fs::path& data_dir, save::SystemLanguage language) {
    fs::create_directories(data_dir);
    // The fixture's clock is set to real time because the program runs on the real clock; the
    // heart timer below is stored as an absolute time and has to lie ahead of it.
    platform_.set_wall(engine::WallClock::now());
    engine::Prefs folder;
    ASSERT_TRUE(folder.open_in_folder(data_dir.string()));
    // The save code works on this local store until the end of the function, where it is pointed
    // back at prefs_ before the local one is destroyed.
    save::SAVE_Script::Set_Store(&folder);
    core::Link_Script::i();
    auto& store = save::USER_SAVE_DATA_Script::i();
    ASSERT_TRUE(store.Data_Init());  // the first-run record, in that store
    auto& r = store.Save_Game_Data;
    const std::pair<STAGE_DIFFICULTY, int> reached[] = {
        {STAGE_DIFFICULTY::EASY, 35}, {STAGE_DIFFICULTY::NORMAL, 20}, {STAGE_DIFFICULTY::HARD, 9}, {STAGE_DIFFICULTY::HELL, 2}};
    for (const auto& [d, last] : reached) {
      for (int s = 1; s <= last; ++s) {
        store.Stage_Clear_State_Chage(s, STAGE_CLEAR_STATE::CLEAR, d);
        // Lights one to three stars. As 7 leaves 1 when divided by 3, the count changes from one
        // stage to the next, so the boards show all three cases.
        for (int k = 0; k <= (s * 7 + static_cast<int>(d)) % 3; ++k) store.Stage_Clear_Star_True(s, k, d);
      }
      if (last < 35) store.Stage_Clear_State_Chage(last + 1, STAGE_CLEAR_STATE::UNLOCK, d);
      for (int c = 1; c <= 5; ++c) {
        // Seven stages make a chapter. 20 cleared stages give 20 / 7 + 1 = 3: chapters 1 and 2
        // complete, 3 in progress, 4 and 5 locked. 35 would give 6 and is capped at 5.
        const int open = std::min(5, last / 7 + 1);
        // A chapter is stored under the number of its last stage, 7 for the first and 35 for the
        // fifth.
        store.Chapter_Clear_Chage(7 * c, d, c < open ? CHAPTER_CLEAR_STATE::COMPLETE
                                            : c == open ? CHAPTER_CLEAR_STATE::UNCOMPLETED
                                                        : CHAPTER_CLEAR_STATE::LOCK);
      }
    }
    // Has to follow the loop, which has just written COMPLETE for this chapter.
    store.Chapter_Clear_Chage(7, STAGE_DIFFICULTY::EASY, CHAPTER_CLEAR_STATE::REWARD_OK);
    r.Last_Stage_Difficulty = STAGE_DIFFICULTY::HELL;
    r.Tutorial_Index = 20;
    r.User_HP = 5;
    r.HP_Recover_Time = save::Now() + std::chrono::seconds(135);
    r.User_Coin = 12850;
    r.User_Gold = 340;
    r.AD_Health_Count = 7;
    r.Language_Index = language;
    r.Weapon_Save_Data[1000].Level = 4;
    ASSERT_TRUE(store.Save_Data());
    save::SAVE_Script::Set_Store(&prefs_);
  }

  // The walk: HELL (as last played) down to EASY, the chapter preview, the refill popup.
  std::string script(const std::string& shots, const std::string& tag) {
    // Without a folder a shot adds nothing to the script, so the headless walk has the same taps
    // and checks and no screenshots.
    auto shot = [&](const char* name) { return shots.empty() ? std::string() : "screenshot " + shots + "/" + tag + "_" + name + ".png\nwait 0.2\n"; };
    std::string s = "wait 0.5\n";
    s += "expect text Difficulty_Text " + difficulty_text_[0] + "\n" + shot("hell");
    s += "tap Btn_left\nwait 0.3\nexpect text Difficulty_Text " + difficulty_text_[1] + "\n" + shot("hard");
    s += "tap Btn_left\nwait 0.3\nexpect text Difficulty_Text " + difficulty_text_[2] + "\n" + shot("normal");
    s += "tap Btn_left\nwait 0.3\nexpect text Difficulty_Text " + difficulty_text_[3] + "\n";
    s += shot("easy");
    s += "tap ScenarioReward\nwait 0.5\nexpect text Gold_Amount 50\n" + shot("chapter_reward");  // EASY chapter 5 pays 50 gold
    // Closes the chapter preview, so that the next tap meets the stage selection again.
    s += "key escape\nwait 0.3\n";
    // The 7 is the AD_Health_Count written into the save.
    s += "tap HP_UI\nwait 0.5\nexpect text AD_Info 7 / 10\n" + shot("hp_refill");
    s += "tap CancelButton\nwait 0.3\n";
    return s;
  }

  // Returns the status of the shell command, 0 when the program ended without an error. Output and
  // errors both go to run.log in the data folder.
  int run(const fs::path& data_dir, const std::string& script_text, const std::string& size, bool windowed) {
    const fs::path script_path = data_dir / "walk.txt";
    std::ofstream(script_path) << script_text;
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(HOLDOUT_BINARY) + (windowed ? "" : " --headless --fast") +
                      " --scene Stage_Select_Preview --size " + size + " --data-dir " + data_dir.string() + " --script " +
                      script_path.string() + " --seconds 30 > " + (data_dir / "run.log").string() + " 2>&1";
    return std::system(cmd.c_str());
  }

  fs::path dir_;
  std::string difficulty_text_[4] = {"HELL", "HARD", "NORMAL", "EASY"};
};

TEST_F(StageSelectPreview, WalksEveryDifficultyThePreviewAndTheRefillInTheRealProgram) {
  write_save(dir_, save::SystemLanguage::English);
  // An assertion that fails inside write_save() ends only that helper, so the test has to stop
  // itself.
  if (HasFatalFailure()) return;
  const int rc = run(dir_, script(std::string(), "en"), "1280x720", false);
  std::ifstream log(dir_ / "run.log");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // On failure the last 3000 characters of the log are printed, or all of a shorter one.
  EXPECT_EQ(rc, 0) << all.substr(all.size() > 3000 ? all.size() - 3000 : 0);
  EXPECT_NE(all.find("\"scene\":\"Stage_Select_Preview\""), std::string::npos) << "the run ended where it began";

  const char* shots = std::getenv("HOLDOUT_SHOTS_DIR");
  // The windowed part is optional: without it the test ends here and passes on the headless run.
  if (!shots || !std::getenv("DISPLAY")) return;
  // The same walk in a window, in English and Korean, at 16:9 and at a phone's 19.5:9.
  const std::pair<save::SystemLanguage, std::string> languages[] = {{save::SystemLanguage::English, "en"},
                                                                     {save::SystemLanguage::Korean, "ko"}};
  for (const auto& [language, tag] : languages) {
    for (const char* size : {"1280x720", "2340x1080"}) {
      // The name, such as ko_2340x1080, serves both as the data folder and as the prefix of the
      // screenshots, so no run overwrites another's.
      const std::string name = tag + "_" + size;
      const fs::path data_dir = dir_ / name;
      write_save(data_dir, language);
      if (HasFatalFailure()) return;
      if (tag == "ko") {
        // This empties the fixture's own array for good, which works because Korean comes after
        // English in the list.
        difficulty_text_[0] = difficulty_text_[1] = difficulty_text_[2] = difficulty_text_[3] = "";
      }
      std::string walk = script(shots, name);
      if (tag == "ko") {  // the labels are in Korean: walk without the English checks
        // Drops the lines that check the difficulty label and keeps the rest; the gold and the
        // refill count are still checked in Korean.
        std::string kept;
        std::istringstream lines(walk);
        for (std::string line; std::getline(lines, line);)
          if (line.rfind("expect text Difficulty_Text", 0) != 0) kept += line + "\n";
        walk = kept;
      }
      EXPECT_EQ(run(data_dir, walk, size, true), 0) << name;
    }
  }
}

}  // namespace
}  // namespace meta_test
