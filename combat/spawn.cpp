// Zombie spawning, the spawning half of GAMEPLAY_Script: making one zombie
// from its template, the live-zombie map, round-robin start points, the
// first zombies and the five timed waves, screamers and their summoned
// groups, rushers, the boss and its juniors, and kill bookkeeping.
//
// Index: pure helpers; making a zombie; start points; scenario waves;
// screamers and rushers; boss stage; other modes; kills and the HUD counter.
#include <string>

#include "combat/damage_num_script.h"
#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/spawn.h"
#include "core/link_script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {
constexpr float kClockSlack = 1e-4f;  // as in the controller: float sums of 1/60 s steps
bool Reached(float clock, float target) { return clock + kClockSlack >= target; }
}  // namespace

// --- pure helpers -------------------------------------------------------------------------------

const data::cScenario_Zombie_Data* Make_Group_Row(const data::cData_CSVTable& tables, int make_index, int order,
                                                  bool normal_only, int* count) {
  const int rows = Make_Group_Count(tables, make_index, normal_only);
  if (count) *count = rows;
  if (rows == 0) return nullptr;
  int wanted = order % rows;
  if (wanted < 0) wanted += rows;
  for (const auto& row : tables.Scenario_Zombie_Data) {
    if (row.Zombie_Make_Index != make_index) continue;
    if (normal_only && row.Zombie_Make_Type != data::ZOMBIE_MAKE_TYPE::NORMAL) continue;
    if (wanted-- == 0) return &row;
  }
  return nullptr;
}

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
  if (hp_max <= 0) return 0;
  const float r = static_cast<float>(hp_now) / static_cast<float>(hp_max);
  if (r >= 0.8f) return 0;
  if (r >= 0.6f) return 1;
  if (r >= 0.4f) return 2;
  if (r >= 0.2f) return 3;
  return 4;
}

int Round_Robin_Next(int& value, int count) {
  if (value < count) return value++;
  value = 1;
  return 0;
}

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
  if (o) o->set_name(std::to_string(Zombie_Make_ID) + "_" + std::to_string(zombie_index));
  return o;
}

int GAMEPLAY_Script::Zombie_Make(int zombie_index, data::ZOMBIE_MAKE_TYPE make_type, int defense_make_point_index) {
  engine::GameObject* o = Zombie_Make_OJ(zombie_index);
  if (!o) {
    engine::log::error("zombie {} could not be made", zombie_index);
    return -1;
  }
  const int id = Zombie_Make_ID;
  Live_Zombie& entry = Zombie_Script[id];
  entry.object = o;
  entry.Zombie_Index = zombie_index;
  if (const data::cZombie_Attribute* a = tables().Find_Zombie_Attribute(zombie_index)) entry.Zombie_Type = a->Zombie_Type;
  entry.calls = o->get_component<zombies::ZOMBIE_Calls>();
  if (entry.calls) {
    entry.component = dynamic_cast<engine::Component*>(entry.calls);
  } else if (Logged_Once_.insert("zombie without its component").second) {
    engine::log::warn("zombie template {} has no zombie component", zombie_index);
  }

  zombies::ZOMBIE_INIT_DATA init;
  init.Zombie_Make_ID = id;
  init.Zombie_Index = zombie_index;
  init.Scramer_Make_Order = Scramer_Make_Order;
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
  init.Defense_Make_Point_Index = defense_make_point_index;
  init.GamePlay_Script = this;
  init.GamePlay_UI_Script = nullptr;  // zombies reach the HUD through the stage link
  init.Target_Player_Script = Player_Script;
  if (entry.calls) Zombie_Init_Call(*entry.calls, init);

  Zombie_Make_ID += 1;
  if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
  return id;
}

void GAMEPLAY_Script::Zombie_Dictionary_Remove(int zombie_make_id) { Zombie_Script.erase(zombie_make_id); }

void GAMEPLAY_Script::Zombie_Operation_Check(bool on) {
  for (auto& [id, entry] : Zombie_Script) {
    if (zombies::ZOMBIE_Calls* z = entry.live()) {
      z->Navi_Move_Stop();
      z->Operation_Set(on);
    }
  }
}

void GAMEPLAY_Script::Zombie_Wander_State_Change() {
  Zombie_Wander_After_Time = kWander_Wake_Time;
  for (auto& [id, entry] : Zombie_Script)
    if (zombies::ZOMBIE_Calls* z = entry.live()) z->Wander_State_Change();
}

