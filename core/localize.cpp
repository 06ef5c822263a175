/*
 * Turns numbers and text keys into the strings the interface shows. A store of texts, grouped by
 * language and then by sheet, is read on first use from either of two JSON layouts; choosing a
 * language copies its sheets into a current table, and lookups by sheet and key read from that
 * table. Texts with placeholders then pass through the pattern formatter, which formats each
 * argument on its own. Label components sit on top: they keep a sheet, a key and arguments, and
 * push the finished text into a sink bound to their object. The store, the current language and
 * the setup flag are shared by all labels, so replacing the store drops the current table and the
 * next lookup rebuilds it.
 */
#include "core/localize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/log.h"
#include "engine/resources.h"

namespace core {

// --- Formatting -----------------------------------------------------------------

namespace {

// Digits of |v| rounded to `decimals` places, halves away from zero, as an
// integer part and a fractional part.
struct Digits {
  bool negative = false;
  std::string whole;     // at least "0"
  std::string fraction;  // exactly `decimals` digits
};

// Rounds in decimal text, by looking at the first dropped digit alone. NaN and infinities count as
// 0, and a request for more than 15 decimals yields 15.
Digits digits_of(double v, int decimals) {
  Digits d;
  if (!std::isfinite(v)) v = 0.0;
  decimals = std::clamp(decimals, 0, 15);
  // The C library prints the exact decimal expansion; rounding that text
  // (rather than v * 10^n) keeps 2.675 at 2.67 and 0.125 at 0.13.
  char buf[400];
  // Twenty digits beyond the wanted ones are printed so that the C library's own rounding stays
  // far from the digit tested below. The largest double has 309 whole digits; with the point and
  // at most 35 decimals that makes 345 characters, which fits the buffer.
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 20, std::fabs(v));
  std::string text(buf);
  size_t dot = text.find('.');
  // The point is dropped so that a carry can run from the fraction into the whole part. For 2.675
  // at two decimals this gives "267" and the next digit is 4, so it stays; for 0.125 it gives
  // "012" with a 5 next, which becomes "013".
  std::string all = text.substr(0, dot) + text.substr(dot + 1, static_cast<size_t>(decimals));
  if (text[dot + 1 + static_cast<size_t>(decimals)] >= '5') {
    size_t i = all.size();
    while (i > 0) {
      --i;
      // Nines turn to zero and pass the carry left. 9.99 at one decimal starts as "99", becomes
      // "00", and the carry out of the front makes "100", later split into "10" and "0".
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) all.insert(0, 1, '1');
    }
  }
  d.whole = all.substr(0, all.size() - static_cast<size_t>(decimals));
  d.fraction = all.substr(all.size() - static_cast<size_t>(decimals));
  // The sign is dropped when every digit rounded to zero, so -0.004 at two decimals reads "0.00"
  // and not "-0.00".
  d.negative = v < 0.0 && all.find_first_not_of('0') != std::string::npos;
  return d;
}

// The exact path for integers, which never passes through a double; the fraction stays empty.
Digits digits_of(int64_t v) {
  Digits d;
  d.negative = v < 0;
  // Negating in unsigned arithmetic keeps the smallest int64 valid: its magnitude,
  // 9223372036854775808, does not fit a signed value.
  uint64_t magnitude = d.negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  d.whole = std::to_string(magnitude);
  return d;
}

std::string grouped(const std::string& whole) {
  std::string out;
  out.reserve(whole.size() + whole.size() / 3);
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in "1234567"
    // before index 1 (six left) and index 4 (three left), giving "1,234,567". The input must be
    // bare digits, without a sign.
    if (i != 0 && (whole.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[i]);
  }
  return out;
}

std::string plain(const FormatArg& value) {
  switch (value.kind()) {
    case FormatArg::Kind::Integer:
      return std::to_string(value.integer());
    case FormatArg::Kind::Real: {
      double v = value.real();
      if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
      // Shortest text that reads back the same, without a trailing ".0".
      char buf[64];
      for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
      }
      return buf;
    }
    case FormatArg::Kind::Text:
      return value.text();
  }
  return {};
}

bool is_integer(const FormatArg& v) { return v.kind() == FormatArg::Kind::Integer; }
// Not for text values; Format_Value has sent those to plain() before this can be reached.
double as_real(const FormatArg& v) {
  return is_integer(v) ? static_cast<double>(v.integer()) : v.real();
}

