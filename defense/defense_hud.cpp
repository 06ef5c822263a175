/*
 * Binds the Defense widgets by name once in awake and then writes whatever numbers the mode passes
 * in. A widget the template lacks leaves its reference empty, and the setters skip it. The only
 * thing that runs by itself is the turret flash, which one call starts and update counts down.
 */
#include "defense/defense_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/world.h"

namespace defense {

void DEFENSE_HUD_Script::awake() {
  engine::GameObject& o = object();
  auto image = [&](engine::Ref<engine::ui::Image>& ref, const char* name) {
    if (auto* g = o.find_descendant(name)) ref = g->get_component<engine::ui::Image>();
  };
  auto text = [&](engine::Ref<engine::ui::Text>& ref, const char* name) {
    if (auto* g = o.find_descendant(name)) ref = g->get_component<engine::ui::Text>();
  };
  image(Distance_Gauge_Img, "Distance_Gauge_Img");
  image(Car_HP_Gauge_Img, "Car_HP_Gauge_Img");
  image(Flame_Gauge_Img, "Flame_Gauge_Img");
  text(Time_Text, "Time_Text");
  text(Car_HP_Text, "Car_HP_Text");
  text(Distance_Text, "Distance_Text");
  Turret_Effect_OJ = o.find_descendant("Turret_Effect_OJ");
  // The flame button sits with the HUD's other buttons, beside reload.
  engine::GameObject* hud = o.parent() ? o.parent() : &o;
  // The search starts at the parent because the button is outside this group. If the button holds
  // its own gauge, that one replaces the gauge found above.
  Flame_Thrower_Button_OJ = hud->find_descendant("Flame_Thrower_Button");
  if (auto* g = Flame_Thrower_Button_OJ ? Flame_Thrower_Button_OJ->find_descendant("Flame_Gauge_Img") : nullptr)
    Flame_Gauge_Img = g->get_component<engine::ui::Image>();
}

void DEFENSE_HUD_Script::update() {
  // Zero means no flash is running, so the effect is hidden once, on the frame the time runs out.
  if (Turret_Effect_Time <= 0.0f) return;
  Turret_Effect_Time -= world().time().delta_time();
  if (Turret_Effect_Time <= 0.0f) {
    Turret_Effect_Time = 0.0f;
    if (engine::GameObject* fx = Turret_Effect_OJ.get()) fx->set_active(false);
  }
}

// The distance bar shows the share already driven: 30 left of 120 gives 1 - 0.25 = 0.75. A maximum
// of 0 gives an empty bar instead of a division by zero.
void DEFENSE_HUD_Script::Status_Set(int car_hp_now, int car_hp_max, float distance_now, float distance_max,
                                    float time_now) {
  // The bar fills as the car nears the goal.
  if (engine::ui::Image* d = Distance_Gauge_Img.get())
    d->fill_amount = distance_max > 0.0f ? std::clamp(1.0f - distance_now / distance_max, 0.0f, 1.0f) : 0.0f;
  if (engine::ui::Image* h = Car_HP_Gauge_Img.get())
    h->fill_amount = car_hp_max > 0 ? std::clamp(static_cast<float>(car_hp_now) / static_cast<float>(car_hp_max), 0.0f, 1.0f)
                                    : 0.0f;
  char buf[32];
  // Rounding up keeps 0:00 off the display until the time is really gone: 61.2 seconds shows as
  // 1:02.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0f, time_now)));
  if (seconds != shown_seconds_ && Time_Text) {
    shown_seconds_ = seconds;
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    Time_Text->set_text(buf);
  }
  if (car_hp_now != shown_hp_ && Car_HP_Text) {
    shown_hp_ = car_hp_now;
    std::snprintf(buf, sizeof buf, "%d / %d", car_hp_now, car_hp_max);
    Car_HP_Text->set_text(buf);
  }
  const int distance = static_cast<int>(std::ceil(std::max(0.0f, distance_now)));
  if (distance != shown_distance_ && Distance_Text) {
    shown_distance_ = distance;
    std::snprintf(buf, sizeof buf, "%d", distance);
    Distance_Text->set_text(buf);
  }
}

void DEFENSE_HUD_Script::Defense_Turret_Effect_View() {
  // A shot during a flash restarts the full time; times do not add up.
  Turret_Effect_Time = kTurret_Effect_Show;
  if (engine::GameObject* fx = Turret_Effect_OJ.get()) fx->set_active(true);
}

void DEFENSE_HUD_Script::Flame_Set(bool fitted, float cool_share) {
  // The active state is touched only when it differs, since this is called every frame of play.
  if (engine::GameObject* b = Flame_Thrower_Button_OJ.get(); b && b->active_self() != fitted) b->set_active(fitted);
  if (engine::ui::Image* g = Flame_Gauge_Img.get()) g->fill_amount = std::clamp(cool_share, 0.0f, 1.0f);
}

}  // namespace defense
