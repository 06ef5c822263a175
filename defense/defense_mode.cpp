/*
 * Runs a stage in which a car drives to a goal while zombies are sent at it, from picking the map
 * to paying for the clear. Stage_Init must come first: it settles the stage key and finds the
 * scene's objects, which Mode_Init uses to load the tables and reset the counters. Play_Step then
 * advances the zombie stream and the drive by one frame. Reaching the goal changes the gameplay
 * state; Clear_Init writes progress and pay to the save, Result_Open shows them, and the panel's
 * answer picks the next state.
 */
#include "defense/defense_mode.h"

#include <algorithm>
#include <cmath>

#include "combat/player_script.h"
#include "combat/stage_helpers.h"
#include "core/link_script.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "defense/defense_car.h"
#include "defense/defense_hud.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "zombies/zombie_points.h"

namespace defense {

namespace {

using combat::DEFENSE_MODE_STATE;
using combat::GAMEPLAY_STATE;
using data::GameConst;
using data::STAGE_DIFFICULTY;
namespace stage = combat::stage;
using stage::Event_Name;
using stage::Record;

constexpr float kRun_Start_Delay = 0.3f;       // [Units: s] from the first frame of play to the car moving
constexpr float kVehicle_Accel = 0.5f;         // [Units: 1/s] the drive clip's speed grows to 1
constexpr float kBomb_Jolt_Time = 1.0f;        // [Units: s] "Vehicle_BombZombie" before the drive plays again
constexpr const char* kMap_Group = "Defense_Map_OJ";  // the scene object whose children are the maps
constexpr const char* kCar_Object = "DEFENSE_CAR";
constexpr const char* kTurret_Object = "TURRET";
// One more end point than kBeside_Car_Count. The error text in Stage_Init spells the number out as
// 23, so it has to be changed along with that constant.
constexpr int kDefense_Point_Min_Ends = zombies::ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count + 1;

// Each stage's order of special schedules is fixed: leapers, droppers, chargers, exploders.
enum Special_Kind { RUNJUMP = 0, FALL = 1, RUSHNEW = 2, EXPLOSION = 3 };

// Loads one special schedule from its stage row and rewinds its counters. Everything is cleared
// before the row is looked at, so a stage without a row keeps zero counts, which never match in
// Special_Make, and nothing from an earlier load survives.
template <class Row>
void Special_From_Row(DEFENSE_Mode::Special_Schedule& s, const Row* row, const data::cData_CSVTable& t) {
  s.Pairs = Row::Pair_Count;
  s.Make_Count.fill(0);
  s.Make_Point.fill(0);
  s.Group.clear();
  s.Make_Order = s.Wave_Make_Order = 0;
  if (!row) return;
  for (int k = 0; k < Row::Pair_Count; ++k) {
    s.Make_Count[static_cast<size_t>(k)] = row->Make_Count[k];
    s.Make_Point[static_cast<size_t>(k)] = row->Zomibe_Make_Point[k];
  }
  // The group keeps the table's order, and Special_Make walks through it in that order. A zombie
  // listed twice therefore comes twice per round.
  for (const auto& g : t.SpecialZombieGroup)
    if (g.Zombie_Group_Index == row->Zombie_Group_Index) s.Group.push_back(g.Zombi_Index);
}

// Returns the first row with the key, or nullptr. The pointer leads into the table's own vector,
// so it is good only while that vector stays unchanged.
template <class Row>
const Row* Find_Stage_Row(const std::vector<Row>& rows, int key) {
  for (const Row& r : rows)
    if (r.Stage_Index == key) return &r;
  return nullptr;
}

// Collects a group's rows in table order, duplicates included; that order is the order in which
// the zombies appear. An unknown group gives an empty list, which the makers below treat as
// nothing to make.
std::vector<DEFENSE_Mode::Make_Row> Group_Rows(const data::cData_CSVTable& t, int group) {
  std::vector<DEFENSE_Mode::Make_Row> rows;
  for (const auto& r : t.Defense_Zombie_Data)
    if (r.Zombie_Make_Index == group) rows.push_back({r.Zombi_Index, r.Zombie_Make_Type});
  return rows;
}

}  // namespace

// These four accessors cast without a check, so each reference may only ever be given its own
// type, as Stage_Init does. They return nullptr when the scene has no such object, and callers
// have to test for that.
DEFENSE_MAP_Script* DEFENSE_Mode::Defense_Map_Script() const { return static_cast<DEFENSE_MAP_Script*>(Defense_Map_Ref.get()); }
DEFENSE_CAR_Script* DEFENSE_Mode::Defense_Car_Script() const { return static_cast<DEFENSE_CAR_Script*>(Defense_Car_Ref.get()); }
TURRET_Script* DEFENSE_Mode::Turret_Script() const { return static_cast<TURRET_Script*>(Turret_Ref.get()); }
DEFENSE_HUD_Script* DEFENSE_Mode::Defense_HUD() const { return static_cast<DEFENSE_HUD_Script*>(Hud_Ref.get()); }

void DEFENSE_Mode::Bad_Data(GAMEPLAY_Script& g, const char* what) const {
  // The insert succeeds only the first time a text is seen, so a problem met on every frame is
  // logged once. The text itself is the key: two problems with the same wording would count as
  // one.
  if (g.Logged_Once_.insert(what).second) engine::log::error("Defense stage {}: {}", g.Defense_Unique_Stage_Index, what);
}

// --- set-up ------------------------------------------------------------------------------------

DEFENSE_MAP_Script* Defense_Map_Show(engine::World& w, const std::string& scene_name, bool* fell_back) {
  engine::GameObject* maps = w.find(kMap_Group);
  if (!maps) return nullptr;
  DEFENSE_MAP_Script* chosen = nullptr;
  DEFENSE_MAP_Script* first = nullptr;
  // The first pass only chooses: the first map with the wanted name wins, and the first map of any
  // name is remembered as the fallback.
  for (engine::GameObject* m : maps->children()) {
    auto* script = m->get_component<DEFENSE_MAP_Script>();
    if (!script) continue;
    if (!first) first = script;
    if (!chosen && m->name() == scene_name) chosen = script;
  }
  if (!chosen && first) {
    if (fell_back) *fell_back = true;
    chosen = first;
  }
  // The second pass switches off all other children of the group, including those without a map
  // script. If nothing was chosen, the whole group ends up off.
  for (engine::GameObject* m : maps->children()) {
    const bool on = chosen && m == &chosen->object();
    if (m->active_self() != on) m->set_active(on);
  }
  return chosen;
}

// Shows the map of the hub's chosen stage without needing a running stage. The difficulty and
// stage fallbacks are the same as in Stage_Init and must stay so, or this would show a different
// map from the one the stage is played on.
void Defense_Map_Show_For_Hub(engine::World& w) {
  const core::Link_Script& hub = core::Link_Script::i();
  if (hub.Game_Mode != core::GAME_MODE::DEFENSE) return;
  STAGE_DIFFICULTY difficulty = hub.Current_Defense_Difficulty;
  if (!stage::Is_Playable_Difficulty(difficulty)) difficulty = STAGE_DIFFICULTY::EASY;
  const int stage = hub.Now_Defense_Index <= 0 ? 1 : hub.Now_Defense_Index;
  const data::cDefense_Data* row =
      data::DataTables::instance().Data_CSVTable().Find_Defense_Data(stage + Difficulty_Add_Of(difficulty));
  Defense_Map_Show(w, row ? row->Scene_Name : std::string(), nullptr);
}

void DEFENSE_Mode::Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) {
  g.Current_Stage_Difficulty = hub.Current_Defense_Difficulty;
  if (!stage::Is_Playable_Difficulty(g.Current_Stage_Difficulty)) g.Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  g.Difficulty_Add = Difficulty_Add_Of(g.Current_Stage_Difficulty);
  g.Now_Stage_Index = hub.Now_Defense_Index <= 0 ? 1 : hub.Now_Defense_Index;
  // The tables number the stages of all difficulties in one sequence, so the difficulty's offset
  // is added to the stage. With an offset of 100, stage 7 would be looked up as row 107. Mode_Init
  // uses this key for the wave and special tables as well.
  g.Defense_Unique_Stage_Index = g.Now_Stage_Index + g.Difficulty_Add;
  g.Scenario_Stage_Data_Index = g.Defense_Unique_Stage_Index;  // the key the run log names
  const data::cDefense_Data* row = g.tables().Find_Defense_Data(g.Defense_Unique_Stage_Index);
  if (row) {
    g.Scene_Name = row->Scene_Name;
    g.Night_Vision = row->Night_Vision;
  } else {
    Bad_Data(g, "no Defense_Data row; the first map is used");
  }
  g.Night_Vision_Apply(g.Night_Vision);

  // The one map the row names is active; a row naming none, or a name the
  // scene lacks, plays on the first.
  bool fell_back = false;
  DEFENSE_MAP_Script* chosen = Defense_Map_Show(g.world(), g.Scene_Name, &fell_back);
  // Reported only when a row exists, because a missing row was already logged above and would lead
  // to the same fallback.
  if (fell_back && row) Bad_Data(g, "the row's map is not in the scene; the first map is used");
  Defense_Map_Ref = chosen;
  if (!chosen) Bad_Data(g, "the scene has no Defense map");
  // The HUD's Defense group stands in for the Scenario's wave counter.
  engine::GameObject* ui = g.GamePlay_UI_OJ.get();
  if (engine::GameObject* hud = ui ? ui->find_descendant(DEFENSE_HUD_Script::kObjectName) : nullptr) {
    hud->set_active(true);
    Hud_Ref = hud->get_component<DEFENSE_HUD_Script>();
    if (engine::GameObject* waves = ui->find_descendant("Zombie_Count_OJ")) waves->set_active(false);
  }
  if (engine::GameObject* car = g.world().find(kCar_Object)) {
    Defense_Car_Ref = car->get_component<DEFENSE_CAR_Script>();
    // The turret is searched for inside the car, so a scene without the car has no turret either,
    // and both references stay empty.
    if (engine::GameObject* turret = car->find_descendant(kTurret_Object)) Turret_Ref = turret->get_component<TURRET_Script>();
  }
  if (!g.Defense_Point_Script) {
    Bad_Data(g, "the scene has no ZOMBIE_DEFENSE_POINT; no zombie can be placed");
  } else if (static_cast<int>(g.Defense_Point_Script->End_OJ.size()) < kDefense_Point_Min_Ends) {
    Bad_Data(g, "ZOMBIE_DEFENSE_POINT has fewer than 23 end points; zombies keep to what there is");
  }
}

