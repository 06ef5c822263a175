// The HUD's boss bar on a boss stage: its fill and number follow the boss's
// hit points, and read 0 once no boss is live.
#include "game/game_components.h"
#include "tests/combat/stage_fixture.h"

#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
#include "engine/animation.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace stage_test {
namespace {

class BossBarTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
  }
};

TEST_F(BossBarTest, TheBarAndNumberFollowTheBossHitPoints) {
  hub().Game_Mode = core::GAME_MODE::SCENARIO;
  hub().Now_Stage_Index = 7;
  hub().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
  auto& r = engine::Resources::instance();
  engine::GameObject* hud_object = r.instantiate(world_, r.load_template("2_GamePlay_Prefab/GAMEPLAY_UI_Panel"));
  ASSERT_NE(hud_object, nullptr);
  auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
  ASSERT_NE(hud, nullptr);
  TestGamePlay& g = world_.create(combat::kGamePlayObjectName).add_component<TestGamePlay>();
  Run_To_Play(g);
  ASSERT_TRUE(g.Boss_Stage_Check_Return());
  FakeZombie* boss = g.Zombie(0);
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(hud->Boss_HP_UI_OJ && hud->Boss_HP_UI_OJ->active_self());
  ASSERT_TRUE(hud->Boss_Hp_Value_Text && hud->Boss_HP_Gauge_Img);

  // Six-figure hit points: an integer ratio would read 0 (or 1) the whole fight.
  struct Case {
    int now, max;
    const char* text;
    float fill;
  };
  for (const Case c : {Case{15200, 15200, "15,200", 1.0f}, Case{11400, 15200, "11,400", 0.75f},
                       Case{1, 204800, "1", 1.0f / 204800.0f}}) {
    SCOPED_TRACE(c.text);
    boss->hp_max = c.max;
    boss->hp_now = c.now;
    world_.step_frame();
    EXPECT_EQ(hud->Boss_Hp_Value_Text->text, c.text);
    EXPECT_NEAR(hud->Boss_HP_Gauge_Img->fill_amount, c.fill, 1e-6f);
  }

  // The boss gone: "0" and an empty bar.
  boss->hp_now = 5000;
  world_.step_frame();
  EXPECT_EQ(hud->Boss_Hp_Value_Text->text, "5,000");
  boss->object().destroy();
  world_.step_frame();
  world_.step_frame();
  EXPECT_EQ(hud->Boss_Hp_Value_Text->text, "0");
  EXPECT_EQ(hud->Boss_HP_Gauge_Img->fill_amount, 0.0f);
}

}  // namespace
}  // namespace stage_test
