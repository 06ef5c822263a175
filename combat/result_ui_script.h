// The screens at the end of a Scenario stage.
//
// GAMERESULT_UI_Script is the clear screen: the stage and difficulty, the
// basic coins, the coins of each new star, the total and the experience,
// each counted up in turn (the skip button runs them five times faster),
// then the level-up popup and the completed missions, then the exits
// (retry, main menu) and the rewarded ad that triples the coins.
// The controller paid everything before this screen opened
// (GAMEPLAY_Script::GameClear_Init); the screen only shows it, and pays the
// tripling, once.
//
// GAMEOVER_UI_Script is the game-over screen: the result line and the exits.
// It works while the stage's time is stopped.
//
// Both report their exit (GAMERESULT_EXIT, GAMEOVER_EXIT) through the close
// callback and die with the play scene.
//
// Index: GAMERESULT_STATE; GAMERESULT_UI_Script; GAMEOVER_UI_Script; helpers.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "combat/gameplay_types.h"
#include "core/link_script.h"
#include "core/popups.h"
#include "engine/json.h"
#include "engine/objects.h"
#include "engine/tween.h"
#include "services/ad_max_script.h"

namespace combat {

class GAMEPLAY_Script;

inline constexpr const char* kScenarioResultPanelPath = "2_GamePlay_Prefab/SCENARIO_RESULT_UI_Panel";
inline constexpr const char* kGameOverPanelPath = "2_GamePlay_Prefab/GAMEOVER_UI_Panel";
inline constexpr const char* kLevelUpPanelPath = "1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel";

enum class GAMERESULT_STATE : int {
  IDEL = 0,
  DATA_SAVE = 1,
  BASIC_UI = 2,
  STAR_0_UI_INIT = 3,
  STAR_0_UI = 4,
  STAR_1_UI_INIT = 5,
  STAR_1_UI = 6,
  STAR_2_UI_INIT = 7,
  STAR_2_UI = 8,
  TOTAL_UI = 9,
  EXP_UI = 10,
  PLAYER_LEVEL_CHECK_INIT = 11,
  PLAYER_LEVEL_CHECK = 12,
  MISSION_CHECK_INIT = 13,
  MISSION_CHECK = 14,
  BUTTON_OPEN = 15,
  END = 16,
};

class GAMERESULT_UI_Script : public core::Panel_Script {
 public:
  static constexpr float kSkip_Time_Scale = 5.0f;
  static constexpr const char* kAd_Event = "AD_05_Stage_Clear";
  static constexpr const char* kAd_Music = "BGM_BOSS_1";

  // --- Labels and objects (found by name in the template) ---------------------------------
  engine::Ref<engine::GameObject> Stage_Text, Difficulty_Text, Basic_Value_Text, Total_Value_Text, Total_Bonus_Text,
      Exp_Value_Text, Difficulty_BG;
  std::array<engine::Ref<engine::GameObject>, 3> Star_Info_Text, Star_Coin_Value_Text, Star_Effect_OJ, Star_Img_OJ;
  engine::Ref<engine::GameObject> AD_Button_OJ, Retry_Button_OJ, MainMenu_Button_OJ, Skip_Button_OJ, Total_OJ,
      Total_Bonus_OJ;

  // --- State -------------------------------------------------------------------------------
  engine::Ref<engine::Component> GamePlay_Script;  // the stage controller
  core::Delegate_Object Del_Object;                // takes a GAMERESULT_EXIT
  GAMERESULT_STATE GameResult_State = GAMERESULT_STATE::IDEL;
  int Difficulty_Add = 0;
  int Reward_Basic_Value = 0;
  std::array<int, 3> Reward_Star_Value{};
  int Reward_Total_Value = 0, Reward_Exp_Value = 0;
  float Count_Up_Time = 0.2f;  // [Units: s of scaled time] one count-up
  bool AD_View_Check = false;  // the tripled reward is due or paid
  bool Level_Up_AD = false;    // the level-up popup's own ad was watched
  bool Tripled_Paid = false;   // the tripling was paid (at most once per screen)
  bool Skip_Check = false;     // the skip button sped the count-ups up
  std::array<bool, 3> Star_Earned{};  // the stars this run won, shown with their coins

