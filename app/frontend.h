// What the frame loop draws on and reads input from: a window with the GL
// renderer, or nothing at all for headless runs (which never touch SDL video
// or audio).
#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
class SceneManager;
}  // namespace engine

namespace app {

struct Options;

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual void attach(engine::World& world, engine::SceneManager& scenes) = 0;
  // Polls input; false when the player closed the window.
  virtual bool begin_frame() = 0;
  virtual void render() = 0;
  // Script input: phase 0 began, 1 moved, 3 ended, at window pixels.
  virtual void inject_touch(int phase, float x, float y) = 0;
  virtual bool inject_key(const std::string& key) = 0;
  virtual void request_screenshot(const std::string& path) = 0;
  // Writes the last drawn frame; false when there is none.
  virtual bool screenshot_now(const std::string& path) = 0;
};

std::unique_ptr<Frontend> make_headless_frontend();
// nullptr when there is no display.
std::unique_ptr<Frontend> make_window_frontend(const Options& options);

}  // namespace app
