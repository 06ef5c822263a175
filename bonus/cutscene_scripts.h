// The camera cut-scenes: the opening story of the very first start, the
// fly-in that opens a play scene until its stage is cleared, and the two
// helpers that animate objects inside cut-scenes (an object mover and a
// typed line).
//
// Each cut-scene is an engine::TimelinePlayer (engine/timeline.h) on its own
// object: activating that object plays it, and the component here only
// starts, skips and reacts to the one end notification. The timeline's cues
// become the game's sounds and typed lines through Cutscene_Cue.
//
// Skip rule: "Skip_Button" hides the button and, while more than half a
// second is left, jumps to half a second before the end, so the last half
// second still plays and the end follows it. The built-in player
// (--autoplay) watches a cut-scene for a moment and then skips it.
//
// Index: cues and the skip, CUTSCENE_TEXT_Script, CUTSCENE_OJ_MOVE_Script,
// CUTSCENE_TO_BEGIN_Script, CUTSCENE_TO_GAMEPLAY_Script, registration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/first_scene.h"
#include "core/link_script.h"
#include "engine/objects.h"
#include "engine/timeline.h"
#include "engine/ui.h"
#include "save/save_game_data.h"

namespace bonus {

// --- Cues and the skip --------------------------------------------------------------------

// What a timeline cue does in the game: a sound cue plays that effect, a text
// cue types its line (key of sheet "TEXT", or the literal text) into the
// target's CUTSCENE_TEXT_Script (or shows it at once on a plain text).
void Cutscene_Cue(const engine::TimelineCueEvent& cue);

// The skip: hides the button and jumps the timeline to its end less
// kSkip_Lead_Time while more than that is left. True when it jumped.
inline constexpr float kSkip_Lead_Time = 0.5f;  // [Units: s]
bool Cutscene_Skip(engine::TimelinePlayer* player, engine::GameObject* skip_button);

// How long the built-in player watches a cut-scene before it skips.
inline constexpr float kAutoplay_Watch_Time = 1.0f;  // [Units: s of scaled time]

// --- Typed line ---------------------------------------------------------------------------

enum class CUTSCENE_TYPING_STATE : int { IDLE = 0, DELAY = 1, TYPING = 2, END = 3 };

// Types a localised line into a text field, character by character at a
// constant rate over Duration_Time, after Start_Delay_Time.
class CUTSCENE_TEXT_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Typing_Text;  // the text field; its own object by default
  float Start_Delay_Time = 0.0f;  // [Units: s]
  float Duration_Time = 1.0f;     // [Units: s] [Limit: >= 0]
  std::string Text_Name;          // localisation sheet
  int String_Key = -1;
  CUTSCENE_TYPING_STATE Typing_State = CUTSCENE_TYPING_STATE::IDLE;

  // JSON: "Typing_Text" (object name), "Start_Delay_Time", "Duration_Time",
  // "Text_Name", "String_Key".
  void load_fields(const engine::Json& f) override;
  void awake() override;
  void update() override;

  // Types another line now (a timeline's text cue): the key of `sheet`, or
  // `literal` when the key is negative.
  void Type_Line(const std::string& sheet, int key, float seconds, const std::string& literal = {});
  // The part of the line shown so far.
  const std::string& Shown() const { return shown_; }

 private:
  void Begin_Typing(std::string line);
  void Advance_Typing(float dt);
  std::string typing_name_;
  std::string line_;
  std::string shown_;
  size_t line_length_ = 0;  // code points
  float typing_elapsed_ = 0.0f;
  bool typing_ = false;
};

// --- Object mover -------------------------------------------------------------------------

enum class CUTSCENE_MOVE_STATE : int { IDLE = 0, DELAY = 1, MOVE_INIT = 2, MOVE = 3, END = 4 };

// Moves its object along a list of points, turning towards each one.
class CUTSCENE_OJ_MOVE_Script : public engine::Component {
 public:
  // Move_Speed is the distance a 60-fps frame covers; the mover runs on
  // scaled time, so it keeps that speed at any frame rate and stops in a pause.
  static constexpr float kFrames_Per_Second = 60.0f;
  float Start_Delay_Time = 0.0f;  // [Units: s]
  float Move_Speed = 1.0f;        // [Units: m per 60-fps frame] [Limit: >= 0]
  float Rotation_Speed = 1.0f;    // [Units: share of the turn per s] [Limit: >= 0]
  bool Rotation_Free = false;     // false: turns about the vertical axis only
  bool Loop_Check = false;
  bool Destroy_Chcek = false;
  std::vector<engine::Ref<engine::GameObject>> Move_Point_OJ;
  CUTSCENE_MOVE_STATE Move_State = CUTSCENE_MOVE_STATE::IDLE;
  int Move_Point_Index = 0;

  // JSON: the fields above by name; "Move_Point_OJ" is a list of object names.
  void load_fields(const engine::Json& f) override;
  void awake() override;
  void update() override;

 private:
  std::vector<std::string> point_names_;
};

// --- Opening story ------------------------------------------------------------------------

class CUTSCENE_TO_BEGIN_Script : public engine::Component,
                                 public engine::ui::ButtonListener,
                                 public core::Opening_Story {
 public:
  engine::Ref<engine::GameObject> Playable_Director;  // the object holding the TimelinePlayer
  engine::Ref<engine::GameObject> GamePlay_Setting_OJ, Camera_OJ, Skip_Button_OJ;
  std::function<void()> Del_void;

  // JSON: "Playable_Director", "GamePlay_Setting_OJ", "Camera_OJ",
  // "Skip_Button_OJ" (object names).
  void load_fields(const engine::Json& f) override;
  void start() override;
  void update() override;
  void on_button_up(engine::ui::Button& button) override;

  void Event_Set(std::function<void()> callback) override { Del_void = std::move(callback); }
  void Button_Up_Event(const std::string& Button_OJ_Name);
  bool Ended() const { return ended_; }
  engine::TimelinePlayer* Player() const;

 private:
  void Story_End();
  std::string director_, setting_, camera_, skip_;
  float watched_ = 0.0f;
  bool ended_ = false;
};

// --- Stage fly-in -------------------------------------------------------------------------

// Whether a play scene opens with its fly-in: a Scenario stage until it is
// cleared on EASY (whatever the difficulty played); Defense stage 1 only,
// until it is cleared at the difficulty played; never in the other modes.
bool Fly_In_Plays(core::GAME_MODE mode, int stage, int defense_stage, save::STAGE_DIFFICULTY defense_difficulty);

class CUTSCENE_TO_GAMEPLAY_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  engine::Ref<engine::GameObject> Playable_Director, GamePlay_Setting_OJ, Skip_Button_OJ;

  // JSON: "Playable_Director", "GamePlay_Setting_OJ", "Skip_Button_OJ"
  // (object names).
  void load_fields(const engine::Json& f) override;
  void start() override;
  void update() override;
  void on_button_up(engine::ui::Button& button) override;

  void Button_Up_Event(const std::string& Button_OJ_Name);
  bool Playing() const { return playing_; }
  engine::TimelinePlayer* Player() const;

 private:
  void GamePlay_Start();
  std::string director_, setting_, skip_;
  float watched_ = 0.0f;
  bool playing_ = false;
  bool started_play_ = false;
};

void register_cutscene_components();

}  // namespace bonus
