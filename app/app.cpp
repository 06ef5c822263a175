#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "app/data_lock.h"
#include "app/frontend.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "app/script.h"
#include "core/service.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/simulation.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace app {
namespace {

constexpr int kExitProgressUnsaved = 3;
constexpr int kExitDataFolderBusy = 4;

// Folds every object's name and transform into a running hash, once per
// frame, so two runs can be compared frame for frame by one number. Names are
// hashed once, when they are set.
void fold_object(uint64_t& h, const engine::GameObject& o) {
  auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  auto mix_float = [&mix](float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    mix(bits);
  };
  mix(o.name_hash());
  mix(o.active_self());
  const auto& t = o.transform();
  for (int i = 0; i < 3; ++i) mix_float(t.position[i]);
  for (int i = 0; i < 4; ++i) mix_float(t.rotation[i]);
  for (const auto* c : o.children()) fold_object(h, *c);
}

uint64_t fold_world(uint64_t h, const engine::World& world) {
  for (const auto* root : world.roots()) fold_object(h, *root);
  return h;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

class Runner {
 public:
  explicit Runner(const Options& o) : options_(o) {}
  int run();

 private:
  bool limits_reached() const;
  void pace_frame(int rate);
  std::chrono::steady_clock::time_point next_frame_at_{};
  void wire_script_target();

  const Options& options_;
  engine::ManualClock manual_clock_;
  engine::SteadyClock steady_clock_;
  DataFolderLock data_lock_;
  std::unique_ptr<engine::Simulation> sim_;
  engine::World* world_ = nullptr;
  engine::SceneManager* scenes_ = nullptr;
  std::unique_ptr<Frontend> frontend_;
  std::optional<Script> script_;
  ScriptTarget target_;
  uint64_t checksum_ = 0xcbf29ce484222325ULL;
  // Folded after every fixed step, in a window as headless: the number two
  // runs of one seed and script share when nothing in play depends on
  // drawing or on the frame rate.
  uint64_t step_checksum_ = 0xcbf29ce484222325ULL;
  bool script_failed_ = false;
  bool step_in_limits_ = true;
  int64_t steps_summed_ = 0;
  std::map<std::string, glm::vec2> held_at_;  // buttons a script holds down
  // Touch ids the script uses: drags are the aiming finger, holds the fire
  // finger, taps a third, so a script can aim while it fires.
  static constexpr int kDragTouch = 0;
  static constexpr int kHoldTouch = 9;
  static constexpr int kTapTouch = 8;
};

void Runner::pace_frame(int rate) {
  // Vsync holds the window to the display where the driver offers it; the
  // cap holds it to the player's frame rate either way, so a window never
  // spins a core drawing frames nobody sees.
  if (rate <= 0) return;
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate));
  const auto now = clock::now();
  if (next_frame_at_ > now) std::this_thread::sleep_until(next_frame_at_);
  // A late frame starts the count afresh rather than rushing to catch up.
  next_frame_at_ = std::max(next_frame_at_ + period, now);
}

bool Runner::limits_reached() const {
  const auto& t = world_->time();
  if (options_.frames && t.frame_count() >= *options_.frames) return true;
  if (options_.seconds && t.unscaled_time() + 1e-9 >= *options_.seconds) return true;
  return false;
}

