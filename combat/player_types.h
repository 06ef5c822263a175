// The player of a play scene as the rest of the game sees it: the shooting
// state, the rig's clip state, and the calls zombies, projectiles, the stage
// controller and the HUD make on PLAYER_Script.
//
// The player object is found by its name "PLAYER" (the rig template
// "2_GamePlay_Prefab/PLAYER"); the component on it is PLAYER_Script. Code that
// only needs to hurt the player or shake the camera includes this header and
// calls through the small interface below, so it need not see the whole rig.
#pragma once

#include <glm/glm.hpp>

#include "data/enums.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace combat {

// The player's shooting state machine.
enum class SHOOTING_STATE : int {
  IDLE = 0,
  SHOOTING = 1,
  SLOT_CHANGE_START = 2,
  SLOT_CHANGE = 3,
  RELOAD_START = 4,
  RELOAD = 5,
};

// The camera rig's clips; while not ANI_IDLE the player neither aims nor shoots.
enum class PLAYER_ANI_STATE : int {
  ANI_IDLE = 0,
  ANI_MOVE_START = 1,
  ANI_MOVE = 2,
  ANI_DIE_START = 3,
  ANI_DIE = 4,
  ANI_KNOCK_BACK_START = 5,
  ANI_KNOCK_BACK = 6,
  ANI_STOP = 7,
};

// Mode of the shot check; every shot the player fires uses NORMAL.
enum class THROUGH_SHOT_STATE : int { NORMAL = 0, THROUGH = 1 };

enum class WEAPON_SLOT_KIND : int { SLOT_1 = 0, SLOT_2 = 1 };

using data::WEAPON_TYPE;

// Name of the player object in every play scene.
inline constexpr const char* kPlayerObjectName = "PLAYER";

class WEAPON_Script;

// The calls other systems make on the player. PLAYER_Script implements it.
class PLAYER_Calls {
 public:
  virtual ~PLAYER_Calls() = default;

  // A zombie attack or projectile hit for `damage` hit points. Only acts in
  // GAME_PLAY while the player is up; a RUSH (Scenario) or RushNew (Defense)
  // hit starts the knock-back. In Bonus mode the car loses 1 whatever the value.
  virtual void Player_Damage_Operation(int damage, data::ZOMBIE_TYPE zombie_type) = 0;
  // Shakes the view for `time` seconds by up to `size` degrees, both falling to 0.
  virtual void Camera_Shake_Start(float time, float size) = 0;
  // Starts the knock-back clip (the drag is dropped, aim and fire wait for it).
  virtual void Knock_Back_Start() = 0;
  // The game-over sequence starts the fall clip.
  virtual void Die_Start() = 0;

  // Resume from pause: re-read the turn sensitivity; drop the tracked drag.
  virtual void Char_Rotation_Speed_Init() = 0;
  virtual void Touch_Init() = 0;
  // Clear and game-over sequences: turn the aim towards straight ahead a little.
  virtual void Player_Char_OJ_Center_Move() = 0;
  // Clear and game over stop aiming and shooting.
  virtual void Set_Operation(bool on) = 0;
  virtual bool Operation() const = 0;

  // Hit points now (the save's User_HP during a Scenario stage) and at start.
  virtual int Player_HP_Now_Return() const = 0;
  virtual int Player_HP_Max_Return() const = 0;
  virtual int Player_HP_Begin_Return() const = 0;

  // The weapon in use, or nullptr.
  virtual WEAPON_Script* Use_Weapon_Script() const = 0;
  virtual void Weapon_Change_Start() = 0;
  virtual void Reload_Start() = 0;
  // The fire button held (the HUD's "Shot_Button", Space, left mouse, trigger).
  virtual void Shot_Button_Set(bool held) = 0;

  // First disturbance of the stage (a zombie hit, a barrel, an air strike).
  virtual bool First_Zombie_Shot_Check_Return() const = 0;
  // World position of the muzzle of the weapon in use.
  virtual glm::vec3 Shot_Start_Pos() const = 0;
};

// The player of `world` (the "PLAYER" object's PLAYER_Script), or nullptr.
PLAYER_Calls* Find_Player(engine::World& world);

}  // namespace combat
