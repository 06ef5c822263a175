// One weapon model carried by the player rig. It takes its numbers from the
// weapon tables for its index and the player's upgrade level, keeps its
// magazine, plays its clips (ready, idle, fire, hide, draw, reload) and
// thereby sets the rate of fire: the player may only fire while "Idle" plays,
// and "Fire" has to run out first. Reloads cost the mode's coins, paid by the
// player when the reload completes. Miniguns spin their barrels while firing.
//
// The clip clock lives here (one clip at a time, its length taken from the
// model's Animator, or from the table of clip lengths below when the model
// has none), so the rate of fire is the same with or without a drawn figure.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "data/enums.h"
#include "engine/objects.h"

namespace engine {
class Animator;
}

namespace combat {

enum class WEAPON_ACTION_STATE : int { READY = 0, IDLE = 1, FIRE = 2, RELOAD_START = 3, RELOADING = 4 };
enum class MINIGUN_BARRELS_STATE : int { IDLE = 0, ROTATE_START = 1, ROTATING = 2, ROTATE_END = 3 };

struct WEAPON_INIT_DATA {
  int Weapon_Index = 0;
  int Level = 1;
  bool Scenario_Weapon_Check = true;  // scenario tables; false: the defense tables
};

// Clip lengths of the weapon models at speed 1, used when a model carries no
// Animator (they match the clips in "Animation/Gun_*"). [Units: s]
struct Weapon_Clip_Lengths {
  float Fire, Idle, Ready, Hide, In, Run;
};
Weapon_Clip_Lengths Default_Clip_Lengths(data::WEAPON_TYPE type);
// The animation controller of a weapon class ("Animation/Gun_Rifle", ...).
std::string_view Weapon_Controller_Path(data::WEAPON_TYPE type);

// Where reload payments come from and go to; the save record in the game.
// A test may point it at a record of its own.
struct Weapon_Purse {
  int* coin = nullptr;   // the mode's currency (User_Coin, or User_DCoin in Defense)
  bool save_after = true;
};

class WEAPON_Script : public engine::Component {
 public:
  // Set on the model (template fields) -----------------------------------------------
  float Reload_Weapon_View_Time_MAX = 2.0f;  // [Units: s] into a reload, the ready clip plays
  float Fire_Ani_Speed = 1.0f, Hide_Ani_Speed = 1.0f, Ready_Ani_Speed = 1.0f;
  float Idle_Ani_Speed = 1.0f, Run_Ani_Speed = 1.0f, In_Ani_Speed = 1.0f;
  engine::Ref<engine::GameObject> Shot_Start_Transform;  // muzzle
  engine::Ref<engine::GameObject> MiniGun_Barrels;       // may be empty
  engine::Ref<engine::Animator> Animation_Component;

  // From the tables ----------------------------------------------------------------
  WEAPON_ACTION_STATE Weapon_Action_State = WEAPON_ACTION_STATE::IDLE;
  WEAPON_INIT_DATA Weapon_Data;
  data::WEAPON_TYPE Weapon_Type = data::WEAPON_TYPE::RIFLE;
  int Bullet_Price = 0;          // [Units: coins] per reload
  float Atk_Power = 0.0f;        // damage per hit
  float Atk_View = 0.0f;         // the number shown for a hit
  float Fire_Speed = 1.0f;       // multiplies the fire clip's speed
  int Magazine_MAX = 0, Magazine_NOW = 0;
  float Reload_Time_MAX = 0.0f, Reload_Time_NOW = 0.0f;  // [Units: s]
  float Critical_Percent = 0.0f;  // [Units: %]
  float Critical_Damage = 1.0f;   // multiplier
  float Aim_Normal_Size = 30.0f, Aim_Max_Size = 100.0f, Aim_Minus_Value = 4.0f, Aim_Plus_Value = 9.0f;
  float Reload_Weapon_View_Time_NOW = 0.0f;  // [Units: s]
  MINIGUN_BARRELS_STATE MiniGun_Barrels_State = MINIGUN_BARRELS_STATE::IDLE;
  glm::vec3 MiniGun_Barrelrotatedirection{0.0f, 0.0f, 1.0f};
  float MiniGun_Barrels_Rotate_Speed = 0.0f;  // [Units: degrees/s] current
  float MiniGun_Wanted_Speed = 0.0f;          // [Units: degrees/s] target
  bool Operation_Check = false;
  bool Game_Mode_Defense = false;  // the mode's currency is User_DCoin

