// The maps of chapters 3-5 in real play: the first stage of each map, run
// headless by the built-in player with the starting weapons, loads its map,
// releases its waves and ends, cleared or with the player overrun, so the
// zombies came all the way from their points to the post. A map whose
// zombies stood stuck would leave the stage running.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace chapter_maps_play_test {

struct Map_Stage {
  int stage;
  const char* scene;
};

class ChapterMapPlay : public ::testing::TestWithParam<Map_Stage> {};

TEST_P(ChapterMapPlay, TheMapsFirstStagePlaysToItsEnd) {
  const Map_Stage& c = GetParam();
  auto dir = std::filesystem::temp_directory_path() /
             ("holdout_chapter_map_" + std::to_string(c.stage) + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const test_support::BinaryRun run = test_support::Run_Binary(
      "--headless --fast --autoplay --stage scenario:" + std::to_string(c.stage) +
      ":EASY --seconds 450 --seed 1 --data-dir " + dir.string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const engine::Json r = engine::Json::parse(run.last_line, nullptr, false);
  ASSERT_TRUE(r.is_object()) << run.last_line;
  EXPECT_EQ(r["scene"], c.scene);
  EXPECT_TRUE(r["result"] == "clear" || r["result"] == "over") << r.dump();
  EXPECT_GE(r["zombies_made"].get<int>(), 30) << r.dump();
}

INSTANTIATE_TEST_SUITE_P(Maps, ChapterMapPlay,
                         ::testing::Values(Map_Stage{15, "Map_006"}, Map_Stage{18, "Map_007"},
                                           Map_Stage{22, "Map_008"}, Map_Stage{25, "Map_009"},
                                           Map_Stage{29, "Map_010"}, Map_Stage{32, "Map_011"}),
                         [](const ::testing::TestParamInfo<Map_Stage>& info) { return std::string(info.param.scene); });

}  // namespace chapter_maps_play_test
