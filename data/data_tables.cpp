/*
 * Loads the game's tables from CSV text into lists of records, finds rows in them by key, and
 * reports gaps between them. LoadData_CSVData walks the table list, lets each TableLoader read its
 * rows through Read_Table_Rows, and then runs Check_Completeness over the finished set. Problems
 * are collected in a Load_Report and logged instead of stopping the load: a bad row is dropped, a
 * failed table becomes an empty list, and an inconsistency is only described. DataTables holds the
 * result for the whole program and loads it on first use.
 */
#include "data/data_tables.h"

#include <cstdio>

#include <algorithm>
#include <set>
#include <string_view>

#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace data {

// --- loader plumbing ----------------------------------------------------------------

namespace table_loader_detail {

// Drops a single row while the table goes on loading. The line number comes from the reader, which
// counts non-blank lines only, so it can be lower than the line an editor shows.
void reject_row(Table_Report& report, int line, const std::string& reason) {
  ++report.rows_rejected;
  report.rejected.push_back({report.path, line, reason});
  engine::log::warn("{}: ReadLine : {}: {}", report.path, line, reason);
}

// Marks the whole table as failed. Row counts and rejections gathered before the failure stay in
// the report.
void fail_table(Table_Report& report, const std::string& reason) {
  report.loaded = false;
  report.failure = reason;
  engine::log::error("{}: {}", report.path, reason);
}

std::optional<std::string> read_table_text(std::string_view path) { return engine::assets::read_text(path, ".csv"); }

// Reads header rows up to the first "@" row, then data rows up to the second, handing each to
// rows. It returns false when either marker is absent or a row has no cells; rejected rows alone
// do not make it fail.
bool Read_Table_Rows(std::string_view path, std::string text, Table_Report& report, Row_Reader& rows) {
  report.path = std::string(path);
  const std::size_t column_count = rows.Column_Count();
  CSVReader reader(std::move(text));

  // Header rows up to the opening "@".
  while (true) {
    const std::vector<std::string>* row = reader.ReadCSVLine();
    if (!row) {
      fail_table(report, "end of file before the opening \"@\" row");
      return false;
    }
    // The first row is without cells when it begins with an empty piece. Stopping here also
    // protects the read of the first cell below.
    if (row->empty()) {
      fail_table(report, "line " + std::to_string(reader.Line_Number()) +
                             " has no cells (a header must not start with an empty cell)");
      return false;
    }
    // The column count was fixed by the very first row, not by this marker. Only if "@" is itself
    // the first row do its own cells set the count.
    if ((*row)[0] == "@") break;
  }

  // A header that names fewer columns than the record caps every row short.
  std::string short_header;
  // The count doubles as the zero-based index of the first missing column: with 5 header cells and
  // 7 record columns, index 5 is the sixth column. Extra header columns are accepted.
  if (reader.collumnCnt() < static_cast<int>(column_count)) {
    short_header = "the header names " + std::to_string(reader.collumnCnt()) + " columns but " +
                   std::string(report.name.empty() ? std::string_view("the record") : report.name) + " has " +
                   std::to_string(column_count) + " (first missing: " +
                   std::string(rows.Column_Name(static_cast<std::size_t>(reader.collumnCnt()))) + ")";
  }

  while (true) {
    const std::vector<std::string>* row = reader.ReadCSVLine();
    if (!row) {
      fail_table(report, "end of file before the closing \"@\" row");
      return false;
    }
    // Guards the read of the first cell in the marker test that follows.
    if (row->empty()) {
      fail_table(report, "line " + std::to_string(reader.Line_Number()) + " has no cells");
      return false;
    }
    if ((*row)[0] == "@") break;
    // Counted before any check, so rows_read includes the rows that are rejected.
    ++report.rows_read;
    // With a short header each data row is rejected for the same reason, yet reading continues, so
    // a missing closing "@" is still found.
    if (!short_header.empty()) {
      reject_row(report, reader.Line_Number(), short_header);
      continue;
    }
    std::string why;
    // The span views the list that the reader reuses for the next row, so Keep_Row has to take its
    // values during this call.
    if (!rows.Keep_Row(std::span<const std::string>(*row), why)) reject_row(report, reader.Line_Number(), why);
  }
  // Set only once the closing marker is found, so a file cut off in the middle counts as failed
  // even if its earlier rows were good.
  report.loaded = true;
  return true;
}

}  // namespace table_loader_detail

