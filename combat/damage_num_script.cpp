/*
 * Projects a hit point into the window once, then moves a text from there purely in screen space.
 * Damage_Num_Init chooses motion, fade, life and look by kind and draws the first state; update
 * feeds frame time to Damage_Num_Operation until the life runs out. Both pass their state to the
 * text and rectangle through Apply. Init resets position, alpha and life, so a pooled object can
 * be used again, but it does not switch the object back on.
 */
#include "combat/damage_num_script.h"

#include <algorithm>
#include <string>

#include "combat/player_script.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace combat {

namespace {
// Window position of a world point seen by a camera; nullopt behind it.
std::optional<glm::vec2> World_To_Screen(const engine::Camera& camera, const glm::vec3& p, glm::ivec2 screen) {
  float aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(1, screen.y));
  glm::vec4 clip = camera.projection_matrix(aspect) * camera.view_matrix() * glm::vec4(p, 1.0f);
  // Points behind the camera have no positive w; dividing by it would mirror them into view or
  // blow up near zero.
  if (clip.w <= 1e-4f) return std::nullopt;
  glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  // Clip space has y up and the window y down, hence the opposite signs. In a 1920 by 1080 window,
  // (0.5, 0.5) lands on (1440, 270).
  return glm::vec2((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
}
}  // namespace

void DAMAGE_NUM_Script::Damage_Num_Init(const DAMAGE_NUM_INIT_DATA& init) {
  glm::ivec2 screen = Screen_Size();
  Screen_Pos = glm::vec2(screen) * 0.5f;
  if (init.Camera_Component) {
    if (auto p = World_To_Screen(*init.Camera_Component, init.Hit_Pos, screen)) Screen_Pos = *p;
  }
  const Kind_Settings* k = &Normal_;
  bool drifts = true;
  switch (init.Damage_Num_Kind) {
    case DAMAGE_NUM_KIND::CRITICAL: k = &Critical_; break;
    case DAMAGE_NUM_KIND::HEADSHOT: k = &HeadShot_; break;
    case DAMAGE_NUM_KIND::BROKEN_ARROW: k = &BrokenArrow_; break;
    case DAMAGE_NUM_KIND::MISS: k = &Miss_; break;
    case DAMAGE_NUM_KIND::FLAME_THROWER:
    case DAMAGE_NUM_KIND::TURRET_BULLET: drifts = false; break;
    default: break;
  }
  std::string text = init.Damage_Num_Kind == DAMAGE_NUM_KIND::MISS ? std::string("MISS")
                                                                    : std::to_string(init.Damage_View);
  float font = k->Font_Size;
  if (drifts) {
    glm::vec2 d = Screen_Pos - init.Start_Pos;
    // An aim centre of (960, 540) and a hit at (1000, 510) give (0.8, -0.6): right and up. A hit
    // on the aim centre itself has no direction to normalise, so the number rises instead.
    Move_Dir = glm::length(d) > 1e-3f ? glm::normalize(d) : glm::vec2(0.0f, -1.0f);
    Move_Speed = k->Move_Speed;
    Alpha_Speed = k->Alpha_Speed;
    Destroy_Time = k->Destroy_Time;
    Front_Color = k->Color;
  } else {
    Move_Dir = {0.0f, -1.0f};  // straight up on a y-down screen
    Move_Speed = 120.0f;
    Alpha_Speed = 1.0f;
    Destroy_Time = 1.4f;
    font = 18.0f;
    Front_Color = {1, 1, 1, 1};
  }
  Color_Alpha = 1.0f;
  life_ = 0.0f;
  if (auto* t = object().get_component_in_children<engine::ui::Text>(true)) {
    t->set_text(std::move(text));
    t->font_size = font;
  }
  Operation_Check = true;
  Apply();
}

void DAMAGE_NUM_Script::update() {
  if (!Operation_Check) return;
  Damage_Num_Operation(world().time().delta_time());
}

void DAMAGE_NUM_Script::Damage_Num_Operation(float dt) {
  Screen_Pos += Move_Dir * Move_Speed * dt;
  // At 1.5 per second the number is fully clear after about 0.67 s, well before a life of 1.5 s
  // ends; the floor keeps alpha from turning negative meanwhile.
  Color_Alpha = std::max(0.0f, Color_Alpha - Alpha_Speed * dt);
  life_ += dt;
  Apply();
  if (life_ >= Destroy_Time) {
    Operation_Check = false;
    if (Pooled) {
      object().set_active(false);
    } else {
      object().destroy();
    }
  }
}

void DAMAGE_NUM_Script::Apply() {
  if (auto* t = object().get_component_in_children<engine::ui::Text>(true)) {
    t->color = glm::vec4(glm::vec3(Front_Color), Front_Color.a * Color_Alpha);
  }
  // Window pixels to the canvas units of the rectangle's parent (anchored top-left).
  if (auto* r = object().get_component<engine::ui::RectTransform>()) {
    float scale = 1.0f;
    for (engine::GameObject* o = object().parent(); o; o = o->parent()) {
      if (auto* c = o->get_component<engine::ui::Canvas>()) {
        scale = c->scale() > 0.0f ? c->scale() : 1.0f;
        break;
      }
    }
    // The anchors must be at the corner for the position to count from there. With a scale of 2,
    // window point (1440, 270) becomes (720, 135).
    r->anchor_min = r->anchor_max = {0.0f, 0.0f};
    r->anchored_position = Screen_Pos / scale;
  }
}

}  // namespace combat
