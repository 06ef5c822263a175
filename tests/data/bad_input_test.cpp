// Whatever a file holds, the reader and loader finish, and every rejected row names its line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "data/csv_reader.h"
#include "data/data_tables.h"
#include "data/table_loader.h"
#include "engine/resources.h"

namespace {

using namespace data;

int non_blank_lines(const std::string& text) {
  CSVReader reader(text);
  int n = 0;
  while (reader.ReadLine(true)) ++n;
  return n;
}

// Loads one text as a few record types and checks the report is coherent.
void load_everywhere(const std::string& text, const std::string& what) {
  const int lines = non_blank_lines(text);
  auto check = [&](auto tag) {
    using T = decltype(tag);
    Table_Report report;
    report.name = "Fuzz";
    const auto rows = TableLoader<T>::Load_Text("Data_CSV/Fuzz", text, report);
    EXPECT_EQ(rows.has_value(), report.loaded) << what;
    EXPECT_EQ(static_cast<int>(report.rejected.size()), report.rows_rejected) << what;
    if (rows) {
      EXPECT_EQ(static_cast<int>(rows->size()) + report.rows_rejected, report.rows_read) << what;
    }
    for (const Rejected_Row& r : report.rejected) {
      EXPECT_GE(r.line, 1) << what;
      EXPECT_LE(r.line, lines) << what;
      EXPECT_FALSE(r.reason.empty()) << what;
    }
  };
  check(cScenario_Data{});
  check(cSpecialZombieGroup{});
  check(cWeapon_Upgrade{});
  check(cRunJump{});
}

TEST(BadInput, RandomBytesWithFixedSeeds) {
  // Bytes drawn mostly from the characters that matter to the reader.
  const std::string alphabet = ",,,\"\"@@\r\n\n\t 0123456789.-+abcTrueFalse\\nN\xE2\x84\x96\xFF\xC3";
  // The long reliability run (tools/reliability.sh) asks for many more.
  const char* wanted = std::getenv("HOLDOUT_FUZZ_SEEDS");
  const unsigned seeds = wanted && std::atoi(wanted) > 0 ? static_cast<unsigned>(std::atoi(wanted)) : 200u;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(0, 600);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> raw(0, 255);
    std::string text;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) text.push_back(seed % 3 == 0 ? static_cast<char>(raw(rng)) : alphabet[pick(rng)]);
    // Give half of them a real frame so rows reach the record parsers.
    if (seed % 2 == 0) text = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q\n@\n" + text + "\n@\n";
    load_everywhere(text, "seed " + std::to_string(seed));
  }
}

TEST(BadInput, TruncatedShippedFiles) {
  for (const std::string& name : Table_Names()) {
    const auto text = engine::assets::read_text("Data_CSV/" + name, ".csv");
    ASSERT_TRUE(text) << name;
    const std::size_t closing = text->rfind("\n@");  // just before the closing "@" row
    ASSERT_NE(closing, std::string::npos) << name;
    for (std::size_t cut : {std::size_t{0}, text->size() / 7, text->size() / 2, closing}) {
      const std::string part = text->substr(0, std::min(cut, text->size()));
      load_everywhere(part, name + " cut at " + std::to_string(cut));
      Table_Report report;
      report.name = name;
      // Cutting off the closing "@" fails the table as a whole.
      EXPECT_FALSE(TableLoader<cScenario_Data>::Load_Text("Data_CSV/" + name, part, report)) << name << " " << cut;
    }
  }
}

TEST(BadInput, HugeCellsAndLinesWithoutEnds) {
  const std::string huge(1 << 20, 'x');
  load_everywhere("Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n@\n1," + huge + ",False,3\n@\n", "huge text cell");
  load_everywhere("Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n@\n" + std::string(1 << 20, '9') + ",a,False,3\n@\n",
                  "huge number");
  load_everywhere(std::string(1 << 18, ','), "only commas");
  load_everywhere("\"" + std::string(1 << 18, 'a'), "an open quote without end");
  load_everywhere(std::string(1 << 16, '\r'), "only line ends");

  Table_Report report;
  const auto rows = TableLoader<cScenario_Data>::Load_Text(
      "Data_CSV/Huge", "Stage_Index,Scene_Name,Night_Vision,Gas_Probablity\n@\n1," + huge + ",False,3\n" +
                           std::string(40, '9') + ",a,False,3\n@\n",
      report);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0].Scene_Name.size(), huge.size());
  ASSERT_EQ(report.rows_rejected, 1);  // the 40-digit key overflows an int
  EXPECT_EQ(report.rejected[0].line, 4);
}

}  // namespace
