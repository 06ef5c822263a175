// Zombie spawning, the common half of GAMEPLAY_Script: making one zombie
// from its template, the live-zombie map, round-robin start points and kill
// bookkeeping. What each mode makes and when (the Scenario's waves,
// screamers, rushers, boss and juniors) is in its mode (scenario_mode.cpp,
// other_modes.cpp); the controller's names for it forward there.
//
// Index: pure helpers; making a zombie; start points; Scenario spawning by
// name; other modes' spawning by name; kills and the HUD counter.
#include <array>
#include <string>
#include <utility>

#include "combat/damage_num_script.h"
#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/other_modes.h"
#include "combat/scenario_mode.h"
#include "combat/spawn.h"
#include "core/link_script.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

// --- pure helpers -------------------------------------------------------------------------------

const data::cScenario_Zombie_Data* Make_Group_Row(const data::cData_CSVTable& tables, int make_index, int order,
                                                  bool normal_only, int* count) {
  // Counts the group first, because the order can be wrapped only once the number of matching rows
  // is known. The count is handed out before the empty check, so a caller gets 0 along with the
  // nullptr.
  const int rows = Make_Group_Count(tables, make_index, normal_only);
  if (count) *count = rows;
  if (rows == 0) return nullptr;
  // With 3 rows, order 7 gives 7 % 3 = 1, the second matching row. The remainder keeps the sign of
  // order in C++, so -1 gives -1 and the next line lifts it to 2, the last row.
  int wanted = order % rows;
  if (wanted < 0) wanted += rows;
  for (const auto& row : tables.Scenario_Zombie_Data) {
    if (row.Zombie_Make_Index != make_index) continue;
    if (normal_only && row.Zombie_Make_Type != data::ZOMBIE_MAKE_TYPE::NORMAL) continue;
    // Rows that fail the filters are passed over before this test, so wanted falls by one per
    // matching row and reaches 0 on the row sought.
    if (wanted-- == 0) return &row;
  }
  return nullptr;
}

// The two filters here must stay the same as those in Make_Group_Row. That method wraps its order
// by this count, and a count above the rows it accepts would let its search run off the table and
// return nullptr.
int Make_Group_Count(const data::cData_CSVTable& tables, int make_index, bool normal_only) {
  int rows = 0;
  for (const auto& row : tables.Scenario_Zombie_Data) {
    if (row.Zombie_Make_Index != make_index) continue;
    if (normal_only && row.Zombie_Make_Type != data::ZOMBIE_MAKE_TYPE::NORMAL) continue;
    ++rows;
  }
  return rows;
}

int Boss_Junior_Band(int hp_now, int hp_max) {
  // Guards the division; a boss without maximum hit points falls in band 0.
  if (hp_max <= 0) return 0;
  // Both values become float first, since an integer division would give 0 for anything below full
  // health. For example 450 of 600 gives 0.75, which misses 0.8 and lands in band 1.
  const float r = static_cast<float>(hp_now) / static_cast<float>(hp_max);
  if (r >= 0.8f) return 0;
  if (r >= 0.6f) return 1;
  if (r >= 0.4f) return 2;
  if (r >= 0.2f) return 3;
  return 4;
}

// With count 3 and value starting at 0 the results run 0, 1, 2, 0, 1. On the wrap value becomes 1,
// not 0, because point 0 is being handed out by that same call.
int Round_Robin_Next(int& value, int count) {
  if (value < count) return value++;
  value = 1;
  return 0;
}

int Scenario_Planned_Zombies(const data::cData_CSVTable& tables, int stage_key) {
  if (data::Is_Boss_Stage(stage_key)) return 0;
  const data::cScenario_Wave_Data* wave = tables.Find_Scenario_Wave(stage_key);
  if (!wave) return 0;
  int planned = wave->First_Zombie_Count;
  // Adds the five waves to the first zombies: 6 first and waves of 8, 8, 10, 0 and 0 make 32.
  for (int w = 0; w < 5; ++w) planned += wave->Wave_Count_Max(w);
  // Slot 1 decides for the whole row: when its index is 0, slots 2 and 3 are not looked at. Past
  // that, an index of 0 skips just its own slot.
  if (const data::cScenario_Scramer_Data* s = tables.Find_Scenario_Scramer(stage_key); s && s->Scramer_Index_1 != 0) {
    const std::array<std::pair<int, int>, 3> slots = {
        {{s->Scramer_Index_1, s->Make_Count_1}, {s->Scramer_Index_2, s->Make_Count_2}, {s->Scramer_Index_3, s->Make_Count_3}}};
    for (auto [index, group] : slots)
      if (index != 0) planned += 1 + group;
  }
  // The first slot gates this row in the same way, but a rusher summons nobody and adds just
  // itself.
  if (const data::cScenario_Rush_Data* r = tables.Find_Scenario_Rush(stage_key); r && r->Rush_Index_1 != 0) {
    for (int index : {r->Rush_Index_1, r->Rush_Index_2, r->Rush_Index_3})
      if (index != 0) planned += 1;
  }
  return planned;
}

