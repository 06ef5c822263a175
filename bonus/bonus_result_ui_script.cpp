/*
 * Presents a finished ride's pay as a state machine that handles one state per frame. UI_Init
 * copies the figures from the run; until then update and the buttons do nothing. Most counting
 * steps come in pairs: an INIT state starts a tween, and its partner waits until Counting is
 * false. After the totals come the mission popups, one at a time, and then the exit buttons. The
 * base reward was credited before the panel opened, so Get_Reward adds only the extra part, once,
 * for a viewed ad or an owned ad package.
 */
#include "bonus/bonus_result_ui_script.h"

#include <cmath>

#include "bonus/bonus_mode.h"
#include "combat/gameplay_script.h"
#include "combat/result_ui_script.h"
#include "core/object_sibling_script.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace bonus {

namespace {

using save::USER_SAVE_DATA_Script;

std::string Comma(int value) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, value); }

// The fraction is cut, not rounded: 66.7 shows as "66.0%", and a negative value is lifted to zero
// first.
std::string Percent_Text(float percent) {
  // The whole percentage, written with one decimal: "50.0%".
  const float whole = std::trunc(std::max(0.0f, percent));
  return core::Link_Script::String_Format(core::STRING_FORMAT::FLOAT_1, whole) + "%";
}

}  // namespace

void BONUS_RESULT_UI_Script::awake() {
  engine::GameObject& root = object();
  auto find = [&root](const char* name) { return engine::Ref<engine::GameObject>(core::Panel_Child(root, name)); };
  Kill_Normal_Get_Coin = find("Kill_Normal_Get_Coin");
  Kill_Normal_Count = find("Kill_Normal_Count");
  Kill_HeadShot_Get_Coin = find("Kill_HeadShot_Get_Coin");
  Kill_HeadShot_Count = find("Kill_HeadShot_Count");
  Accuracy_Rate_Text = find("Accuracy_Rate_Text");
  Car_Get_Coin_Text = find("Car_Get_Coin_Text");
  Car_Get_Coin2_Text = find("Car_Get_Coin2_Text");
  Car_Fail_Img_OJ = find("Car_Fail_Img_OJ");
  Total_Value_Text = find("Total_Value_Text");
  Total_Bonus_Text = find("Total_Bonus_Text");
  Total_Coin2_Text = find("Total_Coin2_Text");
  Total_Bonus2_Text = find("Total_Bonus2_Text");
  // Child names are built from the array index, starting at Star_Effect_OJ_0, so the panel needs
  // one child for each array slot.
  for (size_t k = 0; k < Star_Effect_OJ.size(); ++k)
    Star_Effect_OJ[k] = find(("Star_Effect_OJ_" + std::to_string(k)).c_str());
  AD_Button_OJ = find("AD_Button");
  MainMenu_Button_OJ = find("MainMenu_Button");
  Skip_Button_OJ = find("Skip_Button");
  Total_OJ = find("Total_OJ");
  Total_Bonus_OJ = find("Total_Bonus_OJ");
  tweener_ = root.get_component<engine::Tweener>();
  // A panel without a Tweener gets one here, so the count-ups do not depend on the prefab carrying
  // it.
  if (!tweener_) tweener_ = &root.add_component<engine::Tweener>();
  Ad_Flow.Analytics_Event = kAd_Event;
  Ad_Flow.Music_Name = kAd_Music;
}

void BONUS_RESULT_UI_Script::UI_Init(combat::GAMEPLAY_Script* gameplay, const BONUS_Mode& run,
                                     core::Delegate_Void del) {
  GamePlay_Script = engine::Ref<engine::Component>(gameplay);
  Del_Void = del;
  // The panel's close callback takes a number and the stage's delegate takes nothing; this wrapper
  // drops the number.
  Del_Close = [del](int) {
    if (del) del();
  };
  // An owned ad package counts as an ad already viewed, which makes BUTTON_OPEN triple the reward
  // without showing the ad button.
  AD_View_Check = USER_SAVE_DATA_Script::i().Save_Game_Data.AD_Package;
  Normal_Kill = run.Bonus_Normal_Kill;
  Heavy_Kill = run.Bonus_HeavyZombie_Kill;
  Car_Survived = run.Car_Survived;
  Paid = run.Paid;
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
  Bonus_Result_State = BONUS_RESULT_STATE::IDEL;
  // Set last, because update and Button_Up_Event use it to tell that the figures above are in
  // place.
  inited_ = true;
}

