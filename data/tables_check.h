// `holdout tables check`: loads every tuning table and reports what it read.
#pragma once

namespace data {

// Prints one line per table (rows read and rejected, each rejected row's file,
// line and reason) and the completeness findings. 0 only when no row was
// rejected, no table failed and nothing is incomplete; 1 otherwise.
int tables_check_command();

}  // namespace data
