/*
 * Owns the one process-wide logger and formats every line written through the helpers. The logger
 * starts on first use with stderr only; open() swaps in a new one that shares the same stderr sink
 * and may add a file. write() filters by level, turns the type-erased arguments into text and
 * passes on the finished line. The error count is kept apart from the logger, so swapping it loses
 * nothing.
 */
#include "engine/log.h"

#include <spdlog/spdlog.h>

#include <fmt/format.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine::log {
namespace {

std::atomic<int> g_errors{0};
// Null until instance() has run once, which is why set_quiet calls that first.
std::shared_ptr<spdlog::sinks::sink> g_stderr_sink;

std::shared_ptr<spdlog::logger>& instance() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    g_stderr_sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto l = std::make_shared<spdlog::logger>("holdout", g_stderr_sink);
    l->set_pattern("[%H:%M:%S.%e] [%l] %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return logger;
}

}  // namespace

// Fetch this again after open(), which replaces the logger behind the reference.
spdlog::logger& logger() { return *instance(); }

void open(const std::string& data_dir) {
  auto& l = instance();
  std::vector<spdlog::sink_ptr> sinks{g_stderr_sink};
  if (!data_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    // The previous run's log stays as holdout.log.1 (a crash is read after
    // the restart), and the new one is the player's alone.
    const std::string path = data_dir + "/holdout.log";
    // An older holdout.log.1 is replaced. Opening the same folder twice in one run moves this
    // run's earlier lines there as well.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::rename(path, path + ".1", ec);
    if (int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    try {
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
      file->set_level(spdlog::level::info);
      sinks.push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
      l->warn("cannot open the log file in {}: {}", data_dir, e.what());
    }
  }
  auto next = std::make_shared<spdlog::logger>("holdout", sinks.begin(), sinks.end());
  next->set_pattern("[%H:%M:%S.%e] [%l] %v");
  next->set_level(spdlog::level::info);
  // Info lines may wait in the file buffer until a warning or error flushes them.
  next->flush_on(spdlog::level::warn);
  l = next;
}

void set_quiet(bool quiet) {
  instance();
  // Only the stderr sink changes, so the file still receives info lines.
  g_stderr_sink->set_level(quiet ? spdlog::level::warn : spdlog::level::trace);
}

int error_count() { return g_errors.load(); }
void note_error() { ++g_errors; }

void write(Level level, fmt::string_view format, fmt::format_args args) {
  spdlog::logger& l = *instance();
  const spdlog::level::level_enum at = level == Level::info   ? spdlog::level::info
                                       : level == Level::warn ? spdlog::level::warn
                                                              : spdlog::level::err;
  if (!l.should_log(at)) return;
  fmt::memory_buffer line;
  try {
    fmt::vformat_to(fmt::appender(line), format, args);
  } catch (const fmt::format_error& e) {
    // The format strings are checked when the game is built; a value that
    // still cannot be written keeps the line's own words.
    line.clear();
    line.append(format);
    line.append(std::string_view(" [cannot format: "));
    line.append(std::string_view(e.what()));
    line.append(std::string_view("]"));
  }
  // Passed as finished text, so braces inside it are not parsed as a format again.
  l.log(at, spdlog::string_view_t(line.data(), line.size()));
}

}  // namespace engine::log
