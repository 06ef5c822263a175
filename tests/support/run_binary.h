// Running the real game binary from a flow test, as a shell would: with an
// environment prefix and arguments, keeping everything it printed, its last
// line (a headless run's summary) and its exit code.
#pragma once

#include <sys/wait.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/json.h"

namespace test_support {

struct BinaryRun {
  int exit_code = -1;  // -1 when it could not be started or did not exit normally
  std::string output;  // everything written to standard output
  std::string last_line;
};

// `env` goes before the binary ("NAME=value ..."), `redirect` after the
// arguments ("2>/dev/null" keeps the log out of the output, "2>&1" keeps it in).
inline BinaryRun Run_Binary(const std::string& args, const std::string& env = "",
                            const std::string& redirect = "2>/dev/null") {
  const std::string cmd = env + (env.empty() ? "" : " ") + std::string(HOLDOUT_BINARY) + " " + args + " " + redirect;
  BinaryRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) {
    std::string line = buf.data();
    r.output += line;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty()) r.last_line = line;
  }
  const int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The record `save dump` prints for a data folder (the dump's "record"
// member); a discarded Json when nothing readable comes out.
inline engine::Json Stored_Record(const std::string& data_dir, const std::string& env = "") {
  engine::Json j = engine::Json::parse(Run_Binary("save dump --data-dir " + data_dir, env).output, nullptr, false);
  if (j.is_object() && j.contains("record")) return j["record"];
  return j;
}

// The JSON a run printed on its last line (a headless run's summary); a null
// Json when that line is not JSON.
inline engine::Json Last_Json(const BinaryRun& run) {
  engine::Json j = engine::Json::parse(run.last_line, nullptr, false);
  return j.is_discarded() ? engine::Json() : j;
}

// The summary of a headless run that exited cleanly; a null Json otherwise.
inline engine::Json Run_Summary(const std::string& args, const std::string& env = "") {
  const BinaryRun run = Run_Binary(args, env);
  return run.exit_code == 0 ? Last_Json(run) : engine::Json();
}

// An empty scratch folder for one test's data, "holdout_<what>_<name>_<pid>"
// under the system's temporary folder (whatever an earlier run left there is
// removed first). The process id keeps parallel test programs apart.
inline std::string Fresh_Dir(const std::string& what, const std::string& name = "") {
  const std::string leaf = "holdout_" + what + (name.empty() ? "" : "_" + name) + "_" + std::to_string(::getpid());
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / leaf;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace test_support