// The number after a format letter. No digits gives the fallback; anything above 99 or too large
// for an int gives nullopt, on which the caller shows the plain value.
std::optional<int> precision_of(std::string_view digits, int fallback) {
  if (digits.empty()) return fallback;
  int n = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || p != digits.data() + digits.size() || n < 0 || n > 99) return std::nullopt;
  return n;
}

// Custom patterns made of '0', '#', ',' and '.', with literal text around.
std::optional<std::string> custom(const FormatArg& value, std::string_view fmt) {
  // Everything before the first and after the last '0' or '#' is literal text. In between only
  // digit marks, commas in the whole part and one point are accepted; otherwise nullopt lets the
  // caller fall back.
  size_t first = fmt.find_first_of("0#");
  if (first == std::string_view::npos) return std::nullopt;
  size_t last = fmt.find_last_of("0#");
  std::string_view prefix = fmt.substr(0, first);
  std::string_view body = fmt.substr(first, last - first + 1);
  std::string_view suffix = fmt.substr(last + 1);
  size_t dot = body.find('.');
  std::string_view int_part = body.substr(0, dot);
  std::string_view frac_part = dot == std::string_view::npos ? std::string_view{} : body.substr(dot + 1);
  for (char c : int_part) {
    if (c != '0' && c != '#' && c != ',') return std::nullopt;
  }
  for (char c : frac_part) {
    if (c != '0' && c != '#') return std::nullopt;
  }
  // Zeros are digits that must appear, '#' marks digits that may. "#,##0.0#" with 1234.5 asks for
  // two decimals, gets "1234" and "50", sheds one trailing zero down to the single fixed decimal,
  // and ends as "1,234.5".
  int min_whole = static_cast<int>(std::count(int_part.begin(), int_part.end(), '0'));
  int fixed = static_cast<int>(std::count(frac_part.begin(), frac_part.end(), '0'));
  int optional_digits = static_cast<int>(std::count(frac_part.begin(), frac_part.end(), '#'));
  bool group = int_part.find(',') != std::string_view::npos;

  Digits d = digits_of(as_real(value), fixed + optional_digits);
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > fixed && fraction.back() == '0') fraction.pop_back();
  std::string whole = d.whole;
  // Without a '0' in the whole part a lone zero is not shown: "#.##" turns 0.5 into ".5".
  if (whole == "0" && min_whole == 0) whole.clear();
  // Padding comes before grouping so that the added zeros are grouped too: "0,000" with 12 becomes
  // "0012" and then "0,012".
  if (static_cast<int>(whole.size()) < min_whole) whole.insert(0, static_cast<size_t>(min_whole) - whole.size(), '0');
  if (group) whole = grouped(whole);
  std::string out(prefix);
  // The sign follows the literal prefix, directly before the digits: "Lv 0" with -5 gives "Lv -5".
  if (d.negative) out.push_back('-');
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  out += suffix;
  return out;
}

}  // namespace

// Tries the letter formats N, F and D first, then a custom pattern, and falls back to the plain
// value when neither fits. Text arguments ignore the format altogether.
std::string Format_Value(const FormatArg& value, std::string_view fmt) {
  if (fmt.empty() || value.kind() == FormatArg::Kind::Text) return plain(value);
  char kind = static_cast<char>(fmt[0] & ~0x20);  // upper case
  std::string_view digits = fmt.substr(1);
  // A letter counts as a format only when nothing but digits follows it. A pattern such as "No. 0"
  // also starts with N but goes on to the custom branch.
  bool standard = digits.empty() || std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (standard && (kind == 'N' || kind == 'F' || kind == 'D')) {
    // For D the number is a minimum count of digits, for N and F the count of decimals, two when
    // absent.
    auto precision = precision_of(digits, kind == 'D' ? 0 : 2);
    if (!precision) return plain(value);
    if (kind == 'D') {
      // Whole numbers only; a real value is rounded first.
      Digits d = is_integer(value) ? digits_of(value.integer()) : digits_of(value.real(), 0);
      std::string whole = d.whole;
      // The sign is added after the padding, so D3 turns -7 into "-007": the width counts digits
      // only.
      if (static_cast<int>(whole.size()) < *precision) whole.insert(0, static_cast<size_t>(*precision) - whole.size(), '0');
      return (d.negative ? "-" : "") + whole;
    }
    // Whole numbers without decimals take the exact integer path; all other cases go through a
    // double. N0 with 1234567 gives "1,234,567", F2 with 3 gives "3.00".
    Digits d = is_integer(value) && *precision == 0 ? digits_of(value.integer()) : digits_of(as_real(value), *precision);
    std::string out = d.negative ? "-" : "";
    out += kind == 'N' ? grouped(d.whole) : d.whole;
    if (*precision > 0) out += "." + (d.fraction.empty() ? std::string(static_cast<size_t>(*precision), '0') : d.fraction);
    return out;
  }
  if (auto text = custom(value, fmt)) return *text;
  return plain(value);
}

