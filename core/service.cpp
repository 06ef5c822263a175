/*
 * Keeps the one world pointer that the service templates create their objects in; reading it while
 * unset logs and aborts.
 */
#include "core/service.h"

#include <cstdlib>

#include "engine/log.h"

namespace core {
namespace {
engine::World* g_world = nullptr;
}

engine::World& world() {
  if (!g_world) {
    engine::log::error("a service was read before the game world exists");
    std::abort();
  }
  return *g_world;
}
bool has_world() { return g_world != nullptr; }
void set_world(engine::World* world) { g_world = world; }

}  // namespace core
