/*
 * Drives one timed ride as a set of hooks that take the stage controller as their argument.
 * Stage_Init finds the scene's objects, and Mode_Init then resets the clock and counters.
 * Play_Step feeds the zombie stream and runs the clock down, and Game_Over_Step walks the ending
 * through GameOver_Ani_Step. That step is kept in the controller, while the clock, the pay and the
 * once-only flags are kept here. Survival has to be settled before Bonus_Reward_Pay, because the
 * pay depends on it. The result panel and the summary then read the stored Paid figures instead of
 * working them out again.
 */
#include "bonus/bonus_mode.h"

#include <algorithm>

#include "bonus/bonus_coin_script.h"
#include "bonus/bonus_hud_script.h"
#include "bonus/cutscene_to_bonus_script.h"
#include "bonus/bonus_result_ui_script.h"
#include "bonus/helicopter_point_script.h"
#include "combat/gameplay_script.h"
#include "combat/player_script.h"
#include "combat/spawn.h"
#include "core/link_script.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "services/social_platforms_script.h"

namespace bonus {

using combat::GAMEPLAY_STATE;
using data::GameConst;

namespace {
// An object that is gone is skipped, and set_active is called only on a real change, so repeated
// calls cost nothing.
void Set_Active(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->active_self() != on) g->set_active(on);
}
}  // namespace

// insert().second is true only for a text not yet in logged_, so each distinct warning is written
// once per BONUS_Mode object.
void BONUS_Mode::Log_Once(const char* what) {
  if (logged_.insert(what).second) engine::log::warn("Bonus: {}", what);
}

// The static_cast holds because Stage_Init puts nothing but a HELICOPTER_POINT_Script in this
// reference. An empty reference gives null, which callers must check.
HELICOPTER_POINT_Script* BONUS_Mode::Helicopter() const {
  return static_cast<HELICOPTER_POINT_Script*>(Helicopter_Point.get());
}

// --- set-up -----------------------------------------------------------------------------------

void BONUS_Mode::Stage_Init(combat::GAMEPLAY_Script& g, const core::Link_Script&) {
  g.Night_Vision_Apply(false);
  engine::World& w = g.world();
  if (engine::GameObject* heli = w.find(kHelicopterPointName)) {
    Helicopter_Point = engine::Ref<engine::Component>(heli->get_component<HELICOPTER_POINT_Script>());
  }
  // This covers both a missing route object and an object without the component, since either
  // leaves the reference empty.
  if (!Helicopter_Point) Log_Once("the scene has no HELICOPTER_POINT route: the player stays where it stands");
  if (engine::GameObject* cs = w.find(kCutsceneToBonusName))
    Cutscene = engine::Ref<engine::Component>(cs->get_component<CUTSCENE_TO_BONUS_Script>());
  Normality_Car = w.find(kNormalityCarName);
  Broken_Car = w.find(kBrokenCarName);
  // This has to come after the lookup above: it reads Helicopter_Point and does nothing while that
  // is empty.
  Bonus_Mode_Player_Position_Init(g);
}

// Needs both a route and a player that really is a PLAYER_Script; with either missing the player
// is left unplaced and without a ride. The route positions the player first, and only then does
// the player receive it as its ride.
void BONUS_Mode::Bonus_Mode_Player_Position_Init(combat::GAMEPLAY_Script& g) {
  HELICOPTER_POINT_Script* heli = Helicopter();
  auto* player = dynamic_cast<combat::PLAYER_Script*>(g.Player_Script);
  if (!heli || !player) return;
  heli->Player_Position_Init(player->object());
  player->Ride_Set(heli);
}

