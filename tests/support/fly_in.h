// Gets past a play scene's opening fly-in the way a player who skips it
// does, for tests about what comes after it: the first frame starts the
// fly-in, the skip leaves its last half second, then the play scenery shows.
#pragma once

#include "bonus/cutscene_scripts.h"
#include "engine/world.h"

namespace test_support {

// `step` advances the game by one frame.
template <typename Step>
void Skip_Fly_In(engine::World& world, Step step) {
  step();
  bonus::CUTSCENE_TO_GAMEPLAY_Script* fly_in = world.find_component<bonus::CUTSCENE_TO_GAMEPLAY_Script>();
  if (!fly_in) return;
  fly_in->Button_Up_Event("Skip_Button");
  for (int i = 0; i < 120 && fly_in->Playing(); ++i) step();
}

}  // namespace test_support