void BONUS_RESULT_UI_Script::Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get(); g && g->active_self() != on) g->set_active(on);
}

// A handle of 0 means no count was started. Both handles are checked because the coin and COIN2
// totals run at the same time; the earlier steps use count_ alone.
bool BONUS_RESULT_UI_Script::Counting() const {
  return tweener_ && ((count_ != 0 && tweener_->active(count_)) || (count2_ != 0 && tweener_->active(count2_)));
}

void BONUS_RESULT_UI_Script::Count_Up(engine::GameObject* label, int to, const char* prefix,
                                      engine::Tweener::Handle& handle) {
  // Clearing the handle first means a count that never starts reads as finished, so the waiting
  // state moves on at its next frame instead of hanging.
  handle = 0;
  if (!label) return;
  const std::string head = prefix;
  // With nothing to count, or no tweener, the final text is written at once and without the coin
  // sound.
  if (to <= 0 || !tweener_) {
    core::Show_Plain_Text(label, head + Comma(std::max(0, to)));
    return;
  }
  // The tween holds a reference and looks the label up on every step, since the label may be
  // destroyed while the count runs.
  engine::Ref<engine::GameObject> target(label);
  core::SoundManager::i().Sound_SE_Play("Sound_Coin");
  handle = tweener_->count(0.0f, static_cast<float>(to), kCount_Up_Time, [target, head](float v) {
    core::Show_Plain_Text(target.get(), head + Comma(static_cast<int>(v)));
  });
}

void BONUS_RESULT_UI_Script::Skip_End() {
  // The skip speeds up the count-ups only: the mission popup, the exits and the lobby run at normal speed.
  world().time().set_time_scale(1.0f);
  Skip_Check = false;
  Show(Skip_Button_OJ, false);
}

// Keeps the flag beside the reference so that MISSION_CHECK can tell a popup that vanished from
// one that was never opened.
void BONUS_RESULT_UI_Script::Popup_Wait(engine::GameObject* popup) {
  popup_ = engine::Ref<engine::GameObject>(popup);
  popup_waiting_ = true;
}

void BONUS_RESULT_UI_Script::on_destroy() {
  // Time scale is global, so a panel destroyed during a skip would leave the game running fast.
  // The comparison restores it only if the skip's own value is still in force, leaving a scale set
  // elsewhere alone.
  if (Skip_Check && world().time().time_scale() == kSkip_Time_Scale) world().time().set_time_scale(1.0f);
}

void BONUS_RESULT_UI_Script::update() {
  Panel_Script::update();
  // Checked after the base update, so a panel closed during that call does no more work.
  if (!inited_ || closed_) return;
  Bonus_Result_Operation();
  // A true result means the ad has earned its reward. Get_Reward has its own guard, so a repeat
  // would not pay again.
  if (Ad_Flow.Update()) {
    AD_View_Check = true;
    Get_Reward();
  }
}

