/*
 * Checks that one rewarded view pays at most once, whatever the order, number or timing of the
 * ad's reports. The tests put a fake ad service behind the gateway, finish its loads by hand,
 * press a Reward_Ad_Flow and then play the service's part through the callbacks in `fake.h`. A
 * payment shows up as a true return from the flow's Update, so the tests count those returns frame
 * by frame. Spinner, device kind and save record live outside the flow.
 */
#include <gtest/gtest.h>

#include <memory>

#include "save/user_save_data_script.h"
#include "tests/services/ad_test_support.h"

namespace {

using namespace ads_test;
using services::Reward_Ad_Flow;

class RewardFlowTest : public AdsTest {
 protected:
  // Runs `frames` steps, calling the flow's per-frame step as a panel does,
  // and counts the rewards it hands out.
  int Pays(Reward_Ad_Flow& flow, int frames) {
    int paid = 0;
    Steps(frames, [&] { paid += flow.Update() ? 1 : 0; });
    return paid;
  }
};

// What the service reports after the view started, and what the viewer is owed.
struct Order {
  const char* name;
  std::vector<std::string> events;  // "reward", "hidden", "wait" (0.2 s)
  int owed;
};

TEST_F(RewardFlowTest, PaysExactlyOnceWhenEarnedWhateverTheReportOrder) {
  // One wait is 12 frames or 0.2 s, so the table fixes the grace time for a late reward from both
  // sides: 0.2 s after the close still pays, four waits or 0.8 s no longer do. A changed grace
  // time must stay between the two.
  const Order orders[] = {
      {"reward then close", {"reward", "hidden"}, 1},
      {"close then reward at once", {"hidden", "reward"}, 1},
      {"close then reward a moment later", {"hidden", "wait", "reward"}, 1},
      {"reward reported twice", {"reward", "reward", "hidden"}, 1},
      {"closed early", {"hidden"}, 0},
      {"reward long after the close", {"hidden", "wait", "wait", "wait", "wait", "reward"}, 0},
  };
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    // Each case needs a new fake, because the count of shows is expected to be exactly 1 after its
    // press.
    FakeAdService& fake = Use_Fake();
    fake.finish_load(AD_KIND::REWARD, true);
    Reward_Ad_Flow flow;
    ASSERT_TRUE(flow.Button_Visible());
    flow.Press();
    ASSERT_EQ(fake.shows[1], 1);
    EXPECT_TRUE(core::Link_Script::i().Loading_Rotate_Check()) << "the spinner shows during the view";
    EXPECT_FALSE(flow.Button_Visible()) << "no second press while one view runs";
    int paid = 0;
    for (const std::string& e : o.events) {
      if (e == "reward") fake.h.reward_received();
      if (e == "hidden") fake.h.hidden(AD_KIND::REWARD);
      if (e == "wait") paid += Pays(flow, 12);
    }
    // 90 frames are 1.5 s, long enough for the grace time to run out, so a second payment would
    // still be counted and Busy can fall back to false.
    paid += Pays(flow, 90);
    EXPECT_EQ(paid, o.owed);
    EXPECT_FALSE(flow.Busy());
    EXPECT_FALSE(core::Link_Script::i().Loading_Rotate_Check()) << "the spinner is gone after the view";
    fake.h.reward_received();  // a stray report after everything is over
    EXPECT_EQ(Pays(flow, 30), 0);
  }
}

TEST_F(RewardFlowTest, NoCallbackReachesAFlowWhoseOwnerIsGone) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  auto flow = std::make_unique<Reward_Ad_Flow>();
  flow->Analytics_Event = "AD_Test_Reward";
  flow->Press();
  ASSERT_EQ(fake.shows[1], 1);
  // The flow dies before either report arrives, so a callback still bound to it would run on freed
  // memory.
  flow.reset();  // the panel closed while its ad was on screen
  EXPECT_FALSE(core::Link_Script::i().Loading_Rotate_Check()) << "no spinner is left behind";
  fake.h.reward_received();
  fake.h.hidden(AD_KIND::REWARD);
  Seconds(1.0);
  EXPECT_FALSE(ads().Reward_Receive_Delegate);
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD)) << "the gateway went on to its next load";
}

