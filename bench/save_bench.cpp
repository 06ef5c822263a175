// Save_Data (serialise, encrypt, verify, commit) and Load_Data on a record
// with every stage, mission and weapon entry filled. Goal: each under 5 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/json.h"
#include "engine/world.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"

namespace {

using namespace save;

// A world, a fake device and a store file in a fresh folder, with a record
// that has every entry the game can make.
struct Game {
  Game() {
    engine::log::set_quiet(true);
    dir = std::filesystem::temp_directory_path() / ("holdout_save_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::set_platform(&platform);
    world = std::make_unique<engine::World>(&clock);
    core::set_world(world.get());
    prefs.open_in_folder(dir.string());
    SAVE_Script::Set_Store(&prefs);
    USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
    s.Data_Init();
    for (int w : {11, 12, 13, 14, 15, 16, 21, 22, 23, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 2001, 2002, 2003,
                  3000, 3001, 3002, 3003}) {
      s.Weapon_Buy_State_Change(w, WEAPON_BUY_STATE::BUYOK);
      s.Weapon_Level_UP(w, 4);
    }
    for (int stage = 1; stage <= 35; ++stage) {
      for (auto d : {STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::NORMAL, STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL}) {
        s.Stage_Clear_State_Chage(stage, STAGE_CLEAR_STATE::CLEAR, d);
        s.Stage_Clear_Star_True(stage, stage % 3, d);
        s.Pass_Clear_Change(stage, d, PASS_STATE::REWARD_OK);
        if (stage % 7 == 0) s.Chapter_Clear_Chage(stage, d, CHAPTER_CLEAR_STATE::REWARD_OK);
        if (stage <= 25) {
          s.Defense_Clear_State_Chage(stage, STAGE_CLEAR_STATE::CLEAR, d);
          s.Defense_Pass_Clear_Change(stage, d, PASS_STATE::CLEAR);
          if (stage % 5 == 0) s.Defense_Chapter_Clear_Chage(stage, d, CHAPTER_CLEAR_STATE::COMPLETE);
        }
      }
    }
    for (int m = 1; m <= 120; ++m) s.Mission_Data_Setting(m, MISSION_CLEAR_STATE::COMPLETE, m * 3);
    s.Save_Data();
  }
  ~Game() {
    SAVE_Script::Set_Store(nullptr);
    core::set_world(nullptr);
    world.reset();
    engine::set_platform(nullptr);
    prefs.close();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  engine::FakePlatform platform;
  engine::ManualClock clock;
  std::unique_ptr<engine::World> world;
  engine::Prefs prefs;
};

void BM_Save_Data(benchmark::State& state) {
  Game game;
  USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
  int coins = 0;
  for (auto _ : state) {
    s.Save_Game_Data.User_Coin = ++coins;
    if (!s.Save_Data()) state.SkipWithError("Save_Data failed");
  }
  state.counters["record_bytes"] = static_cast<double>(game.prefs.get_string("SAVE_GAME_DATA").size());
}
BENCHMARK(BM_Save_Data)->Unit(benchmark::kMillisecond);

void BM_Load_Data(benchmark::State& state) {
  Game game;
  USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
  for (auto _ : state) {
    if (!s.Load_Data()) state.SkipWithError("Load_Data failed");
    benchmark::DoNotOptimize(s.Save_Game_Data.User_Coin);
  }
}
BENCHMARK(BM_Load_Data)->Unit(benchmark::kMillisecond);

// A stored record padded with that many extra mission entries, loaded (the
// reader keeps at most SAVE_GAME_DATA::kMostMapEntries of a map), then saved
// again and again: padding must not make every later save slower.
void BM_Save_Data_After_Padded_Load(benchmark::State& state) {
  Game game;
  USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
  engine::Json j = engine::Json::parse(To_Json_Text(s.Save_Game_Data));
  for (int64_t m = 0; m < state.range(0); ++m) j["Mission_Save_Data"][std::to_string(100000 + m)] = {{"Clear_Count", 1}};
  game.prefs.set_string(USER_SAVE_DATA_Script::kSaveKey, EncryptionTools::Encrypt_Text(j.dump(), nullptr));
  if (!game.prefs.flush() || !s.Load_Data()) state.SkipWithError("the padded record did not load");
  int coins = 0;
  for (auto _ : state) {
    s.Save_Game_Data.User_Coin = ++coins;
    if (!s.Save_Data()) state.SkipWithError("Save_Data failed");
  }
  state.counters["missions_held"] = static_cast<double>(s.Save_Game_Data.Mission_Save_Data.size());
}
BENCHMARK(BM_Save_Data_After_Padded_Load)->Arg(0)->Arg(880)->Arg(20000)->Unit(benchmark::kMillisecond);

// The writer on records that really hold that many mission entries, up to
// the most a loaded record keeps: its time grows with the record, not faster.
void BM_Save_Data_Mission_Entries(benchmark::State& state) {
  Game game;
  USER_SAVE_DATA_Script& s = USER_SAVE_DATA_Script::i();
  for (int64_t m = 0; m < state.range(0); ++m) s.Save_Game_Data.Mission_Save_Data[static_cast<int>(100000 + m)].Clear_Count = 1;
  int coins = 0;
  for (auto _ : state) {
    s.Save_Game_Data.User_Coin = ++coins;
    if (!s.Save_Data()) state.SkipWithError("Save_Data failed");
  }
  state.counters["record_bytes"] = static_cast<double>(game.prefs.get_string("SAVE_GAME_DATA").size());
}
BENCHMARK(BM_Save_Data_Mission_Entries)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