  // The rewarded ad that triples the coins.
  services::Reward_Ad_Flow Ad_Flow;

  // Completed missions, one reward record a call; nullopt when none is left.
  // Empty until the missions are in this build.
  static inline std::function<std::optional<engine::Json>()> Mission_Complete_Check;

  void awake() override;
  void load_fields(const engine::Json& f) override;
  void update() override;
  void on_destroy() override;

  void UI_Init(GAMEPLAY_Script* gameplay, core::Delegate_Object del);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override;

  void GameResult_Operation();
  void Reward_Operation();
  // The tripled coins: 2 x total more, saved; at most once.
  void Get_Reward();
  bool Counting() const;

 protected:
  // What a mode's clear screen says and pays differently: the header (stage,
  // difficulty, star conditions), the currency the tripling pays and the
  // popup that confirms it, and whether leaving shows an interstitial.
  virtual void Header_Init();
  virtual void Pay_Tripling(int64_t extra);
  virtual bool Interstitial_Due_On_Leave() const;
  void Difficulty_Header(data::STAGE_DIFFICULTY difficulty);
  void Figures_Reset();  // every figure "0", stars and their effects hidden
  GAMEPLAY_Script* Stage() const;
  void Count_Up(engine::GameObject* label, int to);
  void Show(const engine::Ref<engine::GameObject>& o, bool on);

 private:
  void Star_UI_Init(int k);
  void Skip_End();
  void Exits_Layout();
  static constexpr float kExit_Spacing = 290.0f;  // [Units: canvas units] between exit buttons
  void Popup_Wait(engine::GameObject* popup);
  bool Popup_Gone() const;

  engine::Tweener* tweener_ = nullptr;
  engine::Tweener::Handle count_ = 0;
  // The popup the screen waits for; when it goes without answering, the
  // screen goes on as if it had.
  engine::Ref<engine::GameObject> popup_;
  bool popup_waiting_ = false;
  bool inited_ = false;
};

class GAMEOVER_UI_Script : public core::Panel_Script {
 public:
  engine::Ref<engine::GameObject> ResultText, Stage_Text;
  core::Delegate_Object Del_Object;  // takes a GAMEOVER_EXIT
  int Result_Key = 81;

  void awake() override;
  // time_left: false when a Defense stage ended because its time ran out.
  void UI_Init(core::Delegate_Object del, bool time_left);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("MainMenu_Button"); }
};

// --- Rules the screens follow -----------------------------------------------------------------

// Stage title arguments: chapter and stage in chapter of a stage 1..35.
std::pair<int, int> Result_Chapter_Stage(int stage);
// Text key and colour (0..255) of a difficulty's label; EASY for values outside the four.
struct Difficulty_Look {
  int key;
  int r, g, b;
};
Difficulty_Look Result_Difficulty_Look(data::STAGE_DIFFICULTY difficulty);
// Whether leaving to the lobby shows an interstitial: the stage `ad_stage` of
// EASY is cleared and the player has no ad package.
bool Result_Interstitial_Due(int ad_stage);
// Shows an interstitial if one is loaded, over the way back to the lobby.
void Result_Interstitial_Show();

void register_result_components();

// Shared by the result screens (this one, Defense's and the Bonus ride's):
// the panel opened last on the stage's canvas, or nullptr.
engine::GameObject* Result_Newest_Panel();
// A result screen's mission check: when a mission has come due, its reward
// popup opens (its close calls `closed`) and `popup` is the popup to wait for
// (nullptr when it landed on `screen` itself). False when none is due.
bool Result_Mission_Reward_Open(const engine::GameObject& screen, core::Delegate_Void closed,
                                engine::GameObject*& popup);

}  // namespace combat
