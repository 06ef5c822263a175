// Where the game meets the app's frame loop: what to start, what to add to
// the headless summary, the game's own commands (save dump, tables check).
#pragma once

#include "engine/json.h"

namespace engine {
class World;
class SceneManager;
}  // namespace engine

namespace app {

struct Options;
struct ScriptTarget;
class Frontend;

struct GameContext {
  const Options& options;
  engine::World& world;
  engine::SceneManager& scenes;
  Frontend& frontend;
};

class GameHooks {
 public:
  // Loads what the start will read (the tables, the texts, the first
  // scene's templates and animations) into their caches. It runs on another
  // thread while the window opens and touches nothing else; start() comes
  // after it.
  void prepare(const Options& options);
  // Loads the first scene and starts the game's services. False: cannot run.
  bool start(GameContext& context);
  void after_step(GameContext& context);
  void summarise(GameContext& context, engine::OrderedJson& summary);
  void stop(GameContext& context);
  // Tries a failed save once more as the run ends; true when progress of
  // this run is still not stored.
  bool progress_unsaved();
  bool quit_requested() const { return quit_; }
  // Frames a second the player chose (the options' frame rate); 60 before
  // the save is there.
  int target_frame_rate() const;
  void request_quit() { quit_ = true; }
  // Connects the script's interface commands (tap, press, expect text).
  void wire_script(ScriptTarget& target);
  // `holdout save dump`, `holdout tables check`, `holdout generate-key`.
  int command(const Options& options);

 private:
  bool quit_ = false;
};

GameHooks& game_hooks();

}  // namespace app
