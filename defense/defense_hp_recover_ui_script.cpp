/*
 * Runs the shared heart-refill panel on the Defense points by handing the base class a different
 * pool. Both ways in, the direct open function and the panel registered by path, end in UI_Init
 * with a yes/no callback, and both log a template that lacks the script.
 */
#include "defense/defense_hp_recover_ui_script.h"

#include "data/game_const.h"
#include "engine/log.h"

namespace defense {
namespace {
constexpr int kShortageCoin2Tab = 1;  // UPGRADE_UI_TYPE COIN2_TAP
}  // namespace

const meta::HP_RECOVER_UI_Script::HP_Pool DEFENSE_HP_RECOVER_UI_Script::kDefense_Pool = {
    &save::SAVE_GAME_DATA::Defense_HP, &save::SAVE_GAME_DATA::Defense_HP_Recover_Time,
    &save::SAVE_GAME_DATA::AD_Defense_Health_Count, &save::SAVE_GAME_DATA::User_DCoin,
    data::GameConst::Defense_AD_FREE_Recover, kShortageCoin2Tab, DEFENSE_HP_RECOVER_UI_Script::kAdEvent};

void DEFENSE_HP_RECOVER_UI_Script::awake() {
  // The pool is set before the base awake, so whatever the base reads there is already the Defense
  // pool.
  pool_ = kDefense_Pool;
  meta::HP_RECOVER_UI_Script::awake();
}

DEFENSE_HP_RECOVER_UI_Script* Open_Defense_HP_Recover_Panel(core::Delegate_Bool on_close) {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(DEFENSE_HP_RECOVER_UI_Script::kPath);
  if (!panel) return nullptr;
  auto* script = panel->get_component<DEFENSE_HP_RECOVER_UI_Script>();
  if (!script) {
    engine::log::error("'{}' has no DEFENSE_HP_RECOVER_UI_Script", DEFENSE_HP_RECOVER_UI_Script::kPath);
    // The panel was already created, so it is destroyed here rather than left on screen with no
    // script to close it.
    panel->destroy();
    return nullptr;
  }
  script->UI_Init(std::move(on_close));
  return script;
}

void register_defense_hp_recover_components() {
  engine::ComponentRegistry::instance().add<DEFENSE_HP_RECOVER_UI_Script>("DEFENSE_HP_RECOVER_UI_Script");
  core::Link_Script::Register_Panel(DEFENSE_HP_RECOVER_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<DEFENSE_HP_RECOVER_UI_Script>();
    if (!s) {
      engine::log::error("'{}' has no DEFENSE_HP_RECOVER_UI_Script", DEFENSE_HP_RECOVER_UI_Script::kPath);
      return;
    }
    core::Delegate_Bool answer;
    // The registered callback takes a number, so yes becomes 1 and no becomes 0. Without a
    // callback the answer stays empty.
    if (close) answer = [close](bool start) { close(start ? 1 : 0); };
    s->UI_Init(std::move(answer));
  });
}

}  // namespace defense
