// The stage controller of a play scene as the rest of the game sees it: its
// states, the exit values of the panels that report back to it, the object
// names it finds at creation, the calls the player, the HUD, the strikes and
// the result screens make on it (GAMEPLAY_Calls), and the calls it makes on
// the HUD (GAMEPLAY_UI_Calls, implemented by GAMEPLAY_UI_Script).
//
// Zombies talk to the controller through zombies::ZOMBIE_STAGE_Link (see
// zombies/zombie_types.h), which GAMEPLAY_Script also implements: spawn-point
// counters, Scramer_Zombie_Call_Make, Zombie_Kill_Count_Init (once per death),
// Zombie_Dictionary_Remove, the current state, the HUD counter.
//
// Hurting the player does not go through the controller: a zombie calls
// PLAYER_Calls::Player_Damage_Operation on its Target_Player_Script, and the
// player calls GameOver_Init here when its hit points run out.
//
// Objects of every play scene (found by name when the scene starts):
//   "GAMEPLAY_Script"    the controller (component GAMEPLAY_Script)
//   "PLAYER"             the player rig (component PLAYER_Script, combat/player_types.h)
//   "GAMEPLAY_UI_Panel"  the combat HUD (component GAMEPLAY_UI_Script)
//   "BROKEN_ARROW"       the air strike, may be absent
//   "ZOMBIE_FIRST_POINT" ... "ZOMBIE_BOSS_2_POINT"  point sets, each may be absent
#pragma once

#include "data/enums.h"
#include "data/stage_layout.h"

namespace engine {
class World;
}

