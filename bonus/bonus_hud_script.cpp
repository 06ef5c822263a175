/*
 * Refreshes the ride's display from the running stage once a frame. Update finds the stage and its
 * mode, fills the car's bar from the player's hit points, then writes the time left and picks its
 * colour. A drop in hit points starts the shake and a new second near the end starts a pulse, both
 * on one tweener whose handles tell whether the effect is still running.
 */
#include "bonus/bonus_hud_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bonus/bonus_mode.h"
#include "combat/gameplay_script.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace bonus {

std::string Bonus_Time_Text(float seconds) {
  // Negative time counts as 0. The small addition keeps a product that lands just under a whole
  // hundredth from being floored one too low. Example: 75.5 s gives 7550, so 1 minute, 15 seconds
  // and 50 hundredths, "01:15:50".
  const int hundredths = static_cast<int>(std::floor(std::max(0.0f, seconds) * 100.0f + 1e-3f));
  const int m = hundredths / 6000;          // whole minutes
  const int s = (hundredths / 100) % 60;    // whole seconds of the rest
  const int c = hundredths % 100;           // hundredths of a second
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", m, s, c);
  return text;
}

void BONUS_HUD_Script::awake() {
  CAR_HP_UI_OJ = object().find_descendant("CAR_HP_UI_OJ");
  Bonus_Car_HP_Img = object().find_descendant("Bonus_Car_HP_Img");
  Bonus_Car_HP_Text = object().find_descendant("Bonus_Car_HP_Text");
  Bonus_Limit_Time_Text = object().find_descendant("Bonus_Limit_Time_Text");
  tweener_ = object().get_component<engine::Tweener>();
  if (!tweener_) tweener_ = &object().add_component<engine::Tweener>();
}

void BONUS_HUD_Script::Bonus_Mode_Car_Damage_Effect() {
  engine::GameObject* bar = CAR_HP_UI_OJ.get();
  // Handle 0 means no shake was started yet. Further hits during a shake are ignored, so shakes do
  // not pile up on the bar.
  if (!bar || (shake_ != 0 && tweener_->active(shake_))) return;
  shake_ = tweener_->shake_position(*bar, 10.0f, 1.0f);
}

void BONUS_HUD_Script::update() {
  engine::GameObject* stage = world().find(combat::kGamePlayObjectName);
  auto* g = stage ? stage->get_component<combat::GAMEPLAY_Script>() : nullptr;
  auto* run = g ? dynamic_cast<BONUS_Mode*>(g->Mode.get()) : nullptr;
  if (!run) return;
  if (combat::PLAYER_Calls* p = g->Player_Script) {
    const int hp = p->Player_HP_Now_Return(), max = p->Player_HP_Max_Return();
    if (engine::GameObject* o = Bonus_Car_HP_Img.get())
      if (auto* img = o->get_component<engine::ui::Image>())
        img->fill_amount = max > 0 ? std::clamp(static_cast<float>(hp) / static_cast<float>(max), 0.0f, 1.0f) : 0.0f;
    // The stored value starts at -1, so the first reading only sets the mark; after that 100 to 90
    // shakes the bar, while a rise is just stored.
    if (last_hp_ >= 0 && hp < last_hp_) Bonus_Mode_Car_Damage_Effect();
    last_hp_ = hp;
  }
  engine::GameObject* label = Bonus_Limit_Time_Text.get();
  auto* text = label ? label->get_component<engine::ui::Text>() : nullptr;
  if (!text) return;
  const float left = run->Bonus_Limit_Time;
  text->set_text(Bonus_Time_Text(left));
  // Must round as Bonus_Time_Text does, so that colour and pulse change in the same frame as the
  // digits.
  const int hundredths = static_cast<int>(std::floor(std::max(0.0f, left) * 100.0f + 1e-3f));
  const int m = hundredths / 6000, s = (hundredths / 100) % 60;
  // Compares whole seconds, so red begins at 10.99 s, shown as "00:10:99".
  const bool last_ten = m == 0 && s <= 10;
  text->color = last_ten ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
  const bool pulsing = pulse_ != 0 && tweener_->active(pulse_);
  // The counter steps down with each pulse, so a second pulses once: at 10 it becomes 9 and waits
  // for 9. After 0 it is -1, which no second matches.
  if (m == 0 && s == Tweener_Bonus_Limit_Time_Count && !pulsing && g->GamePlay_State_Return() == combat::GAMEPLAY_STATE::GAME_PLAY) {
    pulse_ = tweener_->punch_scale(*label, glm::vec3(0.3f), 0.5f, 5);
    Tweener_Bonus_Limit_Time_Count -= 1;
  }
}

}  // namespace bonus
