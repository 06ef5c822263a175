// The stage pass: one reward per stage and difficulty, claimable once the
// stage is first cleared at that difficulty and collected by watching a
// rewarded ad.
//
// STAGE_PASS_UI_Script ("1_MainMenu_Prefab/STAGE_PASS_UI_Panel") shows one
// chapter of one mode at one difficulty, with dots where claimable rewards
// wait and shortcuts to the stage selection and the Defense lobby. A claim
// pays the mode, stage and difficulty that were pressed, checks at the moment
// it pays that the pass is still claimable, and stores the REWARD_OK mark and
// the reward in one save.
//
// Index: PASS_MODE; Stage_Pass_Claim; STAGE_PASS_LIST_Script;
// STAGE_PASS_UI_Script; opener; registration.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"
#include "meta/reward_popup_script.h"
#include "meta/scenario_list_script.h"
#include "services/ad_max_script.h"

namespace meta {

class MAINMENU_Script;

enum class PASS_MODE : int { SCENARIO = 0, DEFENSE = 1 };

// Pays the pass of `stage` at `difficulty` in that mode if it is CLEAR and has
// its table row; false (nothing changed, logged) otherwise. The amount is
// written into `package` (Package_Index -2).
bool Stage_Pass_Claim(PASS_MODE mode, int stage, data::STAGE_DIFFICULTY difficulty, PACKAGE_REWARD_INIT_DATA& package);
// Whether any pass of the mode waits to be claimed (state CLEAR already stored).
bool Stage_Pass_Any_Clear(PASS_MODE mode);

class STAGE_PASS_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Possible_UI, Clear_UI, Stage_Text, Reward_Img, Reward_Quantity, AD_Icon;
  void awake() override;
  void Find_Fields();
};

class STAGE_PASS_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/STAGE_PASS_UI_Panel";
  static constexpr int kChapters = 5;

  PASS_MODE Pass_mode = PASS_MODE::SCENARIO;
  int Chapter_Index = 1;  // [Limit: 1..5]
  data::STAGE_DIFFICULTY Difficulty = data::STAGE_DIFFICULTY::EASY;
  int Stage_Index = 0;  // the stage last pressed
  std::vector<engine::Ref<STAGE_PASS_LIST_Script>> Stage_Pass_List, Defense_Pass_List;
  std::vector<engine::Ref<CHAPTER_LIST_Script>> Chapter_List, Defense_Chapter_List;
  std::array<engine::Ref<engine::GameObject>, 4> Difficulty_Select_OJ, Difficulty_Text, D_Difficulty_Select_OJ, D_Difficulty_Text;
  std::array<engine::Ref<engine::GameObject>, 2> ModeDots, Pass_Root, Chapter_Root, Difficulty_Root, Move_button, Mode_Selected_Img;
  std::array<engine::Ref<engine::GameObject>, 10> ChapterDot;
  std::array<engine::Ref<engine::GameObject>, 4> DifficultyDot, D_DifficultyDot;
  engine::Ref<MAINMENU_Script> MainMenu_Script;
  core::Delegate_Void Del_Void;

  void awake() override;
  void update() override;
  void UI_Init(MAINMENU_Script* main_menu, core::Delegate_Void Del);
  void Full_Init();
  void Chapter_Init();
  void Difficulty_Init();
  void Stage_List_Initialize();
  void Reward_Operation();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }

  services::Reward_Ad_Flow& Ad_Flow() { return ad_; }

 private:
  void Dots();
  void Get_Reward(PASS_MODE mode, int stage, data::STAGE_DIFFICULTY d);
  int Stage_Of_Row(int row) const;
  services::Reward_Ad_Flow ad_;
  // What the ad being watched pays: fixed at the press.
  PASS_MODE pressed_mode_ = PASS_MODE::SCENARIO;
  int pressed_stage_ = 0;
  data::STAGE_DIFFICULTY pressed_difficulty_ = data::STAGE_DIFFICULTY::EASY;
};

// Opens the panel for the lobby; `on_change` runs after every claim and on close.
STAGE_PASS_UI_Script* Open_Stage_Pass_UI_Panel(MAINMENU_Script* main_menu, core::Delegate_Void on_change);

void register_stage_pass_components();

}  // namespace meta
