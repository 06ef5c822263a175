// The weapon shop ("1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel"): the player's
// weapons in a strip, the chosen one's figures with a turning 3D preview,
// and buying, upgrading and equipping it. Two modes: the Scenario weapons
// (coins or gold) and the Defense hand weapons (defense coins or gold).
//
// Every purchase, upgrade and equip checks at the moment it pays what it
// needs (the weapon's state, its level against its cap, the currency held
// now), whatever buttons happen to be showing; one press pays once, however
// many times a finger, a key or a pad delivers it in the same frame.
//
// Also here: one strip item (WEAPON_SHOP_LIST_Script, used by the slot
// popup too), the weapon-received popup (WEAPON_RECEIVE_Script) and the
// long-lived preview rig (WEAPON_OJ_VIEW_Script).
//
// Index: enumerations; Shop_Weapon and the shop rules; WEAPON_SHOP_LIST_Script;
// WEAPON_OJ_VIEW_Script; WEAPON_SHOP_UI_Script; WEAPON_RECEIVE_Script; registration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "core/service.h"
#include "data/enums.h"
#include "engine/objects.h"
#include "meta/mainmenu_script.h"
#include "save/save_game_data.h"

namespace meta {

enum class WEAPON_LIST_SLOT_STATE : int { NONE = 0, SLOT_1 = 1, SLOT_2 = 2 };
enum class UPGRADE_UI_TYPE : int { COIN_TAP = 0, COIN2_TAP = 1, GOLD_TAP = 2 };

// --- One weapon as the shop sees it, either mode ---------------------------------------------

struct Shop_Weapon {
  int Index = 0;
  data::WEAPON_TYPE Weapon_Type = data::WEAPON_TYPE::RIFLE;
  std::string Name, UI_Img, Grade_Img;
  int Coin_Price = 0;  // coins (NORMAL) or defense coins (DEFENSE)
  int Gold_Price = 0;
  int Bullet_Price = 0;
};

struct Shop_Upgrade {
  int UI_Power = 0, Magazine_MAX = 0;
  float UI_Fire_Speed = 0.0f, Reload_Time_MAX = 0.0f;
  int UI_Aim = 0;
  int Coin_Price = 0;  // Upgrade_Price (NORMAL) or Upgrade_Coin2 (DEFENSE): the step to the next level
  int Upgrade_Gold = 0;
};

// The weapons the strip lists in that mode, in table order (the Scenario
// table's last two rows, the door gun and the prototype, are not for sale).
std::vector<Shop_Weapon> Shop_Weapon_List(WEAPON_MODE_KIND mode);
std::optional<Shop_Upgrade> Shop_Upgrade_Row(WEAPON_MODE_KIND mode, int weapon, int level);
// The highest level weapon W can reach: the mode's cap (the rows of its
// first weapon), or W's own row count when that is smaller.
int Weapon_Level_Cap(WEAPON_MODE_KIND mode, int weapon);
// Whether gold may buy W in that state (some weapons only with coins).
bool Gold_Buy_Allowed(WEAPON_MODE_KIND mode, int weapon, save::WEAPON_BUY_STATE state);
// The unlock condition a locked weapon shows ("EASY 1-7"); empty when none.
std::string Unlock_Condition(int weapon);
// Equipping `weapon` into slot s (0 or 1): the other slot takes slot s's
// weapon when `weapon` was there, so the two never hold the same weapon.
void Equip_Into_Slot(std::array<int, 2>& slots, int weapon, int s);

// --- One strip item ---------------------------------------------------------------------------

class WEAPON_SHOP_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Select_Img_OJ, Weapon_Img, Slot_1_Equip_OJ, Slot_2_Equip_OJ, Lock_Img_OJ, Unlock_Img_OJ,
      Weapon_Name_Text, Weapon_Grade, Level_OJ, New_Mark;

  void awake() override { Find_Fields(); }
  // Items may be filled before their first showing (before their awake).
  void Find_Fields();
  void Slot_UI_Init(WEAPON_LIST_SLOT_STATE state);
  // Picture, grade badge and name of that weapon.
  void Weapon_UI_Init(const Shop_Weapon& w);
  // The first `level` dots lit out of `count` shown.
  void Level_UI_Init(int level, int count);

 private:
  bool found_ = false;
};

// --- The preview rig --------------------------------------------------------------------------

// One object for the whole run ("1_MainMenu_Prefab/WEAPON_OJ_VIEW"): a model
// holder with one model per weapon, named "Weapon_" + id, turning about the
// up axis while on. A panel's preview rectangle draws whichever model is
// shown. A weapon id without a model shows nothing (logged once per id).
class WEAPON_OJ_VIEW_Script : public engine::Component, public core::TemplateService<WEAPON_OJ_VIEW_Script> {
 public:
  static constexpr const char* kTemplatePath = "1_MainMenu_Prefab/WEAPON_OJ_VIEW";
  static constexpr const char* kObjectName = "WEAPON_OJ_VIEW";
  static constexpr float kTurnSpeed = 20.0f;  // [Units: degrees/s of real time]

  engine::Ref<engine::GameObject> Model_Holder;
  bool Rotation_Check = false;
  float Angle = 0.0f;  // [Units: degrees] the holder's turn about the up axis

  void awake() override;
  void update() override;
  void Weapon_OJ_View_Init();
  // Shows the model of that weapon id, hiding every other.
  void Weapon_OJ_View_Index_Type(int weapon);
  // The weapon whose model shows now; 0 for none.
  int Shown_Weapon() const { return shown_; }
  engine::GameObject* Shown_Model() const;

 private:
  int shown_ = 0;
  std::vector<int> logged_;
};

