/*
 * Checks how numbers and patterns are formatted, how the static text store looks up a sheet and
 * key in the current language, how the label component shows those texts, and whether the shipped
 * store is complete. A lookup goes from sheet name and key to the stored text, through the pattern
 * formatter when arguments are given, and on to a label's text target. The store and its language
 * are static and shared by all tests, so the fixture resets them before and after each one. Tests
 * of fixed texts load a small fixture file first; those at the end read the shipped assets.
 */
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/localize.h"
#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

using core::FormatArg;
using core::Localize;
using core::Localizer;
using core::SystemLanguage;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so callers have to check for an empty result.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every test starts from a store that is not set up, in Korean, as the game does.
class LocalizeTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // The reset runs after the test as well, so that a fixture or language left in the static store
  // does not reach tests outside this class.
  void TearDown() override { Fresh(); }
  static void Fresh() {
    Localize::Reset();
    Localize::curLanguage = SystemLanguage::Korean;
  }
  // A failed assertion here returns from this helper only. The calling test runs on and then fails
  // on its own lookups.
  static void Use_Fixture() {
    ASSERT_TRUE(Localize::Load_From_Text(read_file(std::string(HOLDOUT_TEST_DATA) + "/localize_fixture.json")));
  }
};

// Collects log lines while it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(lines_)) {
    // The pattern keeps the bare message, without time or level, so tests can search the text
    // directly.
    sink_->set_pattern("%v");
    engine::log::logger().sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = engine::log::logger().sinks();
    // The logger outlives this object, and its sink writes into lines_. Left in the list, the sink
    // would write to a destroyed stream at the next log line.
    std::erase(sinks, sink_);
  }
  std::string text() const { return lines_.str(); }

 private:
  // The stream is declared before the sink, which holds a reference to it: members are built in
  // this order and destroyed in reverse.
  std::ostringstream lines_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

// --- Formatting -----------------------------------------------------------------

TEST(TextFormat, NumberFormatsTheScreensUse) {
  struct Case {
    FormatArg value;
    const char* fmt;
    const char* want;
  };
  // The D formats pad the digits and not the sign, so -3 in D2 gives -03, and they never cut: 123
  // stays 123. In a picture format a 0 always shows a digit, while # shows one only if it is
  // needed, so 2.0 in "0.#" gives 2.
  const Case cases[] = {
      {1234567, "N0", "1,234,567"},
      {-1234567, "N0", "-1,234,567"},
      {999, "N0", "999"},
      {12345, "N0", "12,345"},
      {100000, "N0", "100,000"},
      {-20000.0, "N0", "-20,000"},
      {0, "N0", "0"},
      {1234.5, "N0", "1,235"},   // halves away from zero
      {-2.5, "N0", "-3"},
      {999.5, "N0", "1,000"},
      {1234.5, "N2", "1,234.50"},
      {7, "D2", "07"},
      {5, "D3", "005"},
      {123, "D2", "123"},
      {-3, "D2", "-03"},
      {2.25, "0.0", "2.3"},
      {2.675, "0.00", "2.67"},  // 2.675 is stored just below the half
      {0.125, "0.00", "0.13"},
      {3.14159, "00.00", "03.14"},
      {12.0, "0.00", "12.00"},
      {45, "0.0", "45.0"},
      {-0.001, "0.00", "0.00"},  // no "-0.00" on screen
      {1234567.0, "#,##0", "1,234,567"},
      {0.5, "0.#", "0.5"},
      {2.0, "0.#", "2"},
      {3.5, "F1", "3.5"},
      {42, "", "42"},
      {2.5, "", "2.5"},
      {"1-5", "N0", "1-5"},  // a text ignores the number format
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::Format_Value(c.value, c.fmt), c.want) << "fmt " << c.fmt;
  }
}

TEST(TextFormat, CompositePatterns) {
  EXPECT_EQ(core::Format_Pattern("Chapter {0} - {1}", {2, 7}), "Chapter 2 - 7");
  EXPECT_EQ(core::Format_Pattern("{1} before {0}", {"a", "b"}), "b before a");
  // One argument may be used several times, each with its own format. D2 is a minimum width, so
  // 1500 is left whole.
  EXPECT_EQ(core::Format_Pattern("{0:N0} coins, {0:D2}", {1500}), "1,500 coins, 1500");
  // Doubled braces give one literal brace and take no argument.
  EXPECT_EQ(core::Format_Pattern("{{0}} stays, {0} goes", {9}), "{0} stays, 9 goes");
  // The number after the comma is a width of five characters; a positive one pads on the left and
  // a negative one on the right.
  EXPECT_EQ(core::Format_Pattern("[{0,5}] [{0,-5}]", {42}), "[   42] [42   ]");
  EXPECT_EQ(core::Format_Pattern("100%", {}), "100%");
}

