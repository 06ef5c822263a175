// The shops on a lobby-less canvas: the real templates, tables and texts,
// the hub on a fake device, a record prepared by the test.
#pragma once

#include <string>

#include "meta/goods_shop_ui_script.h"
#include "meta/shop_ui_common.h"
#include "meta/weapon_shop_ui_script.h"
#include "meta/weapon_slot_ui_script.h"
#include "scenario_fixture.h"

namespace meta_test {

using save::WEAPON_BUY_STATE;

// Base for the shop tests: a test stocks the record with own(), opens a panel through
// weapon_shop() or goods_shop(), then presses buttons by name. Remain_Seconds is a static member
// that outlives a test, so it is cleared on both sides of each one.
class ShopTest : public StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    shop::AD_Free_Time_Link::Remain_Seconds = nullptr;
  }
  void TearDown() override {
    shop::AD_Free_Time_Link::Remain_Seconds = nullptr;
    StageSelectTest::TearDown();
  }

  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }

  // The level and New_Mark are written after the state change, so they hold whatever that call
  // does to the weapon's entry.
  void own(int weapon, WEAPON_BUY_STATE state, int level = 1) {
    store().Weapon_Buy_State_Change(weapon, state);
    record().Weapon_Save_Data[weapon].Level = level;
    record().Weapon_Save_Data[weapon].New_Mark = false;
  }

  // The panel is looked up after one frame; the result is null when none came up, so a test checks
  // it before use.
  WEAPON_SHOP_UI_Script* weapon_shop(WEAPON_SLOT_KIND slot = WEAPON_SLOT_KIND::SLOT_1,
                                     WEAPON_MODE_KIND mode = WEAPON_MODE_KIND::NORMAL) {
    core::Link_Script::i().Weapon_Shop_UI_Panel(static_cast<int>(slot), nullptr, nullptr, static_cast<int>(mode), 1);
    frame();
    return world_.find_component<WEAPON_SHOP_UI_Script>();
  }
  // Chooses the strip item of that weapon; false when it is not listed.
  bool select(WEAPON_SHOP_UI_Script* shop, int weapon) {
    const auto& list = shop->Listed();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].Index != weapon) continue;
      // The button is named by position in the strip, not by weapon: weapon 3000 at position 2 is
      // "List_Item (2)". Returning right after the press also means the list is not read again
      // once the handler may have changed it.
      shop->Button_Up_Event("List_Item (" + std::to_string(i) + ")");
      frame();
      return true;
    }
    return false;
  }
  GOODS_SHOP_UI_Script* goods_shop(GOODS_SHOP_TYPE tab, GOODS_SHOP_MODE_TYPE mode = GOODS_SHOP_MODE_TYPE::NORMAL) {
    core::Link_Script::i().Goods_Shop_UI_Panel(static_cast<int>(tab), nullptr, static_cast<int>(mode));
    frame();
    return world_.find_component<GOODS_SHOP_UI_Script>();
  }
  // The text of a label the script holds.
  static std::string text(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* g = o.get();
    auto* t = g ? g->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  // An object switched on under a hidden parent counts as off here.
  static bool on(const engine::Ref<engine::GameObject>& o) { return o.get() && o->active_in_hierarchy(); }
  void back_key() { test_support::Press_Back_Key(world_); }
  void close_toasts() {
    for (auto* root : world_.roots()) {
      // One toast per root goes in a call; the frame after the loop lets the removal take effect.
      if (engine::GameObject* o = root->find_descendant("ToastPopup")) o->destroy();
    }
    frame();
  }
};

}  // namespace meta_test