// Paid_Check and Result_Opened are not cleared here, so calling this again on the same object
// resets the clock and counters but does not allow a second payment.
void BONUS_Mode::Mode_Init(combat::GAMEPLAY_Script& g) {
  Stream_Reset();
  Bonus_Limit_Time = GameConst::Bonus_Mode_Limit_Time_MAX;
  Bonus_Total_Shot_Count = Bonus_Hit_Shot_Count = 0;
  End = BONUS_END::PLAYING;
  Car_Survived = true;
  Set_Active(Normality_Car, true);
  // The intact car and the wreck are separate objects, and one is shown at a time. Game_Over_Step
  // swaps them when the car is lost.
  Set_Active(Broken_Car, false);
  // The ride's HUD group (the car's hit points, the time left), once the opening is over.
  if (!Bonus_UI_OJ) Bonus_UI_OJ = core::Link_Script::i().Prefab_Load(kBonusHudPath);
  core::SoundManager::i().Sound_BG_Play(0, "Sound_Helicopter_effect");
  core::SoundManager::i().Sound_BG_Play(1, "BGM_BONUS");
  (void)g;
}

void BONUS_Mode::Clear_Star_Init(combat::GAMEPLAY_Script& g) { g.Stage_Clear_Star_Load(); }

// --- play -------------------------------------------------------------------------------------

void BONUS_Mode::Play_Step(combat::GAMEPLAY_Script& g) {
  Bonus_Zombie_Make_Operation(g);
  Bonus_Mode_Time_Operation(g);
}

void BONUS_Mode::Bonus_Zombie_Make_Operation(combat::GAMEPLAY_Script& g) { Stream_Make_Operation(g, kStream_Rule); }

// The clock is clamped so that it never reads below zero: with 0.01 s left and a frame of 0.016 s
// it would reach -0.006 and is set to 0. Running out only starts the game-over sequence; the
// outcome is decided there from the hit points.
void BONUS_Mode::Bonus_Mode_Time_Operation(combat::GAMEPLAY_Script& g) {
  Bonus_Limit_Time -= g.world().time().delta_time();
  if (Bonus_Limit_Time <= 0.0f) {
    Bonus_Limit_Time = 0.0f;
    g.GameOver_Init();
  }
}

// Shots outside GAME_PLAY are ignored, so the figures used for the pay do not move during the
// ending. Each call changes one counter: a hit adds to the hits and leaves the total alone.
void BONUS_Mode::Shot_Count(combat::GAMEPLAY_Script& g, bool hit) {
  if (g.GamePlay_State_Return() != GAMEPLAY_STATE::GAME_PLAY) return;
  if (hit) {
    Bonus_Hit_Shot_Count += 1;
  } else {
    Bonus_Total_Shot_Count += 1;
  }
}

void BONUS_Mode::Coin_Show(combat::GAMEPLAY_Script& g, int coin_value, bool heavy, const glm::vec3& hit_pos) {
  engine::GameObject* o = core::Link_Script::i().Prefab_Load_Overlay(BONUS_COIN_Script::kPath);
  if (!o) return;  // the loader said why
  auto* coin = o->get_component<BONUS_COIN_Script>();
  if (!coin) {
    Log_Once("the coin label has no BONUS_COIN_Script");
    // A label without its script could not be given its data, so it is destroyed instead of being
    // left on the overlay.
    o->destroy();
    return;
  }
  // The camera is looked up by name only while the controller's reference is empty, then kept
  // there for later labels. If no camera is found, the label receives a null one.
  if (!g.Damage_Num_Camera) {
    if (engine::GameObject* cam = g.world().find("Main_Camera"))
      g.Damage_Num_Camera = engine::Ref<engine::Camera>(cam->get_component<engine::Camera>());
  }
  BONUS_COIN_INIT_DATA d;
  d.Coin_Value = coin_value;
  d.Hit_Pos = hit_pos;
  d.Camera_Component = g.Damage_Num_Camera.get();
  d.Damage_Num_Kind = heavy ? zombies::DAMAGE_NUM_KIND::HEAVY : zombies::DAMAGE_NUM_KIND::NORMAL;
  d.GamePlay_Script = &g;
  coin->Bonus_Coin_Init(d);
}

float BONUS_Mode::Broken_Arrow_Cool_Time() const { return GameConst::Broken_Arrow_Cool_Time_MAX; }
float BONUS_Mode::Recover_Cool_Time() const { return GameConst::Recovery_Cool_Time_MAX; }

// --- the end ------------------------------------------------------------------------------------

