// The Defense mode's wiring: the stage mode, the car's components and the
// player's car-weapon hooks (the turret's row at weapon set-up, the flame
// bursts of the HUD's flame button).
#include "combat/player_script.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "defense/defense_car.h"
#include "defense/defense_hud.h"
#include "defense/defense_mode.h"
#include "engine/log.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace defense {

namespace {

// Finds the stage controller by its object's name; null when the object or its component is
// absent, which both flame hooks test for.
combat::GAMEPLAY_Script* Controller_Of(combat::PLAYER_Script& player) {
  if (engine::GameObject* o = player.world().find("GAMEPLAY_Script")) return o->get_component<combat::GAMEPLAY_Script>();
  return nullptr;
}

// The upgrade row of a fitted weapon at the level held in the save. An empty slot (0 or below)
// gives null silently, a missing table row gives null with an error logged; callers treat both as
// nothing fitted.
const data::cCarWeapon_Upgrade* Car_Row(int weapon) {
  if (weapon <= 0) return nullptr;
  auto& store = save::USER_SAVE_DATA_Script::i();
  const int level = store.Weapon_Level(weapon);
  const data::cCarWeapon_Upgrade* row = data::DataTables::instance().Data_CSVTable().Find_Car_Weapon_Upgrade(weapon, level);
  if (!row) engine::log::error("car weapon {} has no upgrade row for level {}", weapon, level);
  return row;
}

// The fitted flame throwers: slot 1 and 2 of the car, each read on its own,
// so a car with one flame thrower burns with that one.
std::array<const data::cCarWeapon_Upgrade*, 2> Flame_Rows() {
  const auto& slots = save::USER_SAVE_DATA_Script::i().Save_Game_Data.Car_Weapon_Slot;
  return {Car_Row(slots[1]), Car_Row(slots[2])};
}

}  // namespace

void Car_Weapons_Init(GAMEPLAY_Script& g, DEFENSE_Mode& mode) {
  DEFENSE_Mode* m = &mode;
  const auto& slots = save::USER_SAVE_DATA_Script::i().Save_Game_Data.Car_Weapon_Slot;
  if (const data::cCarWeapon_Upgrade* turret = Car_Row(slots[0])) {
    if (TURRET_Script* t = m->Turret_Script()) t->Turret_Init(&g, *turret);
  }
  // The flame objects stay inactive from here until Flame_Burst_Start switches on those whose slot
  // has a row.
  if (DEFENSE_CAR_Script* car = m->Defense_Car_Script()) {
    for (auto& f : car->Flame_Thrower_OJ)
      if (engine::GameObject* o = f.get()) o->set_active(false);
  }
}

namespace {

// Starts a burst and hands the cool time back through cool_time. False means that nothing was
// started: every check comes before the clip and the write to cool_time, so a refused burst leaves
// both untouched.
bool Flame_Burst_Start(combat::PLAYER_Script& player, float& cool_time) {
  combat::GAMEPLAY_Script* g = Controller_Of(player);
  // The hook sits on the player, not on the mode, so another mode's controller can turn up here;
  // the cast then gives null and the burst is refused.
  auto* m = g ? dynamic_cast<DEFENSE_Mode*>(g->Mode.get()) : nullptr;
  DEFENSE_CAR_Script* car = m ? m->Defense_Car_Script() : nullptr;
  if (!car) return false;
  // Read again for each burst, so a slot or level changed in the save counts from the next one.
  const auto rows = Flame_Rows();
  // One cool time covers both throwers, and the first fitted one sets it: with rows of 12 s and 9
  // s it is 12 s, and 9 s only when the first has no row.
  const data::cCarWeapon_Upgrade* first = rows[0] ? rows[0] : rows[1];
  if (!first) return false;
  m->Defense_Mode_Ani_Play(*g, 2);
  cool_time = first->CoolTime;
  // Index i pairs car slot i + 1 with thrower i: rows[0] comes from slot 1 and drives
  // Flame_Thrower_OJ[0]. Power and reach are taken per thrower, unlike the cool time.
  for (size_t i = 0; i < 2; ++i) {
    engine::GameObject* o = car->Flame_Thrower_OJ[i].get();
    FLAME_THROWER_Script* f = car->Flame_Thrower_Script[i];
    if (!o || !f || !rows[i]) continue;  // an empty slot stays cold
    o->set_active(true);
    f->Set_MeshRenderer(false);
    FLAME_THROWER_INIT_DATA d;
    d.ATK_Max_Distance = rows[i]->ATK_Max_Distance;
    d.ATK_Max_Range = rows[i]->ATK_Max_Range;
    d.ATK_Power = rows[i]->Power;
    d.GamePlay_Script = g;
    d.Player_Script = &player;
    f->Flame_Thrower_Init(d);
  }
  return true;
}

// Stops both throwers without looking at the rows, so one whose slot changed during the burst is
// still put out. Calling it with no burst running does no more than repeat the off state.
void Flame_Burst_End(combat::PLAYER_Script& player) {
  combat::GAMEPLAY_Script* g = Controller_Of(player);
  auto* m = g ? dynamic_cast<DEFENSE_Mode*>(g->Mode.get()) : nullptr;
  DEFENSE_CAR_Script* car = m ? m->Defense_Car_Script() : nullptr;
  if (!car) return;
  for (size_t i = 0; i < 2; ++i) {
    if (FLAME_THROWER_Script* f = car->Flame_Thrower_Script[i]) f->Operation_Check = false;
    if (engine::GameObject* o = car->Flame_Thrower_OJ[i].get()) o->set_active(false);
  }
}

}  // namespace

void register_defense_components() {
  combat::Register_Stage_Mode(core::GAME_MODE::DEFENSE,
                              []() -> std::unique_ptr<combat::STAGE_Mode> { return std::make_unique<DEFENSE_Mode>(); });
  auto& r = engine::ComponentRegistry::instance();
  r.add<DEFENSE_MAP_Script>("DEFENSE_MAP_Script");
  r.add<DEFENSE_CAR_Script>("DEFENSE_CAR_Script");
  r.add<TURRET_Script>("TURRET_Script");
  r.add<TURRET_BULLET_Script>("TURRET_BULLET_Script");
  r.add<FLAME_THROWER_Script>("FLAME_THROWER_Script");
  r.add<DEFENSE_HUD_Script>("DEFENSE_HUD_Script");
  // These static hooks are how the player reaches the flame code without including the Defense
  // headers; both are set together, as a burst begun by one is ended by the other.
  combat::PLAYER_Script::Defense_Flame_Burst_Start = Flame_Burst_Start;
  combat::PLAYER_Script::Defense_Flame_Burst_End = Flame_Burst_End;
}

}  // namespace defense
