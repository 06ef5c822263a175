// The shape of the stage ladders: how many stages a difficulty holds, how
// they group into chapters, how a stage number and a difficulty make the key
// the tables and the save record use, and which keys are boss stages.
//
// Every count the game, the save record and the lobby use comes from here
// (the per-difficulty counts from GameConst); tools/balance/generate_tables.py
// writes the tables with the same numbers, which a test checks.
#pragma once

#include <utility>

#include "data/enums.h"
#include "data/game_const.h"

namespace data {

// Scenario: five chapters of seven stages per difficulty; the seventh stage
// of each chapter is its boss.
inline constexpr int kScenarioStagesPerDifficulty = GameConst::Scenario_Data_Loop_Count;  // [stages]
inline constexpr int kScenarioStagesPerChapter = 7;                                       // [stages]
inline constexpr int kScenarioChaptersPerDifficulty = kScenarioStagesPerDifficulty / kScenarioStagesPerChapter;
// Defense: five chapters of five stages per difficulty.
inline constexpr int kDefenseStagesPerDifficulty = GameConst::Defense_Data_Loop_Count;  // [stages]
inline constexpr int kDefenseStagesPerChapter = 5;                                      // [stages]
inline constexpr int kDefenseChaptersPerDifficulty = kDefenseStagesPerDifficulty / kDefenseStagesPerChapter;

static_assert(kScenarioStagesPerDifficulty % kScenarioStagesPerChapter == 0, "Scenario chapters are whole");
static_assert(kDefenseStagesPerDifficulty % kDefenseStagesPerChapter == 0, "Defense chapters are whole");

// The table and save key of a stage: its number (1-based) after every stage
// of the easier difficulties.
constexpr int Scenario_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  return stage + kScenarioStagesPerDifficulty * static_cast<int>(difficulty);
}
constexpr int Defense_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  return stage + kDefenseStagesPerDifficulty * static_cast<int>(difficulty);
}
// Every chapter's last Scenario key closes it with a boss. A difficulty holds
// whole chapters, so the rule reads the same on a key and on a stage number.
constexpr bool Is_Boss_Stage(int scenario_key) {
  return scenario_key > 0 && scenario_key % kScenarioStagesPerChapter == 0;
}
// A Scenario stage number (1-based) as its chapter and its place in the
// chapter, both 1-based: 8 is chapter 2, stage 1.
constexpr std::pair<int, int> Scenario_Chapter_Stage(int stage) {
  const int chapter = (stage - 1) / kScenarioStagesPerChapter + 1;
  return {chapter, stage - (chapter - 1) * kScenarioStagesPerChapter};
}

}  // namespace data
