// Column lists of every table record, in file order, and the cell conversions.
#include "data/records.h"

#include <array>
#include <cmath>
#include <utility>

namespace data {

namespace layout_detail {

// Builds only the message text; comparing the cell count with the needed count is left to the
// caller.
std::string short_row_reason(std::size_t cells, std::size_t needed, std::string_view first_missing) {
  return "row has " + std::to_string(cells) + " cells, the record needs " + std::to_string(needed) +
         " (first missing: " + std::string(first_missing) + ")";
}

// Puts the column's position, title and type in front of the reason a Read_Cell overload wrote
// into why. The position k is printed as passed, with nothing added to it.
std::string cell_reason(std::size_t k, std::string_view column, std::string_view type_name, const std::string& why) {
  return "column " + std::to_string(k) + " " + std::string(column) + " (" + std::string(type_name) + "): " + why;
}

}  // namespace layout_detail

// --- cell conversions ---------------------------------------------------------------

std::string_view Trim_Spaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // The result views the caller's buffer and lives no longer than it. Only blanks and tabs go: a
  // carriage return left at the end of a cell stays and makes a number cell fail. A cell of blanks
  // alone becomes empty.
  return s;
}

// Parses straight into out, so out may have changed even when the result is false: "12x" stores 12
// and is then refused. Use out only after a true result.
bool Read_Cell(std::string_view cell, int& out, std::string& why) {
  std::string_view t = Trim_Spaces(cell);
  // from_chars does not accept a leading plus, so one is removed here.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, out);
  // The whole trimmed cell must be consumed. "1.5" stops at the point and is refused, 3000000000
  // does not fit an int and is refused through ec, and an empty cell is refused instead of
  // counting as 0.
  if (t.empty() || ec != std::errc() || ptr != end) {
    // Quotes the cell as it came, before trimming, so stray blanks show up in the message.
    why = "\"" + std::string(cell) + "\" is not a whole number";
    return false;
  }
  return true;
}

bool Read_Cell(std::string_view cell, float& out, std::string& why) {
  std::string_view t = Trim_Spaces(cell);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const char* end = t.data() + t.size();
  // Parsing goes into a local first, so out keeps its earlier value when the cell is refused.
  float value = 0;
  // The general format takes both plain and exponent notation, so "0.5" and "1e3" (1000) are
  // valid. from_chars ignores the locale: the decimal separator is a point everywhere, and "0,5"
  // is refused at the comma.
  auto [ptr, ec] = std::from_chars(t.data(), end, value, std::chars_format::general);
  // Infinities and NaN are no tuning values; refuse them with the rest.
  if (t.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    why = "\"" + std::string(cell) + "\" is not a decimal number";
    return false;
  }
  out = value;
  return true;
}

// Accepts the two words in any mix of upper and lower case, with blanks around them. Numbers such
// as "1" or "0" and empty cells are refused, and out is then left unchanged.
bool Read_Cell(std::string_view cell, bool& out, std::string& why) {
  const std::string_view t = Trim_Spaces(cell);
  // Only a is folded to lower case, so b must be passed in lower case already.
  auto equals_folded = [](std::string_view a, std::string_view b) {
    // The length test also keeps b[i] within bounds in the loop below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char c = a[i];
      // Folds the letters A to Z alone and does not depend on the locale.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != b[i]) return false;
    }
    return true;
  };
  if (equals_folded(t, "true")) {
    out = true;
    return true;
  }
  if (equals_folded(t, "false")) {
    out = false;
    return true;
  }
  why = "\"" + std::string(cell) + "\" is neither True nor False";
  return false;
}

// Text is copied exactly, blanks included, and an empty cell is a valid empty string. This
// overload cannot refuse a cell, so the reason parameter stays unnamed.
bool Read_Cell(std::string_view cell, std::string& out, std::string&) {
  out.assign(cell);
  return true;
}

// --- record helpers -----------------------------------------------------------------

