// Every normal Scenario stage under the built-in player: no wave runs away.
// A screamer calls a group with every scream, so a stage may make more than
// its tables plan, but a player who silences screamers and shoots what bites
// keeps it near the plan; a stage that in three minutes makes half as many
// again has a wave that never ends (a screamer left screaming made 1.6 times
// the plan of stage 11 by then, and three times by seven minutes).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace scenario_waves_test {

struct StageRun {
  int stage;
  int seed;
};

class ScenarioWaves : public ::testing::TestWithParam<StageRun> {};

TEST_P(ScenarioWaves, StayNearWhatTheStagePlans) {
  const StageRun r = GetParam();
  auto dir = std::filesystem::temp_directory_path() /
             ("holdout_waves_" + std::to_string(r.stage) + "_" + std::to_string(r.seed) + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  engine::Json s = test_support::Run_Summary("--headless --fast --autoplay --stage scenario:" + std::to_string(r.stage) +
                               ":EASY --seconds 180 --seed " + std::to_string(r.seed) + " --data-dir " + dir.string());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(s.is_object()) << "the run failed";
  ASSERT_TRUE(s.contains("zombies_made") && s.contains("zombies_planned")) << s.dump();
  const int made = s["zombies_made"].get<int>(), planned = s["zombies_planned"].get<int>();
  ASSERT_GT(planned, 0) << s.dump();
  EXPECT_LE(static_cast<double>(made), 1.5 * static_cast<double>(planned)) << s.dump();
  std::printf("stage %d seed %d: %d made, %d planned\n", r.stage, r.seed, made, planned);
}

std::vector<StageRun> Normal_Stages() {
  std::vector<StageRun> runs;
  for (int stage = 1; stage <= 35; ++stage) {
    if (stage % 7 == 0) continue;  // boss stages make juniors by time, not waves
    runs.push_back({stage, 1 + stage % 3});
  }
  runs.push_back({11, 2});  // the stage whose screamer once called for ever
  return runs;
}

INSTANTIATE_TEST_SUITE_P(EasyStages, ScenarioWaves, ::testing::ValuesIn(Normal_Stages()), [](const auto& info) {
  return "Stage" + std::to_string(info.param.stage) + "_Seed" + std::to_string(info.param.seed);
});

}  // namespace scenario_waves_test
