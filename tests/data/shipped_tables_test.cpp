// The tables the game ships: all load cleanly and hold every row the game asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <vector>

#include "data/data_tables.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "data/tables_check.h"
#include "engine/resources.h"

namespace {

using namespace data;

const Load_Report& shipped_report() { return DataTables::instance().Report(); }
const cData_CSVTable& shipped() { return DataTables::instance().Data_CSVTable(); }

TEST(ShippedTables, EveryTableLoadsWithoutRejectedRows) {
  const Load_Report& report = shipped_report();
  ASSERT_EQ(report.tables.size(), 30u);
  for (std::size_t i = 0; i < report.tables.size(); ++i) {
    const Table_Report& t = report.tables[i];
    EXPECT_EQ(t.name, Table_Names()[i]);
    EXPECT_TRUE(t.loaded) << t.name << ": " << t.failure;
    EXPECT_GT(t.rows_read, 0) << t.name;
    EXPECT_EQ(t.rows_rejected, 0) << t.name << ": " << (t.rejected.empty() ? "" : t.rejected[0].reason);
  }
  for (const std::string& gap : report.incomplete) ADD_FAILURE() << gap;
  EXPECT_TRUE(report.Clean());
}

template <class T>
void expect_header_names_columns(const std::string& name) {
  const auto text = engine::assets::read_text("Data_CSV/" + name, ".csv");
  ASSERT_TRUE(text) << name;
  CSVReader reader(*text);
  const auto* header = reader.ReadCSVLine();
  ASSERT_NE(header, nullptr) << name;
  const auto columns = Record_Columns<T>();
  ASSERT_EQ(header->size(), columns.size()) << name;
  for (std::size_t k = 0; k < columns.size(); ++k) EXPECT_EQ((*header)[k], columns[k].name) << name << " column " << k;
}

TEST(ShippedTables, HeadersNameTheRecordColumnsInOrder) {
#define H(T, name) expect_header_names_columns<T>(#name);
  H(cAD_Free_Data, AD_Free_Data) H(cAttendance_Data, Attendance_Data) H(cCarWeapon_Upgrade, CarWeapon_Upgrade)
  H(cChapter_Data, Chapter_Data) H(cDefense_Data, Defense_Data) H(cDefense_Explosion_Data, Defense_Explosion_Data)
  H(cDefense_Fall_Data, Defense_Fall_Data) H(cDefense_RushNew_Data, Defense_RushNew_Data)
  H(cDefense_Stage_Pass_Data, Defense_Stage_Pass_Data) H(cDefense_Wave_Data, Defense_Wave_Data)
  H(cDefense_Zombie_Attribute, Defense_Zombie_Attribute) H(cDefense_Zombie_Data, Defense_Zombie_Data)
  H(cDefenseCarWeapon_Attribute, DefenseCarWeapon_Attribute) H(cDefenseChapter_Data, DefenseChapter_Data)
  H(cDefenseWeapon_Attribute, DefenseWeapon_Attribute) H(cDefenseWeapon_Upgrade, DefenseWeapon_Upgrade)
  H(cMission_Data, Mission_Data) H(cPackage_Reward_Data, Package_Reward_Data) H(cRunJump, RunJump)
  H(cScenario_Boss_Data, Scenario_Boss_Data) H(cScenario_Data, Scenario_Data) H(cScenario_Rush_Data, Scenario_Rush_Data)
  H(cScenario_Scramer_Data, Scenario_Scramer_Data) H(cScenario_Wave_Data, Scenario_Wave_Data)
  H(cScenario_Zombie_Data, Scenario_Zombie_Data) H(cSpecialZombieGroup, SpecialZombieGroup)
  H(cStage_Pass_Data, Stage_Pass_Data) H(cWeapon_Attribute, Weapon_Attribute) H(cWeapon_Upgrade, Weapon_Upgrade)
  H(cZombie_Attribute, Zombie_Attribute)
#undef H
}

TEST(ShippedTables, ShapesTheGameReliesOn) {
  const cData_CSVTable& t = shipped();
  EXPECT_EQ(t.Scenario_Data.size(), 140u);
  EXPECT_EQ(t.Scenario_Boss_Data.size(), 20u);
  EXPECT_EQ(t.Scenario_Wave_Data.size(), 120u);
  EXPECT_EQ(t.Defense_Data.size(), 100u);
  EXPECT_EQ(t.Chapter_Data.size(), 20u);
  EXPECT_EQ(t.Attendance_Data.size(), 14u);
  EXPECT_GE(t.AD_Free_Data.size(), 5u);
  // The weapon strip lists all rows but the last two; the rig reads the first 15.
  EXPECT_EQ(t.Weapon_Attribute.size(), 15u);
  EXPECT_EQ(t.Weapon_Level_Count(1000), 10);
  EXPECT_EQ(t.Weapon_Level_Count(11), 3);
  // Car hearts grow by one per five levels of the weakest car weapon, up to four.
  for (int car : {21, 22, 23})
    EXPECT_GE(t.Weapon_Level_Count(car), 5 * (GameConst::Defense_Car_MAX_HP - GameConst::Defense_Car_Base_HP)) << car;
  // Every boss stage row is a boss key, and every boss key's scene is the arena.
  for (const auto& b : t.Scenario_Boss_Data) EXPECT_TRUE(Is_Boss_Stage(b.Stage_Index)) << b.Stage_Index;
  std::set<std::string> maps;
  for (const auto& s : t.Scenario_Data) maps.insert(s.Scene_Name);
  EXPECT_EQ(maps, (std::set<std::string>{"Map_001", "Map_002", "Map_003", "Map_004", "Map_005"}));
  // A cell holding WEAPON_UNLOCK_1001 on EASY chapter 1 carries the weapon's number.
  const cChapter_Data* first = t.Find_Chapter(7, STAGE_DIFFICULTY::EASY);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Reward_Type, REWARD_TYPE::WEAPON_UNLOCK_1001);
  EXPECT_EQ(first->Get_Value, 1001);
}