// Loads the stage's schedules, car points, time and distance, then places the first zombies.
// Without a wave row everything falls back to empty lists and zeros and Stage_Data_Missing is
// raised; the rest still runs, so no member keeps an old value.
void DEFENSE_Mode::Mode_Init(GAMEPLAY_Script& g) {
  const data::cData_CSVTable& t = g.tables();
  const int key = g.Defense_Unique_Stage_Index;
  const data::cDefense_Wave_Data* wave = t.Find_Defense_Wave(key);
  if (!wave) {
    Bad_Data(g, "no Defense_Wave_Data row; the stage cannot be played");
    g.Stage_Data_Missing = true;
  }
  First_Rows = wave ? Group_Rows(t, wave->First_Make_Index) : std::vector<Make_Row>{};
  Wave_Rows = wave ? Group_Rows(t, wave->Wave_1_Make_Index) : std::vector<Make_Row>{};
  Zombie_First_Count = wave ? wave->First_Zombie_Count : 0;
  Make_Range_Time = wave ? wave->Make_Range_Time_1 : 0.0f;
  // Zombie_Make_Operation makes nothing when the interval is 0 or less, so without this
  // replacement the stage would have no stream at all.
  if (Make_Range_Time <= 0.0f && wave) {
    Bad_Data(g, "the stream's interval is not above 0; one zombie a second");
    Make_Range_Time = 1.0f;
  }
  // Each of the five extra groups has three parts at the same position: its rows, the stream count
  // that sets it off, and how many zombies it then makes. Add_Make relies on the positions
  // matching.
  for (int k = 0; k < 5; ++k) {
    Add_Rows[static_cast<size_t>(k)] = wave ? Group_Rows(t, wave->Add_Index(k)) : std::vector<Make_Row>{};
    RunNew_Add_Make_Check[static_cast<size_t>(k)] = wave ? wave->Add_Count(k) : 0;
    RunNew_Add_Make_Count[static_cast<size_t>(k)] = wave ? wave->Spawns_Count(k) : 0;
  }
  Specials[RUNJUMP].Name = "RunJump";
  Specials[FALL].Name = "Fall";
  Specials[RUSHNEW].Name = "RushNew";
  Specials[EXPLOSION].Name = "Explosion";
  // All four kinds use the same stage key. A stage missing from one of the tables simply has no
  // zombies of that kind, and this is not logged.
  Special_From_Row(Specials[RUNJUMP], Find_Stage_Row(t.RunJump, key), t);
  Special_From_Row(Specials[FALL], Find_Stage_Row(t.Defense_Fall_Data, key), t);
  Special_From_Row(Specials[RUSHNEW], Find_Stage_Row(t.Defense_RushNew_Data, key), t);
  Special_From_Row(Specials[EXPLOSION], Find_Stage_Row(t.Defense_Explosion_Data, key), t);
  RunNew_Make_Order = RunNew_Add_Wave_Make_Order = 0;
  Wave_Make_Order = 0;
  Zombie_Make_Time = 0.0f;

  // The car: its hearts as the save holds them, a thousand points each.
  int hearts = Record().Car_HP;
  if (hearts <= 0) {
    Bad_Data(g, "the save holds no car hearts; the car has its base hearts");
    hearts = GameConst::Defense_Car_Base_HP;
  }
  // Current and maximum start equal, and the third star later compares the two, so they must be
  // set from the same value.
  Defense_Car_HP_Max = Defense_Car_HP_Now = Car_HP_Max(hearts);
  Defense_Time_Max = Defense_Time_Now = wave ? static_cast<float>(wave->TimeOverSec) : 0.0f;
  Defense_Goal_Distance_Max = Defense_Goal_Distance_Now = wave ? static_cast<float>(wave->Goal_distance) : 0.0f;
  if (DEFENSE_MAP_Script* map = Defense_Map_Script()) map->Map_Init(&g);
  Car_Weapons_Init(g, *this);
  Defense_Mode_State = DEFENSE_MODE_STATE::INIT;
  g.Defense_Mode_State = Defense_Mode_State;
  g.UI_Zombie_Count_Now = g.UI_Zombie_Count_Max = 0;
  // This comes after the map and the car's weapons are set up, and before the first frame of play,
  // so the first zombies are already there when the car starts.
  Defense_Zombie_First_Make(g);
  core::SoundManager::i().Sound_BG_Play(0, "BGM_STAGE");
  engine::log::info("Defense stage {} ({}): car {} points, goal {}, {} s", g.Now_Stage_Index,
                    static_cast<int>(g.Current_Stage_Difficulty), Defense_Car_HP_Max, Defense_Goal_Distance_Max,
                    Defense_Time_Max);
}