// Falls back to BOSS_1 both for an index without an attribute row and for a row of any type other
// than BOSS_2.
data::ZOMBIE_MAKE_TYPE Boss_Make_Type(const data::cData_CSVTable& tables, int zombie_index) {
  for (const auto& row : tables.Zombie_Attribute)
    if (row.Index == zombie_index)
      return row.Zombie_Type == data::ZOMBIE_TYPE::BOSS_2 ? data::ZOMBIE_MAKE_TYPE::BOSS_2
                                                           : data::ZOMBIE_MAKE_TYPE::BOSS_1;
  return data::ZOMBIE_MAKE_TYPE::BOSS_1;
}

// --- making a zombie ------------------------------------------------------------------------------

engine::GameObject* GAMEPLAY_Script::Zombie_Make_OJ(int zombie_index) {
  const std::string path = "4_Zombie_Prefab/Zombie_" + std::to_string(zombie_index);
  engine::TemplateHandle t = core::Link_Script::i().Resources_Load(path);
  if (!t) return nullptr;
  engine::GameObject* o = engine::Resources::instance().instantiate(world(), t);
  // The name joins the make ID and the kind, such as "12_3" for ID 12 and kind 3. Zombie_Make_ID
  // must not have advanced yet, or the name would disagree with the key in Zombie_Script.
  if (o) o->set_name(std::to_string(Zombie_Make_ID) + "_" + std::to_string(zombie_index));
  return o;
}

int GAMEPLAY_Script::Zombie_Make(int zombie_index, data::ZOMBIE_MAKE_TYPE make_type, int defense_make_point_index) {
  engine::GameObject* o = Zombie_Make_OJ(zombie_index);
  // A failed make returns before the map, the ID and the tallies are touched, so it uses up no ID.
  // Callers must treat -1 as no zombie.
  if (!o) {
    engine::log::error("zombie {} could not be made", zombie_index);
    return -1;
  }
  const int id = Zombie_Make_ID;
  // The entry is registered before the set-up record is handed over, so code run by Zombie_Init
  // can already find this zombie in the map.
  Live_Zombie& entry = Zombie_Script[id];
  entry.object = o;
  entry.Zombie_Index = zombie_index;
  // Defense stages read the type from their own attribute table. If the table in use has no row
  // for this kind, the entry keeps its default type.
  if (Game_Mode == core::GAME_MODE::DEFENSE) {
    if (const auto* a = tables().Find_Defense_Zombie_Attribute(zombie_index)) entry.Zombie_Type = a->Zombie_Type;
  } else if (const data::cZombie_Attribute* a = tables().Find_Zombie_Attribute(zombie_index)) {
    entry.Zombie_Type = a->Zombie_Type;
  }
  entry.calls = o->get_component<zombies::ZOMBIE_Calls>();
  if (entry.calls) {
    // The calls interface and the engine component are two sides of one object, hence the
    // cross-cast. Zombie_Kill_Count matches an entry by calls and also requires component to be
    // set.
    entry.component = dynamic_cast<engine::Component*>(entry.calls);
  } else if (Logged_Once_.insert("zombie without its component").second) {
    engine::log::warn("zombie template {} has no zombie component", zombie_index);
  }

  zombies::ZOMBIE_INIT_DATA init;
  init.Zombie_Make_ID = id;
  init.Zombie_Index = zombie_index;
  // Taken from the Scenario state at this moment, so the order must be set there before a zombie
  // that depends on it is made. Outside a Scenario it is 0.
  init.Scramer_Make_Order = Scenario() ? Scenario()->Scramer_Make_Order : 0;
  init.Make_Type = make_type;
  init.First_Point_Script = First_Point_Script;
  init.Normal_Point_Script = Normal_Point_Script;
  init.Path_Point_Script = Path_Point_Script;
  init.Jump_Point_Script = Jump_Point_Script;
  init.Climb_Point_Script = Climb_Point_Script;
  init.Screamer_Point_Script = Screamer_Point_Script;
  init.Rush_Point_Script = Rush_Point_Script;
  init.Boss_1_Point_Script = Boss_1_Point_Script;
  init.Boss_2_Point_Script = Boss_2_Point_Script;
  init.Defense_Point_Script = Defense_Point_Script;
  init.Defense_Make_Point_Index = defense_make_point_index;
  init.GamePlay_Script = this;
  init.GamePlay_UI_Script = nullptr;  // zombies reach the HUD through the stage link
  init.Target_Player_Script = Player_Script;
  if (entry.calls) Zombie_Init_Call(*entry.calls, init);

  Zombie_Make_ID += 1;
  Zombie_Kind_Made[zombie_index] += 1;
  // Redraws the HUD counter without changing it; making a zombie does not raise the number shown.
  if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
  return id;
}

