// The ad-free reward track: five free rewards a period, one per rewarded ad,
// then a cool-down measured on the trusted clock.
//
// AD_FREE_TIME_Script runs the cool-down. Its period lives in the trusted
// clock's store under "AD_Free_Date", so moving the device clock forward
// does not end it early (until the device reboots). The save record's
// AD_Shop_Count counts the rewards taken (0 to 5); the same count limits the
// shops' currency ads, which read Shop_Ad_Views_Left and the countdown here.
//
// AD_FREE_UI_Script is the panel ("1_MainMenu_Prefab/AD_FREE_UI_Panel"), one
// AD_FREE_LIST_Script row per table row. A claim pays exactly the row it was
// pressed for: the record's count and the paid amount go to storage in one
// save, and a press that no longer matches the record pays nothing.
//
// Index: AD_FREE_TIME_Script; AD_Free_Claim; AD_FREE_LIST_Script;
// AD_FREE_UI_Script; registration.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "core/service.h"
#include "data/records.h"
#include "engine/objects.h"
#include "save/save_game_data.h"
#include "services/ad_max_script.h"

namespace services {

class AD_FREE_TIME_Script : public engine::Component, public core::Service<AD_FREE_TIME_Script> {
 public:
  static constexpr const char* kObjectName = "AD_FREE_TIME_Script";
  static constexpr int kTrackSteps = 5;  // rewards a period
  // [Units: s] the cool-down on a development host, so it can be watched end.
  static constexpr int kDevelopmentSeconds = 10;

  int AD_FREE_GET_MINUTES = 120;  // [Units: min] the start step copies the game constant (1440)
  std::string AD_Free_Date_Key = "AD_Free_Date";
  save::DateTime AD_Free_Start_Date{}, AD_Free_Target_Date{};
  save::Ticks AD_Free_Range{};              // the trusted-clock correction of the loaded period
  save::Ticks AD_Free_Remain_Date_View{};   // time left of the cool-down
  bool AD_Free_Time_Complete = true;        // no cool-down is running

  void update() override { AD_Free_Time_Operation(); }

  // The hub's start step: the constant, the stored period, one check.
  void AD_Free_Time_Script_Start();
  // Every frame: is the cool-down over? When it is, a used-up track (5 taken)
  // starts again.
  void AD_Free_Time_Operation();
  // Starts a cool-down from now; only when none runs.
  void AD_Free_Time_Reset();
  // "hh:mm:ss" of the time left.
  std::string Remain_Date() const;
  // [Units: s] whole seconds left, for labels that redraw only on a change.
  int64_t Remain_Seconds() const;
  // Reads start, end and correction from the trusted-clock store.
  void Period_Load();

  // For the shops' ad blocks: views left of the five (0 during the cool-down).
  static int Shop_Ad_Views_Left();

 private:
  bool started_ = false;
  bool focused_ = true;
  // The period's trusted time at its load and the since-boot reading then;
  // used while the period was started in this boot.
  bool monotonic_ = false;
  save::DateTime loaded_trusted_{};
  int64_t loaded_reading_ = 0;  // [Units: ms since boot]
};

// --- Claiming ----------------------------------------------------------------------------------

// What one claim of the track paid: the table row and the amounts.
struct AD_Free_Paid {
  bool paid = false;
  int Value_Coin = 0, Value_Gold = 0;
};
// Pays the reward at `pressed_index` of the track if the record still has
// that index as the next one, it is below five and within the table, and no
// cool-down runs. The index and the reward are stored in one save; a fifth
// reward starts the cool-down first, so a crash never leaves a used-up track
// without its cool-down.
AD_Free_Paid AD_Free_Claim(int pressed_index, const std::vector<data::cAD_Free_Data>& table);

// --- Panel ---------------------------------------------------------------------------------------

class AD_FREE_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Get_Now_Img_OJ, Reward_Icon_Img, Reward_Value_Text, Complete_Img_OJ;
  void awake() override;
};

class AD_FREE_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/AD_FREE_UI_Panel";
  static constexpr int kCaptionAds = 365, kCaptionNoAds = 562;

  engine::Ref<engine::GameObject> Reward_List_Transform, AD_View_Button_OJ, Remain_Button_OJ, Remain_Time_Text, AD_ContentText,
      AD_Icon_OJ;
  std::vector<engine::Ref<AD_FREE_LIST_Script>> AD_Free_List_Script;
  core::Delegate_Void UI_Exit_Void;
  std::vector<data::cAD_Free_Data> AD_Free_Data;
  int AD_Get_Index = 0;  // the next reward's row

  void awake() override;
  void update() override;
  void UI_Init(core::Delegate_Void Del_void);
  void Reward_List_Init();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }

  Reward_Ad_Flow& Ad_Flow() { return ad_; }

 private:
  void Grant();
  Reward_Ad_Flow ad_;
  int pressed_index_ = -1;  // the row the ad is being watched for
  int64_t shown_remain_ = -1;
};

void register_ad_free_components();

}  // namespace services
