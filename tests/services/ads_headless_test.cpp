// The real binary, headless, in the ads preview scene: a rewarded ad pressed
// for, watched (or closed early) as <data folder>/ads.json scripts it, and the
// reward counted by the same flow the paying panels use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"

namespace {

struct RunResult {
  // Stays -1 when the command can't be started or is ended by a signal, so a check for 0 fails in
  // both cases.
  int exit_code = -1;
  std::string output;
};

// Folds stderr into stdout, so a failed check can print everything the program said.
RunResult run(const std::string& args) {
  std::string cmd = std::string(HOLDOUT_BINARY) + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // A line longer than the buffer arrives in pieces of up to 4095 characters, which the loop joins
  // again.
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  int status = pclose(p);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class AdsHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; a folder left by an earlier
    // process with the same id is cleared first.
    dir_ = std::filesystem::temp_directory_path() / ("holdout_ads_run_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  // Expects script.txt to be written already. The given seconds must cover the waits in the
  // script, or its last checks are not reached.
  RunResult Play(double seconds) {
    return run("--headless --fast --data-dir " + dir_.string() + " --scene Ads_Preview --script " +
               (dir_ / "script.txt").string() + " --seconds " + std::to_string(seconds));
  }
  std::filesystem::path dir_;
};

// The view list is used up press by press. The first tap comes at 1 s, so the check 2 s later
// falls inside the 3 s countdown and the one at 4 s after it. The second ad closes after 1 s and
// leaves the count at 1. The waits add up to 8.5 s, within the 12 s of the run.
TEST_F(AdsHeadless, AScriptedWatchPaysAndAnEarlyCloseDoesNot) {
  Write("ads.json", R"({"load_seconds": 0.5, "view": ["complete", "close_early"], "countdown_seconds": 3,
                        "close_after_seconds": 1})");
  Write("script.txt",
        "wait 1\n"
        "tap Watch_Ad_Button\n"
        "wait 2\n"
        "expect text Ad_Status_Text rewarded ad ready | rewards paid: 0\n"  // the countdown still runs
        "wait 2\n"
        "expect text Ad_Status_Text rewarded ad ready | rewards paid: 1\n"
        "expect text Value_Text x 10\n"  // the last row shown: gold

        "tap OK_Button\n"
        "wait 0.5\n"
        "tap Watch_Ad_Button\n"
        "wait 3\n"
        "expect text Ad_Status_Text rewarded ad ready | rewards paid: 1\n");
  RunResult r = Play(12);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  std::ifstream in(dir_ / "analytics.jsonl");
  std::string line;
  int impressions = 0;
  while (std::getline(in, line)) {
    // With exceptions turned off a broken line comes back as discarded, so the test can print it.
    engine::Json j = engine::Json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    // The comparison adds 1 or 0; a line without an event name reads as an empty string and adds
    // nothing.
    impressions += j.value("event", std::string()) == "ad_impression";
  }
  // Two impressions against one paid reward: the ad closed early counts as shown too.
  EXPECT_EQ(impressions, 2) << "each ad shown reports its revenue";
}

// No ads.json is written, and SetUp has emptied the folder, so nothing scripts the ad. The reward
// has to be counted within 0.3 s of the tap.
TEST_F(AdsHeadless, UnscriptedAdsPlayOutAtOnceWithoutAPlayer) {
  Write("script.txt",
        "wait 2\n"
        "tap Watch_Ad_Button\n"
        "wait 0.3\n"
        "expect text Ad_Status_Text rewarded ad loading | rewards paid: 1\n");
  RunResult r = Play(4);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

}  // namespace