zombies::ZOMBIE_Calls* GAMEPLAY_Script::Boss_Zombie() const {
  auto it = Zombie_Script.find(0);
  return it == Zombie_Script.end() ? nullptr : it->second.live();
}

// --- start points -----------------------------------------------------------------------------------

int GAMEPLAY_Script::Round_Robin(int& value, int count) { return Round_Robin_Next(value, count); }
int GAMEPLAY_Script::First_Zombie_Pos_Retrun() { return Round_Robin(First_Zombie_Pos_Value, First_Point_Count); }
int GAMEPLAY_Script::Normal_Zombie_Pos_Retrun() { return Round_Robin(Normal_Zombie_Pos_Value, Normal_Point_Count); }
int GAMEPLAY_Script::Path_Zombie_Pos_Retrun() { return Round_Robin(Path_Zombie_Pos_Value, Path_Point_Count); }
int GAMEPLAY_Script::Jump_Zombie_Pos_Retrun() { return Round_Robin(Jump_Zombie_Pos_Value, Jump_Point_Count); }
int GAMEPLAY_Script::Climb_Zombie_Pos_Retrun() { return Round_Robin(Climb_Zombie_Pos_Value, Climb_Point_Count); }
int GAMEPLAY_Script::Scramer_Zombie_Pos_Retrun() {
  return Round_Robin(Scramer_Zombie_Pos_Value, Screamer_Point_Count);
}
int GAMEPLAY_Script::Rush_Zombie_Pos_Retrun() { return Round_Robin(Rush_Zombie_Pos_Value, Rush_Point_Count); }

// --- scenario waves ------------------------------------------------------------------------------------

void GAMEPLAY_Script::Scenario_Wave_Init() {
  const auto& t = tables();
  const data::cScenario_Wave_Data* wave = t.Find_Scenario_Wave(Scenario_Stage_Data_Index);
  if (!wave) {
    engine::log::error("no wave row for stage {}", Scenario_Stage_Data_Index);
    Stage_Data_Missing = true;
    return;
  }
  Zombie_First_Make_Index = wave->First_Make_Index;
  Zombie_First_Count = wave->First_Zombie_Count;
  for (int w = 0; w < 5; ++w) {
    Zombie_Wave_Make_Index[static_cast<size_t>(w)] = wave->Wave_Make_Index(w);
    Zombie_Wave_Count_Max[static_cast<size_t>(w)] = wave->Wave_Count_Max(w);
    Zombie_Make_Range_Time[static_cast<size_t>(w)] = wave->Make_Range_Time(w);
  }
  Scramer_Index = Scramer_Make_Point = Scramer_Make_Index = Scramer_Make_Count = {};
  if (const data::cScenario_Scramer_Data* s = t.Find_Scenario_Scramer(Scenario_Stage_Data_Index)) {
    Scramer_Index = {s->Scramer_Index_1, s->Scramer_Index_2, s->Scramer_Index_3};
    Scramer_Make_Point = {s->Make_Point_1, s->Make_Point_2, s->Make_Point_3};
    Scramer_Make_Index = {s->Make_Index_1, s->Make_Index_2, s->Make_Index_3};
    Scramer_Make_Count = {s->Make_Count_1, s->Make_Count_2, s->Make_Count_3};
  }
  Rush_Index = Rush_Make_Point = {};
  if (const data::cScenario_Rush_Data* r = t.Find_Scenario_Rush(Scenario_Stage_Data_Index)) {
    Rush_Index = {r->Rush_Index_1, r->Rush_Index_2, r->Rush_Index_3};
    Rush_Make_Point = {r->Make_Point_1, r->Make_Point_2, r->Make_Point_3};
  }
  Scramer_Make_Order = Scramer_Make_Point_Count = Rush_Make_Point_Count = 0;
  Wave_Now_Value = Wave_Make_Count = Wave_Make_Order = Wave_Kill_Now = 0;
  Wave_Wait_Time = Wave_Flow_Time = Zombie_Make_Time = 0.0f;
  Wave_Kill_Max = Zombie_First_Count + Zombie_Wave_Count_Max[0];
}