// Fills placeholders of the form {index,width:format}, where width and format are optional.
// "{0,8:N0}" with 1234 gives "1,234" behind three spaces. Text that cannot be read as a
// placeholder is copied as it stands, so a faulty translation still shows up on screen.
std::string Format_Pattern(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '}') {
      // "}}" is one brace; a lone one is kept as it stands.
      out.push_back('}');
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    size_t close = pattern.find('}', i + 1);
    // A brace that is never closed ends the scan: the rest of the pattern is copied literally.
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    std::string_view inside = pattern.substr(i + 1, close - i - 1);
    std::string_view fmt;
    // The format is cut off before the comma is searched, because it may hold commas itself: in
    // "{0:#,##0}" the comma belongs to the format, not to a width.
    if (size_t colon = inside.find(':'); colon != std::string_view::npos) {
      fmt = inside.substr(colon + 1);
      inside = inside.substr(0, colon);
    }
    int width = 0;
    bool width_ok = true;
    if (size_t comma = inside.find(','); comma != std::string_view::npos) {
      std::string_view w = inside.substr(comma + 1);
      inside = inside.substr(0, comma);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), width);
      // The limit keeps a mistyped width in a text from producing an enormous run of spaces.
      width_ok = ec == std::errc() && p == w.data() + w.size() && std::abs(width) <= 1000;
    }
    while (!inside.empty() && inside.back() == ' ') inside.remove_suffix(1);
    int index = -1;
    auto [p, ec] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
    bool ok = width_ok && ec == std::errc() && p == inside.data() + inside.size() && index >= 0 &&
              static_cast<size_t>(index) < args.size();
    if (!ok) {
      engine::log::warn("text format '{}': placeholder '{}' has no argument (of {})", pattern,
                        pattern.substr(i, close - i + 1), args.size());
      out.append(pattern.substr(i, close - i + 1));
      i = close + 1;
      continue;
    }
    std::string value = Format_Value(args[static_cast<size_t>(index)], fmt);
    auto pad = static_cast<size_t>(std::abs(width));
    // A positive width aligns right by padding in front, a negative one aligns left by padding
    // behind. A value longer than the width is never cut.
    if (value.size() < pad && width > 0) out.append(pad - value.size(), ' ');
    out += value;
    if (value.size() < pad && width < 0) out.append(pad - value.size(), ' ');
    i = close + 1;
  }
  return out;
}

// --- The store ----------------------------------------------------------------------

std::string_view Language_Name(SystemLanguage language) { return save::Enum_Name(language); }

