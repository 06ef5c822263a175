/*
 * Drives the ad manager through a fake ad service, so that loads, failures, closes and rewards
 * happen when a test says so. Use_Fake comes first and leaves one load of each kind pending;
 * finish_load settles a pending load, and the handlers in fake.h report what happens to an ad on
 * screen. Steps and Seconds move the time on which retries depend. In the loads and shows
 * counters, index 0 is the interstitial and index 1 the rewarded ad.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/services/ad_test_support.h"

namespace {

using namespace ads_test;
using Reward_State = AD_MAX_Script::REWARD_LOAD_STATE;

TEST(AdRetryDelay, DoublesFromTwoSecondsAndStopsAtSixtyFour) {
  // The delay is two to the power of the failure count, with the exponent held at 6: 3 failures
  // give 8 s, while 7 and 40 both give 64 s.
  const std::pair<int, double> table[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {40, 64}};
  for (auto [failures, seconds] : table) EXPECT_DOUBLE_EQ(AD_MAX_Script::Retry_Delay(failures), seconds) << failures;
}

TEST_F(AdsTest, StartingLoadsOneOfEachKindWithTheBuildsKey) {
  FakeAdService& fake = Use_Fake();
  EXPECT_EQ(fake.loads[0], 1);
  EXPECT_EQ(fake.loads[1], 1);
  // Only lengths are compared here, so a build setting of another length fails the test.
  EXPECT_EQ(fake.sdk_key.size(), 86u) << "the key comes from the build settings";
  EXPECT_EQ(ads().RewardedAdUnitId.size(), 16u);
  EXPECT_EQ(ads().Reward_Load_State, Reward_State::LOADING);
  EXPECT_FALSE(Logged(fake.sdk_key)) << "the key never reaches the log";
}

// Each failed rewarded load is retried after its delay and no sooner; the
// seventh and later wait 64 s; a success starts the sequence again.
TEST_F(AdsTest, FailedLoadsRetryAfterTwoFourEightAndAtMostSixtyFourSeconds) {
  FakeAdService& fake = Use_Fake();
  const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int n = 0; n < 8; ++n) {
    // The count already includes the load made at the start and earlier retries, so each pass
    // compares against its own starting point.
    const int loads_before = fake.loads[1];
    fake.finish_load(AD_KIND::REWARD, false, 204);
    EXPECT_EQ(ads().rewardedRetryAttempt, n + 1);
    EXPECT_EQ(ads().Reward_Load_State, Reward_State::EMPTY);
    EXPECT_DOUBLE_EQ(ads().Retry_Remaining(AD_KIND::REWARD), expected[n]);
    char line[96];
    // %g prints whole seconds without decimals, giving "2s" rather than "2.000000s", which the
    // logged text must match exactly.
    std::snprintf(line, sizeof line, "Rewarded ad failed to load with error code: 204\nRetrying in %gs...", expected[n]);
    EXPECT_TRUE(Logged(line)) << line;
    // At 60 steps a second, a 2 s delay is 120 steps: 119 must not trigger the retry, and the two
    // further steps carry time past the deadline to 121. The retry then leaves a load pending for
    // the next pass to fail.
    Steps(static_cast<int>(expected[n] * 60) - 1);
    EXPECT_EQ(fake.loads[1], loads_before) << "not before " << expected[n] << " s";
    Steps(2);
    EXPECT_EQ(fake.loads[1], loads_before + 1) << "retried after " << expected[n] << " s";
    EXPECT_EQ(ads().Reward_Load_State, Reward_State::LOADING);
  }
  EXPECT_EQ(fake.loads[0], 1) << "the interstitial's sequence is its own";
  // This completes the load that the eighth retry left pending.
  fake.finish_load(AD_KIND::REWARD, true);
  EXPECT_EQ(ads().rewardedRetryAttempt, 0);
  EXPECT_EQ(ads().Reward_Load_State, Reward_State::COMPLETE);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  // Shown, closed, and the next load fails: the sequence starts again at 2 s.
  ads().AD_Show(AD_KIND::REWARD, [](AD_RECEIVE_RESULT) {});
  // Closing the ad starts the next load at once, which gives the following finish_load something
  // to fail. The count goes from 0 to 1, hence 2 s.
  fake.h.hidden(AD_KIND::REWARD);
  fake.finish_load(AD_KIND::REWARD, false, 204);
  EXPECT_DOUBLE_EQ(ads().Retry_Remaining(AD_KIND::REWARD), 2.0);
}

TEST_F(AdsTest, InterstitialFailuresLogTheirOwnLine) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::INTERSTITIAL, false, -1009);
  EXPECT_TRUE(Logged("Interstitial failed to load with error code: -1009\nRetrying in 2s..."));
  EXPECT_EQ(ads().interstitialRetryAttempt, 1);
  EXPECT_EQ(ads().rewardedRetryAttempt, 0);
}

TEST_F(AdsTest, ShowingWithoutNetworkAnswersErrorAndLeavesTheLoadStateAlone) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  // The network goes away only after the load has completed, so the load check must turn false
  // because of the network while the stored state stays COMPLETE.
  platform_.set_network_reachable(false);
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD)) << "no network: nothing is loaded as far as callers know";
  std::vector<AD_RECEIVE_RESULT> got;
  ads().AD_Show(AD_KIND::REWARD, [&](AD_RECEIVE_RESULT r) { got.push_back(r); });
  EXPECT_EQ(got, std::vector<AD_RECEIVE_RESULT>{AD_RECEIVE_RESULT::ERROR});
  EXPECT_EQ(ads().Reward_Load_State, Reward_State::COMPLETE);
  EXPECT_EQ(fake.shows[1], 0);
  EXPECT_FALSE(ads().Reward_Receive_Delegate) << "an ERROR caller is not kept";
  platform_.set_network_reachable(true);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
}

TEST_F(AdsTest, AClosedRewardedAdIsNotLoadedUntilTheNextLoadCompletes) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  std::vector<AD_RECEIVE_RESULT> got;
  ads().AD_Show(AD_KIND::REWARD, [&](AD_RECEIVE_RESULT r) { got.push_back(r); });
  EXPECT_EQ(fake.shows[1], 1);
  // The reward arrives before the close, and the caller must hear both in that order, since END is
  // the last result it gets.
  fake.h.reward_received();
  fake.h.hidden(AD_KIND::REWARD);
  EXPECT_EQ(got, (std::vector<AD_RECEIVE_RESULT>{AD_RECEIVE_RESULT::REWORD, AD_RECEIVE_RESULT::END}));
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
  EXPECT_EQ(fake.loads[1], 2) << "a new load starts at once";
  // Three seconds is longer than the first retry delay, which shows that time passing alone
  // neither makes the ad ready nor stands in for a completed load.
  Seconds(3.0);
  EXPECT_FALSE(ads().AD_IsLoad_Check(AD_KIND::REWARD)) << "still loading";
  fake.finish_load(AD_KIND::REWARD, true);
  EXPECT_TRUE(ads().AD_IsLoad_Check(AD_KIND::REWARD));
}

TEST_F(AdsTest, DisplayFailureLogsEndsTheCallerAndReloads) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::REWARD, true);
  fake.finish_load(AD_KIND::INTERSTITIAL, true);
  const struct {
    AD_KIND kind;
    const char* line;
  } cases[] = {{AD_KIND::REWARD, "Rewarded ad failed to display with error code: -23"},
               {AD_KIND::INTERSTITIAL, "Interstitial failed to display with error code: -23"}};
  for (const auto& c : cases) {
    std::vector<AD_RECEIVE_RESULT> got;
    // Taken before the show, so the reload after the display failure is the only load that can
    // raise it.
    const int loads = fake.loads[FakeAdService::I(c.kind)];
    ads().AD_Show(c.kind, [&](AD_RECEIVE_RESULT r) { got.push_back(r); });
    fake.h.display_failed(c.kind, -23);
    EXPECT_TRUE(Logged(c.line)) << c.line;
    EXPECT_EQ(got, std::vector<AD_RECEIVE_RESULT>{AD_RECEIVE_RESULT::END});
    EXPECT_FALSE(ads().AD_IsLoad_Check(c.kind));
    EXPECT_EQ(fake.loads[FakeAdService::I(c.kind)], loads + 1);
  }
}

// A caller that asked before any ad was ready hears END when that load
// fails, and nothing of later failures.
TEST_F(AdsTest, AWaitingCallerIsDroppedAfterItsEnd) {
  FakeAdService& fake = Use_Fake();
  int calls = 0;
  // The load from the start is still pending, so nothing can be shown and the callback is kept
  // until that load settles.
  ads().AD_Show(AD_KIND::REWARD, [&](AD_RECEIVE_RESULT r) {
    ++calls;
    EXPECT_EQ(r, AD_RECEIVE_RESULT::END);
  });
  EXPECT_EQ(fake.shows[1], 0);
  fake.finish_load(AD_KIND::REWARD, false);
  EXPECT_EQ(calls, 1);
  // Passing the 2 s delay starts the retry, so the next finish_load is a real second failure that
  // the dropped caller must not hear.
  Seconds(2.1);
  fake.finish_load(AD_KIND::REWARD, false);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ads().Reward_Receive_Delegate);
}

TEST_F(AdsTest, ANewCallerReplacesTheWaitingOneWhichIsToldItsWaitIsOver) {
  Use_Fake();
  std::vector<std::string> heard;
  ads().AD_Show(AD_KIND::REWARD, [&](AD_RECEIVE_RESULT r) { heard.push_back("first " + std::to_string(int(r))); });
  ads().AD_Show(AD_KIND::REWARD, [&](AD_RECEIVE_RESULT r) { heard.push_back("second " + std::to_string(int(r))); });
  // Results are recorded as numbers, so this expectation depends on the enum's values and changes
  // if they are renumbered. The second caller has heard nothing because it is still waiting.
  EXPECT_EQ(heard, std::vector<std::string>{"first 1"});
}

TEST_F(AdsTest, InterstitialCloseInDefenseModeLogsItsEvent) {
  FakeAdService& fake = Use_Fake();
  // mkdtemp overwrites the trailing X characters in place, so this must be a writable array and
  // not a pointer to a literal.
  char dir[] = "/tmp/holdout_ads_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  services::Set_Analytics_Folder(dir);
  core::Link_Script::i().Game_Mode = core::GAME_MODE::DEFENSE;
  fake.finish_load(AD_KIND::INTERSTITIAL, true);
  int ends = 0;
  ads().AD_Show(AD_KIND::INTERSTITIAL, [&](AD_RECEIVE_RESULT r) { ends += r == AD_RECEIVE_RESULT::END; });
  fake.h.hidden(AD_KIND::INTERSTITIAL);
  EXPECT_EQ(ends, 1);
  // No time is advanced between the close and this read, so the event has to be in the file by the
  // time the hidden handler returns.
  std::ifstream in(std::string(dir) + "/analytics.jsonl");
  std::string line, all;
  while (std::getline(in, line)) all += line;
  EXPECT_NE(all.find("\"AD_Defense_Interstitial\""), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(AdsTest, TheAdPackageSkipsInterstitials) {
  FakeAdService& fake = Use_Fake();
  fake.finish_load(AD_KIND::INTERSTITIAL, true);
  // Set after the load completes, so an ad is ready and the zero show count can only come from the
  // package. The caller still gets END, so code waiting for the ad to finish can go on.
  record().AD_Package = true;
  std::vector<AD_RECEIVE_RESULT> got;
  ads().AD_Show(AD_KIND::INTERSTITIAL, [&](AD_RECEIVE_RESULT r) { got.push_back(r); });
  EXPECT_EQ(got, std::vector<AD_RECEIVE_RESULT>{AD_RECEIVE_RESULT::END});
  EXPECT_EQ(fake.shows[0], 0);
}

}  // namespace