TEST(TextFormat, PlaceholderWithoutArgumentStaysAndIsLogged) {
  LogCapture log;
  EXPECT_EQ(core::Format_Pattern("Stage {0}-{1}", {3}), "Stage 3-{1}");
  // A placeholder that is not a number, or that has no closing brace, is copied through unchanged.
  EXPECT_EQ(core::Format_Pattern("broken {x} and {0", {3}), "broken {x} and {0");
  EXPECT_NE(log.text().find("has no argument"), std::string::npos);
}

// --- The store ----------------------------------------------------------------------

TEST_F(LocalizeTest, SheetNameIsMatchedInLowerCase) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  // The fixture's sheet is called "text"; the lookup lowers the name it is given, so all three
  // spellings reach it.
  EXPECT_EQ(Localize::Format("TEXT", 0), "Zero");
  EXPECT_EQ(Localize::Format("Text", 0), "Zero");
  EXPECT_EQ(Localize::Format("text", 0), "Zero");
}

TEST_F(LocalizeTest, MissingSheetOrKeyShowsThePlaceholder) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  struct Case {
    const char* sheet;
    int key;
    const char* want;
  };
  // The English sheet has four texts, keys 0 to 3, so key 4 is the first one past the end.
  // Negative keys take the same path, and the minus sign then follows the dash.
  const Case cases[] = {
      {"TEXT", 4, "TEXT - 4"},  // key equal to the number of texts
      {"TEXT", 999, "TEXT - 999"},
      {"TEXT", -1, "TEXT - -1"},
      {"Missing", 0, "Missing - 0"},  // the sheet name as passed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Localize::Format(c.sheet, c.key), c.want);
    EXPECT_EQ(Localize::Format(c.sheet, c.key, 1, 2), c.want) << "arguments do not change the placeholder";
  }
}

TEST_F(LocalizeTest, ArgumentsAreFormattedIntoTheText) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::French);
  EXPECT_EQ(Localize::Format("TEXT", 1, 2, 7), "Chapitre 2 - 7");
  // The thousands separator stays a comma in French, since number formatting does not follow the
  // language.
  EXPECT_EQ(Localize::Format("TEXT", 3, 20000), "20,000 pièces");
  std::vector<FormatArg> args{3, 1};
  EXPECT_EQ(Localize::Format("TEXT", 1, std::span<const FormatArg>(args)), "Chapitre 3 - 1");
  // With no arguments the pattern formatter is not applied, so the braces remain visible.
  EXPECT_EQ(Localize::Format("TEXT", 1), "Chapitre {0} - {1}") << "without arguments the text is shown as stored";
}

TEST_F(LocalizeTest, FirstLookupSetsUpTheCurrentLanguage) {
  Use_Fixture();
  // Loading the text alone does not set up a language; the first lookup does that, using
  // curLanguage as it stands.
  EXPECT_FALSE(Localize::isSetup);
  EXPECT_EQ(Localize::Format("TEXT", 0), "영") << "Korean until the first SetLanguage";
  EXPECT_TRUE(Localize::isSetup);
  EXPECT_EQ(Localize::curLanguage, SystemLanguage::Korean);
}

TEST_F(LocalizeTest, MissingLanguageFallsBackToEnglishWithALogLine) {
  Use_Fixture();
  LogCapture log;
  Localize::SetLanguage(SystemLanguage::Thai);
  // The current language itself changes to English, so later code sees the language really in use
  // and not the one asked for.
  EXPECT_EQ(Localize::curLanguage, SystemLanguage::English);
  EXPECT_EQ(Localize::Format("TEXT", 0), "Zero");
  EXPECT_NE(log.text().find("Thai is not set."), std::string::npos) << log.text();
  EXPECT_EQ(Localize::curLangData.count("tips"), 1u) << "every sheet of the English entry";
}