TEST(ShippedTables, DifficultyRisesAcrossTheCampaign) {
  const cData_CSVTable& t = shipped();
  // Zombies per ordinary stage (waves plus the wanderers) never fall from one
  // difficulty to the next at the same stage number.
  auto zombies = [&](int key) {
    const cScenario_Wave_Data* w = t.Find_Scenario_Wave(key);
    int n = w ? w->First_Zombie_Count : 0;
    for (int k = 0; w && k < 5; ++k) n += w->Wave_Count_Max(k);
    return n;
  };
  for (int s = 1; s <= 35; ++s) {
    if (s % 7 == 0) continue;
    for (int d = 0; d < 3; ++d) EXPECT_LT(zombies(s + 35 * d), zombies(s + 35 * (d + 1))) << "stage " << s;
  }
  // Boss hit points grow chapter by chapter through the whole campaign.
  int last_hp = 0;
  for (int key = 7; key <= 140; key += 7) {
    const auto* boss = t.Find_Scenario_Boss(key);
    ASSERT_NE(boss, nullptr);
    const auto* attr = t.Find_Zombie_Attribute(boss->Zombie_Index);
    ASSERT_NE(attr, nullptr);
    EXPECT_GT(attr->HP, last_hp / 2) << key;  // the second boss kind is lighter but never halves
    if (key % 35 == 7) {
      EXPECT_GT(attr->HP, last_hp) << key;
    }
    last_hp = attr->HP;
  }
}

