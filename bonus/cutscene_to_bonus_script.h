// CUTSCENE_TO_BONUS_Script: the Bonus map's two cut-scenes (the scene object
// "CUTSCENE_TO_BONUS"). At the start the opening plays (the helicopter flies
// in to the stranded car, a typed line); the stage controller waits for its
// end. When a ride ends with the car intact the controller starts the
// closing (six blasts round the car, the helicopter pulls away) and gets its
// callback when it ends. The skip button jumps to half a second before the
// end, so the end still plays and its notification follows; sounds timed
// after the skip are dropped, never played late.
//
// Scene fields, each an object name: "Canvas_OJ", "Skip_Button_OJ",
// "EventSystem_OJ", "GamePlay_Setting_OJ", "Before_Playable_Director" and
// "After_Playable_Director" (objects carrying a TimelinePlayer).
#pragma once

#include <string>

#include "core/link_script.h"
#include "engine/objects.h"
#include "engine/routines.h"
#include "engine/timeline.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace bonus {

inline constexpr const char* kCutsceneToBonusName = "CUTSCENE_TO_BONUS";

class CUTSCENE_TO_BONUS_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  static constexpr float kSkip_Keep = 0.5f;  // [Units: s] a skip leaves this much of the cut-scene

  engine::Ref<engine::GameObject> Canvas_OJ, Skip_Button_OJ, EventSystem_OJ, GamePlay_Setting_OJ;
  engine::Ref<engine::TimelinePlayer> Before_Playable_Director, After_Playable_Director;
  bool After_Cutscene_Check = false;  // the opening has ended
  bool Skip_Button_Check = false;     // skip pressed: delayed sounds not yet played are dropped
  core::Delegate_Void Del_Void;       // the closing's end

  void load_fields(const engine::Json& f) override;
  void awake() override;
  void start() override;
  void on_button_up(engine::ui::Button& button) override;

  void Opening_Start();
  // The closing cut-scene; `done` is called once when it ends.
  void After_Cutscene_Start(core::Delegate_Void done);
  void Button_Up_Event(const std::string& Button_OJ_Name);

  // Sounds the cut-scenes have started, for tests: "SE:<name>" or "BG<channel>:<name>".
  std::vector<std::string> Played_Sounds;

 private:
  void Resolve();
  engine::Routine Delayed_Sound(float delay, std::string name, int channel);
  void Delayed(float delay, const char* name, int channel = -1);
  void Opening_End();
  void Closing_End();
  void Cue(const engine::TimelineCueEvent& e);
  void Show(const engine::Ref<engine::GameObject>& o, bool on);

  std::string canvas_name_, skip_name_, event_name_, setting_name_, before_name_, after_name_;
  engine::Tweener* tweener_ = nullptr;
};

}  // namespace bonus
