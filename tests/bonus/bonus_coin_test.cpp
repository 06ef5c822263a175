// The coin label over a Bonus kill: its value and colour by the zombie's
// kind, its fade, its life.
#include <gtest/gtest.h>

#include "bonus/bonus_coin_script.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/support/game_test.h"

namespace {

// Builds a coin label from its template in the test world, initialises it through Bonus_Coin_Init
// and checks the fields and text this leaves behind. Label does the whole setup and returns
// nullptr when a step fails, so the tests assert on its result before using it. The second test
// drives time by calling Bonus_Coin_Operation directly with fixed 1/60 s steps, then flushes
// destroyed objects before asking whether the label is gone.
class BonusCoinTest : public test_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game::register_game_components();
  }
  bonus::BONUS_COIN_Script* Label(int value, zombies::DAMAGE_NUM_KIND kind) {
    engine::TemplateHandle t = engine::Resources::instance().load_template(bonus::BONUS_COIN_Script::kPath);
    if (!t) return nullptr;
    engine::GameObject* o = engine::Resources::instance().instantiate(world_, t);
    auto* coin = o ? o->get_component<bonus::BONUS_COIN_Script>() : nullptr;
    if (!coin) return nullptr;
    bonus::BONUS_COIN_INIT_DATA d;
    d.Coin_Value = value;
    d.Damage_Num_Kind = kind;
    coin->Bonus_Coin_Init(d);
    return coin;
  }
  static engine::ui::Text* Text(bonus::BONUS_COIN_Script& c) {
    return c.Coin_Value_Text ? c.Coin_Value_Text->get_component<engine::ui::Text>() : nullptr;
  }
};

TEST_F(BonusCoinTest, AHeavyKillReadsSixteenInRedAnyOtherTenInGreen) {
  struct Case {
    int value;
    zombies::DAMAGE_NUM_KIND kind;
    const char* text;
    glm::vec3 colour;
  };
  for (const Case& c : {Case{16, zombies::DAMAGE_NUM_KIND::HEAVY, "x16", {1, 0, 0}},
                        Case{10, zombies::DAMAGE_NUM_KIND::NORMAL, "x10", {0, 1, 0}}}) {
    SCOPED_TRACE(c.text);
    bonus::BONUS_COIN_Script* coin = Label(c.value, c.kind);
    ASSERT_NE(coin, nullptr);
    engine::ui::Text* text = Text(*coin);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.text);
    EXPECT_EQ(glm::vec3(text->color), c.colour);
    EXPECT_TRUE(coin->Coin_Img->active_self());
  }
}

TEST_F(BonusCoinTest, TheLabelRisesFadesInTwoThirdsOfASecondAndGoesAfterItsLife) {
  bonus::BONUS_COIN_Script* coin = Label(10, zombies::DAMAGE_NUM_KIND::NORMAL);
  ASSERT_NE(coin, nullptr);
  // Taken while the label still lives, because coin must not be read once the object is flushed;
  // the last check asks this reference instead.
  engine::Ref<engine::GameObject> o(&coin->object());
  const glm::vec2 start = coin->Screen_Pos;
  for (int i = 0; i < 40; ++i) coin->Bonus_Coin_Operation(1.0f / 60.0f);  // 2/3 s
  EXPECT_LT(coin->Screen_Pos.y, start.y) << "up the screen";
  EXPECT_NEAR(coin->Color_Alpha, 0.0f, 1e-4f);
  EXPECT_NEAR(Text(*coin)->color.a, 0.0f, 1e-4f);
  // With the 40 steps above this allows up to 100/60 = 1.67 s, enough to pass the 1.5 s life, and
  // Operation_Check stops the loop as soon as the label has finished.
  for (int i = 0; i < 60 && coin->Operation_Check; ++i) coin->Bonus_Coin_Operation(1.0f / 60.0f);
  world_.flush_destroyed();
  EXPECT_FALSE(o) << "gone after 1.5 s";
}

}  // namespace
