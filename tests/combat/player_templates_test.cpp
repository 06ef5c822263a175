/*
 * Loads the shipped player, HUD and damage-number prefabs and checks that their parts are wired to
 * the scripts that drive them. The fixture registers the component types first, then Load turns a
 * template into live objects in the test world. Frames are then stepped so that scripts start up
 * and copy the save's values to the HUD. Touches pass through the UI system before the world
 * steps, as the fire button depends on that order. Tests that load texts change the process-wide
 * language and put it back at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/localize.h"

#include "combat/damage_num_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
#include "engine/figure.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

class PlayerTemplates : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    game::register_game_components();
  }
  // Load_template reads the prefab and instantiate places a copy in the fixture's world. The
  // result can be null, so callers assert on it before looking for components.
  engine::GameObject* Load(const char* path) {
    auto& r = engine::Resources::instance();
    return r.instantiate(world_, r.load_template(path));
  }
};

TEST(HudRules, HeartsAndChapterText) {
  // Two hit points make a heart. `full` is hp / 2 rounded down and `half` is hp / 2 rounded up, so
  // 7 gives 3 and 4 while 8 gives 4 and 4. Values below zero count as zero.
  struct {
    int hp, half, full;
  } hearts[] = {{7, 4, 3}, {8, 4, 4}, {1, 1, 0}, {0, 0, 0}, {-3, 0, 0}};
  for (auto& c : hearts) {
    combat::Heart_Values h = combat::Hearts_For(c.hp);
    EXPECT_EQ(h.half, c.half) << c.hp;
    EXPECT_EQ(h.full, c.full) << c.hp;
  }
  // The chapter line comes from the game's texts, in the player's language.
  std::ifstream in(std::string(HOLDOUT_SOURCE_ASSETS) + "/Localize.json");
  std::stringstream store;
  store << in.rdbuf();
  // Takes the whole file as one string. The assert matters because the checks below compare
  // against looked-up texts and would mean nothing with an empty store.
  ASSERT_TRUE(core::Localize::Load_From_Text(store.str()));
  core::Localize::SetLanguage(save::SystemLanguage::English);
  // A chapter holds seven stages and both numbers count from 1: stage 14 is (14 - 1) / 7 + 1 = 2
  // and (14 - 1) % 7 + 1 = 7. Stage 15 is the first of the next chapter.
  EXPECT_EQ(combat::Ready_Stage_Text_For(14), "Chapter 2 - 7");
  EXPECT_EQ(combat::Ready_Stage_Text_For(15), "Chapter 3 - 1");
  EXPECT_EQ(combat::Ready_Stage_Text_For(1), "Chapter 1 - 1");
  core::Localize::SetLanguage(save::SystemLanguage::German);
  EXPECT_EQ(combat::Ready_Stage_Text_For(14), core::Localize::Format("TEXT", 36, 2, 7));
  // Guards against the German text silently falling back to English, which the comparison above
  // alone would not reveal if both sides fell back.
  EXPECT_NE(combat::Ready_Stage_Text_For(14), "Chapter 2 - 7");
  core::Localize::SetLanguage(save::SystemLanguage::English);
  core::Localize::Reset();
}

TEST_F(PlayerTemplates, TheRigCarriesEveryWeaponAndTheHudRoutesTheFireButton) {
  engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
  ASSERT_NE(hud_object, nullptr);
  engine::GameObject* rig = Load("2_GamePlay_Prefab/PLAYER");
  ASSERT_NE(rig, nullptr);
  auto* player = rig->get_component<combat::PLAYER_Script>();
  auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(hud, nullptr);
  Step();
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  // One weapon script is expected per row of both weapon tables, so a row added to either table
  // needs its model in the PLAYER prefab too.
  EXPECT_EQ(player->Weapon_Script.size(), tables.Weapon_Attribute.size() + tables.DefenseWeapon_Attribute.size());
  combat::WEAPON_Script* w = player->Use_Weapon_Script();
  ASSERT_NE(w, nullptr);
  // The first slot the fixture writes to the save is 1000, so that weapon must be the active one
  // after the first step.
  EXPECT_EQ(w->Weapon_Index_Return(), 1000);
  EXPECT_TRUE(w->object().active_self());
  EXPECT_NE(w->Shot_Start_Transform.get(), nullptr);  // the gun figure's muzzle
  EXPECT_NE(player->Player_Camera.get(), nullptr);
  // Every aim style, gauge and counter the HUD drives is in the template.
  EXPECT_TRUE(hud->AR_Type_Script && hud->SG_Type_Script && hud->MG_Type_Script && hud->HMG_Type_Script);
  EXPECT_TRUE(hud->Weapon_Bullet_Text && hud->Zombie_Count_Text && hud->Reload_Gauge_Img && hud->HP_Full_Slider);
  hud->UI_Init(nullptr);
  EXPECT_EQ(hud->Aim_UI_Script.get(), hud->AR_Type_Script.get());
  // Written to the save alone; the step has to carry it to the player and the HUD. Seven points
  // set the half slider to 4 and the full slider to 3, the same split as in the heart table.
  record().User_HP = 7;
  Step();
  EXPECT_FLOAT_EQ(hud->HP_Half_Slider->value, 4.0f);
  EXPECT_FLOAT_EQ(hud->HP_Full_Slider->value, 3.0f);
  // Three whole hearts and a half one.
  const float fills[] = {1.0f, 1.0f, 1.0f, 0.5f};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* heart = hud->PLAYER_UI_OJ->find_descendant("Heart_" + std::to_string(i + 1));
    ASSERT_NE(heart, nullptr);
    EXPECT_FLOAT_EQ(heart->find_child("Fill")->get_component<engine::ui::Image>()->fill_amount, fills[i]) << i;
  }
  EXPECT_EQ(hud->Weapon_Bullet_Text->text, std::to_string(w->Magazine_NOW) + "/" + std::to_string(w->Magazine_MAX));
  // A touch on the fire button holds fire and is no aiming drag.
  engine::ui::system().layout(world_, 1280, 720);
  engine::ui::Button* shot = engine::ui::system().find_button(world_, "Shot_Button");
  ASSERT_NE(shot, nullptr);
  // Taken from the laid-out rectangle, so the layout call above has to come first. The touch then
  // lands on the button wherever the template puts it.
  glm::vec2 at = shot->object().get_component<engine::ui::RectTransform>()->screen_rect().center();
  engine::input().inject_touch(2, engine::TouchPhase::began, at.x, at.y);
  // The UI must see the touch before the player's update does. That way the button claims it, and
  // the player does not take it for the start of an aiming drag.
  engine::ui::system().process_input(world_, engine::input());
  Step();
  EXPECT_TRUE(player->Shot_Button_Check);
  EXPECT_FALSE(player->Touch_Check);
  int before = w->Magazine_NOW;
  // Holds the finger down for thirty frames without a new touch event. The UI is processed in each
  // of them, and the magazine must shrink from the held button alone.
  for (int i = 0; i < 30; ++i) {
    engine::ui::system().process_input(world_, engine::input());
    Step();
  }
  EXPECT_LT(w->Magazine_NOW, before);
  engine::input().inject_touch(2, engine::TouchPhase::ended, at.x, at.y);
  engine::ui::system().process_input(world_, engine::input());
  Step();
  EXPECT_FALSE(player->Shot_Button_Check);
}

TEST_F(PlayerTemplates, ADamageNumberDriftsFadesAndGoes) {
  engine::GameObject* n = Load("6_Effect_Prefab/DAMAGE_NUM");
  ASSERT_NE(n, nullptr);
  // A Ref turns false once its object is destroyed, so it can be tested at the end where the raw
  // pointer could not.
  engine::Ref<engine::GameObject> alive(n);
  auto* num = n->get_component<combat::DAMAGE_NUM_Script>();
  ASSERT_NE(num, nullptr);
  combat::DAMAGE_NUM_INIT_DATA d;
  d.Damage_View = 123;
  d.Start_Pos = {640, 360};
  d.Damage_Num_Kind = combat::DAMAGE_NUM_KIND::HEADSHOT;
  num->Damage_Num_Init(d);
  auto* t = n->get_component_in_children<engine::ui::Text>(true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text, "123");
  EXPECT_FLOAT_EQ(t->font_size, 40.0f);
  EXPECT_FLOAT_EQ(t->color.r, 1.0f);
  EXPECT_FLOAT_EQ(t->color.g, 0.0f);
  Step(30);
  // Thirty frames are half a second and alpha drops by 1.5 per second, which gives 1 - 0.75 =
  // 0.25. The number is therefore invisible after about 0.67 s, well before the object itself is
  // removed.
  EXPECT_NEAR(num->Color_Alpha, 1.0f - 1.5f * 0.5f, 0.03f);
  // Together with the thirty frames above this makes 100, about 1.67 s, just past the 1.5 s life.
  Step(70);
  EXPECT_FALSE(alive);  // gone after its 1.5 s life
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// Every fixed word of the HUD and the counters it writes read in the
// player's language; in English they read as they always did.
TEST_F(PlayerTemplates, TheHudSpeaksThePlayersLanguage) {
  std::ifstream in(std::string(HOLDOUT_SOURCE_ASSETS) + "/Localize.json");
  std::stringstream store;
  store << in.rdbuf();
  ASSERT_TRUE(core::Localize::Load_From_Text(store.str()));
  struct Case {
    save::SystemLanguage language;
    const char* fire;
    const char* wave;
  };
  for (const Case& c : {Case{save::SystemLanguage::English, "FIRE", "WAVE 2"}, Case{save::SystemLanguage::German, "FEUER", "WELLE 2"},
                        Case{save::SystemLanguage::Japanese, "発射", "ウェーブ 2"}}) {
    // Set before the HUD is loaded, so that its labels come up in this language from the start.
    core::Localize::SetLanguage(c.language);
    engine::GameObject* hud_object = Load("2_GamePlay_Prefab/GAMEPLAY_UI_Panel");
    ASSERT_NE(hud_object, nullptr);
    auto* hud = hud_object->get_component<combat::GAMEPLAY_UI_Script>();
    ASSERT_NE(hud, nullptr);
    Step();
    // Looks for the label below a named parent, since the name alone may not say which part of the
    // HUD is meant. A missing object or Text yields a marker string, so a comparison fails with a
    // readable message instead of a null access.
    auto label = [&](const char* parent, const char* name) {
      engine::GameObject* p = hud_object->find_descendant(parent);
      engine::GameObject* o = p ? p->find_descendant(name) : nullptr;
      auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
      return t ? t->text : std::string("(missing)");
    };
    EXPECT_EQ(label("Shot_Button", "Shot_Button_Label"), c.fire);
    hud->UI_Init(nullptr);
    EXPECT_EQ(hud->Wave_Count_Text->text, core::Localize::Format("TEXT", 2611, 1)) << "from the first frame";
    // Banners take their words when they show.
    for (engine::GameObject* child : hud_object->children()) child->set_active(true);
    Step();
    EXPECT_EQ(label("Ready_UI_OJ", "Ready_Label"), core::Localize::Format("TEXT", 2615));
    EXPECT_EQ(label("Shoot_Hint_OJ", "Shoot_Hint_OJ").empty(), false);
    // The argument counts from 0 while the banner counts from 1, so 1 shows as wave 2.
    hud->Wave_Banner_Start(1);
    EXPECT_EQ(hud->Wave_Text->text, c.wave);
    if (c.language != save::SystemLanguage::English) {
      // These labels are compared with the English words rather than with a translation, so the
      // check catches a label that was never hooked up to the text store.
      for (const char* name : {"Weapon_Change_Button_Label", "Ready_Label", "Screamer_Label", "Boss_Atk_Label", "Reload_Label"}) {
        engine::GameObject* o = hud_object->find_descendant(name);
        ASSERT_NE(o, nullptr) << name;
        const std::string& shown = o->get_component<engine::ui::Text>()->text;
        EXPECT_TRUE(shown != "SWAP" && shown != "READY" && shown != "SCREAMER INCOMING!" && shown != "BOSS ATTACK!" &&
                    shown != "RELOAD")
            << name << " still reads " << shown;
      }
    }
    // Destroyed and stepped away before the next language loads, so that two HUDs never stand in
    // the world together.
    hud_object->destroy();
    Step();
  }
  core::Localize::SetLanguage(save::SystemLanguage::English);
  // Language and texts are process-wide, so both go back to their starting state for the tests
  // that follow.
  core::Localize::Reset();
}

}  // namespace
}  // namespace player_test
