/*
 * Turns a save record into JSON and back, and holds the enumeration names, date texts and binary
 * dates that the stored form relies on. To_Json writes the members one by one; From_Json starts
 * from a default record and overwrites what it finds, passing values through Reader, which keeps
 * or clamps what does not fit and notes a repair. Only text that does not parse or a root that is
 * not an object makes loading fail. Record_Out_Of_Shape applies the reader's limits to a record in
 * memory, so a changed limit or a new member has to be followed through writer, reader and check.
 */
#include "save/save_game_data.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "data/game_const.h"
#include "engine/platform.h"

namespace save {
namespace {

// --- enumeration names ----------------------------------------------------------------

template <class E>
struct Names;

// In these lists the position is the enumerator's numeric value and the text is what the record
// stores. Moving an entry makes stored names load as a different value; renaming one makes records
// with the old name fall back to the default with a repair.
template <>
struct Names<WEAPON_BUY_STATE> {
  static constexpr std::array<std::string_view, 3> list{"LOCK", "UNLOCK", "BUYOK"};
};
template <>
struct Names<STAGE_CLEAR_STATE> {
  static constexpr std::array<std::string_view, 3> list{"LOCK", "UNLOCK", "CLEAR"};
};
template <>
struct Names<MISSION_CLEAR_STATE> {
  static constexpr std::array<std::string_view, 2> list{"UNCOMPLETED", "COMPLETE"};
};
template <>
struct Names<CHAPTER_CLEAR_STATE> {
  static constexpr std::array<std::string_view, 4> list{"LOCK", "UNCOMPLETED", "COMPLETE", "REWARD_OK"};
};
template <>
struct Names<PASS_STATE> {
  static constexpr std::array<std::string_view, 3> list{"UNCOMPLETED", "CLEAR", "REWARD_OK"};
};
template <>
struct Names<ATTENDANCE_STATE> {
  static constexpr std::array<std::string_view, 3> list{"LOCK", "UNLOCK", "COMPLETE"};
};
template <>
struct Names<BLOOD_TYPE> {
  static constexpr std::array<std::string_view, 3> list{"OFF", "GREEN", "RED"};
};
template <>
struct Names<FPS_TYPE> {
  static constexpr std::array<std::string_view, 2> list{"FPS30", "FPS60"};
};
template <>
struct Names<SystemLanguage> {
  static constexpr std::array<std::string_view, 15> list{
      "English", "Korean",  "Japanese", "ChineseSimplified", "ChineseTraditional",
      "Portuguese", "Spanish", "Indonesian", "French", "German",
      "Italian", "Russian", "Thai", "Turkish", "Vietnamese"};
};
template <>
struct Names<STAGE_DIFFICULTY> {
  // NONE is a full entry, so it is accepted as a stored difficulty and also as a key of a
  // Detail_Data map.
  static constexpr std::array<std::string_view, 5> list{"EASY", "NORMAL", "HARD", "HELL", "NONE"};
};

// A value without a name gives an empty view instead of reading past the list. A negative value
// becomes a huge size_t in the cast, so the one upper comparison covers both sides.
// Record_Out_Of_Shape uses the empty answer as its test for a bad enumeration.
template <class E>
std::string_view name_of(E v) {
  auto i = static_cast<size_t>(static_cast<int>(v));
  return i < Names<E>::list.size() ? Names<E>::list[i] : std::string_view{};
}

// --- .NET-style ticks, the binary date form -------------------------------------------------

constexpr int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;  // 0001-01-01 to 1970-01-01
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;        // 9999-12-31 23:59:59.9999999
constexpr int64_t kTicksPerDay = 864'000'000'000;
// In the binary form the low 62 bits hold the ticks and the top two bits hold the kind. kLocalFlag
// sets bit 63 alone, which reads back as kind 2, and kTicksCeiling is 2^62, one more than the
// mask. kMaxTicks lies below that, so a valid date never touches the kind bits.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

int offset_at(DateTime t) {
  // The wall clock counts finer than a record's ticks and so spans fewer
  // years (about 1678..2261): a stored date outside that span asks for the
  // offset at the span's edge instead of overflowing the conversion.
  using Wall = engine::WallClock::time_point;
  // The day kept back from each edge leaves room to shift the clamped time by a zone offset
  // without leaving the wall clock's range.
  const DateTime earliest = std::chrono::time_point_cast<Ticks>(Wall::min()) + std::chrono::hours(24);
  const DateTime latest = std::chrono::time_point_cast<Ticks>(Wall::max()) - std::chrono::hours(24);
  const DateTime clamped = std::clamp(t, earliest, latest);
  return engine::platform().utc_offset_seconds(std::chrono::time_point_cast<engine::WallClock::duration>(clamped));
}

// --- reading with repairs ---------------------------------------------------------------------

using Json = engine::Json;

// The bounds the reader holds a record's numbers to. Record_Out_Of_Shape
// reads the same tables, so the quick check and the repairs cannot drift apart.
constexpr int kMostAttendanceDay = 31;     // [Limit: 0..31] a day of the month
constexpr int kMostScreenResolution = 5;   // [Limit: 0..5]
constexpr double kMostVolume = 1.0;        // [Limit: 0..1]
constexpr double kHuge = std::numeric_limits<double>::max();

// A number field of the record, by its stored name, and the range it is held to.
template <typename Field, typename Limit>
struct Bound {
  const char* name;
  // A pointer to member lets one table serve both a record being filled and a record being
  // checked, through out.*b.field and r.*b.field. The limits use a wider type than the field, so a
  // value can be compared before it is narrowed.
  Field SAVE_GAME_DATA::*field;
  Limit min, max;
};
using Int_Bound = Bound<int, int64_t>;
using Real_Bound = Bound<float, double>;

// An entry here gets a field read, clamped and checked, but not written: To_Json needs its own
// line for it, or the value is lost at the next save. User_Defense_Slot spans the whole int range,
// so it is held to its type and nothing more.
constexpr Int_Bound kIntBounds[] = {
    {"User_Coin", &SAVE_GAME_DATA::User_Coin, 0, INT_MAX},
    {"User_DCoin", &SAVE_GAME_DATA::User_DCoin, 0, INT_MAX},
    {"User_Gold", &SAVE_GAME_DATA::User_Gold, 0, INT_MAX},
    {"User_Level", &SAVE_GAME_DATA::User_Level, 0, SAVE_GAME_DATA::kMostLevel},
    {"User_Grenade", &SAVE_GAME_DATA::User_Grenade, 0, INT_MAX},
    {"User_Recovery", &SAVE_GAME_DATA::User_Recovery, 0, INT_MAX},
    {"User_HP", &SAVE_GAME_DATA::User_HP, 0, SAVE_GAME_DATA::kHpMax},
    {"Defense_HP", &SAVE_GAME_DATA::Defense_HP, 0, SAVE_GAME_DATA::kHpMax},
    {"Car_HP", &SAVE_GAME_DATA::Car_HP, 0, data::GameConst::Defense_Car_MAX_HP},
    {"User_Defense_Slot", &SAVE_GAME_DATA::User_Defense_Slot, INT_MIN, INT_MAX},
    {"Attendance_Day", &SAVE_GAME_DATA::Attendance_Day, 0, kMostAttendanceDay},
    {"AD_Shop_Count", &SAVE_GAME_DATA::AD_Shop_Count, 0, INT_MAX},
    {"AD_Health_Count", &SAVE_GAME_DATA::AD_Health_Count, 0, INT_MAX},
    {"AD_Defense_Health_Count", &SAVE_GAME_DATA::AD_Defense_Health_Count, 0, INT_MAX},
    {"Screen_Resolution", &SAVE_GAME_DATA::Screen_Resolution, 0, kMostScreenResolution},
    {"Bonus_Count", &SAVE_GAME_DATA::Bonus_Count, 0, INT_MAX},
    {"Tutorial_Index", &SAVE_GAME_DATA::Tutorial_Index, 0, INT_MAX},
};

// kHuge is above the largest float, so for these fields the upper end is really set by the
// finite-float test in Reader::read, and only the lower limit of 0 clamps.
constexpr Real_Bound kRealBounds[] = {
    {"User_Exp", &SAVE_GAME_DATA::User_Exp, 0.0, kHuge},
    {"Sound_SE_Volume", &SAVE_GAME_DATA::Sound_SE_Volume, 0.0, kMostVolume},
    {"Sound_BG_Volume", &SAVE_GAME_DATA::Sound_BG_Volume, 0.0, kMostVolume},
    {"Player_Rotation_Speed", &SAVE_GAME_DATA::Player_Rotation_Speed, 0.0, kHuge},
};

// Reads single JSON values into fields that already hold their defaults. The overloads share one
// contract: a value of the wrong kind leaves the field as it was, a number of the right kind
// outside its limits is moved to the nearest limit, and both are noted as repairs. Nothing here
// rejects the whole record. The repairs list belongs to the caller and may be null, in which case
// the same corrections happen without notes.
class Reader {
 public:
  static std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // The loop variable is unsigned so that bytes from 0x80 up compare as large numbers and pass
    // through, which keeps UTF-8 names readable. A line feed comes out as the four characters
    // \x0a.
    for (unsigned char c : text) {
      if (c >= 0x20 && c != 0x7f) {
        out.push_back(static_cast<char>(c));
        continue;
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
    return out;
  }

  explicit Reader(std::vector<std::string>* repairs) : repairs_(repairs) {}

  void repair(const std::string& path, const std::string& what) {
    // Record text reaches the log through here: control characters are
    // shown escaped, so a stored name cannot forge or hide log lines.
    if (repairs_) repairs_->push_back(escaped(path + ": " + what));
  }

  // Members present in `obj`; missing ones keep their defaults silently.
  const Json* member(const Json& obj, const char* name) const {
    // The returned pointer refers into `obj`, so it is good only while that document is alive and
    // unchanged.
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
  }

  void read(const Json& v, const std::string& path, bool& out) {
    if (v.is_boolean()) {
      out = v.get<bool>();
    } else {
      repair(path, "not a bool, kept " + std::string(out ? "true" : "false"));
    }
  }

  void read(const Json& v, const std::string& path, int& out, int64_t min = INT_MIN, int64_t max = INT_MAX) {
    int64_t value = 0;
    // There are two levels of refusal. A value that is no 32-bit integer, such as 3000000000, 2.0
    // or a text, says nothing usable and the default stays. An integer that merely breaks the
    // field's limits is clamped below: a User_Level of -5 becomes 0.
    if (!integer(v, value) || value < INT_MIN || value > INT_MAX) {
      repair(path, "not a 32-bit integer, kept " + std::to_string(out));
      return;
    }
    if (value < min || value > max) {
      int64_t fixed = value < min ? min : max;
      repair(path, std::to_string(value) + " is outside " + std::to_string(min) + ".." + std::to_string(max) +
                       ", set to " + std::to_string(fixed));
      value = fixed;
    }
    out = static_cast<int>(value);
  }

  void read(const Json& v, const std::string& path, int64_t& out) {
    int64_t value = 0;
    if (!integer(v, value)) {
      repair(path, "not a 64-bit integer, kept " + std::to_string(out));
      return;
    }
    out = value;
  }

  void read(const Json& v, const std::string& path, float& out, double min = -std::numeric_limits<double>::max(),
            double max = std::numeric_limits<double>::max()) {
    if (!v.is_number()) {
      repair(path, "not a number, kept " + std::to_string(out));
      return;
    }
    double value = v.get<double>();
    // Tested while still a double, because narrowing a value beyond the float range is undefined.
    // So 1e300 keeps the default instead of being clamped, while a Sound_SE_Volume of 1.5 passes
    // this test and is then set to 1. Whole numbers are accepted too, since is_number covers them.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
      repair(path, "not a finite float, kept " + std::to_string(out));
      return;
    }
    if (value < min || value > max) {
      double fixed = value < min ? min : max;
      repair(path, std::to_string(value) + " is outside its range, set to " + std::to_string(fixed));
      value = fixed;
    }
    out = static_cast<float>(value);
  }

