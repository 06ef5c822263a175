// The player's component types: PLAYER_Script, WEAPON_Script, Weapon_Effects,
// GAMEPLAY_UI_Script, AIM_UI_Script and DAMAGE_NUM_Script.
#pragma once

namespace combat {
// Adds them to the component registry. Safe to call more than once.
void register_player_components();
}  // namespace combat
