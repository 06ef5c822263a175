// Every text key the code or a template names has its text in every
// language, so a player never meets a "TEXT - 123" placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/localize.h"

namespace {

namespace fs = std::filesystem;

std::set<int> keys_named_in_sources() {
  const fs::path root = fs::path(HOLDOUT_SOURCE_ASSETS).parent_path();
  // Literal keys: Localize::Format("TEXT", 123), SetLocalize("TEXT", 123), and
  // templates' "StringKey": 123.
  const std::regex pattern(R"rx((?:Format|SetLocalize)\("(?:TEXT|text)",\s*([0-9]+)|"StringKey":\s*([0-9]+))rx");
  std::set<int> keys;
  for (const char* dir : {"core", "combat", "zombies", "defense", "bonus", "meta", "services", "save", "assets"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".json")) continue;
      if (entry.path().filename() == "Localize.json") continue;
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      std::string text = ss.str();
      for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        const auto& m = *it;
        keys.insert(std::stoi(m[1].matched ? m[1].str() : m[2].str()));
      }
    }
  }
  return keys;
}

TEST(TextKeys, EveryKeyTheGameNamesHasTextInEveryLanguage) {
  std::set<int> keys = keys_named_in_sources();
  ASSERT_GT(keys.size(), 20u) << "the scan found the keys the screens use";
  for (int key : keys) {
    auto texts = core::Localize::GetDisplayData("text", key);
    EXPECT_EQ(texts.size(), static_cast<size_t>(core::kLanguageCount)) << "key " << key;
    for (const auto& [language, text] : texts) {
      EXPECT_FALSE(text.empty()) << "key " << key << " in " << core::Language_Name(language);
    }
  }
}

}  // namespace
