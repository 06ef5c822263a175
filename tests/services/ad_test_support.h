// A hub, the ad gateway and a scripted stand-in for the mediation service,
// wired into the hand-stepped test world.
#pragma once

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "services/ad_max_script.h"
#include "services/analytics.h"
#include "services/simulated_ad_service.h"
#include "tests/support/game_test.h"

namespace ads_test {

using services::AD_KIND;
using services::AD_MAX_Script;
using services::AD_RECEIVE_RESULT;

// Answers only when the test says so.
class FakeAdService final : public services::Ad_Service {
 public:
  // Filled in by initialise(). Tests call these handlers themselves to play the service's part,
  // for example h.hidden(k) to close an ad.
  Handlers h;
  std::string sdk_key;
  // The arrays are indexed through I(): slot 1 is REWARD, slot 0 takes the other kind.
  int loads[2] = {0, 0};
  int shows[2] = {0, 0};
  bool is_ready[2] = {false, false};

  static int I(AD_KIND k) { return k == AD_KIND::REWARD ? 1 : 0; }
  // The initialised callback runs inside this call, so the handlers must be stored before it is
  // made.
  void initialise(const std::string& key, Handlers handlers) override {
    sdk_key = key;
    h = std::move(handlers);
    h.initialised();
  }
  void load(AD_KIND k, const std::string&) override { ++loads[I(k)]; }
  bool ready(AD_KIND k) const override { return is_ready[I(k)]; }
  // Showing uses up the loaded ad, so another finish_load() is needed before the next one. Nothing
  // closes the ad or pays here; the test does that through h.
  void show(AD_KIND k, const std::string&) override {
    ++shows[I(k)];
    is_ready[I(k)] = false;
  }
  // The ready flag is set before the callback, so code that asks ready() from inside loaded()
  // already sees true. A failure leaves the flag as it was.
  void finish_load(AD_KIND k, bool ok, int code = 204) {
    if (ok) {
      is_ready[I(k)] = true;
      h.loaded(k);
    } else {
      h.load_failed(k, code);
    }
  }
};

class AdsTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in the base SetUp ends just that function, so it has to be asked for here
    // before the world is used.
    if (HasFatalFailure()) return;
    game::register_game_components();
    services::Simulated_Ad_Service::Set_Script(std::nullopt);
    services::Set_Analytics_Folder({});
    // Keeps the last 256 messages; Logged() can't find a line pushed out by later ones.
    log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    engine::log::logger().sinks().push_back(log_);
    core::Link_Script::i();
    world_.step_frame();  // the hub's start step initialises the gateway once
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;
  }
  void TearDown() override {
    auto& sinks = engine::log::logger().sinks();
    // The logger outlives the test, so without this the sinks of finished tests would pile up in
    // it.
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(log_));
    services::Simulated_Ad_Service::Set_Script(std::nullopt);
    services::Simulated_Ad_Service::Set_Unattended(false);
    services::Set_Analytics_Folder({});
    GameTest::TearDown();
  }

  // The gateway with the fake service in place and started.
  FakeAdService& Use_Fake() {
    auto fake = std::make_unique<FakeAdService>();
    // The pointer is taken before the move. The gateway owns the fake from then on, and the
    // returned reference lasts as long as the gateway keeps it.
    FakeAdService* raw = fake.get();
    ads().Set_Service(std::move(fake));
    ads().ADMAX_Init();
    return *raw;
  }
  AD_MAX_Script& ads() { return AD_MAX_Script::i(); }

  // Fixed steps of 1/60 s of game and real time.
  void Steps(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      world_.step_frame();
      if (each) each();
    }
  }
  // Adding 0.5 rounds to the nearest step: a product of 17.999 gives 18 steps where plain
  // truncation would give 17.
  void Seconds(double s, const std::function<void()>& each = {}) { Steps(static_cast<int>(s * 60.0 + 0.5), each); }

  bool Logged(const std::string& line) const {
    for (const std::string& l : log_->last_formatted()) {
      if (l.find(line) != std::string::npos) return true;
    }
    return false;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
};

}  // namespace ads_test