void Runner::wire_script_target() {
  target_.scene = [this] { return scenes_->active_scene(); };
  // A script's shots stay under its own folder or the data folder (a path
  // given on the command line is the player's own choice and goes anywhere).
  target_.screenshot = [this](const std::string& path) {
    namespace fs = std::filesystem;
    // A script named without a folder ("walk.txt") lives in the current one.
    fs::path script_parent = fs::path(options_.script).parent_path();
    if (script_parent.empty()) script_parent = ".";
    const fs::path script_dir = fs::absolute(script_parent).lexically_normal();
    const fs::path data_dir = fs::absolute(options_.data_dir).lexically_normal();
    fs::path target = fs::path(path).is_absolute() ? fs::path(path) : script_dir / path;
    target = target.lexically_normal();
    auto inside = [&](const fs::path& folder) {
      const fs::path rel = target.lexically_relative(folder);
      return !rel.empty() && *rel.begin() != ".." && rel != ".";
    };
    if (!inside(script_dir) && !inside(data_dir)) return false;
    frontend_->request_screenshot(target.string());
    return true;
  };
  // Scripts play through the same input a player's fingers and keys fill.
  target_.touch = [](int phase, float x, float y) {
    engine::input().inject_touch(kDragTouch, static_cast<engine::TouchPhase>(phase), x, y);
  };
  target_.key = [](const std::string& name) {
    auto key = engine::key_from_name(name);
    if (!key) return false;
    engine::input().inject_key(*key, true);
    engine::input().inject_key(*key, false);
    return true;
  };
  auto centre_of = [this](const std::string& name) -> std::optional<glm::vec2> {
    auto& ui = engine::ui::system();
    glm::ivec2 size = frontend_->size();
    ui.layout(*world_, size.x, size.y);
    engine::ui::Button* b = ui.find_button(*world_, name);
    if (!b) return std::nullopt;
    auto* rt = b->object().get_component<engine::ui::RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screen_rect().center();
  };
  target_.tap = [centre_of](const std::string& name) {
    auto p = centre_of(name);
    if (!p) return false;
    engine::input().inject_touch(kTapTouch, engine::TouchPhase::began, p->x, p->y);
    engine::input().inject_touch(kTapTouch, engine::TouchPhase::ended, p->x, p->y);
    return true;
  };
  target_.press = [this, centre_of](const std::string& name) {
    auto p = centre_of(name);
    if (!p) return false;
    held_at_[name] = *p;
    engine::input().inject_touch(kHoldTouch, engine::TouchPhase::began, p->x, p->y);
    return true;
  };
  target_.release = [this](const std::string& name) {
    auto it = held_at_.find(name);
    if (it == held_at_.end()) return false;
    engine::input().inject_touch(kHoldTouch, engine::TouchPhase::ended, it->second.x, it->second.y);
    held_at_.erase(it);
    return true;
  };
  target_.text_of = [this](const std::string& name) -> std::optional<std::string> {
    engine::ui::Text* t = engine::ui::system().find_text(*world_, name);
    if (!t) return std::nullopt;
    return t->text;
  };
  game_hooks().wire_script(target_);
}