  void read(const Json& v, const std::string& path, std::optional<std::string>& out) {
    // Null is a proper value here, not damage: text_json writes it for a text that is not set, so
    // it clears the field without a repair.
    if (v.is_null()) {
      out.reset();
    } else if (v.is_string()) {
      out = v.get<std::string>();
    } else {
      repair(path, "not a text, kept the default");
    }
  }

  void read(const Json& v, const std::string& path, std::optional<DateTime>& out) {
    if (v.is_null()) {
      out.reset();
      return;
    }
    if (v.is_string()) {
      // Text that does not parse falls through to the repair at the end, the same as a value of
      // another type. Null has already been handled as an unset date, matching date_json.
      if (auto t = Parse_DateTime(v.get_ref<const std::string&>())) {
        out = *t;
        return;
      }
    }
    repair(path, "not a date-time, kept the default");
  }

  template <class E>
  void read_enum(const Json& v, const std::string& path, E& out) {
    // A text is matched by name and nothing else, so "2" in quotes is an unknown name. A bare 2
    // takes the second branch and, for WEAPON_BUY_STATE, becomes BUYOK. The range test there is
    // what keeps the cast from producing a value without a name.
    if (v.is_string()) {
      if (auto e = Enum_From_Name<E>(v.get_ref<const std::string&>())) {
        out = *e;
        return;
      }
    } else if (int64_t n = 0; integer(v, n) && n >= 0 && n < static_cast<int64_t>(Names<E>::list.size())) {
      out = static_cast<E>(n);  // a number that names a member is read as that member
      return;
    }
    repair(path, "unknown " + std::string(v.is_string() ? "name '" + v.get<std::string>() + "'" : "value") +
                     ", kept " + std::string(name_of(out)));
  }

