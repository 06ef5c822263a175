/*
 * Runs one gun model as a small state machine on top of its own clip clock. Weapon_Init copies
 * table rows into the fields and lets update() work; before that, or after a failed init, update()
 * does nothing. Fire, ready and reload orders only set Weapon_Action_State, and the next update()
 * turns them into a clip, so a later order in the same frame replaces an earlier one. The Animator
 * follows the clock and, where it can, supplies clip lengths. Payment is separate from reloading:
 * the caller checks and deducts coins through the purse methods.
 */
#include "combat/weapon_script.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "core/link_script.h"
#include "core/service.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace combat {

namespace {
// One purse shared by all weapons. Its coin pointer is null until a test sets it, and null means
// the save record pays.
Weapon_Purse& test_purse() {
  static Weapon_Purse purse;
  return purse;
}
}  // namespace

// The values follow the struct's order: Fire, Idle, Ready, Hide, In, Run. A Fire of 0.8 s allows
// 1.25 shots a second, one of 0.05 s up to 20.
Weapon_Clip_Lengths Default_Clip_Lengths(data::WEAPON_TYPE type) {
  // Fire lengths set each class's rate of fire at Fire_Speed 1.
  switch (type) {
    case data::WEAPON_TYPE::SHOTGUN: return {0.8f, 3.0f, 0.5f, 0.35f, 0.5f, 0.6f};
    case data::WEAPON_TYPE::HMG: return {0.07f, 3.0f, 0.55f, 0.4f, 0.55f, 0.6f};
    case data::WEAPON_TYPE::MACHINE_GUN: return {0.05f, 3.0f, 0.6f, 0.45f, 0.6f, 0.6f};
    default: return {0.1f, 3.0f, 0.45f, 0.35f, 0.45f, 0.6f};
  }
}

std::string_view Weapon_Controller_Path(data::WEAPON_TYPE type) {
  switch (type) {
    case data::WEAPON_TYPE::SHOTGUN: return "Animation/Gun_Shotgun";
    case data::WEAPON_TYPE::HMG: return "Animation/Gun_HMG";
    case data::WEAPON_TYPE::MACHINE_GUN: return "Animation/Gun_Machine_Gun";
    default: return "Animation/Gun_Rifle";
  }
}

std::string_view Weapon_Shot_Sound(data::WEAPON_TYPE type, bool minigun) {
  switch (type) {
    case data::WEAPON_TYPE::SHOTGUN: return "Sound_Shotgun_Shot";
    case data::WEAPON_TYPE::HMG: return "Sound_HMG_Shot";
    case data::WEAPON_TYPE::MACHINE_GUN: return minigun ? "Sound_MachineGun_Shot" : "Sound_HMG_Shot";
    default: return "Sound_Rifle_Shot";
  }
}

void WEAPON_Script::Set_Purse_For_Tests(Weapon_Purse purse) { test_purse() = purse; }

void WEAPON_Script::load_fields(const engine::Json& f) {
  // A field that is absent or of the wrong type keeps its value. The speeds reach the Animator
  // only in Weapon_Init, so fields have to be loaded before it.
  auto num = [&](const char* key, float& out) {
    if (f.contains(key) && f[key].is_number()) out = f[key].get<float>();
  };
  num("Reload_Weapon_View_Time_MAX", Reload_Weapon_View_Time_MAX);
  num("Fire_Ani_Speed", Fire_Ani_Speed);
  num("Hide_Ani_Speed", Hide_Ani_Speed);
  num("Ready_Ani_Speed", Ready_Ani_Speed);
  num("Idle_Ani_Speed", Idle_Ani_Speed);
  num("Run_Ani_Speed", Run_Ani_Speed);
  num("In_Ani_Speed", In_Ani_Speed);
  if (f.contains("kind") && f["kind"].is_string()) Model_Kind = f["kind"].get<std::string>();
  if (f.contains("Weapon_Index") && f["Weapon_Index"].is_number_integer()) table_index_ = f["Weapon_Index"].get<int>();
}

void WEAPON_Script::awake() {
  // The model's parts are named by the gun figure; the muzzle starts tracers.
  if (!Shot_Start_Transform) Shot_Start_Transform = object().find_descendant("Muzzle");
  // A "Barrels" node without children counts as no barrels, and the barrel methods then do
  // nothing.
  if (!MiniGun_Barrels) {
    engine::GameObject* barrels = object().find_descendant("Barrels");
    if (barrels && !barrels->children().empty()) MiniGun_Barrels = barrels;
  }
  if (!Animation_Component) Animation_Component = object().get_component_in_children<engine::Animator>(true);
}

