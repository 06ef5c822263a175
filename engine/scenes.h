// Scenes are data files ("assets/scenes/<name>.json") loaded by name.
//
//   {"objects": [ ...object descriptions, see Resources::build... ],
//    "settings": { ...free-form values other modules read, e.g. fog... }}
//
// A scene change destroys every object not marked to survive and builds the
// new scene's objects. A background load spreads its work over frames,
// reports progress and, like a held-back activation, stops at 0.9 until
// `allow_activation` is set; the change then happens at the next update.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/json.h"

namespace engine {

class World;

struct SceneLoad {
  std::string scene;
  float progress = 0.0f;          // 0..0.9 while preparing, 1 when active
  bool allow_activation = true;   // false holds the load at 0.9
  bool done = false;
  bool failed = false;            // the scene file is absent or malformed
};

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();
  // The scene manager of the running game (the last one made), or nullptr.
  static SceneManager* current();

  bool exists(const std::string& name) const;
  // Reads the scene and loads what building it would load (its templates,
  // its animators' controllers) into their caches, without making objects.
  // Safe on another thread while the game starts; false when it cannot be read.
  static bool prepare(const std::string& name);
  // Immediate change. False (and the current scene kept) when the scene
  // cannot be read.
  bool load(const std::string& name);
  // Background change, advanced by update() once per frame.
  std::shared_ptr<SceneLoad> load_async(const std::string& name);
  void update();

  const std::string& active_scene() const { return active_; }
  // The "settings" member of the active scene.
  const Json& settings() const { return settings_; }
  // Called after a scene's objects are built.
  std::function<void(const std::string&)> on_loaded;

 private:
  bool read(const std::string& name, Json& out) const;
  void activate(const std::string& name, Json& data);

  World& world_;
  std::string active_;
  Json settings_ = Json::object();
  std::shared_ptr<SceneLoad> pending_;
  Json pending_data_;
  size_t pending_prepared_ = 0;
};

}  // namespace engine