  // A fixed-length array: elements read one by one, extra ones dropped,
  // missing ones left at their defaults.
  template <class T, size_t N, class ReadOne>
  void read_array(const Json& v, const std::string& path, std::array<T, N>& out, ReadOne read_one) {
    if (!v.is_array()) {
      repair(path, "not an array, kept the default");
      return;
    }
    // Starting from a copy of the current contents is what gives missing elements their defaults.
    // With three places and two stored elements, the third keeps what it had; with five stored,
    // the last two are not looked at.
    std::array<T, N> fresh = out;
    if (v.size() != N) {
      repair(path, "has " + std::to_string(v.size()) + " elements instead of " + std::to_string(N) +
                       (v.size() > N ? ", the extra ones are dropped" : ", the missing ones take defaults"));
    }
    // The index goes into the path, so a repair names the exact element, as in Car_Weapon_Slot[1].
    // One bad element is repaired alone and its neighbours still load.
    for (size_t i = 0; i < N && i < v.size(); ++i) read_one(v[i], path + "[" + std::to_string(i) + "]", fresh[i]);
    out = fresh;
  }

  // A map: replaces `out`. Entries whose key or value cannot be read are
  // dropped; the game recreates missing entries with defaults on first use.
  template <class K, class V, class ParseKey, class ReadValue>
  void read_map(const Json& v, const std::string& path, std::map<K, V>& out, ParseKey parse_key,
                ReadValue read_value) {
    if (!v.is_object()) {
      repair(path, "not an object, kept the default");
      return;
    }
    std::map<K, V> fresh;
    // No map of the game holds more than a few hundred entries: a record
    // padded with thousands would make every later save slower.
    if (v.size() > SAVE_GAME_DATA::kMostMapEntries) {
      repair(path, std::to_string(v.size()) + " entries, only the first " +
                       std::to_string(SAVE_GAME_DATA::kMostMapEntries) + " are kept");
    }
    // The limit counts entries kept, not entries seen, so dropped ones do not use up places. The
    // second test is what stops the work on an oversized map.
    for (auto it = v.begin(); it != v.end() && fresh.size() < SAVE_GAME_DATA::kMostMapEntries; ++it) {
      std::optional<K> key = parse_key(it.key());
      std::string at = path + "[" + it.key() + "]";
      if (!key) {
        repair(at, "key cannot be read, entry dropped");
        continue;
      }
      if (!it.value().is_object()) {
        repair(at, "not an object, entry dropped");
        continue;
      }
      // Value-initialised for each entry, so members absent from the JSON object get the type's
      // defaults and nothing carries over from the entry before.
      V value{};
      read_value(it.value(), at, value);
      // Different texts can give the same number: "7" and "07" both parse to 7, and the one met
      // later replaces the earlier.
      fresh[*key] = std::move(value);
    }
    out = std::move(fresh);
  }

 private:
  static bool integer(const Json& v, int64_t& out) {
    // The unsigned case has to come first. is_number_integer is also true for unsigned numbers,
    // and fetching 9223372036854775808 as int64_t would wrap to a negative value; here it is
    // refused. Numbers with a fraction part or exponent are stored as floating point and refused
    // as well, even 3.0.
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      out = static_cast<int64_t>(u);
      return true;
    }
    if (v.is_number_integer()) {
      out = v.get<int64_t>();
      return true;
    }
    return false;
  }