void BONUS_Mode::Bonus_Reward_Pay(combat::GAMEPLAY_Script& g) {
  if (Paid_Check) return;
  Paid_Check = true;
  // Reads Car_Survived as it stands now. The result is stored so that the panel, the summary and
  // the log all report the amounts that were credited.
  Paid = Bonus_Figures_Of(Bonus_Normal_Kill, Bonus_HeavyZombie_Kill, Bonus_Total_Shot_Count, Bonus_Hit_Shot_Count,
                          Car_Survived);
  auto& store = save::USER_SAVE_DATA_Script::i();
  auto& r = store.Save_Game_Data;
  r.User_Coin = save::Add_Clamped(r.User_Coin, Paid.Reward_Total_Value);
  r.User_DCoin = save::Add_Clamped(r.User_DCoin, Paid.Reward_Total_Coin2);
  services::SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Bonus_Coin,
                                                        Paid.Reward_Total_Value);
  // Saving after both credits puts the two currencies in the same write.
  store.Save_Data();
  g.Result_Coin = Paid.Reward_Total_Value;
  engine::log::info("Bonus run over ({}): {} normal and {} heavy kills, {} of {} shots hit; {} coins, {} COIN2 paid",
                    Car_Survived ? "time out, car intact" : "car lost", Bonus_Normal_Kill, Bonus_HeavyZombie_Kill,
                    Bonus_Hit_Shot_Count, Bonus_Total_Shot_Count, Paid.Reward_Total_Value, Paid.Reward_Total_Coin2);
}

bool BONUS_Mode::Game_Over_Step(combat::GAMEPLAY_Script& g) {
  engine::World& w = g.world();
  combat::PLAYER_Calls* player = g.Player_Script;
  switch (g.GameOver_Ani_Step) {
    case 0:
      // A time-out and a lost car both arrive here, and the remaining hit points tell them apart.
      // Without a player the car counts as intact.
      Car_Survived = !player || player->Player_HP_Now_Return() > 0;
      End = Car_Survived ? BONUS_END::TIME_OUT : BONUS_END::CAR_LOST;
      g.Result_Text = Car_Survived ? "time_out" : "car_lost";
      Bonus_Reward_Pay(g);
      services::Analytics_Event("E_01_Bonus_Clear");
      engine::log::info("attribution: the end of a Bonus run");
      // Time stays slowed until step 1 has counted kEnd_Slow_Time of scaled seconds: 1.0 s at a
      // scale of 0.3 lasts about 3.3 real seconds.
      w.time().set_time_scale(kEnd_Time_Scale);
      if (player) player->Set_Operation(false);
      if (g.GamePlay_UI_Script) g.GamePlay_UI_Script->Aim_View(false);
      if (!Car_Survived) {
        Set_Active(Normality_Car, false);
        Set_Active(Broken_Car, true);
      }
      g.GameOver_Ani_Step = 1;
      g.GameOver_Ani_Time = 0.0f;
      break;
    case 1:
      if (player) player->Player_Char_OJ_Center_Move();
      g.GameOver_Ani_Time += w.time().delta_time();
      // The small tolerance absorbs rounding in the summed frame times, so a total of 0.99995
      // already ends the wait instead of costing another frame.
      if (g.GameOver_Ani_Time + 1e-4f >= kEnd_Slow_Time) {
        w.time().set_time_scale(1.0f);
        g.GameOver_Ani_Time = 0.0f;
        if (Car_Survived) {
          // The step moves on before After_Cutscene_Start, because that call can run the
          // controller's delegate at once when there is no cut-scene.
          g.GameOver_Ani_Step = 2;
          // The closing air strike clears the ground around the car.
          if (auto* rig = dynamic_cast<combat::PLAYER_Script*>(player)) rig->Broken_Arrow_Damage_Init();
          After_Cutscene_Start(g);
        } else {
          g.GameOver_Ani_Step = 3;
          // A lost car has no closing cut-scene, so the controller is sent straight to the result.
          g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT_INIT;
        }
      }
      break;
    case 2:
      // The closing cut-scene calls back; one that went away sends the run on.
      if (!Cutscene) g.After_Cutscene_Delegate();
      break;
    default:
      break;  // the result decides
  }
  return true;
}