void GAMEPLAY_Script::Scenario_Zombie_First_Make() {
  Zombie_Wander_After_Time = Zombie_First_Count > 0 ? kWander_Hold : 0.0f;
  int rows = 0;
  for (int i = 0; i < Zombie_First_Count; ++i) {
    const data::cScenario_Zombie_Data* row = Make_Group_Row(tables(), Zombie_First_Make_Index, i, true, &rows);
    if (!row) {
      engine::log::error("first-zombie group {} has no NORMAL rows", Zombie_First_Make_Index);
      return;
    }
    Zombie_Make(row->Zombi_Index, data::ZOMBIE_MAKE_TYPE::WANDER);
  }
}

void GAMEPLAY_Script::Scenario_Zombie_Make_Operation() {
  if (Game_Mode != core::GAME_MODE::SCENARIO || Boss_Stage_Check || Stage_Data_Missing) return;
  const float dt = world().time().delta_time();
  if (Wave_Wait_Time > 0.0f) {
    Wave_Wait_Time = Wave_Wait_Time - dt > kClockSlack ? Wave_Wait_Time - dt : 0.0f;
    return;
  }
  if (Zombie_Wander_After_Time == kWander_Hold) return;
  if (Zombie_Wander_After_Time > 0.0f) {
    Zombie_Wander_After_Time = Zombie_Wander_After_Time - dt > kClockSlack ? Zombie_Wander_After_Time - dt : 0.0f;
    return;
  }
  const size_t w = static_cast<size_t>(Wave_Now_Value);
  if (w >= 5 || Wave_Make_Count >= Zombie_Wave_Count_Max[w]) return;
  Zombie_Make_Time += dt;
  const float interval = Zombie_Make_Range_Time[w];
  if (!Reached(Zombie_Make_Time, interval)) return;
  Zombie_Make_Time = Zombie_Make_Time - interval > 0.0f ? Zombie_Make_Time - interval : 0.0f;
  int rows = 0;
  const data::cScenario_Zombie_Data* row = Make_Group_Row(tables(), Zombie_Wave_Make_Index[w], Wave_Make_Order, false, &rows);
  if (!row) {
    engine::log::error("wave group {} has no rows", Zombie_Wave_Make_Index[w]);
    Wave_Make_Count += 1;  // the target still counts it, so log and move on
    return;
  }
  Zombie_Make(row->Zombi_Index, row->Zombie_Make_Type);
  Wave_Make_Count += 1;
  Wave_Make_Order = Wave_Make_Order + 1 >= rows ? 0 : Wave_Make_Order + 1;
  Scramer_Zombie_Make_Operation();
  Rush_Zombie_Make_Operation();
}

// --- screamers and rushers --------------------------------------------------------------------------

void GAMEPLAY_Script::Scramer_Zombie_Make_Operation() {
  if (Scramer_Index[0] == 0) return;
  Scramer_Make_Point_Count += 1;
  for (size_t k = 0; k < 3; ++k) {
    if (Scramer_Make_Point[k] != Scramer_Make_Point_Count || Scramer_Index[k] == 0) continue;
    Zombie_Make(Scramer_Index[k], data::ZOMBIE_MAKE_TYPE::SCREAMER);
    Scramer_Make_Order += 1;
    Wave_Kill_Max += 1;
    UI_Zombie_Count_Now += 1;
    UI_Zombie_Count_Max = Wave_Kill_Max;
    if (GamePlay_UI_Script) {
      GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
      GamePlay_UI_Script->Scramer_Warning_Start();
    }
  }
}

void GAMEPLAY_Script::Rush_Zombie_Make_Operation() {
  if (Rush_Index[0] == 0) return;
  Rush_Make_Point_Count += 1;
  for (size_t k = 0; k < 3; ++k) {
    if (Rush_Make_Point[k] != Rush_Make_Point_Count || Rush_Index[k] == 0) continue;
    Zombie_Make(Rush_Index[k], data::ZOMBIE_MAKE_TYPE::RUSH);
    Wave_Kill_Max += 1;
    UI_Zombie_Count_Now += 1;
    UI_Zombie_Count_Max = Wave_Kill_Max;
    if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
  }
}