TEST_F(LocalizeTest, SwitchReplacesTheSheetsOfTheOldLanguage) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  EXPECT_EQ(Localize::Format("TIPS", 0), "Aim for the head");
  Localize::SetLanguage(SystemLanguage::Korean);
  // The new language's sheets replace the old ones and are not merged into them. A text that
  // Korean lacks gives the placeholder, with no fallback to English for single keys.
  EXPECT_EQ(Localize::Format("TIPS", 0), "TIPS - 0") << "Korean has no sheet \"tips\"";
  EXPECT_EQ(Localize::Format("TEXT", 2), "TEXT - 2") << "and a shorter \"text\"";
}

TEST_F(LocalizeTest, CheckFileWantsTheExactName) {
  Use_Fixture();
  EXPECT_TRUE(Localize::CheckFile("text"));
  EXPECT_TRUE(Localize::CheckFile("tips"));
  // Unlike Format, this check does not lower the name, so callers must pass it in lower case.
  EXPECT_FALSE(Localize::CheckFile("TEXT"));
  EXPECT_FALSE(Localize::CheckFile("menu"));
}

TEST_F(LocalizeTest, DisplayDataHoldsOnlyLanguagesWithTheKey) {
  Use_Fixture();
  using Map = std::map<SystemLanguage, std::string>;
  // The Korean sheet ends before key 2, so Korean is left out of the map and not added with an
  // empty text.
  EXPECT_EQ(Localize::GetDisplayData("text", 2),
            (Map{{SystemLanguage::English, "Only some"}, {SystemLanguage::French, "Seulement certaines"}}));
  EXPECT_EQ(Localize::GetDisplayData("text", 0).size(), 3u);
  EXPECT_EQ(Localize::GetDisplayData("tips", 0), (Map{{SystemLanguage::English, "Aim for the head"}}));
  EXPECT_TRUE(Localize::GetDisplayData("text", -1).empty());
  EXPECT_TRUE(Localize::GetDisplayData("text", 4).empty());
}

TEST_F(LocalizeTest, AuthoringShapeKeepsPositionsAndSkipsNotes) {
  // This shape is keyed by position and then by language, and the positions are out of order on
  // purpose: the loader must place each text by its number and not by its order in the file.
  const char* text = R"({"sheets": {"text": {
      "2": {"_meaning": "a note", "English": "Two", "German": "Zwei"},
      "0": {"English": "Zero", "Klingon": "ignored"}}}})";
  LogCapture log;
  ASSERT_TRUE(Localize::Load_From_Text(text));
  Localize::SetLanguage(SystemLanguage::English);
  EXPECT_EQ(Localize::Format("TEXT", 0), "Zero");
  EXPECT_EQ(Localize::Format("TEXT", 1), "") << "a position without a key holds an empty text";
  EXPECT_EQ(Localize::Format("TEXT", 2), "Two");
  EXPECT_EQ(Localize::Format("TEXT", 3), "TEXT - 3");
  Localize::SetLanguage(SystemLanguage::German);
  EXPECT_EQ(Localize::Format("TEXT", 2), "Zwei");
  // German has only key 2, so its sheet is three texts long with 0 and 1 empty. An empty text is a
  // valid result and differs from the placeholder given past the end.
  EXPECT_EQ(Localize::Format("TEXT", 0), "") << "positions below German's last key exist, empty";
  EXPECT_EQ(Localize::Format("TEXT", 3), "TEXT - 3") << "German's sheet ends at its last key";
  EXPECT_NE(log.text().find("Klingon"), std::string::npos);
  EXPECT_EQ(log.text().find("_meaning"), std::string::npos) << "notes are not reported";
}

TEST_F(LocalizeTest, BrokenStoreGivesPlaceholdersNotACrash) {
  // The cases run from no text and bad JSON to valid JSON of the wrong shape and a language entry
  // without sheets. Each is loaded over the one before, with no reset between them.
  for (const char* text : {"", "{not json", "[1, 2]", R"({"sheets": 5})", R"({"LocalizeData": [{"LangType": 3}]})"}) {
    Localize::Load_From_Text(text);
    Localize::SetLanguage(SystemLanguage::English);
    EXPECT_EQ(Localize::Format("TEXT", 5), "TEXT - 5") << text;
    EXPECT_FALSE(Localize::CheckFile("text")) << text;
  }
}

