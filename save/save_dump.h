// `holdout save dump`: prints the stored save record of a data folder as
// pretty JSON, for players' bug reports and for developers.
#pragma once

#include <string>

namespace save {

// Prints the record to stdout and answers 0; a folder without a readable
// record gets one line on stderr and answers 1.
int save_dump_command(const std::string& data_dir);

}  // namespace save
