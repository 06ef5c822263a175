// The reader's text rules, one table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/csv_reader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drains a reader row by row until ReadCSVLine returns null, header row included. The rows are
// copied because the result outlives the local reader. The table of cases and the UTF-8 test go
// through here; the other tests call the reader directly to see its counters and line ends.
Rows read_all(const std::string& text) {
  data::CSVReader reader(text);
  Rows rows;
  while (const auto* row = reader.ReadCSVLine()) rows.push_back(*row);
  return rows;
}

struct ReaderCase {
  const char* what;
  std::string text;
  Rows expected;
};

TEST(CSVReader, TextRules) {
  // An empty piece reads as "0", so a cell that should be empty text has to hold this sign.
  const std::string no = "\xE2\x84\x96";  // the empty-text sign
  // Expected rows begin with the header, which also sets the width: "A,B,,D" stops at the gap,
  // leaving two columns, so "1,2,3,4" keeps only 1 and 2. A row may still come out shorter than
  // the header, as with the unclosed quote.
  const std::vector<ReaderCase> cases = {
      {"quoted text holding a comma", "7,\"Hello, world\",3", {{"7", "Hello, world", "3"}}},
      {"quoted word without a comma", "7,\"Word\",3", {{"7", "Word", "3"}}},
      {"empty piece reads 0, the sign reads empty", "A,B,C,D\n5,," + no + ",x", {{"A", "B", "C", "D"}, {"5", "0", "", "x"}}},
      {"header gap fixes the column count", "A,B,,D\n1,2,3,4\n5,6", {{"A", "B"}, {"1", "2"}, {"5", "6"}}},
      {"backslash-n becomes a line break", "A,B\n1,line\\nbreak\n2,UP\\Nper", {{"A", "B"}, {"1", "line\nbreak"}, {"2", "UP\nper"}}},
      {"CR LF line ends", "A,B\r\n1,2\r\n", {{"A", "B"}, {"1", "2"}}},
      {"LF line ends", "A,B\n1,2\n", {{"A", "B"}, {"1", "2"}}},
      {"no final line end", "A,B\n1,2", {{"A", "B"}, {"1", "2"}}},
      {"blank and control-byte lines vanish", "A,B\r\n\r\n\t\t\n1,2", {{"A", "B"}, {"1", "2"}}},
      {"surplus pieces are ignored", "A,B\n1,2,3,4", {{"A", "B"}, {"1", "2"}}},
      {"unclosed quote runs to the row's end", "A,B,C\n\"x,y,z", {{"A", "B", "C"}, {"x,y,z"}}},
      {"a lone quote joins the following pieces", "A,B,C\n\",b\",c", {{"A", "B", "C"}, {",b", "c"}}},
      {"first cell empty: the row has no cells", ",A,B\nX,Y", {{}, {"X", "Y"}}},
  };
  for (const ReaderCase& c : cases) {
    EXPECT_EQ(read_all(c.text), c.expected) << c.what;
  }
}

TEST(CSVReader, ColumnCountAndLineNumbersFollowNonBlankLines) {
  // Seven physical lines, of which three hold text: "4,5,6" stands on the seventh but is numbered
  // 3.
  data::CSVReader reader(std::string("\n\nA,B,C\n\n1,2,3\r\n\r\n4,5,6"));
  ASSERT_NE(reader.ReadCSVLine(), nullptr);
  EXPECT_EQ(reader.collumnCnt(), 3);
  EXPECT_EQ(reader.Line_Number(), 1);
  ASSERT_NE(reader.ReadCSVLine(), nullptr);
  EXPECT_EQ(reader.Line_Number(), 2);
  ASSERT_NE(reader.ReadCSVLine(), nullptr);
  EXPECT_EQ(reader.Line_Number(), 3);
  EXPECT_EQ(reader.ReadCSVLine(), nullptr);
  EXPECT_FALSE(reader.canRead());
}

TEST(CSVReader, ReadLineKeepsTheLfOfACrLfPairForTheNextSkip) {
  data::CSVReader reader(std::string("ab\r\ncd"));
  EXPECT_EQ(reader.ReadLine(false), "ab");
  // The CR alone ended the first line, so the LF now ends an empty one. Passing true skips such
  // blank lines.
  EXPECT_EQ(reader.ReadLine(false), "");  // the LF left behind
  EXPECT_EQ(reader.ReadLine(true), "cd");
  // The end of the text is nullopt, distinct from the empty string of a blank line.
  EXPECT_EQ(reader.ReadLine(true), std::nullopt);
  data::CSVReader empty;
  EXPECT_FALSE(empty.canRead());
  EXPECT_EQ(empty.ReadCSVLine(), nullptr);
}

TEST(CSVReader, MalformedUtf8BecomesReplacementCharacters) {
  const auto rows = read_all(std::string("A\n\xFF" "ok\xC3"));
  ASSERT_EQ(rows.size(), 2u);
  // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the text ends too early to
  // finish; each becomes one U+FFFD.
  EXPECT_EQ(rows[1][0], "\xEF\xBF\xBD" "ok\xEF\xBF\xBD");
}

TEST(CSVReader, ReadAllLineDropsEmptyPieces) {
  // CR and LF each split, so "\r\n" leaves an empty piece between them, dropped just like a blank
  // line.
  EXPECT_EQ(data::CSVReader::ReadAllLine("a\r\nb\n\nc\r"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(data::CSVReader::ReadAllLine("\r\n\n").empty());
}

}  // namespace
