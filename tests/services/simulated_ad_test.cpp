/*
 * Runs the simulated ad service on a scripted timetable and checks what the gateway, the reward
 * flow and the overlay make of it. Start sets the script, hands a new service to the gateway and
 * starts it; after that the tests move time on by stepping frames. Many checks look just before
 * and just after a scripted moment, so the numbers given to Seconds depend on those in the script
 * and must change with them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/input.h"
#include "tests/services/ad_test_support.h"

namespace {

using namespace ads_test;
using services::Reward_Ad_Flow;
using services::Simulated_Ad_Service;

class SimulatedAdTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    if (HasFatalFailure()) return;
    // The hub's start step already began loads with the default script;
    // every test starts the gateway afresh with its own.
  }
  // Ownership of the service moves to the gateway, so the returned reference is good only until
  // the next Start replaces it.
  Simulated_Ad_Service& Start(const engine::Json& script) {
    Simulated_Ad_Service::Set_Script(script);
    auto service = std::make_unique<Simulated_Ad_Service>();
    Simulated_Ad_Service* raw = service.get();
    ads().Set_Service(std::move(service));
    ads().ADMAX_Init();
    return *raw;
  }
  engine::GameObject* Overlay() { return world_.find("SIMULATED_AD_Panel"); }
};

TEST_F(SimulatedAdTest, LoadsTakeTheirScriptedMoment) {
  Start({{"load", "ok"}, {"load_seconds", 1.0}});
  Seconds(0.9);
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  Seconds(0.2);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::INTERSTITIAL));
}

TEST_F(SimulatedAdTest, StartingTheGatewayAgainKeepsTheAdsItHolds) {
  Start({{"load_seconds", 0.5}});
  Seconds(0.6);
  ASSERT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  ads().ADMAX_Init();
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD)) << "the gateway starts from empty";
  // Two frames are far less than the 0.5 s a load takes, so the ad seen here must be the one the
  // service already held.
  Steps(2);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD)) << "and hears at once that the service has one";
}

TEST_F(SimulatedAdTest, UnscriptedLoadsLandWithinOneAndAHalfSeconds) {
  // An empty script leaves the load time to the service; the two looks, at 0.45 s and 1.55 s,
  // bracket the span it may pick from.
  Start(engine::Json::object());
  Seconds(0.45);
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  Seconds(1.1);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
}

// A list scripts one outcome per load, the last repeating. Loads go out in
// the order interstitial, rewarded, each taking 0.5 s: failures at 0.5 and
// 3.0 s, retries at 2.5 and 7.0 s, loaded at 7.5 s.
TEST_F(SimulatedAdTest, ScriptedFailuresRunTheBackOff) {
  // Both kinds draw from the one list, so each round uses two entries: two failures at 0.5 s, two
  // at 3.0 s, then the single ok serves both loads at 7.5 s. The waits between rounds double from
  // 2 s to 4 s.
  Start({{"load", {"fail", "fail", "fail", "fail", "ok"}}, {"load_seconds", 0.5}});
  const struct {
    double at;  // [Units: s] since the start
    int attempts;
    bool loaded;
  } timeline[] = {{0.4, 0, false}, {0.6, 1, false}, {2.9, 1, false}, {3.1, 2, false}, {7.4, 2, false}, {7.6, 0, true}};
  double now = 0.0;
  for (const auto& t : timeline) {
    Seconds(t.at - now);
    now = t.at;
    SCOPED_TRACE(t.at);
    EXPECT_EQ(ads().rewardedRetryAttempt, t.attempts);
    EXPECT_EQ(ads().interstitialRetryAttempt, t.attempts);
    EXPECT_EQ(ads().AD_IsLoad_Check(AD_KIND::REWARD), t.loaded);
    EXPECT_EQ(ads().AD_IsLoad_Check(AD_KIND::INTERSTITIAL), t.loaded);
  }
}

struct ViewCase {
  const char* view;
  int rewards;  // paid by the flow
  bool overlay;  // drawn while it runs
};

TEST_F(SimulatedAdTest, ScriptedViewsEndByThemselvesWithTheirOutcome) {
  const ViewCase cases[] = {{"complete", 1, true}, {"close_early", 0, true}, {"display_fail", 0, false}};
  for (const ViewCase& c : cases) {
    SCOPED_TRACE(c.view);
    // Countdown and closing delay add up to 2.5 s, so the 3 s watched below cover the whole view
    // and what follows its end.
    Start({{"load_seconds", 0.5}, {"view", c.view}, {"countdown_seconds", 2.0}, {"close_after_seconds", 0.5}});
    Seconds(0.6);
    ASSERT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
    world_.time().set_time_scale(1.0f);
    Reward_Ad_Flow flow;
    flow.Press();
    int paid = 0;
    bool overlay_seen = false, frozen = false;
    Seconds(3.0, [&] {
      paid += flow.Update() ? 1 : 0;
      overlay_seen |= Overlay() != nullptr;
      frozen |= world_.time().time_scale() == 0.0f;
    });
    EXPECT_EQ(paid, c.rewards);
    EXPECT_EQ(overlay_seen, c.overlay);
    EXPECT_EQ(frozen, c.overlay) << "game time stands still only while the ad is on screen";
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f) << "the time scale comes back";
    EXPECT_FALSE(flow.Busy());
  }
}

TEST_F(SimulatedAdTest, ThePlayerClosesWithTheButtonThatAppearsAfterTheCountdown) {
  Simulated_Ad_Service& service = Start({{"load_seconds", 0.1}, {"countdown_seconds", 3.0}});
  Seconds(0.2);
  Reward_Ad_Flow flow;
  flow.Press();
  Steps(2);
  engine::GameObject* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  engine::GameObject* close = overlay->find_descendant("Close_Button");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->active_self());
  // Two frames, about 0.03 s, are gone from the 3 s and the display still says 3: the remaining
  // seconds are rounded up.
  EXPECT_EQ(service.Current_View().seconds_left(), 3);
  service.Close_Pressed();  // not there yet: nothing happens
  EXPECT_TRUE(service.Current_View().active);
  int paid = 0;
  Seconds(3.1, [&] { paid += flow.Update() ? 1 : 0; });
  EXPECT_TRUE(close->active_self());
  EXPECT_TRUE(service.Current_View().active) << "unscripted, the ad waits for the player";
  auto* script = overlay->get_component<services::SIMULATED_AD_Script>();
  ASSERT_NE(script, nullptr);
  script->Button_Up_Event("Close_Button");
  Seconds(0.1, [&] { paid += flow.Update() ? 1 : 0; });
  EXPECT_EQ(paid, 1);
}

TEST_F(SimulatedAdTest, SkippingBeforeTheCountdownEndsWithoutAReward) {
  Simulated_Ad_Service& service = Start({{"load_seconds", 0.1}});
  Seconds(0.2);
  Reward_Ad_Flow flow;
  flow.Press();
  int paid = 0;
  Seconds(1.0, [&] { paid += flow.Update() ? 1 : 0; });
  service.Skip_Pressed();
  Seconds(1.0, [&] { paid += flow.Update() ? 1 : 0; });
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(service.Current_View().active);
  EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(SimulatedAdTest, TheBackKeyClosesTheAdAndNotThePanelUnderIt) {
  const struct {
    double pressed_at;
    int paid;
  } cases[] = {{1.0, 0}, {3.5, 1}};  // during the countdown, after it
  for (const auto& c : cases) {
    Start({{"load_seconds", 0.1}, {"countdown_seconds", 3.0}});
    Seconds(0.2);
    // The panel is opened before the ad, so one key press has two possible takers and only the ad
    // on top may act on it.
    core::Link_Script::i().Full_HP_Panel();
    Reward_Ad_Flow flow;
    flow.Press();
    int paid = 0;
    Seconds(c.pressed_at, [&] { paid += flow.Update() ? 1 : 0; });
    ASSERT_NE(Overlay(), nullptr);
    engine::input().begin_frame();
    // The key is down for exactly one stepped frame and released before the next second runs, so a
    // key still held cannot go on to close the panel as well.
    engine::input().inject_key(engine::Key::escape, true);
    world_.step_frame();
    world_.flush_destroyed();
    engine::input().inject_key(engine::Key::escape, false);
    engine::input().begin_frame();
    Seconds(1.0, [&] { paid += flow.Update() ? 1 : 0; });
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_NE(world_.find("HPFull_UI_Panel"), nullptr) << "the panel under the ad stays";
    EXPECT_EQ(paid, c.paid);
    // Clears the panel so that the next case finds its own and not this one. A failed EXPECT above
    // does not stop the test, hence the check for null.
    if (engine::GameObject* p = world_.find("HPFull_UI_Panel")) p->destroy();
    world_.flush_destroyed();
  }
}

// Headless: nobody can touch the close button, so an unscripted ad plays out
// at once; a script still decides when it wants to.
TEST_F(SimulatedAdTest, UnattendedRunsFinishUnscriptedAdsAtOnce) {
  Simulated_Ad_Service::Set_Unattended(true);
  const struct {
    engine::Json script;
    int frames_to_pay;  // at most
  } cases[] = {{{{"load_seconds", 0.1}}, 3}, {{{"load_seconds", 0.1}, {"countdown_seconds", 2.0}}, 125}};
  for (const auto& c : cases) {
    Start(c.script);
    Seconds(0.2);
    Reward_Ad_Flow flow;
    flow.Press();
    int frames = 0, paid = 0;
    while (paid == 0 && frames < 400) {
      Steps(1);
      ++frames;
      paid += flow.Update() ? 1 : 0;
    }
    EXPECT_EQ(paid, 1);
    EXPECT_LE(frames, c.frames_to_pay) << c.script.dump();
    // The two bounds form a window of 5 frames: 2.0 s of countdown are 120 frames, so the second
    // case must pay between frame 120 and 125. For the first case the lower bound is -2 and only
    // the upper one matters.
    EXPECT_GE(frames, c.frames_to_pay - 5) << c.script.dump();
  }
}

TEST_F(SimulatedAdTest, TheScriptFileInTheDataFolderIsRead) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/holdout_ads_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  services::Set_Analytics_Folder(dir);
  std::ofstream(std::string(dir) + "/ads.json") << R"({"load": "fail", "load_seconds": 0.2})";
  Simulated_Ad_Service::Set_Script(std::nullopt);
  ads().Set_Service(std::make_unique<Simulated_Ad_Service>());
  ads().ADMAX_Init();
  Seconds(0.3);
  // The service made above stays in place while the file changes below, so the later success also
  // shows that the script is read again after the start.
  EXPECT_EQ(ads().rewardedRetryAttempt, 1);
  // A damaged file is logged and ignored: loads succeed again.
  std::ofstream(std::string(dir) + "/ads.json") << "{not json";
  Seconds(2.0 + 1.6);  // the retry after 2 s, then an unscripted load of at most 1.5 s
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  std::filesystem::remove_all(dir);
}

}  // namespace