// Several methods here loop over this map while calling into the zombies. Removing the entry being
// visited from inside such a call would invalidate the loop.
void GAMEPLAY_Script::Zombie_Dictionary_Remove(int zombie_make_id) { Zombie_Script.erase(zombie_make_id); }

void GAMEPLAY_Script::Zombie_Operation_Check(bool on) {
  for (auto& [id, entry] : Zombie_Script) {
    if (zombies::ZOMBIE_Calls* z = entry.live()) {
      // Movement stops whether the zombies are being switched on or off, so after switching on
      // they do not carry on with the earlier navigation move.
      z->Navi_Move_Stop();
      z->Operation_Set(on);
    }
  }
}

void GAMEPLAY_Script::Zombie_Wander_State_Change() {
  // Replaces the hold mark with the short wake delay. The value is written on every call, so a
  // repeated disturbance starts the delay at 5 s again.
  if (SCENARIO_Stage_State* s = Scenario()) s->Zombie_Wander_After_Time = SCENARIO_Stage_State::kWander_Wake_Time;
  for (auto& [id, entry] : Zombie_Script)
    if (zombies::ZOMBIE_Calls* z = entry.live()) z->Wander_State_Change();
}

zombies::ZOMBIE_Calls* GAMEPLAY_Script::Boss_Zombie() const {
  // The boss is found by make ID 0, so it has to be the first zombie made in its stage. Any zombie
  // made ahead of it would be returned here instead.
  auto it = Zombie_Script.find(0);
  return it == Zombie_Script.end() ? nullptr : it->second.live();
}

// --- start points -----------------------------------------------------------------------------------

int GAMEPLAY_Script::Round_Robin(int& value, int count) { return Round_Robin_Next(value, count); }
// The sets keep separate cursors, so taking a point from one does not disturb the order of
// another.
int GAMEPLAY_Script::First_Zombie_Pos_Retrun() { return Round_Robin(First_Zombie_Pos_Value, First_Point_Count); }
int GAMEPLAY_Script::Normal_Zombie_Pos_Retrun() { return Round_Robin(Normal_Zombie_Pos_Value, Normal_Point_Count); }
int GAMEPLAY_Script::Path_Zombie_Pos_Retrun() { return Round_Robin(Path_Zombie_Pos_Value, Path_Point_Count); }
int GAMEPLAY_Script::Jump_Zombie_Pos_Retrun() { return Round_Robin(Jump_Zombie_Pos_Value, Jump_Point_Count); }
int GAMEPLAY_Script::Climb_Zombie_Pos_Retrun() { return Round_Robin(Climb_Zombie_Pos_Value, Climb_Point_Count); }
int GAMEPLAY_Script::Scramer_Zombie_Pos_Retrun() {
  return Round_Robin(Scramer_Zombie_Pos_Value, Screamer_Point_Count);
}
int GAMEPLAY_Script::Rush_Zombie_Pos_Retrun() { return Round_Robin(Rush_Zombie_Pos_Value, Rush_Point_Count); }