int Runner::run() {
  std::error_code ec;
  std::filesystem::create_directories(options_.data_dir, ec);
  if (ec) {
    std::fprintf(stderr, "holdout: cannot create the data folder %s: %s\n", options_.data_dir.c_str(), ec.message().c_str());
    return 2;
  }
  // Before the log opens: a second game must not touch the first one's files.
  if (std::string error; !data_lock_.acquire(options_.data_dir, error)) {
    std::fprintf(stderr, "holdout: %s\n", error.c_str());
    return kExitDataFolderBusy;
  }
  engine::log::open(options_.data_dir);
  engine::random().reseed(options_.seed);
  if (!std::filesystem::is_directory(engine::assets::root(), ec)) {
    std::fprintf(stderr, "holdout: the assets folder %s is missing (check HOLDOUT_ASSETS)\n",
                 engine::assets::root().c_str());
    return 2;
  }

  if (!options_.script.empty()) {
    std::string error;
    script_ = Script::load(options_.script, error);
    if (!script_) {
      std::fprintf(stderr, "holdout: %s\n", error.c_str());
      return 1;
    }
  }

  // Opening a window is mostly the display and GL driver starting up on this
  // thread; another core meanwhile reads what the start needs.
  std::thread preparing;
  if (!options_.headless) preparing = std::thread([this] { game_hooks().prepare(options_); });
  frontend_ = options_.headless ? make_headless_frontend(options_) : make_window_frontend(options_);
  if (preparing.joinable()) preparing.join();
  if (!frontend_) {
    std::fprintf(stderr,
                 "holdout: no display to open a window on; run headless instead: "
                 "./play --headless --seconds 10 --data-dir /tmp/holdout\n");
    return 1;
  }
  const bool exact_steps = options_.headless;
  sim_ = std::make_unique<engine::Simulation>(exact_steps ? static_cast<engine::Clock*>(&manual_clock_) : &steady_clock_);
  world_ = &sim_->world();
  scenes_ = &sim_->scenes();
  core::set_world(world_);
  frontend_->attach(*world_, *scenes_);
  wire_script_target();

  GameContext context{options_, *world_, *scenes_, *frontend_};
  // The script reads the clock of the step about to run, so its presses land
  // on the same step in a window at any frame rate as headless.
  sim_->set_before_step([this] {
    // A window frame may run steps past the run's limit, which a headless
    // run (one step a frame) never plays: they are left out of the sum.
    const engine::Time& t = world_->time();
    step_in_limits_ = !(options_.seconds && t.unscaled_time() + 1e-9 >= *options_.seconds) &&
                      !(options_.frames && t.step_count() >= *options_.frames);
    if (script_ && !script_failed_ && step_in_limits_ && !script_->step(t.unscaled_time(), target_)) {
      script_failed_ = true;
    }
  });
  sim_->set_after_step([this, &context] {
    game_hooks().after_step(context);
    if (!step_in_limits_ || !options_.checksum) return;
    step_checksum_ = fold_world(step_checksum_, *world_);
    ++steps_summed_;
  });
  // Each step leaves the interface laid out for the next one to read.
  sim_->set_step_done([this] { frontend_->layout_interface(); });
  sim_->set_render([this] { frontend_->render(); });
  if (!game_hooks().start(context)) {
    core::set_world(nullptr);
    return 1;
  }

  engine::input().set_latching(true);
  auto wall_start = std::chrono::steady_clock::now();
  int exit_code = 0;
  bool script_done_logged = false;
  while (true) {
    if (!frontend_->begin_frame()) break;  // the window was closed
    sim_->step_frame(exact_steps);
    if (script_failed_) {
      std::fprintf(stderr, "holdout: %s\n", script_->error().c_str());
      exit_code = 1;
      break;
    }
    if (!options_.headless) pace_frame(options_.frame_rate ? *options_.frame_rate : game_hooks().target_frame_rate());
    if (exact_steps) {
      // The fold walks every object: only runs that compare checksums pay for it.
      if (options_.checksum) checksum_ = fold_world(checksum_, *world_);
      manual_clock_.advance(engine::Time::kFixedStep);
      if (!options_.fast) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    // The game asks to quit (the exit popup's Yes) the same way the window does.
    if (limits_reached() || game_hooks().quit_requested() || engine::input().quit_requested()) break;
    if (script_ && script_->finished() && !script_done_logged) {
      script_done_logged = true;
      if (options_.headless && !options_.frames && !options_.seconds) break;
    }
  }
  engine::input().set_latching(false);
  if (!options_.screenshot.empty()) {
    if (!frontend_->screenshot_now(options_.screenshot)) {
      std::fprintf(stderr, "holdout: no screenshot written: %s\n",
                   options_.headless ? "headless runs draw nothing" : "the frame could not be read");
      if (!exit_code) exit_code = 1;
    }
  }
  // A run whose progress could not be stored must not look like a good one.
  if (game_hooks().progress_unsaved()) {
    std::fprintf(stderr, "holdout: progress of this run could not be stored in %s\n", options_.data_dir.c_str());
    if (!exit_code) exit_code = kExitProgressUnsaved;
  }
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  if (options_.headless || options_.summary) {
    engine::OrderedJson summary;
    summary["scene"] = scenes_->active_scene();
    game_hooks().summarise(context, summary);
    summary["frames"] = world_->time().frame_count();
    summary["sim_seconds"] = std::round(world_->time().unscaled_time() * 1000.0) / 1000.0;
    summary["wall_seconds"] = std::round(wall * 1000.0) / 1000.0;
    summary["seed"] = options_.seed;
    if (options_.checksum && options_.headless) summary["checksum"] = hex(checksum_);
    if (options_.checksum) {
      summary["step_checksum"] = hex(step_checksum_);
      summary["steps"] = steps_summed_;  // the steps in the step checksum
    }
    if (exit_code) summary["error"] = true;
    std::fflush(stderr);
    std::cout << summary.dump() << std::endl;
  }
  game_hooks().stop(context);
  sim_.reset();
  world_ = nullptr;
  scenes_ = nullptr;
  core::set_world(nullptr);
  frontend_.reset();
  return exit_code;
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = parse_options(args, error);
  if (!options) {
    std::fprintf(stderr, "holdout: %s\n", error.c_str());
    return 2;
  }
  switch (options->command) {
    case Command::Help:
      std::fputs(usage(), stdout);
      return 0;
    case Command::SaveDump:
    case Command::TablesCheck:
    case Command::GenerateKey:
      return game_hooks().command(*options);
    case Command::Play:
      break;
  }
  Runner runner(*options);
  return runner.run();
}

}  // namespace app
