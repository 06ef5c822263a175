/*
 * Keeps one spread value, Aim_Now_Size, and shows it as the distance of four arms from the centre.
 * Aim_Init sets it to rest, Aim_Plus raises it, and Aim_Operation pulls it back and places the
 * arms and the radius mark. Aim_Radius_Pos turns that mark, or the value itself, into a random
 * window point. The per-frame update stays idle until Aim_Init has set Operation_Check.
 */
#include "combat/aim_ui_script.h"

#include <algorithm>
#include <cmath>

#include "combat/player_script.h"
#include "core/link_script.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace combat {

namespace {
void Place(engine::GameObject* o, glm::vec2 p) {
  if (!o) return;
  if (auto* r = o->get_component<engine::ui::RectTransform>()) r->anchored_position = p;
}
void Tint(engine::GameObject* o, const glm::vec4& c) {
  if (!o) return;
  if (auto* img = o->get_component<engine::ui::Image>()) img->color = c;
}
glm::vec2 Centre_Of(engine::GameObject* o) {
  if (o) {
    if (auto* r = o->get_component<engine::ui::RectTransform>(); r && r->screen_rect().size.x > 0.0f) {
      return r->screen_rect().center();
    }
  }
  // With no object, or a rectangle of no width, the middle of the window serves as the centre.
  glm::ivec2 s = Screen_Size();
  return glm::vec2(s) * 0.5f;
}
}  // namespace

void AIM_UI_Script::awake() {
  auto find = [&](engine::Ref<engine::GameObject>& ref, const char* name) {
    if (!ref) ref = object().find_descendant(name);
  };
  find(Spot_OJ, "Spot_OJ");
  find(Radius_OJ, "Radius_OJ");
  find(UP_OJ, "UP_OJ");
  find(DOWN_OJ, "DOWN_OJ");
  find(LEFT_OJ, "LEFT_OJ");
  find(RIGHT_OJ, "RIGHT_OJ");
}

void AIM_UI_Script::Aim_Init(const AIM_INIT_DATA& init) {
  Aim_Init_Data = init;
  Aim_Now_Size = init.Aim_Normal_Size;
  Aim_View_Check(true);
  Operation_Check = true;
  // A step of zero time leaves the size alone but puts the arms in place before the first update.
  Aim_Operation(0.0f);
}

void AIM_UI_Script::update() {
  if (!Operation_Check) return;
  Aim_Operation(world().time().delta_time());
}

void AIM_UI_Script::Aim_Operation(float dt) {
  // Each step closes a share of the gap to rest. With factor 4 and dt 0.016 the share is 0.064, so
  // 39 over a rest of 30 becomes 38.424. The clamp keeps a long frame from overshooting: dt 0.5
  // would give 2, is held at 1 and lands on rest.
  float t = std::clamp(dt * Aim_Init_Data.Aim_Minus_Value, 0.0f, 1.0f);
  Aim_Now_Size += (Aim_Init_Data.Aim_Normal_Size - Aim_Now_Size) * t;
  const float s = Aim_Now_Size;
  // Canvas y runs down: "up" is negative y.
  if (Aim_Init_Data.Game_Mode == static_cast<int>(core::GAME_MODE::BONUS)) {
    // Here each arm sits 40 units further out and 40 to one side, like a pinwheel: at s = 30 the
    // up arm is at (-40, -70) and the right arm at (70, 40).
    Place(UP_OJ.get(), {-40.0f, -(s + 40.0f)});
    Place(DOWN_OJ.get(), {40.0f, 40.0f + s});
    Place(LEFT_OJ.get(), {-40.0f - s, -40.0f});
    Place(RIGHT_OJ.get(), {s + 40.0f, 40.0f});
  } else {
    Place(UP_OJ.get(), {0.0f, -s});
    Place(DOWN_OJ.get(), {0.0f, s});
    Place(LEFT_OJ.get(), {-s, 0.0f});
    Place(RIGHT_OJ.get(), {s, 0.0f});
  }
  // The radius mark sits where the up arm is: the spread the shots use.
  Place(Radius_OJ.get(), {0.0f, -s});
}

void AIM_UI_Script::Aim_Plus() {
  // Only the value grows here; the arms follow at the next Aim_Operation.
  Aim_Now_Size = std::min(Aim_Now_Size + Aim_Init_Data.Aim_Plus_Value, Aim_Init_Data.Aim_Max_Size);
}

glm::vec2 AIM_UI_Script::Spot_Pos() const { return Centre_Of(Spot_OJ.get()); }

glm::vec2 AIM_UI_Script::Aim_Radius_Pos() const {
  glm::vec2 centre = Spot_Pos();
  if (Aim_Init_Data.Game_Mode == static_cast<int>(core::GAME_MODE::BONUS)) return centre;
  // The radius in window pixels: the canvas scale times the spread in canvas units.
  float scale = 1.0f;
  for (engine::GameObject* o = const_cast<engine::GameObject*>(&object()); o; o = o->parent()) {
    if (auto* c = o->get_component<engine::ui::Canvas>()) {
      scale = c->scale();
      break;
    }
  }
  float R = Aim_Now_Size * scale;
  if (Radius_OJ) {
    glm::vec2 mark = Centre_Of(Radius_OJ.get());
    if (Radius_OJ->get_component<engine::ui::RectTransform>() &&
        Radius_OJ->get_component<engine::ui::RectTransform>()->screen_rect().size.x > 0.0f) {
      // The mark's measured distance is already in window pixels and replaces the computed radius.
      // The vertical part is enough, since Aim_Operation places the mark straight above the
      // centre.
      R = std::abs(centre.y - mark.y);
    }
  }
  float angle = glm::radians(engine::random().range(0.0f, 360.0f));
  float distance = engine::random().range(0.0f, 1.0f) * R;
  return centre + distance * glm::vec2(std::cos(angle), std::sin(angle));
}

void AIM_UI_Script::Color_Change(bool on_zombie) {
  const glm::vec4& c = on_zombie ? Red_Color : White_Color;
  Tint(UP_OJ.get(), c);
  Tint(DOWN_OJ.get(), c);
  Tint(LEFT_OJ.get(), c);
  Tint(RIGHT_OJ.get(), c);
}

void AIM_UI_Script::Aim_View_Check(bool view) {
  // Radius_OJ is not in the list, so hiding the aim leaves its active state alone.
  for (auto* o : {Spot_OJ.get(), UP_OJ.get(), DOWN_OJ.get(), LEFT_OJ.get(), RIGHT_OJ.get()}) {
    if (o) o->set_active(view);
  }
}

}  // namespace combat
