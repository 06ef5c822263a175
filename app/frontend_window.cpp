/*
 * Runs the game in a real window with a GL renderer and, where there is one, an audio device. The
 * factory builds window and renderer and hands both to the frontend, which owns them. Each frame
 * begin_frame gathers input and reports a quit, then render draws the world, the interface over
 * it, saves queued screenshots and swaps. attach must come before layout or drawing, which use the
 * world pointer.
 */
#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/options.h"
#include "core/desktop_settings.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "engine/world.h"

namespace app {
namespace {

class WindowFrontend final : public Frontend {
 public:
  WindowFrontend(std::unique_ptr<engine::Window> window, std::unique_ptr<engine::Renderer> renderer)
      : window_(std::move(window)), renderer_(std::move(renderer)) {
    audio_ = engine::make_device_audio();
    // Without a device audio_ stays null and the engine's current audio is left in place.
    if (audio_) engine::set_audio(audio_.get());
    // The hook holds a raw window pointer, so it must not outlive window_.
    core::Desktop_Settings::Apply_Full_Screen = [w = window_.get()](bool on) { w->set_fullscreen(on); };
  }
  ~WindowFrontend() override {
    // The hook and the engine's audio pointer are cleared before what they point at is destroyed,
    // and the renderer goes before the window it draws in.
    core::Desktop_Settings::Apply_Full_Screen = nullptr;
    engine::set_audio(nullptr);
    audio_.reset();
    renderer_.reset();
    window_.reset();
  }

  void attach(engine::World& world, engine::SceneManager&) override { world_ = &world; }

  bool begin_frame() override {
    auto& input = engine::input();
    input.begin_frame();
    window_->poll_events(input);
    if (input.focus_lost_this_frame()) engine::audio().pause_all(true);
    if (input.focus_gained_this_frame()) engine::audio().pause_all(false);
    return !input.quit_requested();
  }

  glm::ivec2 size() const override { return {window_->width(), window_->height()}; }

  void layout_interface() override { engine::ui::system().layout(*world_, window_->width(), window_->height()); }

  void render() override {
    apply_render_quality();
    renderer_->begin_frame(window_->width(), window_->height());
    renderer_->draw_world(*world_);
    engine::ui::system().draw(*world_, *renderer_);
    renderer_->end_frame();
    // Saved before the swap, after which the back buffer's contents are no longer guaranteed.
    for (const auto& path : screenshots_) renderer_->screenshot(path);
    screenshots_.clear();
    drew_ = true;
    window_->swap();
    // Audio advances by one fixed step per drawn frame, not by measured time.
    engine::audio().update(engine::Time::kFixedStep);
  }

  void request_screenshot(const std::string& path) override { screenshots_.push_back(path); }

  bool screenshot_now(const std::string& path) override {
    if (!drew_) return false;
    // The back buffer holds the last frame until the next one is drawn; draw
    // it again so the picture is exactly what the player saw last.
    renderer_->begin_frame(window_->width(), window_->height());
    renderer_->draw_world(*world_);
    engine::ui::system().draw(*world_, *renderer_);
    renderer_->end_frame();
    // No swap follows, so this redraw is not presented; the world scale stays as the last render
    // set it.
    return renderer_->screenshot(path);
  }

 private:
  // The render quality the game chose (the platform's render size against
  // the screen's) scales the world; the interface stays at full size.
  void apply_render_quality() {
    const engine::Platform& p = engine::platform();
    float scale = 1.0f;
    // Either height unset leaves the scale at 1; 720 against 1080 gives about 0.67.
    if (p.render_height() > 0 && p.screen_height() > 0) {
      scale = static_cast<float>(p.render_height()) / static_cast<float>(p.screen_height());
    }
    renderer_->set_world_scale(scale);
  }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::Audio> audio_;
  engine::World* world_ = nullptr;
  std::vector<std::string> screenshots_;
  bool drew_ = false;
};

}  // namespace

std::unique_ptr<Frontend> make_window_frontend(const Options& options) {
  auto window = engine::Window::create("Holdout", options.width, options.height);
  if (!window) return nullptr;
  // Zero asks for no frame cap, so vsync must go too; an unset rate leaves it alone.
  if (options.frame_rate && *options.frame_rate == 0) window->set_vsync(false);
  auto renderer = engine::create_gl_renderer();
  if (!renderer) return nullptr;
  return std::make_unique<WindowFrontend>(std::move(window), std::move(renderer));
}

}  // namespace app