// --- Scenario spawning, by its names (scenario_mode.cpp holds it) -----------------------------------------

void GAMEPLAY_Script::Scenario_Wave_Init() {
  // Scenario_Mode() gives null when another mode runs, which makes this and the forwards below do
  // nothing there.
  if (auto* m = Scenario_Mode()) m->Wave_Init(*this);
}
void GAMEPLAY_Script::Scenario_Zombie_First_Make() {
  if (auto* m = Scenario_Mode()) m->Zombie_First_Make(*this);
}
void GAMEPLAY_Script::Scenario_Zombie_Make_Operation() {
  if (auto* m = Scenario_Mode()) m->Zombie_Make_Operation(*this);
}
void GAMEPLAY_Script::Scramer_Zombie_Make_Operation() {
  if (auto* m = Scenario_Mode()) m->Scramer_Zombie_Make_Operation(*this);
}
void GAMEPLAY_Script::Rush_Zombie_Make_Operation() {
  if (auto* m = Scenario_Mode()) m->Rush_Zombie_Make_Operation(*this);
}
void GAMEPLAY_Script::Scramer_Zombie_Call_Make(int scramer_make_order) {
  if (auto* m = Scenario_Mode()) m->Scramer_Zombie_Call_Make(*this, scramer_make_order);
}
void GAMEPLAY_Script::Zombie_Boss_Make() {
  if (auto* m = Scenario_Mode()) m->Zombie_Boss_Make(*this);
}
void GAMEPLAY_Script::Scenario_Zombie_Junior_Make_Operation() {
  if (auto* m = Scenario_Mode()) m->Zombie_Junior_Make_Operation(*this);
}

// --- other modes' spawning, by its names (other_modes.cpp holds it) ---------------------------------------

void GAMEPLAY_Script::Test_Zombie_Make_Operation() {
  // The cast yields null for any mode that is not a TEST_Mode, so the call is then ignored.
  if (auto* m = dynamic_cast<TEST_Mode*>(Mode.get())) m->Zombie_Make_Operation(*this);
}

// --- kills and the HUD counter -------------------------------------------------------------------------

void GAMEPLAY_Script::Zombie_Kill_Count_Init(bool head_shot, data::WEAPON_TYPE weapon, zombies::ZOMBIE_Script& zombie,
                                             PLAYER_Calls* player) {
  (void)player;
  zombies::ZOMBIE_Calls* calls = Zombie_Calls_Of(zombie);
  if (!calls) {
    // Without the zombie's own type in the build, its address keeps the count single.
    if (!Counted_Unknown_.insert(&zombie).second) return;
  }
  // A zombie with its calls is checked for double counting in Zombie_Kill_Count, not here.
  Zombie_Kill_Count(head_shot, weapon, calls);
}

// Lets one kill per zombie through to the mode, however often it is reported. With a null zombie
// there is nothing to compare, so each call counts as a NORMAL kill.
void GAMEPLAY_Script::Zombie_Kill_Count(bool head_shot, data::WEAPON_TYPE weapon, zombies::ZOMBIE_Calls* zombie) {
  data::ZOMBIE_TYPE type = data::ZOMBIE_TYPE::NORMAL;
  if (zombie) {
    Live_Zombie* entry = nullptr;
    for (auto& [id, e] : Zombie_Script)
      if (e.calls == zombie && e.component) entry = &e;
    if (entry) {
      // The flag lives in the map entry, so a second report of the same zombie ends here before
      // the mode hears of it.
      if (entry->Kill_Counted) return;
      entry->Kill_Counted = true;
      type = entry->Zombie_Type;
    } else {
      // A zombie that matches no entry, for instance one already removed from the map, is
      // remembered by address instead and asked for its own type.
      if (!Counted_Unknown_.insert(zombie).second) return;
      type = zombie->Zombie_Type_Return();
    }
  }
  Mode->Kill_Count(*this, head_shot, weapon, type);
}

// The combo breaks on a body shot while the total stays. Head, head, body, head gives combos 1, 2,
// 0, 1 and a total of 3.
void GAMEPLAY_Script::Head_Shot_Count(bool head_shot) {
  if (head_shot) {
    Head_Shot_Combo_Count += 1;
    Head_Shot_Total_Count += 1;
    if (GamePlay_UI_Script) GamePlay_UI_Script->Head_Shot_View(Head_Shot_Combo_Count);
  } else {
    Head_Shot_Combo_Count = 0;
  }
}