// --- The label component ----------------------------------------------------------

class LocalizerTest : public LocalizeTest {
 protected:
  // The world is given the clock's address, so the clock must be declared first and destroyed
  // last.
  engine::ManualClock clock;
  engine::World world{&clock};

  // A label object with a Localizer whose text lands in `shown`.
  Localizer& Make_Label(std::string& shown, int key, std::vector<FormatArg> args = {}) {
    engine::GameObject& o = world.create("Label");
    // The hold lasts until the function returns, so the file name, key, arguments and target are
    // all in place before the component wakes.
    engine::World::AwakeHold hold(world);
    auto& l = o.add_component<Localizer>();
    l.FileName = "TEXT";
    l.StringKey = key;
    l.StringArgs = std::move(args);
    // The target keeps a reference to the caller's string, so the label must not write again once
    // that string is gone.
    l.Set_Text_Target([&shown](const std::string& text) { shown = text; });
    return l;
  }
};

TEST_F(LocalizerTest, HiddenLabelShowsTheNewLanguageWhenShownAgain) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::Korean);
  std::string shown;
  Localizer& label = Make_Label(shown, 1, {2, 7});
  world.step_frame();
  EXPECT_EQ(shown, "챕터 2 - 7");
  EXPECT_TRUE(label.isLocalized);

  label.object().set_active(false);
  Localize::SetLanguage(SystemLanguage::French);
  world.step_frame();
  EXPECT_EQ(shown, "챕터 2 - 7") << "a hidden label keeps its text";
  label.object().set_active(true);
  // No frame is stepped in between: enabling the label compares its language with the store's and
  // rewrites the text at once.
  EXPECT_EQ(shown, "Chapitre 2 - 7");
  EXPECT_EQ(label.curLanguage, SystemLanguage::French);
}

TEST_F(LocalizerTest, VisibleLabelKeepsItsTextUntilToldOrReEnabled) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  std::string shown;
  Localizer& label = Make_Label(shown, 0);
  world.step_frame();
  EXPECT_EQ(shown, "Zero");
  // Changing the store's language does not notify visible labels. Each one has to be told through
  // OnChangeLanguage or be disabled and enabled again.
  Localize::SetLanguage(SystemLanguage::French);
  world.step_frame();
  EXPECT_EQ(shown, "Zero");
  label.OnChangeLanguage();
  EXPECT_EQ(shown, "Zéro");

  // Re-enabling in the language already shown does not write again.
  shown = "untouched";
  // The marker text would be lost on any write, so its survival shows that the label skipped the
  // update because its language already matches.
  label.object().set_active(false);
  label.object().set_active(true);
  EXPECT_EQ(shown, "untouched");
}

TEST_F(LocalizerTest, StartDoesNotOverrideATextSetBefore) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  std::string shown;
  Localizer& label = Make_Label(shown, 0);
  // SetLocalize writes at once, before the first frame, and marks the label as localized. Start
  // then leaves the text alone.
  label.SetLocalize("TEXT", 3, {1500});
  EXPECT_EQ(shown, "1,500 coins");
  label.StringKey = 0;  // changed without showing: start must not show it
  world.step_frame();
  EXPECT_EQ(shown, "1,500 coins");
}

TEST_F(LocalizerTest, KeyAndParameterChanges) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::English);
  std::string shown;
  // The key -1 means unset: start shows nothing and isLocalized stays false, where a lookup would
  // have given the placeholder "TEXT - -1".
  Localizer& label = Make_Label(shown, -1);
  world.step_frame();
  EXPECT_EQ(shown, "") << "an unset key shows nothing";
  EXPECT_FALSE(label.isLocalized);

  label.SetLocalize("TEXT", 1, {4, 2});
  EXPECT_EQ(shown, "Chapter 4 - 2");
  // This call keeps the sheet and key and replaces only the arguments.
  label.SetLocalizeParam({5, 1});
  EXPECT_EQ(shown, "Chapter 5 - 1");
  // A new key drops the old arguments, as they belonged to the previous text's placeholders.
  label.SetLocalizeKey(0);
  EXPECT_EQ(shown, "Zero");
  EXPECT_TRUE(label.StringArgs.empty());
  label.SetLocalize("TEXT", 3);
  EXPECT_EQ(shown, "{0:N0} coins") << "the two-argument form drops the arguments";
  // A key that is set but unknown does show the placeholder, unlike the unset key above.
  label.SetLocalize("TEXT", 40);
  EXPECT_EQ(shown, "TEXT - 40");
  EXPECT_EQ(label.Shown_Text(), "TEXT - 40");
}

