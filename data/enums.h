// The small integer enumerations the tuning tables use, with their member
// names. Table cells hold either the member's name exactly as declared or its
// number; a number that names no member is refused, so a typo in a table never
// turns into a silent value.
#pragma once

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace data {

// Each member's name and number is repeated by hand in the EnumInfo list below, and parsing reads
// only that list, so both must change together. NONE is an ordinary member here: the cells "NONE"
// and "4" are both accepted.
enum class STAGE_DIFFICULTY : int { EASY = 0, NORMAL = 1, HARD = 2, HELL = 3, NONE = 4 };

enum class ZOMBIE_TYPE : int {
  NORMAL = 0, GAS = 1, SHOOT = 2, SCREAMER = 3, BAT = 4, DOG = 5, HEART = 6, RUSH = 7, RUN = 8,
  HEAVY = 9, BOSS_1 = 10, BOSS_2 = 11, RunJump = 12, Fall = 13, Explosion = 14, RushNew = 15, RunNew = 16
};

// Shares names with ZOMBIE_TYPE but not their numbers: RUSH is 6 here and 7 there, RunNew is 9
// here and 16 there. A number copied from one kind of column to the other may still parse, but as
// a different member.
enum class ZOMBIE_MAKE_TYPE : int {
  NORMAL = 0, JUMP = 1, CLIMB = 2, WANDER = 3, SCREAMER = 4, PATH = 5, RUSH = 6, BOSS_1 = 7, BOSS_2 = 8, RunNew = 9
};

enum class WEAPON_TYPE : int {
  RIFLE = 0, SHOTGUN = 1, HMG = 2, BROKEN_ARROW = 3, MACHINE_GUN = 4, Missile_Turret = 5, Flame_Thrower = 6
};

// What a reward row grants. Weapon members carry the weapon number; unlock
// members are 100 + n below 1000 and 10000 + n from 1000 on.
enum class REWARD_TYPE : int {
  // The helpers at the end of the header sort these values by range alone: below 11 no weapon, 111
  // to 123 and 11000 upwards unlocks, the rest weapon grants. A new member has to land in the
  // range that fits its meaning.
  GOLD = 0, COIN = 1, GRENADE = 2, RECOVERY = 3, COIN2 = 4,
  WEAPON_1000 = 1000, WEAPON_1001 = 1001, WEAPON_1002 = 1002, WEAPON_1003 = 1003, WEAPON_1004 = 1004,
  WEAPON_1005 = 1005, WEAPON_1006 = 1006, WEAPON_2001 = 2001, WEAPON_2002 = 2002, WEAPON_2003 = 2003,
  WEAPON_3000 = 3000, WEAPON_3001 = 3001, WEAPON_3002 = 3002, WEAPON_3003 = 3003,
  WEAPON_11 = 11, WEAPON_12 = 12, WEAPON_13 = 13, WEAPON_14 = 14, WEAPON_15 = 15, WEAPON_16 = 16,
  CARWEAPON_21 = 21, CARWEAPON_22 = 22, CARWEAPON_23 = 23,
  WEAPON_UNLOCK_11 = 111, WEAPON_UNLOCK_12 = 112, WEAPON_UNLOCK_13 = 113, WEAPON_UNLOCK_14 = 114,
  WEAPON_UNLOCK_15 = 115, WEAPON_UNLOCK_16 = 116,
  CARWEAPON_UNLOCK_21 = 121, CARWEAPON_UNLOCK_22 = 122, CARWEAPON_UNLOCK_23 = 123,
  WEAPON_UNLOCK_1000 = 11000, WEAPON_UNLOCK_1001 = 11001, WEAPON_UNLOCK_1002 = 11002, WEAPON_UNLOCK_1003 = 11003,
  WEAPON_UNLOCK_1004 = 11004, WEAPON_UNLOCK_1005 = 11005, WEAPON_UNLOCK_1006 = 11006,
  WEAPON_UNLOCK_2001 = 12001, WEAPON_UNLOCK_2002 = 12002, WEAPON_UNLOCK_2003 = 12003,
  WEAPON_UNLOCK_3000 = 13000, WEAPON_UNLOCK_3001 = 13001, WEAPON_UNLOCK_3002 = 13002, WEAPON_UNLOCK_3003 = 13003
};

enum class MISSION_TYPE : int { REPEAT = 0, DAILY = 1, CHAPTER = 2 };

enum class MISSION_NAVIGATION : int {
  MAINMENU_UI = 0, SCENARIO_UI = 1, BONUS_MODE_UI = 2, WEAPON_SHOP_UI = 3, DEFENSE_UI = 4
};

// The name views a string literal, so names handed out by Enum_Name stay valid for the whole run.
struct EnumMember {
  std::string_view name;
  int value;
};

// Member list of each table enumeration, in declaration order.
template <class E>
struct EnumInfo;

// The primary template is only declared, so looking up an enumeration that has no specialization
// here stops at compile time.
template <>
struct EnumInfo<STAGE_DIFFICULTY> {
  static constexpr std::string_view type_name = "STAGE_DIFFICULTY";
  // The array size must equal the number of entries. Too many do not compile, but too few leave a
  // trailing entry with an empty name and value 0, which an empty cell would then match.
  static constexpr std::array<EnumMember, 5> members{{{"EASY", 0}, {"NORMAL", 1}, {"HARD", 2}, {"HELL", 3}, {"NONE", 4}}};
};

template <>
struct EnumInfo<ZOMBIE_TYPE> {
  static constexpr std::string_view type_name = "ZOMBIE_TYPE";
  static constexpr std::array<EnumMember, 17> members{{
      {"NORMAL", 0}, {"GAS", 1}, {"SHOOT", 2}, {"SCREAMER", 3}, {"BAT", 4}, {"DOG", 5}, {"HEART", 6},
      {"RUSH", 7}, {"RUN", 8}, {"HEAVY", 9}, {"BOSS_1", 10}, {"BOSS_2", 11}, {"RunJump", 12}, {"Fall", 13},
      {"Explosion", 14}, {"RushNew", 15}, {"RunNew", 16}}};
};

template <>
struct EnumInfo<ZOMBIE_MAKE_TYPE> {
  static constexpr std::string_view type_name = "ZOMBIE_MAKE_TYPE";
  static constexpr std::array<EnumMember, 10> members{{
      {"NORMAL", 0}, {"JUMP", 1}, {"CLIMB", 2}, {"WANDER", 3}, {"SCREAMER", 4}, {"PATH", 5}, {"RUSH", 6},
      {"BOSS_1", 7}, {"BOSS_2", 8}, {"RunNew", 9}}};
};

template <>
struct EnumInfo<WEAPON_TYPE> {
  static constexpr std::string_view type_name = "WEAPON_TYPE";
  static constexpr std::array<EnumMember, 7> members{{
      {"RIFLE", 0}, {"SHOTGUN", 1}, {"HMG", 2}, {"BROKEN_ARROW", 3}, {"MACHINE_GUN", 4},
      {"Missile_Turret", 5}, {"Flame_Thrower", 6}}};
};

template <>
struct EnumInfo<REWARD_TYPE> {
  static constexpr std::string_view type_name = "REWARD_TYPE";
  // 51 entries: 5 plain rewards, 23 weapon grants and 23 unlocks, one unlock for each grant.
  static constexpr std::array<EnumMember, 51> members{{
      {"GOLD", 0}, {"COIN", 1}, {"GRENADE", 2}, {"RECOVERY", 3}, {"COIN2", 4},
      {"WEAPON_1000", 1000}, {"WEAPON_1001", 1001}, {"WEAPON_1002", 1002}, {"WEAPON_1003", 1003},
      {"WEAPON_1004", 1004}, {"WEAPON_1005", 1005}, {"WEAPON_1006", 1006},
      {"WEAPON_2001", 2001}, {"WEAPON_2002", 2002}, {"WEAPON_2003", 2003},
      {"WEAPON_3000", 3000}, {"WEAPON_3001", 3001}, {"WEAPON_3002", 3002}, {"WEAPON_3003", 3003},
      {"WEAPON_11", 11}, {"WEAPON_12", 12}, {"WEAPON_13", 13}, {"WEAPON_14", 14}, {"WEAPON_15", 15}, {"WEAPON_16", 16},
      {"CARWEAPON_21", 21}, {"CARWEAPON_22", 22}, {"CARWEAPON_23", 23},
      {"WEAPON_UNLOCK_11", 111}, {"WEAPON_UNLOCK_12", 112}, {"WEAPON_UNLOCK_13", 113},
      {"WEAPON_UNLOCK_14", 114}, {"WEAPON_UNLOCK_15", 115}, {"WEAPON_UNLOCK_16", 116},
      {"CARWEAPON_UNLOCK_21", 121}, {"CARWEAPON_UNLOCK_22", 122}, {"CARWEAPON_UNLOCK_23", 123},
      {"WEAPON_UNLOCK_1000", 11000}, {"WEAPON_UNLOCK_1001", 11001}, {"WEAPON_UNLOCK_1002", 11002},
      {"WEAPON_UNLOCK_1003", 11003}, {"WEAPON_UNLOCK_1004", 11004}, {"WEAPON_UNLOCK_1005", 11005},
      {"WEAPON_UNLOCK_1006", 11006}, {"WEAPON_UNLOCK_2001", 12001}, {"WEAPON_UNLOCK_2002", 12002},
      {"WEAPON_UNLOCK_2003", 12003}, {"WEAPON_UNLOCK_3000", 13000}, {"WEAPON_UNLOCK_3001", 13001},
      {"WEAPON_UNLOCK_3002", 13002}, {"WEAPON_UNLOCK_3003", 13003}}};
};

template <>
struct EnumInfo<MISSION_TYPE> {
  static constexpr std::string_view type_name = "MISSION_TYPE";
  static constexpr std::array<EnumMember, 3> members{{{"REPEAT", 0}, {"DAILY", 1}, {"CHAPTER", 2}}};
};

template <>
struct EnumInfo<MISSION_NAVIGATION> {
  static constexpr std::string_view type_name = "MISSION_NAVIGATION";
  static constexpr std::array<EnumMember, 5> members{{
      {"MAINMENU_UI", 0}, {"SCENARIO_UI", 1}, {"BONUS_MODE_UI", 2}, {"WEAPON_SHOP_UI", 3}, {"DEFENSE_UI", 4}}};
};

// The member's declared name, or "" for a value no member has.
template <class E>
constexpr std::string_view Enum_Name(E value) {
  for (const EnumMember& m : EnumInfo<E>::members)
    if (m.value == static_cast<int>(value)) return m.name;
  // The empty view has a null data pointer, so test it with empty() and do not pass data() on as a
  // C string.
  return {};
}

template <class E>
constexpr bool Enum_Has_Value(int value) {
  // Searches the list instead of testing a range because REWARD_TYPE has gaps: 17 lies between
  // WEAPON_16 and CARWEAPON_21 and is refused.
  for (const EnumMember& m : EnumInfo<E>::members)
    if (m.value == value) return true;
  return false;
}

// By exact (case-sensitive) name, or by a decimal number that a member has.
template <class E>
std::optional<E> Enum_Parse(std::string_view text) {
  // Names are tried before numbers. Nothing is trimmed here, so " HARD" and " 2" with a leading
  // blank are both refused.
  for (const EnumMember& m : EnumInfo<E>::members)
    if (m.name == text) return static_cast<E>(m.value);
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus, so one leading plus is dropped first. "+2" then
  // reads as 2, while "++2" still fails.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  // The ec test catches text without digits and values too large for int; ptr != end catches
  // trailing characters, as in "3x".
  if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  // A well-formed number still has to belong to a member. For MISSION_TYPE "2" gives CHAPTER, and
  // "3" gives nullopt.
  if (!Enum_Has_Value<E>(value)) return std::nullopt;
  return static_cast<E>(value);
}

// --- Weapon numbers -----------------------------------------------------------
// One number space names every weapon and decides its table.
enum class WEAPON_FAMILY : int { DEFENSE_HAND = 0, DEFENSE_CAR = 1, SCENARIO = 2 };

// Expects a plain weapon number: 11 gives DEFENSE_HAND, 21 DEFENSE_CAR and 1003 SCENARIO. There is
// no lower bound, so 0 also lands in DEFENSE_HAND. Pass reward values through Reward_Weapon_Number
// first, since the unlock value 111 would count as a car weapon.
constexpr WEAPON_FAMILY Weapon_Family(int weapon_number) {
  if (weapon_number < 20) return WEAPON_FAMILY::DEFENSE_HAND;
  if (weapon_number < 1000) return WEAPON_FAMILY::DEFENSE_CAR;
  return WEAPON_FAMILY::SCENARIO;
}

// Reward types that grant or unlock a weapon; their amount cell holds the weapon number.
constexpr bool Reward_Is_Weapon(REWARD_TYPE type) { return static_cast<int>(type) >= 11; }
constexpr bool Reward_Is_Unlock(REWARD_TYPE type) {
  const int v = static_cast<int>(type);
  // The lower range needs its upper bound because the grants 1000 to 3003 lie between the two
  // unlock ranges.
  return (v >= 111 && v <= 123) || v >= 11000;
}
// The weapon a weapon or unlock reward names (0 for currencies and items).
constexpr int Reward_Weapon_Number(REWARD_TYPE type) {
  // Traced: COIN2 (4) gives 0, 12003 gives 2003, 122 gives 22, and 3001 passes through unchanged.
  // The final return is right only because the tests before it have removed both unlock ranges.
  const int v = static_cast<int>(type);
  if (v < 11) return 0;
  if (v >= 11000) return v - 10000;
  if (v >= 111 && v <= 123) return v - 100;
  return v;
}

}  // namespace data
