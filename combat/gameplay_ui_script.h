// The combat HUD ("GAMEPLAY_UI_Panel"): hearts, ammunition and coins, the
// zombie and wave counters, the aim of the weapon in use, the reload gauge,
// short banners (ready, wave, screamer, head-shot streak, coin payment, damage
// flash) and the touch buttons, which it routes to the player and the stage
// controller by the pressed object's name.
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "combat/aim_ui_script.h"
#include "combat/gameplay_types.h"
#include "data/enums.h"
#include "engine/objects.h"
#include "engine/routines.h"
#include "engine/ui.h"

namespace combat {

class PLAYER_Script;

// Hearts of 2 points each: the half slider counts started hearts, the full one whole hearts.
struct Heart_Values {
  int half = 0, full = 0;
};
Heart_Values Hearts_For(int hp);
// "Chapter c - s" for a Scenario stage number (7 stages a chapter).
std::string Ready_Stage_Text_For(int stage_index);

class GAMEPLAY_UI_Script : public engine::Component, public engine::ui::ButtonListener, public GAMEPLAY_UI_Calls {
 public:
  // Scene elements, found by name under the panel at awake.
  engine::Ref<engine::GameObject> PLAYER_UI_OJ, WEAPON_UI_OJ, GOODS_UI_OJ, Minus_Coin_UI_OJ, Reload_Gauge_UI_OJ;
  engine::Ref<engine::GameObject> Zombie_Count_OJ, Head_Shot_UI_OJ, Ready_UI_OJ, Clear_UI_OJ, Wave_UI_OJ;
  engine::Ref<engine::GameObject> Screamer_UI_OJ, Boss_HP_UI_OJ, Boss_Atk_UI_OJ, Night_Vision_UI_OJ;
  engine::Ref<engine::GameObject> Player_Damage_Effect_Img_OJ, Black_OJ;
  engine::Ref<engine::GameObject> Shoot_Hint_OJ;  // "Shoot to start" while the waves wait for the first hit
  engine::Ref<engine::GameObject> Weapon_Change_Button_OJ, Reload_Button_OJ, Broken_Arrow_Button_OJ, Recovery_Button_OJ;
  engine::Ref<engine::ui::Slider> HP_Half_Slider, HP_Full_Slider;
  engine::Ref<engine::ui::Text> Player_Coin_Text, Minus_Coin_Value_Text, Weapon_Bullet_Text, Zombie_Count_Text;
  engine::Ref<engine::ui::Text> Stage_Count_Text, Wave_Text, Wave_Count_Text, Ready_Stage_Text, Head_Shot_Text;
  engine::Ref<engine::ui::Text> Boss_Hp_Value_Text, Broken_Arrow_Count, Recovery_Count;
  engine::Ref<engine::ui::Image> Reload_Gauge_Img, Boss_HP_Gauge_Img, Broken_Arrow_Gauge_Img, Recover_Gauge_Img;

  int Zombie_Count_Now = 0, Zombie_Count_Max = 0;
  int Previous_Coin = 0, Defense_Previous_Coin = 0;
  bool Night_Vision_Set_Check = false;
  bool Operation_Check = false;
  engine::Ref<AIM_UI_Script> AR_Type_Script, SG_Type_Script, MG_Type_Script, HMG_Type_Script, Aim_UI_Script;

  static constexpr float kHead_Shot_Banner_Time = 2.0f;  // [Units: s]
  static constexpr float kDamage_Flash_Time = 1.0f;
  static constexpr float kPayment_Banner_Time = 1.0f;
  static constexpr float kWave_Banner_Time = 3.0f;

  void awake() override;
  void update() override;

  // Buttons by object name.
  void on_button_down(engine::ui::Button& button) override;
  void on_button_up(engine::ui::Button& button) override;
  void Button_Down_Event(const std::string& name);
  void Button_Up_Event(const std::string& name);

  // GAMEPLAY_UI_Calls ---------------------------------------------------------------------
  void UI_Init(GAMEPLAY_Script* gameplay) override;
  void Aim_View(bool on) override { Aim_UI_View(on); }
  void Ready_UI_View(bool on) override;
  void Black_OJ_View(bool on) override;
  void Clear_UI_View(bool on) override;
  void Night_Vision_Set(bool on) override;
  void Night_Vision_UI_Set() override;
  void Zombie_Count_Set(int now, int max) override;
  void Zombie_Count();  // redraws the counter from Zombie_Count_Now and _Max
  // While the boss bar shows: fill = the boss's hit points over its most, and
  // the number beside it; 0 and "0" when no boss is live.
  void Boss_HP_Bar_Update();
  int Boss_HP_Shown = -1;  // the number on Boss_Hp_Value_Text (-1: not written yet)
  // The coins on Player_Coin_Text, so a frame without a payment formats nothing
  // (kCoin_Not_Shown: something else wrote the text since).
  static constexpr int kCoin_Not_Shown = -1;
  int Coin_Shown = kCoin_Not_Shown;
  void Wave_Banner_Start(int wave_now_value) override;
  void Scramer_Warning_Start() override;
  void Head_Shot_View(int combo_count) override;
  void Boss_HP_Bar_View(bool on) override;
  void Boss_Atk_UI_View() override;

  // Calls from the player ---------------------------------------------------------------
  void Player_HP_UI_Init(int hp);
  void Aim_Type_Init(data::WEAPON_TYPE type, const AIM_INIT_DATA& aim);
  void Aim_UI_View(bool on);
  void Aim_Plus();
  glm::vec2 Aim_Radius_Pos() const;
  glm::vec2 Spot_Pos() const;
  void Color_Change(bool on_zombie);
  void Bullet_Buy_View(int price);
  void Reload_Gauge_UI_View(bool on);
  void Damage_Effect_View(data::ZOMBIE_TYPE zombie_type);
  void Usage_React();

  // A screamer's scream: the screen throbs with a pale violet vignette and a
  // shock ring that spreads outwards, for kScream_Overlay_Time. A new scream
  // restarts it.
  static constexpr float kScream_Overlay_Time = 1.6f;  // [Units: s]
  static constexpr int kScream_Pulses = 3;
  void Scream_Overlay_View() override;
  bool Scream_Overlay_Showing() const { return scream_time_ > 0.0f; }
  engine::Ref<engine::GameObject> Scream_Overlay_OJ, Scream_Ring_OJ;

  // Shown texts, for tests and scripts.
  std::string Bullet_Text_For(int now, int max) const;

 private:
  PLAYER_Script* Player() const;
  GAMEPLAY_Calls* GamePlay() const;
  void Show(const engine::Ref<engine::GameObject>& o, bool on) const;
  engine::Routine Banner(engine::Ref<engine::GameObject> banner, float seconds);
  engine::Routine Payment_Banner(int price);
  engine::Routine Black_Fade();
  static constexpr float kBlack_Fade_Time = 1.0f;  // [Units: s] the opening black clears within the count-down
  engine::RoutineHandle head_shot_routine_, flash_routine_, payment_routine_, wave_routine_, screamer_routine_,
      boss_atk_routine_, black_routine_;
  void Scream_Overlay_Make();
  void Scream_Overlay_Operation(float dt);
  float scream_time_ = 0.0f;  // [Units: s] left of the running overlay
  int last_hp_drawn_ = -1;
  bool playing_last_frame_ = false;  // the back key pauses only a stage that was already running
};

}  // namespace combat
