// Every text key the code or a template names has its text in every
// language, so a player never meets a "TEXT - 123" placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "core/localize.h"

namespace {

namespace fs = std::filesystem;

// Walks the source and asset folders as plain text and collects the number after each marker:
// blanks are skipped and the digits read, so Format("TEXT", 123) yields 123. The test below looks
// up each collected key in Localize. Only leading digits count, so 300 + n would yield 300.
std::set<int> keys_named_in_sources() {
  const fs::path root = fs::path(HOLDOUT_SOURCE_ASSETS).parent_path();
  // Literal keys: Localize::Format("TEXT", 123), SetLocalize("TEXT", 123), and
  // templates' "StringKey": 123.
  const char* markers[] = {"Format(\"TEXT\",", "Format(\"text\",", "SetLocalize(\"TEXT\",", "SetLocalize(\"text\",",
                           "\"StringKey\":"};
  std::set<int> keys;
  for (const char* dir : {"core", "combat", "zombies", "defense", "bonus", "meta", "services", "save", "assets"}) {
    // recursive_directory_iterator throws on a folder that does not exist, so an absent one is
    // passed over.
    if (!fs::exists(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
      if (entry.path().filename() == "Localize.json") continue;
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      for (const char* marker : markers) {
        // The search resumes one character past the last hit, so a file may name many keys.
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
          size_t i = at + std::string_view(marker).size();
          while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
          size_t digits = i;
          while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
          // An argument that is no literal number leaves no digits, and std::stoi would throw on
          // the empty string.
          if (i > digits) keys.insert(std::stoi(text.substr(digits, i - digits)));
        }
      }
    }
  }
  return keys;
}

TEST(TextKeys, EveryKeyTheGameNamesHasTextInEveryLanguage) {
  std::set<int> keys = keys_named_in_sources();
  // With no keys the loop below would pass without checking anything.
  ASSERT_GT(keys.size(), 20u) << "the scan found the keys the screens use";
  for (int key : keys) {
    auto texts = core::Localize::GetDisplayData("text", key);
    // The loop below sees only the languages returned, so a missing one shows up only in this
    // count.
    EXPECT_EQ(texts.size(), static_cast<size_t>(core::kLanguageCount)) << "key " << key;
    for (const auto& [language, text] : texts) {
      EXPECT_FALSE(text.empty()) << "key " << key << " in " << core::Language_Name(language);
    }
  }
}

}  // namespace
