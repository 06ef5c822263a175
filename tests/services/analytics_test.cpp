/*
 * Checks what the analytics and attribution files hold after events, ad revenue and reward flows.
 * The fixture points the services at a fresh temporary folder, the tests trigger events directly
 * or through the fake ad service's handlers, and the files are then read back line by line as
 * JSON. The last test turns to a folder that can't be written and looks for the event in the log.
 * The base fixture clears the analytics folder, so this one has to set its own afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/json.h"
#include "services/analytics.h"
#include "tests/services/ad_test_support.h"

namespace {

using namespace ads_test;

class AnalyticsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(mkdtemp(dir_), nullptr);
    services::Set_Analytics_Folder(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    AdsTest::TearDown();
  }
  // A line that isn't JSON fails the test but still goes into the result, so line counts stay
  // true. A missing file gives an empty list, which the tests use as "no event was written".
  std::vector<engine::Json> Lines(const char* file) {
    std::vector<engine::Json> out;
    std::ifstream in(std::string(dir_) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
      engine::Json j = engine::Json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
      out.push_back(j);
    }
    return out;
  }
  std::string Text(const char* file) {
    std::ifstream in(std::string(dir_) + "/" + file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
  // pointer to a literal.
  char dir_[32] = "/tmp/holdout_analytics_XXXXXX";
};

TEST_F(AnalyticsTest, EveryEventIsOneJsonObjectOnItsOwnLine) {
  services::Analytics_Event("AD_05_Stage_Clear");
  services::Analytics_Event("stage_start", {{"stage", 12}, {"mode", "SCENARIO"}});
  // The name holds quotes and a line break, and the parameter holds bytes that aren't valid UTF-8.
  // Written unescaped, the break would split the record and the count of 3 below would fail.
  services::Analytics_Event("odd \"name\"\nwith a break", {{"bad_bytes", std::string("\xff\xfe ok")}});
  auto lines = Lines(services::kAnalyticsFileName);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "AD_05_Stage_Clear");
  EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"]["stage"], 12);
  EXPECT_EQ(lines[2]["event"], "odd \"name\"\nwith a break");
  for (const auto& l : lines) {
    EXPECT_TRUE(l["time"].is_string());
    // 24 characters: 10 for the date, 1 for the T, 12 for the time with milliseconds and 1 for the
    // Z.
    EXPECT_EQ(l["time"].get<std::string>().size(), 24u) << "2026-12-23T01:59:48.123Z";
  }
}

TEST_F(AnalyticsTest, RevenueGoesToAnalyticsAndAttributionWithoutSecrets) {
  FakeAdService& fake = Use_Fake();
  // Calls the gateway's handler directly; no ad has to be loaded or shown for revenue to be
  // reported.
  fake.h.revenue_paid(AD_KIND::REWARD, 0.0125, "Simulated Network");
  fake.h.revenue_paid(AD_KIND::INTERSTITIAL, -3.0, "Other Network");  // nonsense from a service reads as 0
  auto events = Lines(services::kAnalyticsFileName);
  ASSERT_EQ(events.size(), 2u);
  const engine::Json& p = events[0]["params"];
  EXPECT_EQ(events[0]["event"], "ad_impression");
  EXPECT_EQ(p["ad_source"], "Simulated Network");
  EXPECT_EQ(p["ad_unit_name"], ads().RewardedAdUnitId);
  EXPECT_EQ(p["ad_format"], "REWARDED");
  EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0125);
  EXPECT_EQ(p["currency"], "USD");
  EXPECT_TRUE(p["ad_platform"].is_string());
  EXPECT_DOUBLE_EQ(events[1]["params"]["value"].get<double>(), 0.0);
  auto records = Lines(services::kAttributionFileName);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["currency"], "USD");
  EXPECT_EQ(records[0]["ad_unit"], ads().RewardedAdUnitId);
  EXPECT_EQ(records[0]["ad_network"], "Simulated Network");
  // Searches the raw text and not chosen fields, so the key would be found wherever it was
  // written.
  for (const char* file : {services::kAnalyticsFileName, services::kAttributionFileName}) {
    EXPECT_EQ(Text(file).find(ads().MaxSdkKey), std::string::npos) << file << " holds the SDK key";
  }
}

TEST_F(AnalyticsTest, AFlowLogsItsEventOnlyWhenTheRewardIsEarned) {
  FakeAdService& fake = Use_Fake();
  const struct {
    bool earned;
    size_t events;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    // Starts the count at zero for each case, since events are appended to the same file.
    std::filesystem::remove(std::string(dir_) + "/" + services::kAnalyticsFileName);
    // Needed in each round, because showing an ad clears the fake's ready flag.
    fake.finish_load(AD_KIND::REWARD, true);
    services::Reward_Ad_Flow flow;
    flow.Analytics_Event = "AD_Test_Reward";
    flow.Press();
    // The reward has to be reported before the ad is hidden; hiding alone stands for an early
    // close.
    if (c.earned) fake.h.reward_received();
    fake.h.hidden(AD_KIND::REWARD);
    // The flow is a local object that nothing in the world updates, so the test calls Update()
    // after each of the 60 frames.
    Seconds(1.0, [&] { flow.Update(); });
    auto lines = Lines(services::kAnalyticsFileName);
    EXPECT_EQ(lines.size(), c.events);
    if (!lines.empty()) {
      EXPECT_EQ(lines[0]["event"], "AD_Test_Reward");
    }
  }
}

TEST_F(AnalyticsTest, AFolderThatCannotBeWrittenKeepsTheGameGoing) {
  // Linux doesn't let folders be created under /proc, not even by root, so the write fails whoever
  // runs the test.
  services::Set_Analytics_Folder("/proc/holdout-no-such-folder");
  services::Analytics_Event("nowhere");
  // Matches just the start of the line, because the time that is also written changes from run to
  // run.
  EXPECT_TRUE(Logged("event {\"event\":\"nowhere\"")) << "the line goes to the log instead";
}

}  // namespace
