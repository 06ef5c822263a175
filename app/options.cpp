/*
 * Turns the argument list into one checked Options value, or into nullopt with a one-line error. A
 * leading command word is read first, then a single loop goes through the options, and the small
 * parsers at the top check numbers, stages and durations on the whole text. Checks that depend on
 * several options, and the default data folder, come after the loop, so the order of the options
 * does not matter to them. When an option is repeated, the last value stands.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace app {
namespace {

// Plain decimal text only: no hexadecimal ("0x10"), no infinities or NaN,
// nothing after the number.
bool parse_number(const std::string& text, double& out) {
  // from_chars takes no leading plus sign, so one is stepped over here.
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed | std::chars_format::scientific);
  // "0x10" is read as 0 and stops at the x, so ptr is not at the end and the text is refused.
  // from_chars does read "inf" and "nan", which is why isfinite is asked too. `out` keeps its old
  // value on failure.
  if (begin == end || ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Whole decimal text only, with an optional sign. A number too large for 64 bits comes back as an
// error in ec instead of wrapping, and `out` is written only on success.
bool parse_integer(const std::string& text, int64_t& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, 10);
  if (begin == end || ec != std::errc() || ptr != end) return false;
  out = value;
  return true;
}

// For "scenario:7:EASY" the colons are at 8 and 10, which gives "scenario", "7" and "EASY". A
// further colon ends up in the difficulty and fails the name check there.
std::optional<StageChoice> parse_stage(const std::string& text) {
  StageChoice c;
  size_t a = text.find(':');
  // With no first colon b becomes npos as well, so the one test below covers both missing colons.
  size_t b = a == std::string::npos ? a : text.find(':', a + 1);
  if (b == std::string::npos) return std::nullopt;
  c.mode = text.substr(0, a);
  int64_t n = 0;
  if (!parse_integer(text.substr(a + 1, b - a - 1), n)) return std::nullopt;
  c.difficulty = text.substr(b + 1);
  bool mode_ok = c.mode == "scenario" || c.mode == "defense" || c.mode == "bonus";
  bool diff_ok = c.difficulty == "EASY" || c.difficulty == "NORMAL" || c.difficulty == "HARD" || c.difficulty == "HELL";
  // An unknown mode also gets 1 here; mode_ok is what refuses it.
  int most = c.mode == "scenario" ? 35 : c.mode == "defense" ? 25 : 1;
  // The range is checked on the whole number: 4294967297 is no stage 1.
  if (!mode_ok || !diff_ok || n < 1 || n > most) return std::nullopt;
  c.stage = static_cast<int>(n);
  return c;
}

// A run is bounded: a day of game time is more than any test or benchmark needs.
constexpr double kMostSeconds = 86400.0;
// 5,184,000 frames, which is that day at 60 frames a second.
constexpr int64_t kMostFrames = 86400LL * 60;

}  // namespace

// A variable that is set but empty counts as not set. With neither variable the folder is
// relative, so it depends on the directory the program was started in.
std::string default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/holdout";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/holdout";
  return ".holdout";
}

// The last character picks the unit and the rest must be a whole number: "90s" gives 90 * 1000 =
// 90000.
std::optional<int64_t> parse_duration_ms(const std::string& text) {
  // Two characters are the least, a digit and a unit; this also keeps back() off an empty text.
  if (text.size() < 2 || text.size() > 12) return std::nullopt;
  int64_t unit = 0;
  switch (text.back()) {
    case 's': unit = 1000; break;
    case 'm': unit = 60 * 1000; break;
    case 'h': unit = 3600 * 1000; break;
    case 'd': unit = 24 * 3600 * 1000; break;
    default: return std::nullopt;
  }
  int64_t n = 0;
  // At most about ten years either way.
  if (!parse_integer(text.substr(0, text.size() - 1), n) || n > 3650LL * 24 * 3600 || n < -3650LL * 24 * 3600) return std::nullopt;
  // The bound on n comes before this product so that it cannot overflow: 315,360,000 times the
  // day's 86,400,000 is about 2.7e16, well inside 64 bits. The span itself is checked after it:
  // "3651d" passes the first bound and is refused by the second.
  const int64_t ms = n * unit;
  if (ms > 3650LL * 24 * 3600 * 1000 || ms < -3650LL * 24 * 3600 * 1000) return std::nullopt;
  return ms;
}

// One string literal, so the caller has nothing to free. Parsing --help only sets the command;
// printing this text is left to the caller.
const char* usage() {
  return "usage: holdout [options]\n"
         "       holdout save dump [--data-dir DIR]\n"
         "       holdout tables check\n"
         "options:\n"
         "  --headless                 no window and no sound; ends with its script or run time\n"
         "  --data-dir DIR             save, preferences, logs and service files (default ~/.local/share/holdout)\n"
         "  --seed N                   seed of the game's random source\n"
         "  --script FILE              drive the game from a script of timed input\n"
         "  --autoplay                 a built-in player aims and fires whenever a stage runs\n"
         "  --no-tutorial              developer: no first-run tutorial screen opens (its progress stays as stored)\n"
         "  --stage MODE:N:DIFFICULTY  go straight into a stage, e.g. scenario:7:EASY\n"
         "  --seconds S | --frames N   stop after that much game time\n"
         "  --fast                     headless only: do not wait for the clock\n"
         "  --summary                  a window run ends with the summary line as a headless one does\n"
         "  --checksum                 the summary gets checksums of the objects: every frame's (headless) and\n"
         "                             every fixed step's (\"step_checksum\", headless or in a window)\n"
         "  --screenshot PATH          write the last frame as PNG before exiting\n"
         "  --size WxH                 window size (default 1280x720)\n"
         "  --frame-rate N             developer: the window draws N frames a second (0: uncapped, no vsync)\n"
         "  --time-passes D            play that much later (D = 90s, 45m, 25h, 3d): both device clocks move\n"
         "  --wall-clock-moved D       the device's date set that far ahead (or back, -D); the since-boot clock does not move\n"
         "  --scene NAME               start in that scene (development)\n";
}

// `args` starts after the program's name. A command word counts only as the first argument;
// further on it reaches the loop and is refused as an unknown option. i is left at the first
// argument the loop has to read.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  size_t i = 0;
  if (!args.empty() && args[0] == "save") {
    if (args.size() < 2 || args[1] != "dump") {
      error = "unknown save command; use: holdout save dump [--data-dir DIR]";
      return std::nullopt;
    }
    o.command = Command::SaveDump;
    i = 2;
  } else if (!args.empty() && args[0] == "tables") {
    if (args.size() < 2 || args[1] != "check") {
      error = "unknown tables command; use: holdout tables check";
      return std::nullopt;
    }
    o.command = Command::TablesCheck;
    i = 2;
  } else if (!args.empty() && args[0] == "generate-key") {
    o.command = Command::GenerateKey;
    i = 1;
  }
  // Moves i on to the option's value, so the loop's own ++i then steps past it. The next argument
  // is taken whatever it looks like: in "--seed --fast" the value is "--fast", which the number
  // check then refuses. The pointer leads into `args`.
  auto value = [&](const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Worked out again for each argument because --help changes the command. After it only --help,
    // -h and --data-dir are still accepted.
    bool play = o.command == Command::Play;
    if (a == "--help" || a == "-h") {
      o.command = Command::Help;
    } else if (a == "--data-dir") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (v->empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      // This option is tested before the `play` check, so the other commands accept it too.
      o.data_dir = *v;
    } else if (!play) {
      // Every option below this branch belongs to a game run only.
      error = "unknown option '" + a + "' for this command";
      return std::nullopt;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--no-tutorial") {
      o.no_tutorial = true;
    } else if (a == "--checksum") {
      o.checksum = true;
    } else if (a == "--seed") {
      auto v = value(a);
      int64_t n = 0;
      if (!v) return std::nullopt;
      // Read as a signed number, so the largest seed is 9223372036854775807; with negatives
      // refused, the cast below keeps the value.
      if (!parse_integer(*v, n) || n < 0) {
        error = "--seed needs a whole number >= 0, not '" + *v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<uint64_t>(n);
      // Tells "--seed 1" from the default seed, which is also 1.
      o.seed_given = true;
    } else if (a == "--script") {
      auto v = value(a);
      if (!v) return std::nullopt;
      std::error_code ec;
      // The error_code form reports a failed lookup as false instead of throwing.
      if (!std::filesystem::is_regular_file(*v, ec)) {
        error = "--script needs a script file, and '" + *v + "' is " +
                (std::filesystem::exists(*v, ec) ? "not a regular file" : "not there");
        return std::nullopt;
      }
      o.script = *v;
    } else if (a == "--stage") {
      auto v = value(a);
      if (!v) return std::nullopt;
      // An empty optional doubles as the failure sign, and the range check is already done inside
      // parse_stage.
      o.stage = parse_stage(*v);
      if (!o.stage) {
        error = "--stage needs MODE:N:DIFFICULTY (scenario 1-35, defense 1-25, bonus 1; EASY NORMAL HARD HELL), not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--seconds") {
      auto v = value(a);
      double s = 0;
      if (!v) return std::nullopt;
      // The upper bound is included: 86400 passes and 86400.5 does not.
      if (!parse_number(*v, s) || !(s > 0) || s > kMostSeconds) {
        error = "--seconds needs a number of seconds above 0 and at most 86400, not '" + *v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      auto v = value(a);
      int64_t n = 0;
      if (!v) return std::nullopt;
      if (!parse_integer(*v, n) || n <= 0 || n > kMostFrames) {
        error = "--frames needs a whole number from 1 to " + std::to_string(kMostFrames) + ", not '" + *v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--screenshot") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--scene") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--time-passes" || a == "--wall-clock-moved") {
      auto v = value(a);
      if (!v) return std::nullopt;
      std::optional<int64_t> ms = parse_duration_ms(*v);
      // Only the wall clock may go back: "--wall-clock-moved -3d" stores -259,200,000, while the
      // same value for --time-passes is an error. Zero is fine for both.
      if (!ms || (a == "--time-passes" && *ms < 0)) {
        error = a + " needs a duration such as 90s, 45m, 25h or 3d" + (a == "--time-passes" ? "" : " (or -3d)") + ", not '" + *v + "'";
        return std::nullopt;
      }
      (a == "--time-passes" ? o.time_passes_ms : o.wall_clock_moved_ms) = *ms;
    } else if (a == "--frame-rate") {
      auto v = value(a);
      int64_t n = 0;
      if (!v) return std::nullopt;
      if (!parse_integer(*v, n) || n < 0 || n > 1000) {
        error = "--frame-rate needs a whole number from 0 (uncapped) to 1000, not '" + *v + "'";
        return std::nullopt;
      }
      // Zero is a real choice here, so code that reads frame_rate must test whether the optional
      // is set, not whether its value is zero.
      o.frame_rate = static_cast<int>(n);
    } else if (a == "--size") {
      auto v = value(a);
      if (!v) return std::nullopt;
      int w = 0, h = 0;
      char x = 0;
      int used = 0;
      // %n stores how many characters were read and is not counted in the result, so three is a
      // full match. Comparing it with the length refuses trailing text: "1280x720p" also yields 3,
      // but 8 characters of 9.
      const bool whole = std::sscanf(v->c_str(), "%d%c%d%n", &w, &x, &h, &used) == 3 &&
                         used == static_cast<int>(v->size());
      if (!whole || x != 'x' || w < 160 || h < 120 || w > 7680 || h > 4320) {
        error = "--size needs WIDTHxHEIGHT, e.g. 1280x720, not '" + *v + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option '" + a + "' (see holdout --help)";
      return std::nullopt;
    }
  }
  // Asked after the loop, so --fast may stand before --headless. The Play test lets "--fast
  // --help" through as a request for help.
  if (o.fast && !o.headless && o.command == Command::Play) {
    error = "--fast works only with --headless";
    return std::nullopt;
  }
  // Empty can only mean that no --data-dir was given, since the loop refuses an empty one. This
  // line keeps the promise that data_dir is never empty.
  if (o.data_dir.empty()) o.data_dir = default_data_dir();
  return o;
}

}  // namespace app
