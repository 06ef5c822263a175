/*
 * Holds the input state the game polls, built from injected touches, keys, wheel, pad, focus and
 * size events. The inject_* calls change lasting values such as held keys and axes, and also set
 * edges such as presses, which clear_edges wipes. Without latching, begin_frame wipes the edges
 * and feeds the sources; with latching, each fixed step calls begin_step, reads, then calls
 * consume. touches_ and extra_ are parallel vectors, so an entry added to or dropped from one must
 * be added to or dropped from the other.
 */
#include "engine/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Indexed by the value of Key, so the names must keep the enum's order; both lookups below depend
// on it.
constexpr std::array<std::string_view, static_cast<size_t>(Key::count)> kKeyNames = {
    "escape", "space", "r", "1", "2", "w", "a", "s", "d", "up", "down", "left", "right", "enter", "tab"};

bool is_over(TouchPhase p) { return p == TouchPhase::ended || p == TouchPhase::cancelled; }
}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  // A second spelling for reading only: key_name gives "escape" back.
  if (name == "back") return Key::escape;
  for (size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view key_name(Key key) {
  size_t i = static_cast<size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

void Input::begin_frame() {
  // Latching: edges wait for a fixed step and the sources play in begin_step.
  if (latching_) return;
  clear_edges();
  feed_sources();
}

void Input::begin_step() {
  // The synthetic player plays once per step it has seen, like a person who
  // reacts to what the game showed, whatever the frame rate.
  if (!latching_ || !consumed_) return;
  // Cleared before feeding, so a second begin_step without a consume in between feeds nothing.
  consumed_ = false;
  feed_sources();
}

void Input::feed_sources() {
  if (!synthetic_enabled_) return;
  // By index: a source may add or remove sources while it is fed.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->feed(*this);
}

void Input::consume() {
  if (!latching_) return;
  clear_edges();
  consumed_ = true;
}

void Input::set_latching(bool on) {
  latching_ = on;
  // Counts as consumed from the start, so the first begin_step after the switch feeds the sources.
  consumed_ = true;
}

void Input::clear_edges() {
  // Touches reported as over last time leave now.
  size_t kept = 0;
  // Live touches slide down over finished ones and keep their order: of A, B, C with B over, C
  // moves to index 1 and both vectors shrink to 2.
  for (size_t i = 0; i < touches_.size(); ++i) {
    if (is_over(touches_[i].phase)) continue;
    touches_[kept] = touches_[i];
    extra_[kept] = extra_[i];
    ++kept;
  }
  touches_.resize(kept);
  extra_.resize(kept);
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    TouchExtra& e = extra_[i];
    t.delta = glm::vec2(0.0f);
    // A tap's held-back end comes out here: began in one frame, ended in the next, dropped by the
    // call after that.
    if (e.end_pending) {
      t.phase = e.pending_phase;
      e.end_pending = false;
    } else {
      t.phase = TouchPhase::stationary;
    }
    e.frame_start = t.position;
  }
  pressed_.reset();
  released_.reset();
  pad_pressed_.reset();
  pad_released_.reset();
  wheel_ = glm::vec2(0.0f);
  pad_connected_now_ = pad_disconnected_now_ = false;
  focus_lost_now_ = focus_gained_now_ = false;
  resized_now_ = false;
}

InputSource::~InputSource() {
  // Source and Input each clear the other's pointer when destroyed, so either may go first.
  if (fed_by_) fed_by_->remove_source(this);
}

Input::~Input() {
  for (InputSource* s : sources_) s->fed_by_ = nullptr;
}

void Input::add_source(InputSource* source) {
  if (!source || std::find(sources_.begin(), sources_.end(), source) != sources_.end()) return;
  // A source belongs to one Input at a time; adding it here takes it out of the previous one.
  if (source->fed_by_ && source->fed_by_ != this) source->fed_by_->remove_source(source);
  sources_.push_back(source);
  source->fed_by_ = this;
}

void Input::remove_source(InputSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it == sources_.end()) return;
  sources_.erase(it);
  source->fed_by_ = nullptr;
}

int Input::find(int id) const {
  // Only a live touch counts, so a finger that lands again with the id of one just ended gets its
  // own entry.
  for (size_t i = touches_.size(); i-- > 0;) {
    if (touches_[i].id == id && !is_over(touches_[i].phase)) return static_cast<int>(i);
  }
  return -1;
}

