#include "app/frontend.h"

#include "app/options.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace app {
namespace {

// Draws nothing and plays nothing; the interface is still laid out at the
// window size a player would have, so taps land where they would.
class HeadlessFrontend final : public Frontend {
 public:
  HeadlessFrontend(int width, int height, bool checksum) : size_(width, height), checksum_(checksum) {}
  bool begin_frame() override {
    engine::input().begin_frame();
    return true;
  }
  glm::ivec2 size() const override { return size_; }
  void attach(engine::World& world, engine::SceneManager&) override {
    world_ = &world;
    // Nobody sees the figures, unless a checksum folds every bone's pose.
    world.set_figures_seen(checksum_);
  }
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
  bool checksum_ = false;
  engine::World* world_ = nullptr;
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend(const Options& options) {
  return std::make_unique<HeadlessFrontend>(options.width, options.height, options.checksum);
}

}  // namespace app
