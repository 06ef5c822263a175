// The few one-line helpers nearly every panel and script of the game uses:
// the player's record and store, the loaded tables, and finding and
// switching a panel's objects. One copy for all, so files compiled together
// share them instead of each keeping its own.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/data_tables.h"
#include "data/enums.h"
#include "engine/objects.h"
#include "engine/ui.h"
#include "save/user_save_data_script.h"

namespace core::helpers {

inline save::SAVE_GAME_DATA& record() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data; }
inline save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
inline const data::cData_CSVTable& tables() { return data::DataTables::instance().Data_CSVTable(); }

inline engine::Ref<engine::GameObject> child(engine::GameObject& root, std::string_view name) {
  return engine::Ref<engine::GameObject>(core::Panel_Child(root, name));
}
inline void show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->set_active(on);
}
inline bool shown(const engine::Ref<engine::GameObject>& o) {
  const engine::GameObject* g = o.get();
  return g && g->active_self();
}
inline void set_sprite(const engine::Ref<engine::GameObject>& o, const core::Sprite& sprite) {
  if (engine::GameObject* g = o.get()) {
    if (auto* image = g->get_component<engine::ui::Image>()) image->set_sprite(sprite.path);
  }
}
inline void set_text_color(const engine::Ref<engine::GameObject>& o, glm::vec4 c) {
  if (engine::GameObject* g = o.get()) {
    if (auto* text = g->get_component<engine::ui::Text>()) text->color = c;
  }
}

// A difficulty a stage can be played at (the stored "none" and any stray
// value are not).
inline bool playable(data::STAGE_DIFFICULTY d) { return d >= data::STAGE_DIFFICULTY::EASY && d <= data::STAGE_DIFFICULTY::HELL; }

}  // namespace core::helpers
