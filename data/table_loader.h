// TableLoader: one table file into a list of records.
//
// A table file is free-form header rows (the first names every column and so
// fixes the column count), a row whose first cell is "@", the records, and a
// closing "@" row; anything after it is ignored. A record row that does not
// convert is skipped and reported with its line; a file that has no text, no
// opening or no closing "@" fails as a whole.
#pragma once

#include <cstddef>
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

// What reading a table needs of its record type: the columns' names and a
// way to convert one row and keep it.
class Row_Reader {
 public:
  virtual std::size_t Column_Count() const = 0;
  virtual std::string_view Column_Name(std::size_t k) const = 0;
  // Converts one record row and keeps it; false with the reason when the row is rejected.
  virtual bool Keep_Row(std::span<const std::string> row, std::string& why) = 0;

 protected:
  ~Row_Reader() = default;
};

// Walks a table's text (the header rows, the opening "@", the records, the
// closing "@"), handing each record row to `rows`; false when the table fails
// as a whole. Compiled once for every record type.
bool Read_Table_Rows(std::string_view path, std::string text, Table_Report& report, Row_Reader& rows);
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
    Rows rows;
    if (!table_loader_detail::Read_Table_Rows(path, std::move(text), report, rows)) return std::nullopt;
    return std::move(rows.list);
  }

 private:
  struct Rows final : table_loader_detail::Row_Reader {
    std::vector<T> list;
    std::size_t Column_Count() const override { return Record_Columns<T>().size(); }
    std::string_view Column_Name(std::size_t k) const override { return Record_Columns<T>()[k].name; }
    bool Keep_Row(std::span<const std::string> row, std::string& why) override {
      T record{};
      if (!Read_Record<T>(row, record, why) || !Record_Rule<T>::Check(record, why)) return false;
      list.push_back(std::move(record));
      return true;
    }
  };
};

}  // namespace data
