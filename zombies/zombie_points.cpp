/*
 * Turns the marker names of a scene's JSON into object references and hands them out by index.
 * Load_Lists fills the names of the lists that a set's constructor registered, and Points_Resolve
 * then looks those names up. The look-up runs in awake and again in start, so a marker that is not
 * found the first time gets a second chance.
 */
#include "zombies/zombie_points.h"

#include "engine/log.h"
#include "engine/world.h"

namespace zombies {

engine::GameObject* Point_At(const Point_List& list, int index, const char* what) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::log::error("zombie point {} [{}] is outside its list of {}", what, index, list.size());
    return nullptr;
  }
  engine::GameObject* marker = list[static_cast<size_t>(index)].get();
  if (!marker) engine::log::error("zombie point {} [{}] is gone", what, index);
  return marker;
}

void ZOMBIE_POINT_SET_Base::Load_Lists(const engine::Json& fields) {
  for (Named_List& l : lists_) {
    l.names.clear();
    auto it = fields.find(l.field);
    if (it == fields.end()) continue;
    if (it->is_string()) {
      l.names.push_back(it->get<std::string>());
    } else if (it->is_array()) {
      for (const auto& n : *it) {
        if (n.is_string()) {
          l.names.push_back(n.get<std::string>());
        } else {
          engine::log::warn("point set '{}': a {} entry is not a name", object().name(), l.field);
          // The empty name holds the slot, so later entries keep their index: "A", 5, "C" leaves
          // "C" at 2.
          l.names.emplace_back();
        }
      }
    } else {
      engine::log::warn("point set '{}': {} is neither a name nor a list", object().name(), l.field);
    }
  }
}

void ZOMBIE_POINT_SET_Base::Points_Resolve() {
  for (Named_List& l : lists_) {
    // Resizing to zero names would wipe a list that was filled in code.
    if (l.names.empty()) continue;
    l.list->resize(l.names.size());
    for (size_t i = 0; i < l.names.size(); ++i) {
      // Filled slots are kept, so a repeated call only fills the gaps.
      if ((*l.list)[i] || l.names[i].empty()) continue;
      engine::GameObject* marker = object().find_descendant(l.names[i]);
      if (!marker) marker = world().find(l.names[i]);
      (*l.list)[i] = marker;
    }
  }
}

void ZOMBIE_BOSS_1_POINT_Script::load_fields(const engine::Json& f) { Load_Lists(f); }

void ZOMBIE_BOSS_1_POINT_Script::awake() {
  Points_Resolve();
  if (!start_list_.empty() && start_list_[0]) Boss_1_Start_OJ = start_list_[0];
}

// Repeats the copy into Boss_1_Start_OJ too, in case the marker turned up only now.
void ZOMBIE_BOSS_1_POINT_Script::start() { awake(); }

}  // namespace zombies