void DEFENSE_Mode::Clear_Star_Init(GAMEPLAY_Script& g) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  // Keeps the stars as they were before this run. Clear_Init compares them with the stars stored
  // afterwards to work out the pay, so this must be read before the clear writes any.
  for (int k = 0; k < 3; ++k)
    g.Clear_Check[static_cast<size_t>(k)] = store.Defense_Clear_Star_Return(Stage_Number(g), k, g.Current_Stage_Difficulty);
}

// --- the stream ------------------------------------------------------------------------------------

void DEFENSE_Mode::Defense_Zombie_First_Make(GAMEPLAY_Script& g) {
  if (First_Rows.empty()) return;
  for (int i = 0; i < Zombie_First_Count; ++i) {
    const Make_Row& r = First_Rows[static_cast<size_t>(i) % First_Rows.size()];
    g.Zombie_Make(r.Zombie_Index, data::ZOMBIE_MAKE_TYPE::RunNew, 0);
  }
}

// The stream goes first, so on the frame that ends the run a zombie can still be made before the
// state changes.
void DEFENSE_Mode::Play_Step(GAMEPLAY_Script& g) {
  Zombie_Make_Operation(g);
  Mode_Operation(g);
}

// Recognises the schedule by its address, so it must be passed an element of Specials itself and
// not a copy; a copy would be checked against the explosion list. Points count from 1: with 3
// starts, 1 to 3 pass while 0 and 4 fail.
bool DEFENSE_Mode::Special_Point_Valid(GAMEPLAY_Script& g, const Special_Schedule& s, int point) const {
  const zombies::ZOMBIE_DEFENSE_POINT_Script* set = g.Defense_Point_Script;
  if (!set) return false;
  const zombies::Point_List* starts = nullptr;
  if (&s == &Specials[RUNJUMP]) starts = &set->RunJump_Start_OJ;
  else if (&s == &Specials[FALL]) starts = &set->Fall_Start_OJ;
  else if (&s == &Specials[RUSHNEW]) starts = &set->Rush_Start_OJ;
  else starts = &set->Explosion_Start_OJ;
  return point >= 1 && point <= static_cast<int>(starts->size());
}

