// The game's tuning tables, loaded once and read-only afterwards.
//
// cData_CSVTable holds one list per table; DataTables owns it and loads every
// table from "Data_CSV/<name>.csv" on first access. A table that fails to load
// is an empty list (and a logged failure), never a missing one. After loading,
// the completeness check makes sure every stage key in use has its rows and
// every index a row names exists, so a gap shows up here and not when a
// player starts the stage.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"
#include "data/table_loader.h"

namespace data {

struct cData_CSVTable {
  std::vector<cAD_Free_Data> AD_Free_Data;
  std::vector<cAttendance_Data> Attendance_Data;
  std::vector<cCarWeapon_Upgrade> CarWeapon_Upgrade;
  std::vector<cChapter_Data> Chapter_Data;
  std::vector<cDefense_Data> Defense_Data;
  std::vector<cDefense_Explosion_Data> Defense_Explosion_Data;
  std::vector<cDefense_Fall_Data> Defense_Fall_Data;
  std::vector<cDefense_RushNew_Data> Defense_RushNew_Data;
  std::vector<cDefense_Stage_Pass_Data> Defense_Stage_Pass_Data;
  std::vector<cDefense_Wave_Data> Defense_Wave_Data;
  std::vector<cDefense_Zombie_Attribute> Defense_Zombie_Attribute;
  std::vector<cDefense_Zombie_Data> Defense_Zombie_Data;
  std::vector<cDefenseCarWeapon_Attribute> DefenseCarWeapon_Attribute;
  std::vector<cDefenseChapter_Data> DefenseChapter_Data;
  std::vector<cDefenseWeapon_Attribute> DefenseWeapon_Attribute;
  std::vector<cDefenseWeapon_Upgrade> DefenseWeapon_Upgrade;
  std::vector<cMission_Data> Mission_Data;
  std::vector<cPackage_Reward_Data> Package_Reward_Data;
  std::vector<cRunJump> RunJump;
  std::vector<cScenario_Boss_Data> Scenario_Boss_Data;
  std::vector<cScenario_Data> Scenario_Data;
  std::vector<cScenario_Rush_Data> Scenario_Rush_Data;
  std::vector<cScenario_Scramer_Data> Scenario_Scramer_Data;
  std::vector<cScenario_Wave_Data> Scenario_Wave_Data;
  std::vector<cScenario_Zombie_Data> Scenario_Zombie_Data;
  std::vector<cSpecialZombieGroup> SpecialZombieGroup;
  std::vector<cStage_Pass_Data> Stage_Pass_Data;
  std::vector<cWeapon_Attribute> Weapon_Attribute;
  std::vector<cWeapon_Upgrade> Weapon_Upgrade;
  std::vector<cZombie_Attribute> Zombie_Attribute;

  // --- lookups: first matching row wins; nullptr when none -------------------------
  const cScenario_Data* Find_Scenario_Data(int stage_key) const;
  const cScenario_Wave_Data* Find_Scenario_Wave(int stage_key) const;
  const cScenario_Boss_Data* Find_Scenario_Boss(int stage_key) const;
  const cScenario_Scramer_Data* Find_Scenario_Scramer(int stage_key) const;
  const cScenario_Rush_Data* Find_Scenario_Rush(int stage_key) const;
  const cZombie_Attribute* Find_Zombie_Attribute(int index) const;
  const cDefense_Zombie_Attribute* Find_Defense_Zombie_Attribute(int index) const;
  const cDefense_Data* Find_Defense_Data(int stage_key) const;
  const cDefense_Wave_Data* Find_Defense_Wave(int stage_key) const;
  const cChapter_Data* Find_Chapter(int last_stage, STAGE_DIFFICULTY difficulty) const;
  const cDefenseChapter_Data* Find_Defense_Chapter(int last_stage, STAGE_DIFFICULTY difficulty) const;
  const cStage_Pass_Data* Find_Stage_Pass(int stage, STAGE_DIFFICULTY difficulty) const;
  const cDefense_Stage_Pass_Data* Find_Defense_Stage_Pass(int stage, STAGE_DIFFICULTY difficulty) const;
  const cMission_Data* Find_Mission(int mission_index) const;
  const cWeapon_Attribute* Find_Weapon_Attribute(int weapon) const;
  const cDefenseWeapon_Attribute* Find_Defense_Weapon_Attribute(int weapon) const;
  const cDefenseCarWeapon_Attribute* Find_Car_Weapon_Attribute(int weapon) const;
  const cWeapon_Upgrade* Find_Weapon_Upgrade(int weapon, int level) const;
  const cDefenseWeapon_Upgrade* Find_Defense_Weapon_Upgrade(int weapon, int level) const;
  const cCarWeapon_Upgrade* Find_Car_Weapon_Upgrade(int weapon, int level) const;
  // Whether the weapon number has its row in the attribute table its range routes to.
  bool Weapon_Exists(int weapon) const;
  // Number of upgrade rows of one weapon, in the upgrade table its range routes to.
  int Weapon_Level_Count(int weapon) const;
};

// Outcome of one load of all tables.
struct Load_Report {
  std::vector<Table_Report> tables;        // in load order
  std::vector<std::string> incomplete;     // completeness findings, one line each
  int Rows_Rejected() const;
  int Tables_Failed() const;
  bool Clean() const { return Rows_Rejected() == 0 && Tables_Failed() == 0 && incomplete.empty(); }
};

// Every table name, in load order.
const std::vector<std::string>& Table_Names();

// Fills a fresh container from the CSV files and reports what it read.
cData_CSVTable LoadData_CSVData(Load_Report& report);

// What the shipped tables must hold; appends one line per gap to `findings`.
void Check_Completeness(const cData_CSVTable& tables, std::vector<std::string>& findings);

class DataTables {
 public:
  // The store, loaded on first access.
  static DataTables& instance();
  // Loads (again) from the CSV files and replaces the held container. The
  // tables ship as CSV files in the asset folder, so both forms read the same.
  static void LoadDataTables();
  static void LoadDataTablesAtResFolder() { LoadDataTables(); }

  const cData_CSVTable& Data_CSVTable() const { return _Data_CSVTable; }
  const Load_Report& Report() const { return report_; }

 private:
  cData_CSVTable _Data_CSVTable;
  Load_Report report_;
};

}  // namespace data