// A game-side label the Localizer finds on its own object.
struct TestLabel : engine::Component, core::TextTarget {
  std::string text;
  void Set_Localized_Text(const std::string& t) override { text = t; }
};

TEST_F(LocalizerTest, BoundLabelReceivesTheTextAtStart) {
  Use_Fixture();
  Localize::SetLanguage(SystemLanguage::French);
  core::register_localize_components();
  ASSERT_TRUE(engine::ComponentRegistry::instance().has("Localizer"));
  engine::GameObject& o = world.create("Title");
  TestLabel* label = nullptr;
  Localizer* l = nullptr;
  {
    // The hold covers both components, so the label exists and the fields are loaded before the
    // Localizer looks for its target.
    engine::World::AwakeHold hold(world);
    label = &o.add_component<TestLabel>();
    // The registry hands back a general component pointer, so the cast confirms that the name
    // leads to a Localizer.
    l = dynamic_cast<Localizer*>(engine::ComponentRegistry::instance().create("Localizer", o));
    ASSERT_NE(l, nullptr);
    // The arguments mix a whole number, a text and a fraction, and each must keep its kind. The
    // unknown field is passed over without an error.
    l->load_fields(engine::Json::parse(R"({"FileName": "text", "StringKey": 0, "StringArgs": [3, "x", 1.5], "Unknown": true})"));
    EXPECT_EQ(l->StringArgs, (std::vector<FormatArg>{3, "x", 1.5}));
    l->StringArgs.clear();
  }
  // No target was set by hand. The text reaches the label because the Localizer finds a TextTarget
  // on its own object.
  world.step_frame();
  EXPECT_EQ(label->text, "Zéro");

  // A UI that is not a TextTarget plugs in through the binder.
  std::string via_binder;
  // The binder is static and so serves every Localizer. It gets the object and returns the
  // function that will receive the text, and it has to be set before the label first shows
  // something.
  Localizer::Set_Label_Binder([&via_binder](engine::GameObject&) {
    return Localizer::TextSink([&via_binder](const std::string& t) { via_binder = t; });
  });
  engine::GameObject& other = world.create("Other");
  auto& l2 = other.add_component<Localizer>();
  l2.SetLocalize("TEXT", 2);
  // The binder refers to a local string, so it is cleared before the test ends; otherwise a label
  // in a later test could call it.
  Localizer::Set_Label_Binder(nullptr);
  EXPECT_EQ(via_binder, "Seulement certaines");
}

TEST_F(LocalizerTest, BadFieldsLeaveTheKeyUnset) {
  engine::GameObject& o = world.create("Label");
  engine::World::AwakeHold hold(world);
  auto& l = o.add_component<Localizer>();
  // Both values have the wrong type, so the defaults stay: the sheet "TEXT" and the key -1, which
  // shows nothing.
  l.load_fields(engine::Json::parse(R"({"FileName": 4, "StringKey": "twelve"})"));
  EXPECT_EQ(l.FileName, "TEXT");
  EXPECT_EQ(l.StringKey, -1);
}

// --- The shipped store ----------------------------------------------------------------

// Keys the game's screens, toasts and popups ask for by number.
const int kScreenKeys[] = {23,  30,  36,  50,  58,  68,  81,  90,  102, 103, 104, 105, 106, 107, 257, 300, 303, 352,
                           360, 361, 365, 381, 382, 478, 562, 608, 610, 639, 642, 643, 644, 649, 656, 657, 680, 681,
                           682, 683, 703, 704, 715, 716, 721, 725, 739, 740, 744, 745, 747, 748, 752, 755, 757, 758, 759};

// Keys listed in assets/Localize_keys.md: table rows "| 23 | meaning | text |".
std::vector<int> Index_Keys() {
  std::vector<int> keys;
  std::istringstream in(read_file(engine::assets::file("Localize_keys", ".md")));
  std::string line;
  while (std::getline(in, line)) {
    // Only rows whose third character is a digit are keys, which skips headings, the table's title
    // row and its dashes. The cast is needed because isdigit is undefined for negative char
    // values, which bytes of non-English text can be.
    if (line.size() < 3 || line.compare(0, 2, "| ") != 0 || !std::isdigit(static_cast<unsigned char>(line[2]))) continue;
    // stoi stops at the first character that is not a digit, so "23 | meaning" gives 23.
    keys.push_back(std::stoi(line.substr(2)));
  }
  return keys;
}

