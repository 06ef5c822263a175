// The first-run tutorial: nineteen steps (0..18) spread over the lobby, the
// stage selection, the weapon shop, the first two stages, the Defense lobby
// and the car upgrade panel. Progress is the record's Tutorial_Index, which
// both picks the step a screen opens and gates parts of the game; 19 means
// done for good.
//
// Each step is one object of "8_UI_Img_Prefab/Tutorial_UI_Panel"
// ("Tutorial_0" .. "Tutorial_18": a picture of the screen it explains with a
// pointer, a short text and a "Next_Button"). The screens open the step their
// index asks for through the hub's Tutorial_Panel; the panel then walks the
// steps that follow on the same screen. "Next_Button" usually also does what
// the step explains: it opens the menu, buys the upgrade, starts the stage.
//
// Where each step is opened: 0 the lobby (index 0 or 1), 2 the stage after
// its ready count-down (index 2), 5 the stage selection (index 5), 9 a
// screamer's scream (index 9), 10 the lobby (index 10, EASY 5 cleared), 12
// the lobby (index 12, EASY 7 cleared), 14 and 17 the Defense lobby.
//
// Index: constants; pure rules; TUTORIAL_Script; registration.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/popups.h"
#include "engine/objects.h"

namespace meta {

// --- Constants ---------------------------------------------------------------------------------

inline constexpr const char* kTutorialPanelPath = "8_UI_Img_Prefab/Tutorial_UI_Panel";
inline constexpr int kTutorialSteps = 19;          // step objects 0..18
inline constexpr int kTutorialFinished = 19;       // Tutorial_Index once every step is done
inline constexpr float kTutorialAutoStep = 3.0f;   // [Units: s] steps 2 to 4 move on by themselves
inline constexpr float kTutorialScreamDelay = 1.5f;  // [Units: s of real time] step 9 shows after the scream
inline constexpr float kTutorialStrikeVibration = 1.5f;  // [Units: s]
inline constexpr int kTutorialStrikeDamage = 99999;      // step 9's air strike ends every zombie

// --- Pure rules ----------------------------------------------------------------------------------

// The step the lobby opens for a stored index, or -1 for none. A stored 1
// (step 0 was pressed, the game quit before the stage selection's step 1)
// starts again at step 0, so the tutorial never stalls.
int Lobby_Tutorial_Step(int tutorial_index, bool easy_5_cleared, bool easy_7_cleared);

// What pressing "Next_Button" on a step does, as data: the index it writes
// (-1 when it writes none), whether it saves, the step shown next (-1: the
// panel closes, by itself or because the scene changes).
struct Tutorial_Advance {
  int write_index = -1;
  bool save = false;
  int next_step = -1;
};
Tutorial_Advance Tutorial_Advance_Of(int step);

// --- The panel -------------------------------------------------------------------------------------

class TUTORIAL_Script : public core::Panel_Script {
 public:
  std::vector<engine::Ref<engine::GameObject>> Tutorial_OJ;  // the step objects, by step
  // The equipped Scenario weapon (step 5) and Defense weapon (step 14).
  engine::Ref<engine::GameObject> Tuto5_Weapon_Img, Tuto5_Weapon_Rank, Tuto5_Weapon_Text, Tuto5_Weapon_Level_OJ;
  engine::Ref<engine::GameObject> Tuto14_Weapon_Img, Tuto14_Weapon_Rank, Tuto14_Weapon_Text, Tuto14_Weapon_Level_OJ;
  // Copies of the prices the step's button will pay.
  engine::Ref<engine::GameObject> Tuto6_text, Tuto7_text, Tuto15_text, Tuto16_text, Tuto18_text;
  int Index = 0;             // the step shown
  float Destroy_Self = 0.0f;  // [Units: s] the step clock

  void awake() override;
  void update() override;
  void UI_Init(int step);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  // The tutorial is followed, not dismissed: the back key does nothing here.
  void ESC_Key_Event() override {}

  // Whether step 9 is waiting for its picture (the scream's 1.5 s).
  bool Screamer_Step_Waiting() const { return Index == 9 && scream_wait_ >= 0.0f; }

 private:
  void Find_Fields();
  void Show_Step(int step);
  void Next();
  void Do_Step_Action(int step);
  void Weapon_Card(bool defense);
  void Price_Copies(int step);
  void Screamer_Strike();
  void Close_Tutorial();

  int64_t advanced_frame_ = -1;  // one step a frame: a press and the step clock never both count
  float scream_wait_ = -1.0f;    // [Units: s of real time] left before step 9 shows; < 0 when not waiting
  bool fields_ = false;
};

void register_tutorial_components();

}  // namespace meta
