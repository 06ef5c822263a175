// The camera cut-scenes on small worlds built by hand: when a fly-in plays,
// what a skip does, the typed line's timing, the object mover, and the
// opening story's hold on the record's Intro flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bonus/cutscene_scripts.h"
#include "combat/player_script.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/timeline.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"

namespace {

using bonus::CUTSCENE_MOVE_STATE;
using bonus::CUTSCENE_TYPING_STATE;
using core::GAME_MODE;
using engine::Json;
using save::STAGE_CLEAR_STATE;
using save::STAGE_DIFFICULTY;

// Drives the camera cut-scenes frame by frame in worlds built by hand and checks which objects are
// active at given times. The fixture connects the engine's global pointers to its own platform,
// store and world; run advances time in 1/60 s frames, and clear_world empties the scene between
// the cases of one test. Objects are found by name, so the names in the JSON fields, the timeline
// below and the created objects have to agree. The record and the hub outlive clear_world, so each
// case sets the values it depends on. This timeline lasts 3 s, the figure the expected times rest
// on.
const char* kThreeSeconds = R"({"duration": 3.0, "tracks": [
  {"type": "camera", "target": "Flyin_Camera", "keys": [{"time": 0, "position": [0, 20, 80]}, {"time": 2.5, "position": [0, 1.6, 0]}]},
  {"type": "text", "target": "Flyin_Text", "keys": [{"time": 0.5, "key": 3103, "duration": 1}]}]})";

// The world takes the address of clock_, so it is declared after the clock and is destroyed before
// it.
class CutsceneTest : public ::testing::Test {
 protected:
  // The order matters: the store has to be set before Link_Script::i(), which loads the record
  // from it. Autoplay_All is static and is cleared so that the built-in player does not skip
  // scenes in tests that time them.
  void SetUp() override {
    engine::log::set_quiet(true);
    game::register_game_components();
    engine::set_platform(&platform_);
    ASSERT_TRUE(prefs_.open_memory());
    save::SAVE_Script::Set_Store(&prefs_);
    core::set_world(&world_);
    combat::PLAYER_Script::Autoplay_All = false;
    ASSERT_TRUE(core::Localize::Load_From_Text(
        R"({"sheets": {"text": {"3103": {"English": "Downtown. 좀비!"}, "865": {"English": "It spread."}}}})"));
    core::Localize::SetLanguage(core::SystemLanguage::English);
    core::Link_Script::i();  // loads the record
  }
  // The globals point at members of this fixture, so they are cleared here, before those members
  // are destroyed.
  void TearDown() override {
    combat::PLAYER_Script::Autoplay_All = false;
    core::Localize::Reset();
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  // Turns seconds into the nearest whole number of frames; the added 0.5 keeps a product such as
  // 5.9999 from losing a frame. Destroyed objects are flushed after each frame, so references to
  // them can be checked straight after a run.
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) {
      world_.step_frame();
      world_.flush_destroyed();
    }
  }

  // A play scene's fly-in: the timeline with its camera, the hidden play
  // scenery, and the panel with its line and skip button.
  bonus::CUTSCENE_TO_GAMEPLAY_Script& fly_in(const char* timeline = kThreeSeconds) {
    // The director, its camera and the play scenery are created first, so that the names given to
    // load_fields at the end already have objects behind them.
    auto& director = world_.create("Flyin_Timeline");
    world_.create("Flyin_Camera", &director);
    auto& player = director.add_component<engine::TimelinePlayer>();
    // A null timeline stands for one that is missing from the scene; the player component is there
    // all the same.
    player.set_timeline(timeline ? engine::parse_timeline(Json::parse(timeline), "test") : nullptr);
    player.play();
    // Starts hidden, so finding it active later shows that the script has started the play. The
    // skip button below starts hidden for the same reason.
    world_.create("GamePlay_Setting").set_active(false);
    auto& panel = world_.create("CUTSCENE_TO_GAMEPLAY");
    auto& line = world_.create("Flyin_Text", &panel);
    line.add_component<engine::ui::Text>();
    line.add_component<bonus::CUTSCENE_TEXT_Script>();
    world_.create("Skip_Button", &panel).set_active(false);
    auto& script = panel.add_component<bonus::CUTSCENE_TO_GAMEPLAY_Script>();
    script.load_fields(Json::parse(
        R"({"Playable_Director": "Flyin_Timeline", "GamePlay_Setting_OJ": "GamePlay_Setting", "Skip_Button_OJ": "Skip_Button"})"));
    return script;
  }
  void clear_world() {
    // A copy of the list, since destroying roots may change the world's own list during the loop.
    const std::vector<engine::GameObject*> roots = world_.roots();
    for (engine::GameObject* r : roots) world_.destroy(r);
    world_.flush_destroyed();
  }
  bool active(const char* name) {
    // Looks among hidden objects too, which a cut-scene needs as it switches things off. A missing
    // object counts as not active, and so does one under a hidden parent.
    engine::GameObject* o = world_.find_anywhere(name);
    return o && o->active_in_hierarchy();
  }

  engine::FakePlatform platform_;
  engine::Prefs prefs_;
  engine::ManualClock clock_;
  engine::World world_{&clock_};
};

