/*
 * Turns events and ad-revenue records into single JSON lines and appends them to files in the data
 * folder. An event passes the gate, is built into a line with a UTC time stamp, and is then
 * written; when writing fails the line goes to the log. The folder setting and the gate are shared
 * by all callers and are not locked, while the writing itself runs under one mutex.
 */
#include "services/analytics.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/log.h"
#include "engine/platform.h"
#include "save/user_save_data_script.h"

namespace services {
namespace {

// Held from opening the file to the flush, so lines from different threads cannot mix.
std::mutex& file_mutex() {
  static std::mutex m;
  return m;
}

bool (*g_gate)() = nullptr;

std::string& folder_setting() {
  static std::string folder;
  return folder;
}

std::string Iso_Time(engine::WallTime t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  // Division rounds toward zero, so times before 1970 need one second less: -1 ms gives second -1
  // and millisecond 999, which prints as 23:59:59.999.
  if (ms < 0 && ms % 1000 != 0) --secs;
  int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

// Appends one line; false when the file could not be written (logged).
bool Append_Line(const char* file_name, const std::string& line) {
  std::string folder = Analytics_Folder();
  if (folder.empty()) return false;
  std::lock_guard lock(file_mutex());
  std::error_code ec;
  // The error code is not checked here because a missing folder makes the open below fail.
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(std::filesystem::path(folder) / file_name, std::ios::app | std::ios::binary);
  if (!out) {
    engine::log::warn("analytics: cannot open {} in {}", file_name, folder);
    return false;
  }
  out << line << '\n';
  out.flush();
  // The stream buffers, so a full disk may show up only after the flush.
  if (!out) {
    engine::log::warn("analytics: cannot write {} in {}", file_name, folder);
    return false;
  }
  return true;
}

}  // namespace

void Set_Analytics_Gate(bool (*gate)()) { g_gate = gate; }

void Set_Analytics_Folder(std::string folder) { folder_setting() = std::move(folder); }

std::string Analytics_Folder() {
  if (!folder_setting().empty()) return folder_setting();
  const std::string& store = save::SAVE_Script::Store().path();
  // An in-memory store has no folder, so the caller falls back to the log.
  if (store.empty() || store == ":memory:") return {};
  return std::filesystem::path(store).parent_path().string();
}

std::string Analytics_Line(std::string_view name, const engine::Json& params) {
  engine::Json line = engine::Json::object();
  line["event"] = std::string(name);
  line["params"] = params.is_object() ? params : engine::Json::object();
  // A bare value is wrapped: 5 becomes {"value":5}. Null leaves an empty object.
  if (!params.is_null() && !params.is_object()) line["params"]["value"] = params;
  line["time"] = Iso_Time(engine::platform().wall_now());
  // Replacement keeps a line valid JSON whatever bytes a name or value holds.
  return line.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void Analytics_Event(std::string_view name, const engine::Json& params) {
  // A closed gate drops the event without logging it. Attribution records do not pass this gate.
  if (g_gate && !g_gate()) return;
  std::string line = Analytics_Line(name, params);
  if (!Append_Line(kAnalyticsFileName, line)) engine::log::info("event {}", line);
}

void Attribution_Ad_Revenue(std::string_view source, double revenue, std::string_view currency,
                            std::string_view network, std::string_view unit_id, std::string_view placement) {
  engine::Json record = {{"record", "ad_revenue"},
                         {"source", std::string(source)},
                         {"revenue", revenue},
                         {"currency", std::string(currency)},
                         {"ad_network", std::string(network)},
                         {"ad_unit", std::string(unit_id)},
                         {"placement", std::string(placement)},
                         {"time", Iso_Time(engine::platform().wall_now())}};
  std::string line = record.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  if (!Append_Line(kAttributionFileName, line)) engine::log::info("attribution {}", line);
}

}  // namespace services
