/*
 * Runs a short-lived label that marks a kill with its coin value. Loaded settings are copied into
 * working values when the label is initialised, and from then on each update advances rise,
 * opacity and age by the frame's time. Apply turns that state into a screen position and colours,
 * so it runs after every change. Until initialisation the label stays hidden and update does
 * nothing.
 */
#include "bonus/bonus_coin_script.h"

#include <algorithm>
#include <string>

#include "combat/damage_num_script.h"
#include "combat/player_script.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace bonus {

namespace {
// Accepts three or four numbers; a missing entry, another type or a shorter array gives the
// fallback. Three numbers mean full opacity: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
glm::vec4 Colour_Field(const engine::Json& f, const char* name, glm::vec4 fallback) {
  if (!f.contains(name) || !f[name].is_array() || f[name].size() < 3) return fallback;
  const auto& a = f[name];
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() > 3 ? a[3].get<float>() : 1.0f};
}
}  // namespace

void BONUS_COIN_Script::load_fields(const engine::Json& f) {
  Normal_Move_Speed = f.value("Normal_Move_Speed", Normal_Move_Speed);
  // A negative value would make the label grow more opaque, so it is raised to 0, which means no
  // fade. The move speed is not limited: a negative one makes the label sink.
  Normal_Alpha_Speed = std::max(0.0f, f.value("Normal_Alpha_Speed", Normal_Alpha_Speed));
  Normal_Destroy_Time = std::max(0.0f, f.value("Normal_Destroy_Time", Normal_Destroy_Time));
  Normal_Color = Colour_Field(f, "Normal_Color", Normal_Color);
  Head_Color = Colour_Field(f, "Head_Color", Head_Color);
}

void BONUS_COIN_Script::awake() {
  Coin_Img = object().find_descendant("Coin_Img");
  Coin_Value_Text = object().find_descendant("Coin_Value_Text");
  // Nothing shows until the kill gives the label its value and place.
  if (engine::GameObject* img = Coin_Img.get()) img->set_active(false);
  if (engine::GameObject* t = Coin_Value_Text.get())
    if (auto* text = t->get_component<engine::ui::Text>()) text->set_enabled(false);
}

void BONUS_COIN_Script::Bonus_Coin_Init(const BONUS_COIN_INIT_DATA& init) {
  // The copy keeps the raw camera pointer, which Apply uses every frame, so the camera must
  // outlive the label.
  Coin_Init_Data = init;
  Move_Speed = Normal_Move_Speed;
  Alpha_Speed = Normal_Alpha_Speed;
  Destroy_Time = Normal_Destroy_Time;
  Move_Dir = glm::vec3(0.0f);
  if (engine::GameObject* t = Coin_Value_Text.get())
    if (auto* text = t->get_component<engine::ui::Text>()) text->set_text("x" + std::to_string(init.Coin_Value));
  Color_Alpha = 1.0f;
  life_ = 0.0f;
  Operation_Check = true;
  Apply();
}

void BONUS_COIN_Script::update() {
  if (!Operation_Check) return;
  Bonus_Coin_Operation(world().time().delta_time());
}

void BONUS_COIN_Script::Bonus_Coin_Operation(float dt) {
  Move_Dir += glm::vec3(0.0f, 1.0f, 0.0f) * dt * Move_Speed;
  Color_Alpha = std::max(0.0f, Color_Alpha - dt * Alpha_Speed);
  life_ += dt;
  Apply();
  // Age, not opacity, ends the label. With the defaults it is 50 units up at opacity 0.25 after
  // 0.5 s, and already invisible when it is destroyed at 1.5 s.
  if (life_ >= Destroy_Time) {
    Operation_Check = false;
    object().destroy();
  }
}

void BONUS_COIN_Script::Apply() {
  float scale = 1.0f;
  // The nearest canvas above sets the scale. A scale of 0 or less counts as 1, which also keeps
  // the division below valid.
  for (engine::GameObject* o = object().parent(); o; o = o->parent()) {
    if (auto* c = o->get_component<engine::ui::Canvas>()) {
      scale = c->scale() > 0.0f ? c->scale() : 1.0f;
      break;
    }
  }
  // Over the kill point wherever the view has moved since; rising in canvas units.
  glm::ivec2 screen = combat::Screen_Size();
  // The middle of the screen serves when there is no camera or the point cannot be projected.
  glm::vec2 at = glm::vec2(screen) * 0.5f;
  if (engine::Camera* cam = Coin_Init_Data.Camera_Component) {
    if (auto p = combat::World_To_Screen(*cam, Coin_Init_Data.Hit_Pos, screen)) at = *p;
  }
  // The rise is subtracted because screen y points down, and scaled because it is in canvas units:
  // at scale 2, a rise of 50 moves the label 100 px up.
  Screen_Pos = at - glm::vec2(Move_Dir.x, Move_Dir.y) * scale;
  if (auto* r = object().get_component<engine::ui::RectTransform>()) {
    r->anchor_min = r->anchor_max = {0.0f, 0.0f};
    r->anchored_position = Screen_Pos / scale;
  }
  if (engine::GameObject* img = Coin_Img.get()) {
    if (!img->active_self()) img->set_active(true);
    if (auto* image = img->get_component<engine::ui::Image>()) image->color.a = Color_Alpha;
  }
  if (engine::GameObject* t = Coin_Value_Text.get()) {
    if (auto* text = t->get_component<engine::ui::Text>()) {
      text->set_enabled(true);
      const glm::vec4 c = Coin_Init_Data.Damage_Num_Kind == zombies::DAMAGE_NUM_KIND::HEAVY ? Head_Color : Normal_Color;
      // The fade multiplies the colour's own alpha: 0.8 at opacity 0.25 is drawn at 0.2.
      text->color = glm::vec4(glm::vec3(c), c.a * Color_Alpha);
    }
  }
}

}  // namespace bonus
