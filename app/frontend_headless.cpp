#include "app/frontend.h"

#include "app/options.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace app {
namespace {

// Draws nothing and plays nothing; the interface is still laid out at the
// window size a player would have, so taps land where they would.
class HeadlessFrontend final : public Frontend {
 public:
  HeadlessFrontend(int width, int height) : size_(width, height) {}
  bool begin_frame() override {
    engine::input().begin_frame();
    return true;
  }
  glm::ivec2 size() const override { return size_; }
  void attach(engine::World& world, engine::SceneManager&) override { world_ = &world; }
  // Nothing is drawn, but the interface is laid out as it would be (after
  // every step, so nothing is left to do once a frame).
  void layout_interface() override { engine::ui::system().layout(*world_, size_.x, size_.y); }
  void render() override {}
  void request_screenshot(const std::string& path) override {
    engine::log::warn("screenshot {} skipped: headless runs draw nothing", path);
  }
  bool screenshot_now(const std::string&) override { return false; }

 private:
  glm::ivec2 size_;
  engine::World* world_ = nullptr;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend(const Options& options) {
  return std::make_unique<HeadlessFrontend>(options.width, options.height);
}

}  // namespace app