  std::vector<std::string>* repairs_;
};

std::optional<int> parse_int_key(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed. "-3" is a key, while "12a", " 12", "+12" and "3000000000" are
  // not, the last because it does not fit an int. A refused key costs its entry, not the map.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<STAGE_DIFFICULTY> parse_difficulty_key(const std::string& text) {
  // Keys are matched by name alone; the numeric fallback of read_enum does not apply, so an entry
  // stored under "1" is dropped.
  return Enum_From_Name<STAGE_DIFFICULTY>(text);
}

// Reads member `name` of `obj` with `fn(value, path)` when it is present.
template <class Fn>
void with_member(Reader& r, const Json& obj, const std::string& parent, const char* name, Fn fn) {
  // The path grows as the reading goes deeper: an empty parent gives the bare name at the root,
  // and a weapon's level is reported as Weapon_Save_Data[3].Level. For an absent member `fn` is
  // not called at all, which is how defaults survive without a repair.
  if (const Json* v = r.member(obj, name)) fn(*v, parent.empty() ? std::string(name) : parent + "." + name);
}

void read_weapon(Reader& r, const Json& obj, const std::string& path, WEAPON_SAVE_DATA& out) {
  with_member(r, obj, path, "Buy_State", [&](const Json& v, const std::string& p) { r.read_enum(v, p, out.Buy_State); });
  // A weapon's level starts at 1, unlike User_Level, which may be 0. This limit is not in the
  // bound tables; Record_Out_Of_Shape repeats it by hand, so the two have to change together.
  with_member(r, obj, path, "Level", [&](const Json& v, const std::string& p) { r.read(v, p, out.Level, 1, SAVE_GAME_DATA::kMostLevel); });
  with_member(r, obj, path, "New_Mark", [&](const Json& v, const std::string& p) { r.read(v, p, out.New_Mark); });
}

void read_stage_detail(Reader& r, const Json& obj, const std::string& path, STAGE_DETAIL_DATA& out) {
  with_member(r, obj, path, "Clear_State",
              [&](const Json& v, const std::string& p) { r.read_enum(v, p, out.Clear_State); });
  with_member(r, obj, path, "Clear_Star", [&](const Json& v, const std::string& p) {
    r.read_array(v, p, out.Clear_Star, [&](const Json& e, const std::string& ep, bool& b) { r.read(e, ep, b); });
  });
}

// Reads the layer shared by stages, chapters and passes: an object with one member, Detail_Data,
// that maps difficulty names to details, as in {"Detail_Data": {"HARD": {...}}}. `Record` can be
// any type with a matching Detail_Data map, and `read_detail` fills one detail. Without that
// member the map stays at its default.
template <class Record, class ReadDetail>
void read_detail_map(Reader& r, const Json& obj, const std::string& path, Record& out, ReadDetail read_detail) {
  with_member(r, obj, path, "Detail_Data", [&](const Json& v, const std::string& p) {
    r.read_map(v, p, out.Detail_Data, parse_difficulty_key,
               [&](const Json& d, const std::string& dp, auto& detail) { read_detail(r, d, dp, detail); });
  });
}

void read_stage(Reader& r, const Json& obj, const std::string& path, STAGE_CLEAR_SAVE_DATA& out) {
  read_detail_map(r, obj, path, out, read_stage_detail);
}

void read_mission(Reader& r, const Json& obj, const std::string& path, MISSION_SAVE_DATA& out) {
  with_member(r, obj, path, "Clear_State",
              [&](const Json& v, const std::string& p) { r.read_enum(v, p, out.Clear_State); });
  // Only the lower limit is given, so the upper one is INT_MAX. The same pair is checked by hand
  // for missions in Record_Out_Of_Shape.
  with_member(r, obj, path, "Clear_Count", [&](const Json& v, const std::string& p) { r.read(v, p, out.Clear_Count, 0); });
}

void read_chapter(Reader& r, const Json& obj, const std::string& path, CHAPTER_SAVE_DATA& out) {
  read_detail_map(r, obj, path, out, [](Reader& rr, const Json& d, const std::string& dp, CHAPTER_DETAIL_DATA& detail) {
    with_member(rr, d, dp, "Chapter_Clear_State",
                [&](const Json& v, const std::string& p) { rr.read_enum(v, p, detail.Chapter_Clear_State); });
  });
}

void read_pass(Reader& r, const Json& obj, const std::string& path, PASS_SAVE_DATA& out) {
  read_detail_map(r, obj, path, out, [](Reader& rr, const Json& d, const std::string& dp, PASS_DETAIL_DATA& detail) {
    with_member(rr, d, dp, "Pass_State",
                [&](const Json& v, const std::string& p) { rr.read_enum(v, p, detail.Pass_State); });
  });
}

// --- writing ---------------------------------------------------------------------------------

using OJson = engine::OrderedJson;

// A value without a name is written as an empty text, which the reader cannot match and answers
// with a repair and the default. Record_Out_Of_Shape reports such a value beforehand.
template <class E>
OJson name_json(E v) {
  return OJson(std::string(name_of(v)));
}

OJson date_json(const std::optional<DateTime>& t) { return t ? OJson(Format_DateTime(*t)) : OJson(nullptr); }
OJson text_json(const std::optional<std::string>& s) { return s ? OJson(*s) : OJson(nullptr); }

// The counterpart of read_detail_map and bound to the same layout. The Detail_Data member is
// written even when the map is empty, giving {"Detail_Data": {}}.
template <class Detail, class WriteDetail>
OJson detail_map_json(const std::map<STAGE_DIFFICULTY, Detail>& map, WriteDetail write) {
  OJson details = OJson::object();
  for (const auto& [difficulty, detail] : map) details[std::string(name_of(difficulty))] = write(detail);
  OJson record = OJson::object();
  record["Detail_Data"] = std::move(details);
  return record;
}

template <class V, class WriteValue>
OJson int_map_json(const std::map<int, V>& map, WriteValue write) {
  OJson out = OJson::object();
  // JSON keys are texts, so the numbers are written in decimal, the form parse_int_key takes back.
  // The map is walked in numeric order, which adds 2 before 10.
  for (const auto& [key, value] : map) out[std::to_string(key)] = write(value);
  return out;
}

OJson stage_json(const STAGE_CLEAR_SAVE_DATA& s) {
  return detail_map_json(s.Detail_Data, [](const STAGE_DETAIL_DATA& d) {
    OJson o = OJson::object();
    o["Clear_State"] = name_json(d.Clear_State);
    // The three elements are spelled out, so a change in the length of Clear_Star has to be made
    // here too; the reader takes the length from the array type.
    o["Clear_Star"] = OJson::array({d.Clear_Star[0], d.Clear_Star[1], d.Clear_Star[2]});
    return o;
  });
}

OJson chapter_json(const CHAPTER_SAVE_DATA& c) {
  return detail_map_json(c.Detail_Data, [](const CHAPTER_DETAIL_DATA& d) {
    OJson o = OJson::object();
    o["Chapter_Clear_State"] = name_json(d.Chapter_Clear_State);
    return o;
  });
}

OJson pass_json(const PASS_SAVE_DATA& p) {
  return detail_map_json(p.Detail_Data, [](const PASS_DETAIL_DATA& d) {
    OJson o = OJson::object();
    o["Pass_State"] = name_json(d.Pass_State);
    return o;
  });
}

}  // namespace