bool WEAPON_Script::Weapon_Init(const WEAPON_INIT_DATA& init) {
  Weapon_Data = init;
  // Cleared first, so that a failed init leaves the weapon stopped even if it was running before.
  Operation_Check = false;
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  bool found = false;
  // Generic because the scenario and defense tables have their own row types. Both rows are
  // needed; if either is null nothing is copied and `found` stays false.
  auto take = [&](const auto* attribute, const auto* upgrade) {
    if (!attribute || !upgrade) return;
    Weapon_Type = attribute->Weapon_Type;
    Bullet_Price = attribute->Bullet_Price;
    Atk_Power = static_cast<float>(upgrade->Power);
    Atk_View = static_cast<float>(upgrade->UI_Power);
    // The clip's speed is a divisor in Shot_Interval(), so a zero or negative table value becomes
    // 1.
    Fire_Speed = upgrade->Fire_Speed > 0.0f ? upgrade->Fire_Speed : 1.0f;
    Magazine_MAX = std::max(0, upgrade->Magazine_MAX);
    Reload_Time_MAX = std::max(0.0f, upgrade->Reload_Time_MAX);
    Critical_Percent = upgrade->Critical_Percent;
    Critical_Damage = upgrade->Critical_Damage;
    Aim_Normal_Size = upgrade->DefaultAim;
    Aim_Max_Size = upgrade->MaxAim;
    Aim_Minus_Value = upgrade->RecoverAim;
    Aim_Plus_Value = upgrade->Recoil;
    found = true;
  };
  // A stored level above the table's last one fights at that last level.
  auto upgrade_at_most = [&](const auto& rows) {
    const std::remove_cvref_t<decltype(rows[0])>* best = nullptr;
    for (const auto& row : rows) {
      // Picks the highest level not above the wanted one: with rows for 1 to 10, level 12 gives
      // row 10. If every row of the weapon lies above the wanted level the result is null and the
      // init fails.
      if (row.Index != init.Weapon_Index || row.Level > init.Level) continue;
      if (!best || row.Level > best->Level) best = &row;
    }
    if (best && best->Level != init.Level) {
      engine::log::warn("weapon {} level {} is beyond its table; it fights at level {}", init.Weapon_Index, init.Level,
                        best->Level);
    }
    return best;
  };
  if (init.Scenario_Weapon_Check) {
    take(tables.Find_Weapon_Attribute(init.Weapon_Index), upgrade_at_most(tables.Weapon_Upgrade));
  } else {
    take(tables.Find_Defense_Weapon_Attribute(init.Weapon_Index), upgrade_at_most(tables.DefenseWeapon_Upgrade));
    MiniGun_Barrels_State = MINIGUN_BARRELS_STATE::IDLE;
    MiniGun_Barrelrotatedirection = {0.0f, 0.0f, 1.0f};
    MiniGun_Barrels_Rotate_Speed = 0.0f;
    MiniGun_Wanted_Speed = 0.0f;
  }
  if (!found) {
    engine::log::error("무기 데이터 없음: weapon {} level {}", init.Weapon_Index, init.Level);
    return false;
  }
  Magazine_NOW = Magazine_MAX;
  Reload_Time_NOW = 0.0f;
  Reload_Weapon_View_Time_NOW = 0.0f;
  if (auto* animator = Animation_Component.get()) {
    // Same product as in Clip_Speed(), so the drawn clip and the clock that sets the rate of fire
    // keep step.
    animator->set_state_speed("Fire", Fire_Ani_Speed * Fire_Speed);
    animator->set_state_speed("Hide", Hide_Ani_Speed);
    animator->set_state_speed("Ready", Ready_Ani_Speed);
    animator->set_state_speed("Idle", Idle_Ani_Speed);
    animator->set_state_speed("Run", Run_Ani_Speed);
    animator->set_state_speed("In", In_Ani_Speed);
  }
  Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
  Operation_Check = true;
  return true;
}

void WEAPON_Script::Weapon_View(bool view) { object().set_active(view); }

// Enters the reload without passing RELOAD_START, so the Hide clip is not played and the barrels
// get no order to stop. The timers are cleared here because that state would have done it.
void WEAPON_Script::Reload_Direct_Ani_Start() {
  Reload_Time_NOW = 0.0f;
  Reload_Weapon_View_Time_NOW = 0.0f;
  Weapon_Action_State = WEAPON_ACTION_STATE::RELOADING;
}

void WEAPON_Script::Bullet_Minus(int n) { Magazine_NOW = std::max(0, Magazine_NOW - n); }

int* WEAPON_Script::Purse_Coin() const {
  if (test_purse().coin) return test_purse().coin;
  auto& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  // Weapon_Init does not set Game_Mode_Defense from the tables it uses; whoever sets up the weapon
  // has to keep the two in agreement.
  return Game_Mode_Defense ? &record.User_DCoin : &record.User_Coin;
}

