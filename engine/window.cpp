/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on Input.
 * create() either returns a Window whose window and context both exist, or releases what it made
 * and returns null, so the other methods use them unchecked. Once per frame poll_events() drains
 * the queue: helpers translate SDL keys, buttons and axes, and positions are converted to drawable
 * pixels. Impl holds what must last between frames: the open gamepad, the held mouse button and
 * the table giving each finger a steady touch id. Losing focus clears the fingers and the button.
 */
#include "engine/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "engine/input.h"
#include "engine/log.h"

namespace engine {

// Holds the SDL handles and the input state that outlives one poll. It has no destructor of its
// own: ~Window and the failure path of create() release the handles.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_GameController* pad = nullptr;
  // SDL's instance id for the open pad, by which its events are recognised. It is -1 exactly while
  // no pad is open.
  SDL_JoystickID pad_instance = -1;
  // Decides whether mouse motion counts as a drag of touch 0 or as mere hovering.
  bool left_down = false;
  // SDL finger ids mapped to our touch ids 1..N (0 is the mouse).
  std::array<SDL_FingerID, 15> fingers{};
  // Marks the live slots. A separate flag is needed because a stored finger id, zero included,
  // cannot say that its slot is free.
  std::array<bool, 15> finger_used{};

  // Looks for the finger among the live slots first, then, if create is set, takes the lowest free
  // one. Fingers 40 and 41 get ids 1 and 2; when 40 lifts, the next new finger gets 1 while 41
  // keeps 2.
  int touch_id_for(SDL_FingerID finger, bool create) {
    for (size_t i = 0; i < fingers.size(); ++i) {
      if (finger_used[i] && fingers[i] == finger) return static_cast<int>(i) + 1;
    }
    // A move or lift of a finger with no slot, for example one forgotten after a focus loss, gives
    // -1 and the caller drops it.
    if (!create) return -1;
    for (size_t i = 0; i < fingers.size(); ++i) {
      if (!finger_used[i]) {
        finger_used[i] = true;
        fingers[i] = finger;
        return static_cast<int>(i) + 1;
      }
    }
    // All 15 slots are taken, so a sixteenth finger is ignored until it is put down again with a
    // slot free.
    return -1;
  }
  // Clears only the flag; the stale finger id is overwritten on reuse. The range check makes 0
  // (the mouse) and -1 harmless.
  void free_finger(int id) {
    if (id >= 1 && id <= static_cast<int>(fingers.size())) finger_used[static_cast<size_t>(id - 1)] = false;
  }
  // Expects a device index, not an instance id. One pad is open at a time, so calls made while one
  // is open do nothing.
  void open_pad(int device_index, Input& input) {
    if (pad || !SDL_IsGameController(device_index)) return;
    pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
      log::warn("gamepad {} could not be opened: {}", device_index, SDL_GetError());
      return;
    }
    // Device indices shift as devices come and go, so the instance id is kept to match later
    // events.
    pad_instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    log::info("gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
    input.inject_pad_connected(true);
  }
  // Resets the handle and the id together, which lets open_pad accept another device.
  void close_pad(Input& input) {
    if (!pad) return;
    SDL_GameControllerClose(pad);
    pad = nullptr;
    pad_instance = -1;
    input.inject_pad_connected(false);
  }
  // Window points to drawable pixels.
  glm::vec2 scale() const {
    // The values start at 1 and zero sizes are guarded, so the factor falls back to 1 rather than
    // dividing by zero. A window 800 points wide with 1600 pixels gives 2, which puts a mouse x of
    // 100 at pixel 200.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {ww > 0 ? float(dw) / float(ww) : 1.0f, wh > 0 ? float(dh) / float(wh) : 1.0f};
  }
};

namespace {
// Scancodes name physical positions, so W, A, S and D keep their places on other keyboard layouts.
// A key with no entry yields nullopt and is ignored by poll_events.
std::optional<Key> key_of(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::escape;
    case SDL_SCANCODE_SPACE: return Key::space;
    case SDL_SCANCODE_R: return Key::r;
    case SDL_SCANCODE_1: return Key::num1;
    case SDL_SCANCODE_2: return Key::num2;
    case SDL_SCANCODE_W: return Key::w;
    case SDL_SCANCODE_A: return Key::a;
    case SDL_SCANCODE_S: return Key::s;
    case SDL_SCANCODE_D: return Key::d;
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::enter;
    case SDL_SCANCODE_TAB: return Key::tab;
    default: return std::nullopt;
  }
}