// The zombie kinds a stage can make from its rows: the wanderers, the waves'
// groups (each wave takes its group's rows from the first, as many as it
// counts), the screamers and what they call, the chargers, the boss and its
// escort. Bosses left out: every boss is a kind of its own.
std::set<int> Kinds_Of_Stage(const cData_CSVTable& t, int key) {
  std::set<int> kinds;
  auto add = [&](int index) {
    const cZombie_Attribute* a = t.Find_Zombie_Attribute(index);
    if (a && a->Zombie_Type != ZOMBIE_TYPE::BOSS_1 && a->Zombie_Type != ZOMBIE_TYPE::BOSS_2) kinds.insert(index);
  };
  auto add_group = [&](int group, int count, bool wanderers) {
    std::vector<int> rows;
    for (const auto& r : t.Scenario_Zombie_Data)
      if (r.Zombie_Make_Index == group && (!wanderers || r.Zombie_Make_Type == ZOMBIE_MAKE_TYPE::NORMAL))
        rows.push_back(r.Zombi_Index);
    for (int i = 0; i < count && !rows.empty() && i < static_cast<int>(rows.size()); ++i) add(rows[i]);
  };
  if (const cScenario_Wave_Data* w = t.Find_Scenario_Wave(key)) {
    add_group(w->First_Make_Index, w->First_Zombie_Count, true);
    for (int k = 0; k < 5; ++k) add_group(w->Wave_Make_Index(k), w->Wave_Count_Max(k), false);
  }
  if (const cScenario_Scramer_Data* sc = t.Find_Scenario_Scramer(key)) {
    const int screamers[3][3] = {{sc->Scramer_Index_1, sc->Make_Index_1, sc->Make_Count_1},
                                 {sc->Scramer_Index_2, sc->Make_Index_2, sc->Make_Count_2},
                                 {sc->Scramer_Index_3, sc->Make_Index_3, sc->Make_Count_3}};
    for (const auto& slot : screamers) {
      if (slot[0] == 0) continue;
      add(slot[0]);
      add_group(slot[1], slot[2], false);
    }
  }
  if (const cScenario_Rush_Data* r = t.Find_Scenario_Rush(key)) {
    for (int index : {r->Rush_Index_1, r->Rush_Index_2, r->Rush_Index_3})
      if (index != 0) add(index);
  }
  if (const cScenario_Boss_Data* b = t.Find_Scenario_Boss(key)) add_group(b->Make_Index, 1 << 20, false);
  return kinds;
}

// The chapter (1..5) of a difficulty in which each kind is first met.
std::map<int, int> First_Chapter_Of_Kinds(const cData_CSVTable& t, int difficulty) {
  std::map<int, int> first;
  for (int stage = 1; stage <= 35; ++stage) {
    for (int kind : Kinds_Of_Stage(t, stage + 35 * difficulty)) first.emplace(kind, (stage - 1) / 7 + 1);
  }
  return first;
}

TEST(ShippedTables, EveryEasyChapterBringsAKindNotMetBefore) {
  const cData_CSVTable& t = shipped();
  // Chapter 1 starts gently: its first stages show only walkers and shamblers
  // (the screamer of 1-2 calls more of them).
  for (int key : {1, 3}) EXPECT_EQ(Kinds_Of_Stage(t, key), (std::set<int>{1, 2})) << "EASY stage " << key;
  const std::map<int, int> easy = First_Chapter_Of_Kinds(t, 0);
  for (int chapter = 1; chapter <= 5; ++chapter) {
    int fresh = 0;
    for (const auto& [kind, first] : easy) fresh += first == chapter ? 1 : 0;
    EXPECT_GE(fresh, chapter == 1 ? 3 : 1) << "EASY chapter " << chapter << " shows no kind met for the first time";
  }
  // Every ordinary kind of the table is met on the way through EASY.
  for (const auto& a : t.Zombie_Attribute) {
    if (a.Zombie_Type == ZOMBIE_TYPE::BOSS_1 || a.Zombie_Type == ZOMBIE_TYPE::BOSS_2) continue;
    EXPECT_TRUE(easy.count(a.Index)) << a.Name << " never appears on EASY";
  }
  // A harder difficulty shows each kind no later than the one before it.
  std::map<int, int> before = easy;
  for (int d = 1; d < 4; ++d) {
    const std::map<int, int> now = First_Chapter_Of_Kinds(t, d);
    for (const auto& [kind, chapter] : before) {
      ASSERT_TRUE(now.count(kind)) << "kind " << kind << " missing on difficulty " << d;
      EXPECT_LE(now.at(kind), chapter) << "kind " << kind << " on difficulty " << d;
    }
    before = now;
  }
}