int cScenario_Wave_Data::Wave_Make_Index(int w) const {
  // w counts from 0 while the field names count from 1, so w = 0 returns Wave_1_Make_Index. The
  // fields stay separate members because the column list binds each one by its own name; the array
  // only makes them selectable by number. Any w outside 0 to 4 gives 0.
  const int v[5] = {Wave_1_Make_Index, Wave_2_Make_Index, Wave_3_Make_Index, Wave_4_Make_Index, Wave_5_Make_Index};
  return w >= 0 && w < 5 ? v[w] : 0;
}
// Same numbering as Wave_Make_Index, so one w picks the spawn group, the count and the interval of
// the same wave.
int cScenario_Wave_Data::Wave_Count_Max(int w) const {
  const int v[5] = {Wave_1_Count_Max, Wave_2_Count_Max, Wave_3_Count_Max, Wave_4_Count_Max, Wave_5_Count_Max};
  return w >= 0 && w < 5 ? v[w] : 0;
}
// An interval of 0 can mean a w outside 0 to 4 as well as a 0 in the table, so the caller has to
// keep w in range to tell them apart.
float cScenario_Wave_Data::Make_Range_Time(int w) const {
  const float v[5] = {Make_Range_Time_1, Make_Range_Time_2, Make_Range_Time_3, Make_Range_Time_4, Make_Range_Time_5};
  return w >= 0 && w < 5 ? v[w] : 0.0f;
}
// Band 0 is the interval for a boss at 80% of its hit points or more, band 4 the one below 20%, as
// the column list describes them. A band outside 0 to 4 gives 0.
float cScenario_Boss_Data::Make_Time(int band) const {
  const float v[5] = {Make_Time_1, Make_Time_2, Make_Time_3, Make_Time_4, Make_Time_5};
  return band >= 0 && band < 5 ? v[band] : 0.0f;
}
// k counts from 0 and means the same extra spawn in Add_Index, Add_Count and Spawns_Count: k = 2
// reads the three fields whose names end in 3. Outside 0 to 4 each of them returns 0.
int cDefense_Wave_Data::Add_Index(int k) const {
  const int v[5] = {Zombe_Make_Add_Index1, Zombe_Make_Add_Index2, Zombe_Make_Add_Index3, Zombe_Make_Add_Index4,
                    Zombe_Make_Add_Index5};
  return k >= 0 && k < 5 ? v[k] : 0;
}
// This is the step at which extra spawn k fires, not a number of zombies; that number comes from
// Spawns_Count.
int cDefense_Wave_Data::Add_Count(int k) const {
  const int v[5] = {Zombe_Make_Add_Count1, Zombe_Make_Add_Count2, Zombe_Make_Add_Count3, Zombe_Make_Add_Count4,
                    Zombe_Make_Add_Count5};
  return k >= 0 && k < 5 ? v[k] : 0;
}
int cDefense_Wave_Data::Spawns_Count(int k) const {
  const int v[5] = {Zombie_Spawns_Count1, Zombie_Spawns_Count2, Zombie_Spawns_Count3, Zombie_Spawns_Count4,
                    Zombie_Spawns_Count5};
  return k >= 0 && k < 5 ? v[k] : 0;
}

// --- column lists -------------------------------------------------------------------
// C(R, field, meaning): the column titled like the field, bound to it.
#define C(R, field, meaning) col<R, &R::field>(#field, meaning)

