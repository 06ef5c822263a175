// The game's one list of component types and engine hooks.
//
// Scenes and templates name their components by type ("ZOMBIE_Script",
// "Collider", ...); a type the registry does not know is dropped with a log
// line. The app, the benchmarks and every test fixture call this once before
// they load anything, so all of them build the same objects from the same
// files. Calling it again is harmless: it only overwrites the same entries.
#pragma once

namespace game {

// Registers the engine's and the game's component types, and wires the
// engine-facing hooks the game's components need (translated labels write
// into the interface's text; the save record asks the weapon table which
// weapon numbers exist).
void register_game_components();

}  // namespace game