void GAMEPLAY_Script::Scramer_Zombie_Call_Make(int scramer_make_order) {
  if (scramer_make_order < 0 || scramer_make_order >= 3) {
    engine::log::warn("screamer {} has no summon group", scramer_make_order);
    return;
  }
  const size_t s = static_cast<size_t>(scramer_make_order);
  const int group = Scramer_Make_Index[s];
  for (int i = 0; i < Scramer_Make_Count[s]; ++i) {
    const data::cScenario_Zombie_Data* row = Make_Group_Row(tables(), group, i);
    if (!row) {
      engine::log::error("screamer group {} has no rows", group);
      return;
    }
    world().routines().start(object(), Scramer_Call_Routine(row->Zombi_Index, row->Zombie_Make_Type,
                                                            static_cast<float>(i) * kScramer_Call_Step));
    Wave_Kill_Max += 1;
    UI_Zombie_Count_Now += 1;
    UI_Zombie_Count_Max = Wave_Kill_Max;
  }
  if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
}

engine::Routine GAMEPLAY_Script::Scramer_Call_Routine(int zombie_index, data::ZOMBIE_MAKE_TYPE make_type, float delay) {
  co_await engine::wait_seconds(delay);
  Zombie_Make(zombie_index, make_type);
}

// --- boss stage -------------------------------------------------------------------------------------------

void GAMEPLAY_Script::Zombie_Boss_Make() {
  const data::cScenario_Boss_Data* boss = tables().Find_Scenario_Boss(Scenario_Stage_Data_Index);
  if (!boss) {
    engine::log::error("no boss row for stage {}", Scenario_Stage_Data_Index);
    Stage_Data_Missing = true;
    return;
  }
  Boss_Zombie_Index = boss->Zombie_Index;
  Boss_Zombie_Junior_Make_Index = boss->Make_Index;
  for (int b = 0; b < 5; ++b) Boss_Zombie_Junior_Make_Range_Time[static_cast<size_t>(b)] = boss->Make_Time(b);
  Boss_Zombie_Junior_Make_Order = 0;
  Boss_Zombie_Junior_Make_Range_Time_Index = 0;
  Boss_Zombie_Junior_Make_Time = 0.0f;
  if (Zombie_Make(Boss_Zombie_Index, Boss_Make_Type(tables(), Boss_Zombie_Index)) < 0) {
    engine::log::error("the boss {} of stage {} could not be made", Boss_Zombie_Index, Scenario_Stage_Data_Index);
    Stage_Data_Missing = true;
  }
}

void GAMEPLAY_Script::Scenario_Zombie_Junior_Make_Operation() {
  if (Game_Mode != core::GAME_MODE::SCENARIO || !Boss_Stage_Check) return;
  if (Zombie_Script.find(0) == Zombie_Script.end()) return;
  Boss_Zombie_Junior_Make_Time += world().time().delta_time();
  const float interval =
      Boss_Zombie_Junior_Make_Range_Time[static_cast<size_t>(Boss_Zombie_Junior_Make_Range_Time_Index)];
  if (!Reached(Boss_Zombie_Junior_Make_Time, interval)) return;
  Boss_Zombie_Junior_Make_Time =
      Boss_Zombie_Junior_Make_Time - interval > 0.0f ? Boss_Zombie_Junior_Make_Time - interval : 0.0f;
  if (zombies::ZOMBIE_Calls* boss = Boss_Zombie())
    Boss_Zombie_Junior_Make_Range_Time_Index = Boss_Junior_Band(boss->Zombie_HP_NOW_Return(), boss->Zombie_HP_MAX_Return());
  int rows = 0;
  const data::cScenario_Zombie_Data* row =
      Make_Group_Row(tables(), Boss_Zombie_Junior_Make_Index, Boss_Zombie_Junior_Make_Order, false, &rows);
  if (!row) {
    engine::log::error("boss junior group {} has no rows", Boss_Zombie_Junior_Make_Index);
    return;
  }
  Zombie_Make(row->Zombi_Index, row->Zombie_Make_Type);
  Boss_Zombie_Junior_Make_Order = Boss_Zombie_Junior_Make_Order + 1 >= rows ? 0 : Boss_Zombie_Junior_Make_Order + 1;
}

// --- other modes -------------------------------------------------------------------------------------------

void GAMEPLAY_Script::Bonus_Zombie_Make_Operation() {
  if (Game_Mode == core::GAME_MODE::BONUS) Not_In_This_Build("Bonus zombie stream");
}
void GAMEPLAY_Script::Defense_Zombie_Make_Operation() {
  if (Game_Mode == core::GAME_MODE::DEFENSE) Not_In_This_Build("Defense zombie stream");
}
void GAMEPLAY_Script::Test_Zombie_Make_Operation() {
  if (Game_Mode == core::GAME_MODE::TEST) Not_In_This_Build("test zombie stream");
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
  Zombie_Kill_Count(head_shot, weapon, calls);
}