// --- enumerations ---------------------------------------------------------------------------------

std::string_view Enum_Name(WEAPON_BUY_STATE v) { return name_of(v); }
// There is one plain overload per enumeration because the name tables are private to this source
// file. A new enumeration needs its table, an overload here and an instantiation of Enum_From_Name
// below.
std::string_view Enum_Name(STAGE_CLEAR_STATE v) { return name_of(v); }
std::string_view Enum_Name(MISSION_CLEAR_STATE v) { return name_of(v); }
std::string_view Enum_Name(CHAPTER_CLEAR_STATE v) { return name_of(v); }
std::string_view Enum_Name(PASS_STATE v) { return name_of(v); }
std::string_view Enum_Name(ATTENDANCE_STATE v) { return name_of(v); }
std::string_view Enum_Name(BLOOD_TYPE v) { return name_of(v); }
std::string_view Enum_Name(FPS_TYPE v) { return name_of(v); }
std::string_view Enum_Name(SystemLanguage v) { return name_of(v); }
std::string_view Enum_Name(STAGE_DIFFICULTY v) { return name_of(v); }

template <class E>
std::optional<E> Enum_From_Name(std::string_view name) {
  // The match is exact and case-sensitive, and the position found becomes the value, the reverse
  // of name_of. An unknown name gives nullopt, never a default; choosing a fallback is left to the
  // caller.
  for (size_t i = 0; i < Names<E>::list.size(); ++i) {
    if (Names<E>::list[i] == name) return static_cast<E>(static_cast<int>(i));
  }
  return std::nullopt;
}
// The template body is visible only in this file, so other files can link against just the
// instantiations listed here.
template std::optional<WEAPON_BUY_STATE> Enum_From_Name(std::string_view);
template std::optional<STAGE_CLEAR_STATE> Enum_From_Name(std::string_view);
template std::optional<MISSION_CLEAR_STATE> Enum_From_Name(std::string_view);
template std::optional<CHAPTER_CLEAR_STATE> Enum_From_Name(std::string_view);
template std::optional<PASS_STATE> Enum_From_Name(std::string_view);
template std::optional<ATTENDANCE_STATE> Enum_From_Name(std::string_view);
template std::optional<BLOOD_TYPE> Enum_From_Name(std::string_view);
template std::optional<FPS_TYPE> Enum_From_Name(std::string_view);
template std::optional<SystemLanguage> Enum_From_Name(std::string_view);
template std::optional<STAGE_DIFFICULTY> Enum_From_Name(std::string_view);

// --- date-times ---------------------------------------------------------------------------------------

DateTime Now() { return std::chrono::floor<Ticks>(engine::platform().wall_now()); }

// Writes local time with its offset, so the text still names one exact moment after the device
// changes zone. With an offset of 32,400 seconds, noon UTC becomes T21:00:00.0000000+09:00. The
// seven fraction digits carry the full tick precision that Parse_DateTime reads back.
std::string Format_DateTime(DateTime t) {
  using namespace std::chrono;
  int offset = offset_at(t);
  auto local = t + seconds(offset);
  // floor rounds towards the past, also before 1970, so `rest` is never negative and the hours,
  // minutes and seconds taken from it stay in range. A plain cast would round early dates up to
  // the following day.
  auto day = floor<days>(local);
  year_month_day ymd{day};
  auto rest = local - day;
  auto h = duration_cast<hours>(rest);
  auto m = duration_cast<minutes>(rest - h);
  auto s = duration_cast<seconds>(rest - h - m);
  int64_t fraction = (rest - h - m - s).count();  // ticks, 0..9999999
  // The sign is printed separately from the absolute value, because dividing a small negative
  // offset would lose it: -1800 seconds gives 30 minutes, 0 hours, and must come out as -00:30.
  int off_minutes = std::abs(offset) / 60;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(h.count()),
                static_cast<int>(m.count()), static_cast<int>(s.count()), static_cast<long long>(fraction),
                offset < 0 ? '-' : '+', off_minutes / 60, off_minutes % 60);
  return buf;
}

// Accepts yyyy-mm-dd, then T or a space, hh:mm:ss, an optional fraction, and finally nothing, Z or
// an offset such as +09:00. Field widths are fixed and trailing characters are refused. `at` marks
// the next unread character; the two helper lambdas move it only when they succeed.
std::optional<DateTime> Parse_DateTime(std::string_view text) {
  using namespace std::chrono;
  size_t at = 0;
  auto digits = [&](size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
      char c = text[at + i];
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    at += count;
    return true;
  };
  auto expect = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  int y, mo, d, h, mi, s;
  if (!digits(4, y) || !expect('-') || !digits(2, mo) || !expect('-') || !digits(2, d)) return std::nullopt;
  if (at >= text.size() || (text[at] != 'T' && text[at] != ' ')) return std::nullopt;
  ++at;
  if (!digits(2, h) || !expect(':') || !digits(2, mi) || !expect(':') || !digits(2, s)) return std::nullopt;
  int64_t fraction_ticks = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    int count = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Seven digits make one tick, so further digits are read past and cut off, not rounded:
      // .123456789 gives 1,234,567 ticks. They are still counted, so the padding below adds
      // nothing.
      if (count < 7) fraction_ticks = fraction_ticks * 10 + (text[at] - '0');
      ++count;
      ++at;
    }
    if (count == 0) return std::nullopt;
    // Brings short fractions up to ticks: .5 has one digit, is multiplied by ten six times and
    // becomes 5,000,000 ticks, half a second.
    for (int i = count; i < 7; ++i) fraction_ticks *= 10;
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // Tested before any date arithmetic, since the pieces have so far been checked only as digits.
  // ok() refuses a month 13 or a 30 February; the rest refuses year 0000, hour 24 and a leap
  // second written as 60.
  if (!ymd.ok() || y < 1 || h > 23 || mi > 59 || s > 59) return std::nullopt;
  DateTime wall = DateTime(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(s) + Ticks(fraction_ticks);

  // Without a zone the text counts as local time. The offset is looked up with the wall reading
  // taken as if it were UTC.
  if (at == text.size()) return wall - seconds(offset_at(wall));  // local time
  if (text[at] == 'Z' && at + 1 == text.size()) return wall;
  if (text[at] != '+' && text[at] != '-') return std::nullopt;
  int sign = text[at] == '-' ? -1 : 1;
  ++at;
  int oh, om;
  if (!digits(2, oh) || !expect(':') || !digits(2, om) || at != text.size() || oh > 18 || om > 59) return std::nullopt;
  // The offset says how far local time is ahead of UTC, so it is subtracted: 09:00 with +09:00 is
  // midnight UTC, and a negative sign turns the subtraction into an addition.
  return wall - seconds(sign * (oh * 3600 + om * 60));
}