// Called once per zombie of the stream, so Make_Count is a position in the stream and not a time.
// With counts 5 and 12, the 5th and the 12th call each make one special zombie. Unused pairs hold
// 0 and never match, because the order is already 1 on the first call.
void DEFENSE_Mode::Special_Make(GAMEPLAY_Script& g, Special_Schedule& s) {
  s.Make_Order += 1;
  for (int k = 0; k < s.Pairs; ++k) {
    if (s.Make_Count[static_cast<size_t>(k)] != s.Make_Order) continue;
    if (s.Group.empty()) {
      Bad_Data(g, "a special schedule names a group without rows");
      return;
    }
    const int point = s.Make_Point[static_cast<size_t>(k)];
    const int zombie = s.Group[static_cast<size_t>(s.Wave_Make_Order) % s.Group.size()];
    // The turn moves on before the start point is checked, so a rejected entry still uses up its
    // zombie and later entries keep their place in the group.
    s.Wave_Make_Order = (s.Wave_Make_Order + 1) % static_cast<int>(s.Group.size());
    if (!Special_Point_Valid(g, s, point)) {
      // A start point of 0 or past the list: logged, the zombie is not made.
      if (g.Logged_Once_.insert(std::string("special point ") + s.Name).second) {
        engine::log::error("Defense stage {}: a {} entry names start point {}, outside its list; not made",
                           g.Defense_Unique_Stage_Index, s.Name, point);
      }
      return;
    }
    g.Zombie_Make(zombie, data::ZOMBIE_MAKE_TYPE::RunNew, point);
    // One zombie per call at most: if two pairs hold the same count, only the first is used.
    return;
  }
}

// Sends an extra batch when the stream reaches a set count. A trigger of 8 with a count of 3 makes
// three more zombies right after the 8th. If two groups share a trigger, only the first of them is
// made.
void DEFENSE_Mode::Add_Make(GAMEPLAY_Script& g) {
  RunNew_Make_Order += 1;
  for (size_t k = 0; k < Add_Rows.size(); ++k) {
    if (RunNew_Add_Make_Check[k] != RunNew_Make_Order || RunNew_Add_Make_Check[k] == 0) continue;
    const std::vector<Make_Row>& rows = Add_Rows[k];
    if (rows.empty()) return;
    for (int i = 0; i < RunNew_Add_Make_Count[k]; ++i) {
      const Make_Row& r = rows[static_cast<size_t>(RunNew_Add_Wave_Make_Order) % rows.size()];
      // The position in the group is shared by all five extra groups and is not reset between
      // batches, so a batch can start in the middle of its rows. The remainder above keeps it in
      // range when the groups differ in length.
      RunNew_Add_Wave_Make_Order = (RunNew_Add_Wave_Make_Order + 1) % static_cast<int>(rows.size());
      g.Zombie_Make(r.Zombie_Index, r.Make_Type, 0);
    }
    return;
  }
}

// Makes one stream zombie per interval, going round the wave's rows without end. The special and
// extra schedules count these zombies, so they run only on frames that made one, and a changed
// interval shifts them too.
void DEFENSE_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) {
  if (Wave_Rows.empty() || Make_Range_Time <= 0.0f) return;
  Zombie_Make_Time += g.world().time().delta_time();
  if (Zombie_Make_Time < Make_Range_Time) return;
  // Subtracting the interval instead of clearing the timer keeps the remainder: with an interval
  // of 1.0 and 1.03 on the timer, 0.03 carries over and the rate does not drift. After a long
  // frame the backlog is worked off one zombie per frame.
  Zombie_Make_Time -= Make_Range_Time;
  const Make_Row& r = Wave_Rows[static_cast<size_t>(Wave_Make_Order) % Wave_Rows.size()];
  Wave_Make_Order = (Wave_Make_Order + 1) % static_cast<int>(Wave_Rows.size());
  g.Zombie_Make(r.Zombie_Index, r.Make_Type, 0);
  for (Special_Schedule& s : Specials) Special_Make(g, s);
  Add_Make(g);
}

// --- the run ---------------------------------------------------------------------------------------

float DEFENSE_Mode::Defense_Map_Speed_Gauge() const {
  const DEFENSE_MAP_Script* map = Defense_Map_Script();
  return map ? map->Map_Speed_Gauge() : 0.0f;
}