// The "{0}", "{1:N0}" placeholders of a text.
std::multiset<std::string> Placeholders(const std::string& text) {
  // A multiset keeps repeats, so a translation that uses {0} once where English has it twice is
  // noticed, while a different order is accepted.
  std::multiset<std::string> out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    size_t close = text.find('}', open);
    // Without a closing brace here, no later opening brace can have one either, so the scan ends.
    if (close == std::string::npos) break;
    // The whole placeholder is stored, format included, so {0} and {0:N0} count as different.
    // Braces that do not start with a digit are ignored.
    if (open + 1 < close && std::isdigit(static_cast<unsigned char>(text[open + 1]))) out.insert(text.substr(open, close - open + 1));
  }
  return out;
}

// Letters of a text outside its placeholders.
int Letters(const std::string& text) {
  // The count is by byte, which suits the English texts it is used for. "Lv.{0}" gives 2, as
  // nothing between the braces counts.
  int count = 0;
  bool inside = false;
  for (unsigned char c : text) {
    if (c == '{') inside = true;
    if (!inside && std::isalpha(c)) ++count;
    if (c == '}') inside = false;
  }
  return count;
}

TEST_F(LocalizeTest, ShippedStoreHasEveryLanguageWithTheSameSheets) {
  const Localize& store = Localize::instance();
  ASSERT_EQ(store.LocalizeData.size(), static_cast<size_t>(core::kLanguageCount));
  std::set<SystemLanguage> seen;
  // The first entry serves as the measure for all the others, so a sheet that is missing or out of
  // order in any language shows up against it.
  const auto& english = store.LocalizeData.front();
  for (const auto& entry : store.LocalizeData) {
    seen.insert(entry.LangType);
    // This has to be an assertion that stops the test, since the loop below uses one index for
    // both lists.
    ASSERT_EQ(entry.LocalData.size(), english.LocalData.size()) << core::Language_Name(entry.LangType);
    for (size_t s = 0; s < entry.LocalData.size(); ++s) {
      EXPECT_EQ(entry.LocalData[s].FileName, english.LocalData[s].FileName);
      EXPECT_EQ(entry.LocalData[s].TextList.size(), english.LocalData[s].TextList.size())
          << core::Language_Name(entry.LangType) << " sheet " << entry.LocalData[s].FileName;
    }
  }
  // The number of entries was checked above, so an equal number of distinct languages means that
  // none appears twice.
  EXPECT_EQ(seen.size(), static_cast<size_t>(core::kLanguageCount));
  EXPECT_TRUE(Localize::CheckFile("text"));
}

TEST_F(LocalizeTest, EveryIndexedKeyHasTextInEveryLanguage) {
  std::vector<int> keys = Index_Keys();
  // An empty list would let the loops below pass without checking a single text.
  ASSERT_FALSE(keys.empty()) << "the key index could not be read";
  std::set<int> listed(keys.begin(), keys.end());
  // This is the check in the other direction: a key that a screen uses must also be listed, or the
  // loop below would never look at it.
  for (int key : kScreenKeys) EXPECT_EQ(listed.count(key), 1u) << "key " << key << " is missing from the index";

  for (int key : keys) {
    auto texts = Localize::GetDisplayData("text", key);
    // Requiring the full count also guarantees an English text, which the next line reads with an
    // operator that would otherwise insert an empty one.
    ASSERT_EQ(texts.size(), static_cast<size_t>(core::kLanguageCount)) << "key " << key;
    std::multiset<std::string> want = Placeholders(texts[SystemLanguage::English]);
    for (const auto& [language, text] : texts) {
      EXPECT_FALSE(text.empty()) << "key " << key << " in " << core::Language_Name(language);
      // A lost or altered placeholder would drop a value from the screen or show it in another
      // format.
      EXPECT_EQ(Placeholders(text), want) << "key " << key << " in " << core::Language_Name(language) << ": " << text;
    }
  }
}

