/*
 * Fills the Defense clear screen from the JSON record of what the stage paid, and shows the popup
 * for the coins an ad added. The registered openers find each panel's script and pass it the
 * record; UI_Init turns the record into checked fields, which Header_Init then displays, so it has
 * to run first. Coins reach the save only through Pay_Tripling; the popup merely shows the amount.
 */
#include "defense/defense_result_ui_script.h"

#include <algorithm>

#include "combat/gameplay_script.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "save/user_save_data_script.h"

namespace defense {
namespace {

using save::USER_SAVE_DATA_Script;

std::string Coins_Text(int64_t value) {
  return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, value);
}

}  // namespace

// Splits a stage number within one difficulty into chapter and stage, both from 1. The n - 1 keeps
// a chapter's last stage inside it: if a chapter had 10 stages, 20 would give 19 / 10 + 1 = 2 and
// 20 - 10 = 10, while 21 would give chapter 3, stage 1.
std::pair<int, int> Defense_Chapter_Stage(int n) {
  constexpr int kPer = data::kDefenseStagesPerChapter;
  n = std::clamp(n, 1, data::kDefenseStagesPerDifficulty);
  const int chapter = (n - 1) / kPer + 1;
  return {chapter, n - kPer * (chapter - 1)};
}

// --- DEFENSERESULT_UI_Script ------------------------------------------------------------------------

void DEFENSERESULT_UI_Script::awake() {
  combat::GAMERESULT_UI_Script::awake();
  Ad_Flow.Analytics_Event = kAd_Event;
}

void DEFENSERESULT_UI_Script::UI_Init(combat::GAMEPLAY_Script* gameplay, const engine::Json& paid, core::Delegate_Object del) {
  combat::GAMERESULT_UI_Script::UI_Init(gameplay, std::move(del));
  // A figure the record lacks or holds in another shape reads 0, and is logged once here.
  auto whole = [&paid](const char* key) {
    if (paid.contains(key) && paid[key].is_number_integer()) return std::max(0, paid[key].get<int>());
    engine::log::warn("defense result: no '{}' in what the stage paid", key);
    return 0;
  };
  // Null for a missing key, a value that is no array or an array too short, so the star loop can
  // read a partial record without going out of bounds.
  auto entry = [&paid](const char* key, size_t k) -> const engine::Json* {
    if (!paid.contains(key) || !paid[key].is_array() || paid[key].size() <= k) return nullptr;
    return &paid[key][k];
  };
  // A missing stage reads 0 and is raised to 1, so the header always has a real chapter and stage
  // to show.
  Stage_Num = std::clamp(whole("Stage"), 1, data::kDefenseStagesPerDifficulty);
  // Clamped before use because the value is cast to the enum and also multiplied into
  // Difficulty_Add.
  Difficulty = static_cast<data::STAGE_DIFFICULTY>(std::clamp(whole("Difficulty"), 0, 3));
  First_Clear = paid.value("First_Clear", false);
  Difficulty_Add = data::kDefenseStagesPerDifficulty * static_cast<int>(Difficulty);
  Reward_Basic_Value = whole("Basic");
  for (size_t k = 0; k < 3; ++k) {
    const engine::Json* coins = entry("Star", k);
    const engine::Json* earned = entry("Star_Earned", k);
    // Coins and the earned flag are read apart, so a star can be earned and still show 0 coins. An
    // entry of the wrong type counts as 0 or as not earned.
    Reward_Star_Value[k] = coins && coins->is_number_integer() ? std::max(0, coins->get<int>()) : 0;
    Star_Earned[k] = earned && earned->is_boolean() && earned->get<bool>();
  }
  // Taken from the record, not added up here; in the preview's sample 820 + 100 gives the 920 it
  // carries.
  Reward_Total_Value = whole("Total");
  Reward_Exp_Value = whole("Exp");
}

void DEFENSERESULT_UI_Script::Header_Init() {
  const auto [chapter, stage] = Defense_Chapter_Stage(Stage_Num);
  core::Show_Text_Key(Stage_Text.get(), 36, {chapter, stage});
  Difficulty_Header(Difficulty);
  Figures_Reset();
  for (size_t k = 0; k < 3; ++k) core::Show_Text_Key(Star_Info_Text[k].get(), kStarKeys[k]);
}