std::optional<PadButton> button_of(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::y;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::start;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::dpad_up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::dpad_down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::dpad_left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::dpad_right;
    default: return std::nullopt;
  }
}

// Scales a raw axis to -1..1 and flips both vertical axes so that up is positive. The raw range is
// lopsided: -32768 / 32767 is slightly below -1, hence the clamp; 32767 gives exactly 1.
void pad_axis(Input& input, uint8_t axis, int16_t raw) {
  float v = std::max(-1.0f, float(raw) / 32767.0f);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input.inject_pad_axis(PadAxis::left_x, v); break;
    case SDL_CONTROLLER_AXIS_LEFTY: input.inject_pad_axis(PadAxis::left_y, -v); break;  // SDL: +y is down
    case SDL_CONTROLLER_AXIS_RIGHTX: input.inject_pad_axis(PadAxis::right_x, v); break;
    case SDL_CONTROLLER_AXIS_RIGHTY: input.inject_pad_axis(PadAxis::right_y, -v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input.inject_pad_axis(PadAxis::trigger_left, v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input.inject_pad_axis(PadAxis::trigger_right, v); break;
    default: break;
  }
}
}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The steps depend on each other: video before the driver can be named, attributes before the
// window, the window before its context. Each failure that returns null logs its reason first.
std::unique_ptr<Window> Window::create(const std::string& title, int width, int height) {
  // Touches come as touches and the mouse as the mouse; we merge them ourselves.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With this left on, a click would also arrive as a finger and be reported under two touch ids.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Video may still be up from an earlier window. SDL counts initialisations, so it is started
  // only when it is not running.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::warn("no display, no window: {}", SDL_GetError());
    return nullptr;
  }
  // Without X11 or Wayland SDL falls back to its invisible drivers; that is
  // no display for a player. Asked for by name (SDL_VIDEODRIVER) they serve.
  const char* driver = SDL_GetCurrentVideoDriver();
  // A variable that is set but empty counts as not asked for.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
    log::warn("no display, no window (only SDL's '{}' video driver is available)", driver);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Missing gamepad support is only logged; the window works without it.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::warn("no gamepad support: {}", SDL_GetError());
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  auto impl = std::make_unique<Impl>();
  // A width of 0 or less becomes 64 and 10000 becomes 8192; the height is treated alike.
  width = std::clamp(width, 64, 8192);
  height = std::clamp(height, 64, 8192);
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
  // epoxy reports the version as ten times major plus minor, so 3.3 is 33. It needs a current
  // context, which SDL_GL_CreateContext leaves behind; the null test must therefore come first.
  if (!impl->context || epoxy_gl_version() < 33) {
    log::warn("no OpenGL 3.3 window: {}", impl->window ? SDL_GetError() : "window creation failed");
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return nullptr;  // video stays initialised, see ~Window
  }
  // The swap interval applies to the current context, so this has to follow its creation. A
  // refusal does not fail the window.
  if (SDL_GL_SetSwapInterval(1) != 0) log::info("no vsync: {}", SDL_GetError());
  log::info("window {}x{} ({}), {} / {}", width, height, SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Releases in reverse order of dependence: the pad before its subsystem, the context before the
// window it belongs to.
Window::~Window() {
  if (impl_->pad) SDL_GameControllerClose(impl_->pad);
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // SDL video stays up until the process ends: quitting it unloads the GL
  // driver, whose few exit-time allocations then show as leaks of an unknown
  // module that no sanitizer suppression can name. A later window reuses it.
}

// Asks SDL on each call instead of caching, so the answer follows a resize even before its event
// is polled.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void Window::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warn("window: cannot switch full screen {}: {}", on ? "on" : "off", SDL_GetError());
  }
}

bool Window::set_vsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
  log::info("window: vsync stays {}: {}", on ? "off" : "on", SDL_GetError());
  return false;
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