const Touch* Input::touch(int id) const {
  // The live touch wins over a finished one with the same id.
  if (int i = find(id); i >= 0) return &touches_[static_cast<size_t>(i)];
  for (const Touch& t : touches_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

void Input::inject_touch(int id, TouchPhase phase, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const glm::vec2 p(x, y);
  pointer_ = p;
  int i = find(id);
  if (phase == TouchPhase::began) {
    if (i < 0) {
      // A touch of the same id that ended this frame stays listed as ended.
      if (touches_.size() >= kMaxTouches) return;
      touches_.push_back(Touch{});
      extra_.push_back(TouchExtra{});
      i = static_cast<int>(touches_.size() - 1);
    }
    Touch& t = touches_[static_cast<size_t>(i)];
    t = Touch{id, TouchPhase::began, p, glm::vec2(0.0f), p};
    extra_[static_cast<size_t>(i)] = TouchExtra{p, false, TouchPhase::ended};
    return;
  }
  if (i < 0) return;  // moves and ends of touches we never saw begin
  Touch& t = touches_[static_cast<size_t>(i)];
  TouchExtra& e = extra_[static_cast<size_t>(i)];
  if (e.end_pending) return;
  t.position = p;
  // Measured from the start of the frame, not from the last event: from x = 10, moves to 13 and
  // then 18 leave a delta of 8.
  t.delta = p - e.frame_start;
  switch (phase) {
    case TouchPhase::moved:
    case TouchPhase::stationary:
      if (t.phase != TouchPhase::began && t.delta != glm::vec2(0.0f)) t.phase = TouchPhase::moved;
      break;
    case TouchPhase::ended:
    case TouchPhase::cancelled:
      // Overwriting began here would hide the press from the reader, so the end waits in extra_
      // for clear_edges.
      if (t.phase == TouchPhase::began) {
        e.end_pending = true;
        e.pending_phase = phase;
      } else {
        t.phase = phase;
      }
      break;
    case TouchPhase::began:
      break;
  }
}

void Input::inject_key(Key key, bool down) {
  size_t k = index(key);
  if (k >= kKeys) return;
  // Only a change of state makes an edge, so repeated downs of a held key add no presses.
  if (down && !held_[k]) {
    held_[k] = true;
    pressed_[k] = true;
  } else if (!down && held_[k]) {
    held_[k] = false;
    released_[k] = true;
  }
}

void Input::inject_wheel(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  wheel_ += glm::vec2(dx, dy);
}

void Input::inject_pointer(float x, float y) {
  if (std::isfinite(x) && std::isfinite(y)) pointer_ = {x, y};
}

void Input::release_all() {
  for (size_t k = 0; k < kKeys; ++k) {
    if (held_[k]) inject_key(static_cast<Key>(k), false);
  }
  for (size_t b = 0; b < kButtons; ++b) {
    if (pad_held_[b]) inject_pad_button(static_cast<PadButton>(b), false);
  }
}

void Input::inject_focus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (focused) {
    focus_gained_now_ = true;
    return;
  }
  focus_lost_now_ = true;
  for (size_t i = 0; i < touches_.size(); ++i) {
    if (is_over(touches_[i].phase)) continue;
    touches_[i].phase = TouchPhase::cancelled;
    extra_[i].end_pending = false;
  }
  release_all();
}

void Input::inject_pad_connected(bool connected) {
  if (connected == pad_connected_) return;
  pad_connected_ = connected;
  if (connected) {
    pad_connected_now_ = true;
    return;
  }
  pad_disconnected_now_ = true;
  for (size_t b = 0; b < kButtons; ++b) {
    // Goes through inject_pad_button so that a held B lets go of escape too.
    if (pad_held_[b]) inject_pad_button(static_cast<PadButton>(b), false);
  }
  pad_axes_.fill(0.0f);
}

void Input::inject_pad_button(PadButton button, bool down) {
  size_t b = index(button);
  if (b >= kButtons) return;
  // B is the back key wherever the game asks for one.
  if (button == PadButton::b && down != pad_held_[b]) inject_key(Key::escape, down);
  // Must follow the escape check, which compares `down` with the old pad_held_ value.
  if (down && !pad_held_[b]) {
    pad_held_[b] = true;
    pad_pressed_[b] = true;
  } else if (!down && pad_held_[b]) {
    pad_held_[b] = false;
    pad_released_[b] = true;
  }
}

void Input::inject_pad_axis(PadAxis axis, float value) {
  size_t a = static_cast<size_t>(axis);
  if (a >= pad_axes_.size()) return;
  if (!std::isfinite(value)) value = 0.0f;
  bool trigger = axis == PadAxis::trigger_left || axis == PadAxis::trigger_right;
  // Triggers stop at 0 and sticks at -1: an input of -1.5 becomes 0 or -1.
  pad_axes_[a] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::inject_screen_size(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (width == screen_w_ && height == screen_h_) return;
  screen_w_ = width;
  screen_h_ = height;
  resized_now_ = true;
}

Input& input() {
  static Input the_input;
  return the_input;
}

}  // namespace engine
