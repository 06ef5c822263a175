/*
 * Calls the registration functions of the engine and game modules in turn, then hands two lambdas
 * to the localizer and the save store, through which those two reach the interface's text
 * component and the weapon table.
 */
#include "game/game_components.h"

#include "bonus/cutscene_scripts.h"
#include "combat/gameplay_script.h"
#include "combat/player_components.h"
#include "combat/result_ui_script.h"
#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "data/data_tables.h"
#include "defense/defense_mode.h"
#include "defense/defense_ui_script.h"
#include "engine/animation.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/timeline.h"
#include "engine/ui.h"
#include "meta/mainmenu_script.h"
#include "meta/scenario_ui_script.h"
#include "save/user_save_data_script.h"
#include "services/ad_max_script.h"
#include "zombies/zombie_types.h"

namespace game {

void register_game_components() {
  engine::register_render_components();
  engine::register_physics_components();
  engine::register_navigation_components();
  engine::register_animation_components();
  engine::register_timeline_components();
  engine::ui::register_ui_components();
  core::register_hub_components();
  core::register_localize_components();
  core::register_first_scene_components();
  core::register_popup_components();
  combat::register_stage_components();
  combat::register_player_components();
  zombies::register_zombie_components();
  combat::register_result_components();
  defense::register_defense_components();
  services::register_ad_components();
  meta::register_mainmenu_components();
  meta::register_scenario_ui_components();
  bonus::register_cutscene_components();
  defense::register_defense_panel_components();
  // Translated labels write into the interface's text component.
  core::Localizer::Set_Label_Binder([](engine::GameObject& object) -> core::Localizer::TextSink {
    // The sink can run long after binding, so it keeps a Ref rather than a raw pointer and asks it
    // for the component on each write; when get() gives null, the write is skipped.
    engine::Ref<engine::ui::Text> text(object.get_component<engine::ui::Text>());
    // An object without a Text component gets a null sink, not one that writes nowhere.
    if (!text) return nullptr;
    return [text](const std::string& value) {
      if (engine::ui::Text* t = text.get()) t->text = value;
    };
  });
  // The lambda goes through DataTables::instance() at each call, so registration itself reads
  // nothing from the weapon table.
  save::USER_SAVE_DATA_Script::Set_Weapon_Table_Lookup(
      [](int weapon) { return data::DataTables::instance().Data_CSVTable().Weapon_Exists(weapon); });
}

}  // namespace game
