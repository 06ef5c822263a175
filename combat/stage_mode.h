// A stage mode: what one kind of stage (Scenario, Defense, Bonus, the test
// yard) does at the few points where the stage controller's frame differs
// between kinds. GAMEPLAY_Script chooses its mode once, when the stage is
// made, from the hub's choice, and calls these hooks from its state machine;
// everything common (the ready count-down, pause, the clear's slow motion,
// the game-over fade, the live-zombie map) stays in the controller.
//
// Each hook runs on the game thread inside the controller's own update, with
// the controller passed in; a hook never outlives the controller.
#pragma once

#include <glm/glm.hpp>

#include <memory>

#include "core/link_script.h"
#include "data/enums.h"
#include "engine/json.h"

namespace save {
struct SAVE_GAME_DATA;
}

namespace combat {

class GAMEPLAY_Script;

class STAGE_Mode {
 public:
  virtual ~STAGE_Mode() = default;
  virtual core::GAME_MODE Game_Mode() const = 0;

  // --- set-up -------------------------------------------------------------------------
  // At creation: difficulty, stage number and row, and the stage's look.
  virtual void Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) = 0;
  // The first frame after the tutorial check: first zombies, boss, music.
  virtual void Mode_Init(GAMEPLAY_Script& g) = 0;
  // The ready count-down: whether its banner shows, which stars the stage
  // already holds, and work on each frame of it.
  virtual bool Ready_Banner() const = 0;
  virtual void Clear_Star_Init(GAMEPLAY_Script& g) = 0;
  virtual void Ready_Step(GAMEPLAY_Script& g) {}

  // --- play ---------------------------------------------------------------------------
  // Every fixed step of GAME_PLAY: spawning and the mode's clocks.
  virtual void Play_Step(GAMEPLAY_Script& g) = 0;
  // After every object's work of a GAME_PLAY frame: waves and the clear.
  virtual void Clear_Check(GAMEPLAY_Script& g) {}
  // A kill, counted once per zombie.
  virtual void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) = 0;

  // --- support tools (the HUD's air strike and recover kit) ------------------------------
  // Whether an air strike spends one of the player's saved grenades.
  virtual bool Broken_Arrow_Spends_Grenade() const = 0;
  // The air strike's cool-down. [Units: s]
  virtual float Broken_Arrow_Cool_Time() const = 0;
  // Whether a scheduled strike hit needs its zombie inside the strike zone
  // when it falls due (else every zombie alive then is hit).
  virtual bool Broken_Arrow_Zone_Needed() const = 0;
  // The saved hit points a recover kit refills, or nullptr where the kit does
  // not work (the player's points are not the stage's own).
  virtual int* Recover_HP_Record(save::SAVE_GAME_DATA& record) const = 0;
  // The recover kit's cool-down. [Units: s]
  virtual float Recover_Cool_Time() const = 0;

  // --- a reload short of coins ----------------------------------------------------------
  // The wallet a reload is paid from, for the coin-shortage popup, or nullptr
  // where no popup is offered (the ride's gun never reloads, the yard pays
  // nothing). The popup's kind says which currency its ad pays.
  struct Reload_Wallet {
    int save::SAVE_GAME_DATA::*coins = nullptr;
    int popup_kind = 0;  // 0 coins, 1 Defense coins
  };
  virtual Reload_Wallet Coin_Shortage_Wallet() const { return {}; }

  // --- the end ------------------------------------------------------------------------
  // Bookkeeping of a clear (stars, unlocks, pay), as the clear begins.
  virtual void Clear_Init(GAMEPLAY_Script& g) {}
  // The clear animation is over: open the result.
  virtual void Result_Open(GAMEPLAY_Script& g) = 0;
  // GAME_RESULT_INIT, after the win sound.
  virtual void Result_Init(GAMEPLAY_Script& g) {}
  // The game-over fade is over, before its screen opens.
  virtual void Game_Over_Shown(GAMEPLAY_Script& g) {}
  // RETRY_INIT: reload the stage, or ask for hit points, or go to the lobby.
  virtual void Retry(GAMEPLAY_Script& g) = 0;
  // The way back: the lobby page it opens on.
  virtual void Lobby_Return(GAMEPLAY_Script& g, core::Link_Script& hub) = 0;

  // --- modes with a cut-scene of their own ---------------------------------------------
  // True while the stage must not start yet (an opening cut-scene plays):
  // the controller stays in IDLE and sets nothing up.
  virtual bool Start_Hold(GAMEPLAY_Script& g) { return false; }

  // --- modes with an end of their own -------------------------------------------------
  // One frame of GAME_OVER; true when the mode runs its own game-over
  // sequence (the controller's common one then does nothing).
  virtual bool Game_Over_Step(GAMEPLAY_Script& g) { return false; }
  // False when the run was lost because its clock ran out (the game-over screen then says so).
  virtual bool Time_Left() const { return true; }
  // A shot the player fired, and whether it struck a living zombie.
  virtual void Shot_Count(GAMEPLAY_Script& g, bool hit) {}
  // A dying zombie's floating reward label.
  virtual void Coin_Show(GAMEPLAY_Script& g, int coin_value, bool heavy, const glm::vec3& hit_pos) {}
  // What a headless run's summary says of this mode's run.
  virtual void Summary_Add(const GAMEPLAY_Script& g, engine::OrderedJson& summary) const {}

  // --- the Defense car (zombies reach these through the stage link) -----------------------
  virtual void Defense_Car_HP_Minus(GAMEPLAY_Script& g) {}
  virtual void Defense_Explosion_Check(GAMEPLAY_Script& g, const glm::vec3& pos) {}
  virtual void Defense_Mode_Ani_Play(GAMEPLAY_Script& g, int clip) {}
  virtual float Defense_Map_Speed_Gauge() const { return 1.0f; }
};

// The mode of a kind of stage.
std::unique_ptr<STAGE_Mode> Make_Stage_Mode(core::GAME_MODE mode);
// Modes that live in their own folders (defense/, bonus/) register how they
// are made when the game's components are registered; Make_Stage_Mode asks
// them first.
using Stage_Mode_Factory = std::unique_ptr<STAGE_Mode> (*)();
void Register_Stage_Mode(core::GAME_MODE mode, Stage_Mode_Factory make);

}  // namespace combat