// Moves the drive through its three states, INIT, a short delay and the drive itself, then feeds
// the HUD. Each state takes at least one frame, since a change takes effect on the next call.
void DEFENSE_Mode::Mode_Operation(GAMEPLAY_Script& g) {
  const float dt = g.world().time().delta_time();
  switch (Defense_Mode_State) {
    case DEFENSE_MODE_STATE::INIT:
      Defense_Mode_Deley_Time = 0.0f;
      Defense_Mode_State = DEFENSE_MODE_STATE::DEFENSE_GAME_DELAY;
      break;
    case DEFENSE_MODE_STATE::DEFENSE_GAME_DELAY:
      Defense_Mode_Deley_Time += dt;
      if (stage::Reached(Defense_Mode_Deley_Time, kRun_Start_Delay)) {
        Defense_Mode_Deley_Time = 0.0f;
        if (DEFENSE_MAP_Script* map = Defense_Map_Script()) map->Map_Ani_Start();
        Ani_vehicle_Ani_Speed = 0.0f;
        // The speed is set to 0 before the drive clip is played, so the car starts from rest and
        // is then sped up in the play state.
        if (DEFENSE_CAR_Script* car = Defense_Car_Script()) car->Vehicle_Ani_Speed_Set(Ani_vehicle_Ani_Speed);
        Defense_Mode_Ani_Play(g, 0);
        if (TURRET_Script* turret = Turret_Script()) turret->Turret_Start();
        Defense_Mode_State = DEFENSE_MODE_STATE::DEFENSE_GAME_PLAY;
      }
      break;
    case DEFENSE_MODE_STATE::DEFENSE_GAME_PLAY: {
      // Counts down the bomb jolt begun by Defense_Mode_Ani_Play(1) and returns to the drive clip
      // once. At 0 no jolt is running and the clip is left alone.
      if (Defense_Mode_Ani_Time > 0.0f) {
        Defense_Mode_Ani_Time -= dt;
        if (Defense_Mode_Ani_Time <= 0.0f) {
          Defense_Mode_Ani_Time = 0.0f;
          Defense_Mode_Ani_Play(g, 0);
        }
      }
      // At 0.5 per second the clip reaches full speed after 2 seconds. This affects only the
      // animation; the distance uses the map's own speed.
      if (Ani_vehicle_Ani_Speed < 1.0f) Ani_vehicle_Ani_Speed = std::min(1.0f, Ani_vehicle_Ani_Speed + kVehicle_Accel * dt);
      if (DEFENSE_CAR_Script* car = Defense_Car_Script()) car->Vehicle_Ani_Speed_Set(Ani_vehicle_Ani_Speed);
      const DEFENSE_MAP_Script* map = Defense_Map_Script();
      // Without a map the speed is 0 and the distance never falls, so such a run can end only by
      // time or by something outside this step.
      const int km = map ? map->Map_Speed_Km() : 0;
      Defense_Goal_Distance_Now -= dt * static_cast<float>(km);
      // The distance is tested before the time, and the clock does not run on the frame of
      // arrival. Reaching the goal on what would have been the last frame therefore counts as a
      // clear.
      if (Defense_Goal_Distance_Now <= 0.0f) {
        Defense_Goal_Distance_Now = 0.0f;
        g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
      } else {
        Defense_Time_Now -= dt;
        if (Defense_Time_Now <= 0.0f) {
          Defense_Time_Now = 0.0f;
          g.GameOver_Init();
        }
      }
      break;
    }
  }
  // The state is copied after the switch, so the gameplay script sees this frame's change and not
  // the one before.
  g.Defense_Mode_State = Defense_Mode_State;
  if (DEFENSE_HUD_Script* hud = Defense_HUD()) {
    hud->Status_Set(Defense_Car_HP_Now, Defense_Car_HP_Max, Defense_Goal_Distance_Now, Defense_Goal_Distance_Max,
                    Defense_Time_Now);
    const auto& slots = Record().Car_Weapon_Slot;
    const auto* player = dynamic_cast<const combat::PLAYER_Script*>(g.Player_Script);
    // The share left is current over maximum: 3 of 12 seconds gives 0.25. A maximum of 0, or a
    // player that is not a PLAYER_Script, counts as ready instead of dividing by zero.
    const float cool = player && player->Flame_Thrower_Cool_Time_Max > 0.0f
                           ? player->Flame_Thrower_Cool_Time_Now / player->Flame_Thrower_Cool_Time_Max
                           : 0.0f;
    // Slots 1 and 2 hold the two flame throwers, and either one is enough to show the button.
    hud->Flame_Set(slots[1] > 0 || slots[2] > 0, cool);
  }
}

// --- the car's calls -------------------------------------------------------------------------------

void DEFENSE_Mode::Defense_Car_HP_Minus(GAMEPLAY_Script&) {
  // Takes one heart's worth of points and stops at 0, so the bar and the summary never see a
  // negative value. Any hit also costs the third star, which needs the car at its maximum.
  Defense_Car_HP_Now = std::max(0, Defense_Car_HP_Now - kCar_HP_Per_Heart);
}

// Plays the blast and hurts the living zombies within range of it, measured from their own
// positions. The effect is optional; the damage is dealt even if its template cannot be made.
void DEFENSE_Mode::Defense_Explosion_Check(GAMEPLAY_Script& g, const glm::vec3& pos) {
  core::SoundManager::i().Sound_SE_Play("Sound_Explosion");
  auto& res = engine::Resources::instance();
  if (engine::GameObject* fx = res.instantiate(g.world(), res.load_template("6_Effect_Prefab/Explosion_Zombie")))
    fx->set_world_position(pos);
  for (auto& [id, entry] : g.Zombie_Script) {
    zombies::ZOMBIE_Calls* z = entry.live();
    engine::GameObject* zo = entry.object.get();
    if (!z || !zo || z->Zombie_HP_NOW_Return() <= 0) continue;  // the exploder itself is at 0 already
    const glm::vec3 zp = zo->world_position();
    if (glm::distance(zp, pos) > GameConst::defense_explosionZombie_damageRange) continue;
    zombies::ZOMBIE_HIT_DATA hit;
    // The damage is a share of the target's full hit points, not of what it has left, and drops
    // the fraction. With a share of 0.5, a zombie with a maximum of 301 takes 150, whether it is
    // fresh or wounded.
    hit.Damage_Value = hit.Damage_View =
        static_cast<int>(GameConst::defense_explosionZombie_damagePer * static_cast<float>(z->Zombie_HP_MAX_Return()));
    hit.Shot_Start_Pos = zp;
    hit.Shot_Hit_Pos = zp + glm::vec3(0.0f, 1.0f, 0.0f);
    // Kill_Count leaves this weapon type out of the head-shot count, so blast kills neither add to
    // it nor change it.
    hit.Weapon_Type = data::WEAPON_TYPE::BROKEN_ARROW;
    hit.Hit_Player_Script = g.Player_Script;
    z->Zombie_Damage_Operation(hit);
  }
}

