/*
 * Plays short JSON timelines on a stepped world and checks when a play ends, which cues are heard
 * and what the animated objects look like. A rig parses the JSON, hands the result to a player
 * component and records cues and end notifications through listeners. World steps then advance the
 * player by scaled game time, while play and jump also apply a pose at once. Times are in seconds
 * and turn into steps of 1/60 s. The last test calls the parser directly with malformed input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render_components.h"
#include "engine/timeline.h"
#include "engine/world.h"

namespace {

using engine::Json;
using engine::TimelinePlayer;
using engine::TimelineTrackKind;

// A 3-second fly-in: a camera moves from the origin to (10, 0, 0) with an
// in-out ease and narrows its view, a helicopter appears at 1 s, two sounds
// and a typed line.
const char* kFlyIn = R"({
  "duration": 3.0,
  "tracks": [
    {"type": "camera", "target": "Cam",
     "keys": [{"time": 0, "position": [0, 0, 0], "fov": 60, "ease": "in_out_quad"},
              {"time": 2, "position": [10, 0, 0], "look_at": [10, 0, 5], "fov": 40}]},
    {"type": "active", "target": "Heli", "keys": [{"time": 0, "active": false}, {"time": 1, "active": true}]},
    {"type": "sound", "keys": [{"time": 0, "name": "Sound_Start"}, {"time": 0.3, "name": "Sound_Rotor"},
                               {"time": 2.8, "name": "Sound_Late"}]},
    {"type": "text", "target": "Line", "keys": [{"time": 1.5, "key": 3100, "duration": 1}]}
  ]})";

// Members initialise in declaration order: the world needs the clock, the objects need the world
// and the player needs its holder. The cue listener captures this, so a rig has to stay where it
// was built.
struct Rig {
  engine::ManualClock clock;
  engine::World world{&clock};
  engine::GameObject& cam = world.create("Cam");
  engine::Camera& camera = cam.add_component<engine::Camera>();
  engine::GameObject& heli = world.create("Heli");
  engine::GameObject& line = world.create("Line");
  engine::GameObject& holder = world.create("Cutscene");
  TimelinePlayer& player = holder.add_component<TimelinePlayer>();
  int ends = 0;
  std::vector<std::string> cues;

  explicit Rig(const char* json = kFlyIn) {
    player.set_play_on_enable(false);
    if (json) player.set_timeline(engine::parse_timeline(Json::parse(json), "test"));
    player.set_cue_listener([this](const engine::TimelineCueEvent& e) {
      cues.push_back(e.cue->name.empty() ? std::to_string(e.cue->key) : e.cue->name);
    });
  }
  void listen() {
    player.set_end_listener([this] { ++ends; });
  }
  // Steps whole frames until `seconds` of game time have passed.
  void run(float seconds) { world.step_frame(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

TEST(Timeline, EveryPlayEndsOnceEvenWhenThereIsNothingToShow) {
  struct Case {
    const char* name;
    const char* json;  // nullptr: the timeline asset is missing
    bool ends_at_once;
  };
  const Case cases[] = {
      {"missing", nullptr, true},
      {"empty", R"({"tracks": []})", true},
      {"no usable track", R"({"duration": 4, "tracks": [{"type": "wobble", "keys": []}]})", true},
      {"shorter than half a second", R"({"tracks": [{"type": "sound", "keys": [{"time": 0.3, "name": "S"}]}]})", true},
      {"a real fly-in", kFlyIn, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.json);
    rig.player.play();
    rig.listen();  // registered after the play starts, as the cut-scenes do
    // An end that came during play() has to reach a listener registered afterwards, before the
    // world steps again.
    EXPECT_EQ(rig.ends, c.ends_at_once ? 1 : 0);
    EXPECT_EQ(rig.player.is_playing(), !c.ends_at_once);
    rig.run(5.0f);
    EXPECT_EQ(rig.ends, 1) << "one end notification per play";
    rig.player.play();
    rig.run(5.0f);
    EXPECT_EQ(rig.ends, 2) << "a second play ends again";
  }
}

TEST(Timeline, ASkipAndTheNaturalEndInOneFrameEndThePlayOnce) {
  struct Case {
    const char* name;
    float run_before;  // [Units: s]
    float jump_to;     // [Units: s]
    float ends_after;  // [Units: s] the end arrives within a frame of this, counted from the jump
  };
  const Case cases[] = {
      {"skip early to half a second before the end", 0.2f, 2.5f, 0.5f},
      {"skip in the last frame to the end", 3.0f - 1.0f / 60.0f, 3.0f, 0.0f},
      {"jump past the end", 1.0f, 99.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.listen();
    rig.player.play();
    // The second case runs 179 steps here, leaving the play one step short of its 3 s end.
    rig.run(c.run_before);
    EXPECT_EQ(rig.ends, 0);
    rig.player.jump(c.jump_to);
    // With ends_after at 0.5 this runs 29 steps, one short of the end. At 0 the rounding in run
    // turns minus one step into none, so the end has to come from the jump itself.
    rig.run(c.ends_after - 1.0f / 60.0f);
    EXPECT_EQ(rig.ends, c.ends_after > 0.0f ? 0 : 1);
    rig.run(2.0f / 60.0f);
    EXPECT_EQ(rig.ends, 1);
    rig.player.jump(3.0f);  // a late skip after the end changes nothing
    rig.run(1.0f);
    EXPECT_EQ(rig.ends, 1);
    EXPECT_FLOAT_EQ(rig.player.position(), 3.0f);
  }
}

TEST(Timeline, CuesFireOnceInTimeAndAJumpDropsThoseItPassesOver) {
  struct Case {
    const char* name;
    float jump_at;  // [Units: s] < 0: no jump
    float jump_to;
    std::vector<std::string> heard;
  };
  // The second case jumps from 0.1 to 2.5 and passes over the cues at 0.3 and 1.5, which stay
  // silent; the one at 2.8 still lies ahead and fires.
  const Case cases[] = {
      {"watched to the end", -1.0f, 0.0f, {"Sound_Start", "Sound_Rotor", "3100", "Sound_Late"}},
      {"skipped at once", 0.1f, 2.5f, {"Sound_Start", "Sound_Late"}},
      {"skipped after the line", 2.0f, 2.5f, {"Sound_Start", "Sound_Rotor", "3100", "Sound_Late"}},
      {"skipped past the last cue", 0.5f, 2.9f, {"Sound_Start", "Sound_Rotor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.player.play();
    if (c.jump_at >= 0.0f) {
      rig.run(c.jump_at);
      rig.player.jump(c.jump_to);
    }
    rig.run(4.0f);
    EXPECT_EQ(rig.cues, c.heard);
  }
}

TEST(Timeline, PosesEaseVisibilityFollowsAndAZeroTimeScaleFreezes) {
  Rig rig;
  rig.player.play();
  // No step has run yet, so play() itself has to apply the keys at time 0.
  EXPECT_FALSE(rig.heli.active_self()) << "hidden from the first frame";
  EXPECT_FLOAT_EQ(rig.camera.fov, 60.0f);
  rig.run(0.5f);
  // in_out_quad at a quarter of the way: 2 * 0.25^2 = 0.125 of the distance.
  EXPECT_NEAR(rig.cam.transform().position.x, 1.25f, 0.01f);
  EXPECT_NEAR(rig.camera.fov, 60.0f - 20.0f * 0.125f, 0.01f);
  EXPECT_FALSE(rig.heli.active_self());
  rig.world.time().set_time_scale(0.0f);
  rig.run(2.0f);
  EXPECT_NEAR(rig.player.position(), 0.5f, 1e-4f) << "paused with the game";
  rig.world.time().set_time_scale(1.0f);
  rig.run(0.6f);
  EXPECT_TRUE(rig.heli.active_self());
  rig.run(1.0f);
  EXPECT_NEAR(rig.cam.transform().position.x, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(rig.camera.fov, 40.0f);
  // From (10, 0, 0) the target (10, 0, 5) lies straight along +z, so the rotated forward axis has
  // a z of 1.
  glm::vec3 forward = rig.cam.transform().rotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << "looks at the point it was told to";
  rig.player.jump(0.2f);
  EXPECT_FALSE(rig.heli.active_self()) << "a jump back hides it again";
}

TEST(Timeline, StopEndsWithoutTheNotificationAndPlayOnEnableStartsIt) {
  Rig rig;
  rig.listen();
  rig.player.play();
  rig.run(1.0f);
  rig.player.stop();
  rig.run(5.0f);
  EXPECT_EQ(rig.ends, 0);
  EXPECT_FALSE(rig.player.is_playing());

  rig.player.set_play_on_enable(true);
  // Switching the holder off and on gives the player a fresh enable, which starts from 0 although
  // the last play was stopped at 1 s.
  rig.holder.set_active(false);
  rig.holder.set_active(true);
  EXPECT_TRUE(rig.player.is_playing());
  EXPECT_FLOAT_EQ(rig.player.position(), 0.0f);
  rig.run(3.1f);
  EXPECT_EQ(rig.ends, 1);
}

TEST(Timeline, ParsingSkipsBadTracksAndKeysAndSortsTheRest) {
  const Json json = Json::parse(R"({
    "tracks": [
      {"type": "pose", "keys": [{"time": 0}]},
      {"type": "active", "target": "A", "keys": [{"time": 2, "active": true}, {"time": 1, "active": false}, {"active": true}]},
      {"type": "clip", "target": "Z", "keys": [{"time": 1.5}]},
      {"type": "sound", "keys": "loud"},
      {"type": "event", "keys": [{"time": 4.5, "name": "Shake", "value": "0.3"}]},
      "not a track"
    ]})");
  auto t = engine::parse_timeline(json, "bad");
  // Of the six entries just the active and event tracks survive; a bad entry is dropped without
  // failing the parse.
  ASSERT_EQ(t->tracks.size(), 2u);
  EXPECT_EQ(t->tracks[0].kind, TimelineTrackKind::active);
  ASSERT_EQ(t->tracks[0].actives.size(), 2u);
  // The key without a time was dropped and the other two were sorted, so the one written second
  // comes first.
  EXPECT_FLOAT_EQ(t->tracks[0].actives[0].time, 1.0f);
  // 0.5 lies before the first key, at 1, and gives -1. 1.5 falls after that key, whose active is
  // false, and gives 0.
  EXPECT_EQ(engine::Timeline::active_at(t->tracks[0], 0.5f), -1);
  EXPECT_EQ(engine::Timeline::active_at(t->tracks[0], 1.5f), 0);
  EXPECT_EQ(t->tracks[1].cues[0].value, "0.3");
  EXPECT_FLOAT_EQ(t->duration, 4.5f) << "the last key's time when no duration is given";
  // A root that is not an object still yields a timeline, with zero duration, whereas a missing
  // asset yields null.
  EXPECT_FLOAT_EQ(engine::parse_timeline(Json::parse("[1, 2]"), "array")->duration, 0.0f);
  EXPECT_EQ(engine::load_timeline("Timeline/No_Such_Timeline"), nullptr);
}

}  // namespace
