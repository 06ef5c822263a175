// The command line of the holdout program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Command { Play, SaveDump, TablesCheck, GenerateKey, Help };

struct StageChoice {
  std::string mode;        // "scenario", "defense", "bonus"
  int stage = 1;
  std::string difficulty;  // "EASY", "NORMAL", "HARD", "HELL"
};

struct Options {
  Command command = Command::Play;
  bool headless = false;
  bool fast = false;
  bool summary = false;  // a window run ends with the summary line too
  bool autoplay = false;
  bool no_tutorial = false;  // developer: no tutorial screen opens
  bool checksum = false;  // fold the objects into the summary: "checksum" (frames, headless) and "step_checksum"
  std::string data_dir;  // resolved: never empty after parse
  uint64_t seed = 1;
  bool seed_given = false;
  std::string script;
  std::optional<StageChoice> stage;
  std::optional<double> seconds;
  std::optional<int64_t> frames;
  std::string screenshot;
  std::string scene;  // developer: start in this scene instead of the first one
  int width = 1280, height = 720;
  // Developer: the window draws this many frames a second whatever the
  // record's setting says; 0 draws as fast as it can, without vsync.
  std::optional<int> frame_rate;  // [Units: frames/s] [Limit: 0..1000]
  // Playing "later" on the desktop: the clocks the game reads are moved by
  // these amounts. Time passing moves the wall and since-boot clocks
  // together; a moved wall clock is a player changing the device's date.
  int64_t time_passes_ms = 0;       // [Units: ms]
  int64_t wall_clock_moved_ms = 0;  // [Units: ms]
};

// "90s", "45m", "25h", "3d" (a sign allowed) in milliseconds; nullopt for anything else.
std::optional<int64_t> parse_duration_ms(const std::string& text);

// Parses argv. On bad input returns nullopt and sets `error` to one line.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
std::string default_data_dir();
const char* usage();

}  // namespace app
