// Registration of the zombie components, and the seam to the stage controller.
#include "combat/weapon_effects.h"
#include "engine/animation.h"
#include "engine/figure.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_projectiles.h"
#include "zombies/zombie_script.h"

// The stage controller implements ZOMBIE_STAGE_Link.
#include "combat/gameplay_script.h"

namespace zombies {

ZOMBIE_STAGE_Link* Stage_Link_Of(combat::GAMEPLAY_Script* gameplay) { return gameplay; }

bool Load_Figure_Presets() {
  auto text = engine::Resources::instance().load_text(kFigure_Presets_Path);
  if (!text) return false;  // the loader said why
  engine::Json j = engine::Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    engine::log::error("{} is not JSON", kFigure_Presets_Path);
    return false;
  }
  return engine::set_figure_presets(j);
}

void register_zombie_components() {
  // The templates also hold figures, colliders, bodies and agents; their
  // figures are kinds of the game's figure presets.
  Load_Figure_Presets();
  engine::register_render_components();
  engine::register_physics_components();
  engine::register_navigation_components();
  engine::register_animation_components();
  auto& r = engine::ComponentRegistry::instance();
  r.add<ZOMBIE_Script>("ZOMBIE_Script");
  r.add<ZOMBIE_FIRST_POINT_Script>("ZOMBIE_FIRST_POINT_Script");
  r.add<ZOMBIE_NORMAL_POINT_Script>("ZOMBIE_NORMAL_POINT_Script");
  r.add<ZOMBIE_PATH_POINT_Script>("ZOMBIE_PATH_POINT_Script");
  r.add<ZOMBIE_JUMP_POINT_Script>("ZOMBIE_JUMP_POINT_Script");
  r.add<ZOMBIE_CLIMB_POINT_Script>("ZOMBIE_CLIMB_POINT_Script");
  r.add<ZOMBIE_SCREAMER_POINT_Script>("ZOMBIE_SCREAMER_POINT_Script");
  r.add<ZOMBIE_RUSH_POINT_Script>("ZOMBIE_RUSH_POINT_Script");
  r.add<ZOMBIE_BOSS_1_POINT_Script>("ZOMBIE_BOSS_1_POINT_Script");
  r.add<ZOMBIE_BOSS_2_POINT_Script>("ZOMBIE_BOSS_2_POINT_Script");
  r.add<ZOMBIE_DEFENSE_POINT_Script>("ZOMBIE_DEFENSE_POINT_Script");
  r.add<ZOMBIE_THROW_OJ_Script>("ZOMBIE_THROW_OJ_Script");
  r.add<ZOMBIE_DIRECT_OJ_Script>("ZOMBIE_DIRECT_OJ_Script");
  // What hits leave behind ("6_Effect_Prefab/...").
  r.add<combat::Effect_Burst>("Effect_Burst");
  r.add<combat::Effect_Fade>("Effect_Fade");
  r.add<combat::BLOOD_OPTION_Script>("BLOOD_OPTION_Script");
  r.add<SCREAMER_UI_IMG_Script>("SCREAMER_UI_IMG_Script");
  r.add<ZOMBIE_GALLERY_Script>("ZOMBIE_GALLERY_Script");
}

}  // namespace zombies