void BONUS_RESULT_UI_Script::Bonus_Result_Operation() {
  auto* g = static_cast<combat::GAMEPLAY_Script*>(GamePlay_Script.get());
  switch (Bonus_Result_State) {
    case BONUS_RESULT_STATE::IDEL:
      core::Show_Plain_Text(Kill_Normal_Get_Coin.get(), std::to_string(data::GameConst::Bonus_Normal_Shot_Get_Coin));
      core::Show_Plain_Text(Kill_HeadShot_Get_Coin.get(), std::to_string(data::GameConst::Bonus_Heavy_Zombie_Get_Coin));
      core::Show_Plain_Text(Kill_Normal_Count.get(), "x0");
      core::Show_Plain_Text(Kill_HeadShot_Count.get(), "x0");
      core::Show_Plain_Text(Accuracy_Rate_Text.get(), Percent_Text(0.0f));
      core::Show_Plain_Text(Car_Get_Coin_Text.get(), Comma(data::GameConst::Bonus_Car_Get_Coin));
      core::Show_Plain_Text(Car_Get_Coin2_Text.get(), Comma(data::GameConst::Bonus_Car_Get_Coin2));
      Show(Car_Fail_Img_OJ, false);
      for (auto* label : {Total_Value_Text.get(), Total_Bonus_Text.get(), Total_Coin2_Text.get(), Total_Bonus2_Text.get()})
        core::Show_Plain_Text(label, "0");
      for (auto& e : Star_Effect_OJ) Show(e, false);
      for (auto* o : {&AD_Button_OJ, &MainMenu_Button_OJ, &Skip_Button_OJ, &Total_OJ, &Total_Bonus_OJ}) Show(*o, false);
      Bonus_Result_State = BONUS_RESULT_STATE::DATA_SAVE;
      break;

    case BONUS_RESULT_STATE::DATA_SAVE:
      // The run was paid and saved as it ended; the panel shows what was paid.
      Accuracy_Rate_Value = Paid.Accuracy_Rate_Value;
      Reward_Total_Value = Paid.Reward_Total_Value;
      Reward_Total_Coin2 = Paid.Reward_Total_Coin2;
      Show(Skip_Button_OJ, true);
      Bonus_Result_State = BONUS_RESULT_STATE::KILL_NORMAL_UI_INIT;
      break;

    case BONUS_RESULT_STATE::KILL_NORMAL_UI_INIT:
      // Without kills the count is skipped: the "x0" written in IDEL stays and the star remains
      // hidden. The heavy kills below work the same way.
      if (Normal_Kill > 0) {
        Count_Up(Kill_Normal_Count.get(), Normal_Kill, "x", count_);
        Show(Star_Effect_OJ[0], true);
        Bonus_Result_State = BONUS_RESULT_STATE::KILL_NORMAL_UI_UI;
      } else {
        Bonus_Result_State = BONUS_RESULT_STATE::KILL_HEADSHOT_UI_INIT;
      }
      break;
    case BONUS_RESULT_STATE::KILL_NORMAL_UI_UI:
      if (!Counting()) Bonus_Result_State = BONUS_RESULT_STATE::KILL_HEADSHOT_UI_INIT;
      break;

    case BONUS_RESULT_STATE::KILL_HEADSHOT_UI_INIT:
      if (Heavy_Kill > 0) {
        Count_Up(Kill_HeadShot_Count.get(), Heavy_Kill, "x", count_);
        Show(Star_Effect_OJ[1], true);
        Bonus_Result_State = BONUS_RESULT_STATE::KILL_HEADSHOT_UI_UI;
      } else {
        Bonus_Result_State = BONUS_RESULT_STATE::ACCURACYRATE_UI_INIT;
      }
      break;
    case BONUS_RESULT_STATE::KILL_HEADSHOT_UI_UI:
      if (!Counting()) Bonus_Result_State = BONUS_RESULT_STATE::ACCURACYRATE_UI_INIT;
      break;

    case BONUS_RESULT_STATE::ACCURACYRATE_UI_INIT:
      if (Accuracy_Rate_Value <= 0.0f || !tweener_) {
        core::Show_Plain_Text(Accuracy_Rate_Text.get(), Percent_Text(Accuracy_Rate_Value));
        Bonus_Result_State = BONUS_RESULT_STATE::CARDAMAGERATE_UI_INIT;
        break;
      }
      {
        // Count_Up writes whole numbers with a prefix, so the percentage runs its own tween. It
        // shares count_, which lets Counting serve this wait too.
        engine::Ref<engine::GameObject> target(Accuracy_Rate_Text.get());
        count_ = tweener_->count(0.0f, Accuracy_Rate_Value, kCount_Up_Time,
                                 [target](float v) { core::Show_Plain_Text(target.get(), Percent_Text(v)); });
      }
      Show(Star_Effect_OJ[2], true);
      Bonus_Result_State = BONUS_RESULT_STATE::ACCURACYRATE_UI;
      break;
    case BONUS_RESULT_STATE::ACCURACYRATE_UI:
      if (!Counting()) Bonus_Result_State = BONUS_RESULT_STATE::CARDAMAGERATE_UI_INIT;
      break;

    case BONUS_RESULT_STATE::CARDAMAGERATE_UI_INIT:
      Bonus_Result_State = BONUS_RESULT_STATE::CARDAMAGERATE_UI;
      break;
    case BONUS_RESULT_STATE::CARDAMAGERATE_UI:
      // The failure mark appears only for a lost car; this step has no count to wait for.
      Show(Car_Fail_Img_OJ, !Car_Survived);
      Bonus_Result_State = BONUS_RESULT_STATE::TOTAL_UI_INIT;
      break;

    case BONUS_RESULT_STATE::TOTAL_UI_INIT:
      if (Reward_Total_Value > 0) {
        Show(Total_OJ, true);
        Count_Up(Total_Value_Text.get(), Reward_Total_Value, "", count_);
        // A separate handle is needed here: sharing count_ would overwrite the coin count's
        // handle, and the wait would then follow only this one.
        Count_Up(Total_Coin2_Text.get(), Reward_Total_Coin2, "", count2_);
        Bonus_Result_State = BONUS_RESULT_STATE::TOTAL_UI;
      } else {
        // The skip must end on this path as well, or a run without coins would carry the raised
        // time scale into the popups.
        Skip_End();
        if (g) g->Stage_Run_Settled = true;
        Bonus_Result_State = BONUS_RESULT_STATE::MISSION_CHECK_INIT;
      }
      break;
    case BONUS_RESULT_STATE::TOTAL_UI:
      if (Counting()) break;
      // Normal speed returns only after both totals have finished, so one press of Skip covers all
      // the remaining counts.
      Skip_End();
      if (g) g->Stage_Run_Settled = true;
      Bonus_Result_State = BONUS_RESULT_STATE::MISSION_CHECK_INIT;
      break;

    case BONUS_RESULT_STATE::MISSION_CHECK_INIT: {
      // The exit state is set first and stands when no mission popup opens. If one does open,
      // MISSION_CHECK replaces it, and the popup's callback returns here to look for another, so
      // the loop ends when none is left.
      Bonus_Result_State = BONUS_RESULT_STATE::BUTTON_OPEN;
      engine::Ref<engine::Component> self(this);
      engine::GameObject* popup = nullptr;
      if (!combat::Result_Mission_Reward_Open(object(), [self] {
            if (auto* s = static_cast<BONUS_RESULT_UI_Script*>(self.get())) {
              s->popup_waiting_ = false;
              s->Bonus_Result_State = BONUS_RESULT_STATE::MISSION_CHECK_INIT;
            }
          }, popup))
        break;
      Popup_Wait(popup);
      Bonus_Result_State = BONUS_RESULT_STATE::MISSION_CHECK;
      break;
    }
    case BONUS_RESULT_STATE::MISSION_CHECK:
      // A popup destroyed without calling back would leave the panel waiting for ever; its empty
      // reference sends the check round again.
      if (popup_waiting_ && !popup_) {
        popup_waiting_ = false;
        Bonus_Result_State = BONUS_RESULT_STATE::MISSION_CHECK_INIT;
      }
      break;

    case BONUS_RESULT_STATE::BUTTON_OPEN:
      Show(MainMenu_Button_OJ, true);
      Show(Total_OJ, true);
      Show(AD_Button_OJ, false);
      Show(Skip_Button_OJ, false);
      Show(Total_Bonus_OJ, false);
      core::Show_Plain_Text(Total_Bonus_Text.get(), Comma(3 * Reward_Total_Value));
      core::Show_Plain_Text(Total_Bonus2_Text.get(), Comma(3 * Reward_Total_Coin2));
      // Holders of the ad package are paid the extra part here. With a reward of 120 coins, 120
      // were credited at the end of the run, 240 are added now, and the label reads 360.
      if (AD_View_Check && Reward_Total_Value > 0) Get_Reward();
      Bonus_Result_State = BONUS_RESULT_STATE::END;
      break;

    // Runs on every frame until the panel closes, so the ad button follows the ad flow's state: it
    // hides while an ad is busy and returns if one is still on offer.
    case BONUS_RESULT_STATE::END:
      if (Reward_Total_Value <= 0) break;
      if (!AD_View_Check) {
        Show(AD_Button_OJ, !Ad_Flow.Busy() && Ad_Flow.Button_Visible());
        Show(Total_OJ, true);
        Show(Total_Bonus_OJ, false);
      } else {
        Show(AD_Button_OJ, false);
        Show(Total_OJ, false);
        Show(Total_Bonus_OJ, true);
      }
      break;
  }
}

