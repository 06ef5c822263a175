// Resources by the game's resource paths ("1_MainMenu_Prefab/...",
// "Data_CSV/Scenario_Data", "4_Zombie_Prefab/Zombie_3").
//
// Paths are relative to the asset folder and have no extension; the loader
// tries the extensions its kind of resource uses. Object templates are JSON
// trees of objects whose components are created through the component
// registry by type name and given their typed fields. Everything is cached.
// A missing path yields an empty handle and one log line, never a crash.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/json.h"
#include "engine/objects.h"

namespace engine {

class World;

namespace assets {
// The asset folder: $HOLDOUT_ASSETS, else "assets" beside the binary, else
// the source tree's. Tests may point it elsewhere.
const std::string& root();
void set_root(std::string root);
// Absolute file name for a resource path plus extension.
std::string file(std::string_view path, std::string_view extension = {});
// Whole text of a file under the asset folder; nullopt (and one log line)
// when it cannot be read.
std::optional<std::string> read_text(std::string_view path, std::string_view extension);
}  // namespace assets

// Creates components by the type names that templates and scenes use.
class ComponentRegistry {
 public:
  using Factory = std::function<Component&(GameObject&)>;
  static ComponentRegistry& instance();

  template <typename T>
  void add(const std::string& type_name) {
    factories_[type_name] = [](GameObject& o) -> Component& { return o.add_component<T>(); };
  }
  // nullptr (and a log line) for an unknown type.
  Component* create(const std::string& type_name, GameObject& object) const;
  bool has(const std::string& type_name) const { return factories_.count(type_name) != 0; }

 private:
  std::unordered_map<std::string, Factory> factories_;
};

// Registers a component type at start-up:  HOLDOUT_COMPONENT(LOADING_Script);
#define HOLDOUT_COMPONENT(Type) \
  static const bool Type##_registered = (::engine::ComponentRegistry::instance().add<Type>(#Type), true)

// A loaded object template: the parsed tree, shared by every instance.
struct ObjectTemplate {
  std::string path;
  Json tree;
};
using TemplateHandle = std::shared_ptr<const ObjectTemplate>;

class Resources {
 public:
  static Resources& instance();

  // Cached. Empty handle and one log line when absent or malformed.
  TemplateHandle load_template(std::string_view path);
  std::optional<std::string> load_text(std::string_view path);  // ".txt", ".json", ".csv"
  bool exists(std::string_view path, std::string_view extension) const;

  // Instantiates a template tree under `parent` (or as a root). Fields load
  // before any awake runs. nullptr for an empty handle.
  GameObject* instantiate(World& world, const TemplateHandle& tmpl, GameObject* parent = nullptr);
  // Builds one object tree from its JSON description (templates and scenes
  // share the format, see objects_from_json in resources.cpp).
  GameObject* build(World& world, const Json& node, GameObject* parent);

  // Loads the templates an object tree names, as build would, and hands each
  // component's fields to `visit` (its type name, its fields) to load what
  // that component would: a build's file work done ahead, without objects.
  // The caches are locked, so another thread may do it while the game starts.
  void prepare(const Json& node, const std::function<void(const std::string& type, const Json& fields)>& visit);
  void clear_cache();

 private:
  std::mutex mutex_;  // the caches below
  std::unordered_map<std::string, TemplateHandle> templates_;
  std::unordered_map<std::string, std::optional<std::string>> texts_;
  std::unordered_set<std::string> reported_missing_;
};

}  // namespace engine
