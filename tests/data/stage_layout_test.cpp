// The stage ladders the game plays are the ones the balance generator wrote
// the tables for: the same stages per difficulty and per chapter, the same
// keys and the same boss stages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/stage_layout.h"

namespace {

using data::STAGE_DIFFICULTY;

std::string generator_source() {
  std::ifstream in(std::string(HOLDOUT_SOURCE_ASSETS) + "/../tools/balance/generate_tables.py");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pair of numbers the generator assigns to `names` on a line of its own ("A, B = 1, 2").
std::pair<int, int> generator_pair(const std::string& source, const std::string& names) {
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(names, 0) != 0) continue;
    const size_t eq = line.find_first_not_of(" \t", names.size());
    if (eq == std::string::npos || line[eq] != '=') continue;
    int a = -1, b = -1;
    char comma = 0;
    std::istringstream values(line.substr(eq + 1));
    if (values >> a >> comma >> b && comma == ',') return {a, b};
  }
  return {-1, -1};
}

TEST(StageLayout, TheBalanceGeneratorUsesTheGamesStageCounts) {
  const std::string source = generator_source();
  ASSERT_FALSE(source.empty()) << "tools/balance/generate_tables.py is readable";
  EXPECT_EQ(generator_pair(source, "SCEN_STAGES, DEF_STAGES"),
            std::make_pair(data::kScenarioStagesPerDifficulty, data::kDefenseStagesPerDifficulty));
  EXPECT_EQ(generator_pair(source, "SCEN_CHAPTER, DEF_CHAPTER"),
            std::make_pair(data::kScenarioStagesPerChapter, data::kDefenseStagesPerChapter));
  // The generator's keys are built from those names, not from numbers of its own.
  EXPECT_NE(source.find("s + SCEN_STAGES * d"), std::string::npos);
  EXPECT_NE(source.find("s + DEF_STAGES * d"), std::string::npos);
  EXPECT_EQ(source.find("s + 35 * d"), std::string::npos);
  EXPECT_EQ(source.find("s + 25 * d"), std::string::npos);
}

TEST(StageLayout, KeysChaptersAndBossesFollowTheCounts) {
  struct Case {
    int stage;
    STAGE_DIFFICULTY difficulty;
    int key;
    int chapter, in_chapter;
    bool boss;
  };
  const Case cases[] = {
      {1, STAGE_DIFFICULTY::EASY, 1, 1, 1, false},    {7, STAGE_DIFFICULTY::EASY, 7, 1, 7, true},
      {8, STAGE_DIFFICULTY::EASY, 8, 2, 1, false},    {35, STAGE_DIFFICULTY::EASY, 35, 5, 7, true},
      {1, STAGE_DIFFICULTY::NORMAL, 36, 1, 1, false}, {14, STAGE_DIFFICULTY::HARD, 84, 2, 7, true},
      {34, STAGE_DIFFICULTY::HELL, 139, 5, 6, false}, {35, STAGE_DIFFICULTY::HELL, 140, 5, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(data::Scenario_Stage_Key(c.stage, c.difficulty), c.key);
    EXPECT_EQ(data::Scenario_Chapter_Stage(c.stage), std::make_pair(c.chapter, c.in_chapter));
    EXPECT_EQ(data::Is_Boss_Stage(c.key), c.boss);
    EXPECT_EQ(data::Is_Boss_Stage(c.stage), c.boss) << "whole chapters: the rule holds on stage numbers too";
  }
  EXPECT_EQ(data::Defense_Stage_Key(1, STAGE_DIFFICULTY::NORMAL), 26);
  EXPECT_EQ(data::Defense_Stage_Key(25, STAGE_DIFFICULTY::HELL), 100);
  EXPECT_EQ(data::kScenarioChaptersPerDifficulty, 5);
  EXPECT_EQ(data::kDefenseChaptersPerDifficulty, 5);
  EXPECT_FALSE(data::Is_Boss_Stage(0));
}

}  // namespace