namespace {

// One entry per table: its name and where its list lives.
template <class T>
struct Table_Entry {
  const char* name;
  // A pointer to member names the list without needing a table object, so load_one can fill
  // whichever cData_CSVTable it is given.
  std::vector<T> cData_CSVTable::*list;
};

// Reads one table into its list and files its report. The report is added on failure too, so the
// reports match the table list in number and order.
template <class T>
void load_one(cData_CSVTable& tables, Load_Report& report, const Table_Entry<T>& entry) {
  Table_Report table;
  table.name = entry.name;
  std::optional<std::vector<T>> rows = TableLoader<T>::Load(std::string("Data_CSV/") + entry.name, table);
  // A failed table stays an empty list so that every reader can search it.
  tables.*entry.list = rows ? std::move(*rows) : std::vector<T>{};
  report.tables.push_back(std::move(table));
}

// The single list of tables, as pairs of record type and name. The name serves as the member of
// cData_CSVTable, as the file name under Data_CSV/ and as the text in reports, so the three must
// be the same. Each use defines X, expands the list and undefines X again.
#define HOLDOUT_TABLES(X)                                                                    \
  X(cAD_Free_Data, AD_Free_Data) X(cAttendance_Data, Attendance_Data)                          \
  X(cCarWeapon_Upgrade, CarWeapon_Upgrade) X(cChapter_Data, Chapter_Data)                       \
  X(cDefense_Data, Defense_Data) X(cDefense_Explosion_Data, Defense_Explosion_Data)             \
  X(cDefense_Fall_Data, Defense_Fall_Data) X(cDefense_RushNew_Data, Defense_RushNew_Data)       \
  X(cDefense_Stage_Pass_Data, Defense_Stage_Pass_Data) X(cDefense_Wave_Data, Defense_Wave_Data) \
  X(cDefense_Zombie_Attribute, Defense_Zombie_Attribute)                                       \
  X(cDefense_Zombie_Data, Defense_Zombie_Data)                                                 \
  X(cDefenseCarWeapon_Attribute, DefenseCarWeapon_Attribute)                                   \
  X(cDefenseChapter_Data, DefenseChapter_Data)                                                 \
  X(cDefenseWeapon_Attribute, DefenseWeapon_Attribute)                                         \
  X(cDefenseWeapon_Upgrade, DefenseWeapon_Upgrade) X(cMission_Data, Mission_Data)              \
  X(cPackage_Reward_Data, Package_Reward_Data) X(cRunJump, RunJump)                            \
  X(cScenario_Boss_Data, Scenario_Boss_Data) X(cScenario_Data, Scenario_Data)                  \
  X(cScenario_Rush_Data, Scenario_Rush_Data) X(cScenario_Scramer_Data, Scenario_Scramer_Data)  \
  X(cScenario_Wave_Data, Scenario_Wave_Data) X(cScenario_Zombie_Data, Scenario_Zombie_Data)    \
  X(cSpecialZombieGroup, SpecialZombieGroup) X(cStage_Pass_Data, Stage_Pass_Data)              \
  X(cWeapon_Attribute, Weapon_Attribute) X(cWeapon_Upgrade, Weapon_Upgrade)                    \
  X(cZombie_Attribute, Zombie_Attribute)

// Scans in file order and returns the first match, or null. With repeated keys the earliest row
// therefore wins. The pointer leads into the vector and lasts only as long as the vector's
// contents stay in place.
template <class T, class Pred>
const T* first_of(const std::vector<T>& rows, Pred pred) {
  for (const T& row : rows)
    if (pred(row)) return &row;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& Table_Names() {
  // Built from the table list on first use, so the names keep the order in which the tables load.
  static const std::vector<std::string> names = {
#define X(T, name) #name,
      HOLDOUT_TABLES(X)
#undef X
  };
  return names;
}

cData_CSVTable LoadData_CSVData(Load_Report& report) {
  cData_CSVTable tables;
  // Clears what an earlier load left in the report before the new entries are added.
  report = {};
#define X(T, name) load_one(tables, report, Table_Entry<T>{#name, &cData_CSVTable::name});
  HOLDOUT_TABLES(X)
#undef X
  Check_Completeness(tables, report.incomplete);
  // The findings are only logged; the tables are returned whatever the check says.
  for (const std::string& line : report.incomplete) engine::log::warn("tables: {}", line);
  return tables;
}

int Load_Report::Rows_Rejected() const {
  int n = 0;
  for (const Table_Report& t : tables) n += t.rows_rejected;
  return n;
}

int Load_Report::Tables_Failed() const {
  int n = 0;
  // Counts tables that did not reach their closing marker; tables with rejected rows are not
  // included.
  for (const Table_Report& t : tables) n += t.loaded ? 0 : 1;
  return n;
}

DataTables& DataTables::instance() {
  // The static is initialised once, on the first call, which is when the files are read. Table and
  // report are filled in the same step, so they describe the same load.
  static DataTables store = [] {
    DataTables s;
    s._Data_CSVTable = LoadData_CSVData(s.report_);
    return s;
  }();
  return store;
}

void DataTables::LoadDataTables() {
  DataTables& s = instance();
  // Replaces the contents in place: the store itself keeps its address, but row pointers obtained
  // from earlier Find calls must not be used afterwards.
  s._Data_CSVTable = LoadData_CSVData(s.report_);
}

// --- lookups ------------------------------------------------------------------------

const cScenario_Data* cData_CSVTable::Find_Scenario_Data(int key) const {
  // A null result means that no row has this key, which is also the outcome when the table failed
  // to load. Callers have to test for it; the same holds for the other Find methods.
  return first_of(Scenario_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cScenario_Wave_Data* cData_CSVTable::Find_Scenario_Wave(int key) const {
  return first_of(Scenario_Wave_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cScenario_Boss_Data* cData_CSVTable::Find_Scenario_Boss(int key) const {
  return first_of(Scenario_Boss_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cScenario_Scramer_Data* cData_CSVTable::Find_Scenario_Scramer(int key) const {
  return first_of(Scenario_Scramer_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cScenario_Rush_Data* cData_CSVTable::Find_Scenario_Rush(int key) const {
  return first_of(Scenario_Rush_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cZombie_Attribute* cData_CSVTable::Find_Zombie_Attribute(int index) const {
  return first_of(Zombie_Attribute, [&](const auto& r) { return r.Index == index; });
}
const cDefense_Zombie_Attribute* cData_CSVTable::Find_Defense_Zombie_Attribute(int index) const {
  return first_of(Defense_Zombie_Attribute, [&](const auto& r) { return r.Index == index; });
}
const cDefense_Data* cData_CSVTable::Find_Defense_Data(int key) const {
  return first_of(Defense_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cDefense_Wave_Data* cData_CSVTable::Find_Defense_Wave(int key) const {
  return first_of(Defense_Wave_Data, [&](const auto& r) { return r.Stage_Index == key; });
}
const cChapter_Data* cData_CSVTable::Find_Chapter(int last_stage, STAGE_DIFFICULTY d) const {
  // Chapter rows are matched by the chapter's last stage together with the difficulty, so a stage
  // from the middle of a chapter finds nothing.
  return first_of(Chapter_Data, [&](const auto& r) { return r.Stage_Index == last_stage && r.Stage_Difficulty == d; });
}
const cDefenseChapter_Data* cData_CSVTable::Find_Defense_Chapter(int last_stage, STAGE_DIFFICULTY d) const {
  return first_of(DefenseChapter_Data,
                  [&](const auto& r) { return r.Stage_Index == last_stage && r.Stage_Difficulty == d; });
}
const cStage_Pass_Data* cData_CSVTable::Find_Stage_Pass(int stage, STAGE_DIFFICULTY d) const {
  return first_of(Stage_Pass_Data, [&](const auto& r) { return r.Stage_Index == stage && r.Stage_Difficulty == d; });
}
const cDefense_Stage_Pass_Data* cData_CSVTable::Find_Defense_Stage_Pass(int stage, STAGE_DIFFICULTY d) const {
  return first_of(Defense_Stage_Pass_Data,
                  [&](const auto& r) { return r.Stage_Index == stage && r.Stage_Difficulty == d; });
}
const cMission_Data* cData_CSVTable::Find_Mission(int mission_index) const {
  return first_of(Mission_Data, [&](const auto& r) { return r.Mission_Index == mission_index; });
}
const cWeapon_Attribute* cData_CSVTable::Find_Weapon_Attribute(int weapon) const {
  return first_of(Weapon_Attribute, [&](const auto& r) { return r.Index == weapon; });
}
const cDefenseWeapon_Attribute* cData_CSVTable::Find_Defense_Weapon_Attribute(int weapon) const {
  return first_of(DefenseWeapon_Attribute, [&](const auto& r) { return r.Index == weapon; });
}
const cDefenseCarWeapon_Attribute* cData_CSVTable::Find_Car_Weapon_Attribute(int weapon) const {
  return first_of(DefenseCarWeapon_Attribute, [&](const auto& r) { return r.Index == weapon; });
}
const cWeapon_Upgrade* cData_CSVTable::Find_Weapon_Upgrade(int weapon, int level) const {
  // Both parts must match: a weapon with rows for levels 1 to 5 gives null for level 6.
  return first_of(Weapon_Upgrade, [&](const auto& r) { return r.Index == weapon && r.Level == level; });
}
const cDefenseWeapon_Upgrade* cData_CSVTable::Find_Defense_Weapon_Upgrade(int weapon, int level) const {
  return first_of(DefenseWeapon_Upgrade, [&](const auto& r) { return r.Index == weapon && r.Level == level; });
}
const cCarWeapon_Upgrade* cData_CSVTable::Find_Car_Weapon_Upgrade(int weapon, int level) const {
  return first_of(CarWeapon_Upgrade, [&](const auto& r) { return r.Index == weapon && r.Level == level; });
}

bool cData_CSVTable::Weapon_Exists(int weapon) const {
  // The weapon's number decides which attribute table is searched, so a row placed in another
  // family's table does not make the weapon exist.
  switch (Weapon_Family(weapon)) {
    case WEAPON_FAMILY::DEFENSE_HAND: return Find_Defense_Weapon_Attribute(weapon) != nullptr;
    case WEAPON_FAMILY::DEFENSE_CAR: return Find_Car_Weapon_Attribute(weapon) != nullptr;
    case WEAPON_FAMILY::SCENARIO: return Find_Weapon_Attribute(weapon) != nullptr;
  }
  return false;
}

int cData_CSVTable::Weapon_Level_Count(int weapon) const {
  // Counts rows and does not look at their levels: rows for levels 1, 2 and 4 give 3, and a
  // repeated level is counted twice.
  auto count = [weapon](const auto& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Index == weapon; }));
  };
  switch (Weapon_Family(weapon)) {
    case WEAPON_FAMILY::DEFENSE_HAND: return count(DefenseWeapon_Upgrade);
    case WEAPON_FAMILY::DEFENSE_CAR: return count(CarWeapon_Upgrade);
    case WEAPON_FAMILY::SCENARIO: return count(Weapon_Upgrade);
  }
  // Reached only for a family value outside the three cases; such a weapon has no levels.
  return 0;
}

// --- completeness ------------------------------------------------------------------

namespace {

// The difficulties that need their own chapter and stage pass rows.
constexpr STAGE_DIFFICULTY kDifficulties[] = {STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::NORMAL,
                                              STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL};

std::string difficulty_name(STAGE_DIFFICULTY d) { return std::string(Enum_Name(d)); }

// Collects the distinct values of one column, so that many rows sharing a group number leave a
// single entry.
template <class Rows>
std::set<int> keys_of(const Rows& rows, int (*key)(const typename Rows::value_type&)) {
  std::set<int> out;
  for (const auto& r : rows) out.insert(key(r));
  return out;
}

void check_reward(const cData_CSVTable& t, std::vector<std::string>& out, const std::string& where, REWARD_TYPE type,
                  int value, bool value_names_weapon) {
  // Rewards that are not weapons pass unchecked, whatever their value.
  if (!Reward_Is_Weapon(type)) return;
  const int weapon = Reward_Weapon_Number(type);
  if (!t.Weapon_Exists(weapon))
    out.push_back(where + ": reward " + std::string(Enum_Name(type)) + " names weapon " + std::to_string(weapon) +
                  ", which has no attribute row");
  // The tests are independent, so one row can add several messages. A reward type for weapon 3000
  // with the value 50 is reported here, and again below if there is no weapon 50.
  if (value_names_weapon && value != weapon)
    out.push_back(where + ": reward " + std::string(Enum_Name(type)) + " carries " + std::to_string(value) +
                  " instead of its weapon number " + std::to_string(weapon));
  if (value_names_weapon && !t.Weapon_Exists(value))
    out.push_back(where + ": weapon number " + std::to_string(value) + " is no weapon");
}

}  // namespace

// Bounds of table values: far beyond anything the balance uses, well inside
// what the game's integer arithmetic holds.
constexpr double kMostZombieHP = 10'000'000;
// The limits are doubles so that value_gap can compare whole and fractional columns alike. A value
// equal to a limit is accepted.
constexpr double kMostPower = 1'000'000;
constexpr double kMostSpeed = 1000;      // [Units: m/s]
constexpr double kMostSeconds = 3600;    // [Units: s]
constexpr double kMostLevel = 1000;
constexpr double kMostPrice = 100'000'000;

// Appends one sentence per problem and changes no table. Each finding is followed by further
// checks where they still make sense, so one load reports as many gaps as possible instead of
// stopping at the first.
void Check_Completeness(const cData_CSVTable& t, std::vector<std::string>& out) {
  // The group numbers are gathered once up front; the checks below ask for them many times and
  // would otherwise scan the spawn tables each time.
  const std::set<int> scenario_groups = keys_of(t.Scenario_Zombie_Data, +[](const cScenario_Zombie_Data& r) { return r.Zombie_Make_Index; });
  const std::set<int> defense_groups = keys_of(t.Defense_Zombie_Data, +[](const cDefense_Zombie_Data& r) { return r.Zombie_Make_Index; });
  const std::set<int> special_groups = keys_of(t.SpecialZombieGroup, +[](const cSpecialZombieGroup& r) { return r.Zombie_Group_Index; });

  // The helpers take the start of the sentence in where, so a message names both the row that
  // refers to something and what is missing.
  auto need_scenario_group = [&](const std::string& where, int group) {
    if (!scenario_groups.count(group))
      out.push_back(where + " names spawn group " + std::to_string(group) + ", which has no Scenario_Zombie_Data rows");
  };
  auto need_defense_group = [&](const std::string& where, int group) {
    if (!defense_groups.count(group))
      out.push_back(where + " names spawn group " + std::to_string(group) + ", which has no Defense_Zombie_Data rows");
  };
  auto need_zombie = [&](const std::string& where, int index) {
    if (!t.Find_Zombie_Attribute(index))
      out.push_back(where + " names zombie " + std::to_string(index) + ", which has no Zombie_Attribute row");
  };
  auto need_defense_zombie = [&](const std::string& where, int index) {
    if (!t.Find_Defense_Zombie_Attribute(index))
      out.push_back(where + " names zombie " + std::to_string(index) + ", which has no Defense_Zombie_Attribute row");
  };

  // Scenario keys 1..140: stage row, then the boss row or the wave, screamer and rush rows.
  const int scenario_keys = GameConst::Scenario_Data_Loop_Count * 4;
  // The loop count of 35 times four difficulties gives the 140 keys. Each key stands for a stage
  // at one difficulty, so no separate difficulty is passed to these lookups.
  for (int key = 1; key <= scenario_keys; ++key) {
    const std::string where = "Scenario stage key " + std::to_string(key);
    if (!t.Find_Scenario_Data(key)) out.push_back(where + " has no Scenario_Data row");
    // A boss stage needs a boss row in place of the wave, screamer and rush rows, and therefore
    // leaves the loop before those are asked for.
    if (Is_Boss_Stage(key)) {
      const cScenario_Boss_Data* boss = t.Find_Scenario_Boss(key);
      if (!boss) {
        out.push_back(where + " is a boss stage without a Scenario_Boss_Data row");
        continue;
      }
      need_zombie(where + " boss", boss->Zombie_Index);
      // The type is tested only if the attribute row exists; its absence has just been reported by
      // need_zombie and is not reported twice.
      if (const cZombie_Attribute* a = t.Find_Zombie_Attribute(boss->Zombie_Index);
          a && a->Zombie_Type != ZOMBIE_TYPE::BOSS_1 && a->Zombie_Type != ZOMBIE_TYPE::BOSS_2)
        out.push_back(where + " boss " + std::to_string(boss->Zombie_Index) + " is not of type BOSS_1 or BOSS_2");
      need_scenario_group(where + " escort", boss->Make_Index);
      // The negated comparison also catches a value that is not a number. An interval of 0 is
      // reported, while 3600 passes.
      for (int b = 0; b < 5; ++b)
        if (!(boss->Make_Time(b) > 0.0f) || boss->Make_Time(b) > kMostSeconds)
          out.push_back(where + " boss escort interval " + std::to_string(b + 1) + " is not in 0..3600 s");
      continue;
    }
    const cScenario_Wave_Data* wave = t.Find_Scenario_Wave(key);
    if (!wave) {
      out.push_back(where + " has no Scenario_Wave_Data row");
    } else {
      // A stage that starts without zombies may leave its group number unset.
      if (wave->First_Zombie_Count > 0) need_scenario_group(where + " first zombies", wave->First_Make_Index);
      // A wave whose maximum is 0 is treated as unused, so neither its group nor its interval is
      // checked.
      for (int w = 0; w < 5; ++w)
        if (wave->Wave_Count_Max(w) > 0) {
          need_scenario_group(where + " wave " + std::to_string(w + 1), wave->Wave_Make_Index(w));
          if (wave->Make_Range_Time(w) <= 0)
            out.push_back(where + " wave " + std::to_string(w + 1) + " has no positive spawn interval");
        }
    }
    const cScenario_Scramer_Data* scream = t.Find_Scenario_Scramer(key);
    if (!scream) {
      out.push_back(where + " has no Scenario_Scramer_Data row");
    } else {
      // The numbered columns are lined up in arrays so that one loop can check the three slots.
      const int idx[3] = {scream->Scramer_Index_1, scream->Scramer_Index_2, scream->Scramer_Index_3};
      const int grp[3] = {scream->Make_Index_1, scream->Make_Index_2, scream->Make_Index_3};
      const int cnt[3] = {scream->Make_Count_1, scream->Make_Count_2, scream->Make_Count_3};
      for (int s = 0; s < 3; ++s)
        if (idx[s] != 0) {
          need_zombie(where + " screamer " + std::to_string(s + 1), idx[s]);
          // A screamer that brings no zombies needs its own attribute row but no spawn group.
          if (cnt[s] > 0) need_scenario_group(where + " screamer " + std::to_string(s + 1), grp[s]);
        }
    }
    const cScenario_Rush_Data* rush = t.Find_Scenario_Rush(key);
    if (!rush) {
      out.push_back(where + " has no Scenario_Rush_Data row");
    } else {
      // Index 0 marks an empty slot and is passed over.
      for (int idx : {rush->Rush_Index_1, rush->Rush_Index_2, rush->Rush_Index_3})
        if (idx != 0) need_zombie(where + " rusher", idx);
    }
  }

  // The Bonus ride draws its zombies from rows 2.. of its group (the first is
  // never drawn): a group of fewer than two rows would make none.
  {
    const int bonus_rows = static_cast<int>(std::count_if(
        t.Scenario_Zombie_Data.begin(), t.Scenario_Zombie_Data.end(),
        [](const cScenario_Zombie_Data& r) { return r.Zombie_Make_Index == GameConst::Bonus_Zombie_Make_Index; }));
    if (bonus_rows < 2)
      out.push_back("the Bonus spawn group " + std::to_string(GameConst::Bonus_Zombie_Make_Index) + " has " +
                    std::to_string(bonus_rows) + " Scenario_Zombie_Data rows; the ride needs at least two");
  }

  // Defense keys 1..100: stage row, wave row and the four special-spawn rows.
  const int defense_keys = GameConst::Defense_Data_Loop_Count * 4;
  // Works for any row type with Make_Count and Zombie_Group_Index, so the four special tables
  // share it. A missing row is reported; a row whose counts are all 0 is accepted without looking
  // at its group.
  auto special_row = [&](const std::string& where, const char* table, const auto* row) {
    if (!row) {
      out.push_back(where + " has no " + table + " row");
      return;
    }
    bool fires = false;
    // One count other than 0 is enough to require the group.
    for (int c : row->Make_Count) fires = fires || c != 0;
    if (fires && !special_groups.count(row->Zombie_Group_Index))
      out.push_back(where + " " + table + " names special group " + std::to_string(row->Zombie_Group_Index) +
                    ", which has no SpecialZombieGroup rows");
  };
  // A lookup for any list whose rows have a Stage_Index. It returns the first match, or the null
  // that special_row reports.
  auto find_key = [](const auto& rows, int key) {
    return first_of(rows, [&](const auto& r) { return r.Stage_Index == key; });
  };
  // As with the Scenario keys, the loop count of 25 times four difficulties gives 100.
  for (int key = 1; key <= defense_keys; ++key) {
    const std::string where = "Defense stage key " + std::to_string(key);
    if (!t.Find_Defense_Data(key)) out.push_back(where + " has no Defense_Data row");
    const cDefense_Wave_Data* wave = t.Find_Defense_Wave(key);
    if (!wave) {
      out.push_back(where + " has no Defense_Wave_Data row");
    } else {
      if (wave->First_Zombie_Count > 0) need_defense_group(where + " first zombies", wave->First_Make_Index);
      // The wave's group is required in each row, whereas the first zombies need theirs only if
      // their count is above 0.
      need_defense_group(where + " wave", wave->Wave_1_Make_Index);
      if (wave->Make_Range_Time_1 <= 0) out.push_back(where + " wave has no positive spawn interval");
      // An extra spawn is active only if both its count and its number of spawns are set; if
      // either is 0 its group is not looked up.
      for (int k = 0; k < 5; ++k)
        if (wave->Add_Count(k) != 0 && wave->Spawns_Count(k) > 0)
          need_defense_group(where + " extra spawn " + std::to_string(k + 1), wave->Add_Index(k));
    }
    special_row(where, "RunJump", find_key(t.RunJump, key));
    special_row(where, "Defense_Fall_Data", find_key(t.Defense_Fall_Data, key));
    special_row(where, "Defense_RushNew_Data", find_key(t.Defense_RushNew_Data, key));
    special_row(where, "Defense_Explosion_Data", find_key(t.Defense_Explosion_Data, key));
  }

  // Chapter rewards and stage passes for every difficulty.
  for (STAGE_DIFFICULTY d : kDifficulties) {
    // Steps from one chapter's last stage to the next because chapter rows are stored under that
    // stage. A chapter size of 5, say, would ask for 5, 10, 15 and so on.
    for (int last = kScenarioStagesPerChapter; last <= kScenarioStagesPerDifficulty; last += kScenarioStagesPerChapter)
      if (!t.Find_Chapter(last, d))
        out.push_back("Chapter_Data has no row for stage " + std::to_string(last) + " " + difficulty_name(d));
    for (int last = kDefenseStagesPerChapter; last <= kDefenseStagesPerDifficulty; last += kDefenseStagesPerChapter)
      if (!t.Find_Defense_Chapter(last, d))
        out.push_back("DefenseChapter_Data has no row for stage " + std::to_string(last) + " " + difficulty_name(d));
    // Passes are stored by stage number and difficulty, so the count runs over the 35 stages of
    // one difficulty and not over the 140 combined keys.
    for (int s = 1; s <= GameConst::Scenario_Data_Loop_Count; ++s)
      if (!t.Find_Stage_Pass(s, d))
        out.push_back("Stage_Pass_Data has no row for stage " + std::to_string(s) + " " + difficulty_name(d));
    for (int s = 1; s <= GameConst::Defense_Data_Loop_Count; ++s)
      if (!t.Find_Defense_Stage_Pass(s, d))
        out.push_back("Defense_Stage_Pass_Data has no row for stage " + std::to_string(s) + " " + difficulty_name(d));
  }

  // Every zombie a spawn row names has its attribute row.
  // (Each missing zombie is named once per table, at the first group that uses it.)
  std::set<int> named;
  // insert reports true only for a number not seen before. If zombie 7 had no attributes and stood
  // in groups 3 and 9, only the group that comes first in the file would be named.
  for (const auto& r : t.Scenario_Zombie_Data)
    if (named.insert(r.Zombi_Index).second)
      need_zombie("Scenario_Zombie_Data group " + std::to_string(r.Zombie_Make_Index), r.Zombi_Index);
  // Cleared between tables so that a zombie missing from two of them is reported for both.
  named.clear();
  for (const auto& r : t.Defense_Zombie_Data)
    if (named.insert(r.Zombi_Index).second)
      need_defense_zombie("Defense_Zombie_Data group " + std::to_string(r.Zombie_Make_Index), r.Zombi_Index);
  // The special groups draw on the same attributes as the Defense groups, but get a fresh set so
  // that their own messages appear as well.
  named.clear();
  for (const auto& r : t.SpecialZombieGroup)
    if (named.insert(r.Zombi_Index).second)
      need_defense_zombie("SpecialZombieGroup " + std::to_string(r.Zombie_Group_Index), r.Zombi_Index);

  // Bonus ride: its group needs two rows (the first is never drawn).
  const auto bonus_rows = std::count_if(t.Scenario_Zombie_Data.begin(), t.Scenario_Zombie_Data.end(), [](const auto& r) {
    return r.Zombie_Make_Index == GameConst::Bonus_Zombie_Make_Index;
  });
  if (bonus_rows < 2)
    out.push_back("Bonus spawn group " + std::to_string(GameConst::Bonus_Zombie_Make_Index) + " has " +
                  std::to_string(bonus_rows) + " rows, needs at least 2");

  // Weapons: every upgrade row's weapon has its attribute row, every weapon its levels 1..cap.
  for (const auto& r : t.Weapon_Upgrade)
    if (!t.Find_Weapon_Attribute(r.Index))
      out.push_back("Weapon_Upgrade names weapon " + std::to_string(r.Index) + ", which has no Weapon_Attribute row");
  // Nothing is merged here: a weapon without attributes is reported once for each of its upgrade
  // rows.
  for (const auto& r : t.DefenseWeapon_Upgrade)
    if (!t.Find_Defense_Weapon_Attribute(r.Index))
      out.push_back("DefenseWeapon_Upgrade names weapon " + std::to_string(r.Index) +
                    ", which has no DefenseWeapon_Attribute row");
  for (const auto& r : t.CarWeapon_Upgrade)
    if (!t.Find_Car_Weapon_Attribute(r.Index))
      out.push_back("CarWeapon_Upgrade names weapon " + std::to_string(r.Index) +
                    ", which has no DefenseCarWeapon_Attribute row");
  // The lookup is passed in because the upgrade tables have different row types and Find methods;
  // only the answer whether a row exists is needed.
  auto check_levels = [&](const char* table, int weapon, int cap, auto find) {
    for (int level = 1; level <= cap; ++level)
      if (!find(weapon, level))
        out.push_back(std::string(table) + " has no row for weapon " + std::to_string(weapon) + " level " +
                      std::to_string(level));
  };
  // Every Scenario weapon shares the level cap of weapon 1000, every Defense hand weapon that of 11;
  // each has at least its level 1, or nobody could fight.
  const int scenario_cap = std::max(1, t.Weapon_Level_Count(1000));
  // If weapon 11 has 10 upgrade rows, each hand weapon must have levels 1 to 10. If it has none,
  // the cap becomes 1 and level 1 is still demanded.
  const int defense_cap = std::max(1, t.Weapon_Level_Count(11));
  for (const auto& w : t.Weapon_Attribute) {
    // A weapon in the wrong table is reported, and its levels are checked all the same.
    if (Weapon_Family(w.Index) != WEAPON_FAMILY::SCENARIO)
      out.push_back("Weapon_Attribute holds weapon " + std::to_string(w.Index) + " outside the Scenario range");
    check_levels("Weapon_Upgrade", w.Index, scenario_cap,
                 [&](int n, int l) { return t.Find_Weapon_Upgrade(n, l) != nullptr; });
  }
  for (const auto& w : t.DefenseWeapon_Attribute) {
    if (Weapon_Family(w.Index) != WEAPON_FAMILY::DEFENSE_HAND)
      out.push_back("DefenseWeapon_Attribute holds weapon " + std::to_string(w.Index) + " outside 1..19");
    check_levels("DefenseWeapon_Upgrade", w.Index, defense_cap,
                 [&](int n, int l) { return t.Find_Defense_Weapon_Upgrade(n, l) != nullptr; });
  }
  for (const auto& w : t.DefenseCarWeapon_Attribute) {
    if (Weapon_Family(w.Index) != WEAPON_FAMILY::DEFENSE_CAR)
      out.push_back("DefenseCarWeapon_Attribute holds weapon " + std::to_string(w.Index) + " outside 20..999");
    // Car weapons have no common cap, so each is measured by its own number of rows. Rows for
    // levels 1, 2 and 4 give a cap of 3, and the gap shows up as a missing level 3.
    check_levels("CarWeapon_Upgrade", w.Index, std::max(1, t.Weapon_Level_Count(w.Index)),
                 [&](int n, int l) { return t.Find_Car_Weapon_Upgrade(n, l) != nullptr; });
  }
  // Values a stage can be played with: a zombie that can be killed and hurts
  // no more than the pool of hit points, a weapon that fires and hits.
  auto value_gap = [&](const std::string& where, const char* what, double value, double low, double high) {
    // Written as a test for good values, so that one that is not a number fails it and is
    // reported.
    if (value >= low && value <= high) return;
    char range[96];
    // snprintf never writes past the buffer. %g shortens large limits, so 10,000,000 appears as
    // 1e+07 in the message.
    std::snprintf(range, sizeof range, " %s %g is outside %g..%g", what, value, low, high);
    out.push_back(where + range);
  };
  // Takes the rows as auto because the two zombie tables have different record types with the same
  // column names.
  auto zombie_values = [&](const char* table, const auto& rows) {
    for (const auto& z : rows) {
      const std::string where = std::string(table) + " zombie " + std::to_string(z.Index);
      // Hit points start at 1, while power, speed and attack delay may be 0.
      value_gap(where, "HP", z.HP, 1, kMostZombieHP);
      value_gap(where, "Power", z.Power, 0, kMostPower);
      value_gap(where, "Speed", z.Speed, 0, kMostSpeed);
      value_gap(where, "Atk_Delay", z.Atk_Delay, 0, kMostSeconds);
    }
  };
  zombie_values("Zombie_Attribute", t.Zombie_Attribute);
  zombie_values("Defense_Zombie_Attribute", t.Defense_Zombie_Attribute);
  // Covers the columns that both upgrade tables passed to it have in common.
  auto upgrade_values = [&](const char* table, const auto& rows) {
    for (const auto& u : rows) {
      const std::string where = std::string(table) + " weapon " + std::to_string(u.Index) + " level " +
                                std::to_string(u.Level);
      value_gap(where, "Level", u.Level, 1, kMostLevel);
      value_gap(where, "Power", u.Power, 1, kMostPower);
      // The lower bound of 0.001 keeps out 0 and negative rates, whereas a reload time of 0 is
      // accepted.
      value_gap(where, "Fire_Speed", u.Fire_Speed, 0.001, 1000);
      value_gap(where, "Magazine_MAX", u.Magazine_MAX, 1, 100000);
      value_gap(where, "Reload_Time_MAX", u.Reload_Time_MAX, 0, kMostSeconds);
      value_gap(where, "Upgrade_Gold", u.Upgrade_Gold, 0, kMostPrice);
    }
  };
  upgrade_values("Weapon_Upgrade", t.Weapon_Upgrade);
  upgrade_values("DefenseWeapon_Upgrade", t.DefenseWeapon_Upgrade);
  // Upgrade_Price gets a loop of its own because the shared check above does not read that column.
  for (const auto& u : t.Weapon_Upgrade)
    value_gap("Weapon_Upgrade weapon " + std::to_string(u.Index) + " level " + std::to_string(u.Level),
              "Upgrade_Price", u.Upgrade_Price, 0, kMostPrice);

  // These weapons are looked up by number, so each must have a row in the attribute table of its
  // own family.
  for (int starter : {1000, 3000, 11})
    if (!t.Weapon_Exists(starter)) out.push_back("starting weapon " + std::to_string(starter) + " has no attribute row");

  // Reward rows: a weapon or unlock reward names a weapon, and its amount is that number.
  for (const auto& r : t.Chapter_Data)
    check_reward(t, out, "Chapter_Data stage " + std::to_string(r.Stage_Index), r.Reward_Type, r.Get_Value, true);
  // Passing true demands that the amount column repeat the weapon number whenever the reward is a
  // weapon.
  for (const auto& r : t.DefenseChapter_Data)
    check_reward(t, out, "DefenseChapter_Data stage " + std::to_string(r.Stage_Index), r.Reward_Type, r.Get_Value, true);
  for (const auto& r : t.Stage_Pass_Data)
    check_reward(t, out, "Stage_Pass_Data stage " + std::to_string(r.Stage_Index), r.Reward_Type, r.Get_Value, true);
  for (const auto& r : t.Defense_Stage_Pass_Data)
    check_reward(t, out, "Defense_Stage_Pass_Data stage " + std::to_string(r.Stage_Index), r.Reward_Type, r.Get_Value,
                 true);
  for (const auto& r : t.Mission_Data)
    check_reward(t, out, "Mission_Data " + std::to_string(r.Mission_Index), r.Reward_Type, r.Get_Value, true);
  for (const auto& r : t.Attendance_Data) {
    // A day carries two rewards, the plain one and the one for an ad; the added words in where
    // tell their messages apart.
    const std::string where = "Attendance_Data day " + std::to_string(r.Attendance_Index);
    check_reward(t, out, where, r.Reward_Type, r.Get_Value, true);
    check_reward(t, out, where + " ad bonus", r.AD_Reward_Type, r.AD_Get_Value, true);
  }
  for (const auto& r : t.AD_Free_Data)
    check_reward(t, out, "AD_Free_Data " + std::to_string(r.Reward_Index), r.Reward_Type, r.Reward_Value, true);
  for (const auto& r : t.Package_Reward_Data) {
    const std::string where = "Package_Reward_Data " + std::to_string(r.Package_Index);
    // A package's weapon columns are checked by type alone. The 0 is a filler that the false makes
    // check_reward ignore.
    check_reward(t, out, where + " weapon 1", r.Reward_Type_Weapon1, 0, false);
    check_reward(t, out, where + " weapon 2", r.Reward_Type_Weapon2, 0, false);
  }

  // Keyed tables: a second row with the same key would be silently shadowed by the first.
  auto unique = [&](const char* table, const auto& rows, auto key_of) {
    // Keys are held as pairs so that tables with one key column and with two can share the check.
    std::set<std::pair<int, int>> seen;
    for (const auto& r : rows) {
      const std::pair<int, int> key = key_of(r);
      // insert fails for a key already present, so each repeat is reported while the first row
      // passes. A single key prints as 12, a double one as 1000/3.
      if (!seen.insert(key).second)
        out.push_back(std::string(table) + " repeats key " + std::to_string(key.first) +
                      (key.second >= 0 ? "/" + std::to_string(key.second) : std::string()) +
                      "; the later row is never read");
    }
  };
  // The -1 stands for no second part and is left out of the message.
  auto by_stage = [](const auto& r) { return std::pair<int, int>(r.Stage_Index, -1); };
  auto by_index = [](const auto& r) { return std::pair<int, int>(r.Index, -1); };
  auto by_level = [](const auto& r) { return std::pair<int, int>(r.Index, r.Level); };
  // The same stage number may occur once for each difficulty, so the difficulty has to be part of
  // the key.
  auto by_stage_difficulty = [](const auto& r) {
    return std::pair<int, int>(r.Stage_Index, static_cast<int>(r.Stage_Difficulty));
  };
  // Only tables looked up by key belong in this list. Spawn group tables such as
  // Scenario_Zombie_Data stay out, since several of their rows share a group number by design.
  unique("Scenario_Data", t.Scenario_Data, by_stage);
  unique("Scenario_Wave_Data", t.Scenario_Wave_Data, by_stage);
  unique("Scenario_Boss_Data", t.Scenario_Boss_Data, by_stage);
  unique("Scenario_Scramer_Data", t.Scenario_Scramer_Data, by_stage);
  unique("Scenario_Rush_Data", t.Scenario_Rush_Data, by_stage);
  unique("Defense_Data", t.Defense_Data, by_stage);
  unique("Defense_Wave_Data", t.Defense_Wave_Data, by_stage);
  unique("RunJump", t.RunJump, by_stage);
  unique("Defense_Fall_Data", t.Defense_Fall_Data, by_stage);
  unique("Defense_RushNew_Data", t.Defense_RushNew_Data, by_stage);
  unique("Defense_Explosion_Data", t.Defense_Explosion_Data, by_stage);
  unique("Zombie_Attribute", t.Zombie_Attribute, by_index);
  unique("Defense_Zombie_Attribute", t.Defense_Zombie_Attribute, by_index);
  unique("Weapon_Attribute", t.Weapon_Attribute, by_index);
  unique("DefenseWeapon_Attribute", t.DefenseWeapon_Attribute, by_index);
  unique("DefenseCarWeapon_Attribute", t.DefenseCarWeapon_Attribute, by_index);
  // Upgrade rows repeat the weapon number for each level, so weapon and level together form the
  // key.
  unique("Weapon_Upgrade", t.Weapon_Upgrade, by_level);
  unique("DefenseWeapon_Upgrade", t.DefenseWeapon_Upgrade, by_level);
  unique("CarWeapon_Upgrade", t.CarWeapon_Upgrade, by_level);
  unique("Chapter_Data", t.Chapter_Data, by_stage_difficulty);
  unique("DefenseChapter_Data", t.DefenseChapter_Data, by_stage_difficulty);
  unique("Stage_Pass_Data", t.Stage_Pass_Data, by_stage_difficulty);
  unique("Defense_Stage_Pass_Data", t.Defense_Stage_Pass_Data, by_stage_difficulty);
  // Mission, attendance and package rows each use a key column of their own name, hence the small
  // functions written in place.
  unique("Mission_Data", t.Mission_Data, [](const auto& r) { return std::pair<int, int>(r.Mission_Index, -1); });
  unique("Attendance_Data", t.Attendance_Data,
         [](const auto& r) { return std::pair<int, int>(r.Attendance_Index, -1); });
  unique("Package_Reward_Data", t.Package_Reward_Data,
         [](const auto& r) { return std::pair<int, int>(r.Package_Index, -1); });

  // The meta-game's fixed shapes.
  if (t.Attendance_Data.size() < 14)
    out.push_back("Attendance_Data has " + std::to_string(t.Attendance_Data.size()) + " days, the track has 14");
  // More rows than the track takes are accepted; only a shortage is reported.
  if (t.AD_Free_Data.size() < 5)
    out.push_back("AD_Free_Data has " + std::to_string(t.AD_Free_Data.size()) + " rows, the track takes 5");
  // Both ends of the range count, so packages 200 and 299 are item rows.
  const auto items = std::count_if(t.Package_Reward_Data.begin(), t.Package_Reward_Data.end(),
                                   [](const auto& r) { return r.Package_Index >= 200 && r.Package_Index <= 299; });
  if (items < 8)
    out.push_back("Package_Reward_Data has " + std::to_string(items) + " item rows (200-299), the item shop shows 8");
  // The ids are written out because they do not form one range: 2009, for example, is not asked
  // for. Missions outside this list may exist without being reported.
  for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2010,
                 2011, 2012, 2013})
    if (!t.Find_Mission(id)) out.push_back("Mission_Data has no row for mission " + std::to_string(id));
  // This looks at each mission in the table, not only at those listed above; a target of 1 is the
  // smallest that passes.
  for (const auto& m : t.Mission_Data)
    if (m.Mission_Count <= 0)
      out.push_back("Mission_Data " + std::to_string(m.Mission_Index) + " has a target of " +
                    std::to_string(m.Mission_Count));
}

}  // namespace data
