// Table files into records: rejected rows, failed tables, enumerations, keys.
#include <gtest/gtest.h>

#include <string>

#include "data/data_tables.h"
#include "data/enums.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "data/table_loader.h"

namespace {

using namespace data;

// Parses one text as a table of T. An empty optional means the whole table failed; an engaged one
// holds the rows that passed, which may be none at all. The caller owns the report, so it can
// still read the rejections or the failure text after the call. The path given here is what each
// rejected row repeats as its file.
template <class T>
std::optional<std::vector<T>> load(const std::string& text, Table_Report& report) {
  report.name = "Test_Table";
  return TableLoader<T>::Load_Text("Data_CSV/Test_Table", text, report);
}

TEST(TableLoader, BadIntCellSkipsOnlyItsRow) {
  Table_Report report;
  // The second row fails on its last cell alone: 1.5 is no integer, and the cell is not cut down
  // to 1. The other rows also show that False and TRUE both pass as Night_Vision.
  const auto rows = load<cScenario_Data>(
      "Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n@\n1,Map_001,False,30\n2,Map_002,true,1.5\n3,Map_003,TRUE,50\n@\n",
      report);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].Stage_Index, 1);
  // Kept rows close up, so a position in the vector is not a row number in the file: stage 3 sits
  // at index 1.
  EXPECT_EQ((*rows)[1].Stage_Index, 3);
  EXPECT_TRUE((*rows)[1].Night_Vision);
  // Rejected rows count as read: 3 read are 2 kept and 1 rejected.
  EXPECT_EQ(report.rows_read, 3);
  ASSERT_EQ(report.rows_rejected, 1);
  EXPECT_EQ(report.rejected[0].line, 4);  // header 1, "@" 2, rows 3..5
  EXPECT_EQ(report.rejected[0].file, "Data_CSV/Test_Table");
  EXPECT_NE(report.rejected[0].reason.find("Gas_Probablity"), std::string::npos) << report.rejected[0].reason;
}

// One text that must fail as a whole. Only a fragment of the failure text is compared, so the
// wording around it may change.
struct FailCase {
  const char* what;
  std::string text;
  const char* reason_part;
};

TEST(TableLoader, WholeTableFailures) {
  // An empty file fails for the same reason as one without its first marker. The last case has
  // both markers and fails on its header: an empty cell ends the column list, so an empty first
  // cell leaves no columns.
  const std::vector<FailCase> cases = {
      {"no closing @", "Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n@\n1,Map_001,False,30\n", "closing"},
      {"no opening @", "Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n1,Map_001,False,30\n", "opening"},
      {"empty file", "", "opening"},
      {"header starting with an empty cell", ",Scene_Name\n@\n1,a,False,1\n@\n", "no cells"},
  };
  for (const FailCase& c : cases) {
    // A fresh report for each case keeps one failure text from passing for the next.
    Table_Report report;
    EXPECT_FALSE(load<cScenario_Data>(c.text, report)) << c.what;
    EXPECT_FALSE(report.loaded) << c.what;
    EXPECT_NE(report.failure.find(c.reason_part), std::string::npos) << c.what << ": " << report.failure;
  }
}

TEST(TableLoader, ShortHeaderRejectsEveryRowSayingSo) {
  Table_Report report;
  // The header stops at its empty third cell, so it names 2 columns and Gas_Probablity behind the
  // gap is not counted. The table still loads, with every row rejected.
  const auto rows = load<cScenario_Data>("Stage_Index,Scene_Name,,Gas_Probablity\n@\n1,Map_001,False,30\n2,x,True,1\n@\n", report);
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->empty());
  ASSERT_EQ(report.rows_rejected, 2);
  for (const Rejected_Row& r : report.rejected) {
    EXPECT_NE(r.reason.find("header names 2 columns"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("Night_Vision"), std::string::npos) << r.reason;
  }
}

TEST(TableLoader, AnythingAfterTheClosingMarkerIsIgnored) {
  Table_Report report;
  const auto rows =
      load<cScenario_Data>("Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\nnotes,,,\n@\n1,\"Map, old\",False,0\n@\n9,junk,x,y\n", report);
  // The notes line between header and opening marker is skipped without being counted as rejected.
  // The row after the closing marker could not parse as a record, so zero rejections show that it
  // was not read. Quotes keep the comma inside the scene name.
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].Scene_Name, "Map, old");
  EXPECT_EQ(report.rows_rejected, 0);
}

