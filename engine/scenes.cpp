/*
 * Switches the world from one scene file to another, at once through load or over several frames
 * through load_async and update. Both read the JSON first and end in activate, which clears the
 * old objects and builds the new ones. The background path keeps its request, data and template
 * index in the pending members, and update must be called each frame to advance them.
 */
#include "engine/scenes.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace engine {
namespace {
// Preparation fills progress up to this value; the last step to 1 comes after activation.
constexpr float kHeldProgress = 0.9f;
// Templates prepared per frame during a background load.
constexpr size_t kPreparePerFrame = 8;

// Lists names in document order and keeps duplicates. Templates named inside other templates are
// not listed, so those load during the build.
void collect_templates(const Json& node, std::vector<std::string>& out) {
  if (!node.is_object()) return;
  if (auto it = node.find("template"); it != node.end() && it->is_string()) out.push_back(it->get<std::string>());
  if (auto it = node.find("children"); it != node.end() && it->is_array()) {
    for (const auto& c : *it) collect_templates(c, out);
  }
}

bool read_scene(const std::string& name, Json& out) {
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    log::error("scene name '{}' is not a plain name", name);
    return false;
  }
  auto text = assets::read_text("scenes/" + name, ".json");
  if (!text) {
    log::error("scene '{}' not found", name);
    return false;
  }
  out = Json::parse(*text, nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    log::error("scene '{}' is not a JSON object", name);
    return false;
  }
  return true;
}
}  // namespace

namespace {
SceneManager* g_current = nullptr;
}

SceneManager::SceneManager(World& world) : world_(world) { g_current = this; }

SceneManager::~SceneManager() {
  // A newer manager may have taken over, and destroying an older one must not clear it.
  if (g_current == this) g_current = nullptr;
}

SceneManager* SceneManager::current() { return g_current; }

bool SceneManager::exists(const std::string& name) const {
  return Resources::instance().exists("scenes/" + name, ".json");
}

bool SceneManager::read(const std::string& name, Json& out) const { return read_scene(name, out); }

// Needs no manager, as it only fills shared caches. The scene's own JSON is dropped and read again
// by the real load.
bool SceneManager::prepare(const std::string& name) {
  Json data;
  if (!read_scene(name, data)) return false;
  auto visit = [](const std::string& type, const Json& fields) {
    if (type == "Animator") prepare_animator(fields);
  };
  if (auto it = data.find("objects"); it != data.end() && it->is_array()) {
    for (const auto& node : *it) Resources::instance().prepare(node, visit);
  }
  return true;
}

void SceneManager::activate(const std::string& name, Json& data) {
  world_.destroy_scene_objects();
  // Flushes the old objects before anything new is built.
  world_.flush_destroyed();
  active_ = name;
  // Set before the build, so code that runs during it sees the new scene's settings.
  settings_ = data.contains("settings") && data["settings"].is_object() ? data["settings"] : Json::object();
  if (auto it = data.find("objects"); it != data.end() && it->is_array()) {
    for (const auto& node : *it) Resources::instance().build(world_, node, nullptr);
  }
  log::info("scene '{}' active", name);
  if (on_loaded) on_loaded(name);
}

bool SceneManager::load(const std::string& name) {
  Json data;
  // Reading comes first, so a bad file leaves the current scene untouched.
  if (!read(name, data)) return false;
  activate(name, data);
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::load_async(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->scene = name;
  if (pending_) log::warn("scene load of '{}' replaces the unfinished load of '{}'", name, pending_->scene);
  pending_data_ = Json();
  if (!read(name, pending_data_)) {
    op->failed = true;
    // A failed load is also done, so callers that poll done must check failed too.
    op->done = true;
    pending_.reset();
    return op;
  }
  pending_ = op;
  pending_prepared_ = 0;
  op->progress = 0.1f;
  return op;
}

void SceneManager::update() {
  if (!pending_) return;
  SceneLoad& op = *pending_;
  std::vector<std::string> templates;
  if (auto it = pending_data_.find("objects"); it != pending_data_.end() && it->is_array()) {
    for (const auto& node : *it) collect_templates(node, templates);
  }
  // Warm the template cache a few at a time so the change itself is quick.
  size_t end = std::min(templates.size(), pending_prepared_ + kPreparePerFrame);
  // The list is rebuilt each frame from the same data in the same order, so the index still fits.
  // With 20 templates it goes 8, 16, 20 and progress goes 0.42, 0.74, 0.9. Templates that fail to
  // load still count.
  for (; pending_prepared_ < end; ++pending_prepared_) Resources::instance().load_template(templates[pending_prepared_]);
  float prepared = templates.empty() ? 1.0f : static_cast<float>(pending_prepared_) / static_cast<float>(templates.size());
  op.progress = 0.1f + (kHeldProgress - 0.1f) * prepared;
  if (pending_prepared_ < templates.size() || !op.allow_activation) return;
  // Keeps the request, and the name passed to activate, alive after pending_ is reset, even if the
  // caller dropped its copy.
  auto finished = pending_;
  pending_.reset();
  activate(finished->scene, pending_data_);
  pending_data_ = Json();
  finished->progress = 1.0f;
  // Set last, so on_loaded runs before pollers see done.
  finished->done = true;
}

}  // namespace engine
