// The player of a play scene: a camera rig that stands still, turned by
// dragging a finger that starts on the left half of the screen (or the mouse
// held anywhere outside the buttons, or the right stick), carrying the
// weapons. Each frame it turns the aim body, tells the HUD whether the aim
// centre is on a living zombie, runs the shooting state machine, resolves each
// shot with a ray cast and dispatches the hit by the struck collider's tag,
// shakes the camera, and takes damage from zombies.
//
// Hit points have one owner during a stage: the save record. A zombie's
// damage is taken off the record's User_HP (Defense_HP in Defense) as a
// change, and the stage's value follows the record each frame, so the hub's
// real-time refill and the stage's damage both count. A death's 0 holds: the
// refill clock restarts at the death.
//
// Index: pure rules (aim clamp, hit record, hit points), PLAYER_Script.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "combat/gameplay_types.h"
#include "combat/player_types.h"
#include "combat/weapon_script.h"
#include "engine/objects.h"
#include "engine/physics.h"
#include "engine/routines.h"
#include "save/save_game_data.h"
#include "zombies/zombie_types.h"

namespace engine {
class Camera;
class Input;
}  // namespace engine

namespace combat {

class GAMEPLAY_UI_Script;

// --- Pure rules (tested on their own) ------------------------------------------------------

// One aim angle brought into 0..360 and held inside the limit L: low = 45 - L,
// high = 315 + L. A value held at a limit stays there until the drag comes back
// inside, so dragging far never flips the view to the other limit.
float Aim_Angle_Clamp(float value, float previous, int limit);

struct Aim_Drag_Anchor {
  glm::vec2 touch{0.0f};  // [Units: px] window position, y down
  float pitch = 0.0f, yaw = 0.0f;  // [Units: degrees] aim when the drag began
};
// Pitch and yaw for a drag to `touch` from `anchor`; `previous` holds the last
// clamped values and is updated. S is the sensitivity, H the render height.
glm::vec2 Aim_From_Drag(const Aim_Drag_Anchor& anchor, glm::vec2 touch, float S, float H, glm::ivec2 limits,
                        glm::vec2& previous);

// The weapon numbers a zombie hit is built from.
struct Hit_Weapon_Numbers {
  float Atk_Power = 0.0f, Atk_View = 0.0f;
  float Critical_Percent = 0.0f, Critical_Damage = 1.0f;
  data::WEAPON_TYPE Weapon_Type = data::WEAPON_TYPE::RIFLE;
};
// Head shot doubles, then the critical roll r in [0, 100] (critical when
// Critical_Percent >= r) multiplies by Critical_Damage; both truncated towards 0.
// Bonus mode replaces the damage (not the view) by the fixed Bonus values.
zombies::ZOMBIE_HIT_DATA Zombie_Hit_Build(const Hit_Weapon_Numbers& weapon, bool head_shot, float critical_roll,
                                          bool bonus_mode);
// The critical roll: a float in [0, 100) from the game's one random source.
float Critical_Roll();

// Damage taken off a stage's hit-point pool in the save record. The refill
// clock starts when the pool drops from full, and restarts at 0 when it was
// already due, so the hub's refill never undoes the hit in the same moment.
// Returns the pool's new value.
int Stage_HP_Damage_Apply(int& hp, std::optional<save::DateTime>& recover_time, save::Ticks refill_step, int damage,
                          save::DateTime now);
save::Ticks Scenario_HP_Refill_Step();
save::Ticks Defense_HP_Refill_Step();

// Ray through a window point of a camera; direction normalised.
struct Screen_Ray {
  glm::vec3 origin{0.0f}, direction{0.0f, 0.0f, 1.0f};
};
Screen_Ray Camera_Screen_Ray(const engine::Camera& camera, glm::vec2 point, glm::ivec2 screen);
// The window size the game draws at (1280 x 720 until a window reports one).
glm::ivec2 Screen_Size();
// [Units: px] H of the drag rule: the hub's render height, else the window's.
float Render_Height();

// A seat that carries the rig along a route (the Bonus helicopter): it moves
// the rig after the frame's shooting and turns it after every object's work.
class PLAYER_Ride {
 public:
  virtual ~PLAYER_Ride() = default;
  virtual void Ride_Move(engine::GameObject& rig, float dt) = 0;
  virtual void Ride_Look(engine::GameObject& rig) = 0;
};

// --- The player ---------------------------------------------------------------------------

class PLAYER_Script : public engine::Component, public PLAYER_Calls {
 public:
  // Rig parts (found by name under the player when the template names none).
  engine::Ref<engine::GameObject> Player_Char_OJ;   // "Player_Char_OJ", the aim body
  engine::Ref<engine::Camera> Player_Camera;        // "Main_Camera"
  engine::Ref<engine::GameObject> Weapon_Object_OJ;  // "Weapon_Object_OJ", the weapon holder
  std::vector<engine::Ref<engine::GameObject>> Weapon_List_OJ;  // the holder's children, in table order
  std::map<int, engine::Ref<WEAPON_Script>> Weapon_Script;     // by weapon index