// The expected value is compared only when the cell is accepted; refused cases leave it at its
// default.
struct EnumCase {
  std::string cell;
  bool accepted;
  ZOMBIE_TYPE expected;
};

TEST(TableLoader, EnumerationCellsByNameAndByNumber) {
  // Names match with exact case, and a number must be a whole one that belongs to a member: 12
  // gives the same value as RunJump, while 17, -1 and 1.0 are refused.
  const std::vector<EnumCase> cases = {
      {"RunJump", true, ZOMBIE_TYPE::RunJump},  {"RUNJUMP", false, {}},  {"12", true, ZOMBIE_TYPE::RunJump},
      {"BOSS_2", true, ZOMBIE_TYPE::BOSS_2},    {"0", true, ZOMBIE_TYPE::NORMAL}, {"17", false, {}},
      {"-1", false, {}},                        {"1.0", false, {}},      {"normal", false, {}},
  };
  for (const EnumCase& c : cases) {
    Table_Report report;
    // The cells around the tested one are valid, so a rejection can come only from Zombie_Type.
    const auto rows = load<cSpecialZombieGroup>(
        "Zombie_Group_Index,Zombie_Type,Zombi_Index\n@\n1," + c.cell + ",103\n@\n", report);
    ASSERT_TRUE(rows) << c.cell;
    if (c.accepted) {
      ASSERT_EQ(rows->size(), 1u) << c.cell;
      EXPECT_EQ((*rows)[0].Zombie_Type, c.expected) << c.cell;
    } else {
      EXPECT_TRUE(rows->empty()) << c.cell;
      ASSERT_EQ(report.rows_rejected, 1) << c.cell;
      EXPECT_NE(report.rejected[0].reason.find("ZOMBIE_TYPE"), std::string::npos) << report.rejected[0].reason;
    }
  }
  // Reward values have gaps, so a number is accepted only if a member has it: 11003 does, 5 does
  // not, although it lies below 11003.
  EXPECT_EQ(Enum_Parse<REWARD_TYPE>("WEAPON_UNLOCK_1003"), REWARD_TYPE::WEAPON_UNLOCK_1003);
  EXPECT_EQ(static_cast<int>(REWARD_TYPE::WEAPON_UNLOCK_1003), 11003);
  EXPECT_EQ(Enum_Parse<REWARD_TYPE>("11003"), REWARD_TYPE::WEAPON_UNLOCK_1003);
  EXPECT_EQ(Enum_Parse<REWARD_TYPE>("5"), std::nullopt);
  // Adding or removing a reward member must change this count too.
  EXPECT_EQ(EnumInfo<REWARD_TYPE>::members.size(), 51u);
}

TEST(TableLoader, StageKeysAndBossStages) {
  struct KeyCase {
    int stage;
    STAGE_DIFFICULTY difficulty;
    int key;
    bool boss;
  };
  // Scenario keys put the difficulties one after another, 35 stages each: stage 7 on NORMAL is 7 +
  // 35 = 42, stage 1 on HELL is 1 + 105 = 106. The boss keys here, 42, 84 and 140, are multiples
  // of 7, and as 35 is one too, a stage keeps its place in the sevens on each difficulty.
  const KeyCase cases[] = {{7, STAGE_DIFFICULTY::NORMAL, 42, true}, {8, STAGE_DIFFICULTY::NORMAL, 43, false},
                           {1, STAGE_DIFFICULTY::EASY, 1, false},   {35, STAGE_DIFFICULTY::HELL, 140, true},
                           {14, STAGE_DIFFICULTY::HARD, 84, true},  {1, STAGE_DIFFICULTY::HELL, 106, false}};
  for (const KeyCase& c : cases) {
    EXPECT_EQ(Scenario_Stage_Key(c.stage, c.difficulty), c.key);
    EXPECT_EQ(Is_Boss_Stage(c.key), c.boss) << c.key;
  }
  // Defense ladders are 25 long: 25 + 3 x 25 = 100.
  EXPECT_EQ(Defense_Stage_Key(25, STAGE_DIFFICULTY::HELL), 100);
  EXPECT_EQ(Defense_Stage_Key(1, STAGE_DIFFICULTY::NORMAL), 26);
}

