/*
 * Drives the first-run tutorial panel. UI_Init opens one step, Show_Step turns on its picture and
 * fills in its copied labels, and Next moves on when the button is pressed or when the clock in
 * update runs out. Next takes each move from the table in Tutorial_Advance_Of and keeps a fixed
 * order: store the index, act on the screen behind, then show the following step or close. The
 * action comes before the next picture because that picture may copy text from a screen the action
 * has just opened.
 */
#include "meta/tutorial_script.h"

#include <algorithm>

#include "combat/gameplay_script.h"
#include "combat/support_strikes.h"
#include "core/link_script.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/mainmenu_script.h"
#include "meta/scenario_ui_script.h"
#include "meta/shop_ui_common.h"
#include "meta/weapon_shop_ui_script.h"
#include "save/user_save_data_script.h"

namespace meta {

using core::Link_Script;
using shop::record;
using shop::store;

namespace {

// Screens a step acts on that live in folders the lobby does not reach: found
// by their panel object and told which button was pressed, as a finger would.
constexpr const char* kDefenseLobbyObject = "DEFENSE_UI_Panel";
constexpr const char* kCarUpgradeObject = "DEFENSE_CAR_UPGRADE_UI_Panel";

template <class T>
T* Find(engine::World& w) {
  return w.find_component<T>();
}

// The handler is called through the Panel_Script base, so the target's own class need not be known
// here. A missing object, or one without a panel component, logs a warning and returns false.
bool Press_On_Panel(engine::World& w, const char* panel_object, const char* button) {
  engine::GameObject* o = w.find(panel_object);
  auto* panel = o ? o->get_component<core::Panel_Script>() : nullptr;
  if (!panel) {
    engine::log::warn("tutorial: '{}' is not open; '{}' not pressed", panel_object, button);
    return false;
  }
  panel->Button_Up_Event(button);
  return true;
}

// A null object or one without a Text component gives an empty string, so callers can pass lookup
// results straight in.
std::string Label_Text(engine::GameObject* o) {
  auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
  return t ? t->text : std::string();
}

// The price label a step copies, found under the open panel by name.
std::string Price_Under(engine::World& w, const char* panel_object, const char* label) {
  engine::GameObject* panel = w.find(panel_object);
  return panel ? Label_Text(panel->find_descendant(label)) : std::string();
}

// The record in memory changes either way; with save false it reaches storage only at some later
// save. Step 0 writes 1 like this, and losing it does no harm, since the lobby treats 0 and 1
// alike.
void Save_Index(int index, bool save) {
  record().Tutorial_Index = index;
  if (save) store().Save_Data();
}

}  // namespace

// --- Pure rules ----------------------------------------------------------------------------------

int Lobby_Tutorial_Step(int tutorial_index, bool easy_5_cleared, bool easy_7_cleared) {
  if (tutorial_index == 0 || tutorial_index == 1) return 0;
  // Index and clear must both match. With 10 stored and EASY 5 not cleared the result is -1, and
  // so it is with 9 stored and EASY 5 cleared. Nothing is written here, so a later call with the
  // clear in place gives 10.
  if (tutorial_index == 10 && easy_5_cleared) return 10;
  if (tutorial_index == 12 && easy_7_cleared) return 12;
  return -1;
}

// Steps are chained in groups, and mostly the last of a group writes the index. Step 4 writes 5,
// then steps 5, 6 and 7 write nothing until step 8 writes 9, so leaving at step 7 keeps 5 stored
// and the group begins again at step 5.
Tutorial_Advance Tutorial_Advance_Of(int step) {
  switch (step) {
    case 0: return {1, false, 1};
    case 1: return {2, true, -1};
    case 2: return {-1, false, 3};
    case 3: return {-1, false, 4};
    case 4: return {5, true, -1};
    case 5: return {-1, false, 6};
    case 6: return {-1, false, 7};
    case 7: return {-1, false, 8};
    case 8: return {9, true, -1};
    case 9: return {10, true, -1};
    case 10: return {-1, false, 11};
    case 11: return {12, true, -1};
    case 12: return {-1, false, 13};
    case 13: return {14, true, -1};
    case 14: return {-1, false, 15};
    case 15: return {-1, false, 16};
    case 16: return {17, true, -1};
    case 17: return {-1, false, 18};
    case 18: return {kTutorialFinished, true, -1};
    default: return {};
  }
}

// --- The panel -------------------------------------------------------------------------------------

void TUTORIAL_Script::awake() { Find_Fields(); }

// Both awake and UI_Init call this, so the references are ready whichever runs first; the flag
// makes the second call return at once.
void TUTORIAL_Script::Find_Fields() {
  if (fields_) return;
  fields_ = true;
  engine::GameObject& root = object();
  Tutorial_OJ.assign(kTutorialSteps, {});
  for (int s = 0; s < kTutorialSteps; ++s) {
    Tutorial_OJ[static_cast<size_t>(s)] =
        engine::Ref<engine::GameObject>(root.find_descendant("Tutorial_" + std::to_string(s)));
  }
  auto find = [&](const char* name) { return engine::Ref<engine::GameObject>(root.find_descendant(name)); };
  Tuto5_Weapon_Img = find("Tuto5_Weapon_Img");
  Tuto5_Weapon_Rank = find("Tuto5_Weapon_Rank");
  Tuto5_Weapon_Text = find("Tuto5_Weapon_Text");
  Tuto5_Weapon_Level_OJ = find("Tuto5_Weapon_Level_OJ");
  Tuto14_Weapon_Img = find("Tuto14_Weapon_Img");
  Tuto14_Weapon_Rank = find("Tuto14_Weapon_Rank");
  Tuto14_Weapon_Text = find("Tuto14_Weapon_Text");
  Tuto14_Weapon_Level_OJ = find("Tuto14_Weapon_Level_OJ");
  Tuto6_text = find("Tuto6_text");
  Tuto7_text = find("Tuto7_text");
  Tuto15_text = find("Tuto15_text");
  Tuto16_text = find("Tuto16_text");
  Tuto18_text = find("Tuto18_text");
}

void TUTORIAL_Script::UI_Init(int step) {
  Find_Fields();
  // One tutorial panel at a time: a screamer screams again while step 9 waits.
  std::vector<TUTORIAL_Script*> open;
  world().find_components(open);
  for (TUTORIAL_Script* t : open) {
    if (t != this && !t->closed_) {
      // Marked closed before it is destroyed, so update and Next do nothing if they still run on
      // this panel, and another panel making the same check passes over it.
      closed_ = true;
      object().destroy();
      return;
    }
  }
  if (step < 0 || step >= kTutorialSteps) {
    engine::log::error("tutorial: no step {}", step);
    Close_Tutorial();
    return;
  }
  Destroy_Self = 0.0f;
  if (step == 9) {
    // The picture comes 1.5 s after the scream, and freezes the stage then.
    Index = 9;
    for (auto& o : Tutorial_OJ) shop::show(o, false);
    // From here until the wait runs out the panel is open with no picture, and
    // Screamer_Step_Waiting returns true.
    scream_wait_ = kTutorialScreamDelay;
  } else {
    Show_Step(step);
  }
  object().set_as_last_sibling();
}

void TUTORIAL_Script::Show_Step(int step) {
  Index = step;
  Destroy_Self = 0.0f;
  // Ends the wait of step 9; without this Next would keep returning early and the step could not
  // be left.
  scream_wait_ = -1.0f;
  for (size_t s = 0; s < Tutorial_OJ.size(); ++s) shop::show(Tutorial_OJ[s], static_cast<int>(s) == step);
  if (step == 5) Weapon_Card(false);
  if (step == 14) Weapon_Card(true);
  Price_Copies(step);
  object().set_as_last_sibling();
}

void TUTORIAL_Script::update() {
  Panel_Script::update();
  if (closed_) return;
  const float dt = world().time().delta_time();
  if (Index == 9 && scream_wait_ >= 0.0f) {
    // Real seconds: the clear's slow motion and its freeze do not hold the step back.
    scream_wait_ -= world().time().unscaled_delta_time();
    if (scream_wait_ > 0.0f) return;
    scream_wait_ = -1.0f;
    // Only over a stage in play: a scream whose wait ran into the clear or the
    // game over shows nothing and leaves the index, so the next scream shows it.
    auto* stage = Find<combat::GAMEPLAY_Script>(world());
    if (!stage || stage->GamePlay_State_Now != combat::GAMEPLAY_STATE::GAME_PLAY) {
      Close_Tutorial();
      return;
    }
    Show_Step(9);
    // The stage stays frozen until Next leaves step 9, where Screamer_Strike puts the scale back
    // to 1.
    world().time().set_time_scale(0.0f);
    return;
  }
  // Show_Step zeroes the clock, so each of these steps gets its full 3 s: a press at 2.9 s on step
  // 2 still leaves 3 s for step 3.
  if (Index >= 2 && Index <= 4) {
    Destroy_Self += dt;
    if (Destroy_Self >= kTutorialAutoStep) {
      Destroy_Self = 0.0f;
      Next();
    }
  }
}

void TUTORIAL_Script::Button_Up_Event(const std::string& name) {
  if (name == "Next_Button") Next();
}

void TUTORIAL_Script::Next() {
  // During the scream's wait Index is already 9, so a press let through here would store 10 and
  // launch the strike before the picture was seen.
  if (closed_ || Screamer_Step_Waiting()) return;
  // One step a frame: step 4's clock and a press in the same frame start the
  // stage once.
  const int64_t frame = world().time().frame_count();
  if (advanced_frame_ == frame) return;
  advanced_frame_ = frame;

  const int step = Index;
  const Tutorial_Advance a = Tutorial_Advance_Of(step);
  // Stored before the action, because the action may leave the scene: step 1 has 2 on record
  // before the stage that reads it starts.
  if (a.write_index >= 0) Save_Index(a.write_index, a.save);
  Do_Step_Action(step);
  if (closed_) return;  // the action closed the panel (a scene change, a missing screen)
  if (a.next_step >= 0) {
    Show_Step(a.next_step);
  } else if (step != 1 && step != 11 && step != 13) {
    // Steps 1, 11 and 13 leave with the scene; the others end here.
    Close_Tutorial();
  }
}

// Screens are looked up at each call, since they come and go between steps. Steps 2, 3 and 10 have
// no case: they only explain, and Next moves on.
void TUTORIAL_Script::Do_Step_Action(int step) {
  engine::World& w = world();
  Link_Script& hub = Link_Script::i();
  auto* menu = Find<MAINMENU_Script>(w);
  auto* selection = Find<SCENARIO_UI_Script>(w);
  auto* weapon_shop = Find<WEAPON_SHOP_UI_Script>(w);
  switch (step) {
    case 0:
      if (menu) menu->Scenario_Mode_UI_Panel();
      break;
    case 1:
    case 8:
      if (selection) {
        selection->Scenario_Game_Start();
      } else {
        engine::log::warn("tutorial: step {} has no stage selection to start from", step);
      }
      break;
    case 4:
      if (auto* stage = Find<combat::GAMEPLAY_Script>(w)) stage->GamePlay_State_Now = combat::GAMEPLAY_STATE::IDLE;
      break;
    case 5: {
      // The callback runs after this function has returned, so it holds a Ref instead of the raw
      // pointer; if the selection is gone by then, get() gives null and nothing is called.
      engine::Ref<SCENARIO_UI_Script> sel(selection);
      hub.Weapon_Shop_UI_Panel(static_cast<int>(WEAPON_SLOT_KIND::SLOT_1), menu, [sel] {
        if (SCENARIO_UI_Script* s = sel.get()) s->Weapon_Slot_UI_Init();
      }, static_cast<int>(WEAPON_MODE_KIND::NORMAL), 0);
      break;
    }
    case 6:
    case 15:
      // Too few coins open the shop's shortage popup instead; the tutorial goes on.
      if (weapon_shop) {
        weapon_shop->Button_Up_Event(step == 6 ? "Upgrade_Button_Coin" : "Upgrade_Button_Coin2");
      } else {
        engine::log::warn("tutorial: step {} has no weapon shop open", step);
      }
      break;
    case 7:
    case 16:
      // Goes through the shop's own exit button, so it closes as it would for the player.
      if (weapon_shop) weapon_shop->Button_Up_Event("Top_Exit_Button");
      break;
    case 9:
      Screamer_Strike();
      break;
    case 11:
      if (menu) menu->Bonus_Mode_Button_Event();
      break;
    case 12:
      if (menu) menu->Defense_Mode_Button_Event();
      break;
    case 13:
      Press_On_Panel(w, kDefenseLobbyObject, "Start_Button");
      break;
    case 14:
      Press_On_Panel(w, kDefenseLobbyObject, "Slot_1_Button");
      break;
    case 17:
      Press_On_Panel(w, kDefenseLobbyObject, "Slot_2_Button");  // the car's weapons
      break;
    case 18:
      Press_On_Panel(w, kCarUpgradeObject, "Upgrade_Button_Coin2");
      break;
    default: break;
  }
}

// Step 9: the stage wakes with an air strike that ends every zombie on it.
void TUTORIAL_Script::Screamer_Strike() {
  // Done before the stage is looked up, so time runs again even when there is no stage to strike.
  world().time().set_time_scale(1.0f);
  Link_Script::i().Vibration_Start(kTutorialStrikeVibration);
  auto* stage = Find<combat::GAMEPLAY_Script>(world());
  if (!stage) return;
  if (engine::GameObject* o = stage->Broken_Arrow_OJ.get()) {
    if (auto* chain = o->get_component<combat::BROKEN_ARROW_Script>()) chain->Explosion_Start();
  }
  // The index is 10 already (screamers take hits again); damage may end a
  // zombie's life, never its entry, so the map stays as it is while we walk it.
  for (auto& [id, z] : stage->Zombie_Script) {
    zombies::ZOMBIE_Calls* calls = z.live();
    // Entries with no live zombie, or with no health left, are skipped, so one that is already
    // dead is not hit again.
    if (!calls || calls->Zombie_HP_NOW_Return() <= 0) continue;
    const glm::vec3 pos = z.object ? z.object->world_position() : glm::vec3(0.0f);
    calls->Zombie_Damage_Operation(combat::Area_Hit_Build(pos, kTutorialStrikeDamage, stage->Player_Script));
  }
}

// The flag picks the shop list, the equipped slot and the set of widgets together. If the weapon
// is not in the list, the card is left as it was.
void TUTORIAL_Script::Weapon_Card(bool defense) {
  const WEAPON_MODE_KIND mode = defense ? WEAPON_MODE_KIND::DEFENSE : WEAPON_MODE_KIND::NORMAL;
  const save::SAVE_GAME_DATA& r = record();
  const int weapon = defense ? r.User_Defense_Slot : r.User_Weapon_Slot[0];
  const std::vector<Shop_Weapon> list = Shop_Weapon_List(mode);
  auto it = std::find_if(list.begin(), list.end(), [&](const Shop_Weapon& w) { return w.Index == weapon; });
  if (it == list.end()) {
    engine::log::warn("tutorial: the equipped weapon {} is not in the shop's list", weapon);
    return;
  }
  Link_Script& hub = Link_Script::i();
  shop::set_sprite(defense ? Tuto14_Weapon_Img : Tuto5_Weapon_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, it->UI_Img));
  shop::set_sprite(defense ? Tuto14_Weapon_Rank : Tuto5_Weapon_Rank,
                   hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, it->Grade_Img));
  shop::set_text(defense ? Tuto14_Weapon_Text : Tuto5_Weapon_Text, it->Name);
  if (engine::GameObject* pips = (defense ? Tuto14_Weapon_Level_OJ : Tuto5_Weapon_Level_OJ).get()) {
    const int level = store().Weapon_Level(weapon);
    const auto& kids = pips->children();
    // Turns on as many pips as the level: at level 3 with five children, 0 to 2 are on and 3 and 4
    // off. A level above the child count turns them all on.
    for (size_t k = 0; k < kids.size(); ++k) kids[k]->set_active(static_cast<int>(k) < level);
  }
}

