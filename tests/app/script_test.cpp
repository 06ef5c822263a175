/*
 * Runs small text scripts through app::Script with a fake target whose callbacks record what was
 * asked of them. Parsing must name the source and line of a mistake. Stepping takes the time as an
 * argument, so the tests choose the clock and need no real waiting. One step runs commands until
 * one has to wait or fails, and a failure makes step return false with the reason in error().
 */
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

TEST(Script, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"wait 1\njump 3\n", "s:2: unknown command 'jump'"},
      {"# comment\n\nwait\n", "s:3: 'wait' takes 1 argument(s)"},
      {"wait -1\n", "s:1: '-1' is not a valid number"},
      {"drag 1 2 3 x 0.5\n", "s:1: 'x' is not a valid number"},
      {"expect weather sunny\n", "s:1: unknown command 'expect weather'"},
      {"autoplay maybe\n", "s:1: autoplay takes on or off"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(app::Script::parse(c.text, "s", error)) << c.text;
    EXPECT_EQ(error, c.expect);
  }
}

TEST(Script, RunsCommandsOnTimeAndFailsExpectations) {
  std::string error;
  // The wait ends at 0.5 and the one-second drag starts there, so x is 50 at 1.0 and 100 at 1.5.
  // The step at 1.5 also runs both expectations: Lobby passes and Yard stops the script.
  auto script = app::Script::parse(
      "key escape\nwait 0.5\ndrag 0 0 100 0 1\nexpect scene Lobby # trailing comment\nexpect scene Yard\n", "s", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> events;
  app::ScriptTarget target;
  target.key = [&](const std::string& k) {
    events.push_back("key " + k);
    return true;
  };
  target.touch = [&](int phase, float x, float) { events.push_back("touch " + std::to_string(phase) + " " + std::to_string(int(x))); };
  target.scene = [] { return std::string("Lobby"); };
  double now = 0;
  ASSERT_TRUE(script->step(now, target));
  EXPECT_EQ(events, (std::vector<std::string>{"key escape"}));
  now = 0.25;
  ASSERT_TRUE(script->step(now, target));
  EXPECT_EQ(events.size(), 1u) << "still waiting";
  now = 0.5;
  ASSERT_TRUE(script->step(now, target));
  EXPECT_EQ(events.back(), "touch 0 0");
  now = 1.0;
  ASSERT_TRUE(script->step(now, target));
  EXPECT_EQ(events.back(), "touch 1 50");
  now = 1.5;
  EXPECT_FALSE(script->step(now, target));
  EXPECT_EQ(events.back(), "touch 3 100");
  EXPECT_EQ(script->error(), "s:5: expected scene Yard, the scene is Lobby");
}

TEST(Script, InterfaceCommandsSayWhenTheyCannotRun) {
  std::string error;
  auto script = app::Script::parse("tap Start_Button\n", "s", error);
  ASSERT_TRUE(script);
  // No callback is set, so the tap has nothing to call and must fail with a message.
  app::ScriptTarget target;
  EXPECT_FALSE(script->step(0, target));
  EXPECT_NE(script->error().find("not available yet"), std::string::npos);
}

TEST(Script, ButtonNamesMayHoldSpaces) {
  std::string error;
  // The extra spaces in the last line are deliberate: the name must come out as "Tap_Chapter (0)",
  // with inner runs reduced to one space and the end trimmed.
  auto script = app::Script::parse("tap Btn_Stage (3)\npress Shot_Button\nrelease  Tap_Chapter  (0) \n", "s", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> pressed;
  app::ScriptTarget target;
  auto record = [&](const char* verb) {
    // verb is captured by value because the returned function outlives this call's parameter;
    // pressed lives as long as the test, so a reference will do.
    return [&pressed, verb](const std::string& name) {
      pressed.push_back(std::string(verb) + ":" + name);
      return name != "Missing";
    };
  };
  target.tap = record("tap");
  target.press = record("press");
  target.release = record("release");
  ASSERT_TRUE(script->step(0, target)) << script->error();
  EXPECT_EQ(pressed, (std::vector<std::string>{"tap:Btn_Stage (3)", "press:Shot_Button", "release:Tap_Chapter (0)"}));
}

// A popup that may not be up is dismissed when it shows and passed over when it does not;
// a plain tap on a missing button still fails the run.
TEST(Script, DismissTapsAShownButtonAndGoesOnWithoutOne) {
  std::string error;
  auto script = app::Script::parse("dismiss Missing\ndismiss OK_Button\ntap Missing\n", "s", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> tapped;
  app::ScriptTarget target;
  target.tap = [&tapped](const std::string& name) {
    if (name == "Missing") return false;
    tapped.push_back(name);
    return true;
  };
  EXPECT_FALSE(script->step(0, target));
  EXPECT_EQ(tapped, (std::vector<std::string>{"OK_Button"}));
  EXPECT_EQ(script->error(), "s:3: no active button named Missing");
}

}  // namespace

// A script is over when its last command is, a trailing wait included.
TEST(Script, FinishesWhenItsLastWaitEnds) {
  struct Case {
    const char* text;
    double ends_at;
  };
  for (const Case& c : {Case{"wait 2\nwait 3\n", 5.0}, Case{"key r\nwait 1.5\n", 1.5}, Case{"wait 1\nkey r\n", 1.0},
                        Case{"drag 0 0 10 0 2\n", 2.0}}) {
    std::string error;
    auto script = app::Script::parse(c.text, "s", error);
    ASSERT_TRUE(script) << error;
    app::ScriptTarget target;
    target.key = [](const std::string&) { return true; };
    target.touch = [](int, float, float) {};
    double now = 0.0;
    const double step = 1.0 / 60.0;
    // The 10 second limit ends the loop if a script never finishes; the check below then fails.
    while (!script->finished() && now < 10.0) {
      ASSERT_TRUE(script->step(now, target));
      // Time stands still once the script is over, so now keeps the time of the step that finished
      // it.
      if (!script->finished()) now += step;
    }
    // Time moves in steps of 1/60 s, and rounding in the sum can push the end one step late, so
    // one step of difference is allowed.
    EXPECT_NEAR(now, c.ends_at, step + 1e-9) << c.text;
  }
}
