#include "app/game_hooks.h"

#include <cstdio>

#include "app/demo_components.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/scenes.h"
#include "engine/ui.h"

namespace app {
namespace {
// The scene a run starts in when no --scene is given.
constexpr const char* kFirstScene = "Engine_Replay";
}  // namespace

GameHooks& game_hooks() {
  static GameHooks hooks;
  return hooks;
}

bool GameHooks::start(GameContext& context) {
  const Options& o = context.options;
  register_demo_components();
  engine::register_render_components();
  engine::ui::register_ui_components();
  if (o.autoplay) engine::log::warn("--autoplay is not available yet: the built-in player comes with the combat stages");
  if (o.stage) engine::log::warn("--stage is not available yet: the stages come with the combat code");
  std::string scene = o.scene.empty() ? kFirstScene : o.scene;
  if (!context.scenes.load(scene)) {
    std::fprintf(stderr, "holdout: cannot load the scene '%s'\n", scene.c_str());
    return false;
  }
  return true;
}

void GameHooks::after_step(GameContext&) {}

void GameHooks::summarise(GameContext&, engine::OrderedJson&) {}

void GameHooks::stop(GameContext&) {}

void GameHooks::wire_script(ScriptTarget&) {}

int GameHooks::command(const Options& options) {
  switch (options.command) {
    case Command::SaveDump:
      std::fprintf(stderr, "holdout: save dump is not available yet\n");
      return 1;
    case Command::TablesCheck:
      std::fprintf(stderr, "holdout: tables check is not available yet\n");
      return 1;
    case Command::GenerateKey:
      std::fprintf(stderr, "holdout: generate-key is not available yet\n");
      return 1;
    default:
      return 2;
  }
}

}  // namespace app
