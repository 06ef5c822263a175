// The Bonus cut-scenes: the opening's delayed sounds and skip, the closing's
// one callback, and which ride endings show the closing at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "bonus/bonus_mode.h"
#include "bonus/cutscene_to_bonus_script.h"
#include "engine/timeline.h"
#include "tests/combat/stage_fixture.h"

namespace {

using bonus::CUTSCENE_TO_BONUS_Script;

class BonusCutsceneTest : public stage_test::StageTest {
 protected:
  // The cut-scene object with an opening and a closing timeline of the given lengths.
  CUTSCENE_TO_BONUS_Script& Make_Cutscene(float opening, float closing) {
    engine::GameObject& root = world_.create(bonus::kCutsceneToBonusName);
    engine::GameObject& canvas = world_.create("Cutscene_Canvas", &root);
    world_.create("Skip_Button", &canvas);
    auto timeline = [&](const char* name, float duration) {
      engine::GameObject& o = world_.create(name, &root);
      auto& p = o.add_component<engine::TimelinePlayer>();
      p.set_play_on_enable(false);
      // One event at the end, so the timeline has something to play.
      const engine::Json track = {{"type", "event"}, {"keys", engine::Json::array({{{"time", duration}, {"name", "end"}}})}};
      p.set_timeline(engine::parse_timeline(engine::Json{{"duration", duration}, {"tracks", engine::Json::array({track})}}, name));
      o.set_active(false);
    };
    timeline("Bonus_Opening", opening);
    timeline("Bonus_Closing", closing);
    auto& cs = root.add_component<CUTSCENE_TO_BONUS_Script>();
    cs.load_fields({{"Canvas_OJ", "Cutscene_Canvas"}, {"Skip_Button_OJ", "Skip_Button"},
                    {"Before_Playable_Director", "Bonus_Opening"}, {"After_Playable_Director", "Bonus_Closing"}});
    return cs;
  }
  static bool Played(const CUTSCENE_TO_BONUS_Script& cs, const char* sound) {
    return std::find(cs.Played_Sounds.begin(), cs.Played_Sounds.end(), sound) != cs.Played_Sounds.end();
  }
};

TEST_F(BonusCutsceneTest, ASkipDropsTheSoundsNotYetStartedAndTheLastHalfSecondStillPlays) {
  struct Case {
    const char* what;
    int skip_frame;  // 60 frames a second
    int end_frame;   // the opening's end
    int sounds;      // of the four delayed ones
  };
  const Case cases[] = {
      {"a skip in the first 0.31 s", 12, 12 + 30, 1},
      {"a skip in the last half second only hides the button", 300, 330, 4},
      {"no skip", -1, 330, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CUTSCENE_TO_BONUS_Script& cs = Make_Cutscene(5.5f, 3.5f);
    world_.step_frame();  // start: the opening plays
    int ended_at = -1;
    for (int f = 1; f <= 400 && ended_at < 0; ++f) {
      if (f == c.skip_frame) {
        const float before = cs.Before_Playable_Director->position();
        cs.Button_Up_Event("Skip_Button");
        EXPECT_FALSE(cs.Skip_Button_OJ->active_self());
        if (before >= 5.0f) {
          EXPECT_FLOAT_EQ(cs.Before_Playable_Director->position(), before) << "no jump";
        }
      }
      world_.step_frame();
      if (cs.After_Cutscene_Check) ended_at = f;
    }
    EXPECT_NEAR(ended_at, c.end_frame, 2);
    EXPECT_TRUE(Played(cs, "BG0:BGM_Lose"));
    const int delayed = static_cast<int>(cs.Played_Sounds.size());
    EXPECT_EQ(delayed, c.sounds);
    for (int f = 0; f < 240; ++f) world_.step_frame();
    EXPECT_EQ(static_cast<int>(cs.Played_Sounds.size()), c.sounds) << "nothing plays late";
    cs.object().destroy();
    world_.step_frame();
  }
}

TEST_F(BonusCutsceneTest, TheClosingCallsBackOnceEvenWhenASkipMeetsItsEnd) {
  CUTSCENE_TO_BONUS_Script& cs = Make_Cutscene(0.0f, 3.5f);  // no opening to speak of: it ends at once
  world_.step_frame();
  world_.step_frame();
  ASSERT_TRUE(cs.After_Cutscene_Check) << "a cut-scene that cannot play ends at once";
  int calls = 0;
  cs.After_Cutscene_Start([&calls] { ++calls; });
  EXPECT_TRUE(Played(cs, "SE:Finish_Acc_3"));
  for (int f = 0; f < 60 * 3 - 5; ++f) world_.step_frame();
  cs.Button_Up_Event("Skip_Button");  // inside the last half second: no jump
  for (int f = 0; f < 120; ++f) world_.step_frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(std::count(cs.Played_Sounds.begin(), cs.Played_Sounds.end(), "SE:Sound_Explosion_1"), 6);
}

TEST_F(BonusCutsceneTest, OnlyARideThatKeptTheCarShowsTheClosingBeforeItsResult) {
  for (bool car_survived : {true, false}) {
    SCOPED_TRACE(car_survived ? "time out" : "car lost");
    CUTSCENE_TO_BONUS_Script& cs = Make_Cutscene(0.0f, 3.5f);
    stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
    hub().Game_Mode = core::GAME_MODE::BONUS;
    Run_To_Play(g);
    auto* run = dynamic_cast<bonus::BONUS_Mode*>(g.Mode.get());
    ASSERT_NE(run, nullptr);
    const uint64_t closing_plays = cs.After_Playable_Director->play_count();
    g.GameOver_Init();
    // The end's first step; without a player the car counts as intact.
    ASSERT_GT(Steps_Until([&] { return g.GameOver_Ani_Step == 1; }, 10), 0);
    run->Car_Survived = car_survived;  // as the player's hit points would have said
    run->End = car_survived ? bonus::BONUS_END::TIME_OUT : bonus::BONUS_END::CAR_LOST;
    const int to_result = Steps_Until([&] { return run->Result_Opened; }, 600);
    ASSERT_GT(to_result, 0);
    const bool closing_played = cs.After_Playable_Director->play_count() > closing_plays;
    EXPECT_EQ(closing_played, car_survived);
    // The slow look lasts 1 s of 0.3 time: 200 frames; the closing adds its 3.5 s.
    if (car_survived) {
      EXPECT_GT(to_result, 200 + 200);
    } else {
      EXPECT_LT(to_result, 200 + 20);
    }
    g.object().destroy();
    cs.object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.step_frame();
  }
}

}  // namespace