namespace {

// Walks the enumerators as the numbers 0 to kLanguageCount - 1 and compares names exactly,
// including case.
std::optional<SystemLanguage> language_named(std::string_view name) {
  for (int i = 0; i < kLanguageCount; ++i) {
    auto language = static_cast<SystemLanguage>(i);
    if (Language_Name(language) == name) return language;
  }
  return std::nullopt;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Finds or adds, so repeated entries for one language in the data merge into a single one.
cLocalizeData& entry_for(Localize& store, SystemLanguage language) {
  for (auto& entry : store.LocalizeData) {
    if (entry.LangType == language) return entry;
  }
  store.LocalizeData.push_back(cLocalizeData{language, {}});
  return store.LocalizeData.back();
}

cLocalData& sheet_for(cLocalizeData& entry, const std::string& name) {
  for (auto& sheet : entry.LocalData) {
    if (sheet.FileName == name) return sheet;
  }
  entry.LocalData.push_back(cLocalData{name, {}});
  return entry.LocalData.back();
}

// {"sheets": {"text": {"23": {"English": "...", ...}}}}
bool parse_authoring(const engine::Json& sheets, Localize& out) {
  // Only a wrong outermost shape fails the parse. Bad sheets, keys or texts further down are
  // skipped one by one, so one mistake does not cost the remaining texts.
  if (!sheets.is_object()) return false;
  for (const auto& [sheet_name, keys] : sheets.items()) {
    if (!keys.is_object()) {
      engine::log::warn("Localize: sheet '{}' is not an object of keys, skipped", sheet_name);
      continue;
    }
    for (const auto& [key_text, texts] : keys.items()) {
      int key = -1;
      auto [p, ec] = std::from_chars(key_text.data(), key_text.data() + key_text.size(), key);
      // The upper bound matters because the key is used as a list index below, and one huge key
      // would make the list grow to that size. Keys starting with '_' are passed over without a
      // warning.
      if (ec != std::errc() || p != key_text.data() + key_text.size() || key < 0 || key > 100000) {
        if (key_text.empty() || key_text[0] != '_') {
          engine::log::warn("Localize: sheet '{}' key '{}' is not a number, skipped", sheet_name, key_text);
        }
        continue;
      }
      if (!texts.is_object()) {
        engine::log::warn("Localize: sheet '{}' key {} holds no texts by language, skipped", sheet_name, key);
        continue;
      }
      for (const auto& [language_name, text] : texts.items()) {
        if (!language_name.empty() && language_name[0] == '_') continue;  // notes for developers and translators
        auto language = language_named(language_name);
        if (!language || !text.is_string()) {
          engine::log::warn("Localize: sheet '{}' key {}: '{}' is not a language with a text, skipped",
                            sheet_name, key, language_name);
          continue;
        }
        cLocalData& sheet = sheet_for(entry_for(out, *language), sheet_name);
        if (sheet.TextList.size() <= static_cast<size_t>(key)) sheet.TextList.resize(static_cast<size_t>(key) + 1);
        sheet.TextList[static_cast<size_t>(key)] = text.get<std::string>();
      }
    }
  }
  return true;
}

// {"LocalizeData": [{"LangType": "English", "LocalData": [{"FileName": "text", "TextList": [...]}]}]}
bool parse_plain(const engine::Json& list, Localize& out) {
  if (!list.is_array()) return false;
  for (const auto& item : list) {
    if (!item.is_object() || !item.contains("LangType") || !item["LangType"].is_string()) {
      engine::log::warn("Localize: a language entry without LangType, skipped");
      continue;
    }
    auto language = language_named(item["LangType"].get<std::string>());
    if (!language) {
      engine::log::warn("Localize: unknown language '{}', skipped", item["LangType"].get<std::string>());
      continue;
    }
    // The entry is made before its sheets are checked, so a language listed without any still
    // counts as present when it is selected.
    cLocalizeData& entry = entry_for(out, *language);
    const auto sheets = item.find("LocalData");
    if (sheets == item.end() || !sheets->is_array()) continue;
    for (const auto& sheet : *sheets) {
      if (!sheet.is_object() || !sheet.contains("FileName") || !sheet["FileName"].is_string()) continue;
      cLocalData& data = sheet_for(entry, sheet["FileName"].get<std::string>());
      // A sheet that appears twice for a language keeps only the texts of its last appearance.
      data.TextList.clear();
      if (auto texts = sheet.find("TextList"); texts != sheet.end() && texts->is_array()) {
        // An item that is not a string still takes up a place, since the position in the list is
        // the key; leaving it out would shift every later text.
        for (const auto& t : *texts) data.TextList.push_back(t.is_string() ? t.get<std::string>() : std::string());
      }
    }
  }
  return true;
}

// An empty optional means nothing has been loaded yet; a store without languages means loading was
// tried and gave nothing. store() relies on that difference.
std::optional<Localize>& loaded() {
  static std::optional<Localize> store;
  return store;
}

}  // namespace

bool Localize::Parse(const engine::Json& json, Localize& out) {
  out.LocalizeData.clear();
  if (json.is_object()) {
    // The "sheets" layout wins when both are present.
    if (auto it = json.find("sheets"); it != json.end()) return parse_authoring(*it, out);
    if (auto it = json.find("LocalizeData"); it != json.end()) return parse_plain(*it, out);
  }
  return false;
}

// Replaces the whole store, also on failure: the old texts are then gone, an empty store takes
// their place and the resource is not read instead. The chosen language is kept and applied again
// at the next lookup.
bool Localize::Load_From_Text(std::string_view text) {
  Localize store;
  // The last argument turns exceptions off, so malformed JSON comes back as a discarded value.
  engine::Json json = engine::Json::parse(text.begin(), text.end(), nullptr, false);
  bool ok = !json.is_discarded() && Parse(json, store);
  if (!ok) {
    engine::log::error("Localize: the text store could not be read");
    store.LocalizeData.clear();
  }
  loaded() = std::move(store);
  isSetup = false;
  curLangData.clear();
  return ok;
}

// Unlike a failed load, this leaves no store at all, so the next access reads the resource again.
void Localize::Reset() {
  loaded().reset();
  isSetup = false;
  curLangData.clear();
}

Localize& Localize::store() {
  auto& store = loaded();
  if (!store) {
    // The store is created before reading, so a missing or unreadable resource is reported once
    // and not retried at each lookup.
    store.emplace();
    auto text = engine::Resources::instance().load_text("Localize");
    if (!text) {
      engine::log::error("Localize: the text store \"Localize\" is missing; every text shows its key");
    } else {
      engine::Json json = engine::Json::parse(text->begin(), text->end(), nullptr, false);
      if (json.is_discarded() || !Parse(json, *store)) {
        engine::log::error("Localize: the text store \"Localize\" could not be read");
        store->LocalizeData.clear();
      }
    }
  }
  return *store;
}

const Localize& Localize::instance() { return store(); }

// Falls back to English when the language is absent and records English as the current one, so
// callers should read curLanguage afterwards. If English is absent too, the table stays empty, but
// setup still counts as done.
void Localize::SetLanguage(SystemLanguage type) {
  const Localize& s = store();
  const cLocalizeData* found = nullptr;
  for (const auto& entry : s.LocalizeData) {
    if (entry.LangType == type) found = &entry;
  }
  SystemLanguage used = type;
  if (!found) {
    engine::log::warn("{} is not set.", Language_Name(type));
    used = SystemLanguage::English;
    for (const auto& entry : s.LocalizeData) {
      if (entry.LangType == SystemLanguage::English) found = &entry;
    }
  }
  curLangData.clear();
  curLanguage = used;
  if (found) {
    for (const auto& sheet : found->LocalData) curLangData[sheet.FileName] = sheet.TextList;
  }
  isSetup = true;
}

// Returns null for an unknown sheet or a key out of range. The pointer leads into the current
// table, so it must not be kept across a language change, a reload or a reset.
const std::string* Localize::Find_Text(std::string_view fileName, int key) {
  if (!isSetup) SetLanguage(curLanguage);
  // The requested name is lowered while the table keeps the names as stored, so a sheet must be
  // named in lower case to be found: "Text" reaches "text".
  auto it = curLangData.find(lower(fileName));
  if (it == curLangData.end() || key < 0 || static_cast<size_t>(key) >= it->second.size()) return nullptr;
  return &it->second[static_cast<size_t>(key)];
}

// Returns the text as stored, with no placeholder handling, so "{0}" or "{{" stay visible. A
// missing text shows as, for example, "text - 23".
std::string Localize::Format(std::string_view fileName, int key) {
  if (const std::string* text = Find_Text(fileName, key)) return *text;
  return Format_Pattern("{0} - {1}", {FormatArg(fileName), FormatArg(key)});
}

std::string Localize::Format(std::string_view fileName, int key, std::span<const FormatArg> str) {
  if (const std::string* text = Find_Text(fileName, key)) return Format_Pattern(*text, str);
  return Format_Pattern("{0} - {1}", {FormatArg(fileName), FormatArg(key)});
}

// Looks through every language, not just the current one, and compares the name exactly, unlike
// Find_Text.
bool Localize::CheckFile(std::string_view fileName) {
  for (const auto& entry : store().LocalizeData) {
    for (const auto& sheet : entry.LocalData) {
      if (sheet.FileName == fileName) return true;
    }
  }
  return false;
}

std::map<SystemLanguage, std::string> Localize::GetDisplayData(std::string_view fileName, int key) {
  std::map<SystemLanguage, std::string> out;
  // Has to come before the cast below, which would turn a negative key into a huge index.
  if (key < 0) return out;
  for (const auto& entry : store().LocalizeData) {
    for (const auto& sheet : entry.LocalData) {
      if (sheet.FileName == fileName && static_cast<size_t>(key) < sheet.TextList.size()) {
        out[entry.LangType] = sheet.TextList[static_cast<size_t>(key)];
      }
    }
  }
  return out;
}

// --- The label component ----------------------------------------------------------

namespace {

// The sink holds a bare pointer to the component, so it must not be called once that component is
// gone. Without a target the sink is empty, which callers test for.
Localizer::TextSink target_on(engine::GameObject& object) {
  if (auto* target = object.get_component<TextTarget>()) {
    return [target](const std::string& text) { target->Set_Localized_Text(text); };
  }
  return {};
}

Localizer::LabelBinder& binder() {
  static Localizer::LabelBinder b = target_on;
  return b;
}

}  // namespace

// Passing an empty binder restores the default. Labels already bound keep the sink they have.
void Localizer::Set_Label_Binder(LabelBinder b) { binder() = b ? std::move(b) : LabelBinder(target_on); }

void Localizer::Bind_Label() {
  // Runs on waking and again at each text change while no sink is bound, so a text target added
  // later is still picked up.
  if (!TextUI && binder()) TextUI = binder()(object());
}

void Localizer::awake() { Bind_Label(); }

void Localizer::SetLocalize() {
  // -1 means no key is set; the label is then left untouched and does not count as localized.
  if (StringKey == -1) return;
  shown_ = StringArgs.empty() ? Localize::Format(FileName, StringKey)
                              : Localize::Format(FileName, StringKey, std::span<const FormatArg>(StringArgs));
  // Read after formatting, because the first lookup may set up the language and fall back to
  // English; taken earlier, it could record a language that is not the one shown.
  curLanguage = Localize::curLanguage;
  Bind_Label();
  if (TextUI) TextUI(shown_);
  isLocalized = true;
}

void Localizer::SetLocalize(std::string_view filename, int key) {
  FileName = std::string(filename);
  StringKey = key;
  // Arguments of the previous text are dropped, since they would otherwise fill placeholders in
  // the new one.
  StringArgs.clear();
  SetLocalize();
}

void Localizer::SetLocalize(std::string_view filename, int key, std::vector<FormatArg> arg) {
  FileName = std::string(filename);
  StringKey = key;
  StringArgs = std::move(arg);
  SetLocalize();
}

void Localizer::SetLocalizeKey(int key) {
  StringKey = key;
  StringArgs.clear();
  SetLocalize();
}

// Keeps the sheet and key. With no key set the arguments are only stored, and appear once a key is
// given.
void Localizer::SetLocalizeParam(std::vector<FormatArg> arg) {
  StringArgs = std::move(arg);
  SetLocalize();
}

void Localizer::OnChangeLanguage() { SetLocalize(); }

void Localizer::start() {
  // A text set from code before this point is kept and not formatted a second time.
  if (!isLocalized) SetLocalize();
}

void Localizer::on_enable() {
  // Catches up a label that missed a language change, by comparing the language it last showed
  // with the current one.
  if (curLanguage != Localize::curLanguage) SetLocalize();
}

// Fields that are absent or of the wrong type keep their present values. Nothing is displayed
// here; the text is produced by a later SetLocalize.
void Localizer::load_fields(const engine::Json& fields) {
  if (!fields.is_object()) return;
  if (auto it = fields.find("FileName"); it != fields.end() && it->is_string()) FileName = it->get<std::string>();
  if (auto it = fields.find("StringKey"); it != fields.end()) {
    if (it->is_number_integer()) {
      StringKey = it->get<int>();
    } else {
      engine::log::warn("Localizer on '{}': StringKey is not a whole number, left unset", object().name());
    }
  }
  if (auto it = fields.find("StringArgs"); it != fields.end() && it->is_array()) {
    StringArgs.clear();
    for (const auto& a : *it) {
      // Integers are tested first because is_number() accepts them too, and they should stay
      // integers for exact formatting. Items of other types are left out, so the arguments after
      // them move down one index.
      if (a.is_number_integer()) {
        StringArgs.emplace_back(a.get<int64_t>());
      } else if (a.is_number()) {
        StringArgs.emplace_back(a.get<double>());
      } else if (a.is_string()) {
        StringArgs.emplace_back(a.get<std::string>());
      }
    }
  }
}

void register_localize_components() { engine::ComponentRegistry::instance().add<Localizer>("Localizer"); }

}  // namespace core
