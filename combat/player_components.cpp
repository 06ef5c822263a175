// Registers the player's component types for scenes and templates.
#include "combat/player_components.h"

#include "combat/aim_ui_script.h"
#include "combat/damage_num_script.h"
#include "combat/gameplay_option_ui_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/gun_figure.h"
#include "combat/player_script.h"
#include "combat/support_strikes.h"
#include "combat/weapon_effects.h"
#include "combat/weapon_script.h"
#include "engine/resources.h"

namespace combat {

// Puts the combat component classes into the engine's one registry under string names, which is
// how scenes and templates ask for them. Strikes, options and the gun figure add their own types
// through the three calls at the end. PLAYER_Autoplay is not named here, because
// PLAYER_Script::update attaches it in code.
void register_player_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<PLAYER_Script>("PLAYER_Script");
  r.add<WEAPON_Script>("WEAPON_Script");
  r.add<Weapon_Effects>("Weapon_Effects");
  r.add<SHOT_LASER_EFFECT_Script>("SHOT_LASER_EFFECT_Script");
  r.add<GAMEPLAY_UI_Script>("GAMEPLAY_UI_Script");
  r.add<AIM_UI_Script>("AIM_UI_Script");
  r.add<DAMAGE_NUM_Script>("DAMAGE_NUM_Script");
  register_strike_components();
  register_option_components();
  register_gun_figure_component();
}

}  // namespace combat
