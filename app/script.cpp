/*
 * Reads a script into a list of checked commands and plays them against a set of callbacks as
 * simulation time moves on. load() bounds the file and hands its text to parse(), which refuses
 * the first bad line. step() is then called with the current time: it finishes or continues a
 * drag, waits out a pause, and passes each due command to run(). The position in the list, the
 * pending wait and the drag carry over from one step to the next.
 */
#include "app/script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

// One row of the table parse() checks a command against.
struct Verb {
  const char* name;
  int min_args;
  int max_args;  // -1: the rest of the line
  int numbers;   // leading numeric arguments
};

// Each row asks for at least one argument, and run() relies on that when it reads args[0].
// `numbers` must not exceed min_args, or parse() would index past the arguments. A new verb needs
// a branch in run() too: without one it would pass and do nothing.
constexpr Verb kVerbs[] = {
    {"wait", 1, 1, 1},         {"tap", 1, -1, 0},       {"press", 1, -1, 0},  {"release", 1, -1, 0},
    {"drag", 5, 5, 5},         {"key", 1, 1, 0},        {"expect scene", 1, 1, 0},
    {"expect text", 1, -1, 0}, {"screenshot", 1, 1, 0}, {"autoplay", 1, 1, 0},
    {"pad", 1, 1, 0},          {"dismiss", 1, -1, 0},
};

// A script is typed by hand: a megabyte and 4 KiB lines are far beyond any.
constexpr size_t kMostScriptBytes = 1 << 20;
// Measured on the raw line, comment included.
constexpr size_t kMostLineBytes = 4096;

// Runs of blanks vanish here, so a name joined again later has single spaces between its words.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

std::optional<Script> Script::load(const std::string& path, std::string& error) {
  // Only a regular file: a directory, a FIFO or a device (the zero device
  // never ends) is no script.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read script " + path + ": not a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script " + path;
    return std::nullopt;
  }
  // One byte more than allowed tells a full file from one too large: 1,048,576 bytes pass, one
  // more is refused, and no more than that is read.
  std::string text(kMostScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMostScriptBytes) {
    error = "script " + path + " is larger than " + std::to_string(kMostScriptBytes) + " bytes";
    return std::nullopt;
  }
  return parse(text, path, error);
}

std::optional<Script> Script::parse(const std::string& text, const std::string& name, std::string& error) {
  Script script;
  script.name_ = name;
  // An editor's byte-order mark is no part of the first command.
  std::string_view body(text);
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  std::istringstream in{std::string(body)};
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so messages give the line an editor shows.
    ++line_no;
    if (line.size() > kMostLineBytes) {
      error = name + ":" + std::to_string(line_no) + ": line longer than " + std::to_string(kMostLineBytes) + " bytes";
      return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' cuts the line wherever it stands, even inside a name.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    auto w = words(line);
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = line_no;
    size_t used = 1;
    c.verb = w[0];
    // "expect scene Menu" becomes the verb "expect scene" with the one argument "Menu". A lone
    // "expect" matches no row and is refused as unknown.
    if (w[0] == "expect" && w.size() > 1) {
      c.verb = "expect " + w[1];
      used = 2;
    }
    const Verb* verb = nullptr;
    for (const auto& v : kVerbs) {
      if (c.verb == v.name) verb = &v;
    }
    auto at = name + ":" + std::to_string(line_no) + ": ";
    if (!verb) {
      error = at + "unknown command '" + c.verb + "'";
      return std::nullopt;
    }
    c.args.assign(w.begin() + static_cast<long>(used), w.end());
    int n = static_cast<int>(c.args.size());
    if (n < verb->min_args || (verb->max_args >= 0 && n > verb->max_args)) {
      error = at + "'" + c.verb + "' takes " + std::to_string(verb->min_args) + " argument(s)";
      return std::nullopt;
    }
    for (int i = 0; i < verb->numbers; ++i) {
      try {
        size_t pos = 0;
        double v = std::stod(c.args[static_cast<size_t>(i)], &pos);
        bool duration = i == verb->numbers - 1;  // the last number is a time span
        // stod stops quietly at trailing text: for "2.5s" pos is 3 and the size 4. The throw joins
        // stod's own errors in the handler below. Coordinates of a drag may be negative, its time
        // may not.
        if (pos != c.args[static_cast<size_t>(i)].size() || (duration && v < 0.0)) throw std::invalid_argument("");
        c.numbers.push_back(v);
      } catch (const std::exception&) {
        error = at + "'" + c.args[static_cast<size_t>(i)] + "' is not a valid number";
        return std::nullopt;
      }
    }
    // Checked here because run() takes anything but "on" as off.
    if (c.verb == "autoplay" && c.args[0] != "on" && c.args[0] != "off") {
      error = at + "autoplay takes on or off";
      return std::nullopt;
    }
    script.commands_.push_back(std::move(c));
  }
  return script;
}

