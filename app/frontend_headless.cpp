#include "app/frontend.h"

#include "engine/log.h"

namespace app {
namespace {

class HeadlessFrontend final : public Frontend {
 public:
  void attach(engine::World&, engine::SceneManager&) override {}
  bool begin_frame() override { return true; }
  void render() override {}
  void inject_touch(int, float, float) override {}
  bool inject_key(const std::string&) override { return true; }
  void request_screenshot(const std::string& path) override {
    engine::log::warn("screenshot {} skipped: headless runs draw nothing", path);
  }
  bool screenshot_now(const std::string&) override { return false; }
};

}  // namespace

std::unique_ptr<Frontend> make_headless_frontend() { return std::make_unique<HeadlessFrontend>(); }

}  // namespace app