TEST_F(RewardFlowTest, ErrorOpensTheAdFailedPopupAndPaysNothing) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  Reward_Ad_Flow flow;
  platform_.set_network_reachable(false);
  EXPECT_FALSE(flow.Button_Visible());
  flow.Press();  // pressed in the frame the network went away
  EXPECT_EQ(Pays(flow, 30), 0);
  EXPECT_NE(world_.find("Ad_Failed_UI_Panel"), nullptr);
  EXPECT_FALSE(core::Link_Script::i().Loading_Rotate_Check());
  EXPECT_EQ(fake.shows[1], 0);
}

TEST_F(RewardFlowTest, APressBeforeTheLoadWaitsForItThenShows) {
  FakeAdService& fake = Use_Fake();
  Reward_Ad_Flow flow;
  flow.Press();
  EXPECT_TRUE(flow.AD_Load_Operation_Check);
  EXPECT_EQ(Pays(flow, 30), 0);
  EXPECT_EQ(fake.shows[1], 0);
  fake.finish_load(AD_KIND::REWARD, true);
  EXPECT_EQ(Pays(flow, 1), 0);
  EXPECT_EQ(fake.shows[1], 1) << "the view starts in the first frame an ad is there";
  EXPECT_FALSE(flow.AD_Load_Operation_Check);
  fake.h.reward_received();
  fake.h.hidden(AD_KIND::REWARD);
  EXPECT_EQ(Pays(flow, 2), 1);
}

TEST_F(RewardFlowTest, AWaitForALoadThatNeverCompletesGivesUp) {
  Use_Fake();
  Reward_Ad_Flow flow;
  flow.Press();
  // Turns the limit in seconds into frames at 60 a second and adds 5, so that rounding cannot
  // leave the wait just short of its end.
  EXPECT_EQ(Pays(flow, static_cast<int>(Reward_Ad_Flow::kLoadWaitLimit * 60) + 5), 0);
  EXPECT_FALSE(flow.Busy());
  EXPECT_FALSE(core::Link_Script::i().Loading_Rotate_Check());
  EXPECT_NE(world_.find("Ad_Failed_UI_Panel"), nullptr);
}

TEST_F(RewardFlowTest, ShortcutsPayOnceWithoutShowingAnAd) {
  const struct {
    const char* name;
    bool package;
    core::DEFINE_DEVICE device;
  } cases[] = {{"ad package", true, core::DEFINE_DEVICE::DEVICE},
               {"development host", false, core::DEFINE_DEVICE::DEVELOPMENT_HOST}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeAdService& fake = Use_Fake();
    fake.finish_load(AD_KIND::REWARD, true);
    record().AD_Package = c.package;
    core::DEFINE_Script::Define_DEVICE = c.device;
    Reward_Ad_Flow flow;
    EXPECT_TRUE(flow.Button_Visible());
    flow.Press();
    EXPECT_EQ(Pays(flow, 10), 1);
    EXPECT_EQ(fake.shows[1], 0);
    // Both settings outlive the flow. Without this the package from the first case would still be
    // on in the second, and its payment would prove nothing about the development host.
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;
    record().AD_Package = false;
  }
}

TEST_F(RewardFlowTest, TwoFlowsEachGetOnlyTheirOwnView) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  Reward_Ad_Flow first, second;
  first.Press();
  fake.h.hidden(AD_KIND::REWARD);  // closed early
  Seconds(1.0);
  EXPECT_EQ(Pays(first, 1), 0);
  fake.finish_load(AD_KIND::REWARD, true);
  second.Press();
  fake.h.reward_received();
  fake.h.hidden(AD_KIND::REWARD);
  // The first flow is asked before the second, so it would show a payment here if the reports had
  // reached it too.
  EXPECT_EQ(Pays(first, 1), 0) << "the first panel's view is long over";
  EXPECT_EQ(Pays(second, 1), 1);
}

}  // namespace
