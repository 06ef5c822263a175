// What the frame loop draws on and reads input from: a window with the GL
// renderer, or nothing at all for headless runs (which never touch SDL video
// or audio).
#pragma once

#include <glm/vec2.hpp>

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
  // Starts the frame's input (engine::input()) and polls the window; false
  // when the player closed it.
  virtual bool begin_frame() = 0;
  // Window size in pixels, the size the interface is laid out for.
  virtual glm::ivec2 size() const = 0;
  // Lays the interface out at the window's size after every fixed step, so
  // the next step's taps, hit tests and aim read what this one left, at any
  // frame rate.
  virtual void layout_interface() = 0;
  virtual void render() = 0;
  virtual void request_screenshot(const std::string& path) = 0;
  // Writes the last drawn frame; false when there is none.
  virtual bool screenshot_now(const std::string& path) = 0;
};

std::unique_ptr<Frontend> make_headless_frontend(const Options& options);
// nullptr when there is no display.
std::unique_ptr<Frontend> make_window_frontend(const Options& options);

}  // namespace app