// --- The shop ---------------------------------------------------------------------------------

class WEAPON_SHOP_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel";
  static constexpr int kMissionUpgrade = 2001;  // "Upgrade weapons"
  static constexpr float kUpgradeEffectTime = 4.0f;  // [Units: s of real time]

  WEAPON_MODE_KIND current_Mode_Kind = WEAPON_MODE_KIND::NORMAL;
  int List_Select_Index = 0;
  int Weapon_Level_MAX = 0;  // the mode's cap; a weapon with fewer rows stops at its own
  core::Delegate_Void UI_Exit_Del;

  // Gauge fills the bars move toward.
  float Power_Gaunge_Ani_Value = 0, Fire_Speed_Gaunge_Ani_Value = 0, Aim_Gaunge_Ani_Value = 0, Magazine_Gaunge_Ani_Value = 0,
        Reload_Gaunge_Ani_Value = 0, Next_Power_Gaunge_Ani_Value = 0, Next_Fire_Speed_Gaunge_Ani_Value = 0,
        Next_Aim_Gaunge_Ani_Value = 0;

  engine::Ref<TOP_UI_Script> Top_UI_Script;
  engine::Ref<engine::GameObject> Power_Value_Text, Power_Gauge_Img, Fire_Speed_Value_Text, Fire_Speed_Gauge_Img, Aim_Value_Text,
      Aim_Gauge_Img, Magazine_Value_Text, Magazine_Gauge_Img, Reload_Value_Text, Reload_Gauge_Img, Next_Power_Value_Text,
      Next_Power_Gauge_Img, Next_Fire_Speed_Value_Text, Next_Fire_Speed_Gauge_Img, Next_Aim_Value_Text, Next_Aim_Gauge_Img;
  engine::Ref<engine::GameObject> Weapon_Name_Text, Weapon_Level_Text, Weapon_Level_OJ, Weapon_Type_Text, Weapon_Rank_Img,
      Reload_Magazine_Value_Text, Magazine_Price_Text, Reload_Payment_img;
  engine::Ref<engine::GameObject> Upgrade_Button_OJ, Upgrade_Button_DCoin_OJ, Upgrade_Button_Gold_OJ, Equip_Button_OJ,
      Coin_Buy_Button_OJ, Coin_Buy_Lock_OJ, Coin_Buy_Unlock_OJ, DCoin_Buy_Button_OJ, DCoin_Buy_Lock_OJ, DCoin_Buy_Unlock_OJ,
      Gold_Buy_Button_OJ;
  engine::Ref<engine::GameObject> Upgrade_Price_Text, Upgrade_DCoin_Price_Text, Upgrade_Gold_Price_Text, Coin_Buy_Price_Text,
      DCoin_Buy_Price_Text, Gold_Buy_Price_Text;
  engine::Ref<engine::GameObject> Upgrade_Effect_OJ, Lock_OJ, Lock_Objective_Text, Unlock_OJ, Unlock_Text, Buy_Progress_OJ,
      Progress_Text, Buy_Complete_Panel_OJ;
  engine::Ref<engine::GameObject> Mode_Root[2], Active_Mode[2], Inactive_Text[2];
  engine::Ref<engine::GameObject> Scroll_Rect;

  void awake() override;
  void update() override;
  // From the lobby or a stage-selection weapon card: the slot's weapon chosen first.
  void UI_Init(WEAPON_SLOT_KIND slot, engine::Component* main_menu, core::Delegate_Void on_close, WEAPON_MODE_KIND mode,
               bool show_mode_tabs);
  // Focused on one weapon (from the weapon-received popup), with the mode tabs.
  void UI_Init(int weapon, core::Delegate_Void on_close, WEAPON_MODE_KIND mode);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override;

  // The weapons listed now and the chosen one; nullptr when the list is empty.
  const std::vector<Shop_Weapon>& Listed() const { return list_; }
  const Shop_Weapon* Selected() const;
  void Weapon_Info_UI_Init();

 private:
  void Mode_Tab_Init(bool shown);
  void List_item_Info_Init(WEAPON_SLOT_KIND slot, std::optional<int> focus_weapon);
  void List_Item_Init();
  void Select_List_Item_Init();
  void Scroll_To_Selection();
  void Gauge_Operation(float dt);
  void Buy_With_Coins();
  void Gold_Buy_Ask();
  void Gold_Buy();
  void Upgrade(bool with_gold);
  void Equip();
  void Bought(int weapon);
  void Shortage(UPGRADE_UI_TYPE type);
  // False when this frame has already paid for something (a doubled press).
  bool Pay_Once();
  void Close();

  std::vector<Shop_Weapon> list_;
  int64_t paid_frame_ = -1;
  float effect_left_ = 0.0f;
};

// Opens the shop; nullptr when its template is missing.
WEAPON_SHOP_UI_Script* Open_Weapon_Shop(WEAPON_SLOT_KIND slot, core::Delegate_Void on_close, WEAPON_MODE_KIND mode,
                                        bool show_mode_tabs);

// --- The weapon-received popup ---------------------------------------------------------------

class WEAPON_RECEIVE_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/WEAPON_RECEIVED_UI_Panel";
  engine::Ref<engine::GameObject> Weapon_Info_Text, EquipButton_OJ;
  int Weapon_Index = 0;
  WEAPON_MODE_KIND Mode = WEAPON_MODE_KIND::NORMAL;
  core::Delegate_Void UI_Exit_Del;

  void awake() override;
  void UI_Init(int weapon, core::Delegate_Void on_close, bool equip_button, WEAPON_MODE_KIND mode);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

void register_weapon_shop_components();

}  // namespace meta