// Clip 0 is the drive, 1 the bomb jolt and 2 the flame throwers; other numbers do nothing. Only
// the jolt sets the timer that leads back to the drive, and a second jolt restarts it.
void DEFENSE_Mode::Defense_Mode_Ani_Play(GAMEPLAY_Script&, int clip) {
  DEFENSE_CAR_Script* car = Defense_Car_Script();
  switch (clip) {
    case 0:
      if (car) car->Vehicle_Ani_Play("vehicle_Ani");
      break;
    case 1:
      if (car) car->Vehicle_Ani_Play("Vehicle_BombZombie");
      Defense_Mode_Ani_Time = kBomb_Jolt_Time;
      break;
    case 2:
      if (car) car->Flame_Thrower_Ani_Start();
      break;
    default:
      break;
  }
}

void DEFENSE_Mode::Summary_Add(const GAMEPLAY_Script& g, engine::OrderedJson& summary) const {
  // Rounded up, so a run that ended just short of the goal reports 1 and not 0. The time below
  // keeps one decimal: 12.34 becomes 12.3.
  summary["distance_left"] = static_cast<int>(std::ceil(Defense_Goal_Distance_Now));
  summary["distance_max"] = static_cast<int>(Defense_Goal_Distance_Max);
  summary["time_left"] = std::round(static_cast<double>(Defense_Time_Now) * 10.0) / 10.0;
  summary["car_points"] = Defense_Car_HP_Now;
  summary["car_points_max"] = Defense_Car_HP_Max;
  summary["kills"] = g.Wave_Kill_Now;
  if (const TURRET_Script* turret = Turret_Script()) summary["turret_shots"] = turret->Shots_Fired;
  // The pay appears only once Clear_Init has made it, so a lost run has no such entries rather
  // than zeros.
  if (Reward_Paid) {
    summary["coin2_paid"] = Paid.Total;
    summary["exp_paid"] = Paid.Exp;
  }
}

// --- kills, clear, game over, retry ----------------------------------------------------------------

void DEFENSE_Mode::Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE) {
  g.Wave_Kill_Now += 1;
  if (weapon != data::WEAPON_TYPE::BROKEN_ARROW) g.Head_Shot_Count(head_shot);
  for (int m : {1003, 2004, 1007, 2011, 2012, 2013}) g.Mission_Plus(m);
}

float DEFENSE_Mode::Broken_Arrow_Cool_Time() const { return GameConst::defense_Grenade_Cool_Time_sec; }
float DEFENSE_Mode::Recover_Cool_Time() const { return GameConst::defense_Recovery_Cool_Time_sec; }
combat::STAGE_Mode::Reload_Wallet DEFENSE_Mode::Coin_Shortage_Wallet() const {
  return {&save::SAVE_GAME_DATA::User_DCoin, 1};
}

// Gives the stage to unlock next. It stays at s while the difficulty still has a row at s or
// later, or while s is below the loop count; otherwise it wraps to stage 1.
// Defense_Next_Chapter_DifficultyCheck uses the opposite condition, so a wrap and a raised
// difficulty go together.
int DEFENSE_Mode::Defense_Next_Round_Begin(GAMEPLAY_Script& g, int s) const {
  int rows = 0;
  for (const auto& row : g.tables().Defense_Data)
    if (row.Stage_Index >= s + g.Difficulty_Add && row.Stage_Index <= g.Difficulty_Add + data::kDefenseStagesPerDifficulty)
      ++rows;
  return (rows > 0 || s < GameConst::Defense_Data_Loop_Count) ? s : 1;
}

// The same test for chapters, but it wraps to kDefenseStagesPerChapter, because a chapter is
// stored under the number of its last stage.
int DEFENSE_Mode::Defense_Next_Chapter_Begin(GAMEPLAY_Script& g, int s) const {
  int rows = 0;
  for (const auto& row : g.tables().Defense_Data)
    if (row.Stage_Index >= s + g.Difficulty_Add && row.Stage_Index <= g.Difficulty_Add + data::kDefenseStagesPerDifficulty)
      ++rows;
  return (rows > 0 || s < GameConst::Defense_Data_Loop_Count) ? s : data::kDefenseStagesPerChapter;
}

// Raises the difficulty by one step when no stage is left in the current one; HELL is the top and
// stays. It also has a side effect: while the hub's difficulty flag is set, the result is written
// to the save's last difficulty.
STAGE_DIFFICULTY DEFENSE_Mode::Defense_Next_Chapter_DifficultyCheck(GAMEPLAY_Script& g, int s, STAGE_DIFFICULTY d) const {
  int rows = 0;
  for (const auto& row : g.tables().Defense_Data)
    if (row.Stage_Index >= s + g.Difficulty_Add && row.Stage_Index <= g.Difficulty_Add + data::kDefenseStagesPerDifficulty)
      ++rows;
  if (rows == 0 && s >= GameConst::Defense_Data_Loop_Count && stage::Is_Playable_Difficulty(d) && d != STAGE_DIFFICULTY::HELL)
    d = static_cast<STAGE_DIFFICULTY>(static_cast<int>(d) + 1);
  if (core::Link_Script::i().Defense_Difficulty_Check) Record().Last_Defense_Difficulty = d;
  return d;
}