void BONUS_RESULT_UI_Script::Get_Reward() {
  // The flag is set before any credit, so BUTTON_OPEN and the ad flow cannot both pay.
  if (Tripled_Paid) return;
  Tripled_Paid = true;
  AD_View_Check = true;
  // Widening before the multiplication keeps the product exact: 1,500,000,000 doubled is
  // 3,000,000,000, which does not fit a 32-bit int.
  const int64_t extra = 2 * static_cast<int64_t>(Reward_Total_Value);
  const int64_t extra2 = 2 * static_cast<int64_t>(Reward_Total_Coin2);
  auto& store = USER_SAVE_DATA_Script::i();
  auto& r = store.Save_Game_Data;
  r.User_Coin = save::Add_Clamped(r.User_Coin, extra);
  r.User_DCoin = save::Add_Clamped(r.User_DCoin, extra2);
  store.Save_Data();
  core::Show_Plain_Text(Total_Bonus_Text.get(), Comma(3 * Reward_Total_Value));
  core::Show_Plain_Text(Total_Bonus2_Text.get(), Comma(3 * Reward_Total_Coin2));
  Show(AD_Button_OJ, false);
  Show(Total_OJ, false);
  Show(Total_Bonus_OJ, true);
  engine::log::info("Bonus result: reward tripled, {} coins and {} COIN2 more", extra, extra2);
  // The extra-reward panel is shown only to players without the package; package holders see just
  // the tripled total.
  if (!r.AD_Package) {
    core::Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", extra}, {"Value_Gold", 0}, {"Value_Coin2", extra2}},
                                               nullptr);
  }
}