// Mouse events carry window points and are multiplied by the scale; finger events carry fractions
// of the window and are multiplied by the drawable size. Both reach Input in the same pixel space.
void Window::poll_events(Input& input) {
  Impl& w = *impl_;
  const glm::vec2 s = w.scale();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(w.window, &dw, &dh);
  // Sent on every poll, so Input has a size before any resize event has occurred.
  input.inject_screen_size(dw, dh);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: input.inject_quit(); break;
      case SDL_APP_WILLENTERBACKGROUND: input.inject_focus(false); break;
      case SDL_APP_DIDENTERFOREGROUND: input.inject_focus(true); break;
      case SDL_WINDOWEVENT:
        // Logged: a lost focus pauses a stage and lets go of every press, which
        // explains a press that "did nothing" (another window opened on top).
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (input.focused()) log::info("window: focus lost");
          input.inject_focus(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          if (!input.focused()) log::info("window: focus back");
          input.inject_focus(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // Refreshed here because finger events later in the same queue are scaled by dw and dh.
          SDL_GL_GetDrawableSize(w.window, &dw, &dh);
          input.inject_screen_size(dw, dh);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // The system's auto-repeat is dropped, so holding a key counts as one press.
        if (e.key.repeat) break;
        if (auto k = key_of(e.key.keysym.scancode)) input.inject_key(*k, e.type == SDL_KEYDOWN);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Skips mouse events SDL makes up from touches, which arrive as fingers already, and every
        // button but the left.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        w.left_down = e.type == SDL_MOUSEBUTTONDOWN;
        input.inject_touch(0, w.left_down ? TouchPhase::began : TouchPhase::ended, float(e.button.x) * s.x,
                           float(e.button.y) * s.y);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (w.left_down) {
          input.inject_touch(0, TouchPhase::moved, float(e.motion.x) * s.x, float(e.motion.y) * s.y);
        } else {
          input.inject_pointer(float(e.motion.x) * s.x, float(e.motion.y) * s.y);
        }
        break;
      case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, so a preciseY of -1.5 becomes 1.5, as on an
        // ordinary wheel.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.inject_wheel(e.wheel.preciseX * flip, e.wheel.preciseY * flip);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        bool down = e.type == SDL_FINGERDOWN;
        // Only a finger going down may claim a slot; moves and lifts must find an existing one.
        int id = w.touch_id_for(e.tfinger.fingerId, down);
        if (id < 0) break;
        // An x of 0.5 on a drawable 1920 pixels wide gives 960.
        float x = e.tfinger.x * float(dw), y = e.tfinger.y * float(dh);
        TouchPhase phase = down ? TouchPhase::began : e.type == SDL_FINGERUP ? TouchPhase::ended : TouchPhase::moved;
        input.inject_touch(id, phase, x, y);
        // The slot is freed after the ended phase is sent, so the id stays reserved until its
        // touch is over.
        if (e.type == SDL_FINGERUP) w.free_finger(id);
        break;
      }
      // For this event "which" is a device index, while for the removal below it is an instance
      // id.
      case SDL_CONTROLLERDEVICEADDED: w.open_pad(e.cdevice.which, input); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (w.pad && e.cdevice.which == w.pad_instance) {
          log::info("gamepad disconnected");
          w.close_pad(input);
          // open_pad returns at once when a pad is open, so the first device that opens wins and
          // the remaining turns do nothing.
          for (int i = 0; i < SDL_NumJoysticks(); ++i) w.open_pad(i, input);  // fall back to another one
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        // Input from pads other than the open one is ignored.
        if (e.cbutton.which != w.pad_instance) break;
        if (auto b = button_of(e.cbutton.button)) input.inject_pad_button(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which == w.pad_instance) pad_axis(input, e.caxis.axis, e.caxis.value);
        break;
      default: break;
    }
  }
  // A focus loss cancels the touches; forget their fingers and the held button too.
  if (input.focus_lost_this_frame()) {
    // Fingers still on the screen now have no slot, so their later moves and lifts are dropped
    // until they touch down anew.
    w.finger_used.fill(false);
    w.left_down = false;
  }
}

}  // namespace engine