int64_t DateTime_To_Binary(DateTime t) {
  int64_t utc_ticks = t.time_since_epoch().count() + kTicksAtUnixEpoch;
  // A date outside years 1 to 9999 has no binary form and gives 0, the value REAL_TIME_Script
  // takes as nothing stored. A date in range can never give 0, because the flag bit is always set,
  // which also makes the returned number negative.
  if (utc_ticks < 0 || utc_ticks > kMaxTicks) return 0;
  return static_cast<int64_t>(static_cast<uint64_t>(utc_ticks) | kLocalFlag);
}

std::optional<DateTime> DateTime_From_Binary(int64_t binary) {
  auto bits = static_cast<uint64_t>(binary);
  int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
  // The top two bits choose how the ticks are read: 2 and 3 are the local form, 0 is a wall-clock
  // reading without a zone, and 1 falls through both branches with its ticks taken as UTC.
  // DateTime_To_Binary produces kind 2.
  int kind = static_cast<int>(bits >> 62);
  int64_t utc_ticks = ticks;
  if (kind >= 2) {
    // Local form: the moment's UTC ticks, wrapped near the start of the range.
    if (ticks > kTicksCeiling - kTicksPerDay) utc_ticks = ticks - kTicksCeiling;
  } else if (kind == 0) {
    // No kind: a local wall-clock reading.
    if (ticks > kMaxTicks) return std::nullopt;
    DateTime wall{Ticks(ticks - kTicksAtUnixEpoch)};
    // The offset is widened before the multiplication because one hour is already 36,000,000,000
    // ticks, too large for an int.
    utc_ticks = ticks - static_cast<int64_t>(offset_at(wall)) * 10'000'000;
  }
  // Tested after the adjustments, since taking off an offset can push a date close to either end
  // out of the range.
  if (utc_ticks < 0 || utc_ticks > kMaxTicks) return std::nullopt;
  return DateTime{Ticks(utc_ticks - kTicksAtUnixEpoch)};
}

// --- JSON -------------------------------------------------------------------------------------------------

engine::OrderedJson To_Json(const SAVE_GAME_DATA& r) {
  // The names have to match those From_Json looks up. A member the reader does not know is ignored
  // without a repair, so a misspelled name quietly loses its value on the next load. Fields are
  // written even at their defaults, and unset dates and texts become null.
  OJson o = OJson::object();
  o["Intro"] = r.Intro;
  o["User_Coin"] = r.User_Coin;
  o["User_DCoin"] = r.User_DCoin;
  o["User_Gold"] = r.User_Gold;
  o["User_Level"] = r.User_Level;
  o["User_Exp"] = r.User_Exp;
  o["User_Grenade"] = r.User_Grenade;
  o["User_Recovery"] = r.User_Recovery;
  o["User_HP"] = r.User_HP;
  o["Defense_HP"] = r.Defense_HP;
  o["Car_HP"] = r.Car_HP;
  o["HP_Recover_Time"] = date_json(r.HP_Recover_Time);
  o["Defense_HP_Recover_Time"] = date_json(r.Defense_HP_Recover_Time);
  o["Last_Game_Time"] = date_json(r.Last_Game_Time);
  o["Last_Stage_Difficulty"] = name_json(r.Last_Stage_Difficulty);
  o["Last_Defense_Difficulty"] = name_json(r.Last_Defense_Difficulty);
  // The slot arrays are written element by element, so their lengths are fixed here; a longer
  // array would be stored short and its last places would load as defaults with a repair.
  o["User_Weapon_Slot"] = OJson::array({r.User_Weapon_Slot[0], r.User_Weapon_Slot[1]});
  o["User_Defense_Slot"] = r.User_Defense_Slot;
  o["Car_Weapon_Slot"] = OJson::array({r.Car_Weapon_Slot[0], r.Car_Weapon_Slot[1], r.Car_Weapon_Slot[2]});
  OJson attendance = OJson::array();
  for (ATTENDANCE_STATE a : r.Attendance_State) attendance.push_back(name_json(a));
  o["Attendance_State"] = std::move(attendance);
  o["Attendance_Day"] = r.Attendance_Day;
  o["AD_Shop_Count"] = r.AD_Shop_Count;
  o["AD_Health_Count"] = r.AD_Health_Count;
  o["AD_Defense_Health_Count"] = r.AD_Defense_Health_Count;
  o["AD_Package"] = r.AD_Package;
  o["Sound_SE_Volume"] = r.Sound_SE_Volume;
  o["Sound_BG_Volume"] = r.Sound_BG_Volume;
  o["Player_Rotation_Speed"] = r.Player_Rotation_Speed;
  o["Screen_Resolution"] = r.Screen_Resolution;
  o["Push_Event"] = r.Push_Event;
  o["Language_Index"] = name_json(r.Language_Index);
  o["User_ID"] = text_json(r.User_ID);
  o["User_Name"] = text_json(r.User_Name);
  o["GDPR_Complete_Check"] = r.GDPR_Complete_Check;
  o["Last_Backup_Date"] = r.Last_Backup_Date;
  o["Blood_Type"] = name_json(r.Blood_Type);
  o["FPS"] = name_json(r.FPS);
  o["Vibration"] = r.Vibration;
  o["New_Bonus_Stage"] = r.New_Bonus_Stage;
  o["New_Defense_Mode"] = r.New_Defense_Mode;
  o["Bonus_Count"] = r.Bonus_Count;
  o["Tutorial_Index"] = r.Tutorial_Index;
  o["Update_Check"] = r.Update_Check;
  o["Weapon_Save_Data"] = int_map_json(r.Weapon_Save_Data, [](const WEAPON_SAVE_DATA& w) {
    OJson e = OJson::object();
    e["Buy_State"] = name_json(w.Buy_State);
    e["Level"] = w.Level;
    e["New_Mark"] = w.New_Mark;
    return e;
  });
  o["Stage_Clear_Save_Data"] = int_map_json(r.Stage_Clear_Save_Data, stage_json);
  o["Defense_Clear_Save_Data"] = int_map_json(r.Defense_Clear_Save_Data, stage_json);
  o["Mission_Save_Data"] = int_map_json(r.Mission_Save_Data, [](const MISSION_SAVE_DATA& m) {
    OJson e = OJson::object();
    e["Clear_State"] = name_json(m.Clear_State);
    e["Clear_Count"] = m.Clear_Count;
    return e;
  });
  o["Chapter_Save_Data"] = int_map_json(r.Chapter_Save_Data, chapter_json);
  o["Defense_Chapter_Save_Data"] = int_map_json(r.Defense_Chapter_Save_Data, chapter_json);
  o["Pass_Save_Data"] = int_map_json(r.Pass_Save_Data, pass_json);
  o["DPass_Save_Data"] = int_map_json(r.DPass_Save_Data, pass_json);
  return o;
}