bool WEAPON_Script::Magazine_Price_Check() const { return *Purse_Coin() >= Bullet_Price; }

// Does not refuse when coins are short: 30 coins against a price of 50 leave 0.
// Magazine_Price_Check() has to be asked first.
void WEAPON_Script::Magazine_Price_Use() {
  int* coin = Purse_Coin();
  *coin = std::max(0, *coin - Bullet_Price);
  if (test_purse().coin && !test_purse().save_after) return;
  // A failed save does not undo the payment; the record in memory keeps the lower amount.
  if (!save::USER_SAVE_DATA_Script::i().Save_Data()) engine::log::warn("reload payment not stored yet");
}

// Only records the order; MiniGun_Barrels_Operation() acts on it at the next update. Until then
// the wanted speed is still 0, so the test on the state is what keeps a second ROTATE_START in the
// same frame from repeating the sound.
void WEAPON_Script::Barrels_Order(MINIGUN_BARRELS_STATE order) {
  if (!MiniGun_Barrels) return;
  // The spin-up whine once per burst, when the barrels start from rest.
  if (order == MINIGUN_BARRELS_STATE::ROTATE_START && MiniGun_Wanted_Speed <= 0.0f &&
      MiniGun_Barrels_State != MINIGUN_BARRELS_STATE::ROTATE_START && core::has_world()) {
    core::SoundManager::i().Sound_SE_Play("Sound_Minigun_Spin");
  }
  MiniGun_Barrels_State = order;
}

glm::vec3 WEAPON_Script::Muzzle_Position() const {
  if (auto* muzzle = Shot_Start_Transform.get()) return muzzle->world_position();
  return object().world_position();
}

// A Fire clip of 0.8 s at speed 2 gives 0.4 s between shots.
float WEAPON_Script::Shot_Interval() const { return Clip_Length("Fire") / Clip_Speed("Fire"); }

// --- Clips -----------------------------------------------------------------------------

float WEAPON_Script::Clip_Length(std::string_view clip) const {
  if (auto* animator = Animation_Component.get()) {
    float length = animator->clip_length(clip);
    // An Animator that reports no length for the clip falls through to the class's table.
    if (length > 0.0f) return length;
  }
  Weapon_Clip_Lengths l = Default_Clip_Lengths(Weapon_Type);
  if (clip == "Fire") return l.Fire;
  if (clip == "Idle") return l.Idle;
  if (clip == "Ready") return l.Ready;
  if (clip == "Hide") return l.Hide;
  if (clip == "In") return l.In;
  if (clip == "Run") return l.Run;
  return 0.5f;
}

float WEAPON_Script::Clip_Speed(std::string_view clip) const {
  float speed = 1.0f;
  if (clip == "Fire") speed = Fire_Ani_Speed * Fire_Speed;
  else if (clip == "Hide") speed = Hide_Ani_Speed;
  else if (clip == "Ready") speed = Ready_Ani_Speed;
  else if (clip == "Idle") speed = Idle_Ani_Speed;
  else if (clip == "Run") speed = Run_Ani_Speed;
  else if (clip == "In") speed = In_Ani_Speed;
  // Shot_Interval() divides by this, and a clip at speed 0 would never end and would block firing.
  return speed > 0.0f ? speed : 1.0f;
}

void WEAPON_Script::Animation_Play(std::string_view clip) {
  clip_.assign(clip);
  clip_time_ = 0.0f;
  if (auto* animator = Animation_Component.get(); animator && animator->has_state(clip)) animator->play(clip);
}

// The clock switches to the new clip at once and `seconds` only shapes the picture. Is_Idle_Ani()
// is therefore true from the start of the 2 s fade to Idle, and the next shot need not wait for
// it.
void WEAPON_Script::Animation_Play_CrossFade(std::string_view clip, float seconds) {
  clip_.assign(clip);
  clip_time_ = 0.0f;
  if (auto* animator = Animation_Component.get(); animator && animator->has_state(clip)) {
    animator->cross_fade(clip, seconds);
  }
}

void WEAPON_Script::Animation_Stop() {
  clip_.clear();
  clip_time_ = 0.0f;
  if (auto* animator = Animation_Component.get()) animator->stop();
}

// The first test makes an empty name answer false while nothing plays.
bool WEAPON_Script::Animation_isPlaying(std::string_view clip) const { return !clip_.empty() && clip_ == clip; }
bool WEAPON_Script::Animation_isPlaying() const { return !clip_.empty(); }