TEST_F(LocalizeTest, EveryKeyTheTablesNameHasText) {
  data::Load_Report report;
  data::cData_CSVTable tables = data::LoadData_CSVData(report);
  std::vector<std::pair<std::string, int>> named;
  for (const auto& row : tables.Mission_Data) named.emplace_back("Mission_Data", row.Info_Text_Key);
  for (const auto& row : tables.Chapter_Data) named.emplace_back("Chapter_Data", row.Info_Text_Key);
  for (const auto& row : tables.DefenseChapter_Data) named.emplace_back("DefenseChapter_Data", row.Info_Text_Key);
  // The tables must have rows, or the test would pass without having looked up any key.
  ASSERT_FALSE(tables.Mission_Data.empty());
  ASSERT_FALSE(tables.Chapter_Data.empty());
  ASSERT_FALSE(tables.DefenseChapter_Data.empty());
  std::vector<int> keys = Index_Keys();
  std::set<int> listed(keys.begin(), keys.end());
  for (const auto& [table, key] : named) {
    EXPECT_EQ(listed.count(key), 1u) << table << " names key " << key << ", which the index does not list";
    // The map leaves out languages that lack the key, so this loop finds empty texts only. Missing
    // languages are caught by the index test, which is why the key must be listed there.
    for (const auto& [language, text] : Localize::GetDisplayData("text", key)) {
      EXPECT_FALSE(text.empty()) << table << " key " << key << " in " << core::Language_Name(language);
    }
  }
}

TEST_F(LocalizeTest, NoLanguageIsAnEnglishCopy) {
  // Identical texts are allowed only where the store says the word is the same
  // in that language ("_same_as_english": "Bonus", "Normal", "Version").
  engine::Json json = engine::Json::parse(read_file(engine::assets::file("Localize", ".json")));
  int checked = 0;
  for (const auto& [key, entry] : json["sheets"]["text"].items()) {
    std::set<std::string> allowed;
    if (entry.contains("_same_as_english")) {
      for (const auto& l : entry["_same_as_english"]) allowed.insert(l.get<std::string>());
    }
    // An entry with no English text gives an empty string here, counts zero letters and is skipped
    // by the next line.
    const std::string en = entry.value("English", "");
    if (Letters(en) <= 3) continue;  // "OK", "Lv.{0}"
    for (const auto& [language, text] : entry.items()) {
      // Names that begin with an underscore are notes and not languages.
      if (language[0] == '_' || language == "English") continue;
      // The count is raised before the exception is applied, so it covers allowed copies too.
      ++checked;
      if (allowed.count(language)) continue;
      EXPECT_NE(text.get<std::string>(), en) << "key " << key << " in " << language << " is the English text";
    }
  }
  // This guards against a store whose shape has changed so that the loops find little or nothing
  // to compare.
  EXPECT_GT(checked, 1000);
}

TEST_F(LocalizeTest, ShippedTextsReadAsTheScreensWantThem) {
  Localize::SetLanguage(SystemLanguage::English);
  EXPECT_EQ(Localize::Format("TEXT", 36, 2, 7), "Chapter 2 - 7");
  // The text uses its second argument before the first, and the share is rounded to two decimals:
  // 37.456 becomes 37.46.
  EXPECT_EQ(Localize::Format("TEXT", 608, 37.456, 10), "Head shot rate 10% or higher (37.46%)");
  EXPECT_EQ(Localize::Format("TEXT", 752, 12.34), "12.3 m to the goal!");
  // The key is written as a base of 680 plus 3, so the text is the fourth in the run that starts
  // there.
  EXPECT_EQ(Localize::Format("TEXT", 680 + 3), "HELL");
  Localize::SetLanguage(SystemLanguage::Korean);
  EXPECT_EQ(Localize::Format("TEXT", 703, 3), "챕터 3");
  Localize::SetLanguage(SystemLanguage::Turkish);
  // Turkish puts the percent sign before the number; the formatter treats it as an ordinary
  // character.
  EXPECT_EQ(Localize::Format("TEXT", 644, 10), "%10 veya üzeri kafadan vuruş oranı");
  const auto& text = Localize::curLangData["text"];
  // The sheet's size is the first key past its end. Taking it from the store keeps this check
  // valid when texts are added.
  EXPECT_EQ(Localize::Format("TEXT", static_cast<int>(text.size())), "TEXT - " + std::to_string(text.size()));
}

}  // namespace