// Copies the label text as the open screen shows it instead of working out a price, so the two
// agree at that moment. Step 7 reads the label again after step 6's press has run. Without a
// weapon shop the text is left alone, while step 18 sets an empty text if its panel is not found.
void TUTORIAL_Script::Price_Copies(int step) {
  engine::World& w = world();
  auto* weapon_shop = Find<WEAPON_SHOP_UI_Script>(w);
  switch (step) {
    case 6:
    case 7:
      if (weapon_shop) shop::set_text(step == 6 ? Tuto6_text : Tuto7_text, Label_Text(weapon_shop->Upgrade_Price_Text.get()));
      break;
    case 15:
    case 16:
      if (weapon_shop) {
        shop::set_text(step == 15 ? Tuto15_text : Tuto16_text, Label_Text(weapon_shop->Upgrade_DCoin_Price_Text.get()));
      }
      break;
    case 18:
      shop::set_text(Tuto18_text, Price_Under(w, kCarUpgradeObject, "Upgrade_DCoin_Text"));
      break;
    default: break;
  }
}

// The stored index is not touched, so a step closed before Next ran can be opened again later.
void TUTORIAL_Script::Close_Tutorial() {
  scream_wait_ = -1.0f;
  Panel_Close();
}

void register_tutorial_components() {
  engine::ComponentRegistry::instance().add<TUTORIAL_Script>("TUTORIAL_Script");
  Link_Script::Register_Panel(kTutorialPanelPath, [](engine::GameObject& p, const engine::Json& a, auto) {
    auto* s = p.get_component<TUTORIAL_Script>();
    if (!s) {
      engine::log::error("tutorial panel has no TUTORIAL_Script");
      return;
    }
    // The argument is the step to open, not the stored index: a lobby with 1 stored asks for step
    // 0. When it is absent, step 0 opens.
    s->UI_Init(a.value("Tutorial_Index", 0));
  });
}

}  // namespace meta