// dump() without an argument gives compact text on one line. It throws when a string is not valid
// UTF-8, so the record's texts must be valid before this call.
std::string To_Json_Text(const SAVE_GAME_DATA& record) { return To_Json(record).dump(); }

std::optional<SAVE_GAME_DATA> From_Json(const engine::Json& doc, std::string* error,
                                        std::vector<std::string>* repairs) {
  // The one condition that fails the load. A null, an array or a bare number at the root has no
  // members to look for, and accepting it would turn it into a fresh default record.
  if (!doc.is_object()) {
    if (error) *error = std::string("the record is a JSON ") + doc.type_name() + ", not an object";
    return std::nullopt;
  }
  Reader r(repairs);
  // Begins with the record's defaults, which is why a missing member needs no handling: an empty
  // object {} loads as a default record with no repairs.
  SAVE_GAME_DATA out;
  const std::string root;
  auto boolean = [&](const char* name, bool& field) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) { r.read(v, p, field); });
  };
  auto date = [&](const char* name, std::optional<DateTime>& field) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) { r.read(v, p, field); });
  };
  auto text = [&](const char* name, std::optional<std::string>& field) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) { r.read(v, p, field); });
  };
  auto enumeration = [&](const char* name, auto& field) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) { r.read_enum(v, p, field); });
  };
  auto int_array = [&](const char* name, auto& field) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) {
      r.read_array(v, p, field, [&](const Json& e, const std::string& ep, int& x) { r.read(e, ep, x); });
    });
  };

  boolean("Intro", out.Intro);
  // The overload of read is picked by the field type, so this loop uses the 32-bit integer reader
  // and the next the float reader, each with the limits of its table row.
  for (const Int_Bound& b : kIntBounds) {
    with_member(r, doc, root, b.name,
                [&](const Json& v, const std::string& p) { r.read(v, p, out.*b.field, b.min, b.max); });
  }
  for (const Real_Bound& b : kRealBounds) {
    with_member(r, doc, root, b.name,
                [&](const Json& v, const std::string& p) { r.read(v, p, out.*b.field, b.min, b.max); });
  }
  date("HP_Recover_Time", out.HP_Recover_Time);
  date("Defense_HP_Recover_Time", out.Defense_HP_Recover_Time);
  date("Last_Game_Time", out.Last_Game_Time);
  enumeration("Last_Stage_Difficulty", out.Last_Stage_Difficulty);
  enumeration("Last_Defense_Difficulty", out.Last_Defense_Difficulty);
  int_array("User_Weapon_Slot", out.User_Weapon_Slot);
  // Elements of the slot arrays must be 32-bit integers but have no limits of their own, so
  // Record_Out_Of_Shape does not look at them.
  int_array("Car_Weapon_Slot", out.Car_Weapon_Slot);
  with_member(r, doc, root, "Attendance_State", [&](const Json& v, const std::string& p) {
    r.read_array(v, p, out.Attendance_State,
                 [&](const Json& e, const std::string& ep, ATTENDANCE_STATE& a) { r.read_enum(e, ep, a); });
  });
  boolean("AD_Package", out.AD_Package);
  boolean("Push_Event", out.Push_Event);
  enumeration("Language_Index", out.Language_Index);
  text("User_ID", out.User_ID);
  text("User_Name", out.User_Name);
  boolean("GDPR_Complete_Check", out.GDPR_Complete_Check);
  // Goes to the 64-bit overload, which clamps nothing: a whole number that fits int64_t is taken
  // as it is, negative ones included.
  with_member(r, doc, root, "Last_Backup_Date",
              [&](const Json& v, const std::string& p) { r.read(v, p, out.Last_Backup_Date); });
  enumeration("Blood_Type", out.Blood_Type);
  enumeration("FPS", out.FPS);
  boolean("Vibration", out.Vibration);
  boolean("New_Bonus_Stage", out.New_Bonus_Stage);
  boolean("New_Defense_Mode", out.New_Defense_Mode);
  boolean("Update_Check", out.Update_Check);

  // Joins the two halves of a map read: read_map deals with keys, entry limit and dropped entries,
  // and `read_value` fills one entry. The generic `value` takes its type from the map passed in,
  // so the same lambda serves weapons, stages, missions, chapters and passes.
  auto int_map = [&](const char* name, auto& field, auto read_value) {
    with_member(r, doc, root, name, [&](const Json& v, const std::string& p) {
      r.read_map(v, p, field, parse_int_key,
                 [&](const Json& e, const std::string& ep, auto& value) { read_value(r, e, ep, value); });
    });
  };
  int_map("Weapon_Save_Data", out.Weapon_Save_Data, read_weapon);
  int_map("Stage_Clear_Save_Data", out.Stage_Clear_Save_Data, read_stage);
  int_map("Defense_Clear_Save_Data", out.Defense_Clear_Save_Data, read_stage);
  int_map("Mission_Save_Data", out.Mission_Save_Data, read_mission);
  int_map("Chapter_Save_Data", out.Chapter_Save_Data, read_chapter);
  int_map("Defense_Chapter_Save_Data", out.Defense_Chapter_Save_Data, read_chapter);
  int_map("Pass_Save_Data", out.Pass_Save_Data, read_pass);
  int_map("DPass_Save_Data", out.DPass_Save_Data, read_pass);
  return out;
}

