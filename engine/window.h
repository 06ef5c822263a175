// The desktop window: an SDL2 window with an OpenGL 3.3 core context
// (resizable, vsync) whose events are pumped into engine::Input.
//
// Only the windowed game creates one. Headless runs never do, so they never
// touch SDL video. The GL renderer draws into the context of the window that
// was created last; call swap() after the frame is drawn (and after any
// screenshot, which reads the back buffer).
#pragma once

#include <memory>
#include <string>

namespace engine {

class Input;

class Window {
 public:
  // nullptr, and one log line, when there is no display or no GL 3.3.
  static std::unique_ptr<Window> create(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Moves every pending SDL event into `input`: the mouse's left button as
  // touch 0, fingers as touches 1.., keys, wheel, the gamepad, focus, size
  // changes and the quit request. Call after input.begin_frame().
  void poll_events(Input& input);
  void swap();

  // Size of the drawable area in pixels (larger than the window's size in
  // screen points on high-density displays).
  int width() const;
  int height() const;
  void set_title(const std::string& title);
  // Full screen at the desktop's resolution, or back to the window.
  void set_fullscreen(bool on);
  // Swaps wait for the display (the default) or not; false when the driver refuses.
  bool set_vsync(bool on);

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