// Holds the start while a cut-scene exists and its After_Cutscene_Check is still false. A scene
// without one never holds.
bool BONUS_Mode::Start_Hold(combat::GAMEPLAY_Script&) {
  auto* cs = static_cast<CUTSCENE_TO_BONUS_Script*>(Cutscene.get());
  return cs && !cs->After_Cutscene_Check;
}

void BONUS_Mode::After_Cutscene_Start(combat::GAMEPLAY_Script& g) {
  auto* cs = static_cast<CUTSCENE_TO_BONUS_Script*>(Cutscene.get());
  if (!cs) {
    // A run whose closing cut-scene cannot play must not wait for it for ever.
    g.After_Cutscene_Delegate();
    return;
  }
  // The closing shows the car in its own shots, without the ride's HUD.
  Set_Active(Normality_Car, false);
  Set_Active(Broken_Car, false);
  Set_Active(Bonus_UI_OJ, false);
  // The callback keeps a reference instead of a raw pointer, so it does nothing if the stage is
  // gone when the cut-scene ends.
  engine::Ref<engine::Component> self(&g);
  cs->After_Cutscene_Start([self] {
    if (auto* stage = static_cast<combat::GAMEPLAY_Script*>(self.get())) stage->After_Cutscene_Delegate();
  });
}

void BONUS_Mode::Result_Init(combat::GAMEPLAY_Script& g) {
  // Without this guard a repeated call would count the mission twice and open a second panel.
  if (Result_Opened) return;
  Result_Opened = true;
  Bonus_Reward_Pay(g);  // a run that skipped the game-over sequence still pays, once
  g.Mission_Plus(kBonusMission);
  if (!Bonus_Result_UI_Panel(g)) {
    engine::log::error("the Bonus result could not be opened; back to the lobby with the run paid");
    // The run has already been paid, so a panel that fails to open costs the player only the
    // display; the stage is marked settled and leaves for the menu.
    g.Stage_Run_Settled = true;
    g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

bool BONUS_Mode::Bonus_Result_UI_Panel(combat::GAMEPLAY_Script& g) {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(kBonusResultPanelPath);
  // The stage's own interface is moved aside only once the panel has loaded.
  if (!panel) return false;
  // The panel sits on the stage's canvas; the HUD's buttons would lie over it.
  g.Result_Panel_Stage_Aside();
  Set_Active(Bonus_UI_OJ, false);
  panel->set_as_last_sibling();
  auto* screen = panel->get_component<BONUS_RESULT_UI_Script>();
  if (!screen) {
    engine::log::error("{} has no BONUS_RESULT_UI_Script", kBonusResultPanelPath);
    panel->destroy();
    return false;
  }
  engine::Ref<engine::Component> self(&g);
  // UI_Init copies the figures it needs out of this object, so the panel does not keep the
  // reference passed here.
  screen->UI_Init(&g, *this, [self] {
    if (auto* stage = static_cast<combat::GAMEPLAY_Script*>(self.get())) stage->Bonus_Result_UI_Delegate();
  });
  return true;
}

void BONUS_Mode::Lobby_Return(combat::GAMEPLAY_Script&, core::Link_Script& hub) {
  hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::BONUS_UI;
}

void BONUS_Mode::Summary_Add(const combat::GAMEPLAY_Script&, engine::OrderedJson& summary) const {
  // Nothing is written until an ending is decided, so the summary of a run in progress has none of
  // these keys.
  if (End == BONUS_END::PLAYING) return;
  summary["result"] = End == BONUS_END::TIME_OUT ? "time_out" : "car_lost";
  summary["car"] = Car_Survived ? "intact" : "lost";
  summary["kills_normal"] = Bonus_Normal_Kill;
  summary["kills_heavy"] = Bonus_HeavyZombie_Kill;
  summary["shots"] = Bonus_Total_Shot_Count;
  summary["hits"] = Bonus_Hit_Shot_Count;
  summary["coins_paid"] = Paid.Reward_Total_Value;
  summary["coin2_paid"] = Paid.Reward_Total_Coin2;
}

}  // namespace bonus
