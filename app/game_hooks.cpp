#include "app/game_hooks.h"

#include <cstdio>
#include <memory>

#include "app/demo_components.h"
#include "app/frontend.h"
#include "app/options.h"
#include "app/script.h"
#include "combat/gameplay_script.h"
#include "combat/gameplay_types.h"
#include "combat/player_components.h"
#include "combat/player_script.h"
#include "combat/result_ui_script.h"
#include "core/popups.h"
#include "core/desktop_settings.h"
#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "data/data_tables.h"
#include "data/tables_check.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/mainmenu_script.h"
#include "meta/scenario_ui_script.h"
#include "save/encryption_tools.h"
#include "save/save_dump.h"
#include "save/user_save_data_script.h"
#include "services/ad_max_script.h"
#include "services/simulated_ad_service.h"
#include "zombies/zombie_types.h"

namespace app {
namespace {

// The start screen once it exists; until then the engine's own yard.
constexpr const char* kFirstScene = "0_First_Scene";
constexpr const char* kFallbackScene = "Engine_Replay";

struct Services {
  std::unique_ptr<engine::DesktopPlatform> platform;
  engine::Prefs prefs;
};

Services& services() {
  static Services s;
  return s;
}

void register_components() {
  register_demo_components();
  engine::register_render_components();
  engine::register_physics_components();
  engine::register_navigation_components();
  engine::register_animation_components();
  engine::ui::register_ui_components();
  core::register_hub_components();
  core::register_localize_components();
  core::register_first_scene_components();
  core::register_popup_components();
  combat::register_stage_components();
  combat::register_player_components();
  zombies::register_zombie_components();
  combat::register_result_components();
  services::register_ad_components();
  meta::register_mainmenu_components();
  meta::register_scenario_ui_components();
  // Translated labels write into the interface's text component.
  core::Localizer::Set_Label_Binder([](engine::GameObject& object) -> core::Localizer::TextSink {
    engine::Ref<engine::ui::Text> text(object.get_component<engine::ui::Text>());
    if (!text) return nullptr;
    return [text](const std::string& value) {
      if (engine::ui::Text* t = text.get()) t->text = value;
    };
  });
  save::USER_SAVE_DATA_Script::Set_Weapon_Table_Lookup(
      [](int weapon) { return data::DataTables::instance().Data_CSVTable().Weapon_Exists(weapon); });
}

// `--stage MODE:N:DIFFICULTY`: the hub carries the choice into the stage's
// scene as the lobby would have.
std::optional<std::string> stage_scene(core::Link_Script& hub, const StageChoice& choice) {
  auto difficulty = save::Enum_From_Name<data::STAGE_DIFFICULTY>(choice.difficulty);
  if (!difficulty) return std::nullopt;
  if (choice.mode == "scenario") {
    hub.Game_Mode = core::GAME_MODE::SCENARIO;
    hub.Now_Stage_Index = choice.stage;
    hub.Current_Stage_Difficulty = *difficulty;
    int key = data::Scenario_Stage_Key(choice.stage, *difficulty);
    const auto* row = data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(key);
    if (!row) {
      std::fprintf(stderr, "holdout: no stage row for scenario key %d\n", key);
      return std::nullopt;
    }
    return row->Scene_Name;
  }
  if (choice.mode == "defense") {
    hub.Game_Mode = core::GAME_MODE::DEFENSE;
    hub.Now_Defense_Index = choice.stage;
    hub.Current_Defense_Difficulty = *difficulty;
    return std::string("Defense_Mode");
  }
  hub.Game_Mode = core::GAME_MODE::BONUS;
  return std::string("Map_082(Bonus)");
}

}  // namespace

GameHooks& game_hooks() {
  static GameHooks hooks;
  return hooks;
}

bool GameHooks::start(GameContext& context) {
  const Options& o = context.options;
  register_components();
  auto& s = services();
  s.platform = std::make_unique<engine::DesktopPlatform>(o.data_dir);
  glm::ivec2 size = context.frontend.size();
  s.platform->set_screen(size.x, size.y, 96.0f);
  engine::set_platform(s.platform.get());
  if (!s.prefs.open_in_folder(o.data_dir)) {
    std::fprintf(stderr, "holdout: cannot open the preference store in %s\n", o.data_dir.c_str());
    return false;
  }
  save::SAVE_Script::Set_Store(&s.prefs);
  core::Desktop_Settings::Current().Load();
  if (core::Desktop_Settings::Current().Full_Screen && core::Desktop_Settings::Apply_Full_Screen) {
    core::Desktop_Settings::Apply_Full_Screen(true);
  }
  // The options' frame-rate and quality choice reach the frame loop here.
  core::Link_Script::Apply_Display_Settings = [] {
    const auto& store = save::USER_SAVE_DATA_Script::i();
    engine::log::info("display settings: {} frames a second, quality {}", store.Target_Frame_Rate,
                      store.Save_Game_Data.Screen_Resolution);
  };

  // The built-in player aims and fires whenever a stage runs.
  combat::PLAYER_Script::Autoplay_All = o.autoplay;
  // Nobody is there to close an ad in a headless run.
  services::Simulated_Ad_Service::Set_Unattended(o.headless);
  // A scene's "camera" settings (fog, sky, far plane) dress whatever camera
  // its objects bring, the player's rig included.
  context.scenes.on_loaded = [&scenes = context.scenes, &world = context.world](const std::string&) {
    auto it = scenes.settings().find("camera");
    if (it == scenes.settings().end() || !it->is_object()) return;
    std::vector<engine::Camera*> cameras;
    world.find_components(cameras, true);
    for (engine::Camera* camera : cameras) camera->load_fields(*it);
  };

  // The hub's creation step loads or creates the save record.
  core::Link_Script& hub = core::Link_Script::i();
  std::string scene = o.scene;
  if (o.stage && scene.empty()) {
    auto chosen = stage_scene(hub, *o.stage);
    if (!chosen) return false;
    scene = *chosen;
  }
  if (scene.empty()) scene = context.scenes.exists(kFirstScene) ? kFirstScene : kFallbackScene;
  if (!context.scenes.load(scene)) {
    std::fprintf(stderr, "holdout: cannot load the scene '%s'\n", scene.c_str());
    return false;
  }
  core::Link_Script::i().Canvas_Transform_Init();
  return true;
}

void GameHooks::after_step(GameContext& context) {
  // A headless run into a stage with no other end (no script, no time or
  // frame limit) ends with the stage: once its result or game-over screen
  // has shown the outcome.
  const Options& o = context.options;
  if (quit_ || !o.headless || !o.stage || o.frames || o.seconds || !o.script.empty()) return;
  if (engine::GameObject* g = context.world.find(combat::kGamePlayObjectName))
    if (auto* stage = g->get_component<combat::GAMEPLAY_Script>(); stage && stage->Stage_Run_Settled) request_quit();
}

void GameHooks::summarise(GameContext& context, engine::OrderedJson& summary) {
  if (combat::GAMEPLAY_Calls* stage = combat::Find_GamePlay(context.world)) {
    combat::GAMEPLAY_STATE state = stage->GamePlay_State_Return();
    summary["state"] = combat::GamePlay_State_Name(state);
    using S = combat::GAMEPLAY_STATE;
    bool cleared = state >= S::GAME_CLEAR_INIT && state <= S::GAME_RESULT;
    bool lost = state == S::GAME_OVER_INIT || state == S::GAME_OVER;
    summary["result"] = cleared ? "clear" : lost ? "over" : "playing";
  }
  if (!core::Link_Script::exists()) return;
  const auto& hub = core::Link_Script::i();
  static const char* kModes[] = {"SCENARIO", "BONUS", "DEFENSE", "TEST"};
  int mode = static_cast<int>(hub.Game_Mode);
  summary["mode"] = mode >= 0 && mode < 4 ? kModes[mode] : "SCENARIO";
  summary["stage"] = hub.Game_Mode == core::GAME_MODE::DEFENSE ? hub.Now_Defense_Index : hub.Now_Stage_Index;
  auto difficulty =
      hub.Game_Mode == core::GAME_MODE::DEFENSE ? hub.Current_Defense_Difficulty : hub.Current_Stage_Difficulty;
  summary["difficulty"] = std::string(save::Enum_Name(difficulty));
}

void GameHooks::stop(GameContext&) {
  auto& s = services();
  save::SAVE_Script::Set_Store(nullptr);
  s.prefs.close();
  engine::set_platform(nullptr);
  s.platform.reset();
}

void GameHooks::wire_script(ScriptTarget& target) {
  // "autoplay on|off": the built-in player takes over every rig, or lets go.
  target.autoplay = [](bool on) { combat::PLAYER_Script::Autoplay_All = on; };
  // "pad NAME": a gamepad button as a player's thumb presses it; the pad
  // counts as plugged in from the first one.
  target.pad = [](const std::string& name) {
    static const std::pair<const char*, engine::PadButton> kButtons[] = {
        {"up", engine::PadButton::dpad_up},       {"down", engine::PadButton::dpad_down},
        {"left", engine::PadButton::dpad_left},   {"right", engine::PadButton::dpad_right},
        {"a", engine::PadButton::a},              {"b", engine::PadButton::b},
        {"x", engine::PadButton::x},              {"y", engine::PadButton::y},
        {"start", engine::PadButton::start},      {"back", engine::PadButton::back}};
    for (const auto& [n, b] : kButtons) {
      if (name != n) continue;
      engine::Input& in = engine::input();
      in.inject_pad_connected(true);
      in.inject_pad_button(b, true);
      in.inject_pad_button(b, false);
      return true;
    }
    return false;
  };
}

int GameHooks::command(const Options& options) {
  switch (options.command) {
    case Command::SaveDump: {
      engine::log::set_quiet(true);
      engine::DesktopPlatform platform(options.data_dir);
      engine::set_platform(&platform);
      int rc = save::save_dump_command(options.data_dir);
      engine::set_platform(nullptr);
      return rc;
    }
    case Command::TablesCheck:
      engine::log::set_quiet(true);
      return data::tables_check_command();
    case Command::GenerateKey:
      save::EncryptionTools::GenerateKeyAndIV();
      return 0;
    default:
      return 2;
  }
}

}  // namespace app
