// Daily attendance: a 14-day track of login rewards.
//
// Each new day of the month on which the lobby opens unlocks the next day of
// the track (the save store's Attendance_Day_Check); unclaimed days wait, so
// several can be claimable at once. In the panel
// ("1_MainMenu_Prefab/ATTENDANCE_UI_Panel") the player takes a day's basic
// reward, or watches a rewarded ad for the basic reward and an ad bonus; one
// popup lists what was paid. The day is marked claimed and paid in the same
// save, and a claim pays the day that was pressed, whatever the panel shows
// when the ad comes back.
//
// Index: Attendance_Claim; ATTENDANCE_LIST_Script; ATTENDANCE_UI_Script.
#pragma once

#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/records.h"
#include "engine/objects.h"
#include "meta/reward_popup_script.h"
#include "services/ad_max_script.h"

namespace meta {

// Pays day `day` (0-13) of the track if it is still claimable: the ad bonus
// too when `with_ad_bonus`. The day's COMPLETE and the rewards are stored in
// one save and added to `package`. False (nothing changed, logged) for a day
// that is not claimable, has no table row, or whose reward cannot be paid.
bool Attendance_Claim(int day, bool with_ad_bonus, const std::vector<data::cAttendance_Data>& table,
                      PACKAGE_REWARD_INIT_DATA& package);

class ATTENDANCE_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Possible_Img_OJ, Reward_Icon_Img, Day_Text, Reward_Value_Text, Complete_Img_OJ;
  void awake() override;
};

class ATTENDANCE_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/ATTENDANCE_UI_Panel";
  static constexpr const char* kAdEvent = "AD_08_Attendance";
  static constexpr int kDayText = 801;  // "Day {0}"

  std::vector<data::cAttendance_Data> Attendance_Data;
  std::vector<engine::Ref<ATTENDANCE_LIST_Script>> Attendance_List_Script;
  int Attendance_List_Index = 0;  // the day the choice panel offers
  engine::Ref<engine::GameObject> AD_Attendance_UI_Panel_OJ, Basic_Reward_Img, Basic_Reward_Value_Text, AD_Reward_Img,
      AD_Reward_Value_Text;
  PACKAGE_REWARD_INIT_DATA Package;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void update() override;
  void UI_Init(core::Delegate_Void Del_Void);
  void Reward_List_Init();
  void Reward_Operation();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override;

  services::Reward_Ad_Flow& Ad_Flow() { return ad_; }

 private:
  void Pay(int day, bool with_ad_bonus);
  services::Reward_Ad_Flow ad_;
  int ad_day_ = -1;  // the day the ad being watched pays
};

void register_attendance_components();

}  // namespace meta
