#include <gtest/gtest.h>

#include <algorithm>

#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

// The shipped rig and HUD under the real stage controller.
class PlayerStage : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game::register_game_components();
    hub().Now_Stage_Index = 1;
    hub().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
  }
  engine::GameObject* Load(const char* path) {
    auto& r = engine::Resources::instance();
    return r.instantiate(world_, r.load_template(path));
  }
};

TEST_F(PlayerStage, TheReadyCountDownShowsTheAimAndRunningOutOfHitPointsEndsTheStage) {
  engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
  engine::GameObject* rig = Load("2_GamePlay_Prefab/PLAYER");
  ASSERT_TRUE(hud_object && rig);
  auto& g = world_.create(combat::kGamePlayObjectName).add_component<combat::GAMEPLAY_Script>();
  auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
  auto* player = rig->get_component<combat::PLAYER_Script>();
  int frames = 0;
  while (g.GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY && frames++ < 900) Step();
  ASSERT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  Step();
  ASSERT_NE(hud->Aim_UI_Script.get(), nullptr);
  EXPECT_TRUE(hud->Aim_UI_Script->Spot_OJ->active_in_hierarchy());
  EXPECT_FALSE(hud->Black_OJ->active_self());
  EXPECT_EQ(player->Player_HP_Now, 8);
  player->Player_Damage_Operation(5, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 3);
  player->Player_Damage_Operation(5, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 0);
  Step(3);
  EXPECT_NE(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_EQ(record().User_HP, 0);
}

// The sounds a player expects: the lose music when the hearts run out, the
// hits of bullets on bodies and walls, the pump after a shotgun shot.
TEST_F(PlayerStage, LosingPlaysTheLoseMusic) {
  engine::NullAudio audio;
  engine::set_audio(&audio);
  engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
  engine::GameObject* rig = Load("2_GamePlay_Prefab/PLAYER");
  ASSERT_TRUE(hud_object && rig);
  auto& g = world_.create(combat::kGamePlayObjectName).add_component<combat::GAMEPLAY_Script>();
  auto* player = rig->get_component<combat::PLAYER_Script>();
  int frames = 0;
  while (g.GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY && frames++ < 900) Step();
  ASSERT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  auto music_played = [&](std::string_view clip) {
    for (const auto& c : audio.calls())
      if (c.kind == engine::NullAudio::Call::Kind::MUSIC && audio.path_of(c.clip).ends_with(clip)) return true;
    return false;
  };
  EXPECT_FALSE(music_played("BGM_Lose"));
  player->Player_Damage_Operation(10, data::ZOMBIE_TYPE::NORMAL);
  Step(3);
  EXPECT_TRUE(music_played("BGM_Lose"));
  engine::set_audio(nullptr);
}

// Night vision hums on a moment after the view turns green on a night
// stage, never on a day stage; a cleared stage rings its clear once.
TEST_F(PlayerStage, NightVisionComingOnAndAClearAreHeard) {
  struct Case {
    int stage;
    int hums;
  };
  const Case cases[] = {{12, 1}, {1, 0}};  // EASY 2-5 is played in the dark, 1-1 by day
  const std::string night = "14_Sound_File/SE/Sound_Night_ON", clear = "14_Sound_File/SE/Stage_Clear";
  engine::NullAudio audio;  // one for every case: a clip belongs to the backend that loaded it
  engine::set_audio(&audio);
  for (const Case& c : cases) {
    audio.clear_calls();
    hub().Now_Stage_Index = c.stage;
    engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
    engine::GameObject* rig = Load("2_GamePlay_Prefab/PLAYER");
    ASSERT_TRUE(hud_object && rig);
    auto& g = world_.create(combat::kGamePlayObjectName).add_component<combat::GAMEPLAY_Script>();
    Step(60);
    EXPECT_EQ(audio.effect_count(night), 0) << "stage " << c.stage << ": not at once, as the goggles warm up";
    int frames = 0;
    while (g.GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY && frames++ < 900) Step();
    ASSERT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
    Step(60);
    EXPECT_EQ(audio.effect_count(night), c.hums) << "stage " << c.stage;
    EXPECT_EQ(audio.effect_count(clear), 0);
    g.GamePlay_State_Now = combat::GAMEPLAY_STATE::GAME_CLEAR_INIT;
    Step(3);
    EXPECT_EQ(audio.effect_count(clear), 1) << "stage " << c.stage;
    for (engine::GameObject* o : {hud_object, rig, &g.object()}) o->destroy();
    world_.flush_destroyed();
  }
  engine::set_audio(nullptr);
}

// The stage opens from black, which fades out under the ready banner: the
// banner and the chapter line read from the first frame.
TEST_F(PlayerStage, TheOpeningBlackFadesUnderTheReadyBanner) {
  engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
  engine::GameObject* rig = Load("2_GamePlay_Prefab/PLAYER");
  ASSERT_TRUE(hud_object && rig);
  auto& g = world_.create(combat::kGamePlayObjectName).add_component<combat::GAMEPLAY_Script>();
  auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
  Step(2);
  ASSERT_NE(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  ASSERT_TRUE(hud->Black_OJ && hud->Ready_UI_OJ);
  EXPECT_TRUE(hud->Black_OJ->active_self());
  EXPECT_TRUE(hud->Ready_UI_OJ->active_self());
  // Drawn in sibling order: the cover before (under) the banner.
  const auto& order = hud_object->children();
  auto at = [&](const engine::GameObject* o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
  EXPECT_LT(at(hud->Black_OJ.get()), at(hud->Ready_UI_OJ.get()));
  auto alpha = [&] { return hud->Black_OJ->get_component<engine::ui::Image>()->color.a; };
  const float start = alpha();
  EXPECT_GT(start, 0.9f) << "it starts from black";
  Step(30);  // half a second
  EXPECT_LT(alpha(), start);
  EXPECT_GT(alpha(), 0.0f);
  Step(60);  // well inside the three-second count-down
  EXPECT_NE(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_FALSE(hud->Black_OJ->active_self()) << "clear before the count-down ends";
  EXPECT_TRUE(hud->Ready_UI_OJ->active_self());
}

}  // namespace
}  // namespace player_test
