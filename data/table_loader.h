// TableLoader: one table file into a list of records.
//
// A table file is free-form header rows (the first names every column and so
// fixes the column count), a row whose first cell is "@", the records, and a
// closing "@" row; anything after it is ignored. A record row that does not
// convert is skipped and reported with its line; a file that has no text, no
// opening or no closing "@" fails as a whole.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/csv_reader.h"
#include "data/table_layout.h"

namespace data {

struct Rejected_Row {
  std::string file;
  int line = 0;       // non-blank lines counted from 1 at the file's first non-blank line
  std::string reason;
};

struct Table_Report {
  std::string name;               // table name, e.g. "Scenario_Data"
  std::string path;               // "Data_CSV/Scenario_Data"
  bool loaded = false;            // false: the table failed as a whole and is an empty list
  std::string failure;            // why it failed
  int rows_read = 0;              // record rows between the "@" rows
  int rows_rejected = 0;
  std::vector<Rejected_Row> rejected;
};

namespace table_loader_detail {
// Logs and records one skipped row.
void reject_row(Table_Report& report, int line, const std::string& reason);
// Logs and records a failure of the whole table.
void fail_table(Table_Report& report, const std::string& reason);
// The text of "Data_CSV/<name>.csv" under the asset folder.
std::optional<std::string> read_table_text(std::string_view path);
}  // namespace table_loader_detail

template <class T>
class TableLoader {
 public:
  // Loads "<path>.csv" through the asset folder; nullopt when the table fails as a whole.
  static std::optional<std::vector<T>> Load(std::string_view path, Table_Report& report) {
    report.path = std::string(path);
    std::optional<std::string> text = table_loader_detail::read_table_text(path);
    if (!text) {
      table_loader_detail::fail_table(report, "textAsset is null " + std::string(path));
      return std::nullopt;
    }
    return Load_Text(path, std::move(*text), report);
  }

  // Parses a table from its text (path only names it in messages).
  static std::optional<std::vector<T>> Load_Text(std::string_view path, std::string text, Table_Report& report) {
    report.path = std::string(path);
    const auto columns = Record_Columns<T>();
    CSVReader reader(std::move(text));

    // Header rows up to the opening "@".
    while (true) {
      const std::vector<std::string>* row = reader.ReadCSVLine();
      if (!row) {
        table_loader_detail::fail_table(report, "end of file before the opening \"@\" row");
        return std::nullopt;
      }
      if (row->empty()) {
        table_loader_detail::fail_table(report, "line " + std::to_string(reader.Line_Number()) +
                                                    " has no cells (a header must not start with an empty cell)");
        return std::nullopt;
      }
      if ((*row)[0] == "@") break;
    }

    // A header that names fewer columns than the record caps every row short.
    std::string short_header;
    if (reader.collumnCnt() < static_cast<int>(columns.size())) {
      short_header = "the header names " + std::to_string(reader.collumnCnt()) + " columns but " +
                     std::string(report.name.empty() ? std::string_view("the record") : report.name) + " has " +
                     std::to_string(columns.size()) + " (first missing: " +
                     std::string(columns[static_cast<std::size_t>(reader.collumnCnt())].name) + ")";
    }

    std::vector<T> rows;
    while (true) {
      const std::vector<std::string>* row = reader.ReadCSVLine();
      if (!row) {
        table_loader_detail::fail_table(report, "end of file before the closing \"@\" row");
        return std::nullopt;
      }
      if (row->empty()) {
        table_loader_detail::fail_table(report, "line " + std::to_string(reader.Line_Number()) + " has no cells");
        return std::nullopt;
      }
      if ((*row)[0] == "@") break;
      ++report.rows_read;
      if (!short_header.empty()) {
        table_loader_detail::reject_row(report, reader.Line_Number(), short_header);
        continue;
      }
      T record{};
      std::string why;
      if (Read_Record<T>(std::span<const std::string>(*row), record, why) && Record_Rule<T>::Check(record, why)) {
        rows.push_back(std::move(record));
      } else {
        table_loader_detail::reject_row(report, reader.Line_Number(), why);
      }
    }
    report.loaded = true;
    return rows;
  }
};

}  // namespace data
