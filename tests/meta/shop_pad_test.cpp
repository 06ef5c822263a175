// The weapon shop, the slot popup and the goods shop with a gamepad alone:
// the d-pad walks the focus over the panel's buttons, A presses the focused
// one as a finger would, B (the back key) closes the panel.
#include <set>
#include <string>

#include "shop_fixture.h"

namespace meta_test {
namespace {

class ShopPadTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    engine::input().inject_pad_connected(true);
  }
  void pad(engine::PadButton b) {
    for (bool down : {true, false}) {
      engine::Input& in = engine::input();
      in.inject_pad_button(b, down);
      engine::ui::system().layout(world_, 1280, 720);
      engine::ui::system().process_input(world_, in);
      frame();
    }
  }
  std::string focused() {
    engine::ui::Button* b = engine::ui::system().focused();
    return b ? b->object().name() : std::string("(none)");
  }
  // The buttons a snake walk over the panel reaches: across, a row down,
  // back across, and so on, then up again.
  std::set<std::string> walk() {
    using engine::PadButton;
    std::set<std::string> seen;
    pad(PadButton::dpad_down);  // the first press only shows the focus
    seen.insert(focused());
    for (PadButton row : {PadButton::dpad_down, PadButton::dpad_up}) {
      for (int r = 0; r < 6; ++r) {
        for (PadButton across : {PadButton::dpad_right, PadButton::dpad_left}) {
          for (int k = 0; k < 6; ++k) {
            pad(across);
            seen.insert(focused());
          }
          pad(row);
          seen.insert(focused());
        }
      }
    }
    return seen;
  }
};

TEST_F(ShopPadTest, TheSlotPopupEquipsAndClosesWithThePadAlone) {
  own(1000, WEAPON_BUY_STATE::BUYOK);
  own(3000, WEAPON_BUY_STATE::BUYOK);
  record().User_Weapon_Slot = {1000, 3000};
  core::Link_Script::i().Weapon_Slot_UI_Panel(3000, nullptr);
  frame();
  const std::set<std::string> seen = walk();
  EXPECT_TRUE(seen.count("Slot_1_Weapon_Button") && seen.count("Slot_2_Weapon_Button")) << seen.size();
  // Back onto slot 1 and A: the weapon goes into it, as a tap would put it.
  for (int k = 0; k < 4 && focused() != "Slot_1_Weapon_Button"; ++k) pad(engine::PadButton::dpad_left);
  ASSERT_EQ(focused(), "Slot_1_Weapon_Button");
  pad(engine::PadButton::a);
  EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{3000, 1000}));
}

TEST_F(ShopPadTest, TheShopsAreWalkedByTheDpadAndClosedByB) {
  struct Case {
    const char* panel;
    std::set<std::string> must_reach;
  };
  const Case cases[] = {
      {"WEAPON_SHOP_UI_Panel", {"Top_Exit_Button", "List_Item (1)", "List_Item (7)", "Equip_Button", "Button_Defense"}},
      {"GOODS_SHOP_UI_Panel", {"Top_Exit_Button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    if (std::string(c.panel) == "WEAPON_SHOP_UI_Panel") {
      ASSERT_NE(weapon_shop(), nullptr);
    } else {
      ASSERT_NE(goods_shop(GOODS_SHOP_TYPE::GOLD_TAP), nullptr);
    }
    const std::set<std::string> seen = walk();
    std::string all;
    for (const std::string& name : seen) all += name + " ";
    for (const std::string& name : c.must_reach) EXPECT_TRUE(seen.count(name)) << name << " never had the focus; " << all;
    EXPECT_GT(seen.size(), 3u);
    close_toasts();
    pad(engine::PadButton::b);
    close_toasts();
    for (int k = 0; k < 3 && live(c.panel); ++k) pad(engine::PadButton::b);
    EXPECT_EQ(live(c.panel), 0) << "B closes the panel";
  }
}

}  // namespace
}  // namespace meta_test
