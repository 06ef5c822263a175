#include <gtest/gtest.h>

#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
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

}  // namespace
}  // namespace player_test
