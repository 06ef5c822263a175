/*
 * Names the stage states for display and finds the play scene's controller by its object name,
 * handing back only its interface.
 */
#include "combat/gameplay_types.h"

#include <array>

#include "engine/world.h"

namespace combat {

const char* GamePlay_State_Name(GAMEPLAY_STATE state) {
  // Indexed by the enum's integer, so the order must match GAMEPLAY_STATE; a missing name would
  // leave a null at the end.
  static constexpr std::array<const char*, kGamePlayStateCount> names{
      "IDLE",         "GAME_TUTORIAL_INIT", "GAME_TUTORIAL",  "GAME_READY_INIT", "GAME_READY",
      "GAME_PLAY",    "GAME_CLEAR_INIT",    "GAME_CLEAR",     "GAME_RESULT_INIT", "GAME_RESULT",
      "GAME_OVER_INIT", "GAME_OVER",        "GAME_PAUSE_INIT", "GAME_PAUSE",     "RETRY_INIT",
      "RETRY",        "MAINMENU_MOVE_INIT", "MAINMENU_MOVE"};
  const int v = static_cast<int>(state);
  if (v < 0 || v >= kGamePlayStateCount) return "?";
  return names[static_cast<size_t>(v)];
}

GAMEPLAY_Calls* Find_GamePlay(engine::World& world) {
  engine::GameObject* object = world.find(kGamePlayObjectName);
  return object ? object->get_component<GAMEPLAY_Calls>() : nullptr;
}

}  // namespace combat
