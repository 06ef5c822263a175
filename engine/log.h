// Development log: lines go to stderr and to holdout.log in the data folder.
// Never shown to the player. Use the format-string helpers; they are cheap
// when the level is filtered out.
//
// The helpers hand their arguments on type-erased, and the one formatting
// routine in log.cpp turns them into text: the formatting library's code is
// compiled once, not again in every file that logs (it was some 40 % of the
// machine code of a file of the game).
#pragma once

#include <fmt/core.h>

#include <string>

namespace spdlog {
class logger;
}

namespace engine::log {

// Opens <data_dir>/holdout.log in addition to stderr. Safe to call again with
// another folder (tests do); an empty folder means stderr only.
void open(const std::string& data_dir);
// Quiet mode for tests and tools: only warnings and errors reach stderr.
void set_quiet(bool quiet);
// Number of error lines written since start; tests use it to see that a
// failure was reported.
int error_count();

spdlog::logger& logger();

enum class Level { info, warn, error };
// One line at `level`, formatted only when the level is written somewhere.
void write(Level level, fmt::string_view format, fmt::format_args args);

template <typename... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::info, format, fmt::make_format_args(args...));
}
template <typename... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
  write(Level::warn, format, fmt::make_format_args(args...));
}
void note_error();
template <typename... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
  note_error();
  write(Level::error, format, fmt::make_format_args(args...));
}

}  // namespace engine::log