namespace combat {

// The controller's state (GamePlay_State). Other systems act only in GAME_PLAY.
enum class GAMEPLAY_STATE : int {
  IDLE = 0,
  GAME_TUTORIAL_INIT = 1,
  GAME_TUTORIAL = 2,
  GAME_READY_INIT = 3,
  GAME_READY = 4,
  GAME_PLAY = 5,
  GAME_CLEAR_INIT = 6,
  GAME_CLEAR = 7,
  GAME_RESULT_INIT = 8,
  GAME_RESULT = 9,
  GAME_OVER_INIT = 10,
  GAME_OVER = 11,
  GAME_PAUSE_INIT = 12,
  GAME_PAUSE = 13,
  RETRY_INIT = 14,
  RETRY = 15,
  MAINMENU_MOVE_INIT = 16,
  MAINMENU_MOVE = 17,
};
inline constexpr int kGamePlayStateCount = 18;
// "GAME_PLAY" etc.; "?" for a value outside the enumeration.
const char* GamePlay_State_Name(GAMEPLAY_STATE state);

enum class DEFENSE_MODE_STATE : int { INIT = 0, DEFENSE_GAME_DELAY = 1, DEFENSE_GAME_PLAY = 2 };
enum class CLEAR_ANI_STATE : int {
  CLEAR_START_INIT = 0, CLEAR_SLOW = 1, CLEAR_UI_VIEW = 2, CLEAR_PLAYER_MOVE = 3, CLEAR_END = 4
};

// What the panels hand back through their close callback (core::Delegate_Object).
enum class GAMEPLAY_OPTION_EXIT : int { GAMEPLAY_RETURN = 0, MAINMENU_MOVE = 1 };
enum class GAMEOVER_EXIT : int { RETRY = 0, MAINMENU_MOVE = 1 };
enum class GAMERESULT_EXIT : int { RETRY = 0, MAINMENU_MOVE = 1 };

inline constexpr const char* kGamePlayObjectName = "GAMEPLAY_Script";
inline constexpr const char* kGamePlayUIObjectName = "GAMEPLAY_UI_Panel";
inline constexpr const char* kBrokenArrowObjectName = "BROKEN_ARROW";

class GAMEPLAY_Script;

// The calls the player, the HUD, the strikes and the panels make on the
// controller. GAMEPLAY_Script implements it.
class GAMEPLAY_Calls {
 public:
  virtual ~GAMEPLAY_Calls() = default;
  virtual GAMEPLAY_STATE GamePlay_State_Return() const = 0;
  // The player's hit points ran out (also the Bonus and Defense time-outs);
  // ignored outside GAME_PLAY.
  virtual void GameOver_Init() = 0;
  // The pause button, the back key over the HUD, the app going to the
  // background; only GAME_PLAY pauses.
  virtual void Option_Button_Event() = 0;
  // The first hit on a zombie, a barrel or an air strike: the wandering
  // first zombies wake and the first wave starts 5 s later.
  virtual void Zombie_Wander_State_Change() = 0;
  // The waves are held until that first hit (a normal Scenario stage with
  // wandering first zombies): the HUD tells the player to shoot.
  virtual bool Waves_Wait_For_First_Hit() const { return false; }
  // Exit values of the options, game-over and result panels (enums above).
  virtual void Option_UI_Panel_Delegate(int exit_value) = 0;
  virtual void GameOver_UI_Panel_Delegate(int exit_value) = 0;
  virtual void Scenario_Result_UI_Delegate(int exit_value) = 0;
  // HUD buttons for the air strike and the recover kit.
  virtual void Broken_Arrow_Button_Event() = 0;
  virtual void Recover_Button_Event() = 0;
  // Head-shot kills per zombie made x 100, the stage's stars held at start.
  virtual float HeadShot_Percent_Return() const = 0;
  virtual bool Boss_Stage_Check_Return() const = 0;
  virtual int Game_Mode_Return() const = 0;  // core::GAME_MODE as an integer
  // The boss's (make id 0) hit points now and at most, for the HUD's boss bar;
  // false (and 0, 0) while no boss is live.
  virtual bool Boss_HP_Return(int& now, int& max) const {
    now = max = 0;
    return false;
  }
  // A Bonus shot fired (hit: it struck a living zombie); other modes ignore it.
  virtual void Bonus_Shot_Count(bool hit) {}
  // A reload the player cannot pay for ("Empty Coin"): the stage offers the
  // coin-shortage popup's ad. `magazine_price` is the weapon's reload price;
  // `asked` is the reload button, which offers it again after a "no".
  virtual void Coin_Shortage_Event(int magazine_price, bool asked) {}
};

// The calls the controller makes on the combat HUD (GAMEPLAY_UI_Script
// implements them; the controller finds it on "GAMEPLAY_UI_Panel").
class GAMEPLAY_UI_Calls {
 public:
  virtual ~GAMEPLAY_UI_Calls() = default;
  virtual void UI_Init(GAMEPLAY_Script* gameplay) = 0;
  virtual void Aim_View(bool on) = 0;
  virtual void Ready_UI_View(bool on) = 0;      // Ready_UI_OJ
  virtual void Black_OJ_View(bool on) = 0;      // the black start cover
  virtual void Clear_UI_View(bool on) = 0;      // Clear_UI_OJ
  virtual void Night_Vision_Set(bool on) = 0;
  virtual void Night_Vision_UI_Set() = 0;
  // Zombie counter "now / max"; the controller keeps both numbers and sends
  // them whenever either changes (a zombie made or killed, a target raised).
  virtual void Zombie_Count_Set(int now, int max) = 0;
  virtual void Wave_Banner_Start(int wave_now_value) = 0;  // 0-based wave just begun
  virtual void Scramer_Warning_Start() = 0;
  virtual void Head_Shot_View(int combo_count) = 0;
  virtual void Boss_HP_Bar_View(bool on) = 0;
  virtual void Boss_Atk_UI_View() = 0;
  virtual void Scream_Overlay_View() = 0;  // a screamer's scream over the screen
};

// The controller of `world` (the "GAMEPLAY_Script" object's component), or nullptr.
GAMEPLAY_Calls* Find_GamePlay(engine::World& world);

}  // namespace combat