TEST(ShippedTables, CompletenessCheckFindsAMissingRow) {
  cData_CSVTable t = shipped();
  std::vector<std::string> clean;
  Check_Completeness(t, clean);
  EXPECT_TRUE(clean.empty());

  std::erase_if(t.Scenario_Wave_Data, [](const auto& r) { return r.Stage_Index == 43; });
  std::erase_if(t.Zombie_Attribute, [](const auto& r) { return r.Index == 8; });
  t.Chapter_Data[0].Get_Value = 1999;
  t.Weapon_Upgrade.push_back(t.Weapon_Upgrade.front());
  std::vector<std::string> gaps;
  Check_Completeness(t, gaps);
  auto mentions = [&](const std::string& part) {
    return std::any_of(gaps.begin(), gaps.end(), [&](const std::string& g) { return g.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(mentions("Scenario stage key 43 has no Scenario_Wave_Data row"));
  EXPECT_TRUE(mentions("names zombie 8, which has no Zombie_Attribute row"));
  EXPECT_TRUE(mentions("weapon number 1999 is no weapon"));
  EXPECT_TRUE(mentions("Weapon_Upgrade repeats key 1000/1"));
}

// The Bonus ride never draws its group's first row: one row is as good as none.
TEST(ShippedTables, CompletenessCheckRejectsABonusGroupOfOneRow) {
  for (int keep : {0, 1, 2}) {
    SCOPED_TRACE(keep);
    cData_CSVTable t = shipped();
    int seen = 0;
    std::erase_if(t.Scenario_Zombie_Data, [&](const auto& r) {
      return r.Zombie_Make_Index == GameConst::Bonus_Zombie_Make_Index && seen++ >= keep;
    });
    std::vector<std::string> gaps;
    Check_Completeness(t, gaps);
    const bool found = std::any_of(gaps.begin(), gaps.end(),
                                   [](const std::string& g) { return g.find("the Bonus spawn group") != std::string::npos; });
    EXPECT_EQ(found, keep < 2);
  }
}

// Tables whose values cannot be played with: every cell 0, -1 or the
// largest int, an empty upgrade table, damaged boss rows.
TEST(ShippedTables, CompletenessCheckRejectsUnplayableValues) {
  auto gaps_of = [](const cData_CSVTable& t) {
    std::vector<std::string> gaps;
    Check_Completeness(t, gaps);
    return gaps;
  };
  auto mentions = [](const std::vector<std::string>& gaps, const std::string& part) {
    return std::any_of(gaps.begin(), gaps.end(), [&](const std::string& g) { return g.find(part) != std::string::npos; });
  };
  for (int value : {0, -1, INT_MAX}) {
    SCOPED_TRACE(value);
    cData_CSVTable t = shipped();
    for (auto& z : t.Zombie_Attribute) z.HP = z.Power = value;
    for (auto& u : t.Weapon_Upgrade) u.Power = u.Magazine_MAX = value;
    for (auto& b : t.Scenario_Boss_Data) b.Make_Time_3 = static_cast<float>(value);
    auto gaps = gaps_of(t);
    EXPECT_TRUE(mentions(gaps, "Zombie_Attribute zombie 1 HP")) << gaps.size();
    EXPECT_TRUE(mentions(gaps, "Weapon_Upgrade weapon 1000 level 1 Power"));
    EXPECT_TRUE(mentions(gaps, "Scenario stage key 7 boss escort interval 3"));
  }
  cData_CSVTable empty = shipped();
  empty.Weapon_Upgrade.clear();
  EXPECT_TRUE(mentions(gaps_of(empty), "Weapon_Upgrade has no row for weapon 1000 level 1"));
  cData_CSVTable no_boss = shipped();
  std::erase_if(no_boss.Scenario_Boss_Data, [](const auto& r) { return r.Stage_Index == 7; });
  EXPECT_TRUE(mentions(gaps_of(no_boss), "Scenario stage key 7 is a boss stage without"));
}

TEST(ShippedTables, CheckCommandPassesOnTheShippedFiles) {
  testing::internal::CaptureStdout();
  const int rc = tables_check_command();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("Scenario_Data"), std::string::npos);
  EXPECT_NE(out.find("rows rejected: 0"), std::string::npos) << out;
}

}  // namespace
