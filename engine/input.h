// Player input as the game reads it each fixed step: touches (the mouse's
// left button is touch 0), a few keyboard keys, the mouse wheel, one gamepad,
// window focus and the quit request.
//
// The window fills this state from SDL events; headless runs and the script
// driver fill it through the inject_* calls, so the game sees the same input
// either way. Nothing here talks to SDL.
//
// Frame semantics: begin_frame() once per frame, before the events of the
// frame are injected. It drops touches that ended or were cancelled last
// frame, turns began and moved into stationary, and clears the pressed and
// released flags, the wheel and the one-frame focus and pad notices. Then it
// feeds the synthetic sources (the built-in player), which inject the way a
// device does, so everything downstream sees one stream of input.
//
// Latching (the game loop's mode): the window may draw faster or slower than
// the 60 Hz fixed step, so a frame may run no step or several. With latching
// on, begin_frame() keeps every edge (presses, releases, began and ended
// touches, drag deltas, the wheel, focus notices) and the loop calls
// consume() after each fixed step. Each press is then seen by exactly one
// step whatever the frame rate, and a drag's deltas add up to its path.
// Sources are then fed by begin_step(), once before every fixed step, so the
// built-in player plays the same at 30 frames a second as headless.
//
// The gamepad's B button is the back key: it holds and releases escape too.
#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase : uint8_t { began = 0, moved = 1, stationary = 2, ended = 3, cancelled = 4 };

struct Touch {
  int id = 0;                   // 0 is the mouse; real fingers count from 1
  TouchPhase phase = TouchPhase::began;
  glm::vec2 position{0.0f};     // [Units: px] origin top-left
  glm::vec2 delta{0.0f};        // [Units: px] movement since the previous frame
  glm::vec2 start_position{0.0f};
};

// The keys the game uses. escape is the back key.
enum class Key : uint8_t { escape, space, r, num1, num2, w, a, s, d, up, down, left, right, enter, tab, count };
// "escape" (or "back"), "space", "r", "1", "2", "w", "a", "s", "d", "up",
// "down", "left", "right", "enter", "tab"; nullopt for anything else.
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

enum class PadButton : uint8_t { a, b, x, y, start, back, dpad_up, dpad_down, dpad_left, dpad_right, count };
// Sticks in [-1, 1] with +x right and +y pushed up; triggers in [0, 1].
enum class PadAxis : uint8_t { left_x, left_y, right_x, right_y, trigger_left, trigger_right, count };

class Input;

// Something that plays through the same input a person's fingers and keys
// fill: the built-in player. It reads what is on screen and injects touches
// and keys; it never drives the game directly. Leaving (destruction) removes
// it from the input it was added to.
class InputSource {
 public:
  virtual ~InputSource();
  // Once a frame at the end of Input::begin_frame, or with latching once a
  // fixed step in Input::begin_step, while synthetic input is on.
  virtual void feed(Input& input) = 0;

 private:
  friend class Input;
  Input* fed_by_ = nullptr;
};

class Input {
 public:
  Input() {
    touches_.reserve(kMaxTouches);
    extra_.reserve(kMaxTouches);
  }
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  void begin_frame();
  // Latching mode (see above); off by default, so a caller that reads once
  // a frame sees each frame's edges.
  void set_latching(bool on);
  bool latching() const { return latching_; }
  // Latching: a fixed step is about to read the input; the sources play.
  void begin_step();
  // A fixed step has read the input: its edges are spent.
  void consume();

  // Injection: the window, headless runs and scripts -------------------------
  // began adds (or restarts) the touch; moved and ended need a known id. A
  // touch that begins and ends in the same frame stays began for this frame
  // and reports ended in the next, so no tap is lost.
  void inject_touch(int id, TouchPhase phase, float x, float y);
  void inject_key(Key key, bool down);
  void inject_wheel(float dx, float dy);
  void inject_pointer(float x, float y);  // mouse position without a button
  // Losing focus cancels active touches and releases held keys and buttons,
  // since their releases would never arrive.
  void inject_focus(bool focused);
  void inject_pad_connected(bool connected);
  void inject_pad_button(PadButton button, bool down);
  void inject_pad_axis(PadAxis axis, float value);
  void inject_screen_size(int width, int height);
  void inject_quit() { quit_requested_ = true; }

