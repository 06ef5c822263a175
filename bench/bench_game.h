// What the in-process stage benches share: a stand-in for the player that
// takes every hit and never falls (so a battle runs for the whole
// measurement), and the game's services for a run without a window (a fake
// platform, a preference store in memory, a manual clock and the simulation,
// its world the current one), torn down in reverse when it goes.
#pragma once

#include <memory>

#include "combat/player_types.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/simulation.h"
#include "engine/time.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "save/user_save_data_script.h"
#include "tests/support/stand_in_player.h"

namespace bench_support {

using test_support::Stand_In_Player;

struct Bench_Game {
  engine::FakePlatform platform;
  engine::Prefs prefs;
  engine::ManualClock clock;
  std::unique_ptr<engine::Simulation> sim;
  engine::World* world = nullptr;

  Bench_Game() {
    engine::log::set_quiet(true);
    engine::set_platform(&platform);
    prefs.open_memory();
    save::SAVE_Script::Set_Store(&prefs);
    sim = std::make_unique<engine::Simulation>(&clock);
    world = &sim->world();
    core::set_world(world);
    game::register_game_components();
  }
  ~Bench_Game() {
    core::set_world(nullptr);
    sim.reset();
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  Bench_Game(const Bench_Game&) = delete;
  Bench_Game& operator=(const Bench_Game&) = delete;
};

}  // namespace bench_support