TEST(TableLoader, WeaponNumbersRouteToTheirTables) {
  struct RouteCase {
    int number;
    WEAPON_FAMILY family;
  };
  // The pairs 19 and 20, and 999 and 1000, stand on the two borders between families, where a
  // wrong comparison would show first.
  const RouteCase cases[] = {{19, WEAPON_FAMILY::DEFENSE_HAND}, {11, WEAPON_FAMILY::DEFENSE_HAND},
                             {20, WEAPON_FAMILY::DEFENSE_CAR},  {999, WEAPON_FAMILY::DEFENSE_CAR},
                             {23, WEAPON_FAMILY::DEFENSE_CAR},  {1000, WEAPON_FAMILY::SCENARIO},
                             {3003, WEAPON_FAMILY::SCENARIO}};
  for (const RouteCase& c : cases) EXPECT_EQ(Weapon_Family(c.number), c.family) << c.number;

  // The lookups follow the routing: a number is found only in its own table.
  cData_CSVTable t;
  t.DefenseWeapon_Attribute.push_back({});
  t.DefenseWeapon_Attribute.back().Index = 19;
  t.DefenseCarWeapon_Attribute.push_back({});
  t.DefenseCarWeapon_Attribute.back().Index = 20;
  t.DefenseCarWeapon_Attribute.push_back({});
  t.DefenseCarWeapon_Attribute.back().Index = 999;
  t.Weapon_Attribute.push_back({});
  t.Weapon_Attribute.back().Index = 1000;
  for (int n : {19, 20, 999, 1000}) EXPECT_TRUE(t.Weapon_Exists(n)) << n;
  t.Weapon_Attribute.back().Index = 19;  // a Scenario row cannot stand in for a Defense weapon
  // Number 19 is now present only in the Scenario table, so a lookup that searched all the tables
  // would still find it.
  t.DefenseWeapon_Attribute.clear();
  EXPECT_FALSE(t.Weapon_Exists(19));
  EXPECT_EQ(Reward_Weapon_Number(REWARD_TYPE::WEAPON_UNLOCK_1003), 1003);
  EXPECT_EQ(Reward_Weapon_Number(REWARD_TYPE::CARWEAPON_UNLOCK_23), 23);
  EXPECT_EQ(Reward_Weapon_Number(REWARD_TYPE::WEAPON_12), 12);
  // A reward that unlocks no weapon gives 0, so callers must not take 0 for a weapon number.
  EXPECT_EQ(Reward_Weapon_Number(REWARD_TYPE::COIN2), 0);
}

TEST(GameConst, ValuesAndTypesAsDeclared) {
  // These checks fail at compile time. The two refill times share the value 200 but not the type,
  // and the type decides whether a division by them drops the fraction.
  static_assert(std::is_same_v<decltype(GameConst::Player_HP_Refill_Time), const float>);
  static_assert(std::is_same_v<decltype(GameConst::Defense_Player_HP_Refill_Time), const int>);
  static_assert(std::is_same_v<decltype(GameConst::Jump_Zombie_Height_MAX), const float>);
  static_assert(std::is_same_v<decltype(GameConst::defense_Car_zombie_max_count), const float>);
  EXPECT_FLOAT_EQ(GameConst::Player_HP_Refill_Time, 200.0f);
  EXPECT_EQ(GameConst::Defense_Player_HP_Refill_Time, 200);
  EXPECT_FLOAT_EQ(GameConst::Jump_Zombie_Height_MAX, 0.0f);
  EXPECT_EQ(GameConst::Scenario_Data_Loop_Count, 35);
  EXPECT_EQ(GameConst::Defense_Data_Loop_Count, 25);
  EXPECT_EQ(GameConst::Bonus_Zombie_Make_Index, 10000);
  EXPECT_EQ(GameConst::ScenarioMode_difficulty_Hell_value, 200);
  EXPECT_FLOAT_EQ(GameConst::Boss_1_Damage_Ani_Percent, 0.015f);
  EXPECT_FLOAT_EQ(GameConst::defense_explosionZombie_distence, 2.3f);
}

}  // namespace