namespace {

// A template because two record types have the same fields, and each needs member pointers of its
// own. The order of entries is the column order of the file. The macro turns the field name into
// the title, so renaming a field such as Gas_Probablity also renames its column.
template <class R>
constexpr auto stage_data_columns = std::to_array<Column<R>>({
    C(R, Stage_Index, "stage key"),
    C(R, Scene_Name, "scene to load (Defense: map object to activate)"),
    C(R, Night_Vision, "dark stage played through night vision"),
    C(R, Gas_Probablity, "% chance of the explosive gas barrels"),
});

// Zombi_Index refers to the Index column of the attribute table. It is spelled differently from
// Zombie_Index in the boss table, and since titles come from field names the two spellings are not
// interchangeable.
template <class R>
constexpr auto zombie_data_columns = std::to_array<Column<R>>({
    C(R, Zombie_Make_Index, "spawn group"),
    C(R, Zombi_Index, "zombie kind (attribute Index)"),
    C(R, Zombie_Make_Type, "how this member enters"),
});

// Serves both attribute records, so a column added here needs a field of that name in each of
// them. The field names mix Akt_ and Atk_, and the titles follow them letter for letter.
template <class R>
constexpr auto zombie_attribute_columns = std::to_array<Column<R>>({
    C(R, Index, "zombie kind number; template 4_Zombie_Prefab/Zombie_<Index>"),
    C(R, Zombie_Type, "behaviour kind"),
    C(R, Name, "designer's name"),
    C(R, HP, "base hit points before stage scaling"),
    C(R, Power, "damage of one attack"),
    C(R, Speed, "movement speed"),
    C(R, Move_Ani_Index, "movement animation variant"),
    C(R, Akt_Ani_Index, "attack animation variant"),
    C(R, Akt_Distance, "distance at which it attacks"),
    C(R, Atk_Delay, "seconds between attacks"),
    C(R, Atk_Throw_Index, "projectile template (below 2000 thrown, else direct)"),
});

// Get_Value is read in the light of Reward_Type in the same row: an amount for currencies and
// items, a weapon number when Reward_Is_Weapon holds.
template <class R>
constexpr auto chapter_columns = std::to_array<Column<R>>({
    C(R, Stage_Index, "chapter's last stage number"),
    C(R, Info_Text_Key, "caption key in sheet TEXT"),
    C(R, Reward_Type, "reward kind"),
    C(R, Img_Name, "reward icon sprite"),
    C(R, Get_Value, "amount, or weapon number"),
    C(R, Stage_Difficulty, "difficulty of the row"),
});

// Like the chapter list but without Info_Text_Key, so from the second column on the positions
// differ and one list cannot stand in for the other.
template <class R>
constexpr auto stage_pass_columns = std::to_array<Column<R>>({
    C(R, Stage_Index, "stage number"),
    C(R, Reward_Type, "reward kind"),
    C(R, Img_Name, "icon sprite"),
    C(R, Get_Value, "amount, or weapon number"),
    C(R, Stage_Difficulty, "difficulty of the row"),
});

// The price field has a different name in each record, so it comes in as a member pointer. The
// macro cannot make a title from a template parameter, which is why the title is passed as text;
// it has to be kept equal to the field's name by hand.
template <class R, auto Price>
constexpr std::array<Column<R>, 8> weapon_attribute_columns(std::string_view price_name, std::string_view price_meaning) {
  // The length 8 in the return type is written by hand and has to change together with this list.
  return {{
      C(R, Index, "weapon number"),
      C(R, Weapon_Type, "kind"),
      C(R, Name, "display name"),
      C(R, UI_Img, "weapon picture (sheet WEAPON_UI)"),
      col<R, Price>(price_name, price_meaning),
      C(R, Gold_Price, "purchase price in gold"),
      C(R, Bullet_Price, "price of one reload during a stage"),
      C(R, Grade_Img, "rank badge (sheet MAINMENU_UI)"),
  }};
}

// Same scheme as weapon_attribute_columns, with the price in third place instead of fifth. The
// length 17 must follow the number of entries.
template <class R, auto Price>
constexpr std::array<Column<R>, 17> weapon_upgrade_columns(std::string_view price_name, std::string_view price_meaning) {
  return {{
      C(R, Index, "weapon number"),
      C(R, Level, "level, from 1"),
      col<R, Price>(price_name, price_meaning),
      C(R, Upgrade_Gold, "gold cost of this level -> next"),
      C(R, Power, "damage of one hit"),
      C(R, UI_Power, "damage figure shown (gauge / 300)"),
      C(R, Fire_Speed, "fire clip speed factor"),
      C(R, UI_Fire_Speed, "fire speed figure shown (gauge / 100)"),
      C(R, Magazine_MAX, "rounds per magazine"),
      C(R, Reload_Time_MAX, "reload seconds"),
      C(R, Critical_Percent, "critical chance in %"),
      C(R, Critical_Damage, "critical multiplier"),
      C(R, DefaultAim, "spread at rest"),
      C(R, MaxAim, "largest spread"),
      C(R, UI_Aim, "accuracy figure shown (gauge / 120)"),
      C(R, RecoverAim, "spread recovery rate"),
      C(R, Recoil, "spread added per shot"),
  }};
}

// Elements of an array field have no names of their own for the macro to turn into titles, so the
// titles are written out. Entry 0 is "Make_Count_1" and belongs to element 0. A record with more
// than 20 pairs would index past the end, which the compiler rejects because the lists are built
// at compile time.
constexpr std::string_view kMakeCountNames[20] = {
    "Make_Count_1",  "Make_Count_2",  "Make_Count_3",  "Make_Count_4",  "Make_Count_5",
    "Make_Count_6",  "Make_Count_7",  "Make_Count_8",  "Make_Count_9",  "Make_Count_10",
    "Make_Count_11", "Make_Count_12", "Make_Count_13", "Make_Count_14", "Make_Count_15",
    "Make_Count_16", "Make_Count_17", "Make_Count_18", "Make_Count_19", "Make_Count_20"};
// Runs parallel to kMakeCountNames: the same position in both arrays describes one pair. The
// spelling matches the field Zomibe_Make_Point.
constexpr std::string_view kMakePointNames[20] = {
    "Zomibe_Make_Point_1",  "Zomibe_Make_Point_2",  "Zomibe_Make_Point_3",  "Zomibe_Make_Point_4",
    "Zomibe_Make_Point_5",  "Zomibe_Make_Point_6",  "Zomibe_Make_Point_7",  "Zomibe_Make_Point_8",
    "Zomibe_Make_Point_9",  "Zomibe_Make_Point_10", "Zomibe_Make_Point_11", "Zomibe_Make_Point_12",
    "Zomibe_Make_Point_13", "Zomibe_Make_Point_14", "Zomibe_Make_Point_15", "Zomibe_Make_Point_16",
    "Zomibe_Make_Point_17", "Zomibe_Make_Point_18", "Zomibe_Make_Point_19", "Zomibe_Make_Point_20"};

// Stage_Index, Zombie_Group_Index, then (Make_Count_k, Zomibe_Make_Point_k) alternating.
template <class R, std::size_t... K>
constexpr auto spawn_pair_columns_impl(std::index_sequence<K...>) {
  // Two fixed columns plus two for each pair, so a record with 3 pairs has 8 columns. The entries
  // after the first two start out as placeholders and are all overwritten by the loop below.
  std::array<Column<R>, 2 + 2 * sizeof...(K)> out{
      C(R, Stage_Index, "Defense stage key"),
      C(R, Zombie_Group_Index, "SpecialZombieGroup to draw from"),
  };
  // The element number is a template argument of col_at, which a loop variable cannot supply. The
  // pack expansion therefore builds all counts and all points first, and the loop then interleaves
  // them. An empty pack would give an array without elements, so Pair_Count must be at least 1.
  const Column<R> counts[] = {col_at<R, &R::Make_Count, K>(kMakeCountNames[K], "spawn counter that fires pair k")...};
  const Column<R> points[] = {col_at<R, &R::Zomibe_Make_Point, K>(kMakePointNames[K], "spawn point of pair k")...};
  for (std::size_t k = 0; k < sizeof...(K); ++k) {
    // Pair k goes to positions 2 + 2k and 3 + 2k: pair 0 fills 2 and 3, pair 2 fills 6 and 7. This
    // alternation must match the file, or counts would be read as points.
    out[2 + 2 * k] = counts[k];
    out[3 + 2 * k] = points[k];
  }
  return out;
}
// Each record sets its own length through Pair_Count, so shorter tables simply use the first
// titles of the two name arrays.
template <class R>
constexpr auto spawn_pair_columns = spawn_pair_columns_impl<R>(std::make_index_sequence<R::Pair_Count>{});

using W = cScenario_Wave_Data;
// Three leading columns, then group, count and interval for each of the five waves, 18 in all. The
// number in a field name is one higher than the w taken by the record's accessors.
constexpr auto scenario_wave_columns = std::to_array<Column<W>>({
    C(W, Stage_Index, "stage key"),
    C(W, First_Make_Index, "spawn group present at the start"),
    C(W, First_Zombie_Count, "zombies present at the start"),
    C(W, Wave_1_Make_Index, "spawn group of wave 1"), C(W, Wave_1_Count_Max, "zombies in wave 1"),
    C(W, Make_Range_Time_1, "seconds between spawns of wave 1"),
    C(W, Wave_2_Make_Index, "spawn group of wave 2"), C(W, Wave_2_Count_Max, "zombies in wave 2"),
    C(W, Make_Range_Time_2, "seconds between spawns of wave 2"),
    C(W, Wave_3_Make_Index, "spawn group of wave 3"), C(W, Wave_3_Count_Max, "zombies in wave 3"),
    C(W, Make_Range_Time_3, "seconds between spawns of wave 3"),
    C(W, Wave_4_Make_Index, "spawn group of wave 4"), C(W, Wave_4_Count_Max, "zombies in wave 4"),
    C(W, Make_Range_Time_4, "seconds between spawns of wave 4"),
    C(W, Wave_5_Make_Index, "spawn group of wave 5"), C(W, Wave_5_Count_Max, "zombies in wave 5"),
    C(W, Make_Range_Time_5, "seconds between spawns of wave 5"),
});

using B = cScenario_Boss_Data;
// The five intervals run from a healthy boss to a nearly dead one. By these limits a boss at 65%
// falls under Make_Time_2, which Make_Time(1) returns.
constexpr auto boss_columns = std::to_array<Column<B>>({
    C(B, Stage_Index, "boss stage key (multiple of 7)"),
    C(B, Zombie_Index, "the boss (attribute Index)"),
    C(B, Make_Index, "spawn group of the escort"),
    C(B, Make_Time_1, "escort interval, boss HP >= 80%"),
    C(B, Make_Time_2, "escort interval, boss HP >= 60%"),
    C(B, Make_Time_3, "escort interval, boss HP >= 40%"),
    C(B, Make_Time_4, "escort interval, boss HP >= 20%"),
    C(B, Make_Time_5, "escort interval, boss HP below 20%"),
});

using S = cScenario_Scramer_Data;
// Three slots of four columns after the stage key, 13 in all. The columns of a slot belong
// together through the number at the end of their names, and an index of 0 marks the slot as
// unused.
constexpr auto scramer_columns = std::to_array<Column<S>>({
    C(S, Stage_Index, "stage key"),
    C(S, Scramer_Index_1, "screamer of slot 1 (0: none)"), C(S, Make_Point_1, "normal-zombie ordinal it follows"),
    C(S, Make_Index_1, "spawn group it calls"), C(S, Make_Count_1, "zombies it calls"),
    C(S, Scramer_Index_2, "screamer of slot 2"), C(S, Make_Point_2, "normal-zombie ordinal it follows"),
    C(S, Make_Index_2, "spawn group it calls"), C(S, Make_Count_2, "zombies it calls"),
    C(S, Scramer_Index_3, "screamer of slot 3"), C(S, Make_Point_3, "normal-zombie ordinal it follows"),
    C(S, Make_Index_3, "spawn group it calls"), C(S, Make_Count_3, "zombies it calls"),
});

using RU = cScenario_Rush_Data;
// Built like the screamer list, but a rusher calls no other zombies, so a slot has only two
// columns.
constexpr auto rush_columns = std::to_array<Column<RU>>({
    C(RU, Stage_Index, "stage key"),
    C(RU, Rush_Index_1, "rusher of slot 1 (0: none)"), C(RU, Make_Point_1, "normal-zombie ordinal it follows"),
    C(RU, Rush_Index_2, "rusher of slot 2"), C(RU, Make_Point_2, "normal-zombie ordinal it follows"),
    C(RU, Rush_Index_3, "rusher of slot 3"), C(RU, Make_Point_3, "normal-zombie ordinal it follows"),
});

using SG = cSpecialZombieGroup;
// Zombie_Group_Index is the key that the second column of the spawn pair tables refers to.
constexpr auto special_group_columns = std::to_array<Column<SG>>({
    C(SG, Zombie_Group_Index, "group number"),
    C(SG, Zombie_Type, "kind of the member"),
    C(SG, Zombi_Index, "the member (Defense attribute Index)"),
});

using DW = cDefense_Wave_Data;
// Eight columns for the stage and its single wave, then five extra spawns of three columns each,
// 23 in all. Within each triple the order is group, firing step, number of zombies; swapping the
// last two would still parse, as both are counts.
constexpr auto defense_wave_columns = std::to_array<Column<DW>>({
    C(DW, Stage_Index, "Defense stage key"),
    C(DW, Goal_distance, "distance to cover"),
    C(DW, TimeOverSec, "time limit, s"),
    C(DW, First_Make_Index, "spawn group present at the start"),
    C(DW, First_Zombie_Count, "zombies present at the start"),
    C(DW, Wave_1_Make_Index, "spawn group of the wave"),
    C(DW, Wave_1_Count_Max, "zombies in the wave"),
    C(DW, Make_Range_Time_1, "seconds between spawns"),
    C(DW, Zombe_Make_Add_Index1, "spawn group of extra spawn 1"), C(DW, Zombe_Make_Add_Count1, "step that fires it"),
    C(DW, Zombie_Spawns_Count1, "zombies it makes"),
    C(DW, Zombe_Make_Add_Index2, "spawn group of extra spawn 2"), C(DW, Zombe_Make_Add_Count2, "step that fires it"),
    C(DW, Zombie_Spawns_Count2, "zombies it makes"),
    C(DW, Zombe_Make_Add_Index3, "spawn group of extra spawn 3"), C(DW, Zombe_Make_Add_Count3, "step that fires it"),
    C(DW, Zombie_Spawns_Count3, "zombies it makes"),
    C(DW, Zombe_Make_Add_Index4, "spawn group of extra spawn 4"), C(DW, Zombe_Make_Add_Count4, "step that fires it"),
    C(DW, Zombie_Spawns_Count4, "zombies it makes"),
    C(DW, Zombe_Make_Add_Index5, "spawn group of extra spawn 5"), C(DW, Zombe_Make_Add_Count5, "step that fires it"),
    C(DW, Zombie_Spawns_Count5, "zombies it makes"),
});

using CU = cCarWeapon_Upgrade;
// Car weapons have a list of their own because their upgrades carry distances, a firing arc and a
// cool-down where the other weapons have magazine, reload and aim values. The UI_ columns hold
// separate figures for display and are not computed from their neighbours here.
constexpr auto car_upgrade_columns = std::to_array<Column<CU>>({
    C(CU, Index, "car weapon number"),
    C(CU, Level, "level, from 1"),
    C(CU, Upgrade_Coin2, "second-coin cost of this level -> next"),
    C(CU, Upgrade_Gold, "gold cost of this level -> next"),
    C(CU, Power, "damage"),
    C(CU, UI_Power, "damage figure shown"),
    C(CU, CoolTime, "seconds between shots or bursts"),
    C(CU, ATK_Min_Distance, "nearest engaging distance"),
    C(CU, ATK_Max_Distance, "farthest engaging distance"),
    C(CU, UI_Distance, "distance figure shown"),
    C(CU, ATK_Angle, "firing arc width"),
    C(CU, UI_AKT_Angle, "arc figure shown"),
    C(CU, ATK_Max_Range, "reach of its effect"),
    C(CU, UI_ATK_Range, "reach figure shown"),
});

using MI = cMission_Data;
// Mission_Index is also the save key, so renumbering a mission in the table would detach it from
// progress already saved under the old number.
constexpr auto mission_columns = std::to_array<Column<MI>>({
    C(MI, Mission_Index, "mission number (save key)"),
    C(MI, Mission_Type, "repeat, daily or chapter"),
    C(MI, Info_Text_Key, "description key in sheet TEXT"),
    C(MI, Mission_Count, "count needed"),
    C(MI, Reward_Type, "reward kind"),
    C(MI, Img_Name, "reward icon sprite"),
    C(MI, Get_Value, "amount, or weapon number"),
    C(MI, Navigation_Type, "screen the navigation button opens"),
});

using AT = cAttendance_Data;
// Each day has two complete rewards of type, icon and amount. The AD_ triple is the additional
// one, and its values are read independently of the first.
constexpr auto attendance_columns = std::to_array<Column<AT>>({
    C(AT, Attendance_Index, "day number"),
    C(AT, Reward_Type, "reward of the day"),
    C(AT, Reward_Img_Name, "icon sprite"),
    C(AT, Get_Value, "amount, or weapon number"),
    C(AT, AD_Reward_Type, "extra reward after an ad"),
    C(AT, AD_Reward_Img_Name, "its icon"),
    C(AT, AD_Get_Value, "its amount"),
});

using AF = cAD_Free_Data;
constexpr auto ad_free_columns = std::to_array<Column<AF>>({
    C(AF, Reward_Index, "offer number"),
    C(AF, Reward_Type, "kind"),
    C(AF, Reward_Img_Name, "icon sprite"),
    C(AF, Reward_Value, "amount"),
});

using PK = cPackage_Reward_Data;
// The two weapon parts have no amount column: the reward type itself carries the number, so
// WEAPON_1003 stands for weapon 1003, as Reward_Weapon_Number returns it. The second-coin part
// comes after the weapons, apart from the other currencies.
constexpr auto package_columns = std::to_array<Column<PK>>({
    C(PK, Package_Index, "package number (shops pick by range)"),
    C(PK, Reward_Type_Coin, "coin part"), C(PK, Reward_Img_Name_Coin, "its icon"), C(PK, Get_Value_Coin, "amount"),
    C(PK, Reward_Type_Gold, "gold part"), C(PK, Reward_Img_Name_Gold, "its icon"), C(PK, Get_Value_Gold, "amount"),
    C(PK, Reward_Type_Grenade, "grenade part"), C(PK, Reward_Img_Name_Grenade, "its icon"),
    C(PK, Get_Value_Grenade, "amount"),
    C(PK, Reward_Type_Recovery, "recovery-kit part"), C(PK, Reward_Img_Name_Recovery, "its icon"),
    C(PK, Get_Value_Recovery, "amount"),
    C(PK, Reward_Type_Weapon1, "first weapon (the type names it)"), C(PK, Reward_Img_Name_Weapon1, "its icon"),
    C(PK, Reward_Type_Weapon2, "second weapon"), C(PK, Reward_Img_Name_Weapon2, "its icon"),
    C(PK, Reward_Type_Coin2, "second-coin part"), C(PK, Reward_Img_Name_Coin2, "its icon"),
    C(PK, Get_Value_Coin2, "amount"),
});

// The builder returns its array by value. Keeping the result in a constant at namespace scope
// gives it a lifetime for the whole run, which the span returned by Record_Columns depends on.
constexpr auto weapon_attribute = weapon_attribute_columns<cWeapon_Attribute, &cWeapon_Attribute::Coin_Price>(
    "Coin_Price", "purchase price in coins");
constexpr auto defense_weapon_attribute =
    weapon_attribute_columns<cDefenseWeapon_Attribute, &cDefenseWeapon_Attribute::Coin2_Price>(
        "Coin2_Price", "purchase price in second coins");
// Same title and price field name as the list above, but bound to another record type, so the two
// constants cannot be shared.
constexpr auto car_weapon_attribute =
    weapon_attribute_columns<cDefenseCarWeapon_Attribute, &cDefenseCarWeapon_Attribute::Coin2_Price>(
        "Coin2_Price", "purchase price in second coins");
// Here the coin cost is titled Upgrade_Price, while the Defense list below uses Upgrade_Coin2 in
// the same position.
constexpr auto weapon_upgrade = weapon_upgrade_columns<cWeapon_Upgrade, &cWeapon_Upgrade::Upgrade_Price>(
    "Upgrade_Price", "coin cost of this level -> next");
constexpr auto defense_weapon_upgrade =
    weapon_upgrade_columns<cDefenseWeapon_Upgrade, &cDefenseWeapon_Upgrade::Upgrade_Coin2>(
        "Upgrade_Coin2", "second-coin cost of this level -> next");

}  // namespace