void GAMEPLAY_Script::Zombie_Count_Minus() {
  // Stops at 0, so extra calls cannot drive the counter negative.
  if (UI_Zombie_Count_Now > 0) UI_Zombie_Count_Now -= 1;
  if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
}

void GAMEPLAY_Script::Boss_Atk_UI_View() {
  if (GamePlay_UI_Script) GamePlay_UI_Script->Boss_Atk_UI_View();
}

void GAMEPLAY_Script::Scream_Overlay_View() {
  if (GamePlay_UI_Script) GamePlay_UI_Script->Scream_Overlay_View();
}

// Reuses an inactive number from the pool before loading a new one. The pool has no upper limit
// here: it grows when all its numbers are showing at once.
DAMAGE_NUM_Script* GAMEPLAY_Script::Damage_Num_Take() {
  engine::Ref<engine::GameObject>* empty_slot = nullptr;
  for (engine::Ref<engine::GameObject>& slot : Damage_Num_Pool) {
    engine::GameObject* o = slot.get();
    if (!o) {
      if (!empty_slot) empty_slot = &slot;  // its canvas went with it
      continue;
    }
    // An active object is still showing its number, so taking it would cut that short.
    if (o->active_self()) continue;
    auto* num = o->get_component<DAMAGE_NUM_Script>();
    if (!num) continue;
    o->set_active(true);
    o->set_as_last_sibling();  // over the numbers still fading
    return num;
  }
  engine::GameObject* o = core::Link_Script::i().Prefab_Load_Overlay(kDamageNumPath);
  if (!o) return nullptr;  // the loader said why
  auto* num = o->get_component<DAMAGE_NUM_Script>();
  if (!num) {
    engine::log::error("{} has no DAMAGE_NUM_Script", kDamageNumPath);
    // The loaded object is not in the pool yet, so it must be destroyed here or it would stay on
    // the overlay.
    o->destroy();
    return nullptr;
  }
  num->Pooled = true;
  // Refills the first slot whose object is gone, which keeps dead slots from piling up.
  if (empty_slot) {
    *empty_slot = o;
  } else {
    // Capacity is 0 only before the first number is stored, so the starting room is reserved once.
    if (Damage_Num_Pool.capacity() == 0) Damage_Num_Pool.reserve(kDamage_Num_Pool_Start);
    Damage_Num_Pool.emplace_back(o);
  }
  return num;
}

void GAMEPLAY_Script::Damage_Number_Show(zombies::DAMAGE_NUM_KIND kind, int damage_value, int damage_view,
                                         const glm::vec3& hit_pos) {
  // A number rises from the hit, on the overlay canvas, drifting away from the aim.
  DAMAGE_NUM_Script* num = Damage_Num_Take();
  if (!num) return;
  // The camera is looked up by name once and kept, then searched for again if the reference has
  // gone empty.
  if (!Damage_Num_Camera) {
    if (engine::GameObject* cam = world().find("Main_Camera")) Damage_Num_Camera = engine::Ref<engine::Camera>(cam->get_component<engine::Camera>());
  }
  DAMAGE_NUM_INIT_DATA d;
  d.Damage_Value = damage_value;
  d.Damage_View = damage_view;
  d.Hit_Pos = hit_pos;
  d.Camera_Component = Damage_Num_Camera.get();
  d.Damage_Num_Kind = kind;
  d.GamePlay_Script = this;
  auto* hud = dynamic_cast<GAMEPLAY_UI_Script*>(GamePlay_UI_Script);
  // Without the full HUD script the number starts at the middle of the screen, (960, 540) on a
  // 1920 by 1080 display.
  d.Start_Pos = hud ? hud->Spot_Pos() : 0.5f * glm::vec2(static_cast<float>(engine::platform().screen_width()), static_cast<float>(engine::platform().screen_height()));
  num->Damage_Num_Init(d);
}

void GAMEPLAY_Script::Bonus_Coin_Show(int coin_value, bool heavy, const glm::vec3& hit_pos) {
  // The mode decides how coins are shown, so Mode must be set before this is called.
  Mode->Coin_Show(*this, coin_value, heavy, hit_pos);
}

}  // namespace combat
