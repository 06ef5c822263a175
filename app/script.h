// The script driver: timed input read from a text file, one command a line,
// '#' starts a comment. Tests walk whole flows with it through the same
// input path a player uses.
//
//   wait 2.5                       game seconds (simulation time, runs on while paused)
//   tap NAME / press NAME / release NAME
//   dismiss NAME                   tap NAME when such a button is showing, else go on
//   drag X0 Y0 X1 Y1 SECONDS       touch 0 from one screen point to another
//   key NAME                       escape (the back key), space, r, 1, 2, ...
//   pad NAME                       a gamepad button pressed and released: up, down,
//                                  left, right (the d-pad), a, b, x, y, start, back
//   expect scene NAME
//   expect text NAME VALUE...
//   screenshot PATH
//   autoplay on|off
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the driver acts on; the app connects it to the input, the scenes, the
// interface and the renderer.
struct ScriptTarget {
  std::function<void(int phase, float x, float y)> touch;  // 0 began, 1 moved, 3 ended
  std::function<bool(const std::string& key)> key;       // press and release; false: unknown key
  std::function<bool(const std::string& button)> pad;   // press and release; false: unknown button
  std::function<std::string()> scene;
  // False when the path is refused (the script fails with that line).
  std::function<bool(const std::string& path)> screenshot;
  std::function<void(bool on)> autoplay;
  // Interface commands; empty until the interface is there.
  std::function<bool(const std::string& name)> tap, press, release;
  std::function<std::optional<std::string>(const std::string& name)> text_of;
};

struct ScriptCommand {
  int line = 0;
  std::string verb;                 // "wait", "tap", "expect scene", ...
  std::vector<std::string> args;
  std::vector<double> numbers;
};

class Script {
 public:
  // Parses the whole file up front so a typo fails before the run starts.
  static std::optional<Script> load(const std::string& path, std::string& error);
  static std::optional<Script> parse(const std::string& text, const std::string& name, std::string& error);

  // Runs the commands due at simulation time `now`. Returns false when a
  // command failed; error() then says which line and why.
  bool step(double now, ScriptTarget& target);
  bool finished() const { return next_ >= commands_.size() && !drag_ && wait_until_ < 0.0; }
  const std::string& error() const { return error_; }
  size_t size() const { return commands_.size(); }

 private:
  bool run(const ScriptCommand& c, double now, ScriptTarget& target);
  bool fail(const ScriptCommand& c, const std::string& why);

  std::string name_;
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  double wait_until_ = -1.0;
  struct Drag {
    float x0, y0, x1, y1;
    double start, seconds;
  };
  std::optional<Drag> drag_;
  std::string error_;
};

}  // namespace app