  int Player_HP_Max = 0, Player_HP_Begin = 0, Player_HP_Now = 0;
  SHOOTING_STATE Shooting_State = SHOOTING_STATE::IDLE;
  bool Shot_Button_Check = false;   // the HUD's fire button is held
  WEAPON_SLOT_KIND Use_Weapon_Slot_Kind = WEAPON_SLOT_KIND::SLOT_1, Change_Weapon_Slot_Kind = WEAPON_SLOT_KIND::SLOT_1;
  int Use_Weapon_Index = 0;
  float Player_Rotation_Speed = 0.01f;
  glm::quat Player_Char_OJ_Rotation{1, 0, 0, 0};
  float Broken_Arrow_Cool_Time_NOW = 0.0f, Recover_Cool_Time_NOW = 0.0f;  // [Units: s]
  // [Units: s] the cool-downs as they were set (the mode's: 15 s in a Scenario, 40 s in Defense); the HUD's gauges fill against them
  float Broken_Arrow_Cool_Time_Set = 1.0f, Recover_Cool_Time_Set = 1.0f;
  // The Defense car's flame throwers: cool-down and the burn left of a burst.
  float Flame_Thrower_Cool_Time_Now = 0.0f, Flame_Thrower_Cool_Time_Max = 0.0f, Flame_Thrower_Use_Time = 0.0f;  // [Units: s]
  // The HUD's "Flame_Thrower_Button" (Defense): a burst when one is fitted and cooled down.
  void Flame_Thrower_Start();
  // The Defense car's weapons live in defense/, which installs these: the
  // start of a burst (false when no flame thrower is fitted; `cool_time`
  // gets its cool-down) and its end.
  static inline std::function<bool(PLAYER_Script&, float& cool_time)> Defense_Flame_Burst_Start;
  static inline std::function<void(PLAYER_Script&)> Defense_Flame_Burst_End;
  PLAYER_ANI_STATE Player_Ani_State = PLAYER_ANI_STATE::ANI_IDLE;
  bool First_Zombie_Shot_Check = false;
  bool Operation_Check = false;
  float Sound_Timer = 0.0f;  // [Units: s]
  bool Touch_Check = false;
  int Touch_fingerId = -1;
  bool Char_Rotation_Check = false;
  Aim_Drag_Anchor Drag_Anchor;
  float Char_Angle_MAX_X = 0.0f, Char_Angle_MAX_Y = 0.0f;  // [Units: degrees] last clamped pitch, yaw
  float Aim_Pitch = 0.0f, Aim_Yaw = 0.0f;                   // [Units: degrees] applied now
  int Limit_Angle_X = -30, Limit_Angle_Y = -10;
  std::optional<engine::RaycastHit> Targeting_RaycastHit, Shot_RaycastHit;
  float Shake_Time = 0.0f, Shake_Size = 0.0f;
  glm::vec3 Camera_Standard_Rotation{0.0f};
  float Knock_Back_Time = 0.0f;  // [Units: s] left of the knock-back clip

  // The built-in player (--autoplay, combat/player_autoplay.h) plays this rig
  // through the input, as a person would. Autoplay_All turns it on for every rig.
  bool Autoplay = false;
  static inline bool Autoplay_All = false;

  static constexpr float kReload_Sound_Repeat = 0.6f;  // [Units: s]
  static constexpr float kKnock_Back_Length = 0.6f;    // [Units: s] the rig's knock-back clip
  static constexpr float kPad_Turn_Speed = 120.0f;     // [Units: degrees/s] right stick fully pushed
  static constexpr float kPad_Fire_Threshold = 0.5f;   // right trigger pulled past this fires

  void awake() override;
  void start() override;
  void update() override;
  void late_update() override;

  // Set-up, called by the controller's creation (start() calls it when nobody has).
  void Player_Init();
  bool Initialised() const { return initialised_; }
  void Weapon_Script_Init();
  void Player_Angle_Init();
  void Variable_Init();

