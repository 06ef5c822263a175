/*
 * Finds files under one asset folder, caches what it reads, and turns JSON object trees into live
 * objects in a World. Callers go through load_template and load_text, which share caches guarded
 * by one mutex. The build step walks a tree, fetching templates through load_template and
 * components through the registry, and prepare makes a similar walk without creating objects. The
 * mutex is not recursive, so it is held within a single cache call and released before any tree
 * recursion.
 */
#include "engine/resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/fields.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {
namespace fs = std::filesystem;

namespace assets {
namespace {
std::string& root_storage() {
  // Runs once, on first use, so changing the variable later has no effect. An empty variable
  // counts as unset.
  static std::string root = [] {
    if (const char* env = std::getenv("HOLDOUT_ASSETS"); env && *env) return std::string(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      fs::path beside = exe.parent_path() / "assets";
      // A folder merely called assets is not enough: it must hold Data_CSV or scenes, or the
      // compiled-in path is used. The error_code overloads keep a missing folder from throwing.
      if (fs::is_directory(beside / "Data_CSV", ec) || fs::is_directory(beside / "scenes", ec)) return beside.string();
    }
    return std::string(HOLDOUT_SOURCE_ASSETS);
  }();
  return root;
}
}  // namespace

const std::string& root() { return root_storage(); }
// Later file lookups use the new folder, but texts and templates already cached stay until
// clear_cache.
void set_root(std::string root) { root_storage() = std::move(root); }

std::string file(std::string_view path, std::string_view extension) {
  std::string out = root();
  out += '/';
  out += path;
  out += extension;
  return out;
}

// A failed open gives nullopt without a log line, so callers report it themselves. An empty file
// gives an empty string, which is not a failure.
std::optional<std::string> read_text(std::string_view path, std::string_view extension) {
  std::ifstream in(file(path, extension), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace assets

ComponentRegistry& ComponentRegistry::instance() {
  // A function-local static exists from its first use, so HOLDOUT_COMPONENT lines can register
  // during static initialisation whatever order the source files are initialised in.
  static ComponentRegistry registry;
  return registry;
}

Component* ComponentRegistry::create(const std::string& type_name, GameObject& object) const {
  auto it = factories_.find(type_name);
  if (it == factories_.end()) {
    log::error("unknown component type '{}' on object '{}'", type_name, object.name());
    return nullptr;
  }
  return &it->second(object);
}

Resources& Resources::instance() {
  static Resources resources;
  return resources;
}

namespace {
bool safe_resource_path(std::string_view path) {
  // Resource paths come from data files; keep them inside the asset folder.
  if (path.empty() || path.front() == '/') return false;
  // This is a plain substring test, so "Notes..old" is refused as well as "../Notes".
  return path.find("..") == std::string_view::npos;
}
}  // namespace

// Takes no lock, which is why load_text can call it while holding the mutex.
bool Resources::exists(std::string_view path, std::string_view extension) const {
  std::error_code ec;
  return safe_resource_path(path) && fs::is_regular_file(assets::file(path, extension), ec);
}

// The lock covers the file read too, so two threads asking for the same path parse it once.
// Templates named inside the tree are not followed here; build and prepare do that after the lock
// is gone.
TemplateHandle Resources::load_template(std::string_view path) {
  std::string key(path);
  std::lock_guard lock(mutex_);
  if (auto it = templates_.find(key); it != templates_.end()) return it->second;
  TemplateHandle handle;
  if (!safe_resource_path(path)) {
    log::error("resource path '{}' is not a path inside the assets", key);
  } else if (auto text = assets::read_text(path, ".json")) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    Json tree = Json::parse(*text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) {
      log::error("object template '{}' is not a JSON object", key);
    } else {
      handle = std::make_shared<ObjectTemplate>(ObjectTemplate{key, std::move(tree)});
    }
  } else {
    log::error("object template '{}' not found", key);
  }
  // Failures are stored as empty handles, so a bad path is read and logged once, until
  // clear_cache.
  templates_[key] = handle;
  return handle;
}

std::optional<std::string> Resources::load_text(std::string_view path) {
  std::string key(path);
  std::lock_guard lock(mutex_);
  if (auto it = texts_.find(key); it != texts_.end()) return it->second;
  std::optional<std::string> text;
  if (safe_resource_path(path)) {
    // The first match wins, starting with the path as given: "Data_CSV/Scenario_Data" ends at .csv
    // only if the bare name, .txt and .json are not regular files.
    for (const char* ext : {"", ".txt", ".json", ".csv"}) {
      if (exists(path, ext)) {
        text = assets::read_text(path, ext);
        break;
      }
    }
  }
  if (!text) log::error("text resource '{}' not found", key);
  texts_[key] = text;
  return text;
}

// The object format shared by templates and scenes:
//   {"name": "Door", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees), "scale": [x, y, z],
//    "components": [{"type": "MeshRenderer", ...fields...}],
//    "children": [ ...objects... ],
//    "template": "6_Effect_Prefab/Blood"}   (instantiates that template here; the
//                                            other members then override its root)
GameObject* Resources::build(World& world, const Json& node, GameObject* parent) {
  if (!node.is_object()) {
    log::error("object description is not a JSON object");
    return nullptr;
  }
  // Stays in scope through the component and child loops below, so fields are loaded before awakes
  // run.
  World::AwakeHold hold(world);
  GameObject* object = nullptr;
  if (node.contains("template") && node["template"].is_string()) {
    TemplateHandle t = load_template(node["template"].get<std::string>());
    if (!t) return nullptr;
    // The template's whole tree is built first. The members below then change its root, while
    // components and children of this node are added to those the template made. If the template
    // fails, this node's own children are not built either.
    object = build(world, t->tree, parent);
    if (!object) return nullptr;
  } else {
    object = &world.create(node.value("name", std::string("GameObject")), parent);
  }
  if (node.contains("name") && node["name"].is_string()) object->set_name(node["name"].get<std::string>());
  if (node.contains("tag") && node["tag"].is_string()) object->set_tag(node["tag"].get<std::string>());
  if (node.contains("layer") && node["layer"].is_number_integer()) object->set_layer(node["layer"].get<int>());
  auto& tr = object->transform();
  // The current value is the fallback, so a template's position survives when the node gives none.
  tr.position = fields::vec3(node, "position", tr.position);
  // Set only when present, since a zero fallback would wipe the rotation a template gave. Degrees
  // become radians before the quaternion is made.
  if (node.contains("rotation")) tr.rotation = glm::quat(glm::radians(fields::vec3(node, "rotation", glm::vec3(0.0f))));
  tr.scale = fields::vec3(node, "scale", tr.scale);
  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        log::error("component without a type on '{}'", object->name());
        continue;
      }
      if (Component* comp = ComponentRegistry::instance().create(c["type"].get<std::string>(), *object)) {
        comp->load_fields(c);
        // Only an explicit false acts here, after the fields are loaded; true or a missing member
        // leaves the component as it is.
        if (c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>()) {
          comp->set_enabled(false);
        }
      }
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array()) {
    for (const auto& child : *it) build(world, child, object);
  }
  if (node.contains("active") && node["active"].is_boolean()) object->set_active(node["active"].get<bool>());
  return object;
}

GameObject* Resources::instantiate(World& world, const TemplateHandle& tmpl, GameObject* parent) {
  if (!tmpl) return nullptr;
  return build(world, tmpl->tree, parent);
}

// Follows the order of build: template, then components, then children. Malformed nodes and
// components are skipped silently here, while build logs them.
void Resources::prepare(const Json& node, const std::function<void(const std::string&, const Json&)>& visit) {
  if (!node.is_object()) return;
  if (auto it = node.find("template"); it != node.end() && it->is_string()) {
    if (TemplateHandle t = load_template(it->get<std::string>())) prepare(t->tree, visit);
  }
  if (auto it = node.find("components"); it != node.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (auto type = c.find("type"); c.is_object() && type != c.end() && type->is_string()) visit(type->get<std::string>(), c);
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array()) {
    for (const auto& child : *it) prepare(child, visit);
  }
}

void Resources::clear_cache() {
  // Handles already given out keep their templates alive through shared ownership; only later
  // lookups read the files again.
  std::lock_guard lock(mutex_);
  templates_.clear();
  texts_.clear();
  reported_missing_.clear();
}

}  // namespace engine