TEST_F(CutsceneTest, AFlyInPlaysUntilTheStageIsClearedOnEasyAndDefenseOnlyOnStageOne) {
  struct Case {
    const char* name;
    GAME_MODE mode;
    int stage;
    STAGE_DIFFICULTY cleared_on;  // NONE: not cleared anywhere
    int defense_stage;
    STAGE_DIFFICULTY defense_played;
    bool plays;
  };
  const Case cases[] = {
      {"scenario stage never cleared", GAME_MODE::SCENARIO, 3, STAGE_DIFFICULTY::NONE, 0, STAGE_DIFFICULTY::NONE, true},
      {"scenario stage cleared on EASY", GAME_MODE::SCENARIO, 3, STAGE_DIFFICULTY::EASY, 0, STAGE_DIFFICULTY::NONE, false},
      {"scenario stage cleared on HARD only", GAME_MODE::SCENARIO, 3, STAGE_DIFFICULTY::HARD, 0, STAGE_DIFFICULTY::NONE, true},
      {"defense stage 1 not cleared", GAME_MODE::DEFENSE, 0, STAGE_DIFFICULTY::NONE, 1, STAGE_DIFFICULTY::NORMAL, true},
      {"defense stage 1 cleared at the difficulty played", GAME_MODE::DEFENSE, 0, STAGE_DIFFICULTY::NORMAL, 1,
       STAGE_DIFFICULTY::NORMAL, false},
      {"defense stage 1 cleared on EASY, NORMAL played", GAME_MODE::DEFENSE, 0, STAGE_DIFFICULTY::EASY, 1,
       STAGE_DIFFICULTY::NORMAL, true},
      {"defense stage 2", GAME_MODE::DEFENSE, 0, STAGE_DIFFICULTY::NONE, 2, STAGE_DIFFICULTY::EASY, false},
      {"bonus", GAME_MODE::BONUS, 1, STAGE_DIFFICULTY::NONE, 1, STAGE_DIFFICULTY::EASY, false},
      {"test mode", GAME_MODE::TEST, 1, STAGE_DIFFICULTY::NONE, 1, STAGE_DIFFICULTY::EASY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is shared by all cases, so stage 3 and defense stage 1 are locked back to UNLOCK
    // on each difficulty first; otherwise one case's CLEAR would decide the next.
    for (auto d : {STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::NORMAL, STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL}) {
      store().Stage_Clear_State_Chage(3, STAGE_CLEAR_STATE::UNLOCK, d);
      store().Defense_Clear_State_Chage(1, STAGE_CLEAR_STATE::UNLOCK, d);
    }
    if (c.cleared_on != STAGE_DIFFICULTY::NONE) {
      // Scenario and defense progress are kept apart, so the clear is written to the side that the
      // case's mode reads.
      if (c.mode == GAME_MODE::DEFENSE) {
        store().Defense_Clear_State_Chage(c.defense_stage, STAGE_CLEAR_STATE::CLEAR, c.cleared_on);
      } else {
        store().Stage_Clear_State_Chage(c.stage, STAGE_CLEAR_STATE::CLEAR, c.cleared_on);
      }
    }
    EXPECT_EQ(bonus::Fly_In_Plays(c.mode, c.stage, c.defense_stage, c.defense_played), c.plays);
  }
}

TEST_F(CutsceneTest, ASkipLeavesHalfASecondAndOneInTheLastHalfSecondOnlyHidesTheButton) {
  struct Case {
    const char* name;
    float skip_at;    // [Units: s]
    float play_from;  // [Units: s] when the play scenery appears, within a frame
  };
  // A skip leaves half a second to play: at 0.1 s the scenery comes at 0.6 s, at 1.5 s it comes at
  // 2.0 s. The last half second of this timeline begins at 2.5 s, so a skip at 2.7 s gains nothing
  // and the end stays at 3.0 s.
  const Case cases[] = {{"watched to the end", -1.0f, 3.0f},
                        {"skipped at once", 0.1f, 0.6f},
                        {"skipped half-way", 1.5f, 2.0f},
                        {"skipped in the last half second", 2.7f, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_world();
    auto& hub = core::Link_Script::i();
    hub.Game_Mode = GAME_MODE::SCENARIO;
    hub.Now_Stage_Index = 2;
    store().Stage_Clear_State_Chage(2, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
    auto& script = fly_in();
    // One frame lets the script start and show its button; now begins at 1/60 s to count it.
    run(1.0f / 60.0f);
    ASSERT_TRUE(script.Playing());
    EXPECT_TRUE(active("Skip_Button"));
    EXPECT_FALSE(active("GamePlay_Setting"));
    float now = 1.0f / 60.0f;
    if (c.skip_at >= 0.0f) {
      run(c.skip_at - now);
      now = c.skip_at;
      script.Button_Up_Event("Skip_Button");
      EXPECT_FALSE(active("Skip_Button")) << "the button goes at once";
    }
    // Stops two frames before the expected moment, and the three frames after the check go one
    // frame past it, so the scenery must appear inside that small window. For the skip at 1.5 s
    // that is 28 frames, then 31, around the 30 of half a second.
    run(c.play_from - now - 2.0f / 60.0f);
    EXPECT_FALSE(active("GamePlay_Setting")) << "not before its time";
    run(3.0f / 60.0f);
    EXPECT_TRUE(active("GamePlay_Setting"));
    EXPECT_FALSE(active("CUTSCENE_TO_GAMEPLAY")) << "the panel puts itself away";
    EXPECT_FALSE(active("Flyin_Timeline"));
  }
}

TEST_F(CutsceneTest, AClearedStageOrAMissingTimelineStartsThePlayAtOnce) {
  struct Case {
    const char* name;
    bool cleared_on_easy;
    const char* timeline;
  };
  // The last timeline lasts 0.4 s, less than the half second a skip would leave, and is treated
  // like a missing one: the play starts at once.
  const Case cases[] = {{"cleared on EASY", true, kThreeSeconds},
                        {"timeline missing", false, nullptr},
                        {"timeline too short", false, R"({"duration": 0.4, "tracks": [{"type": "event", "keys": [{"time": 0.1}]}]})"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_world();
    auto& hub = core::Link_Script::i();
    hub.Game_Mode = GAME_MODE::SCENARIO;
    hub.Now_Stage_Index = 4;
    store().Stage_Clear_State_Chage(4, c.cleared_on_easy ? STAGE_CLEAR_STATE::CLEAR : STAGE_CLEAR_STATE::UNLOCK,
                                    STAGE_DIFFICULTY::EASY);
    fly_in(c.timeline);
    // A single frame is all the script gets, so the scenery may not wait for any part of the
    // timeline.
    run(1.0f / 60.0f);
    EXPECT_TRUE(active("GamePlay_Setting"));
    EXPECT_FALSE(active("Flyin_Timeline"));
    EXPECT_FALSE(active("CUTSCENE_TO_GAMEPLAY"));
  }
}

TEST_F(CutsceneTest, TheBuiltInPlayerWatchesAMomentThenSkips) {
  // Static, so it acts on any player or cut-scene that reads it; TearDown sets it back.
  combat::PLAYER_Script::Autoplay_All = true;
  auto& hub = core::Link_Script::i();
  hub.Game_Mode = GAME_MODE::SCENARIO;
  hub.Now_Stage_Index = 2;
  fly_in();
  // Two frames short of the watch time the button must still be there; the three frames that
  // follow end one frame after it.
  run(bonus::kAutoplay_Watch_Time - 2.0f / 60.0f);
  EXPECT_TRUE(active("Skip_Button"));
  run(3.0f / 60.0f);
  EXPECT_FALSE(active("Skip_Button"));
  // Now one frame past the skip's due time, so this run stops two frames before the half second is
  // over, and the last four frames end two frames after it.
  run(bonus::kSkip_Lead_Time - 3.0f / 60.0f);
  EXPECT_FALSE(active("GamePlay_Setting"));
  run(4.0f / 60.0f);
  EXPECT_TRUE(active("GamePlay_Setting")) << "half a second after the skip";
}

TEST_F(CutsceneTest, ATypedLineWithATwoSecondDelayAndOneSecondIsCompleteAtThreeSeconds) {
  auto& line = world_.create("Story_Text");
  auto& label = line.add_component<engine::ui::Text>();
  auto& typed = line.add_component<bonus::CUTSCENE_TEXT_Script>();
  typed.load_fields(Json::parse(R"({"Start_Delay_Time": 2, "Duration_Time": 1, "Text_Name": "TEXT", "String_Key": 3103})"));
  // One frame before the 2 s delay is over, so the label has to be empty still.
  run(2.0f - 1.0f / 60.0f);
  EXPECT_EQ(typed.Typing_State, CUTSCENE_TYPING_STATE::DELAY);
  EXPECT_EQ(label.text, "");
  // Reaches 2.5 s, half-way through the one second of typing. The state is already END here, so
  // END means that the typing was started, not that the line is complete.
  run(0.5f + 1.0f / 60.0f);
  EXPECT_FALSE(label.text.empty());
  // size() counts bytes, and each of the two Korean letters takes three in UTF-8, so this shows
  // only that the text is shorter, not how many letters are typed.
  EXPECT_LT(label.text.size(), std::string("Downtown. 좀비!").size()) << "half-way typed";
  EXPECT_EQ(typed.Typing_State, CUTSCENE_TYPING_STATE::END) << "the typing runs on by itself";
  // Stops at about 2.98 s, one frame before the line is complete; the two frames after it pass 3
  // s.
  run(0.5f - 1.0f / 60.0f);
  EXPECT_NE(label.text, "Downtown. 좀비!");
  run(2.0f / 60.0f);
  EXPECT_EQ(label.text, "Downtown. 좀비!");

  // This object has no text component and no fields, so the script has to finish by itself without
  // a label.
  auto& bare = world_.create("No_Field").add_component<bonus::CUTSCENE_TEXT_Script>();
  run(1.0f / 60.0f);
  EXPECT_EQ(bare.Typing_State, CUTSCENE_TYPING_STATE::END) << "nothing to type into";
}

TEST_F(CutsceneTest, TheMoverKeepsItsSixtyFrameSpeedOnScaledTime) {
  struct Case {
    const char* name;
    int points;
    bool loop, destroy;
    float time_scale;
    float after;           // [Units: s]
    float expect_z;        // where the mover is then
    CUTSCENE_MOVE_STATE state;
  };
  // Points at z = 3 and z = 6; 0.05 m per 60-fps frame is 3 m/s. The first
  // three frames go to IDLE, DELAY and MOVE_INIT.
  const Case cases[] = {
      {"no points ends at once", 0, false, false, 1.0f, 0.1f, 0.0f, CUTSCENE_MOVE_STATE::END},
      {"half-way to the first point", 2, false, false, 1.0f, 0.5f + 3.0f / 60.0f, 1.5f, CUTSCENE_MOVE_STATE::MOVE},
      {"at the last point", 2, false, false, 1.0f, 2.5f, 6.0f, CUTSCENE_MOVE_STATE::END},
      {"slow motion halves the way", 2, false, false, 0.5f, 1.0f + 3.0f / 60.0f, 1.5f, CUTSCENE_MOVE_STATE::MOVE},
      {"a pause holds it where it is", 2, false, false, 0.0f, 2.0f, 0.0f, CUTSCENE_MOVE_STATE::MOVE},
      {"looping goes back to the first", 2, true, false, 1.0f, 2.5f + 3.0f / 60.0f, 4.5f, CUTSCENE_MOVE_STATE::MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_world();
    // Set for each case because clear_world removes objects only and leaves the clock's scale as
    // it was.
    world_.time().set_time_scale(c.time_scale);
    Json names = Json::array();
    for (int i = 0; i < c.points; ++i) {
      auto& p = world_.create("Point_" + std::to_string(i));
      // The points lie on the z axis at 3 and 6, so the mover's z alone tells how far it has come
      // from the origin.
      p.transform().position = {0, 0, 3.0f * static_cast<float>(i + 1)};
      names.push_back(p.name());
    }
    auto& rig = world_.create("Rig");
    auto& mover = rig.add_component<bonus::CUTSCENE_OJ_MOVE_Script>();
    Json f = {{"Move_Speed", 0.05}, {"Loop_Check", c.loop}, {"Destroy_Chcek", c.destroy}, {"Move_Point_OJ", names}};
    mover.load_fields(f);
    mover.awake();
    run(c.after);
    // The tolerance is just over one frame's 0.05 m, so being a frame early or late passes and two
    // frames does not.
    EXPECT_NEAR(rig.transform().position.z, c.expect_z, 0.06f);
    EXPECT_EQ(mover.Move_State, c.state);
  }
  world_.time().set_time_scale(1.0f);
}

TEST_F(CutsceneTest, AMoverWithoutPointsRemovesItselfWhenToldTo) {
  auto& rig = world_.create("Rig");
  // The reference turns false once the object is flushed, whereas rig would dangle after the run.
  engine::Ref<engine::GameObject> ref(&rig);
  auto& mover = rig.add_component<bonus::CUTSCENE_OJ_MOVE_Script>();
  mover.load_fields(Json::parse(R"({"Destroy_Chcek": true})"));
  run(2.0f / 60.0f);
  EXPECT_FALSE(ref) << "removed at once";
}

TEST_F(CutsceneTest, TheOpeningStoryKeepsIntroUntilItEndsAndEndsOnce) {
  struct Case {
    const char* name;
    const char* timeline;  // nullptr: missing
    float run_for;         // [Units: s]
    bool skip;
    bool ended;
  };
  const Case cases[] = {
      {"stopped in the middle", kThreeSeconds, 1.0f, false, false},
      {"watched to the end", kThreeSeconds, 3.2f, false, true},
      {"skipped, then half a second", kThreeSeconds, 0.6f, true, true},
      {"its timeline is missing", nullptr, 0.1f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_world();
    // Saved as true first, so the stored flag can be false later only if the story cleared it and
    // saved.
    store().Save_Game_Data.Intro = true;
    ASSERT_TRUE(store().Save_Data());
    world_.create("Main_Camera");
    world_.create("Title_Group");
    auto& director = world_.create("Intro_Timeline");
    // Hidden and not playing: the story has to switch the director on itself, unlike fly_in, which
    // starts its player.
    director.set_active(false);
    world_.create("Flyin_Camera", &director);
    auto& player = director.add_component<engine::TimelinePlayer>();
    player.set_timeline(c.timeline ? engine::parse_timeline(Json::parse(c.timeline), "test") : nullptr);
    auto& intro = world_.create("Intro");
    world_.create("Skip_Button", &intro);
    auto& story = intro.add_component<bonus::CUTSCENE_TO_BEGIN_Script>();
    story.load_fields(Json::parse(R"({"Playable_Director": "Intro_Timeline", "GamePlay_Setting_OJ": "Title_Group",
                                      "Camera_OJ": "Main_Camera", "Skip_Button_OJ": "Skip_Button"})"));
    int ends = 0;
    core::Opening_Story& seam = story;  // as the start screen sees it
    seam.Event_Set([&] { ++ends; });
    run(1.0f / 60.0f);
    if (c.skip) {
      story.Button_Up_Event("Skip_Button");
      // If the second tap jumped again or ended the story, the count of ends or the final state
      // would show it.
      story.Button_Up_Event("Skip_Button");  // a second tap changes nothing
    }
    // In the skip case 0.6 s is enough for the half second left after the skip; the unfinished
    // case stops about 1 s into the 3 s timeline.
    run(c.run_for);
    EXPECT_EQ(ends, c.ended ? 1 : 0);
    // The camera and the title group were created active, so finding them off in the unfinished
    // case shows that the story hid them, and finding them on shows that it gave them back.
    EXPECT_EQ(active("Main_Camera"), c.ended);
    EXPECT_EQ(active("Title_Group"), c.ended);
    EXPECT_EQ(active("Intro_Timeline"), !c.ended);
    // What a restart would read: the stored record.
    store().Save_Game_Data.Intro = c.ended;
    // The flag in memory was just set to the opposite of the expected value, so the next check
    // passes only if the load brings the flag from the store.
    ASSERT_TRUE(store().Load_Data());
    EXPECT_EQ(store().Save_Game_Data.Intro, !c.ended) << "cleared and saved only at the end";
    // Long enough for the story stopped in the middle to finish its 3 s; the cases already over
    // must not call back again.
    run(4.0f);
    EXPECT_EQ(ends, 1) << "every story ends, and once";
  }
}

}  // namespace