// Pays the extra on top of what the clear already gave. The coins are added and saved before the
// popup opens, so they do not depend on it being closed, or on it being shown at all: a level-up
// ad or the ad package skips only the popup.
void DEFENSERESULT_UI_Script::Pay_Tripling(int64_t extra) {
  auto& store = USER_SAVE_DATA_Script::i();
  store.Save_Game_Data.User_DCoin = save::Add_Clamped(store.Save_Game_Data.User_DCoin, extra);
  store.Save_Data();
  if (!Level_Up_AD && !store.Save_Game_Data.AD_Package)
    core::Link_Script::i().Defense_Ads_Result_UI_Panel(static_cast<int>(extra), nullptr);
}

// Depends on the save, not on the stage just played: once the threshold stage is cleared on EASY,
// leaving any stage counts, unless the ad package is owned.
bool DEFENSERESULT_UI_Script::Interstitial_Due_On_Leave() const {
  auto& store = USER_SAVE_DATA_Script::i();
  return !store.Save_Game_Data.AD_Package &&
         store.Defense_Clear_State_Return(data::GameConst::defense_interstitial_advertisement, data::STAGE_DIFFICULTY::EASY) ==
             save::STAGE_CLEAR_STATE::CLEAR;
}

// --- DEFENSE_ADS_RESULT_UI_Script ----------------------------------------------------------------------

void DEFENSE_ADS_RESULT_UI_Script::awake() {
  // Collects the icons by number and stops at the first gap: with 0, 1 and 3 present, only 0 and 1
  // are taken.
  for (int k = 0;; ++k) {
    engine::GameObject* icon = object().find_descendant("Reward_Icon_Img_OJ_" + std::to_string(k));
    if (!icon) break;
    Reward_Icon_Img_OJ.emplace_back(icon);
  }
  Get_Reward_Value_Text = engine::Ref<engine::GameObject>(core::Panel_Child(object(), "Get_Reward_Value_Text"));
}

void DEFENSE_ADS_RESULT_UI_Script::UI_Init(int value, core::Delegate_Void on_close) {
  UI_Exit_Void = std::move(on_close);
  // Only icon 0 is shown; the others are switched off.
  for (size_t k = 0; k < Reward_Icon_Img_OJ.size(); ++k)
    if (engine::GameObject* icon = Reward_Icon_Img_OJ[k].get()) icon->set_active(k == 0);
  core::Show_Plain_Text(Get_Reward_Value_Text.get(), "x " + Coins_Text(value));
  object().set_as_last_sibling();
}

void DEFENSE_ADS_RESULT_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_ || name != "OK_Button") return;
  // The callback is moved to a local so that nothing of this panel is needed after Panel_Close,
  // and the member is cleared so it cannot run twice.
  auto callback = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (callback) callback();
}

// --- Registration --------------------------------------------------------------------------------------

void register_defense_result_components() {
  auto& reg = engine::ComponentRegistry::instance();
  reg.add<DEFENSERESULT_UI_Script>("DEFENSERESULT_UI_Script");
  reg.add<DEFENSE_ADS_RESULT_UI_Script>("DEFENSE_ADS_RESULT_UI_Script");
  core::Link_Script::Register_Panel(DEFENSERESULT_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<DEFENSERESULT_UI_Script>();
    if (!s) {
      engine::log::error("Defense result panel has no DEFENSERESULT_UI_Script");
      return;
    }
    // The panel can open with no stage running, as in the preview; UI_Init then gets a null
    // controller.
    engine::GameObject* stage = core::Link_Script::i().GamePlay_Script_Return();
    s->UI_Init(stage ? stage->get_component<combat::GAMEPLAY_Script>() : nullptr, a, std::move(close));
  });
  core::Link_Script::Register_Panel(DEFENSE_ADS_RESULT_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<DEFENSE_ADS_RESULT_UI_Script>();
    if (!s) {
      engine::log::error("Defense ad reward popup has no DEFENSE_ADS_RESULT_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    // The hub's close takes a number, the popup's callback none, hence the wrapper. It is made
    // only for a close that is set; otherwise exit stays empty and Button_Up_Event skips it.
    if (close) exit = [close] { close(0); };
    s->UI_Init(std::max(0, a.value("Reward_Value", 0)), std::move(exit));
  });
}

}  // namespace defense