// Tells whether a record in memory holds values that reading it back would clamp, drop or replace.
// It stops at the first one found and changes nothing. The limits outside the two tables are
// repeated here by hand, so a new limit in a reader function needs its match in this one.
bool Record_Out_Of_Shape(const SAVE_GAME_DATA& r) {
  auto outside = [](int64_t v, int64_t min, int64_t max = INT_MAX) { return v < min || v > max; };
  for (const Int_Bound& b : kIntBounds) {
    if (outside(r.*b.field, b.min, b.max)) return true;
  }
  for (const Real_Bound& b : kRealBounds) {
    const float v = r.*b.field;
    // The finite test cannot be left to the comparisons: a NaN is neither below the minimum nor
    // above the maximum and would pass both, yet JSON has no way to write it as a number.
    if (!std::isfinite(v) || v < b.min || v > b.max) return true;
  }
  // A date the text form cannot carry (outside years 1..9999) reads back as the default.
  auto bad_date = [](const std::optional<DateTime>& t) { return t && Parse_DateTime(Format_DateTime(*t)) != *t; };
  auto bad_enum = [](auto v) { return name_of(v).empty(); };
  // An unset date passes. Year 10000 prints with five digits, the parser then finds a digit where
  // it expects the first dash, and its empty result compares unequal to the date, so the record is
  // reported.
  if (bad_date(r.HP_Recover_Time) || bad_date(r.Defense_HP_Recover_Time) || bad_date(r.Last_Game_Time)) return true;
  if (bad_enum(r.Last_Stage_Difficulty) || bad_enum(r.Last_Defense_Difficulty) || bad_enum(r.Language_Index) ||
      bad_enum(r.Blood_Type) || bad_enum(r.FPS)) {
    return true;
  }
  for (ATTENDANCE_STATE a : r.Attendance_State) {
    if (bad_enum(a)) return true;
  }
  // The reader's entry limit: a map with exactly kMostMapEntries is fine, and one more would be
  // cut off on loading.
  auto too_many = [](const auto& map) { return map.size() > SAVE_GAME_DATA::kMostMapEntries; };
  if (too_many(r.Weapon_Save_Data) || too_many(r.Stage_Clear_Save_Data) || too_many(r.Defense_Clear_Save_Data) ||
      too_many(r.Mission_Save_Data) || too_many(r.Chapter_Save_Data) || too_many(r.Defense_Chapter_Save_Data) ||
      too_many(r.Pass_Save_Data) || too_many(r.DPass_Save_Data)) {
    return true;
  }
  for (const auto& [index, w] : r.Weapon_Save_Data) {
    // A level of 0 is reported here because read_weapon would raise it to 1.
    if (bad_enum(w.Buy_State) || outside(w.Level, 1, SAVE_GAME_DATA::kMostLevel)) return true;
  }
  for (const auto& [index, m] : r.Mission_Save_Data) {
    if (bad_enum(m.Clear_State) || outside(m.Clear_Count, 0)) return true;
  }
  auto bad_details = [&](const auto& map, auto bad_detail) {
    for (const auto& [index, entry] : map) {
      // Details are maps read through read_map as well, so the same entry limit applies to them.
      if (too_many(entry.Detail_Data)) return true;
      for (const auto& [difficulty, detail] : entry.Detail_Data) {
        // The key is checked along with the detail, since a difficulty without a name would be
        // written under an empty key and the whole entry dropped on reading.
        if (bad_enum(difficulty) || bad_detail(detail)) return true;
      }
    }
    return false;
  };
  auto bad_stage = [&](const STAGE_DETAIL_DATA& d) { return bad_enum(d.Clear_State); };
  auto bad_chapter = [&](const CHAPTER_DETAIL_DATA& d) { return bad_enum(d.Chapter_Clear_State); };
  auto bad_pass = [&](const PASS_DETAIL_DATA& d) { return bad_enum(d.Pass_State); };
  return bad_details(r.Stage_Clear_Save_Data, bad_stage) || bad_details(r.Defense_Clear_Save_Data, bad_stage) ||
         bad_details(r.Chapter_Save_Data, bad_chapter) || bad_details(r.Defense_Chapter_Save_Data, bad_chapter) ||
         bad_details(r.Pass_Save_Data, bad_pass) || bad_details(r.DPass_Save_Data, bad_pass);
}

std::optional<SAVE_GAME_DATA> From_Json_Text(std::string_view text, std::string* error,
                                             std::vector<std::string>* repairs) {
  engine::Json doc;
  try {
    // parse reports malformed or empty text by throwing, so the exception is turned into the error
    // text and nullopt here. In that case `repairs` is left untouched, because no member has been
    // read yet.
    doc = engine::Json::parse(text.begin(), text.end());
  } catch (const engine::Json::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return From_Json(doc, error, repairs);
}

}  // namespace save
