/*
 * Runs one load of the tuning tables and turns its report into console text and an exit code.
 * LoadData_CSVData fills the Load_Report; the tables themselves go unused.
 */
#include "data/tables_check.h"

#include <cstdio>

#include "data/data_tables.h"

namespace data {

int tables_check_command() {
  Load_Report report;
  const cData_CSVTable tables = LoadData_CSVData(report);
  (void)tables;
  for (const Table_Report& t : report.tables) {
    // A table that failed as a whole is an empty list, so its reason is printed in place of row
    // counts.
    if (!t.loaded) {
      std::printf("%-28s FAILED  %s\n", t.name.c_str(), t.failure.c_str());
    } else {
      std::printf("%-28s read %5d  rejected %d\n", t.name.c_str(), t.rows_read, t.rows_rejected);
    }
    for (const Rejected_Row& r : t.rejected)
      std::printf("    %s.csv line %d: %s\n", r.file.c_str(), r.line, r.reason.c_str());
  }
  if (report.incomplete.empty()) {
    std::printf("completeness: every stage key, spawn group, zombie, weapon and reward is present\n");
  } else {
    std::printf("completeness: %zu gaps\n", report.incomplete.size());
    // Each gap is already a worded line.
    for (const std::string& line : report.incomplete) std::printf("    %s\n", line.c_str());
  }
  std::printf("tables: %zu, rows rejected: %d, tables failed: %d\n", report.tables.size(), report.Rows_Rejected(),
              report.Tables_Failed());
  std::fflush(stdout);
  return report.Clean() ? 0 : 1;
}

}  // namespace data
