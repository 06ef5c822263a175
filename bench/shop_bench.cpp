// Opening the weapon shop headless: the panel's template instantiated, the
// whole weapon strip filled, the details of the chosen weapon and its
// preview model picked, one layout pass. Goal: under 30 ms.
#include <benchmark/benchmark.h>

#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/mainmenu_script.h"
#include "meta/scenario_ui_script.h"
#include "meta/weapon_shop_ui_script.h"
#include "save/user_save_data_script.h"
#include "services/ad_max_script.h"

namespace {

// Measures a full open-and-close cycle of the weapon shop panel without a window. Lobby registers
// component types, installs the platform, store and world through global setters, and builds two
// canvases; open_and_close then opens the panel, lays it out and destroys it. The benchmark runs
// one cycle before the timed loop, and one Lobby serves every iteration.
struct Lobby {
  Lobby() {
    engine::log::set_quiet(true);
    engine::register_render_components();
    engine::register_animation_components();
    engine::ui::register_ui_components();
    core::register_hub_components();
    core::register_localize_components();
    core::register_first_scene_components();
    core::register_popup_components();
    services::register_ad_components();
    meta::register_mainmenu_components();
    meta::register_scenario_ui_components();
    engine::set_platform(&platform);
    prefs.open_memory();
    save::SAVE_Script::Set_Store(&prefs);
    core::set_world(&world);
    for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
      auto& c = world.create(name);
      c.add_component<engine::ui::RectTransform>().stretch();
      c.add_component<engine::ui::Canvas>();
    }
    core::Link_Script::i().Canvas_Transform_Init();
    world.step_frame();
  }
  ~Lobby() {
    core::set_world(nullptr);
    save::SAVE_Script::Set_Store(nullptr);
    engine::set_platform(nullptr);
  }
  // Pending destruction is flushed before returning, so the next call's find_component does not
  // pick up the panel closed here. The layout pass and the teardown both count towards the
  // measured time.
  void open_and_close() {
    core::Link_Script::i().Weapon_Shop_UI_Panel(0, nullptr, nullptr, 0, 1);
    engine::ui::system().layout(world, 1280, 720);
    if (auto* shop = world.find_component<meta::WEAPON_SHOP_UI_Script>()) {
      benchmark::DoNotOptimize(shop->Selected());
      shop->object().destroy();
    }
    world.flush_destroyed();
  }
  engine::FakePlatform platform;
  engine::Prefs prefs;
  engine::ManualClock clock;
  // Takes the clock's address, so it must stay declared after the clock. Members are destroyed in
  // reverse order: the world goes first, while the clock, prefs and platform still exist.
  engine::World world{&clock};
};

// The template already cached, as on every opening after the first.
void BM_WeaponShopOpen(benchmark::State& state) {
  Lobby lobby;
  lobby.open_and_close();
  for (auto _ : state) lobby.open_and_close();
}
BENCHMARK(BM_WeaponShopOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