// Marks the stage cleared, unlocks the next one and, at the end of a chapter, completes it and
// opens the next chapter. Clear_Init calls it only while the stage is still UNLOCK, and since the
// state becomes CLEAR here, a later clear does not come through again.
void DEFENSE_Mode::Defense_First_Clear_Progression(GAMEPLAY_Script& g) {
  core::Link_Script& hub = core::Link_Script::i();
  auto& store = save::USER_SAVE_DATA_Script::i();
  auto& r = store.Save_Game_Data;
  const int n = Stage_Number(g);
  const STAGE_DIFFICULTY D = g.Current_Stage_Difficulty;

  hub.Defense_Last_Play_Stage_Index = n + 1;
  r.Last_Defense_Difficulty = D;
  store.Defense_Clear_State_Chage(n, save::STAGE_CLEAR_STATE::CLEAR, r.Last_Defense_Difficulty);
  store.Defense_Pass_Clear_Change(n, r.Last_Defense_Difficulty, save::PASS_STATE::CLEAR);
  // The last stage of HELL has nothing after it, so nothing is unlocked. For any other last stage
  // the two helpers together give stage 1 of the next difficulty.
  if (!(D == STAGE_DIFFICULTY::HELL && n == data::kDefenseStagesPerDifficulty)) {
    const int next_stage = Defense_Next_Round_Begin(g, n + 1);
    const STAGE_DIFFICULTY next_difficulty = Defense_Next_Chapter_DifficultyCheck(g, n + 1, r.Last_Defense_Difficulty);
    store.Defense_Clear_State_Chage(next_stage, save::STAGE_CLEAR_STATE::UNLOCK, next_difficulty);
  }
  // True means a first clear, despite the name; the reward, the log line and the result panel all
  // read it that way.
  g.Repeat_Check = true;
  if (n % data::kDefenseStagesPerChapter == 0 &&
      store.Defense_Chapter_Clear_Return(n, r.Last_Defense_Difficulty) == save::CHAPTER_CLEAR_STATE::UNCOMPLETED) {
    // The flag has to be set before the chapter helper below runs, because only then does that
    // helper store the raised difficulty. Defense_Result_UI_Delegate reads it back when the player
    // leaves for the menu.
    if (n == GameConst::Defense_Data_Loop_Count && D != STAGE_DIFFICULTY::HELL) hub.Defense_Difficulty_Check = true;
    // This uses the saved difficulty while it is still the one just played; the helper further
    // down may replace it.
    store.Defense_Chapter_Clear_Chage(n, r.Last_Defense_Difficulty, save::CHAPTER_CLEAR_STATE::COMPLETE);
    if (D != STAGE_DIFFICULTY::HELL) {
      const int next_chapter = Defense_Next_Chapter_Begin(g, n + data::kDefenseStagesPerChapter);
      const STAGE_DIFFICULTY next_difficulty =
          Defense_Next_Chapter_DifficultyCheck(g, n + data::kDefenseStagesPerChapter, r.Last_Defense_Difficulty);
      store.Defense_Chapter_Clear_Chage(next_chapter, next_difficulty, save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
    }
    // Overrides the n + 1 set at the top: after a finished chapter no next stage is remembered.
    hub.Defense_Last_Play_Stage_Index = 0;
  }
}

// Settles a cleared run: progress, stars, missions and pay, all saved by the single write at the
// end. The order matters, since several steps compare the save as it was with what this run adds.
void DEFENSE_Mode::Clear_Init(GAMEPLAY_Script& g) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  const int n = Stage_Number(g);
  const STAGE_DIFFICULTY d = g.Current_Stage_Difficulty;
  const int number = n + g.Difficulty_Add;
  if (store.Defense_Clear_State_Return(n, d) == save::STAGE_CLEAR_STATE::UNLOCK) {
    Defense_First_Clear_Progression(g);
    if (d == STAGE_DIFFICULTY::EASY) {
      services::Analytics_Event(Event_Name("Defense_Clear_%02d", n));
    } else if (number % 5 == 1) {
      services::Analytics_Event(Event_Name("Defense_Clear_%02d", number));
    }
    g.Mission_Plus(1006);
  }
  // Stars: the clear, no hit point lost, the car untouched at the end.
  g.Get_Star_Check = {true, false, false};
  g.Get_Star_Count = 1;
  const int hp_now = g.Player_Script ? g.Player_Script->Player_HP_Now_Return() : Record().Defense_HP;
  const int hp_begin = g.Player_Script ? g.Player_Script->Player_HP_Begin_Return() : hp_now;
  // Only the begin and end values are compared, so points lost and then recovered still earn the
  // star. Without a player script both values are equal and the star is given.
  if (hp_now >= hp_begin) {
    g.Get_Star_Check[1] = true;
    g.Get_Star_Count += 1;
  }
  if (Defense_Car_HP_Now == Defense_Car_HP_Max) {
    g.Get_Star_Check[2] = true;
    g.Get_Star_Count += 1;
  }
  if (hp_begin - hp_now > 3) services::Analytics_Event(Event_Name("Defense_Heart_Consum_%02d", number));
  // The save is asked for the third star before the loop below stores it. After that loop the
  // answer would be yes for this very run and the mission would never count.
  if (g.Get_Star_Count == 3 && !store.Defense_Clear_Star_Return(n, 2, d)) g.Mission_Plus(1004);
  g.Mission_Plus(1005);
  g.Mission_Plus(2010);
  for (int k = 0; k < 3; ++k)
    if (g.Get_Star_Check[static_cast<size_t>(k)]) store.Defense_Clear_Star_True(n, k, d);

  // The pay goes into the same write as the stars and the unlock, before the
  // slow motion: a kill during the clear or leaving at the result loses nothing.
  if (!Reward_Paid) {
    bool before[3], now[3];
    for (int k = 0; k < 3; ++k) {
      before[k] = g.Clear_Check[static_cast<size_t>(k)];
      now[k] = store.Defense_Clear_Star_Return(n, k, d);
    }
    // The stars before the run and the stars now are passed side by side, so the reward can tell
    // new ones from those already held. Reward_Paid keeps a second call from paying again.
    Paid = Defense_Clear_Reward(g.Repeat_Check, n, g.Difficulty_Add, before, now, g.Get_Star_Count);
    auto& r = store.Save_Game_Data;
    // The coins are added through Add_Clamped rather than with a plain sum, which could overflow
    // the stored number.
    r.User_DCoin = save::Add_Clamped(r.User_DCoin, Paid.Total);
    r.User_Exp += static_cast<float>(Paid.Exp);
    Reward_Paid = true;
    g.Reward_Paid = true;
    g.Reward_Basic_Value = Paid.Basic;
    for (int k = 0; k < 3; ++k) g.Reward_Star_Value[static_cast<size_t>(k)] = Paid.Star[k];
    g.Reward_Total_Value = g.Result_Coin = Paid.Total;
    g.Reward_Exp_Value = g.Result_Exp = Paid.Exp;
    engine::log::info("Defense stage {} cleared: {} stars, {} COIN2 ({} basic), {} experience{}", number,
                      g.Get_Star_Count, Paid.Total, Paid.Basic, Paid.Exp, g.Repeat_Check ? ", first clear" : "");
  }
  store.Save_Data();
}