  // Synthetic sources ---------------------------------------------------------
  // Fed in the order they were added; a source added twice is fed once.
  void add_source(InputSource* source);
  void remove_source(InputSource* source);
  // Off: no source is fed, so a synthetic player cannot touch, press or fire.
  void set_synthetic_enabled(bool on) { synthetic_enabled_ = on; }
  bool synthetic_enabled() const { return synthetic_enabled_; }
  size_t source_count() const { return sources_.size(); }

  // Reading -------------------------------------------------------------------
  // Every touch of this frame, including those that ended or were cancelled.
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* touch(int id) const;

  bool key_held(Key key) const { return held_[index(key)]; }
  bool key_pressed(Key key) const { return pressed_[index(key)]; }    // went down this frame
  bool key_released(Key key) const { return released_[index(key)]; }  // went up this frame

  glm::vec2 wheel() const { return wheel_; }  // this frame; +y away from the player
  glm::vec2 pointer() const { return pointer_; }

  bool pad_connected() const { return pad_connected_; }
  bool pad_connected_this_frame() const { return pad_connected_now_; }
  bool pad_disconnected_this_frame() const { return pad_disconnected_now_; }
  bool pad_held(PadButton b) const { return pad_held_[index(b)]; }
  bool pad_pressed(PadButton b) const { return pad_pressed_[index(b)]; }
  bool pad_released(PadButton b) const { return pad_released_[index(b)]; }
  float pad_axis(PadAxis axis) const { return pad_axes_[static_cast<size_t>(axis)]; }

  bool focused() const { return focused_; }
  bool focus_lost_this_frame() const { return focus_lost_now_; }
  bool focus_gained_this_frame() const { return focus_gained_now_; }

  glm::ivec2 screen_size() const { return {screen_w_, screen_h_}; }
  bool resized_this_frame() const { return resized_now_; }
  bool quit_requested() const { return quit_requested_; }
  void clear_quit_request() { quit_requested_ = false; }

 private:
  static constexpr size_t kMaxTouches = 16;
  static constexpr size_t kKeys = static_cast<size_t>(Key::count);
  static constexpr size_t kButtons = static_cast<size_t>(PadButton::count);
  static size_t index(Key k) { return static_cast<size_t>(k); }
  static size_t index(PadButton b) { return static_cast<size_t>(b); }
  // Bookkeeping beside each touch (same index in extra_ as in touches_).
  struct TouchExtra {
    glm::vec2 frame_start{0.0f};  // position at the start of the frame
    bool end_pending = false;     // ended in the frame it began
    TouchPhase pending_phase = TouchPhase::ended;
  };
  int find(int id) const;
  void release_all();
  void clear_edges();
  void feed_sources();

  std::vector<Touch> touches_;
  std::vector<TouchExtra> extra_;
  std::vector<InputSource*> sources_;
  bool synthetic_enabled_ = true;
  bool latching_ = false;
  bool consumed_ = true;  // latching: a step has read the input since the last feed

  std::bitset<kKeys> held_, pressed_, released_;
  std::bitset<kButtons> pad_held_, pad_pressed_, pad_released_;
  std::array<float, static_cast<size_t>(PadAxis::count)> pad_axes_{};
  glm::vec2 wheel_{0.0f};
  glm::vec2 pointer_{0.0f};
  bool pad_connected_ = false, pad_connected_now_ = false, pad_disconnected_now_ = false;
  bool focused_ = true, focus_lost_now_ = false, focus_gained_now_ = false;
  int screen_w_ = 0, screen_h_ = 0;
  bool resized_now_ = false;
  bool quit_requested_ = false;
};

// The game's input, filled by the window or by the headless runner.
Input& input();

}  // namespace engine