  // PLAYER_Calls ---------------------------------------------------------------------------
  void Player_Damage_Operation(int damage, data::ZOMBIE_TYPE zombie_type) override;
  void Camera_Shake_Start(float time, float size) override;
  void Knock_Back_Start() override { Player_Ani_State = PLAYER_ANI_STATE::ANI_KNOCK_BACK_START; }
  void Die_Start() override { Player_Ani_State = PLAYER_ANI_STATE::ANI_DIE_START; }
  void Char_Rotation_Speed_Init() override;
  void Touch_Init() override;
  void Player_Char_OJ_Center_Move() override;
  void Set_Operation(bool on) override { Operation_Check = on; }
  bool Operation() const override { return Operation_Check; }
  int Player_HP_Now_Return() const override { return Player_HP_Now; }
  int Player_HP_Max_Return() const override { return Player_HP_Max; }
  int Player_HP_Begin_Return() const override { return Player_HP_Begin; }
  WEAPON_Script* Use_Weapon_Script() const override;
  void Weapon_Change_Start() override;
  void Reload_Start() override;
  void Shot_Button_Set(bool held) override { Shot_Button_Check = held; }
  bool First_Zombie_Shot_Check_Return() const override { return First_Zombie_Shot_Check; }
  glm::vec3 Shot_Start_Pos() const override;

  float Use_Weapon_Atk() const;
  float View_Weapon_Atk() const;
  float Use_Weapon_Critical() const;
  float Use_Weapon_Critical_Damage() const;

  // Resolves one shot through a window point; public for tests and the autoplay.
  void Shot_Hit_Check_Operation(glm::vec2 screen_point);
  // The aim turns by this many pixels of drag, as if a finger moved.
  // `mouse`: the drag is the mouse's, which has its own sensitivity.
  void Player_Rotation_Operation(glm::vec2 touch, bool mouse = false);
  // [Units: degrees/px] how far the aim turns for a pixel of drag now.
  float Drag_Degrees_Per_Pixel() const;
  // The fire button lets go: nothing keeps firing (or paying for reloads an
  // empty magazine starts by itself) once the finger or the focus is gone.
  void Shot_Button_Release();

  // The stage's state (GAME_PLAY when the scene has no controller: a test rig).
  GAMEPLAY_STATE Stage_State() const;

  // The seat the rig rides (a component that is a PLAYER_Ride), or nullptr to stand still.
  void Ride_Set(engine::Component* seat);

  // Support strikes (combat/support_strikes.cpp). The air strike's hits on
  // every live zombie, spread over about a second; the number scheduled.
  int Broken_Arrow_Damage_Init();
  // A shot hit the barrel collider `barrel` at `position`.
  void Barrel_Explosion(engine::Collider* barrel, const glm::vec3& position);
  // A recover kit raised the hit points to `hp`: hearts, glow.
  void Recover_Effect_Start(int hp);
  engine::Ref<engine::GameObject> Particle_Effect;  // "Particle_Effect": the kit's glow

 private:
  void Shot_Button_Follow(const engine::Input& in);
  void Drag_Operation(const engine::Input& in);
  void Pad_Aim_Operation(const engine::Input& in, float dt);
  void Desktop_Keys_Operation(const engine::Input& in);
  void Zombie_Target_Operation();
  void Shot_Operation(float dt);
  void Fire_One_Shot(WEAPON_Script& weapon);
  void Hit_Check_Operation(const engine::RaycastHit& hit, glm::vec2 screen_point);
  void Zombie_Hit_Operation(const engine::RaycastHit& hit, glm::vec2 screen_point);
  void Weapon_Change_Init();
  void Camera_Shake_Operation(float dt);
  void Player_Ani_Operation(float dt);
  void HP_Follow_Record();
  void Bullet_Buy_View(int price);
  // A reload the purse cannot pay: the stage offers the shortage popup.
  void Coin_Shortage(const WEAPON_Script& weapon, bool asked);
  void First_Disturbance();
  bool Fire_Held(const engine::Input& in) const;
  std::optional<engine::RaycastHit> Cast_Shot_Ray(glm::vec2 screen_point) const;
  GAMEPLAY_Calls* GamePlay() const;
  GAMEPLAY_UI_Script* GamePlay_UI() const;
  int Mode() const;  // core::GAME_MODE as an integer
  void Effect_At(const char* path, const glm::vec3& point, const glm::vec3& normal) const;

  bool initialised_ = false;
  mutable engine::Ref<engine::GameObject> gameplay_object_, hud_object_;  // the controller's and the HUD's objects
  engine::Ref<engine::GameObject> shot_button_;  // the HUD's "Shot_Button", found once
  bool shot_button_looked_ = false;
  bool mouse_fire_ = false;  // the tracked drag is the mouse: it fires as well
  float pad_previous_yaw_ = 0.0f, pad_previous_pitch_ = 0.0f;
  engine::RoutineHandle recover_routine_;
  engine::Ref<engine::Component> ride_seat_;  // the ride, while its component lives
  PLAYER_Ride* ride_ = nullptr;
  PLAYER_Ride* Ride() const { return ride_seat_ ? ride_ : nullptr; }
};

}  // namespace combat