void DEFENSE_Mode::Result_Open(GAMEPLAY_Script& g) {
  core::Link_Script& hub = core::Link_Script::i();
  engine::Json paid = {{"Stage", Stage_Number(g)},
                       {"Difficulty", static_cast<int>(g.Current_Stage_Difficulty)},
                       {"First_Clear", g.Repeat_Check},
                       {"Basic", Paid.Basic},
                       {"Star", {Paid.Star[0], Paid.Star[1], Paid.Star[2]}},
                       {"Star_Earned", {g.Get_Star_Check[0], g.Get_Star_Check[1], g.Get_Star_Check[2]}},
                       {"Total", Paid.Total},
                       {"Exp", Paid.Exp}};
  // The panel's callback can come after the stage is gone, so it holds a reference and not a bare
  // pointer, and looks up the mode again before using it.
  engine::Ref<engine::Component> self(&g);
  g.Result_Panel_Stage_Aside();
  const bool open = hub.Defense_Result_UI_Panel(paid, [self](int exit_value) {
    auto* gp = static_cast<GAMEPLAY_Script*>(self.get());
    if (!gp) return;
    if (auto* m = dynamic_cast<DEFENSE_Mode*>(gp->Mode.get())) m->Defense_Result_UI_Delegate(*gp, exit_value);
  });
  // Set whether or not the panel opened, because the pay was settled earlier in Clear_Init.
  g.Stage_Run_Settled = true;
  Result_Panel_Missing = !open;
  if (!open) {
    // Everything was paid already; without its panel the stage goes back to the lobby.
    engine::log::error("Defense stage {}: the result panel could not be opened; back to the lobby",
                       g.Defense_Unique_Stage_Index);
  }
}

void DEFENSE_Mode::Result_Init(GAMEPLAY_Script& g) {
  // The failure is only remembered in Result_Open and acted on here, so the change of state is
  // made in the result state itself.
  if (Result_Panel_Missing) g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
}

// Turns the panel's answer into the next gameplay state. Any value other than retry or main menu
// leaves the state as it is.
void DEFENSE_Mode::Defense_Result_UI_Delegate(GAMEPLAY_Script& g, int exit_value) {
  core::Link_Script& hub = core::Link_Script::i();
  if (exit_value == static_cast<int>(combat::GAMERESULT_EXIT::RETRY)) {
    g.GamePlay_State_Now = GAMEPLAY_STATE::RETRY_INIT;
  } else if (exit_value == static_cast<int>(combat::GAMERESULT_EXIT::MAINMENU_MOVE)) {
    // After the last stage of a difficulty the menu should open on the next one, which the first
    // clear stored in the save. Without the flag the hub keeps the player's own choice.
    if (hub.Defense_Difficulty_Check) hub.Current_Defense_Difficulty = Record().Last_Defense_Difficulty;
    g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

// Reports the defeat under the same rule as the clear: EASY sends each stage, higher difficulties
// only numbers one past a multiple of 5.
void DEFENSE_Mode::Game_Over_Shown(GAMEPLAY_Script& g) {
  const int number = g.Defense_Unique_Stage_Index;
  const int stage = Stage_Number(g);
  if (g.Current_Stage_Difficulty == STAGE_DIFFICULTY::EASY) {
    services::Analytics_Event(Event_Name("Defense_Defeat_%02d", stage));
  } else if (number % 5 == 1) {
    services::Analytics_Event(Event_Name("Defense_Defeat_%02d", number));
  }
}

// With 8 or more Defense points the stage restarts at once. Below that the charge panel asks
// first, and its answer arrives later in Defense_Retry_Delegate, so nothing may be reloaded here
// in that case.
void DEFENSE_Mode::Retry(GAMEPLAY_Script& g) {
  if (Record().Defense_HP >= 8) {
    g.Scene_Reload();
    return;
  }
  engine::Ref<engine::Component> self(&g);
  const bool open = core::Link_Script::i().Defense_HP_Charge_UI_Panel([self](bool start) {
    auto* gp = static_cast<GAMEPLAY_Script*>(self.get());
    if (!gp) return;
    if (auto* m = dynamic_cast<DEFENSE_Mode*>(gp->Mode.get())) m->Defense_Retry_Delegate(*gp, start);
  });
  if (!open) {
    engine::log::error("Defense stage {}: the hit-point charge could not be opened; back to the lobby",
                       g.Defense_Unique_Stage_Index);
    // The player has already left the buttons behind by choosing retry, so a missing panel leads
    // to the lobby instead of a screen that waits for an answer.
    g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

void DEFENSE_Mode::Defense_Retry_Delegate(GAMEPLAY_Script& g, bool start) {
  // "No" leaves the result or game-over screen as it was, its buttons live.
  if (!start) return;
  g.Scene_Reload();
  g.world().time().set_time_scale(1.0f);
}

void DEFENSE_Mode::Lobby_Return(GAMEPLAY_Script&, core::Link_Script& hub) {
  // Tells the menu to open on the Defense screen, so the player returns to where the stage was
  // chosen.
  hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::DEFENSE_UI;
}

}  // namespace defense