void BONUS_RESULT_UI_Script::Button_Up_Event(const std::string& name) {
  if (!inited_ || closed_) return;
  // The range test relies on the enum listing every counting state between DATA_SAVE and TOTAL_UI;
  // a state added elsewhere in the order would change when Skip works.
  const bool counting =
      Bonus_Result_State >= BONUS_RESULT_STATE::DATA_SAVE && Bonus_Result_State <= BONUS_RESULT_STATE::TOTAL_UI;
  const bool ended = Bonus_Result_State == BONUS_RESULT_STATE::END;
  if (name == "Skip_Button") {
    if (!counting) return;
    // The raised scale lasts until Skip_End, or until on_destroy if the panel goes first.
    world().time().set_time_scale(kSkip_Time_Scale);
    Skip_Check = true;
  } else if (name == "AD_Button") {
    // One ad at a time, and none once the reward is tripled.
    if (!ended || AD_View_Check || Ad_Flow.Busy()) return;
    world().time().set_time_scale(1.0f);
    core::SoundManager::i().AD_BG_Sound_Stop();
    Ad_Flow.Press();
  } else if (name == "MainMenu_Button") {
    if (!ended) return;
    // AD_View_Check is tested first, so a player whose reward was tripled leaves without an
    // interstitial and Result_Interstitial_Due is not even called.
    if (!AD_View_Check && combat::Result_Interstitial_Due(6)) combat::Result_Interstitial_Show();
    Panel_Close(0);
  }
}

void BONUS_RESULT_UI_Script::ESC_Key_Event() {
  // The back key acts as the menu button, but only at END, so it cannot close the panel during the
  // counts or under a mission popup.
  if (Bonus_Result_State == BONUS_RESULT_STATE::END) Button_Up_Event("MainMenu_Button");
}

}  // namespace bonus