#undef C

// Defines the Record_Columns specialization for one record. The span only points at the list, so
// the list must have static storage; a temporary would leave it dangling. A list argument must not
// contain a comma between angle brackets, because the preprocessor would split it into two
// arguments.
#define HOLDOUT_DEFINE_COLUMNS(R, list)          \
  template <>                                    \
  std::span<const Column<R>> Record_Columns<R>() { \
    return list;                                 \
  }
// One line per record links it to its list, and this is the way the lists get out of the unnamed
// namespace. A list built for a different record does not convert to the span's element type, so a
// mismatched pair fails to compile.
HOLDOUT_DEFINE_COLUMNS(cScenario_Data, stage_data_columns<cScenario_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Data, stage_data_columns<cDefense_Data>)
HOLDOUT_DEFINE_COLUMNS(cScenario_Wave_Data, scenario_wave_columns)
HOLDOUT_DEFINE_COLUMNS(cScenario_Zombie_Data, zombie_data_columns<cScenario_Zombie_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Zombie_Data, zombie_data_columns<cDefense_Zombie_Data>)
HOLDOUT_DEFINE_COLUMNS(cScenario_Boss_Data, boss_columns)
HOLDOUT_DEFINE_COLUMNS(cScenario_Scramer_Data, scramer_columns)
HOLDOUT_DEFINE_COLUMNS(cScenario_Rush_Data, rush_columns)
HOLDOUT_DEFINE_COLUMNS(cZombie_Attribute, zombie_attribute_columns<cZombie_Attribute>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Zombie_Attribute, zombie_attribute_columns<cDefense_Zombie_Attribute>)
HOLDOUT_DEFINE_COLUMNS(cSpecialZombieGroup, special_group_columns)
HOLDOUT_DEFINE_COLUMNS(cRunJump, spawn_pair_columns<cRunJump>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Fall_Data, spawn_pair_columns<cDefense_Fall_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_RushNew_Data, spawn_pair_columns<cDefense_RushNew_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Explosion_Data, spawn_pair_columns<cDefense_Explosion_Data>)
HOLDOUT_DEFINE_COLUMNS(cChapter_Data, chapter_columns<cChapter_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefenseChapter_Data, chapter_columns<cDefenseChapter_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Wave_Data, defense_wave_columns)
HOLDOUT_DEFINE_COLUMNS(cWeapon_Attribute, weapon_attribute)
HOLDOUT_DEFINE_COLUMNS(cDefenseWeapon_Attribute, defense_weapon_attribute)
HOLDOUT_DEFINE_COLUMNS(cDefenseCarWeapon_Attribute, car_weapon_attribute)
HOLDOUT_DEFINE_COLUMNS(cWeapon_Upgrade, weapon_upgrade)
HOLDOUT_DEFINE_COLUMNS(cDefenseWeapon_Upgrade, defense_weapon_upgrade)
HOLDOUT_DEFINE_COLUMNS(cCarWeapon_Upgrade, car_upgrade_columns)
HOLDOUT_DEFINE_COLUMNS(cStage_Pass_Data, stage_pass_columns<cStage_Pass_Data>)
HOLDOUT_DEFINE_COLUMNS(cDefense_Stage_Pass_Data, stage_pass_columns<cDefense_Stage_Pass_Data>)
HOLDOUT_DEFINE_COLUMNS(cMission_Data, mission_columns)
HOLDOUT_DEFINE_COLUMNS(cAttendance_Data, attendance_columns)
HOLDOUT_DEFINE_COLUMNS(cAD_Free_Data, ad_free_columns)
HOLDOUT_DEFINE_COLUMNS(cPackage_Reward_Data, package_columns)
#undef HOLDOUT_DEFINE_COLUMNS

}  // namespace data