void WEAPON_Script::Clip_Advance(float seconds) {
  if (clip_.empty()) return;
  clip_time_ += seconds * Clip_Speed(clip_);
  // A one-shot clip ends when its length has played; a looping one keeps going.
  if (!Clip_Loops(clip_) && clip_time_ >= Clip_Length(clip_) - 1e-5f) clip_.clear();
}

// --- Each frame -------------------------------------------------------------------------

void WEAPON_Script::update() {
  if (!Operation_Check) return;
  float dt = world().time().delta_time();
  if (dt <= 0.0f) return;
  // The clock goes first: when Fire runs out here, the IDLE state below starts Idle in the same
  // update, so no frame is lost between shots.
  Clip_Advance(dt);
  Weapon_Action_Operation(dt);
  MiniGun_Barrels_Operation(dt);
}

void WEAPON_Script::Weapon_Action_Operation(float dt) {
  switch (Weapon_Action_State) {
    case WEAPON_ACTION_STATE::READY:
      Animation_Play("Ready");
      Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
      break;
    case WEAPON_ACTION_STATE::IDLE:
      if (!Animation_isPlaying()) Animation_Play_CrossFade("Idle", kIdle_Fade_Time);
      break;
    case WEAPON_ACTION_STATE::FIRE:
      // The state lasts one update only. From here the playing clip marks the shot, and IDLE waits
      // for it to end.
      Animation_Play("Fire");
      Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
      break;
    case WEAPON_ACTION_STATE::RELOAD_START:
      Barrels_Order(MINIGUN_BARRELS_STATE::ROTATE_END);
      Animation_Play("Hide");
      Reload_Time_NOW = 0.0f;
      Reload_Weapon_View_Time_NOW = 0.0f;
      Weapon_Action_State = WEAPON_ACTION_STATE::RELOADING;
      break;
    case WEAPON_ACTION_STATE::RELOADING: {
      if (Animation_isPlaying("In")) Animation_Stop();
      // Compared before and after adding dt, so Ready starts once, on the frame that crosses the
      // limit: with 2.0 s, going from 1.99 to 2.006. A reload shorter than the limit finishes
      // without it.
      bool view_was_due = Reload_Weapon_View_Time_NOW >= Reload_Weapon_View_Time_MAX;
      Reload_Weapon_View_Time_NOW += dt;
      if (!view_was_due && Reload_Weapon_View_Time_NOW >= Reload_Weapon_View_Time_MAX) Animation_Play("Ready");
      Reload_Time_NOW += dt;
      if (Reload_Time_NOW >= Reload_Time_MAX) {
        Reload_Time_NOW = 0.0f;
        // Fills the magazine and charges nothing; Magazine_Price_Use() is a call of its own.
        Magazine_Reload_Init();
        Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
      }
      break;
    }
  }
}

void WEAPON_Script::MiniGun_Barrels_Operation(float dt) {
  engine::GameObject* barrels = MiniGun_Barrels.get();
  if (!barrels) return;
  // Start and end orders are used up here and become a wanted speed. After ROTATE_END the state is
  // IDLE at once, although the barrels are still slowing down.
  if (MiniGun_Barrels_State == MINIGUN_BARRELS_STATE::ROTATE_START) {
    MiniGun_Wanted_Speed = kBarrel_Spin_Speed;
    MiniGun_Barrels_State = MINIGUN_BARRELS_STATE::ROTATING;
  } else if (MiniGun_Barrels_State == MINIGUN_BARRELS_STATE::ROTATE_END) {
    MiniGun_Wanted_Speed = 0.0f;
    MiniGun_Barrels_State = MINIGUN_BARRELS_STATE::IDLE;
  }
  // Each frame closes 2 * dt of the gap to the wanted speed: from rest with dt 0.05 the speed goes
  // to 60, then 114 degrees/s on the way to 600. The clamp keeps frames longer than 0.5 s from
  // overshooting.
  float t = std::clamp(2.0f * dt, 0.0f, 1.0f);
  MiniGun_Barrels_Rotate_Speed += (MiniGun_Wanted_Speed - MiniGun_Barrels_Rotate_Speed) * t;
  float degrees = MiniGun_Barrels_Rotate_Speed * dt;
  if (degrees != 0.0f) {
    // Normalizing a zero vector would give NaN and ruin the rotation for good, so Z stands in.
    glm::vec3 axis = glm::length(MiniGun_Barrelrotatedirection) > 0.0f ? glm::normalize(MiniGun_Barrelrotatedirection)
                                                                      : glm::vec3(0, 0, 1);
    auto& tr = barrels->transform();
    tr.rotation = tr.rotation * glm::angleAxis(glm::radians(degrees), axis);
  }
}

}  // namespace combat
