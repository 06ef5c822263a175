// Two small moving pieces for the engine's test scene, so a headless run has
// something that changes every frame (and draws on the game's random source).
#pragma once

namespace app {
void register_demo_components();
}