  static constexpr float kBarrel_Spin_Speed = 600.0f;  // [Units: degrees/s]
  static constexpr float kIdle_Fade_Time = 2.0f;       // [Units: s]

  // JSON: "kind" (rifle | shotgun | hmg | machine_gun: the look), the speed fields,
  // "Reload_Weapon_View_Time_MAX", "Weapon_Index" (the table row this model shows).
  void load_fields(const engine::Json& f) override;
  void awake() override;
  void update() override;

  // false (and logged) when the tables have no row for the index and level;
  // the weapon then keeps neutral numbers and does not run.
  bool Weapon_Init(const WEAPON_INIT_DATA& init);
  void Weapon_View(bool view);
  void Ready_Ani_Start() { Weapon_Action_State = WEAPON_ACTION_STATE::READY; }
  void Fire_Ani_Start() { Weapon_Action_State = WEAPON_ACTION_STATE::FIRE; }
  void Reload_Ani_Start() { Weapon_Action_State = WEAPON_ACTION_STATE::RELOAD_START; }
  void Reload_Direct_Ani_Start();
  void Hide_Ani_Start() { Animation_Play("Hide"); }
  void View_Ani_Start() { Animation_Play("In"); }
  bool Is_Idle_Ani() const { return Animation_isPlaying("Idle"); }
  bool Hide_Is_Ani() const { return Animation_isPlaying("Hide"); }
  bool View_Is_Ani() const { return Animation_isPlaying("In"); }
  void Bullet_Minus(int n);
  void Magazine_Reload_Init() { Magazine_NOW = Magazine_MAX; }
  bool Magazine_Price_Check() const;
  void Magazine_Price_Use();
  float Relaod_Remain_Time() const { return Reload_Time_MAX > 0.0f ? Reload_Time_NOW / Reload_Time_MAX : 0.0f; }
  void Barrels_Order(MINIGUN_BARRELS_STATE order);

  int Weapon_Index_Return() const { return Weapon_Data.Weapon_Index; }
  float Atk_Power_Return() const { return Atk_Power; }
  float Atk_View_Return() const { return Atk_View; }
  float Critical_Percent_Return() const { return Critical_Percent; }
  float Critical_Damage_Return() const { return Critical_Damage; }
  data::WEAPON_TYPE Weapon_Type_Return() const { return Weapon_Type; }
  int Magazine_MAX_Return() const { return Magazine_MAX; }
  int Magazine_NOW_Return() const { return Magazine_NOW; }
  int Magazine_Price_Return() const { return Bullet_Price; }
  glm::vec3 Muzzle_Position() const;
  // Seconds between two shots: the fire clip's length over its speed.
  float Shot_Interval() const;

  // Clips: one plays at a time; playing a clip stops the others.
  void Animation_Play(std::string_view clip);
  void Animation_Play_CrossFade(std::string_view clip, float seconds);
  void Animation_Stop();
  bool Animation_isPlaying(std::string_view clip) const;
  bool Animation_isPlaying() const;
  const std::string& Current_Clip() const { return clip_; }
  // Advances the clip clock; update() calls it with the frame time.
  void Clip_Advance(float seconds);

  // The purse reloads are paid from; empty: the save record's currency.
  static void Set_Purse_For_Tests(Weapon_Purse purse);

  std::string Model_Kind = "rifle";

 private:
  void Weapon_Action_Operation(float dt);
  void MiniGun_Barrels_Operation(float dt);
  float Clip_Length(std::string_view clip) const;
  float Clip_Speed(std::string_view clip) const;
  static bool Clip_Loops(std::string_view clip) { return clip == "Idle" || clip == "Run"; }
  int* Purse_Coin() const;

  std::string clip_;        // playing clip, empty when none
  float clip_time_ = 0.0f;  // [Units: s] of clip time
  int table_index_ = 0;     // "Weapon_Index" of the template, 0: set by the player
};

// Sound of one shot of a weapon class.
std::string_view Weapon_Shot_Sound(data::WEAPON_TYPE type, bool minigun);

}  // namespace combat
