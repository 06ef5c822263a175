/*
 * Looks up the player by object name and returns its PLAYER_Calls interface, or null when either
 * is missing.
 */
#include "combat/player_types.h"

#include "engine/world.h"

namespace combat {

PLAYER_Calls* Find_Player(engine::World& world) {
  engine::GameObject* player = world.find(kPlayerObjectName);
  if (!player) return nullptr;
  for (const auto& c : player->components()) {
    if (auto* calls = dynamic_cast<PLAYER_Calls*>(c.get())) return calls;
  }
  return nullptr;
}

}  // namespace combat