void GAMEPLAY_Script::Zombie_Kill_Count(bool head_shot, data::WEAPON_TYPE weapon, zombies::ZOMBIE_Calls* zombie) {
  data::ZOMBIE_TYPE type = data::ZOMBIE_TYPE::NORMAL;
  if (zombie) {
    Live_Zombie* entry = nullptr;
    for (auto& [id, e] : Zombie_Script)
      if (e.calls == zombie && e.component) entry = &e;
    if (entry) {
      if (entry->Kill_Counted) return;
      entry->Kill_Counted = true;
      type = entry->Zombie_Type;
    } else {
      if (!Counted_Unknown_.insert(zombie).second) return;
      type = zombie->Zombie_Type_Return();
    }
  }
  auto mission = [this](int m) { Mission_Plus(m); };
  switch (Game_Mode) {
    case core::GAME_MODE::SCENARIO:
      if (!Boss_Stage_Check) Wave_Kill_Now += 1;
      if (weapon != data::WEAPON_TYPE::BROKEN_ARROW) {
        if (head_shot) {
          Head_Shot_Combo_Count += 1;
          Head_Shot_Total_Count += 1;
          if (GamePlay_UI_Script) GamePlay_UI_Script->Head_Shot_View(Head_Shot_Combo_Count);
        } else {
          Head_Shot_Combo_Count = 0;
        }
      }
      mission(1003);
      mission(2004);
      if (type == data::ZOMBIE_TYPE::DOG) mission(2005);
      if (type == data::ZOMBIE_TYPE::BOSS_1 || type == data::ZOMBIE_TYPE::BOSS_2) mission(2006);
      if (type == data::ZOMBIE_TYPE::SCREAMER) mission(2007);
      if (type == data::ZOMBIE_TYPE::RUSH) mission(2008);
      break;
    case core::GAME_MODE::DEFENSE:
      Wave_Kill_Now += 1;
      if (weapon != data::WEAPON_TYPE::BROKEN_ARROW) {
        if (head_shot) {
          Head_Shot_Combo_Count += 1;
          Head_Shot_Total_Count += 1;
          if (GamePlay_UI_Script) GamePlay_UI_Script->Head_Shot_View(Head_Shot_Combo_Count);
        } else {
          Head_Shot_Combo_Count = 0;
        }
      }
      for (int m : {1003, 2004, 1007, 2011, 2012, 2013}) mission(m);
      break;
    case core::GAME_MODE::BONUS:
    case core::GAME_MODE::TEST:
      Not_In_This_Build("Bonus kill counters");
      break;
  }
}

void GAMEPLAY_Script::Zombie_Count_Minus() {
  if (UI_Zombie_Count_Now > 0) UI_Zombie_Count_Now -= 1;
  if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
}

void GAMEPLAY_Script::Boss_Atk_UI_View() {
  if (GamePlay_UI_Script) GamePlay_UI_Script->Boss_Atk_UI_View();
}

void GAMEPLAY_Script::Damage_Number_Show(zombies::DAMAGE_NUM_KIND kind, int damage_value, int damage_view,
                                         const glm::vec3& hit_pos) {
  // A number rises from the hit, on the overlay canvas, drifting away from the aim.
  engine::GameObject* o = core::Link_Script::i().Prefab_Load_Overlay(kDamageNumPath);
  if (!o) return;  // the loader said why
  auto* num = o->get_component<DAMAGE_NUM_Script>();
  if (!num) {
    engine::log::error("{} has no DAMAGE_NUM_Script", kDamageNumPath);
    o->destroy();
    return;
  }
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
  d.Start_Pos = hud ? hud->Spot_Pos() : 0.5f * glm::vec2(static_cast<float>(engine::platform().screen_width()), static_cast<float>(engine::platform().screen_height()));
  num->Damage_Num_Init(d);
}

void GAMEPLAY_Script::Bonus_Coin_Show(int coin_value, bool heavy, const glm::vec3& hit_pos) {
  (void)coin_value;
  (void)heavy;
  (void)hit_pos;
  Not_In_This_Build("Bonus coins");
}

}  // namespace combat
