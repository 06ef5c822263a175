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
#include "combat/spawn.h"
#include "core/popups.h"
#include "core/desktop_settings.h"
#include "core/first_scene.h"
#include "core/link_script.h"
#include "core/localize.h"
#include "data/data_tables.h"
#include "data/stage_layout.h"
#include "data/tables_check.h"
#include "engine/animation.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "meta/hp_recover_ui_script.h"
#include "meta/mainmenu_script.h"
#include "meta/mission_script.h"
#include "meta/shop_ui_common.h"
#include "meta/scenario_ui_script.h"
#include "save/encryption_tools.h"
#include "save/save_dump.h"
#include "save/user_save_data_script.h"
#include "services/ad_free_script.h"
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
  game::register_game_components();
  // The missions start with the hub and pay through the lobby's entry chain
  // and the result screen.
  core::Link_Script::Mission_Script_Start = [] { meta::MISSION_Script::i().Mission_Script_Init(); };
  meta::MAINMENU_Script::Mission_Complete_Next = [] { return meta::MISSION_Script::i().Mission_Complete_Json(); };
  combat::GAMERESULT_UI_Script::Mission_Complete_Check = [] { return meta::MISSION_Script::i().Mission_Complete_Json(); };
  // The shops' ad blocks count down the ad-free cool-down while it runs.
  meta::shop::AD_Free_Time_Link::Remain_Seconds = []() -> std::optional<int64_t> {
    const services::AD_FREE_TIME_Script& timer = services::AD_FREE_TIME_Script::i();
    if (timer.AD_Free_Time_Complete) return std::nullopt;
    return timer.Remain_Seconds();
  };
}

// `--stage MODE:N:DIFFICULTY`: the hub carries the choice into the stage's
// scene as the lobby would have.
std::optional<std::string> stage_scene(core::Link_Script& hub, const StageChoice& choice) {
  auto difficulty = save::Enum_From_Name<data::STAGE_DIFFICULTY>(choice.difficulty);
  if (!difficulty) return std::nullopt;
  // As in the lobby, a stage is entered only with hit points to spend; the
  // ones that refilled while the game was closed count.
  hub.UpdateHP(save::Now());
  const auto& record = save::USER_SAVE_DATA_Script::i().Save_Game_Data;
  const int hp = choice.mode == "defense" ? record.Defense_HP : choice.mode == "scenario" ? record.User_HP : 1;
  if (hp <= 0) {
    std::fprintf(stderr, "holdout: no hit points left to enter a stage; they refill over time\n");
    return std::nullopt;
  }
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

void GameHooks::prepare(const Options& o) {
  data::DataTables::instance();
  core::Localize::instance();
  // A stage's scene is chosen from the record, which start() reads.
  const std::string scene = !o.scene.empty() ? o.scene : o.stage ? std::string() : std::string(kFirstScene);
  if (!scene.empty() && engine::Resources::instance().exists("scenes/" + scene, ".json")) engine::SceneManager::prepare(scene);
}

bool GameHooks::start(GameContext& context) {
  const Options& o = context.options;
  register_components();
  auto& s = services();
  s.platform = std::make_unique<engine::DesktopPlatform>(o.data_dir);
  glm::ivec2 size = context.frontend.size();
  s.platform->set_screen(size.x, size.y, 96.0f);
  s.platform->set_clock_shift(std::chrono::milliseconds(o.time_passes_ms), std::chrono::milliseconds(o.wall_clock_moved_ms));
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
  // The built-in player aims and fires whenever a stage runs.
  combat::PLAYER_Script::Autoplay_All = o.autoplay;
  core::Link_Script::Tutorial_Off = o.no_tutorial;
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

bool GameHooks::progress_unsaved() {
  if (!save::USER_SAVE_DATA_Script::exists()) return false;
  auto& store = save::USER_SAVE_DATA_Script::i();
  return !store.Retry_Unsaved_Progress();
}

void GameHooks::summarise(GameContext& context, engine::OrderedJson& summary) {
  if (save::USER_SAVE_DATA_Script::exists()) {
    const auto& store = save::USER_SAVE_DATA_Script::i();
    if (store.Save_Failure_Count() > 0) summary["save_failures"] = store.Save_Failure_Count();
    if (store.Progress_Unsaved()) summary["save"] = "failed";
  }
  if (combat::GAMEPLAY_Calls* stage = combat::Find_GamePlay(context.world)) {
    combat::GAMEPLAY_STATE state = stage->GamePlay_State_Return();
    summary["state"] = combat::GamePlay_State_Name(state);
    using S = combat::GAMEPLAY_STATE;
    bool cleared = state >= S::GAME_CLEAR_INIT && state <= S::GAME_RESULT;
    bool lost = state == S::GAME_OVER_INIT || state == S::GAME_OVER;
    summary["result"] = cleared ? "clear" : lost ? "over" : "playing";
    // How many zombies the stage made against what its tables plan: a wave
    // that never ends shows here first.
    if (auto* script = dynamic_cast<combat::GAMEPLAY_Script*>(stage); script && script->Game_Mode == core::GAME_MODE::SCENARIO) {
      summary["zombies_made"] = script->Zombie_Make_ID;
      summary["zombies_planned"] = combat::Scenario_Planned_Zombies(data::DataTables::instance().Data_CSVTable(), script->Scenario_Stage_Data_Index);
      // Which kinds the stage really made, by their table names: the variety a player met.
      engine::OrderedJson kinds = engine::OrderedJson::object();
      for (const auto& [index, count] : script->Zombie_Kind_Made) {
        const auto* row = data::DataTables::instance().Data_CSVTable().Find_Zombie_Attribute(index);
        kinds[row ? row->Name : std::to_string(index)] = count;
      }
      summary["kinds_made"] = kinds;
    }
    if (auto* script = dynamic_cast<combat::GAMEPLAY_Script*>(stage); script && script->Stage_Data_Missing)
      summary["result"] = "data_missing";
    if (auto* script = dynamic_cast<combat::GAMEPLAY_Script*>(stage); script && script->Mode)
      script->Mode->Summary_Add(*script, summary);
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

int GameHooks::target_frame_rate() const {
  constexpr int kDefault_Rate = 60;
  if (!core::has_world()) return kDefault_Rate;
  const int rate = save::USER_SAVE_DATA_Script::i().Target_Frame_Rate;
  return rate > 0 ? rate : kDefault_Rate;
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
