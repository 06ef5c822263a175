// Development log: lines go to stderr and to holdout.log in the data folder.
// Never shown to the player. Use the format-string helpers; they are cheap
// when the level is filtered out.
#pragma once

#include <spdlog/spdlog.h>

#include <string>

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

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  logger().warn(fmt, std::forward<Args>(args)...);
}
void note_error();
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  note_error();
  logger().error(fmt, std::forward<Args>(args)...);
}

}  // namespace engine::log