// Always returns false, so a caller can record the reason and leave in one statement.
bool Script::fail(const ScriptCommand& c, const std::string& why) {
  error_ = name_ + ":" + std::to_string(c.line) + ": " + why;
  return false;
}

// True means no command failed, not that the script is over; finished() tells that. next_ is
// already past a failed command, so a further call would go on with the one after it.
bool Script::step(double now, ScriptTarget& target) {
  if (drag_) {
    // A drag from x 100 to 300 begun at 10.0 for 2 seconds has t = 0.25 at 10.5, so x is 150. With
    // zero seconds it ends on the step after it began.
    double t = drag_->seconds > 0 ? (now - drag_->start) / drag_->seconds : 1.0;
    // The small margin keeps a rounding error from costing one more step. The touch ends exactly
    // on the target point, and commands due next run in this same step.
    if (t + 1e-9 >= 1.0) {
      if (target.touch) target.touch(3, drag_->x1, drag_->y1);
      drag_.reset();
    } else {
      float f = static_cast<float>(t);
      if (target.touch) target.touch(1, drag_->x0 + (drag_->x1 - drag_->x0) * f, drag_->y0 + (drag_->y1 - drag_->y0) * f);
      return true;
    }
  }
  while (true) {
    // The last wait counts too: the script runs until it is over.
    if (wait_until_ >= 0.0) {
      if (now + 1e-9 < wait_until_) return true;
      wait_until_ = -1.0;
    }
    if (next_ >= commands_.size()) return true;
    const ScriptCommand& c = commands_[next_++];
    if (!run(c, now, target)) return false;
    // Other commands run on within one step at the same `now`. A check that needs the game to
    // advance first must have a wait before it; even "wait 0" holds until the next step.
    if (wait_until_ >= 0.0 || drag_) return true;
  }
}

bool Script::run(const ScriptCommand& c, double now, ScriptTarget& target) {
  const std::string& a = c.args[0];
  if (c.verb == "wait") {
    // Counted from this step's time: at 3.0, "wait 2.5" ends at 5.5.
    wait_until_ = now + c.numbers[0];
  } else if (c.verb == "drag") {
    drag_ = Drag{static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), static_cast<float>(c.numbers[2]),
                 static_cast<float>(c.numbers[3]), now, c.numbers[4]};
    // Only the touch down is sent now; step() sends the moves and the end. Without a touch
    // callback the drag still takes its time.
    if (target.touch) target.touch(0, drag_->x0, drag_->y0);
  } else if (c.verb == "key") {
    if (!target.key || !target.key(a)) return fail(c, "unknown key '" + a + "'");
  } else if (c.verb == "pad") {
    if (!target.pad) return fail(c, "pad needs the game's input, which is not available yet");
    if (!target.pad(a)) return fail(c, "unknown pad button '" + a + "'");
  } else if (c.verb == "expect scene") {
    // A missing callback reads as no scene, which fails the check, as the expected name is never
    // empty.
    std::string scene = target.scene ? target.scene() : std::string();
    if (scene != a) return fail(c, "expected scene " + a + ", the scene is " + (scene.empty() ? "(none)" : scene));
  } else if (c.verb == "screenshot") {
    if (target.screenshot && !target.screenshot(a)) {
      return fail(c, "screenshot " + a + " refused: a script writes only under its own folder or the data folder");
    }
  } else if (c.verb == "autoplay") {
    if (!target.autoplay) return fail(c, "autoplay is not available yet");
    target.autoplay(a == "on");
  } else if (c.verb == "tap" || c.verb == "press" || c.verb == "release" || c.verb == "dismiss") {
    // dismiss uses the tap callback and differs only in accepting a false result.
    auto& fn = c.verb == "tap" || c.verb == "dismiss" ? target.tap : c.verb == "press" ? target.press : target.release;
    if (!fn) return fail(c, c.verb + " needs the game interface, which is not available yet");
    // Button names may hold spaces ("Btn_Stage (3)"): the name is the rest of the line.
    std::string button = a;
    for (size_t i = 1; i < c.args.size(); ++i) button += " " + c.args[i];
    // A popup that may or may not be up (a reward, a level-up) is dismissed when it shows.
    if (!fn(button) && c.verb != "dismiss") return fail(c, "no active button named " + button);
  } else if (c.verb == "expect text") {
    if (!target.text_of) return fail(c, "expect text needs the game interface, which is not available yet");
    std::string want;
    // The text's name is one word, unlike a button's, and the rest is the value: "expect text
    // Title Wave 3" compares Title with "Wave 3". With no value the text must be empty.
    for (size_t i = 1; i < c.args.size(); ++i) want += (i > 1 ? " " : "") + c.args[i];
    auto got = target.text_of(a);
    if (!got) return fail(c, "no active text named " + a);
    if (*got != want) return fail(c, "expected text of " + a + " to be '" + want + "', it is '" + *got + "'");
  }
  return true;
}

}  // namespace app
