// Localisation: every text the player reads, in the 15 interface languages.
//
// The store is the data resource "Localize" (assets/Localize.json): per
// language a set of named sheets, each an ordered list of texts addressed by
// position (the key). Nearly all game code asks the sheet "TEXT"; sheet names
// are matched in lower case. A missing sheet or key never fails: it shows the
// placeholder "TEXT - 999". A language missing from the store falls back to
// English.
//
// `Localizer` sits on a text label and keeps it in the current language: it
// remembers sheet, key and arguments and shows them again when the label is
// enabled after a language change.
//
// The small composite formatter below ("{0}", "{1:N0}", "{0:D2}", "{0:0.00}")
// is the one the game uses for every number on screen.
//
// Index: formatting, the store (Localize), the label component (Localizer).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/json.h"
#include "engine/objects.h"
#include "save/save_game_data.h"

namespace core {

// --- Formatting -----------------------------------------------------------------

// One argument of a composite format: an integer, a real number or a text.
class FormatArg {
 public:
  enum class Kind { Integer, Real, Text };
  FormatArg() = default;
  template <typename T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  FormatArg(T v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}  // NOLINT: implicit by design
  template <typename T>
    requires std::is_floating_point_v<T>
  FormatArg(T v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}  // NOLINT
  FormatArg(bool v) : kind_(Kind::Text), text_(v ? "True" : "False") {}  // NOLINT
  FormatArg(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}   // NOLINT
  FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}          // NOLINT
  FormatArg(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}      // NOLINT

  Kind kind() const { return kind_; }
  int64_t integer() const { return integer_; }
  double real() const { return real_; }
  const std::string& text() const { return text_; }
  bool operator==(const FormatArg&) const = default;

 private:
  Kind kind_ = Kind::Text;
  int64_t integer_ = 0;
  double real_ = 0.0;
  std::string text_;
};

// One value written with a format code, as in "{0:N0}": "N0" thousands
// grouping with n decimals, "D2" at least n digits, "F2" fixed decimals,
// custom digit patterns "0.0", "0.00", "00.00", "#,##0". An empty or unknown
// code writes the value plainly. Invariant culture ("," groups, "."
// decimals); halves round away from zero.
std::string Format_Value(const FormatArg& value, std::string_view fmt);

// A composite format: "{i}" or "{i:fmt}" or "{i,width:fmt}" replaced by
// argument i, "{{" and "}}" for literal braces. A placeholder without its
// argument or malformed stays as written (and is logged once).
std::string Format_Pattern(std::string_view pattern, std::span<const FormatArg> args);
inline std::string Format_Pattern(std::string_view pattern, std::initializer_list<FormatArg> args) {
  return Format_Pattern(pattern, std::span<const FormatArg>(args.begin(), args.size()));
}

// --- The store ----------------------------------------------------------------------

// The interface languages, in the order of the options menu.
using SystemLanguage = save::SystemLanguage;
inline constexpr int kLanguageCount = 15;
// Name as written in the store and the save ("ChineseSimplified").
std::string_view Language_Name(SystemLanguage language);

// One sheet of one language: the text of key k is TextList[k].
struct cLocalData {
  std::string FileName;  // lower case, "text"
  std::vector<std::string> TextList;
};

// One language of the store.
struct cLocalizeData {
  SystemLanguage LangType = SystemLanguage::English;
  std::vector<cLocalData> LocalData;
};

class Localize {
 public:
  std::vector<cLocalizeData> LocalizeData;

  // The store, loaded from the resource "Localize" on first use.
  static const Localize& instance();
  // Replaces the store with one read from text (tests, tools, a language
  // pack); false and a log line when the text is not a store, in which case
  // the store becomes empty. The current language is set up again on the next
  // lookup.
  static bool Load_From_Text(std::string_view text);
  // Forgets the loaded store; the next use reads the resource again.
  static void Reset();
  // Parses a store. Two shapes are read: the authoring shape
  //   {"sheets": {"text": {"23": {"English": "...", "Korean": "..."}}}}
  // and the plain shape
  //   {"LocalizeData": [{"LangType": "English", "LocalData": [{"FileName": "text", "TextList": [...]}]}]}.
  static bool Parse(const engine::Json& json, Localize& out);

  // Static state.
  static inline SystemLanguage curLanguage = SystemLanguage::Korean;
  static inline std::unordered_map<std::string, std::vector<std::string>> curLangData;
  static inline bool isSetup = false;

  static void SetLanguage(SystemLanguage type);
  static std::string Format(std::string_view fileName, int key);
  static std::string Format(std::string_view fileName, int key, std::span<const FormatArg> str);
  template <typename... Args>
    requires(sizeof...(Args) > 0 && (std::is_constructible_v<FormatArg, Args &&> && ...))
  static std::string Format(std::string_view fileName, int key, Args&&... args) {
    const FormatArg list[] = {FormatArg(std::forward<Args>(args))...};
    return Format(fileName, key, std::span<const FormatArg>(list, sizeof...(Args)));
  }
  static bool CheckFile(std::string_view fileName);
  static std::map<SystemLanguage, std::string> GetDisplayData(std::string_view fileName, int key);

 private:
  static Localize& store();
  static const std::string* Find_Text(std::string_view fileName, int key);
};

// --- The label component ----------------------------------------------------------

// What a Localizer writes into: a game-side label implements this; labels
// built elsewhere are reached through Localizer::Set_Text_Target or the
// label binder.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual void Set_Localized_Text(const std::string& text) = 0;
};

class Localizer : public engine::Component {
 public:
  using TextSink = std::function<void(const std::string&)>;
  // Finds the label on a Localizer's object; returns an empty sink when
  // there is none. The UI installs its own at start-up; the default finds a
  // component implementing TextTarget on the same object.
  using LabelBinder = std::function<TextSink(engine::GameObject&)>;
  static void Set_Label_Binder(LabelBinder binder);

  std::string FileName = "TEXT";
  int StringKey = -1;
  std::vector<FormatArg> StringArgs;  // empty: none, the text is shown as stored
  bool isLocalized = false;
  SystemLanguage curLanguage = SystemLanguage::Korean;

  // The label this Localizer writes into (TextUI).
  void Set_Text_Target(TextSink sink) { TextUI = std::move(sink); }
  const std::string& Shown_Text() const { return shown_; }

  void SetLocalize();
  void SetLocalize(std::string_view filename, int key);
  void SetLocalize(std::string_view filename, int key, std::vector<FormatArg> arg);
  void SetLocalizeKey(int key);
  void SetLocalizeParam(std::vector<FormatArg> arg);
  void OnChangeLanguage();

  void awake() override;
  void start() override;
  void on_enable() override;
  void load_fields(const engine::Json& fields) override;

 private:
  void Bind_Label();
  TextSink TextUI;
  std::string shown_;
};

// Adds the localisation components to the component registry so templates
// and scenes can name them ("Localizer").
void register_localize_components();

}  // namespace core
