// Sound costs in a busy frame: thirty zombies dying at once through the sound
// manager, and the device backend loading every clip of the game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/service.h"
#include "core/sound_manager.h"
#include "engine/audio.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace {

// Thirty death sounds in one frame, names already cached, on the silent backend
// (the cost the game's own code adds on top of the mixer).
void BM_ThirtyDeathSoundsInOneFrame(benchmark::State& state) {
  engine::log::set_quiet(true);
  engine::NullAudio silent;
  engine::set_audio(&silent);
  engine::ManualClock clock;
  engine::World world(&clock);
  core::set_world(&world);
  core::SoundManager& sm = core::SoundManager::i();
  const std::string names[2] = {"Sound_Zombie_Dead_1", "Sound_Zombie_Dead_2"};
  for (auto _ : state) {
    for (int z = 0; z < 30; ++z) sm.Sound_SE_Play(names[z % 2]);
    silent.update(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 30);
  core::set_world(nullptr);
  engine::set_audio(nullptr);
}
BENCHMARK(BM_ThirtyDeathSoundsInOneFrame)->Unit(benchmark::kMicrosecond);

// Opening the device on SDL's dummy driver and decoding every sound of the list.
void BM_DecodeEverySound(benchmark::State& state) {
  engine::log::set_quiet(true);
  auto text = engine::Resources::instance().load_text("14_Sound_File/sounds.json");
  engine::Json list = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  int clips = 0;
  for (auto _ : state) {
    auto device = engine::make_device_audio();
    clips = 0;
    if (list.is_object()) {
      for (const auto& s : list["sounds"]) clips += device->load(s.value("path", std::string())) ? 1 : 0;
    }
  }
  unsetenv("SDL_AUDIODRIVER");
  state.counters["clips"] = clips;
}
BENCHMARK(BM_DecodeEverySound)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
